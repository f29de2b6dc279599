/*
 * Checks the modulation reading in the engine base class and the data models that hold the units'
 * parameters. The FxModSig tests fill channels of a small buffer by hand and compare getModSig
 * with known sums, block maxima and curve gains. The FxDataModels tests write values by ID, then
 * read them back from the models' fields and from the tree built for presets.
 */
#include "FxTestRig.h"

using fxtest::note;

namespace
{
struct ProbeEngine : VykMidiFxProcBase
{
};
} // namespace

TEST (FxModSig, SlotsCountOnlyWithSourceAndDepth)
{
    ProbeEngine p;
    juce::AudioBuffer<float> buf (12, 64);
    buf.clear();
    // Sources count from 1, so source 1 reads channel 0 and source 12 reads channel 11; both hold
    // 1.0 throughout.
    juce::FloatVectorOperations::fill (buf.getWritePointer (0), 1.0f, 64);
    juce::FloatVectorOperations::fill (buf.getWritePointer (11), 1.0f, 64);
    juce::dsp::AudioBlock<float> block (buf);

    EXPECT_EQ (p.getModSig (block, 0, 1.0f, 0, 1.0f, 0), 0.0f);
    // A slot needs both a source and a depth: the call above has depths without sources, this one
    // sources without depths.
    EXPECT_EQ (p.getModSig (block, 1, 0.0f, 12, 0.0f, 0), 0.0f);
    EXPECT_EQ (p.getModSig (block, 13, 1.0f, -3, 1.0f, 0), 0.0f); // sources outside 1..12
    EXPECT_NEAR (p.getModSig (block, 1, 1.0f, 0, 0.0f, 0), 1.0f, 1.0e-5f);
    // Two full slots would sum to 2; the result stops at 0.999999, and at its negative when both
    // depths are -1.
    EXPECT_EQ (p.getModSig (block, 1, 1.0f, 12, 1.0f, 0), 0.999999f);
    EXPECT_EQ (p.getModSig (block, 1, -1.0f, 12, -1.0f, 0), -0.999999f);
    EXPECT_EQ (p.getModSig (block, 1, std::numeric_limits<float>::quiet_NaN(), 0, 0.0f, 0), 0.0f);
}

TEST (FxModSig, NegativePositionReadsTheBlockMaximum)
{
    ProbeEngine p;
    juce::AudioBuffer<float> buf (12, 64);
    buf.clear();
    // The one nonzero sample sits at 40 on source 4, so position 0 reads 0 while -1 finds the peak
    // of 0.5.
    buf.setSample (3, 40, 0.5f);
    juce::dsp::AudioBlock<float> block (buf);
    EXPECT_EQ (p.getModSig (block, 4, 1.0f, 0, 0.0f, 0), 0.0f);
    EXPECT_NEAR (p.getModSig (block, 4, 1.0f, 0, 0.0f, -1), 0.5f, 1.0e-5f);
    EXPECT_NEAR (p.getModSig (block, 4, 1.0f, 0, 0.0f, 500), 0.0f, 1.0e-5f); // beyond the block: last sample
}

// A unit keeps the gains of the depths it reads; reading many depths in turn, again,
// with the other sign and close neighbours, each read follows its own depth.
TEST (FxModSig, EveryDepthReadsItsOwnGain)
{
    ProbeEngine p;
    juce::AudioBuffer<float> buf (12, 64);
    juce::FloatVectorOperations::fill (buf.getWritePointer (0), 0.5f, 64);
    juce::dsp::AudioBlock<float> block (buf);
    const auto curve = Scurve<float>::acquire();
    // 0.9 returns after other depths have been read, and its next larger float is in the list too,
    // so a gain kept for the wrong depth can show in the exact comparison.
    const float depths[] = { 0.9f, -0.9f, 0.5f, 0.9f, 0.25f, 0.125f, std::nextafter (0.9f, 1.0f), -0.5f, 1.0f, 0.9f,
                             0.3f, 0.7f, -0.3f, 0.05f, 0.9f, 0.3f, -1.0f, 0.6f, 0.5f, 0.25f };
    for (const float d : depths)
        EXPECT_EQ (p.getModSig (block, 1, d, 0, 0.0f, 0), 0.5f * curve->calcModDep (d)) << d;
}

//==============================================================================
TEST (FxDataModels, StoreValuesByIdList)
{
    MidiFxOctData oct;
    EXPECT_EQ (oct.paramIDs.strings(), juce::StringArray ({ "fx_oct_onoff", "fx_oct", "fx_oct_modsrc1", "fx_oct_modsrc2",
                                                            "fx_oct_moddep1", "fx_oct_moddep2" }));
    // isContain does more than look up: it stores the value when the ID belongs to the unit. A
    // source is cut to a whole number, so 2.9 becomes 2.
    EXPECT_TRUE (oct.isContain ("fx_oct_modsrc1", 2.9f));
    EXPECT_EQ (oct.octave.modSrc[0].load(), 2);
    EXPECT_FALSE (oct.octave.modActiveState.load());
    // modActiveState follows the stored pair: source 2 alone leaves it off, a depth of -0.3 turns
    // it on, and source 0 turns it off again.
    oct.setParamVal ("fx_oct_moddep1", -0.3f);
    EXPECT_TRUE (oct.octave.modActiveState.load());
    oct.setParamVal ("fx_oct_modsrc1", 0.0f);
    EXPECT_FALSE (oct.octave.modActiveState.load());

    EXPECT_TRUE (oct.onoff.load());
    // 0.5 itself still counts as off.
    oct.setParamVal ("fx_oct_onoff", 0.5f);
    EXPECT_FALSE (oct.onoff.load());

    EXPECT_FALSE (oct.isContain ("fx_tp", 5.0f));
    EXPECT_FALSE (oct.isContain ("fx_oct_modsrc3", 5.0f));
    EXPECT_EQ (oct.octave.value.load(), 0.0f);

    MidiFxTranspData tp;
    EXPECT_EQ (tp.paramIDs.strings(), juce::StringArray ({ "fx_tp_onoff", "fx_tp", "fx_tp_modsrc1", "fx_tp_modsrc2",
                                                           "fx_tp_moddep1", "fx_tp_moddep2", "fx_tp_midictrl" }));
    EXPECT_EQ (tp.keyBase.load(), 129);
    tp.setParamVal ("fx_tp_midictrl", 0.7f);
    EXPECT_TRUE (tp.midiCtrl.load());

    MidiFxScaleData scale;
    EXPECT_EQ (scale.paramIDs.strings(),
               juce::StringArray ({ "fx_scale_onoff", "fx_scale_root", "fx_scale_root_modsrc1", "fx_scale_root_modsrc2",
                                    "fx_scale_root_moddep1", "fx_scale_root_moddep2", "fx_scale_rootshft" }));
}

TEST (FxDataModels, UnitTreesForPresets)
{
    MidiFxScaleData scale;
    scale.setParamVal ("fx_scale_root", 4.0f);
    scale.setParamVal ("fx_scale_root_modsrc2", 3.0f);
    scale.setParamVal ("fx_scale_rootshft", 1.0f);
    scale.setNewScaleWithString ("SCALE:0 0 2 2 4 5 6 7 8 9 10 11");
    auto t = scale.getVtForSaveingPreset();
    EXPECT_EQ (t.getType().toString(), "MidiFX_Scale");
    EXPECT_EQ ((float) t["fx_scale_root"], 4.0f);
    EXPECT_EQ ((int) t["fx_scale_root_modsrc2"], 3);
    EXPECT_TRUE ((bool) t["fx_scale_rootshft"]);
    EXPECT_EQ (t["fx_scale_table"].toString(), "SCALE:0 0 2 2 4 5 6 7 8 9 10 11");
    // The on/off switch stays out of the preset tree, as does the transpose's MIDI control switch
    // below.
    EXPECT_FALSE (t.hasProperty ("fx_scale_onoff"));

    MidiFxTranspData tp;
    tp.setParamVal ("fx_tp", -5.0f);
    auto tt = tp.getVtForSaveingPreset();
    EXPECT_EQ (tt.getType().toString(), "MidiFX_Transpose");
    EXPECT_EQ ((float) tt["fx_tp"], -5.0f);
    EXPECT_FALSE (tt.hasProperty ("fx_tp_midictrl"));

    // The copy is independent of the model's own tree.
    tt.setProperty ("fx_tp", 3.0f, nullptr);
    EXPECT_EQ ((float) tp.unitTree["fx_tp"], -5.0f);
}
