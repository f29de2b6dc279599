#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Small drawing helpers shared by the control looks: reading the named component
// properties the panels set, modulation-ring arcs, the rounded button face with
// connected edges, the caption colours by button state and fitted icons.
namespace vyklook
{
// A component property read through its text form as a number: `fallback` when the
// property is absent, 0 when its text is not a number or not finite.
double readNumber (const juce::Component&, const juce::Identifier& name, double fallback);

// Slider position for drawing: a non-finite position reads 0, others are kept in 0..1.
float safeProportion (float sliderPos) noexcept;

// End angle of a modulation ring that starts at `angle` and sweeps depth * 1.6 pi,
// kept inside lo..hi (radians). A non-finite depth gives `angle` (no ring).
double modRingEnd (double angle, double depth, double lo, double hi) noexcept;

// Filled outline of an arc about (cx, cy), stroked `thickness` wide with mitred joins
// and flat ends. Nothing for a radius of 0 or less or an empty sweep.
juce::Path strokedArc (float cx, float cy, float radius, double from, double to, float thickness);

// Rounded face from (0.5, 0.5) of size (w - 1, h - 1): a corner is rounded only when the
// button is connected on neither of its two edges. Empty for w or h of 1 or less.
juce::Path roundedFace (const juce::Button&, int w, int h, float corner);

// Caption colours of the button notations: by state (on: Ton; off: T, brighter 0.3 when
// over), by press (Ton while down), by toggle and by hover.
juce::Colour captionByState (const juce::Button&, bool over);
juce::Colour byPress (const juce::Button&, bool down);
juce::Colour byToggle (const juce::Button&);
juce::Colour byHover (const juce::Button&, bool over);

// Rectangle moved in by d on every side (dx, dy per axis), sizes not below 0.
juce::Rectangle<float> inset (juce::Rectangle<float> r, float d);
juce::Rectangle<float> inset (juce::Rectangle<float> r, float dx, float dy);

// Fits `icon` into `area` with its proportions kept (centred) and fills it.
void fillIcon (juce::Graphics&, juce::Path icon, juce::Rectangle<float> area);
// Scales `icon` to fill `area` exactly and fills it.
void fillIconStretched (juce::Graphics&, juce::Path icon, juce::Rectangle<float> area);

// Font of a typeface name with the bold flag, of height h; and the same at point height.
juce::Font font (const juce::String& typeface, float height);
juce::Font fontPt (const juce::String& typeface, float pointHeight);

// One line of fitted text, centred unless told otherwise.
void fittedText (juce::Graphics&, const juce::String& text, juce::Rectangle<int> area, float minScale,
                 juce::Justification just = juce::Justification::centred, int lines = 1);
} // namespace vyklook
