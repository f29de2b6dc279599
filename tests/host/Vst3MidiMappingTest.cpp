// The VST3's MIDI controller mapping as a host asks for it through the plug-in's own
// interfaces (the framework's hosting asks only for what it sends): the module is opened,
// its component and edit controller made and connected, and the controller's
// IMidiMapping asked for every channel and controller number a host may name.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include "HostSupport.h"
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#include <dlfcn.h>
#include <set>

namespace
{
using namespace Steinberg;

// The plug-in's shared library inside the bundle, opened as a host does (the first
// instance of the module is counted by ModuleEntry, the last one leaving calls ModuleExit).
class Vst3Module
{
public:
    Vst3Module()
    {
        const auto library = juce::File (VYK_VST3_PATH).getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile (juce::File (VYK_VST3_PATH).getFileNameWithoutExtension() + ".so");
        handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        using Entry = bool (*) (void*);
        auto entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry"));
        entered = entry != nullptr && entry (handle);
        using GetFactory = IPluginFactory* (*) ();
        if (auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory")); entered && getFactory != nullptr)
            factory = getFactory();
    }

    ~Vst3Module()
    {
        if (factory != nullptr)
            factory->release();
        if (entered)
            if (auto exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                exit();
        if (handle != nullptr)
            dlclose (handle);
    }

    // Makes the first class of `category` (an audio module or a component controller).
    template <typename Interface>
    Interface* make (const char* category)
    {
        for (int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) != kResultOk || std::strcmp (info.category, category) != 0)
                continue;
            void* made = nullptr;
            if (factory->createInstance (info.cid, Interface::iid, &made) == kResultOk)
                return static_cast<Interface*> (made);
        }
        return nullptr;
    }

    IPluginFactory* factory = nullptr;

private:
    void* handle = nullptr;
    bool entered = false;
};

template <typename Interface>
Interface* queryOf (FUnknown* object)
{
    void* found = nullptr;
    return object != nullptr && object->queryInterface (Interface::iid, &found) == kResultOk ? static_cast<Interface*> (found) : nullptr;
}
} // namespace

// A controller reaches the plug-in whatever its channel: every channel's controller n is
// the same parameter, one the controller lists, with a distinct one for each controller
// number, channel pressure and pitch bend. A channel or number outside the table (a host
// may ask for program change, poly pressure or quarter frame, 130 to 132) has none.
TEST (Vst3MidiMapping, EachControllerIsOneListedParameterForAllChannels)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr) << VYK_VST3_PATH;
    auto* component = module.make<Vst::IComponent> (kVstAudioEffectClass);
    auto* controller = module.make<Vst::IEditController> (kVstComponentControllerClass);
    ASSERT_NE (component, nullptr);
    ASSERT_NE (controller, nullptr);
    ASSERT_EQ (component->initialize (nullptr), kResultOk);
    ASSERT_EQ (controller->initialize (nullptr), kResultOk);
    auto* componentPoint = queryOf<Vst::IConnectionPoint> (component);
    auto* controllerPoint = queryOf<Vst::IConnectionPoint> (controller);
    auto* mapping = queryOf<Vst::IMidiMapping> (controller);
    ASSERT_NE (componentPoint, nullptr);
    ASSERT_NE (controllerPoint, nullptr);
    ASSERT_NE (mapping, nullptr);
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    std::set<Vst::ParamID> listed;
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        ASSERT_EQ (controller->getParameterInfo (i, info), kResultOk);
        listed.insert (info.id);
    }

    std::set<Vst::ParamID> mapped;
    for (int16 channel = 0; channel < 16; ++channel)
        for (Vst::CtrlNumber number = 0; number < Vst::kCountCtrlNumber; ++number)
        {
            Vst::ParamID id = 0;
            ASSERT_EQ (mapping->getMidiControllerAssignment (0, channel, number, id), kResultTrue) << channel << " " << number;
            EXPECT_TRUE (listed.count (id) == 1) << channel << " " << number;
            Vst::ParamID onFirstChannel = 0;
            mapping->getMidiControllerAssignment (0, 0, number, onFirstChannel);
            EXPECT_EQ (id, onFirstChannel);
            mapped.insert (id);
        }
    EXPECT_EQ (mapped.size(), (size_t) Vst::kCountCtrlNumber);

    const struct
    {
        int16 channel;
        Vst::CtrlNumber number;
    } outside[] = { { 0, Vst::kCtrlProgramChange }, { 15, Vst::kCtrlPolyPressure }, { 15, Vst::kCtrlQuarterFrame }, { 16, 7 }, { -1, 7 }, { 0, -1 }, { 0, 32767 } };
    for (const auto& c : outside)
    {
        Vst::ParamID id = 12345;
        EXPECT_EQ (mapping->getMidiControllerAssignment (0, c.channel, c.number, id), kResultFalse) << c.channel << " " << c.number;
    }

    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    mapping->release();
    componentPoint->release();
    controllerPoint->release();
    controller->terminate();
    component->terminate();
    controller->release();
    component->release();
}
