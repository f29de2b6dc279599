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

// A 0..1 note velocity as the velocity byte the note goes out with: the nearest of 0..127,
// halves to the even one; anything not finite sends 0. The velocity texts are made from
// the same byte, so the knobs and the host show the velocity that is sent.
inline int toVelocity (double velocity) noexcept
{
    const double v = std::isfinite (velocity) ? juce::jlimit (0.0, 1.0, velocity) : 0.0;
    return juce::jlimit (0, 127, (int) std::nearbyint (v * 127.0));
}
} // namespace vykmidi
