#include "HostSupport.h"
#include "support/WaitUntil.h"
#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

// The editor of the built VST3 and LV2, as a host shows it: created through the format's
// own editor, put in a window on the desktop, closed and opened again 20 times while an
// audio thread plays blocks, and then played to a stop without a stuck note.
namespace
{
using namespace vykhosting;

class EditorHosting : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        // The plug-in's settings (written by its editor) go to a private folder.
        settingsHome = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("vyk-hosting-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
        settingsHome.createDirectory();
        setenv ("XDG_CONFIG_HOME", settingsHome.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", settingsHome.getFullPathName().toRawUTF8(), 1);

        p = load (GetParam(), sampleRate, blockSize);
        ASSERT_NE (p, nullptr) << "could not load " << GetParam().path;
        p->enableAllBuses();
        // A host's transport always tells the position in samples, also in tests whose
        // blocks do not move it.
        transport.update (sampleRate, 0);
        p->setPlayHead (&transport);
        p->setRateAndBufferSizeDetails (sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
    }

    void TearDown() override
    {
        if (p != nullptr)
        {
            p->releaseResources();
            p->setPlayHead (nullptr);
        }
        p.reset();
        settingsHome.deleteRecursively();
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // The editor in a window of its own whose top left is at `origin` on the screen, for
    // the tests that click on it; nullptr when there is none.
    std::unique_ptr<juce::AudioProcessorEditor> openEditorAt (juce::Point<int> origin)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
        if (editor == nullptr)
            return editor;
        editor->addToDesktop (0);
        editor->setTopLeftPosition (origin);
        editor->setVisible (true);
        drainMessages();
        return editor;
    }

    const double sampleRate = 48000.0;
    const int blockSize = 256;
    std::unique_ptr<juce::AudioPluginInstance> p;
    Transport transport;
    juce::File settingsHome;
};

// The plug-in's own state as a hosted VST3 saves it: the framework's VST3 hosting keeps the
// plug-in's blob in base 64 in "IComponent". Null when any layer is missing.
std::unique_ptr<juce::XmlElement> savedPluginState (juce::AudioPluginInstance& q)
{
    juce::MemoryBlock state;
    q.getStateInformation (state);
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    auto* component = hostXml != nullptr ? hostXml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock blob;
    if (component == nullptr || ! blob.fromBase64Encoding (component->getAllSubText().trim()))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}
} // namespace

TEST_P (EditorHosting, OpenedAndClosedTwentyTimesWhileBlocksRun)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs an X display: run under xvfb-run";
    ASSERT_TRUE (p->hasEditor());

    std::atomic<bool> play { true }, run { true }, editorsCycling { true };
    std::atomic<int> blocks { 0 };
    std::array<int, 128> sounding {};
    int noteOns = 0;
    std::thread audio ([&]
                       {
        juce::int64 pos = 0;
        juce::AudioBuffer<float> buffer (juce::jmax (2, p->getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;
        while (run)
        {
            transport.playing = play;
            transport.update (sampleRate, pos);
            midi.clear();
            buffer.clear();
            p->processBlock (buffer, midi);
            for (const auto m : midi)
            {
                const auto msg = m.getMessage();
                if (msg.isNoteOn())
                {
                    ++sounding[(size_t) msg.getNoteNumber()];
                    ++noteOns;
                }
                else if (msg.isNoteOff() && sounding[(size_t) msg.getNoteNumber()] > 0)
                    --sounding[(size_t) msg.getNoteNumber()];
                else if (msg.isAllNotesOff())
                    sounding.fill (0);
            }
            transport.advance (blockSize, sampleRate);
            pos += blockSize;
            ++blocks;
            // Roughly real time while editors come and go, so that the host's message
            // thread keeps up; the stop after them plays as fast as it can.
            if (editorsCycling)
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
        } });

    for (int i = 0; i < 20; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "round " << i;
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);
        showEditor (*editor);
        // Blocks run while the editor is on the screen (and the window system's answers
        // to its opening are delivered) before the host closes it.
        const int shownAt = blocks;
        EXPECT_TRUE (vyktest::waitUntil ([&]
                                         { return blocks >= shownAt + 2; }))
            << "round " << i;
        drainMessages (1);
        closeEditor (editor);
    }

    // Played to a stop: every note that sounded has ended.
    editorsCycling = false;
    play = false;
    const int stoppedAt = blocks;
    EXPECT_TRUE (vyktest::waitUntil ([&]
                                     { return blocks >= stoppedAt + 200; }));
    run = false;
    audio.join();

    EXPECT_GT (noteOns, 0) << "the default pattern played no note";
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (sounding[(size_t) n], 0) << "note " << n << " still sounds";
}

TEST_P (EditorHosting, EditorOutlivesTheLastBlockAndOpensAtTheDesignSize)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs an X display: run under xvfb-run";
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    showEditor (*editor);
    pump (50);
    EXPECT_EQ (editor->getWidth(), 1140);
    EXPECT_EQ (editor->getHeight(), 650);
    for (int i = 0; i < 20; ++i)
        runBlock (*p, blockSize);
    p->releaseResources();
    pump (50);
    closeEditor (editor);
}

TEST_P (EditorHosting, HostAutomatesTheModeWhileTheEditorIsOpen)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs an X display: run under xvfb-run";
    auto* mode = byName (*p, "SEQ Mode");
    auto* clockType = byName (*p, "SEQ Clock Type");
    ASSERT_NE (mode, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    showEditor (*editor);
    pump (40);

    // The host automates the mode (and the clock type) while blocks run; the editor's
    // selectors and pages follow on the message thread.
    std::atomic<bool> run { true };
    std::thread audio ([&]
                       {
        for (int i = 0; run && i < 600; ++i)
        {
            mode->setValueNotifyingHost ((float) (i % 6) / 5.0f);
            if (clockType != nullptr)
                clockType->setValueNotifyingHost ((float) (i % 3) / 2.0f);
            runBlock (*p, blockSize);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        } });
    for (int i = 0; i < 40; ++i)
        pump (10);
    run = false;
    audio.join();
    mode->setValueNotifyingHost (4.0f / 5.0f);
    pump (50);
    EXPECT_NEAR (mode->getValue(), 0.8f, 1e-4f);
    closeEditor (editor);
}

TEST_P (EditorHosting, EuclidAndDarkPagesOpenWhileTheEnginesPlay)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs an X display: run under xvfb-run";
    // Here the test host moves the hosted LV2's parameters from its audio thread while
    // editors come and go, which the framework's LV2 hosting (host side) does not
    // survive every time under load; editor cycling of the LV2 is covered by
    // OpenedAndClosedTwentyTimesWhileBlocksRun, and the engines' publishing by VST3.
    if (juce::String (GetParam().name) == "LV2")
        GTEST_SKIP() << "LV2 editor cycling is covered by OpenedAndClosedTwentyTimesWhileBlocksRun";
    auto* mode = byName (*p, "SEQ Mode");
    auto* steps = byName (*p, "Euclid Trk1 Steps");
    ASSERT_NE (mode, nullptr);
    ASSERT_NE (steps, nullptr);

    // The audio thread changes track 1's steps all the time, so the Euclid engine keeps
    // publishing rhythms while editors on the Euclid (then Dark) page come and go and take them.
    std::atomic<bool> run { true };
    std::atomic<int> blocks { 0 }, noteOns { 0 };
    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (juce::jmax (2, p->getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;
        juce::int64 pos = 0;
        for (int i = 0; run; ++i)
        {
            steps->setValueNotifyingHost ((float) (i % 16) / 15.0f);
            transport.playing = true;
            transport.update (sampleRate, pos);
            midi.clear();
            buffer.clear();
            p->processBlock (buffer, midi);
            for (const auto m : midi)
                noteOns += m.getMessage().isNoteOn() ? 1 : 0;
            transport.advance (blockSize, sampleRate);
            pos += blockSize;
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        } });
    for (float page : { 5.0f, 1.0f })
    {
        mode->setValueNotifyingHost (page / 5.0f);
        for (int i = 0; i < 8; ++i)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            showEditor (*editor);
            // Open longer than the rhythm display's 40 ms refresh, so that each editor
            // takes a publication (nothing a host sees tells when it has).
            pump (60);
            closeEditor (editor);
        }
    }
    const int before = blocks;
    while (blocks < before + 20)
        pump (5);
    run = false;
    audio.join();
    EXPECT_GT (noteOns.load(), 0);
}

namespace
{
// Runs xdotool (user input and window lookup through the X server, as a user would
// click), with an argument list. The output, or nothing when it failed.
std::optional<juce::String> xdotool (const juce::StringArray& args)
{
    juce::StringArray command { "xdotool" };
    command.addArray (args);
    juce::ChildProcess process;
    if (! process.start (command))
        return std::nullopt;
    auto output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (5000) || process.getExitCode() != 0)
        return std::nullopt;
    return output;
}

// Why input through the X server cannot reach an editor here; empty when it can.
juce::String whyNoXInput()
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return "needs an X display: run under xvfb-run";
    if (! xdotool ({ "version" }))
        return "needs xdotool (scripts/setup.sh installs it)";
    return {};
}

// The windows on the screen whose title is exactly `title`.
int windowsTitled (const juce::String& title)
{
    const auto found = xdotool ({ "search", "--onlyvisible", "--name", "^" + title + "$" });
    return found ? juce::StringArray::fromLines (found->trim()).size() : 0;
}
} // namespace

// A file dialog open in the plug-in's editor when the host closes the editor (and then
// unloads the plug-in) closes with the editor; nothing of it outlives the plug-in.
TEST_P (EditorHosting, ClosingTheEditorClosesItsOpenFileDialog)
{
    if (const auto why = whyNoXInput(); why.isNotEmpty())
        GTEST_SKIP() << why;
    // Under Xvfb the hosted LV2 view stays blank in this test host (nothing of it is
    // drawn, and clicks open nothing), so the LV2 is not driven here; the dialogs of both
    // formats are the same code, and the LV2's editor closing by the cycling test.
    if (juce::String (GetParam().name) == "LV2")
        GTEST_SKIP() << "no input reaches the hosted LV2 view under Xvfb";

    // Points in the editor at its design size (1140 x 650): the menu bar's "Save as"
    // button; the plug-in menu button, then that menu's second item "Set Preset Folder
    // Location" (the menu opens at the mouse, with items 27 pixels high).
    struct Case
    {
        const char* title;
        std::vector<juce::Point<int>> clicks;
    };
    const Case cases[] = {
        { "Save preset as...", { { 733, 15 } } },
        { "Select Preset Folder of VYK-Marquill2 free", { { 286, 15 }, { 380, 60 } } },
    };
    const juce::Point<int> origin (30, 40);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        auto editor = openEditorAt (origin);
        ASSERT_NE (editor, nullptr);
        // Other tests' windows may share the display: the editor's window is raised
        // before each try, and a click lost to a window still settling is tried again.
        // A menu takes no click in its first 250 ms (the framework's rule against a
        // press that opened it also choosing an item), so the next click waits for that.
        const auto window = juce::String ((juce::uint64) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle());
        for (int attempt = 0; attempt < 3 && windowsTitled (c.title) == 0; ++attempt)
        {
            xdotool ({ "windowraise", window });
            drainMessages();
            for (size_t k = 0; k < c.clicks.size(); ++k)
            {
                const auto screen = origin + c.clicks[k];
                ASSERT_TRUE (xdotool ({ "mousemove", juce::String (screen.x), juce::String (screen.y), "click", "1" }));
                if (k + 1 < c.clicks.size())
                    pump (300);
            }
            vyktest::waitUntil ([&]
                                { return windowsTitled (c.title) > 0; },
                                2000);
        }
        ASSERT_EQ (windowsTitled (c.title), 1) << "the dialog did not open";

        // Gone with the editor (the bound is only for the window system's latency).
        closeEditor (editor);
        EXPECT_TRUE (vyktest::waitUntil ([&]
                                         { return windowsTitled (c.title) == 0; },
                                         1000))
            << "the dialog outlived the editor";
    }
}

// The step-LFO page shows the stored selection of its shape palette lit, in both formats.
// (The editor of the VST3 on Linux is built on the host's thread, where the controls get
// their values only later, from the plug-in's message loop.) The hosted LV2 view does
// take this click here.
TEST_P (EditorHosting, StepLfoPaletteLightsTheStoredSelection)
{
    if (const auto why = whyNoXInput(); why.isNotEmpty())
        GTEST_SKIP() << why;

    auto* type = byName (*p, "Mod Unit1 Type");
    auto* selection = byName (*p, "Mod1 SLFO Wave");
    ASSERT_NE (type, nullptr);
    ASSERT_NE (selection, nullptr);
    // Unit 1 is a step LFO whose palette selection is "Up" (4 of 0..13).
    type->setValueNotifyingHost (2.0f / 4.0f);
    selection->setValueNotifyingHost (4.0f / 13.0f);
    runBlock (*p, blockSize);
    drainMessages();

    // Points in the editor at its design size: unit 1's button that opens the modulation
    // window, and inside that window the 13 palette buttons (39 x 19 pixels from x = 316,
    // y = 135), each sampled near its left edge, away from the shape it shows.
    const juce::Point<int> origin (30, 40), openWindow (455, 415);
    const juce::Colour unitColour (0, 115, 168);
    auto editor = openEditorAt (origin);
    ASSERT_NE (editor, nullptr);

    auto litButtons = [&]
    {
        juce::Array<int> lit;
        for (int k = 0; k < 13; ++k)
            if (screenPixel (origin + juce::Point<int> (316 + 39 * k + 3, 135 + 9)) == unitColour)
                lit.add (k);
        return lit;
    };
    const auto window = juce::String ((juce::uint64) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle());
    for (int attempt = 0; attempt < 3 && litButtons().isEmpty(); ++attempt)
    {
        xdotool ({ "windowraise", window });
        drainMessages();
        const auto screen = origin + openWindow;
        ASSERT_TRUE (xdotool ({ "mousemove", juce::String (screen.x), juce::String (screen.y), "click", "1" }));
        vyktest::waitUntil ([&]
                            { return ! litButtons().isEmpty(); },
                            2000);
    }
    EXPECT_EQ (litButtons(), juce::Array<int> (4)) << "the palette does not light \"Up\"";
    closeEditor (editor);
}

namespace
{
// The geometry ("x y w h") of the pop-up menu window on the screen, or nothing when none
// is shown.
std::optional<juce::Rectangle<int>> shownMenu()
{
    const auto found = xdotool ({ "search", "--onlyvisible", "--name", "^menu$" });
    if (! found || found->trim().isEmpty())
        return std::nullopt;
    const auto id = juce::StringArray::fromLines (found->trim())[0];
    const auto shape = xdotool ({ "getwindowgeometry", "--shell", id });
    if (! shape)
        return std::nullopt;
    juce::StringPairArray values;
    for (const auto& line : juce::StringArray::fromLines (*shape))
        values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
    return juce::Rectangle<int> (values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(),
                                 values["HEIGHT"].getIntValue());
}
} // namespace

// A right-click through the X server on the LFO's wave button and on the MIDI-channel
// combo box of the hosted editor opens the learn pop-up (not the combo box's list) and
// changes no parameter; its "Midi Learn" then hands the next controller to that control's
// parameter.
TEST_P (EditorHosting, RightClickOffersMidiLearnAndPressesNothing)
{
    if (const auto why = whyNoXInput(); why.isNotEmpty())
        GTEST_SKIP() << why;
    if (juce::String (GetParam().name) == "LV2")
        GTEST_SKIP() << "no input reaches the hosted LV2 view under Xvfb";

    auto* type = byName (*p, "Mod Unit1 Type");
    ASSERT_NE (type, nullptr);
    type->setValueNotifyingHost (0.0f); // unit 1 is an LFO
    runBlock (*p, blockSize);
    drainMessages();

    // Points in the editor at its design size: unit 1's button that opens the modulation
    // window; in that window the LFO's first wave button; the clock panel's MIDI-channel box.
    const juce::Point<int> origin (30, 40), openWindow (455, 415);
    struct Case
    {
        const char* what;
        const char* parameter;
        juce::Point<int> at;
    };
    const Case cases[] = {
        { "LFO wave button", "Mod1 LFO Wave", { 355, 284 } },
        { "MIDI channel box", "Midi CH", { 163, 392 } },
    };
    auto editor = openEditorAt (origin);
    ASSERT_NE (editor, nullptr);
    const auto window = juce::String ((juce::uint64) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle());
    xdotool ({ "windowraise", window });
    drainMessages();
    const auto opener = origin + openWindow;
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (opener.x), juce::String (opener.y), "click", "1" }));
    pump (300);
    drainMessages();

    auto values = [this]
    {
        std::vector<float> v;
        for (auto* parameter : p->getParameters())
            v.push_back (parameter->getValue());
        return v;
    };
    int controller = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* parameter = byName (*p, c.parameter);
        ASSERT_NE (parameter, nullptr);
        const auto before = values();
        const auto screen = origin + c.at;
        std::optional<juce::Rectangle<int>> menu;
        for (int attempt = 0; attempt < 3 && ! menu; ++attempt)
        {
            xdotool ({ "windowraise", window });
            drainMessages();
            ASSERT_TRUE (xdotool ({ "mousemove", juce::String (screen.x), juce::String (screen.y), "click", "3" }));
            vyktest::waitUntil ([&]
                                { pump (10); return (menu = shownMenu()).has_value(); },
                                2000);
        }
        ASSERT_TRUE (menu.has_value()) << "no pop-up";
        // The learn pop-up: three items 35 pixels high and a separator, beside the pointer.
        EXPECT_LT (menu->getHeight(), 3 * 35 + 30) << menu->toString();
        EXPECT_TRUE (menu->expanded (40).contains (screen)) << menu->toString();
        EXPECT_EQ (values(), before) << "the right-click changed a parameter";

        // "Midi Learn" (the first item; a menu takes no click in its first 250 ms), then a
        // controller at its top value.
        pump (300);
        const auto first = menu->getPosition() + juce::Point<int> (menu->getWidth() / 2, 2 + 35 / 2);
        ASSERT_TRUE (xdotool ({ "mousemove", juce::String (first.x), juce::String (first.y), "click", "1" }));
        vyktest::waitUntil ([&]
                            { pump (10); return ! shownMenu().has_value(); },
                            2000);
        pump (50);
        EXPECT_EQ (values(), before) << "choosing Midi Learn changed a parameter";
        juce::AudioBuffer<float> audio (juce::jmax (2, p->getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller++, 127), 0);
        p->processBlock (audio, midi);
        EXPECT_TRUE (vyktest::waitUntil ([&]
                                         {
                                             runBlock (*p, blockSize);
                                             pump (10);
                                             return parameter->getValue() > 0.99f; },
                                         3000))
            << c.parameter << " did not follow the learned controller: " << parameter->getValue();
    }
    closeEditor (editor);
}

// A host sets the sequencer mode and then per-step values after prepareToPlay, before
// any audio block (automation at the start, a control surface), with and without the
// editor open: every value it set is what it reads back, and nothing the plug-in does on
// its own (the switch's snapshot push) overwrites one. In the harder case the values are
// what the parameters already show, from snapshot 0, while snapshot 1 plays in another
// mode. The VST3 alone: LV2 parameter values reach the plug-in only with a block.
TEST_P (EditorHosting, HostSetStepValuesBeforeAnyBlockAreKept)
{
    if (juce::String (GetParam().name) != "VST3")
        GTEST_SKIP() << "LV2 parameter values arrive with the next block";
    const bool display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    struct Value
    {
        const char* name;
        float value; // normalised, as the host sets it
        const char* id;
        double plain; // as the plug-in stores it
    };
    const Value values[] = { { "Step16 Oct1", 0.75f, "step16_oct1", 1.0 },
                             { "Step16 Oct2", 0.25f, "step16_oct2", -1.0 },
                             { "Step16 Velo2", 0.25f, "step16_velo2", 0.25 },
                             { "Step16 Gate3", 0.694f, "step16_gate3", 0.694 } };
    for (const bool withEditor : { false, true })
        for (const bool shownFromSnapshot0 : { false, true })
        {
            if (withEditor && ! display)
                continue;
            SCOPED_TRACE (juce::String (withEditor ? "with" : "without") + " the editor, "
                          + (shownFromSnapshot0 ? "values shown from snapshot 0" : "a new instance"));
            auto q = load (GetParam(), sampleRate, blockSize);
            ASSERT_NE (q, nullptr);
            q->enableAllBuses();
            q->setRateAndBufferSizeDetails (sampleRate, blockSize);
            q->prepareToPlay (sampleRate, blockSize);
            auto* mode = byName (*q, "SEQ Mode");
            auto* snapshot = byName (*q, "Snapshot");
            ASSERT_NE (mode, nullptr);
            ASSERT_NE (snapshot, nullptr);
            if (shownFromSnapshot0)
            {
                for (const auto& v : values)
                    byName (*q, v.name)->setValueNotifyingHost (v.value);
                snapshot->setValueNotifyingHost (1.0f / 11.0f);
            }
            std::unique_ptr<juce::AudioProcessorEditor> editor;
            if (withEditor)
            {
                editor.reset (q->createEditorIfNeeded());
                ASSERT_NE (editor, nullptr);
                showEditor (*editor);
                drainMessages();
            }

            mode->setValueNotifyingHost (3.0f / 5.0f);
            for (const auto& v : values)
            {
                auto* param = byName (*q, v.name);
                ASSERT_NE (param, nullptr) << v.name;
                param->setValueNotifyingHost (v.value);
            }
            drainMessages();
            pump (100);
            drainMessages();

            EXPECT_NEAR (mode->getValue(), 0.6f, 1.0e-4f);
            for (const auto& v : values)
                EXPECT_NEAR (byName (*q, v.name)->getValue(), v.value, 1.0e-4f) << v.name;
            // The plug-in plays what the host reads: its saved state holds the same values.
            const auto xml = savedPluginState (*q);
            ASSERT_NE (xml, nullptr);
            for (const auto& v : values)
                EXPECT_NEAR (xml->getDoubleAttribute (v.id, -99.0), v.plain, 1.0e-4) << v.id;
            closeEditor (editor);
            q->releaseResources();
        }
}

// Ardour's VST3 hosting, before the first block: its UI thread (not the plug-in's message
// thread) sets each value on the edit controller at once, and it queues for its next block
// what the plug-in reports (performEdit) but not the values it set itself. A report of a
// switch's push that reaches it after the host's next values, or reports a value the host
// then sets, is so replayed over them in the first block. Here the host does that: a
// snapshot switch whose push changes one value (the last the push sets), then a mode
// switch, then the values; the reports are replayed before the first block. Every value the host set after the switches stays, in the host's view
// and in the state. The VST3 alone: LV2 parameter values reach the plug-in with a block.
TEST_P (EditorHosting, ValuesSetAfterASwitchOutliveTheReportsAHostQueues)
{
    if (juce::String (GetParam().name) != "VST3")
        GTEST_SKIP() << "LV2 parameter values arrive with the next block";
    struct Value
    {
        const char* name;
        float value; // normalised, as the host sets it
        const char* id;
        double plain; // as the plug-in stores it
    };
    const Value values[] = { { "Step16 Pitch1", 7.0f / 12.0f, "step16_pitch1", 7.0 },
                             { "Step16 Oct1", 0.75f, "step16_oct1", 1.0 },
                             { "Step16 Pitch2", 4.0f / 12.0f, "step16_pitch2", 4.0 },
                             { "Step16 Velo2", 0.25f, "step16_velo2", 0.25 } };

    auto q = load (GetParam(), sampleRate, blockSize);
    ASSERT_NE (q, nullptr);
    q->enableAllBuses();

    // The plug-in's reports, in their order, as a host queues them for its next block; a
    // parameter the host is setting on this thread is not reported back to it.
    struct Reports : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int index, float value) override
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (index != settingNow || std::this_thread::get_id() != hostThread)
                queued.emplace_back (index, value);
        }
        void parameterGestureChanged (int, bool) override {}
        bool contains (int index, float value)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            for (const auto& [i, v] : queued)
                if (i == index && std::abs (v - value) < 1.0e-4f)
                    return true;
            return false;
        }
        std::mutex mutex;
        std::vector<std::pair<int, float>> queued;
        std::atomic<int> settingNow { -1 };
        const std::thread::id hostThread = std::this_thread::get_id();
    } reports;
    for (auto* param : q->getParameters())
        param->addListener (&reports);
    const auto hostSets = [&] (const char* name, float value)
    {
        auto* param = byName (*q, name);
        ASSERT_NE (param, nullptr) << name;
        reports.settingNow = param->getParameterIndex();
        param->setValueNotifyingHost (value);
        reports.settingNow = -1;
    };

    // Snapshot 0's last step chance, then snapshot 1: its push sets that value back to
    // the default, after every value below.
    auto* lastPushed = byName (*q, "Step16 Prob16");
    ASSERT_NE (lastPushed, nullptr);
    hostSets ("Step16 Prob16", 0.5f);
    hostSets ("Snapshot", 1.0f / 11.0f);
    hostSets ("SEQ Mode", 3.0f / 5.0f);
    // The plug-in answered the snapshot switch within the host's call, so that what the
    // host does next comes after it.
    ASSERT_TRUE (reports.contains (lastPushed->getParameterIndex(), 1.0f));
    for (const auto& v : values)
        hostSets (v.name, v.value);

    // The first block: what the host queued comes first.
    q->setRateAndBufferSizeDetails (sampleRate, blockSize);
    q->prepareToPlay (sampleRate, blockSize);
    std::vector<std::pair<int, float>> replay;
    {
        const std::lock_guard<std::mutex> lock (reports.mutex);
        replay = reports.queued;
    }
    for (auto* param : q->getParameters())
        param->removeListener (&reports);
    for (const auto& [index, value] : replay)
        q->getParameters()[index]->setValueNotifyingHost (value);
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    q->processBlock (audio, midi);
    drainMessages();

    EXPECT_NEAR (byName (*q, "SEQ Mode")->getValue(), 0.6f, 1.0e-4f);
    for (const auto& v : values)
        EXPECT_NEAR (byName (*q, v.name)->getValue(), v.value, 1.0e-4f) << v.name;
    const auto xml = savedPluginState (*q);
    ASSERT_NE (xml, nullptr);
    for (const auto& v : values)
        EXPECT_NEAR (xml->getDoubleAttribute (v.id, -99.0), v.plain, 1.0e-4) << v.id;
    q->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorHosting, ::testing::ValuesIn (formats),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
