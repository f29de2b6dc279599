#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's typefaces, read from the font files built into the plug-in, each made once
// per process on first use. "Medium", "SemiBold", "Bold" (and "Black"), "Logo" and "Numb"
// name their faces; every other name gets the regular face.
juce::Typeface::Ptr embeddedFace (const juce::String& name);
