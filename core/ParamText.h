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
juce::String velocity (float v); // 0..1 as the velocity a note is sent with, "0".."127"
juce::String resetCount (float v); // "----" for no reset, else the count
juce::String semitones (float v); // "+3st", "0st", "-5st"
juce::String octaveShift (float v); // -2..2 as "-2 oct", "0 oct", "+1 oct"
juce::String stepNumber (float v); // 0..15 as "1".."16"
juce::String countFromOne (float v); // a whole count from 0 as "1".. (the whole part, plus one)
juce::String stepOctave (float v); // -2..2 as "-2".."+2"
juce::String velocityRatio (float v); // 0..2 as the factor "x0.0".."x2.0" (x1.0 keeps the velocity)
juce::String syncedDelay (float v); // counts of sixteenths as a note value ("1/16", "3/16", "1/4")
juce::String freeDelay (float v); // 0..1 as the echo's delay time in milliseconds

juce::String offsetPercent (float v); // 0..1 around its centre as "-100%".."100%", whole percents reached
juce::String swing (float v); // 0..1 around its centre as "-100%".."+100%", to the nearest
int swingPercents (float v); // the whole percents of that text, -100..100
juce::String stepRateFactor (float v); // 0..1 as the factor "x0.1".."x20" of a step's own rate
juce::String lfoRate (float v); // 0..1 as the LFO's free rate, "0.01 Hz".."20 Hz" in hundredths reached
juce::String lfoRateHz (float v); // the number of that text ("0.44")
juce::String modRate (float v); // 0..1 as a free modulator rate, "0.01Hz".."20Hz" in thousandths reached
juce::String samplingRate (float v); // 0..1 as the sampling rate, "0.01Hz".."300Hz" in thousandths reached
juce::String envelopeRate (float v); // 0..1 as the envelope's scan speed, "0.01 Hz".."10 Hz"
juce::String syncedRate (float v); // 0..1 as one of the 27 synced rates, "16/1".."1/64"
juce::String echoShift (float v); // -1..1 in 101 bins a side as "-100%".."+100%"
// A step's pitch 0..12 as the name of the note ("C".."B", 12 again "C"), before a scale
// maps it.
juce::String stepPitch (float v);
// A MIDI note by its name, the octave numbered from `octaveOffset` for notes 0..11
// ("C3" for note 60 at -2, "-C2" for note 0).
juce::String noteName (int note, int octaveOffset);
// 0..127 as the note's name, its octave numbered as the host in use counts them (the
// function set below; -2, note 60 = "C3", until one is set).
juce::String midiNote (float v);
void setNoteOctaveOffsetSource (int (*source)());
juce::String stepIncrement (float v); // 0..4 as "4 step".."64 step"
juce::String recordLength (float v); // "----" for none, else "1 Bar".."128 Bar"

const juce::StringArray& syncedRateNames(); // "16/1" .. "1/64", the 27 synced rates, slowest first

// A value text that depends on a second parameter of the same unit: a rate reads as a
// note value while the unit's sync switch (`other`) is on, as a frequency while it is off.
using PairedTextFunction = juce::String (*) (float value, float other);
juce::String lfoRateOrSynced (float v, float sync);
juce::String modRateOrSynced (float v, float sync);
juce::String samplingRateOrSynced (float v, float sync);
// A Step16 step's action by its name; while the step's divide/multiply switch is on, the
// three dividing actions read as multiplying ones ("x2" for "/2").
juce::String stepAction (float v, float multiply);
// A Dark step's pitch as the semitones above its lowest note that the knob range (0..4:
// one to five octaves) gives, and as the name of that note.
int darkSemitones (float v, float knobRange);
juce::String darkPitch (float v, float knobRange);

// How a parameter's value reads.
struct Texts
{
    TextFunction text = nullptr; // nullptr: a choice's name, or the plain number
    PairedTextFunction paired = nullptr; // instead of `text` where the text depends on
    juce::String pairedWith; // this other parameter's value
};

// The text function of a parameter ID, or nullptr where the parameter's choice name or
// plain number reads well (choices, switches, counts).
TextFunction forParameter (const juce::String& id);
Texts textsFor (const juce::String& id);

// Reading a text back: the value (in the parameter's own range, not limited to it) whose
// text a typed text is. A text in the units the text function shows ("37%", "+2%", "-3st",
// "1/16", "x0.84", "250 ms") and a plain number meant in those units ("37" on a percent)
// both read; so does one of the parameter's choice names ("Sin", "CH6": case and spaces
// do not count), as its index. A parameter without a text function of this file reads a
// plain number. Empty for any other text.
// A choice parameter reads only its names, or a number that one name alone shows ("6" for
// "CH 6", "1" for "+1"); its index typed as a number is no name. A paired text reads in
// the terms it shows for the other parameter's value `other`. A value typed as the editor
// shows it reads too: after the caption drawn before it ("Smooth : 037 %", "Swg   +012%",
// "Count x2"), and a Step16 step's first action as the arrow drawn for it (">").
std::optional<double> valueForText (const juce::String& id, const Texts& texts, float other, const juce::String& typed);
} // namespace vykparamtext
