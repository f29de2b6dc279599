#pragma once

#include <cstdint>
#include <optional>

// What the X server shows, read over a connection of the test's own (no JUCE types here:
// Xlib's names clash with the framework's).
namespace vykgui
{
// The colour (0xffRRGGBB) the screen shows at (x, y); nothing without a display or
// outside the screen.
std::optional<std::uint32_t> shownPixel (int x, int y);
} // namespace vykgui
