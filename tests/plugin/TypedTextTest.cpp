// A value typed into a host's parameter field: the host hands the plug-in the text, which
// reads in the units the parameter's text shows ("37%", "+2%", "-3st", "1/16", "x0.84"),
// as a plain number in those units, or as one of the names the editor shows for its
// choices; any other text leaves the value as it is.
#include <gtest/gtest.h>
#include "core/ChoiceNames.h"
#include "plugin/PluginProcessor.h"

namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;

juce::RangedAudioParameter& parameter (Proc& p, const juce::String& id)
{
    auto* param = p.params().getValueTreeState().getParameter (id);
    EXPECT_NE (param, nullptr) << id;
    return *param;
}
} // namespace

// Every parameter over its range (finely, so that the edges of the whole percents, the
// clock factors' hundredths and the bins of the level knobs are crossed): the text of a
// value reads back as a value whose text it is.
TEST (TypedText, EveryParametersTextReadsBackToItself)
{
    Proc p;
    int checked = 0, failures = 0;
    for (auto* param : p.getParameters())
    {
        for (int k = 0; k <= 2000 && failures < 20; ++k)
        {
            const float v = (float) k / 2000.0f;
            const auto text = param->getText (v, 1024);
            const auto back = param->getText (param->getValueForText (text), 1024);
            ++checked;
            if (back != text)
            {
                ++failures;
                ADD_FAILURE() << param->getName (1024) << " at " << v << ": \"" << text << "\" reads back as \"" << back << "\"";
            }
        }
    }
    EXPECT_GT (checked, 0);
}

TEST (TypedText, TextsInTheShownUnitsAndPlainNumbers)
{
    Proc p;
    struct Case
    {
        const char* id;
        const char* typed;
        float value; // in the parameter's range
        const char* shown;
    };
    const Case cases[] = {
        // Percents, the level knobs' among them; a plain number is a percent too.
        { "seq_gate", "37%", 0.37f, "37%" },
        { "seq_gate", " 37 % ", 0.37f, "37%" },
        { "seq_gate", "37", 0.37f, "37%" },
        { "seq_gate", "100%", 1.0f, "100%" },
        { "seq_gate", "250%", 1.0f, "100%" },
        { "step16_prob3", "99%", 0.99f, "99%" },
        { "mod2_sah_smth", "50", 0.5f, "50%" },
        { "fx_midictrl_pb", "-25%", -0.25f, "-25%" },
        { "seq_shuffle_moddep1", "+50%", 0.5f, "+50%" },
        // Shuffle from its centre; "+0%" lies just above it.
        { "seq_shuffle", "+2%", 0.51f, "+2%" },
        { "seq_shuffle", "-13%", 0.435f, "-13%" },
        { "seq_shuffle", "0%", 0.5f, "0%" },
        { "seq_shuffle", "+0%", 0.5025f, "+0%" },
        // Semitones, steps, octaves.
        { "seq_pshift", "-3st", -3.0f, "-3st" },
        { "seq_pshift", "+5", 5.0f, "+5st" },
        { "seq_strt", "16", 15.0f, "16" },
        { "m5816_oct4", "+1", 1.0f, "+1" },
        { "seq_oct3", "+1", 1.0f, "+1" },
        { "seq_oct16", "-2", -2.0f, "-2" },
        { "seq_oct1", "2", 2.0f, "+2" },
        { "fx_oct", "+1 oct", 1.0f, "+1 oct" },
        { "fx_oct", "-2", -2.0f, "-2 oct" },
        { "fx_oct", "0OCT", 0.0f, "0 oct" },
        { "fx_tp", "-3 st", -3.0f, "-3st" }, // as the transpose unit shows it
        // Step pitches by their names; a name reaches the lowest pitch that reads so.
        { "seq_pitch3", "D#", 3.0f, "D#" },
        { "step16_pitch1", " c ", 0.0f, "C" },
        { "m5816_pitch2", "12", 12.0f, "C" },
        { "hexa_pitch7", "b", 11.0f, "B" },
        // Velocities as sent, MIDI values and controller values.
        { "seq_velo", "64", 64.0f / 127.0f, "64" },
        { "step16_velo3", "100", 100.0f / 127.0f, "100" },
        { "fx_ccctrl_val1", "127", 1.0f, "127" },
        // Factors, with or without their "x".
        { "fx_harm_vel4", "x0.84", 0.84f, "x0.84" },
        { "fx_harm_vel4", "1.5", 1.5f, "x1.5" },
        { "seq_clkmul", "x1.0", 0.5f, "x1.0" },
        { "seq_clkmul", "x1", 0.5f, "x1" }, // the factors just above the centre
        { "seq_clkmul", "x0.84", 0.34f, "x0.84" },
        { "seq_clkmul", "X1.37", 0.685f, "x1.37" },
        { "seq_clkmul", "x2", 1.0f, "x2" },
        // Note values of the synced echo delay; a plain number counts whole notes.
        { "fx_necho_delay_stime", "1/16", 0.0f, "1/16" },
        { "fx_necho_delay_stime", "3/16", 2.0f, "3/16" },
        { "fx_necho_delay_stime", "1/4", 3.0f, "1/4" },
        { "fx_necho_delay_stime", "0.25", 3.0f, "1/4" },
        { "fx_necho_delay_stime", "1/1", 15.0f, "1/1" },
        // Times of the free echo delay.
        { "fx_necho_delay_ftime", "30 ms", 0.0f, "30 ms" },
        { "fx_necho_delay_ftime", "1001ms", 1.0f, "1001 ms" },
        // The reset count: "----" is none.
        { "seq_reset", "----", 0.0f, "----" },
        { "seq_reset", "12", 12.0f, "12" },
        // Free rates as the modulation editors show them, a plain number in hertz too;
        // synced rates where the unit's sync switch is off read nothing (below).
        { "mod1_lfo_rate", "0.25", 0.42349f, "0.25 Hz" },
        { "mod1_lfo_rate", "0.44 Hz", 0.49786f, "0.44 Hz" }, // the lowest rate that reads so
        { "mod2_lfo_rate", "20Hz", 1.0f, "20 Hz" },
        { "mod1_plfo_rate", "0.447Hz", 0.5f, "0.447Hz" },
        { "mod3_sah_dstrate", "1.716 Hz", 0.49910f, "1.716Hz" },
        { "mod1_mpenv_frate", "0.316 Hz", 0.49990f, "0.316 Hz" },
        // The modulation editors' percents, offsets, swings and factors.
        { "mod1_lfo_ph", "25%", 0.25f, "25%" },
        { "mod1_lfo_smth", "37", 0.37f, "37%" },
        { "mod4_lfo_offst", "-50%", 0.25f, "-50%" },
        { "mod1_plfo_wp3", "80%", 0.8f, "80%" },
        { "mod1_slfo_vl16", "5%", 0.05f, "5%" },
        { "mod2_slfo_swg", "+12%", 0.56f, "+12%" },
        { "mod2_slfo_swg", "-100%", 0.0f, "-100%" },
        { "mod1_slfo_m2_r4", "x1", 0.5f, "x1" },
        { "mod1_slfo_m2_r4", "x20", 1.0f, "x20" },
        { "mod1_slfo_start", "5", 4.0f, "5" },
        // As the modulation editors show them, after their captions.
        { "mod1_lfo_smth", "Smooth : 037 %", 0.37f, "37%" },
        { "mod3_lfo_smth", "smooth:100%", 1.0f, "100%" },
        { "mod2_slfo_swg", "Swg   +012%", 0.56f, "+12%" },
        { "mod2_slfo_swg", "Swg   -100%", 0.0f, "-100%" },
        { "mod2_slfo_swg", "Swg   000%", 0.5f, "0%" },
        { "mod1_slfo_start", "Start  5", 4.0f, "5" },
        { "mod4_slfo_size", "Size  16", 15.0f, "16" },
        { "hexa_centerstepact2", "100%", 1.0f, "100%" },
        { "hexa_stepoct3", "40%", 0.4f, "40%" },
        // Counts as the editor shows them.
        { "euclid_trk2_pulse", "4", 3.0f, "4" },
        { "snapshot_chainer_size", "16", 15.0f, "16" },
        { "snapshot_chainer_step4", "12", 11.0f, "12" }, // the snapshot a step plays
        { "snapshot_chainer_step16", "1", 0.0f, "1" },
        { "fx_necho_repeat", "4", 3.0f, "4" }, // the number of echoes
        { "fx_necho_repeat", "1", 0.0f, "1" },
        { "snapshot_chainer_stepinc", "16 step", 2.0f, "16 step" },
        { "snapshot_chainer_stepinc", "64", 4.0f, "64 step" },
        { "record_leng", "----", 0.0f, "----" },
        { "record_leng", "8 bar", 8.0f, "8 Bar" },
        { "fx_necho_stepshift2", "-37%", -0.37f, "-37%" },
        { "fx_necho_stepshift2", "+0%", 0.005f, "+0%" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " \"" + c.typed + "\"");
        auto& param = parameter (p, c.id);
        const float read = param.getValueForText (c.typed);
        EXPECT_NEAR (param.convertFrom0to1 (read), c.value, 1.0e-4f);
        EXPECT_EQ (param.getText (read, 1024), c.shown);
    }
}

// A choice shows the name the editor shows for it, and its names read as its index,
// whatever their case and spacing, and so does a number that one name alone shows; for
// every named choice parameter, every name.
TEST (TypedText, ChoiceNamesReadAsTheirIndex)
{
    Proc p;
    struct Case
    {
        const char* id;
        const char* typed;
        float index;
    };
    const Case cases[] = {
        { "mod1_lfo_wave", "Sin", 0 },
        { "mod3_lfo_wave", "rectup", 6 },
        { "seq_midich", "CH6", 5 },
        { "seq_midich", "ch 16", 15 },
        { "seq_clock", "1/16", 7 },
        { "seq_clock", "8/1", 0 },
        { "mod2_sah_srcwave", "Noise", 4 },
        { "mod1_slfo_wave", "Lock", 13 },
        { "mod4_slfo_w7", "Bias", 12 },
        { "mod1_slfo_m1_r3", "Slave", 0 },
        { "mod1_mpenv_srate", "32/1", 27 },
        { "fx_ccctrl_target2", "CC 0", 1 },
        { "fx_ccctrl_target2", "----------", 0 },
        { "m5816_scount9", "x2", 4 },
        { "m5816_scount9", "Count x2", 4 }, // the step's caption
        { "m5816_scount1", "count /3", 1 },
        { "euclid_trk3_pmodrng", "3oct", 2 },
        // A number reads as the one name that shows it.
        { "seq_midich", "6", 5 },
        { "seq_midich", "1", 0 },
        { "fx_ccctrl_target2", "7", 8 },
        { "darkseq_oct2", "1", 2 },
        { "darkseq_oct2", "-1", 0 },
        { "seq_clktype", "t", 1 },
        { "seq_dir", "><2", 3 },
        { "seqctrl_gate_globalstep", "step", 1 },
        { "seq_velo_modsrc2", "Macro 3", 7 },
        { "hexa_pitch4_modsrc1", "mod unit 2", 2 },
        { "darkseq_knobrng", "2oct", 1 },
        // Rows of buttons by their captions.
        { "darkseq_buttona3", "skip", 2 },
        { "darkseq_buttona3", "On", 0 },
        { "darkseq_buttonb16", "Jump", 1 },
        { "darkseq_buttonb16", "stop", 2 },
        { "snapshot_snap", "12", 11 },
        { "snapshot_snap", "1", 0 },
        { "miditrig_mode", "Mode2", 1 },
        { "miditrig_mode", "3", 2 },
        { "step16_stepactdivmul4", "mul", 1 },
        { "step16_stepactdivmul4", "DIV", 0 },
        { "mod2_slfo_stepratemode", "mode 2", 1 },
        { "mod2_slfo_stepratemode", "1", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " \"" + c.typed + "\"");
        auto& param = parameter (p, c.id);
        EXPECT_EQ (param.convertFrom0to1 (param.getValueForText (c.typed)), c.index);
    }

    int named = 0;
    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        const auto* names = ranged != nullptr ? vykchoices::forParameter (ranged->paramID) : nullptr;
        if (names == nullptr)
            continue;
        ++named;
        EXPECT_EQ ((float) names->size() - 1.0f, ranged->getNormalisableRange().end) << ranged->paramID;
        for (int i = 0; i < names->size(); ++i)
        {
            const float index = ranged->convertTo0to1 ((float) i);
            EXPECT_EQ (ranged->getText (index, 1024), (*names)[i]) << ranged->paramID;
            EXPECT_EQ (ranged->convertFrom0to1 (ranged->getValueForText ((*names)[i])), (float) i)
                << ranged->paramID << " " << (*names)[i];
        }
    }
    EXPECT_GT (named, 0);
}

// A text that is none of these leaves the value as it is: the host's field then shows
// the value it had.
TEST (TypedText, AnyOtherTextLeavesTheValue)
{
    Proc p;
    const std::pair<const char*, const char*> cases[] = {
        { "seq_gate", "" },
        { "seq_gate", "abc" },
        { "seq_gate", "Sin" },
        { "seq_gate", "37%%" },
        { "seq_gate", "x0.5" },
        { "seq_shuffle", "2 st" },
        { "seq_mode", "37%" },
        { "seq_mode", "1e" },
        { "seq_midich", "CH 17" },
        { "seq_midich", "0" }, // an index is no channel
        { "seq_midich", "17" },
        { "snapshot_snap", "0" }, // an index is no snapshot
        { "snapshot_snap", "13" },
        { "darkseq_buttona1", "Cont" }, // the other group's name
        { "miditrig_mode", "Mode4" },
        { "seq_pitch1", "H" },
        { "seq_pitch1", "C3" },
        { "seq_oct1", "+1 oct" },
        { "seq_velo_modsrc1", "2" }, // unit 2 or macro 2
        { "mod1_lfo_rate", "1/16" }, // synced rates while the sync is off
        { "fx_necho_delay_stime", "1/0" },
        { "mod1_lfo_wave", "Saw" },
        { "seq_pshift", "nan" },
        { "seq_pshift", "inf" },
        // A caption alone, twice, or a word that only begins like one.
        { "mod1_lfo_smth", "Smooth :" },
        { "mod1_lfo_smth", "Smooth : : 37%" },
        { "mod1_lfo_smth", "Smoothness 37%" },
        { "m5816_scount2", "Count Count x2" },
        { "step16_stepact1", ">>" },
    };
    for (const auto& [id, typed] : cases)
    {
        SCOPED_TRACE (juce::String (id) + " \"" + typed + "\"");
        auto& param = parameter (p, id);
        param.setValueNotifyingHost (0.6f);
        const float before = param.getValue();
        EXPECT_EQ (param.getValueForText (typed), before);
    }
}

// A text that depends on a second parameter of the unit follows it: a rate reads as a
// note value while its sync switch is on and as a frequency while it is off, a Step16
// step's dividing actions read as multiplying ones while its switch is on, and a Dark
// step's pitch names the note that the knob range gives it. Typed texts read in the
// terms shown at the time.
TEST (TypedText, TextsFollowTheParameterTheyDependOn)
{
    Proc p;
    auto set = [&p] (const char* id, float value)
    {
        auto& param = parameter (p, id);
        param.setValueNotifyingHost (param.convertTo0to1 (value));
    };
    struct Case
    {
        const char* id;
        const char* other;
        float otherValue;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        { "mod1_lfo_rate", "mod1_lfo_sync", 0.0f, "0.44 Hz", "0.44 Hz" },
        { "mod1_lfo_rate", "mod1_lfo_sync", 1.0f, "1/16", "1/16" },
        { "mod2_plfo_rate", "mod2_plfo_sync", 1.0f, "1/8T", "1/8T" },
        { "mod3_sah_srcrate", "mod3_sah_srcsync", 1.0f, "16/1", "16/1" },
        { "mod4_sah_dstrate", "mod4_sah_dstsync", 1.0f, "1/64", "1/64" },
        { "mod4_sah_dstrate", "mod4_sah_dstsync", 0.0f, "100Hz", "100Hz" },
        { "step16_stepact5", "step16_stepactdivmul5", 0.0f, "/3", "/3" },
        { "step16_stepact5", "step16_stepactdivmul5", 1.0f, "x3", "x3" },
        { "step16_stepact5", "step16_stepactdivmul5", 1.0f, "R", "R" },
        // The first action, drawn as an arrow pointing right.
        { "step16_stepact5", "step16_stepactdivmul5", 0.0f, ">", "x1" },
        { "step16_stepact5", "step16_stepactdivmul5", 1.0f, " > ", "x1" },
        { "darkseq_pitch4", "darkseq_knobrng", 0.0f, "G", "G" },
        { "darkseq_pitch4", "darkseq_knobrng", 4.0f, "f#", "F#" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " \"" + c.typed + "\" with " + c.other + " at " + juce::String (c.otherValue));
        set (c.other, c.otherValue);
        auto& param = parameter (p, c.id);
        EXPECT_EQ (param.getText (param.getValueForText (c.typed), 1024), c.shown);
    }
    // The same value reads on as the other parameter changes.
    set ("mod1_lfo_rate", 0.5f);
    set ("mod1_lfo_sync", 0.0f);
    EXPECT_EQ (parameter (p, "mod1_lfo_rate").getCurrentValueAsText(), "0.44 Hz");
    set ("mod1_lfo_sync", 1.0f);
    EXPECT_EQ (parameter (p, "mod1_lfo_rate").getCurrentValueAsText(), "1/2T");
    // A synced rate typed while the sync is off is no rate.
    set ("mod1_lfo_sync", 0.0f);
    EXPECT_EQ (parameter (p, "mod1_lfo_rate").getValueForText ("1/16"), parameter (p, "mod1_lfo_rate").getValue());
}

// A note parameter reads as the note's name, its octaves as the host counts them.
TEST (TypedText, NotesByTheirNames)
{
    Proc p;
    auto& pitch = parameter (p, "euclid_trk2_pitch");
    const std::pair<const char*, float> cases[] = { { "C3", 60.0f }, { "c#3", 61.0f }, { "-C2", 0.0f }, { "G8", 127.0f }, { "64", 64.0f } };
    for (const auto& [typed, note] : cases)
    {
        SCOPED_TRACE (typed);
        EXPECT_EQ (pitch.convertFrom0to1 (pitch.getValueForText (typed)), note);
    }
    EXPECT_EQ (pitch.getText (pitch.convertTo0to1 (60.0f), 1024), "C3");
    pitch.setValueNotifyingHost (0.3f);
    for (const char* nonsense : { "H3", "C", "C+3", "C3.5" })
        EXPECT_EQ (pitch.getValueForText (nonsense), pitch.getValue()) << nonsense;
}
