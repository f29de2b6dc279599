/*
 * Maps the note echo parameters to their settings by position in an ID list, and writes the
 * settings back to a value tree under the same IDs. createParamMap fixes the order and setParamVal
 * decodes it with plain numbers, so the two have to change together. The engine half holds three
 * lists with room reserved at construction, and reset and endAll empty them together.
 */
#include "engines/midifx/MidiFxNoteEcho.h"

MidiFxNoteEchoData::MidiFxNoteEchoData()
{
    // Neutral steps: full velocity factor, switched on, no time shift.
    for (int i = 0; i < numSteps; ++i)
    {
        stepVel[(size_t) i].store (1.0f);
        stepOn[(size_t) i].store (true);
        stepShift[(size_t) i].store (0.0f);
    }
    createParamMap();
}

void MidiFxNoteEchoData::createParamMap()
{
    paramIDs.clear();
    unitTree = juce::ValueTree ("MidiFX_NoteEcho");
    paramIDs.add ("fx_necho_onoff");
    // The delay's three IDs don't share one prefix, so they are added by hand instead of in the
    // loop below, but in the same order of value, source, depth.
    paramIDs.add ("fx_necho_delay_stime");
    paramIDs.add ("fx_necho_delayt_modsrc1");
    paramIDs.add ("fx_necho_delay_moddep1");
    for (juce::String v : { "fx_necho_offset", "fx_necho_repeat", "fx_necho_pitch" })
    {
        paramIDs.add (v);
        paramIDs.add (v + "_modsrc1");
        paramIDs.add (v + "_moddep1");
    }
    // Each row is added whole before the next one starts, which lets setParamVal turn a position
    // into a step by subtracting the start of its row.
    for (juce::String f : { "fx_necho_stepvel", "fx_necho_steponoff", "fx_necho_stepshift" })
        for (int i = 1; i <= numSteps; ++i)
            paramIDs.add (f + juce::String (i));
    // These two follow the step rows, at positions 37 and 38, although they belong to the delay.
    paramIDs.add ("fx_necho_delay_ftime");
    paramIDs.add ("fx_necho_delay_sync");
}

void MidiFxNoteEchoData::setParamVal (const juce::String& id, float value)
{
    const int i = paramIDs.indexOf (id);
    // An ID that is not in the list is ignored.
    if (i < 0)
        return;
    if (i == 0)
    {
        onoff.store (vykdata::toSwitch (value));
        return;
    }
    if (i <= 12)
    {
        vykdata::ModValue1* groups[] = { &syncTime, &offset, &repeat, &pitch };
        // Positions 1 to 12 are four values of three parts each. Position 8 gives 7 / 3 = 2, so
        // repeat, and 7 % 3 = 1, so its modulation source.
        auto& g = *groups[(i - 1) / 3];
        switch ((i - 1) % 3)
        {
            case 0: g.storeValue (value); break;
            case 1: g.storeSrc (value); break;
            default: g.storeDep (value); break;
        }
        return;
    }
    // The rows start at 13, 21 and 29 with eight steps each. Position 31 is stepShift[2], which
    // the ID list calls step 3.
    if (i <= 20)       stepVel[(size_t) (i - 13)].store (value);
    else if (i <= 28)  stepOn[(size_t) (i - 21)].store (vykdata::toSwitch (value));
    else if (i <= 36)  stepShift[(size_t) (i - 29)].store (value);
    else if (i == 37)  freeTime.store (value);
    else if (i == 38)  sync.store (vykdata::toSwitch (value));
}

void MidiFxNoteEchoData::updateVtState()
{
    if (! unitTree.isValid())
        return;
    auto& t = unitTree;
    t.setProperty ("fx_necho_delay_stime", syncTime.value.load(), nullptr);
    t.setProperty ("fx_necho_delay_ftime", freeTime.load(), nullptr);
    t.setProperty ("fx_necho_delay_sync", sync.load(), nullptr);
    t.setProperty ("fx_necho_offset", offset.value.load(), nullptr);
    t.setProperty ("fx_necho_repeat", repeat.value.load(), nullptr);
    t.setProperty ("fx_necho_pitch", pitch.value.load(), nullptr);
    for (int i = 0; i < numSteps; ++i)
    {
        // IDs count the steps from 1, the arrays from 0.
        const auto n = juce::String (i + 1);
        t.setProperty ("fx_necho_stepvel" + n, stepVel[(size_t) i].load(), nullptr);
        t.setProperty ("fx_necho_steponoff" + n, stepOn[(size_t) i].load(), nullptr);
        t.setProperty ("fx_necho_stepshift" + n, stepShift[(size_t) i].load(), nullptr);
    }
    // The property names must match the IDs in createParamMap letter for letter, including the
    // differing delay prefixes, or a saved modulation setting would not be found under its
    // parameter ID.
    t.setProperty ("fx_necho_delayt_modsrc1", syncTime.modSrc.load(), nullptr);
    t.setProperty ("fx_necho_delay_moddep1", syncTime.modDep.load(), nullptr);
    t.setProperty ("fx_necho_offset_modsrc1", offset.modSrc.load(), nullptr);
    t.setProperty ("fx_necho_offset_moddep1", offset.modDep.load(), nullptr);
    t.setProperty ("fx_necho_repeat_modsrc1", repeat.modSrc.load(), nullptr);
    t.setProperty ("fx_necho_repeat_moddep1", repeat.modDep.load(), nullptr);
    t.setProperty ("fx_necho_pitch_modsrc1", pitch.modSrc.load(), nullptr);
    t.setProperty ("fx_necho_pitch_moddep1", pitch.modDep.load(), nullptr);
}

//==============================================================================
VykMidiFX_NoteEchoEngine::VykMidiFX_NoteEchoEngine (MidiFxNoteEchoData& d) : data (d)
{
    // Room taken here lets the lists grow to these limits later without allocating.
    records.reserve (maxRecords);
    sounding.reserve (maxSounding);
    sources.reserve (maxSources);
}

void VykMidiFX_NoteEchoEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    // A rate that is NaN, infinite, zero or negative leaves the previous one in place.
    if (std::isfinite (spec.sampleRate) && spec.sampleRate > 0.0)
        sampleRate = spec.sampleRate;
}

void VykMidiFX_NoteEchoEngine::reset()
{
    records.clear();
    sounding.clear();
    sources.clear();
    echoCounter = 0;
}

int VykMidiFX_NoteEchoEngine::delayInSamples (double) const noexcept { return 1024; }

void VykMidiFX_NoteEchoEngine::setLength (int, int) noexcept {}

void VykMidiFX_NoteEchoEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>&,
                                              std::vector<FxNoteEvent>&, std::vector<FxNoteEvent>&,
                                              juce::dsp::AudioBlock<float>&, std::vector<KeyTriggerEvent>&,
                                              double, int, int)
{
}

void VykMidiFX_NoteEchoEngine::processNoteOff (juce::MidiBuffer&, std::vector<NoteOffEvent>&,
                                               std::vector<EchoNoteOff>&, int, int)
{
}

void VykMidiFX_NoteEchoEngine::endAll (std::vector<EchoNoteOff>&)
{
    reset();
}
