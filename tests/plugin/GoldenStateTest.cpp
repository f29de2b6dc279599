// A saved state with edits in every subsystem, kept under tests/data/golden/ both as
// the state XML and as the host blob. Loading it must give back the edited values, and
// saving it again must give the same bytes: a change that would break users' saved
// projects fails here. Beside it, the host blob a new instance saves before anything is
// edited (gzip-compressed): how an instance is built must not change what it saves.
//
// The files were written by this build through the processor. To write them again
// (only when the saved format or the parameter table changes on purpose; the recipes in
// docs/architecture.md say when), run
//   vyk_tests_plugin --gtest_also_run_disabled_tests --gtest_filter='GoldenState.DISABLED_Write*'
// and commit the files after checking the differences.
#include "support/ProcessorRig.h"

namespace
{
using vyktest::param;
using vyktest::Proc;
using vyktest::saveBlob;

juce::File goldenDir() { return juce::File (VYK_TEST_DATA_DIR).getChildFile ("golden"); }
juce::File goldenXml() { return goldenDir().getChildFile ("state.xml"); }
juce::File goldenBlob() { return goldenDir().getChildFile ("state.bin"); }
juce::File freshBlob() { return goldenDir().getChildFile ("fresh-state.bin.gz"); }
juce::File hostParameters() { return goldenDir().getChildFile ("host-parameters.txt.gz"); }

juce::MemoryBlock loadGzipped (const juce::File& file)
{
    juce::MemoryBlock data;
    if (auto in = file.createInputStream())
    {
        juce::GZIPDecompressorInputStream unzip (in.get(), false, juce::GZIPDecompressorInputStream::gzipFormat);
        unzip.readIntoMemoryBlock (data);
    }
    return data;
}

bool saveGzipped (const juce::File& file, const juce::MemoryBlock& data)
{
    juce::MemoryOutputStream packed;
    {
        juce::GZIPCompressorOutputStream zip (packed, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        zip.write (data.getData(), data.getSize());
    }
    return file.replaceWithData (packed.getData(), packed.getDataSize());
}

// The first line where two saved blobs differ (they hold the state as XML text).
std::string firstDifference (const juce::MemoryBlock& got, const juce::MemoryBlock& want)
{
    juce::StringArray a, b;
    a.addLines (got.toString());
    b.addLines (want.toString());
    for (int i = 0; i < juce::jmax (a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return "line " + std::to_string (i + 1) + ":\n  saved:  " + a[i].substring (0, 300).toStdString()
                   + "\n  golden: " + b[i].substring (0, 300).toStdString();
    return "same text, sizes " + std::to_string (got.getSize()) + " and " + std::to_string (want.getSize());
}

// Snapshots that get their own values; the last one stays selected.
constexpr int editedSnapshots[] = { 0, 3, 7, 11, 5 };
constexpr int selectedSnapshot = editedSnapshots[std::size (editedSnapshots) - 1];

// A value in the parameter's range that differs from its default and from the values
// of the other passes: whole ranges step through their values, others through 0.01 steps.
float editedValue (const VykMidiFX_ParamProfile& profile, int index, int pass)
{
    const auto range = profile.getValRange (index);
    const float def = profile.getDefVal (index);
    const float span = range.end - range.start;
    for (int attempt = 0;; ++attempt)
    {
        const int k = index * 7 + pass * 3 + attempt + 1;
        float v;
        if (range.interval >= 1.0f)
            v = range.start + (float) (k % ((int) span + 1));
        else
            v = range.start + span * (float) ((k * 37) % 99 + 1) / 100.0f;
        if (v != def || attempt > 3)
            return v;
    }
}

// Writes an edited state through the processor the way a user's session would produce it.
void writeEditedState (Proc& p)
{
    const int snapIndex = p.params().paramProfile.indexOf ("snapshot_snap");
    int pass = 0;
    for (int snap : editedSnapshots)
    {
        p.params().setValueToValueTree (snapIndex, (float) snap);
        for (int i = 0; i < p.params().paramProfile.size(); ++i)
            if (i != snapIndex)
                p.params().setValueToValueTree (i, editedValue (p.params().paramProfile, i, pass));
        ++pass;
    }

    // All nine effect units in an order of our own, with some minimised.
    p.params().midiFxTree.setProperty ("midifx_order", "MIDIFX:60 31 90 10 81 20 50 41 70", nullptr);
    p.params().midiFxTree.setProperty ("viewposfactorx", 0.375, nullptr);
    p.params().midiFxTree.setProperty ("midifx_scalelabel", "Dorian", nullptr);
    p.params().scaleTree.setProperty ("scale_map", "SCALE:0 -1 2 3 -1 5 -1 7 -1 9 10 -1", nullptr);
    p.params().uiStateTree.setProperty ("modsnapwndw", 1, nullptr);
    for (int k = 1; k <= 4; ++k)
        p.params().uiStateTree.setProperty ("macrobutton_mode" + juce::String (k), k % 2, nullptr);
    p.settings().presetNameValue = "Golden";

    // Envelopes of all four modulation units: a point tree and a drawn table each.
    for (int u = 0; u < 4; ++u)
    {
        auto& mpe = p.mpeData[(size_t) u];
        for (int k = 0; k < 3 + u; ++k)
        {
            juce::ValueTree point ("point" + juce::String (k + 1));
            point.setProperty ("xfactor", (double) k / (2 + u), nullptr);
            point.setProperty ("yfactor", (double) ((k + u) % 3) / 2.0, nullptr);
            point.setProperty ("breakflag", k % 2 == 0, nullptr);
            mpe.envPointTree.appendChild (point, nullptr);
        }
        std::vector<float> table (MpeData<float>::tableSize);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = (float) ((i * (size_t) (u + 3)) % 1024) / 1023.0f;
        mpe.setNewTable (table.data(), (int) table.size());
    }
}

// One line per host parameter, in host order: everything a host reads of it.
juce::MemoryBlock describeHostParameters (Proc& p)
{
    juce::MemoryOutputStream text;
    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        if (ranged == nullptr)
        {
            text << param->getParameterIndex() << " not ranged\n";
            continue;
        }
        const auto& r = ranged->getNormalisableRange();
        const float def = ranged->getDefaultValue();
        text << param->getParameterIndex() << " " << ranged->paramID << " v" << ranged->getVersionHint() << " \""
             << param->getName (1024) << "\" label \"" << param->getLabel() << "\" range " << juce::String (r.start, 9)
             << " " << juce::String (r.end, 9) << " " << juce::String (r.interval, 9) << " " << juce::String (r.skew, 9)
             << " default " << juce::String (def, 9) << " value " << juce::String (param->getValue(), 9) << " steps "
             << param->getNumSteps() << (param->isDiscrete() ? " discrete" : "") << (param->isBoolean() ? " boolean" : "")
             << (param->isAutomatable() ? " automatable" : "") << (param->isMetaParameter() ? " meta" : "")
             << " category " << (int) param->getCategory() << " texts \"" << param->getText (0.0f, 1024) << "\" \""
             << param->getText (def, 1024) << "\" \"" << param->getText (1.0f, 1024) << "\" "
             << juce::String (param->getValueForText (param->getText (0.37f, 1024)), 9) << "\n";
    }
    return text.getMemoryBlock();
}

juce::String saveText (Proc& p)
{
    juce::String text;
    p.getStateAsText (text);
    return text;
}

double modeValue (Proc& p, const juce::String& mode, const juce::String& id, int snapshot)
{
    double v = -999.0;
    for (const auto& m : p.modeModels())
        if (m.name == mode)
        {
            EXPECT_TRUE (m.getParamVal (id, snapshot, v)) << mode << " " << id;
        }
    return v;
}

// The value writeEditedState leaves in parameter `id` of `snapshot`: the edit of the
// pass that edited that snapshot, or the parameter's default in a snapshot no pass
// edited. A host parameter shows the last pass's edit (the snapshot it selects). Taken
// from the same function as the edits, by ID, so the expectations follow the table when
// a parameter is added to it and the golden states are written again.
float expectedValue (Proc& p, const juce::String& id, int snapshot = selectedSnapshot)
{
    const auto& profile = p.params().paramProfile;
    const int index = profile.indexOf (id);
    EXPECT_GE (index, 0) << id;
    if (index < 0)
        return -999.0f;
    for (int pass = (int) std::size (editedSnapshots); --pass >= 0;)
        if (editedSnapshots[pass] == snapshot)
            return editedValue (profile, index, pass);
    return profile.getDefVal (index);
}

void checkGoldenValues (Proc& p)
{
    // Host parameters across the subsystems: sequencer control, modes, modulation,
    // performance, effect units and the parameters added after the original table.
    const char* const params[] = {
        "seq_mode",
        "seq_clock",
        "seq_midich",
        "seq_shuffle",
        "snapshot_chainer_size",
        "mod_unit1_type",
        "mod1_slfo_swg",
        "mod4_slfo_w16",
        "mod2_slfo_vl3",
        "mod3_mpenv_srate",
        "fx_oct",
        "fx_vel_onoff",
        "fx_harm_onoff",
        "record_leng",
        "mod_unit4_onoff",
        "fx_necho_delayt_modsrc1",
        "m5816_pitch7",
        "euclid_trk1_rot",
    };
    for (const auto* id : params)
        EXPECT_FLOAT_EQ (param (p, id), expectedValue (p, id)) << id;
    EXPECT_FLOAT_EQ (param (p, "snapshot_snap"), (float) selectedSnapshot);

    // Snapshot values of every mode, in several snapshots (snapshot 1 is left as it was).
    struct SnapCase
    {
        const char* mode;
        const char* id;
        int snapshot;
    };
    const SnapCase snaps[] = {
        { "Acid", "seq_pitch3", 0 },
        { "Acid", "seq_pitch3", 11 },
        { "Acid", "seq_pitch3", 1 },
        { "Dark", "darkseq_pitch2", 3 },
        { "Dark", "darkseq_buttonb9", 7 },
        { "M5816", "m5816_pitch7", 5 },
        { "M5816", "m5816_velo4", 0 },
        { "Step16", "step16_gate1", 3 },
        { "Step16", "step16_oct12", 11 },
        { "Hexa", "hexa_trigprob", 7 },
        { "Hexa", "hexa_trigprob", 0 },
        { "Euclid", "euclid_trk1_rot", 5 },
        { "Euclid", "euclid_trk1_rot", 3 },
    };
    for (const auto& c : snaps)
        EXPECT_NEAR (modeValue (p, c.mode, c.id, c.snapshot), expectedValue (p, c.id, c.snapshot), 1.0e-6)
            << c.mode << " " << c.id << " @" << c.snapshot;
    for (const int snapshot : { 7, 0, 1 })
        EXPECT_FLOAT_EQ (p.seqCtrlData.units[(size_t) snapshot].shuffle.value.load(), expectedValue (p, "seq_shuffle", snapshot))
            << snapshot;

    // Rack, scale, interface and envelope state.
    EXPECT_EQ (p.params().midiFxTree["midifx_order"].toString(), "MIDIFX:60 31 90 10 81 20 50 41 70");
    EXPECT_EQ (p.params().midiFxOrderValue.toString(), "MIDIFX:60 31 90 10 81 20 50 41 70");
    EXPECT_EQ (p.params().midiFxTree["midifx_scalelabel"].toString(), "Dorian");
    EXPECT_EQ (p.params().scaleTree["scale_map"].toString(), "SCALE:0 -1 2 3 -1 5 -1 7 -1 9 10 -1");
    EXPECT_EQ ((int) p.params().uiStateTree["modsnapwndw"], 1);
    EXPECT_EQ (p.settings().presetNameValue.toString(), "Golden");
    for (size_t u = 0; u < 4; ++u)
    {
        const auto& mpe = p.mpeData[u];
        EXPECT_EQ (mpe.envPointTree.getNumChildren(), 3 + (int) u) << u;
        EXPECT_DOUBLE_EQ ((double) mpe.envPointTree.getChild (1)["xfactor"], 1.0 / (2.0 + (double) u)) << u;
        ASSERT_EQ (mpe.stateTable.size(), MpeData<float>::tableSize);
        EXPECT_FLOAT_EQ (mpe.stateTable[100], (float) ((100 * (u + 3)) % 1024) / 1023.0f) << u;
        EXPECT_FLOAT_EQ (mpe.stateTable[1023], (float) ((1023 * (u + 3)) % 1024) / 1023.0f) << u;
    }
}
} // namespace

TEST (GoldenState, DISABLED_Write)
{
    Proc p;
    writeEditedState (p);
    // The edits above would mark the preset name as tweaked ("Golden*"): the golden state
    // is the preset as named, which is what loading it gives back.
    p.cancelTweakMark();
    ASSERT_TRUE (goldenDir().createDirectory());
    ASSERT_TRUE (goldenXml().replaceWithText (saveText (p)));
    const auto blob = saveBlob (p);
    ASSERT_TRUE (goldenBlob().replaceWithData (blob.getData(), blob.getSize()));
}

TEST (GoldenState, DISABLED_WriteFresh)
{
    Proc p;
    ASSERT_TRUE (goldenDir().createDirectory());
    ASSERT_TRUE (saveGzipped (freshBlob(), saveBlob (p)));
}

TEST (GoldenState, DISABLED_WriteHostParameters)
{
    Proc p;
    ASSERT_TRUE (goldenDir().createDirectory());
    ASSERT_TRUE (saveGzipped (hostParameters(), describeHostParameters (p)));
}

// What a host sees of every parameter (ID, name, label, range, default, steps, flags,
// texts) and their order stay as they are, whatever builds them.
TEST (GoldenState, HostParametersStayTheSame)
{
    const auto golden = loadGzipped (hostParameters());
    ASSERT_GT (golden.getSize(), 0u) << hostParameters().getFullPathName();
    Proc p;
    const auto text = describeHostParameters (p);
    EXPECT_TRUE (text == golden) << firstDifference (text, golden);
}

// A new instance saves the golden fresh state, also after what a host does before it
// saves: preparing and playing, or loading the state it saved before; and whatever
// another instance in the process was given (instances share their fixed tables).
TEST (GoldenState, NewInstanceSavesTheSameBytes)
{
    const auto golden = loadGzipped (freshBlob());
    ASSERT_GT (golden.getSize(), 0u) << freshBlob().getFullPathName();

    Proc edited;
    writeEditedState (edited);
    juce::MemoryBlock editedGolden;
    ASSERT_TRUE (goldenBlob().loadFileAsData (editedGolden));
    vyktest::loadBlob (edited, editedGolden);

    struct Case
    {
        const char* what;
        std::function<void (vyktest::ProcessorRig&)> before;
    };
    const Case cases[] = {
        { "new", [] (vyktest::ProcessorRig&) {} },
        { "prepared and played", [] (vyktest::ProcessorRig& rig)
          {
              rig.prepare();
              for (int b = 0; b < 8; ++b)
                  rig.block();
          } },
        { "own state loaded", [] (vyktest::ProcessorRig& rig)
          { vyktest::loadBlob (rig.p, saveBlob (rig.p)); } },
        { "golden fresh state loaded", [&] (vyktest::ProcessorRig& rig)
          { vyktest::loadBlob (rig.p, golden); } },
    };
    for (const auto& c : cases)
    {
        vyktest::ProcessorRig rig (48000.0, 512, false);
        c.before (rig);
        const auto saved = saveBlob (rig.p);
        EXPECT_TRUE (saved == golden) << c.what << ": " << firstDifference (saved, golden);
    }
}

TEST (GoldenState, BlobLoadsAndSavesTheSameBytes)
{
    juce::MemoryBlock golden;
    ASSERT_TRUE (goldenBlob().loadFileAsData (golden)) << goldenBlob().getFullPathName();

    Proc p;
    p.setStateInformation (golden.getData(), (int) golden.getSize());
    checkGoldenValues (p);
    EXPECT_TRUE (saveBlob (p) == golden);
    EXPECT_EQ (saveText (p), goldenXml().loadFileAsString());
}

TEST (GoldenState, XmlLoadsAndSavesTheSameText)
{
    auto xml = juce::parseXML (goldenXml());
    ASSERT_NE (xml, nullptr) << goldenXml().getFullPathName();

    Proc p;
    p.loadStateFromXML (xml.get());
    checkGoldenValues (p);
    EXPECT_EQ (saveText (p), goldenXml().loadFileAsString());

    juce::MemoryBlock golden;
    ASSERT_TRUE (goldenBlob().loadFileAsData (golden));
    EXPECT_TRUE (saveBlob (p) == golden);
}
