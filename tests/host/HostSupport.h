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
// Returns once the message thread has handled every X event the server sent this program
// before the call: the framework reads events ahead into a queue of its own (with each
// reply it waits for) and handles them only when more arrive, so an old event can wait
// there for a long time. False when that could not be made sure of within the timeout.
bool handleQueuedWindowEvents (int timeoutMs = 5000);

// The colour of one pixel on the screen (as the X server shows it, every window's
// content included), or transparent black when it cannot be read.
juce::Colour screenPixel (juce::Point<int> at);

// Every X11 embedding in the component and its children.
inline void findEmbeddings (juce::Component& c, juce::Array<juce::Component::SafePointer<juce::XEmbedComponent>>& found)
{
    if (auto* embed = dynamic_cast<juce::XEmbedComponent*> (&c))
        if (! found.contains (embed))
            found.add (embed);
    for (auto* child : c.getChildren())
        findEmbeddings (*child, found);
}
#endif

// Closes a hosted editor as a careful host does. The framework's X11 embedding of a
// plug-in's window answers each configure event of its client (when it does not let the
// client resize it) with a call it posts to itself, and such a call still queued when the
// editor is deleted runs on freed memory. So every embedding lets go of its window (from
// then on it posts nothing), the editor is hidden, and the message loop handles every
// window event from before and delivers the calls they posted while the editor still
// exists; only then is it deleted. An old event can attach a window again (the notice of
// the embedding's own first reparent, still queued), so the embeddings let go once more
// after those have been handled. The embeddings are found while the editor shows: the
// framework's LV2 editor takes the plug-in's view out of its children when it is hidden,
// and its view keeps the plug-in's window in an embedding of its own on the desktop. The
// editor's own window stays on the desktop until then: the plug-in's view is detached
// while the window it lives in still exists (a VST3 view whose parent window is gone fails
// on its next X call).
inline void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    if (editor == nullptr)
        return;
#if JUCE_LINUX || JUCE_BSD
    juce::Array<juce::Component::SafePointer<juce::XEmbedComponent>> embeddings;
    const auto detachAll = [&embeddings]
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i))
                findEmbeddings (*c, embeddings);
        for (auto& embed : embeddings)
            if (embed != nullptr)
                embed->removeClient();
    };
    detachAll();
#endif
    editor->setVisible (false);
#if JUCE_LINUX || JUCE_BSD
    handleQueuedWindowEvents();
    drainMessages();
    detachAll();
    // The calls posted while the last of those events were handled (after the drain's
    // mark) are delivered; nothing can post another now.
    drainMessages();
#else
    drainMessages();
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
