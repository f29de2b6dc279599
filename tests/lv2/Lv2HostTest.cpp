// A small LV2 host of our own, built on lilv, that plays the built LV2 bundle the way
// real hosts drive the transport:
// - Ardour: a time:Position in every rolling block, with frame, speed, bar, barBeat and
//   the tempo, but no time:beat;
// - jalv: a time:Position only when the transport changes;
// - jalv on a JACK server without a tempo master: only frame and speed, once.
// In every style, 10 s rolling at 120 BPM give the 80 sixteenth notes of the default
// pattern at their samples, and a stop ends every note.
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) (i + 1);
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    const char* unmap (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }

    LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };
    LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*> (h)->unmap (id); } };

private:
    std::vector<std::string> uris;
};

struct MidiEvent { long sample; unsigned char status, data1, data2; };

enum class Style { ardour, jalv, jalvFrameOnly };

// Loads the bundle, instantiates the plug-in and runs it block by block.
class Host
{
public:
    Host()
    {
        world = lilv_world_new();
        lilv_world_load_specifications (world);
        lilv_world_load_plugin_classes (world);
        const std::string bundle = std::string ("file://") + VYK_LV2_BUNDLE + "/";
        LilvNode* bundleUri = lilv_new_uri (world, bundle.c_str());
        lilv_world_load_bundle (world, bundleUri);
        lilv_node_free (bundleUri);

        LilvNode* uri = lilv_new_uri (world, VYK_LV2_URI);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
        if (plugin == nullptr)
            return;

        options[0] = { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &maxBlock };
        options[1] = { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &minBlock };
        options[2] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
        features[0] = { LV2_URID__map, &urids.mapFeature };
        features[1] = { LV2_URID__unmap, &urids.unmapFeature };
        features[2] = { LV2_OPTIONS__options, options };
        features[3] = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* featureList[] { &features[0], &features[1], &features[2], &features[3], nullptr };

        instance = lilv_plugin_instantiate (plugin, sampleRate, featureList);
        if (instance == nullptr)
            return;

        connectPorts();
        lv2_atom_forge_init (&forge, &urids.mapFeature);
        lilv_instance_activate (instance);
    }

    ~Host()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
        lilv_world_free (world);
    }

    bool ready() const { return instance != nullptr && inPort >= 0 && outPort >= 0; }

    // One block; `position` adds a time:Position at frame 0 (with the bar, beat and tempo
    // fields unless `frameOnly`).
    void run (bool position, bool rolling, bool frameOnly)
    {
        lv2_atom_forge_set_buffer (&forge, inBuffer.data(), inBuffer.size());
        LV2_Atom_Forge_Frame seqFrame;
        lv2_atom_forge_sequence_head (&forge, &seqFrame, 0);
        if (position)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame obj;
            lv2_atom_forge_object (&forge, &obj, 0, urids.map (LV2_TIME__Position));
            lv2_atom_forge_key (&forge, urids.map (LV2_TIME__frame));
            lv2_atom_forge_long (&forge, transportFrame);
            lv2_atom_forge_key (&forge, urids.map (LV2_TIME__speed));
            lv2_atom_forge_float (&forge, rolling ? 1.0f : 0.0f);
            if (! frameOnly)
            {
                // 4/4 at a constant tempo: beats since the start from the frame.
                const double beats = (double) transportFrame / sampleRate * bpm / 60.0;
                lv2_atom_forge_key (&forge, urids.map (LV2_TIME__barBeat));
                lv2_atom_forge_float (&forge, (float) std::fmod (beats, 4.0));
                lv2_atom_forge_key (&forge, urids.map (LV2_TIME__bar));
                lv2_atom_forge_long (&forge, (int64_t) std::floor (beats / 4.0));
                lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatUnit));
                lv2_atom_forge_int (&forge, 4);
                lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatsPerBar));
                lv2_atom_forge_float (&forge, 4.0f);
                lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatsPerMinute));
                lv2_atom_forge_float (&forge, (float) bpm);
            }
            lv2_atom_forge_pop (&forge, &obj);
        }
        lv2_atom_forge_pop (&forge, &seqFrame);

        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (outBuffer.data());
        out->atom.type = urids.map (LV2_ATOM__Chunk);
        out->atom.size = (uint32_t) (outBuffer.size() - sizeof (LV2_Atom));

        lilv_instance_run (instance, blockSize);

        const LV2_URID midiType = urids.map (LV2_MIDI__MidiEvent);
        LV2_ATOM_SEQUENCE_FOREACH (out, ev)
        {
            if (ev->body.type != midiType || ev->body.size < 3)
                continue;
            const auto* b = reinterpret_cast<const unsigned char*> (ev + 1);
            events.push_back ({ hostSample + (long) ev->time.frames, b[0], b[1], b[2] });
        }

        hostSample += blockSize;
        if (rolling)
            transportFrame += blockSize;
    }

    // Rolls for `seconds` in the given style, then stops and waits for the release.
    void play (Style style, double seconds)
    {
        const long rollingBlocks = (long) std::lround (seconds * sampleRate / blockSize);
        for (long b = 0; b < rollingBlocks; ++b)
        {
            const bool position = style == Style::ardour || b == 0;
            run (position, true, style == Style::jalvFrameOnly);
        }
        // A stop: jalv sends it once, Ardour in the next block as well.
        for (long b = 0; b < 40; ++b)
            run (b == 0 || style == Style::ardour, false, style == Style::jalvFrameOnly);
    }

    std::vector<MidiEvent> events;

private:
    void connectPorts()
    {
        LilvNode* audio = lilv_new_uri (world, LV2_CORE__AudioPort);
        LilvNode* control = lilv_new_uri (world, LV2_CORE__ControlPort);
        LilvNode* atom = lilv_new_uri (world, LV2_ATOM__AtomPort);
        LilvNode* input = lilv_new_uri (world, LV2_CORE__InputPort);

        const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
        audioBuffers.resize (numPorts);
        controlValues.resize (numPorts, 0.0f);
        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
            const bool isInput = lilv_port_is_a (plugin, port, input);
            if (lilv_port_is_a (plugin, port, audio))
            {
                audioBuffers[i].assign (maxBlock, 0.0f);
                lilv_instance_connect_port (instance, i, audioBuffers[i].data());
            }
            else if (lilv_port_is_a (plugin, port, atom))
            {
                if (isInput) inPort = (int) i; else outPort = (int) i;
                lilv_instance_connect_port (instance, i, isInput ? inBuffer.data() : outBuffer.data());
            }
            else if (lilv_port_is_a (plugin, port, control))
            {
                LilvNode* def = nullptr;
                lilv_port_get_range (plugin, port, &def, nullptr, nullptr);
                controlValues[i] = def != nullptr ? lilv_node_as_float (def) : 0.0f;
                lilv_node_free (def);
                lilv_instance_connect_port (instance, i, &controlValues[i]);
            }
        }
        lilv_node_free (audio);
        lilv_node_free (control);
        lilv_node_free (atom);
        lilv_node_free (input);
    }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    UridMap urids;
    int32_t maxBlock = 4096, minBlock = 1;
    LV2_Options_Option options[3] {};
    LV2_Feature features[4] {};
    LV2_Atom_Forge forge {};
    std::vector<std::vector<float>> audioBuffers;
    std::vector<float> controlValues;
    alignas (8) std::vector<uint8_t> inBuffer = std::vector<uint8_t> (1 << 16);
    std::vector<uint8_t> outBuffer = std::vector<uint8_t> (1 << 20);
    int inPort = -1, outPort = -1;
    long hostSample = 0;
    int64_t transportFrame = 0;
    double bpm = 120.0;
};

bool isNoteOn (const MidiEvent& e) { return (e.status & 0xf0) == 0x90 && e.data2 > 0; }
bool isNoteOff (const MidiEvent& e) { return (e.status & 0xf0) == 0x80 || ((e.status & 0xf0) == 0x90 && e.data2 == 0); }
}

TEST (Lv2Host, PlaysSixteenthsInEveryPositionStyleAndAStopEndsEveryNote)
{
    struct Case { Style style; const char* name; };
    for (const auto c : { Case { Style::ardour, "Ardour: a position every block, no beat" },
                          Case { Style::jalv, "jalv: a position at transport changes" },
                          Case { Style::jalvFrameOnly, "jalv without a tempo master: frame and speed only" } })
    {
        SCOPED_TRACE (c.name);
        Host host;
        ASSERT_TRUE (host.ready()) << "cannot load " << VYK_LV2_URI << " from " << VYK_LV2_BUNDLE;
        constexpr double seconds = 10.0;
        host.play (c.style, seconds);

        // The default pattern plays a note on every sixteenth: 80 in 10 s at 120 BPM,
        // each at its step's sample (16 steps in a bar of 96000 samples; the clock's
        // step scale puts each step a fraction of a sample later than an even split, and
        // every bar starts afresh from the host's position, within 2 samples).
        const long end = (long) (seconds * sampleRate) - 2;
        std::vector<long> ons;
        std::map<std::pair<int, int>, int> sounding;
        for (const auto& e : host.events)
        {
            const std::pair<int, int> key { e.status & 0x0f, e.data1 };
            if (isNoteOn (e))
            {
                if (e.sample < end)
                    ons.push_back (e.sample);
                ++sounding[key];
            }
            else if (isNoteOff (e) && sounding[key] > 0)
            {
                --sounding[key];
            }
        }
        ASSERT_EQ (ons.size(), 80u);
        for (size_t k = 0; k < ons.size(); ++k)
            EXPECT_NEAR ((double) ons[k], (double) (k / 16) * 96000.0 + (double) (k % 16) * 96000.0 / 15.998, 2.0)
                << "sixteenth " << k;

        for (const auto& [key, count] : sounding)
            EXPECT_EQ (count, 0) << "channel " << key.first + 1 << " note " << key.second << " still sounds after the stop";
    }
}
