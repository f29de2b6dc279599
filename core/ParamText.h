#pragma once

#include <juce_core/juce_core.h>
#include <optional>

// Value texts of the host parameters. The host shows a parameter's value through its
// text function, and the editor's boxes, bubbles and pop-ups take their texts from the
// bound parameter or from the same function, so both always read the same. Percent texts
// count whole percents reached (0.999 reads "99%"); signed ones round to the nearest.
namespace vykparamtext
{
using TextFunction = juce::String (*) (float);

juce::String percent (float v); // 0..1 as "0%".."100%", whole percents reached
juce::String levelPercent (float v); // 0..1 in 101 equal bins as "0%".."100%" (the level knobs)
juce::String signedPercent (float v); // -1..1 as "-100%".."+100%"
juce::String shuffle (float v); // 0..1 as "-100%".."+100%", centre "0%", whole percents reached
juce::String clockMul (float v); // 0..1 as "x0.5".."x2", "x1.0" at the centre
juce::String midiValue (float v); // 0..1 as "0".."127"
juce::String controllerValue (float v); // 0..1 as the controller value sent for it, "0".."127"
juce::String resetCount (float v); // "----" for no reset, else the count
juce::String semitones (float v); // "+3st", "0st", "-5st"
juce::String stepNumber (float v); // 0..15 as "1".."16"
juce::String stepOctave (float v); // -2..2 as "-2".."+2"
juce::String velocityRatio (float v); // 0..2 as the factor "x0.0".."x2.0" (x1.0 keeps the velocity)
juce::String syncedDelay (float v); // counts of sixteenths as a note value ("1/16", "3/16", "1/4")
juce::String freeDelay (float v); // 0..1 as the echo's delay time in milliseconds

// The text function of a parameter ID, or nullptr where the parameter's plain number
// reads well (switches, counts, indices).
TextFunction forParameter (const juce::String& id);

// Reading a text back: the value (in the parameter's own range, not limited to it) whose
// text a typed text is. A text in the units the text function shows ("37%", "+2%", "-3st",
// "1/16", "x0.84", "250 ms") and a plain number meant in those units ("37" on a percent)
// both read; so does one of the parameter's choice names ("Sin", "CH6": case and spaces
// do not count), as its index. A parameter without a text function of this file reads a
// plain number. Empty for any other text.
std::optional<double> valueForText (const juce::String& id, TextFunction text, const juce::String& typed);
} // namespace vykparamtext
