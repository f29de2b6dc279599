/*
 * Creates the host parameters from one shared catalogue and carries each change on to the model. A
 * setter snaps and normalises the value, the parameter calls parameterValueChanged() as its first
 * listener, and routeToModel() hands values that differ from the last one to the virtual
 * parameterChanged(). Resets and the sequencer row edits use the same setters, so they take that
 * path too. makeMyParamState() has to run before any of this, because the table index is derived
 * from the host index it records.
 */
#include "plugin/ParamBase.h"
#include "core/ChoiceNames.h"
#include "core/ParamText.h"
#include "engines/midifx/VeloCurve.h"
#include "plugin/rows/LockedModeRows.h"
#include "plugin/VykParameter.h"

// The initialisers rely on the declaration order in the class: undoManager exists before the state
// that keeps its address, and paramProfile is bound before the ID list taken from it.
VykValueTreeHandler::VykValueTreeHandler (juce::AudioProcessor& processor)
    : valueTreeState (processor, &undoManager), paramProfile (sharedProfile()), paramIDList (paramProfile.paramIDs)
{
}

// The value tree state holds the parameters in table order.
juce::RangedAudioParameter* VykValueTreeHandler::getParameterAt (int index) const
{
    return valueTreeState.getParameterAtIndex (index);
}

void VykValueTreeHandler::getValueFromValueTree (float& value, int index) const
{
    // An index without a parameter leaves value as the caller set it. The relaxed load gives a
    // whole value but no ordering with other data.
    if (const auto* raw = valueTreeState.getRawParameterValueAtIndex (index))
        value = raw->load (std::memory_order_relaxed);
}

namespace
{
float normalisedFor (const juce::RangedAudioParameter& param, float value)
{
    const auto& range = param.getNormalisableRange();
    // Snapping happens in the parameter's own range, before the conversion. In a linear range of 0
    // to 127 in whole steps, 63.6 becomes 64 and then about 0.504. The outer limit holds the
    // result within 0 to 1 whatever the conversion returns.
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (value)));
}
} // namespace

void VykValueTreeHandler::setValueToValueTree (int index, float value)
{
    auto* param = getParameterAt (index);
    // NaN would pass through the limit in normalisedFor() unchanged, so it is stopped here along
    // with infinities.
    if (param == nullptr || ! std::isfinite (value))
        return;
    param->setValueNotifyingHost (normalisedFor (*param, value));
}

void VykValueTreeHandler::setChangedValueToValueTree (int index, float value)
{
    auto* param = getParameterAt (index);
    if (param == nullptr || ! std::isfinite (value))
        return;
    const float normalised = normalisedFor (*param, value);
    // Compared after snapping, so a value that merely rounds to the current one counts as
    // unchanged.
    if (normalised != param->getValue())
        param->setValueNotifyingHost (normalised);
}

//==============================================================================
VykParamBase::VykParamBase (juce::AudioProcessor& processor)
    : VykValueTreeHandler (processor)
{
    random.setSeedRandomly();
}

VykParamBase::~VykParamBase()
{
    // Detaches this object from every parameter, since one set after this point would call a
    // destroyed listener. The loop ends at the first index without a parameter.
    for (int i = 0; auto* p = getParameterAt (i); ++i)
        static_cast<VykParameter*> (p)->firstListener = nullptr;
}

void VykParamBase::parameterValueChanged (int hostIndex, float normalisedValue)
{
    // A parameter not made yet has no table entry (routeToModel finds none).
    const int index = hostIndex - firstHostIndex;
    // With a first host index of 2, host index 5 is table index 3; a negative result means a
    // parameter that precedes the table.
    if (index < 0)
        return;
    // Only the thread inside setValueAlreadyRouted() is skipped. A change made by another thread
    // at the same moment is still routed.
    if (const auto thread = alreadyRoutedThread.load (std::memory_order_relaxed);
        thread != nullptr && thread == juce::Thread::getCurrentThreadId())
        return;
    routeToModel (index, normalisedValue);
}

// The exchange stores the new value and returns the old one in a single atomic step, so when two
// threads bring the same value only one of them passes it on. The comparison is made in the
// parameter's own range.
void VykParamBase::routeToModel (int index, float normalisedValue) noexcept
{
    auto* param = getParameterAt (index);
    if (param == nullptr)
        return;
    const float value = param->convertFrom0to1 (normalisedValue);
    // A notification of an unchanged value is not routed again.
    if (static_cast<VykParameter*> (param)->lastPassedOn.exchange (value) != value)
        parameterChanged (index, value);
}

void VykParamBase::setValueAlreadyRouted (int index, float normalisedValue)
{
    auto* param = getParameterAt (index);
    if (param == nullptr)
        return;
    // There is a single field for the thread, so two threads must not be in here at once.
    alreadyRoutedThread = juce::Thread::getCurrentThreadId();
    // Clears the mark however the function is left. If it stayed set, later changes made on this
    // thread would not reach the model.
    const juce::ScopeGuard done { [this]
                                  { alreadyRoutedThread = nullptr; } };
    param->setValueNotifyingHost (normalisedValue);
}

namespace
{
// What every instance's parameters share: the table, each parameter's description (its
// ID, names, range, default and value text) and its ID as an identifier. Worked out by the
// first instance in the process, read-only after.
struct ParameterCatalogue
{
    // Declared first, so it is complete when the constructor body reads it to fill the two lists.
    VykMidiFX_ParamProfile profile;
    std::vector<VykParameter::Description> descriptions;
    std::vector<juce::Identifier> identifiers;

    ParameterCatalogue()
    {
        const int numParams = profile.size();
        descriptions.reserve ((size_t) numParams);
        identifiers.reserve ((size_t) numParams);
        for (int i = 0; i < numParams; ++i)
        {
            const auto id = profile.getParamID (i);
            identifiers.emplace_back (id);
            descriptions.emplace_back (id, profile.getParamName (i), profile.getParamLabel (i), profile.valueRanges[(size_t) i],
                                       profile.getDefVal (i), ! profile.nonAutomatableIndices.contains (i),
                                       vykparamtext::textsFor (id), vykchoices::forParameter (id));
        }
    }

    static const ParameterCatalogue& get()
    {
        // A function-local static: when two instances start on different threads, one builds the
        // catalogue and the other waits.
        static const ParameterCatalogue catalogue;
        return catalogue;
    }
};
} // namespace

const VykMidiFX_ParamProfile& VykValueTreeHandler::sharedProfile()
{
    return ParameterCatalogue::get().profile;
}

const juce::Identifier& VykValueTreeHandler::getParamIdentifier (int index)
{
    // The index is not checked; one outside the table is undefined behaviour.
    return ParameterCatalogue::get().identifiers[(size_t) index];
}

// Calls the virtual parameterChanged() for each default. Run from this class's own constructor it
// would reach only the empty version, so it needs an object whose overriding class is already
// constructed.
void VykParamBase::makeMyParamState()
{
    // A plug-in format may build the processor on the host's thread while the framework's
    // own message thread already runs timers, the parameter tree's flush among them. The
    // message thread is held until every parameter is in the table and the tree is there:
    // a flush in between would walk the parameter table while it grows.
    const juce::MessageManagerLock messageThreadHeld;

    const auto& catalogue = ParameterCatalogue::get();
    const int numParams = paramProfile.size();

    // Parameters are added in table order because lookups by index depend on it. Pairing waits for
    // a second loop, as a partner may stand later in the table.
    for (int i = 0; i < numParams; ++i)
    {
        const auto def = paramProfile.getDefVal (i);
        auto made = std::make_unique<VykParameter> (catalogue.descriptions[(size_t) i]);
        // Set before the parameter is added, so no change can slip past the model.
        made->firstListener = this;
        auto* p = valueTreeState.createAndAddParameter (std::move (made));

        // The processor numbers its parameters in the order they come, from its first.
        if (i == 0)
            firstHostIndex = p->getParameterIndex();
        // parameterValueChanged() gets the table index by subtraction, which holds only while the
        // host indices run on without a gap.
        jassert (p->getParameterIndex() == firstHostIndex + i && getParameterAt (i) == p);
        // Records the starting value as already passed on. The default is then given to
        // parameterChanged() directly, because routeToModel() would drop a value equal to the
        // recorded one.
        static_cast<VykParameter*> (p)->lastPassedOn.store (p->convertFrom0to1 (p->getValue()));
        parameterChanged (i, def);
    }

    // Paired texts read their other parameter's value.
    for (int i = 0; i < numParams; ++i)
        if (auto* p = static_cast<VykParameter*> (getParameterAt (i)); ! p->pairedWith().isEmpty())
            p->setPairedParameter (dynamic_cast<const VykParameter*> (valueTreeState.getParameter (p->pairedWith())));

    // The tree starts without children: the value tree state makes a parameter's child
    // when the parameter is asked for as a value; undo and redo of changes need none.
    valueTreeState.state = juce::ValueTree (juce::Identifier (stateTypeName));

    veloCurveTree = vykvelocurve::makeDefaultTree();

    juce::ValueTree scale ("scale");
    // The null undo manager, here and below, keeps these starting values out of the undo history.
    scale.setProperty ("scale_map", juce::String(), nullptr);
    scaleTree = scale;

    juce::ValueTree fx ("midifx");
    fx.setProperty ("midifx_order", "MIDIFX:20 10 40", nullptr);
    fx.setProperty ("viewposfactorx", 0.0, nullptr);
    fx.setProperty ("midifx_lock", 0, nullptr);
    fx.setProperty ("midifx_scalelabel", "Scale", nullptr);
    midiFxTree = fx;

    juce::ValueTree ui ("uistate");
    ui.setProperty ("modsnapwndw", 0, nullptr);
    ui.setProperty ("bottompanel", 1, nullptr);
    for (int k = 1; k <= 4; ++k)
        ui.setProperty ("macrobutton_mode" + juce::String (k), 0, nullptr);
    uiStateTree = ui;
}

bool VykParamBase::isRackLocked() const
{
    // Going through text accepts the number 1 and the string "1" alike, as a tree restored from
    // XML holds strings. A missing property means unlocked.
    return midiFxTree.getProperty ("midifx_lock", 0).toString().getIntValue() > 0;
}

void VykParamBase::initializeAllParamValues()
{
    const juce::ScopedLock sl (paramLock);

    // Read once, so the whole reset follows one state of the lock. In the base version, a locked
    // rack keeps the 20 parameters 359 to 378.
    const bool rackLocked = isRackLocked();

    for (int i = 0; i < paramIDList.size(); ++i)
    {
        // A reset leaves this parameter at its present value, locked rack or not.
        if (i == seqMidiChIndex)
            continue;
        if (rackLocked && isKeptByRackLock (i))
            continue;
        // Notifies the host even for a parameter already at its default, and the listeners run
        // while paramLock is held.
        setValueToValueTree (i, paramProfile.defaultValues[(size_t) i]);
    }

    // Runs after the loop, so an override finds the parameters already reset.
    initSnapshot();
}

void VykParamBase::undo()
{
    if (undoManager.canUndo())
        undoManager.undo();
}

void VykParamBase::redo()
{
    if (undoManager.canRedo())
        undoManager.redo();
}

void VykParamBase::seqModeRndRst (int mode, int target, int action, bool flag)
{
    // A mask of 0 locks no step. The call is virtual, so an override of the longer form serves
    // this one too.
    seqModeRndRst (mode, target, action, flag, 0);
}

void VykParamBase::seqModeRndRst (int mode, int target, int action, bool flag, juce::uint32 lockedSteps)
{
    // Keeps steps 1 to 16 for the rows that take a 16-bit mask: 0x18001 becomes 0x8001, which
    // locks steps 1 and 16. Modes 0 and 1 get all 32 bits.
    const auto locked16 = (juce::uint16) (lockedSteps & 0xffffu);
    switch (mode)
    {
        case 0:
            vykrows::acidRow (*this, random, target, action, lockedSteps);
            break;
        case 1:
            vykrows::darkRow (*this, random, target, action, flag, lockedSteps);
            break;
        case 2:
            vykrows::m5816Row (*this, random, target, action, locked16);
            break;
        case 3:
            vykrows::step16Row (*this, random, target, action, locked16);
            break;
        case 4:
            hexaSeqRndRst (mode, action);
            break;
        case 5:
            vykrows::euclidRow (*this, random, target, action);
            break;
        default:
            break;
    }
}

// Action 0 draws whole numbers from 0 to 11, action 1 clears the pitches and their modifiers, and
// any other action clears the pitches alone. The mode is ignored.
void VykParamBase::hexaSeqRndRst (int, int action)
{
    if (action == 0)
    {
        for (int i = 0; i < hexaPitchCount; ++i)
            setValueToValueTree (hexaPitchFirst + i, (float) random.nextInt (12));
    }
    else if (action == 1)
    {
        for (int i = 0; i < hexaPitchCount; ++i)
        {
            setValueToValueTree (hexaPitchFirst + i, 0.0f);
            // Each pitch has four modifiers in a row: for i = 6 they are 89 + 24 + k, so 113 to
            // 116.
            for (int k = 0; k < 4; ++k)
                setValueToValueTree (hexaPitchModFirst + 4 * i + k, 0.0f);
        }
    }
    else
    {
        for (int i = 0; i < hexaPitchCount; ++i)
            setValueToValueTree (hexaPitchFirst + i, 0.0f);
    }
}

void VykParamBase::rotateStepValues (int mode, int direction)
{
    // The other modes have no rotation here, and the call does nothing for them.
    if (mode == 1)
        vykrows::darkRotate (*this, direction);
}

//==============================================================================
VykParamRandomizer::VykParamRandomizer()
{
    random.setSeedRandomly();
}

float VykParamRandomizer::getRndValue (float currentValue, float amount, float minValue, float maxValue)
{
    // The full amount ignores the current value and draws from the whole range.
    if (amount == 1.0f)
        return minValue + (maxValue - minValue) * random.nextFloat();

    const bool up = random.nextBool();
    const float r = random.nextFloat();
    // The step is a random share of amount times the range. From 0.5 in a range of 0 to 1, an
    // amount of 0.2 and r = 0.5 give a step of 0.1, so 0.6 or 0.4.
    const float d = (maxValue - minValue) * r * amount;
    float v = up ? currentValue + d : currentValue - d;
    // Near an edge the step can leave the range; it is cut off at the limit, not reflected.
    if (v > maxValue)
        v = maxValue;
    return v < minValue ? minValue : v;
}
