#pragma once

#include <juce_core/juce_core.h>

// The names the editor shows for the choices of a choice parameter, in index order: a
// host's typed name reads back as the index (core/ParamText). The editor's menus and
// buttons show these names.
namespace vykchoices
{
const juce::StringArray& seqClocks(); // "8/1" .. "1/64"
const juce::StringArray& midiChannels(); // "CH 1" .. "CH 16"
const juce::StringArray& stepCounts(); // the M5816 sub-step counts "/4" .. "x4"
const juce::StringArray& euclidPitchRanges(); // "1oct" .. "5oct"
const juce::StringArray& lfoWaves(); // "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd"
const juce::StringArray& sahWaves(); // "Sin", "Tri", "Up", "Down", "Noise"
const juce::StringArray& stepShapes(); // the step LFO's 13 shapes, "Sin" .. "Bias"
const juce::StringArray& patternWaves(); // the shapes, then "Lock"
const juce::StringArray& stepLfoSpeeds(); // "1/32" .. "32/1"
const juce::StringArray& stepLfoStepRates(); // "Slave", then "1/64" .. "4/1"
const juce::StringArray& envelopeRates(); // "1/64" .. "32/1"
const juce::StringArray& ccTargets(); // "----------" (none), then "CC 0" .. "CC 127"
const juce::StringArray& clockTypes(); // "-" (straight), "T" (triplet), "D" (dotted)
const juce::StringArray& directions(); // ">", "<", "><1", "><2", "R1", "R2"
const juce::StringArray& globalOrStep(); // "Global", "Step"
const juce::StringArray& darkDirections(); // ">", "<", "?"
const juce::StringArray& darkOctaves(); // "-1", "0", "+1"
const juce::StringArray& darkTriggers(); // how a Dark step triggers: "On", "Off", "Skip"
const juce::StringArray& darkFlows(); // how the Dark sequence flows on from a step: "Cont", "Jump", "Stop"
const juce::StringArray& snapshots(); // "1" .. "12"
const juce::StringArray& midiTrigModes(); // "Mode1", "Mode2", "Mode3"
const juce::StringArray& divideOrMultiply(); // a Step16 step's action switch: "DIV", "MUL"
const juce::StringArray& stepRateModes(); // the step LFO's step rate modes: "Mode1", "Mode2"
const juce::StringArray& seqModes(); // "ACID", "DARK", "M5816", "STEP16", "HEXA", "EUCLID"
const juce::StringArray& modTypes(); // "LFO", "PLFO", "SLFO", "MPE", "S&H"
const juce::StringArray& stepActions(); // a Step16 step's action: "x1", "/2", "/3", "/4", "M", "S", "<", "R"
const juce::StringArray& noteNames(); // the pitch classes "C", "C#" .. "B"
const juce::StringArray& modSources(); // "----" (none), "Mod Unit 1" .. "Mod Unit 4", "Macro 1" .. "Macro 8"

// The names of a parameter's choices, or nullptr for a parameter without names.
const juce::StringArray* forParameter (const juce::String& id);
} // namespace vykchoices
