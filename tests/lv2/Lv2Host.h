#pragma once

// A small LV2 host of our own, built on lilv: loads the built bundle, instantiates the
// plug-in with the features it requires, and runs it block by block with the transport
// positions a host sends.
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vyklv2
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        const auto [it, added] = ids.emplace (uri, (LV2_URID) (uris.size() + 1));
        if (added)
            uris.emplace_back (uri);
        return it->second;
    }

    const char* unmap (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }

    LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri)
                              { return static_cast<UridMap*> (h)->map (uri); } };
    LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id)
                                  { return static_cast<UridMap*> (h)->unmap (id); } };

private:
    std::vector<std::string> uris;
    std::unordered_map<std::string, LV2_URID> ids;
};

struct MidiEvent
{
    long sample;
    unsigned char status, data1, data2;
};

enum class Style
{
    ardour,
    ardourReordered, // as Ardour, the properties in another order in every block
    ardourSwapped, // as Ardour, the speed and the beat in the bar (both floats) trade places in every other block
    ardourRetyped, // as Ardour, every other block with its whole numbers in other atom types of the same size
    jalv,
    jalvFrameOnly
};

// The framework's base64 form of a memory block ("<size>.<chars>", bits taken from the
// least significant end), which our LV2 uses for its state string.
inline constexpr char juceBase64[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

inline std::vector<unsigned char> fromJuceBase64 (const std::string& text)
{
    const auto dot = text.find ('.');
    std::vector<unsigned char> bytes (dot == std::string::npos ? 0 : (size_t) std::stoul (text.substr (0, dot)));
    size_t bit = 0;
    for (size_t i = dot + 1; dot != std::string::npos && i < text.size(); ++i)
    {
        const char* p = std::strchr (juceBase64, text[i]);
        if (p == nullptr || text[i] == 0)
            continue;
        const int v = (int) (p - juceBase64);
        for (int k = 0; k < 6; ++k, ++bit)
            if ((v >> k & 1) != 0 && bit / 8 < bytes.size())
                bytes[bit / 8] |= (unsigned char) (1u << (bit % 8));
    }
    return bytes;
}

inline std::string toJuceBase64 (const std::vector<unsigned char>& bytes)
{
    std::string text = std::to_string (bytes.size()) + ".";
    const size_t chars = (bytes.size() * 8 + 5) / 6;
    for (size_t c = 0; c < chars; ++c)
    {
        int v = 0;
        for (int k = 0; k < 6; ++k)
        {
            const size_t bit = c * 6 + (size_t) k;
            if (bit / 8 < bytes.size() && (bytes[bit / 8] >> (bit % 8) & 1) != 0)
                v |= 1 << k;
        }
        text += juceBase64[v];
    }
    return text;
}

// A patch:Set of the property `uri` to a plain value at frame 0, as a host sets a
// parameter.
inline void forgeParameterSet (LV2_Atom_Forge& forge, UridMap& urids, const char* uri, float value)
{
    lv2_atom_forge_frame_time (&forge, 0);
    LV2_Atom_Forge_Frame set;
    lv2_atom_forge_object (&forge, &set, 0, urids.map (LV2_PATCH__Set));
    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
    lv2_atom_forge_urid (&forge, urids.map (uri));
    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
    lv2_atom_forge_float (&forge, value);
    lv2_atom_forge_pop (&forge, &set);
}

// The framework's text form of a state blob, as its LV2 client stores it: the byte count,
// a dot, then six bits per character (least significant bits first) from its own table.
namespace blobtext
{
    inline const char* table() { return ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"; }

    inline bool decode (const std::string& text, std::string& bytes)
    {
        const auto dot = text.find ('.');
        if (dot == std::string::npos || dot == 0)
            return false;
        bytes.assign ((size_t) std::stoul (text.substr (0, dot)), '\0');
        size_t bit = 0;
        for (size_t i = dot + 1; i < text.size() && text[i] != '\0'; ++i, bit += 6)
        {
            const char* at = std::strchr (table(), text[i]);
            if (at == nullptr)
                return false;
            const auto value = (unsigned) (at - table());
            for (unsigned k = 0; k < 6 && (bit + k) / 8 < bytes.size(); ++k)
                if ((value >> k) & 1u)
                    bytes[(bit + k) / 8] = (char) (bytes[(bit + k) / 8] | (1 << ((bit + k) % 8)));
        }
        return true;
    }

    inline std::string encode (const std::string& bytes)
    {
        std::string text = std::to_string (bytes.size()) + ".";
        const size_t chars = (bytes.size() * 8 + 5) / 6;
        for (size_t i = 0; i < chars; ++i)
        {
            unsigned value = 0;
            for (unsigned k = 0; k < 6; ++k)
            {
                const size_t bit = i * 6 + k;
                if (bit / 8 < bytes.size() && ((unsigned char) bytes[bit / 8] >> (bit % 8)) & 1u)
                    value |= 1u << k;
            }
            text += table()[value];
        }
        return text;
    }
} // namespace blobtext

// A host's event port buffers, zero-filled when made (2 MB of page faults): a caller
// timing the plug-in's creation makes them before it starts the clock and hands them in.
struct EventBuffers
{
    std::vector<uint8_t> in = std::vector<uint8_t> (1 << 20);
    std::vector<uint8_t> out = std::vector<uint8_t> (1 << 20);
};

// One instance of a plug-in with the features a host gives (URID map and unmap, bounded
// block lengths and the event buffers' size), its ports connected to buffers of ours, and
// activated. The first atom input and output are the event ports; other atom ports get
// the same buffers.
class PluginInstance
{
public:
    PluginInstance (LilvWorld* world, const LilvPlugin* p, double rate, UridMap& urids, int32_t maxBlockSize,
                    EventBuffers buffers = {})
        : plugin (p), maxBlock (maxBlockSize), inBuffer (std::move (buffers.in)), outBuffer (std::move (buffers.out)), uridMap (urids)
    {
        options[0] = { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &maxBlock };
        options[1] = { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &minBlock };
        options[2] = { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), urids.map (LV2_ATOM__Int), &sequenceSize };
        options[3] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
        features[0] = { LV2_URID__map, &urids.mapFeature };
        features[1] = { LV2_URID__unmap, &urids.unmapFeature };
        features[2] = { LV2_OPTIONS__options, options };
        features[3] = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        featureList = { &features[0], &features[1], &features[2], &features[3], nullptr };

        instance = lilv_plugin_instantiate (plugin, rate, featureList.data());
        if (instance == nullptr)
            return;
        connectPorts (world);
        lv2_atom_forge_init (&forge, &urids.mapFeature);
        lilv_instance_activate (instance);
    }

    ~PluginInstance()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    bool ready() const { return instance != nullptr && inPort >= 0 && outPort >= 0; }

    // The plug-in's state through its state interface, as a host saves it into a session:
    // each property as its type's URI and its bytes.
    struct StoredValue
    {
        std::string type;
        std::vector<uint8_t> bytes;
        bool operator== (const StoredValue& other) const { return type == other.type && bytes == other.bytes; }
    };
    using StoredState = std::map<std::string, StoredValue>;

    StoredState save() const
    {
        StoredState state;
        std::pair<UridMap*, StoredState*> context { &uridMap, &state };
        if (const auto* iface = stateInterface())
            iface->save (
                lilv_instance_get_handle (instance), [] (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) -> LV2_State_Status
                {
                    auto& [map, out] = *static_cast<std::pair<UridMap*, StoredState*>*> (h);
                    const auto* bytes = static_cast<const uint8_t*> (value);
                    (*out)[map->unmap (key)] = { map->unmap (type), std::vector<uint8_t> (bytes, bytes + size) };
                    return LV2_STATE_SUCCESS; },
                &context, 0, featureList.data());
        return state;
    }

    // Restores a state through the state interface, as a host loading a project does.
    LV2_State_Status restore (const StoredState& state) const
    {
        const auto* iface = stateInterface();
        if (iface == nullptr)
            return LV2_STATE_ERR_NO_FEATURE;
        std::pair<UridMap*, const StoredState*> context { &uridMap, &state };
        return iface->restore (
            lilv_instance_get_handle (instance), [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
            {
                auto& [map, in] = *static_cast<std::pair<UridMap*, const StoredState*>*> (h);
                const auto found = in->find (map->unmap (key));
                if (found == in->end())
                    return nullptr;
                *size = found->second.bytes.size();
                *type = map->map (found->second.type.c_str());
                *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                return found->second.bytes.data(); },
            &context, 0, featureList.data());
    }

    // The text of the state's string property (the one this plug-in saves its state in),
    // without its closing zero; empty when there is none.
    static std::string stateText (const StoredState& state)
    {
        for (const auto& [key, value] : state)
            if (value.type == LV2_ATOM__String)
                return { value.bytes.begin(), std::find (value.bytes.begin(), value.bytes.end(), '\0') };
        return {};
    }

    // `state` with the text of its string property replaced by `text`.
    static StoredState withStateText (StoredState state, const std::string& text)
    {
        for (auto& [key, value] : state)
            if (value.type == LV2_ATOM__String)
            {
                value.bytes.assign (text.begin(), text.end());
                value.bytes.push_back (0);
            }
        return state;
    }

    const LilvPlugin* plugin;
    LilvInstance* instance = nullptr;
    int32_t maxBlock, minBlock = 1;
    std::vector<uint8_t> inBuffer;
    std::vector<uint8_t> outBuffer;
    int32_t sequenceSize = (int32_t) inBuffer.size();
    LV2_Options_Option options[4] {};
    LV2_Feature features[4] {};
    std::vector<const LV2_Feature*> featureList;
    LV2_Atom_Forge forge {};
    std::vector<std::vector<float>> audioBuffers;
    std::vector<float> controlValues;
    int inPort = -1, outPort = -1;

private:
    UridMap& uridMap;

    const LV2_State_Interface* stateInterface() const
    {
        return instance != nullptr ? static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface))
                                   : nullptr;
    }

    void connectPorts (LilvWorld* world)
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
                audioBuffers[i].assign ((size_t) maxBlock, 0.0f);
                lilv_instance_connect_port (instance, i, audioBuffers[i].data());
            }
            else if (lilv_port_is_a (plugin, port, atom))
            {
                if (isInput && inPort < 0)
                    inPort = (int) i;
                else if (! isInput && outPort < 0)
                    outPort = (int) i;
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
};

// Loads the bundle, instantiates the plug-in and runs it block by block.
class Host
{
public:
    // The LV2 world with our bundle loaded; the caller frees it.
    static LilvWorld* loadWorld()
    {
        LilvWorld* w = lilv_world_new();
        const std::string bundle = std::string ("file://") + VYK_LV2_BUNDLE + "/";
        LilvNode* bundleUri = lilv_new_uri (w, bundle.c_str());
        lilv_world_load_bundle (w, bundleUri);
        lilv_node_free (bundleUri);
        return w;
    }

    // With a world of the caller's, only the instance is made here (a host loads its
    // world once).
    // `mappedFirst`: URIs the host's map numbers before the plug-in's, so that this host's
    // URIDs differ from another's.
    explicit Host (LilvWorld* sharedWorld = nullptr, const std::vector<std::string>& mappedFirst = {})
        : world (sharedWorld != nullptr ? sharedWorld : loadWorld()), ownsWorld (sharedWorld == nullptr)
    {
        for (const auto& u : mappedFirst)
            urids.map (u.c_str());
        LilvNode* uri = lilv_new_uri (world, VYK_LV2_URI);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
        if (plugin != nullptr)
            lv2 = std::make_unique<PluginInstance> (world, plugin, sampleRate, urids, 4096);
    }

    ~Host()
    {
        lv2.reset();
        if (ownsWorld)
            lilv_world_free (world);
    }

    bool ready() const { return lv2 != nullptr && lv2->ready(); }

    // The plug-in instance, for its state (PluginInstance::save, restore).
    PluginInstance& plugin() { return *lv2; }

    // A patch:Set of the parameter `id` (a plain value, as hosts send it) at frame 0 of the
    // next block.
    void setParameter (const std::string& id, float value) { parameterSets.emplace_back (id, value); }

    // A MIDI event in the next block's input at `frame`, after its parameter sets, its position
    // and the events sent before it
    // (in the order they are sent, even when that is not the order of their frames).
    void sendMidi (int64_t frame, std::vector<uint8_t> bytes) { midiIn.emplace_back (frame, std::move (bytes)); }

    // Called with the next block's input sequence once it is written, to spoil it.
    std::function<void (LV2_Atom_Sequence&)> alterInput;

    // A three-byte MIDI message into the next block at `frame`.
    void sendMidi (uint32_t frame, unsigned char status, unsigned char data1, unsigned char data2)
    {
        sendMidi ((int64_t) frame, std::vector<uint8_t> { status, data1, data2 });
    }

    // One block; `position` adds a time:Position at frame 0 (with the bar, beat and tempo
    // fields unless `frameOnly`), its properties rotated by `rotation` places, the
    // second and third (speed, beat in the bar) swapped with `swap`, and with `retype`
    // every value but the beat in the bar in another type of the same size (frame and
    // bar as doubles, the others as ints or floats).
    void run (bool position, bool rolling, bool frameOnly, int rotation = 0, bool swap = false, bool retype = false)
    {
        auto& forge = lv2->forge;
        auto& inBuffer = lv2->inBuffer;
        auto& outBuffer = lv2->outBuffer;
        lv2_atom_forge_set_buffer (&forge, inBuffer.data(), inBuffer.size());
        LV2_Atom_Forge_Frame seqFrame;
        lv2_atom_forge_sequence_head (&forge, &seqFrame, 0);
        for (const auto& [id, value] : parameterSets)
            forgeParameterSet (forge, urids, (std::string (VYK_LV2_URI) + ":" + id).c_str(), value);
        parameterSets.clear();
        if (position)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame obj;
            lv2_atom_forge_object (&forge, &obj, 0, urids.map (LV2_TIME__Position));
            // 4/4 at a constant tempo: beats since the start from the frame, rounded to
            // ticks when the host counts in them.
            double beats = (double) transportFrame / sampleRate * bpm / 60.0;
            if (ticksPerBeat > 0)
                beats = std::round (beats * ticksPerBeat) / ticksPerBeat;
            const std::function<void()> properties[] = {
                [&]
                {
                    lv2_atom_forge_key (&forge, urids.map (LV2_TIME__frame));
                    if (retype)
                        lv2_atom_forge_double (&forge, (double) transportFrame);
                    else
                        lv2_atom_forge_long (&forge, transportFrame);
                },
                [&]
                {
                    lv2_atom_forge_key (&forge, urids.map (LV2_TIME__speed));
                    if (retype)
                        lv2_atom_forge_int (&forge, rolling ? 1 : 0);
                    else
                        lv2_atom_forge_float (&forge, rolling ? 1.0f : 0.0f);
                },
                [&]
                {
                    lv2_atom_forge_key (&forge, urids.map (LV2_TIME__barBeat));
                    lv2_atom_forge_float (&forge, (float) std::fmod (beats, 4.0));
                },
                [&]
                {
                    lv2_atom_forge_key (&forge, urids.map (LV2_TIME__bar));
                    if (retype)
                        lv2_atom_forge_double (&forge, std::floor (beats / 4.0));
                    else
                        lv2_atom_forge_long (&forge, (int64_t) std::floor (beats / 4.0));
                },
                [&]
                {
                    lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatUnit));
                    if (retype)
                        lv2_atom_forge_float (&forge, 4.0f);
                    else
                        lv2_atom_forge_int (&forge, 4);
                },
                [&]
                {
                    lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatsPerBar));
                    if (retype)
                        lv2_atom_forge_int (&forge, 4);
                    else
                        lv2_atom_forge_float (&forge, 4.0f);
                },
                [&]
                {
                    lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatsPerMinute));
                    if (retype)
                        lv2_atom_forge_int (&forge, (int32_t) bpm);
                    else
                        lv2_atom_forge_float (&forge, (float) bpm);
                },
            };
            const int count = frameOnly ? 2 : (int) std::size (properties);
            for (int k = 0; k < count; ++k)
            {
                const int at = (k + rotation) % count;
                properties[swap && (at == 1 || at == 2) ? 3 - at : at]();
            }
            lv2_atom_forge_pop (&forge, &obj);
        }
        for (const auto& [frame, bytes] : midiIn)
        {
            lv2_atom_forge_frame_time (&forge, frame);
            lv2_atom_forge_atom (&forge, (uint32_t) bytes.size(), urids.map (LV2_MIDI__MidiEvent));
            if (! bytes.empty()) // an empty vector's data() may be null, which memcpy must not get
                lv2_atom_forge_write (&forge, bytes.data(), (uint32_t) bytes.size());
        }
        midiIn.clear();
        lv2_atom_forge_pop (&forge, &seqFrame);
        if (alterInput)
            alterInput (*reinterpret_cast<LV2_Atom_Sequence*> (inBuffer.data()));

        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (outBuffer.data());
        const auto capacity = (uint32_t) std::min (outBuffer.size(), outputCapacity) - (uint32_t) sizeof (LV2_Atom);
        out->atom.type = urids.map (LV2_ATOM__Chunk);
        out->atom.size = capacity;

        lilv_instance_run (lv2->instance, blockSize);

        outputOverrun = outputOverrun || out->atom.size > capacity;
        const LV2_URID midiType = urids.map (LV2_MIDI__MidiEvent);
        const LV2_URID objectType = urids.map (LV2_ATOM__Object);
        const LV2_URID setType = urids.map (LV2_PATCH__Set);
        const LV2_URID propertyKey = urids.map (LV2_PATCH__property);
        const LV2_URID valueKey = urids.map (LV2_PATCH__value);
        const LV2_URID uridType = urids.map (LV2_ATOM__URID);
        const LV2_URID floatType = urids.map (LV2_ATOM__Float);
        const std::string prefix = std::string (VYK_LV2_URI) + ":";
        LV2_ATOM_SEQUENCE_FOREACH (out, ev)
        {
            if (ev->body.type == objectType && reinterpret_cast<const LV2_Atom_Object*> (&ev->body)->body.otype == setType)
            {
                const LV2_Atom* property = nullptr;
                const LV2_Atom* value = nullptr;
                lv2_atom_object_get (reinterpret_cast<const LV2_Atom_Object*> (&ev->body), propertyKey, &property, valueKey, &value, 0);
                const char* uri = property != nullptr && property->type == uridType
                                      ? urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body)
                                      : nullptr;
                if (uri != nullptr && value != nullptr && value->type == floatType && std::string (uri).rfind (prefix, 0) == 0)
                    reports.push_back ({ hostSample, std::string (uri).substr (prefix.size()),
                                         reinterpret_cast<const LV2_Atom_Float*> (value)->body });
                continue;
            }
            if (ev->body.type != midiType || ev->body.size < 3)
                continue;
            const auto* b = reinterpret_cast<const unsigned char*> (ev + 1);
            events.push_back ({ hostSample + (long) ev->time.frames, b[0], b[1], b[2] });
        }

        hostSample += blockSize;
        if (rolling)
        {
            transportFrame += blockSize;
            if (loopEndFrame > loopStartFrame && transportFrame >= loopEndFrame)
                transportFrame = loopStartFrame + (transportFrame - loopEndFrame);
        }
    }

    // Rolls for `seconds` in the given style, then stops and waits for the release.
    void play (Style style, double seconds)
    {
        const long rollingBlocks = (long) std::lround (seconds * sampleRate / blockSize);
        const bool everyBlock = style == Style::ardour || style == Style::ardourReordered || style == Style::ardourSwapped
                                || style == Style::ardourRetyped;
        auto rotation = [style] (long b)
        { return style == Style::ardourReordered ? (int) (b * 3 % 7) : 0; };
        auto swap = [style] (long b)
        { return style == Style::ardourSwapped && b % 2 == 1; };
        auto retype = [style] (long b)
        { return style == Style::ardourRetyped && b % 2 == 1; };
        for (long b = 0; b < rollingBlocks; ++b)
            run (everyBlock || b == 0, true, style == Style::jalvFrameOnly, rotation (b), swap (b), retype (b));
        // A stop: jalv sends it once, Ardour in the next block as well.
        for (long b = 0; b < 40; ++b)
            run (b == 0 || everyBlock, false, style == Style::jalvFrameOnly, rotation (b), swap (b), retype (b));
    }

    std::vector<MidiEvent> events;

    // The parameter values the plug-in reported (patch:Set on its output), with the
    // sample at which their block started, and its parameter ID.
    struct Report
    {
        long block;
        std::string id;
        float value;
    };
    std::vector<Report> reports;
    // The bytes of output buffer the host offers the plug-in in each block (at most the
    // buffer's size), and whether the plug-in ever wrote more than that.
    size_t outputCapacity = std::numeric_limits<size_t>::max();
    bool outputOverrun = false;

    // The LV2 world the instance came from.
    LilvWorld* lilvWorld() const { return world; }

    // Ardour's transport as it loops: from the loop end it goes on at the loop start (the
    // loops here are whole blocks long, as Ardour ends a block at the loop end), and LV2
    // tells the plug-in nothing of the loop. No loop while the two are equal.
    int64_t loopStartFrame = 0, loopEndFrame = 0;
    // When above 0, the position is told rounded to this many ticks a beat (Ardour: 1920).
    int ticksPerBeat = 0;

private:
    LilvWorld* world = nullptr;
    bool ownsWorld = true;
    UridMap urids;
    std::unique_ptr<PluginInstance> lv2;

    std::vector<std::pair<std::string, float>> parameterSets;
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> midiIn;
    long hostSample = 0;
    int64_t transportFrame = 0;
    double bpm = 120.0;
};

} // namespace vyklv2
