#pragma once

#include <juce_core/juce_core.h>
#include <cmath>

namespace vykmidi
{
// A 0..1 amount as the 7-bit data byte sent for it (controllers, channel pressure): the
// nearest of the 128 steps; anything not finite sends 0. The value texts of these amounts
// are made from the same byte, so the editor shows what goes out.
inline int toMidi7 (float amount) noexcept
{
    return std::isfinite (amount) ? juce::jlimit (0, 127, (int) std::round (amount * 127.0f)) : 0;
}
} // namespace vykmidi
