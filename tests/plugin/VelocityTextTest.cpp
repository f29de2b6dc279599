// The velocity a velocity knob shows, in the editor and in the host, is the velocity its
// notes go out with.
#include <gtest/gtest.h>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"

namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;
} // namespace

// The sequencer's velocity at every position of its range, 0 to 1 in steps of 1/10000:
// one step of the Acid mode per block, the value set before the block, and the note-on of
// that block carries the velocity the parameter's text shows.
TEST (VelocityText, ShownVelocityIsSentAtEveryPosition)
{
    constexpr double sampleRate = 48000.0;
    constexpr int stepSamples = 1500; // a 1/64 note at 120 quarter notes a minute
    constexpr int positions = 10000;

    Proc p;
    auto* velo = vykhost::findParameter (p, "seq_velo");
    ASSERT_NE (velo, nullptr);
    vykhost::setParameter (p, "seq_mode", 0.0f);
    vykhost::setParameter (p, "seq_clock", 9.0f); // 1/64
    p.setRateAndBufferSizeDetails (sampleRate, stepSamples);
    p.prepareToPlay (sampleRate, stepSamples);
    vykhost::PlayHead head;
    p.setPlayHead (&head);

    juce::AudioBuffer<float> audio (2, stepSamples);
    juce::MidiBuffer midi;
    int notes = 0, wrong = 0;
    for (int k = 0; k <= positions; ++k)
    {
        const float v = (float) k / (float) positions;
        velo->setValueNotifyingHost (v);
        const auto shown = velo->getText (v, 1024);

        juce::AudioPlayHead::PositionInfo info;
        const auto start = (juce::int64) k * stepSamples;
        info.setBpm (120.0);
        info.setIsPlaying (true);
        info.setTimeInSamples (start);
        info.setTimeInSeconds ((double) start / sampleRate);
        info.setPpqPosition ((double) start / sampleRate * 2.0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        head.info = info;
        midi.clear();
        p.processBlock (audio, midi);

        for (const auto m : midi)
        {
            const auto& message = m.getMessage();
            // A velocity of 0 goes out as a note-on too.
            if (! message.isNoteOn (true))
                continue;
            ++notes;
            if (juce::String (message.getVelocity()) != shown && ++wrong <= 20)
                ADD_FAILURE() << "at " << v << " the knob shows " << shown << " and the note goes out at "
                              << (int) message.getVelocity();
        }
    }
    p.setPlayHead (nullptr);
    p.releaseResources();
    // The steps that start a note (the default pattern ties some into the next) cover
    // nearly every position.
    EXPECT_GT (notes, positions * 9 / 10);
    EXPECT_EQ (wrong, 0);
}

// The positions the knob was seen to disagree at, and the default, through a render as a
// host plays it, for the sequencer's and a step's velocity.
TEST (VelocityText, RenderedNotesCarryTheShownVelocity)
{
    struct Case
    {
        const char* id;
        float value;
        const char* shown;
    };
    const Case cases[] = {
        { "seq_velo", 0.5f, "64" },
        { "seq_velo", 0.9f, "114" },
        { "seq_velo", 0.25f, "32" },
        { "step16_velo1", 0.5f, "64" },
        { "step16_velo1", 0.9f, "114" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.value));
        Proc p;
        vykhost::Options o;
        o.lengthSeconds = 0.2;
        o.params = { { c.id, c.value } };
        if (juce::String (c.id).startsWith ("step16"))
            o.params.insert (o.params.begin(), { { "seq_mode", 3.0f }, { "seqctrl_velo_globalstep", 1.0f } });
        const auto result = vykhost::render (p, o);
        auto* param = vykhost::findParameter (p, c.id);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getCurrentValueAsText(), c.shown);
        int notes = 0;
        for (const auto& e : result.events)
            if (e.message.isNoteOn())
            {
                ++notes;
                EXPECT_EQ (juce::String (e.message.getVelocity()), c.shown);
                break; // the first step
            }
        EXPECT_EQ (notes, 1);
    }
}
