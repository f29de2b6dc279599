#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <atomic>
#include <memory>

// Loading the built plug-in files through the framework's plug-in hosting, as a host
// application does, and the small pieces of a host the validation tests share.
namespace vykhosting
{
struct Format
{
    const char* name;
    const char* path;
};

inline void PrintTo (const Format& f, std::ostream* os) { *os << f.name; }

inline const Format formats[] = { { "VST3", VYK_VST3_PATH }, { "LV2", VYK_LV2_PATH } };

inline std::unique_ptr<juce::AudioPluginInstance> load (const Format& f, double sr = 48000.0, int bs = 512)
{
    juce::AudioPluginFormatManager manager;
    manager.addDefaultFormats();

    juce::AudioPluginFormat* format = nullptr;
    for (int i = 0; i < manager.getNumFormats(); ++i)
        if (manager.getFormat (i)->getName() == f.name)
            format = manager.getFormat (i);
    if (format == nullptr)
        return {};

    juce::String identifier = f.path;
    if (juce::String (f.name) == "LV2")
    {
        // LV2 plug-ins are found by URI once their bundle's folder has been scanned. The
        // scan answers with every LV2 plug-in the machine has, so ours is picked by URI.
        const auto ids = format->searchPathsForPlugins (juce::FileSearchPath (juce::File (f.path).getParentDirectory().getFullPathName()), true, false);
        identifier = ids.contains (VYK_LV2_URI) ? juce::String (VYK_LV2_URI) : juce::String();
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, identifier);
    if (found.isEmpty())
        return {};

    juce::String error;
    return manager.createPluginInstance (*found[0], sr, bs, error);
}

// Runs the message loop until everything posted before this call has been delivered:
// a marker is posted and the loop runs until it arrives. Repeated, so that what the
// delivered messages and window-system events post in turn is delivered as well.
inline void drainMessages (int rounds = 3)
{
    for (int i = 0; i < rounds; ++i)
    {
        auto arrived = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([arrived]
                                         { arrived->store (true); });
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;
        while (! arrived->load() && juce::Time::getMillisecondCounter() < giveUpAt)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
}

// Puts a hosted editor in a window of its own on the desktop. It is shown before it gets
// its window, so that it is showing from the moment it is on the desktop: an LV2 editor
// of the framework adds the plug-in's view to itself only when it finds itself showing.
inline void showEditor (juce::AudioProcessorEditor& editor)
{
    editor.setVisible (true);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
}

#if JUCE_LINUX || JUCE_BSD
// Lets every X11 embedding in a hosted editor let go of its foreign window. An embedding
// that does not allow its client to resize it answers each configure event of that window
// with a call it posts to itself; once the client is gone it cannot post another, so the
// calls already queued are the last ones.
inline void detachEmbeddedWindows (juce::Component& c)
{
    if (auto* embed = dynamic_cast<juce::XEmbedComponent*> (&c))
        embed->removeClient();
    for (auto* child : c.getChildren())
        detachEmbeddedWindows (*child);
}
#endif

// Closes a hosted editor as a careful host does. The framework's X11 embedding of a
// plug-in's window posts calls to itself whenever that window changes, and such a call
// that is still queued when the editor is deleted runs on freed memory; the window
// system can deliver such a change at any moment, so no fixed wait or drain is enough
// on its own. The editor's embeddings let go of their windows (from then on nothing posts
// such calls), the editor is hidden, and the message loop delivers everything still
// queued while the editor still exists; only then is it deleted. The editor's own window stays on the
// desktop until then: the plug-in's view is detached while the window it lives in still
// exists (a VST3 view whose parent window is gone fails on its next X call).
inline void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    if (editor == nullptr)
        return;
#if JUCE_LINUX || JUCE_BSD
    // Every embedding on the desktop, the editor's own and the windows of their own an
    // embedding may keep there (the framework's LV2 view holds the plug-in's window in
    // one), while the editor is showing: an LV2 editor of the framework takes the
    // plug-in's view out of its children when it is hidden. A window-system event from
    // before (a reparent or create notice still queued) may attach a window again, so
    // they are let go once more after the queue has been delivered.
    const auto detachAll = []
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i))
                detachEmbeddedWindows (*c);
    };
    detachAll();
#endif
    editor->setVisible (false);
    drainMessages();
#if JUCE_LINUX || JUCE_BSD
    detachAll();
    drainMessages();
    detachAll();
#endif
    editor.reset();
    drainMessages (1);
}

// Hosts may add parameters (LV2 adds a bypass port) and order them differently, so
// parameters are found by name.
inline juce::AudioProcessorParameter* byName (juce::AudioPluginInstance& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName (100) == name)
            return param;
    return nullptr;
}

// A host's transport, handed to the hosted instance with setPlayHead.
class Transport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }

    void update (double sampleRate, juce::int64 samplePos)
    {
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        info.setTimeInSamples (samplePos);
        info.setTimeInSeconds ((double) samplePos / sampleRate);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        info.setBarCount ((juce::int64) std::floor (ppq / 4.0));
        info.setIsLooping (looping);
        info.setLoopPoints (juce::AudioPlayHead::LoopPoints { loopStart, loopEnd });
    }

    void advance (int n, double sampleRate)
    {
        if (! playing)
            return;
        ppq += (double) n / sampleRate * bpm / 60.0;
        if (looping && loopEnd > loopStart && ppq >= loopEnd)
            ppq = loopStart + std::fmod (ppq - loopStart, loopEnd - loopStart);
    }

    PositionInfo info;
    double bpm = 120.0, ppq = 0.0, loopStart = 0.0, loopEnd = 8.0;
    bool playing = true, looping = false;
};

// What one block gave back.
struct BlockResult
{
    bool silent = true, finite = true, eventsInBlock = true;
    int events = 0;
};

// Runs one block of n samples: audio filled with noise (the output must overwrite it),
// `midiIn` as input, and checks of what comes back.
inline BlockResult runBlock (juce::AudioPluginInstance& p, int n, const juce::MidiBuffer& midiIn = {},
                             juce::Random* noise = nullptr)
{
    juce::AudioBuffer<float> audio (juce::jmax (2, juce::jmax (p.getTotalNumOutputChannels(), p.getTotalNumInputChannels())), n);
    auto& rnd = noise != nullptr ? *noise : juce::Random::getSystemRandom();
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < n; ++i)
            audio.setSample (ch, i, rnd.nextFloat() * 2.0f - 1.0f);

    juce::MidiBuffer midi (midiIn);
    p.processBlock (audio, midi);

    BlockResult r;
    for (int ch = 0; ch < p.getTotalNumOutputChannels(); ++ch)
        for (int i = 0; i < n; ++i)
        {
            const auto v = audio.getSample (ch, i);
            if (v != 0.0f)
                r.silent = false;
            if (! std::isfinite (v))
                r.finite = false;
        }
    for (const auto m : midi)
    {
        ++r.events;
        if (m.samplePosition < 0 || m.samplePosition >= juce::jmax (1, n))
            r.eventsInBlock = false;
    }
    return r;
}
} // namespace vykhosting
