#include "plugin/VykParameter.h"
#include "core/BlockPool.h"
#include <mutex>
#include <type_traits>

namespace
{
// Decimals that show every step of an interval (none for a whole-number interval, up to
// seven for no interval), as the framework's float parameter shows its value.
int decimalPlacesFor (float interval)
{
    int places = 7;
    if (interval != 0.0f)
    {
        if (juce::approximatelyEqual (std::abs (interval - std::floor (interval)), 0.0f))
            return 0;
        auto v = std::abs (juce::roundToInt (interval * std::pow (10, places)));
        while ((v % 10) == 0 && places > 0)
        {
            --places;
            v /= 10;
        }
    }
    return places;
}
// Whole numbers one step apart from a whole start, evenly spread over 0..1: each step
// of a host's stepped control is one value.
bool hasWholeSteps (const juce::NormalisableRange<float>& range)
{
    const auto isWhole = [] (float v)
    { return v == std::floor (v); };
    return range.interval == 1.0f && isWhole (range.start) && isWhole (range.end) && range.end > range.start
           && range.skew == 1.0f && ! range.symmetricSkew;
}
// The pool lives while parameters do: made for the first one and deleted with the last,
// so nothing of it outlives the instances (a host that unloads the library after its
// last instance would otherwise lose it on every load). Neither the pointer nor the lock
// is ever destroyed, so a parameter deleted after the process's statics still finds them.
std::mutex poolLock;
vyk::BlockPool* pool = nullptr;
static_assert (std::is_trivially_destructible_v<std::mutex>);
} // namespace

void* VykParameter::operator new (size_t size)
{
    const std::lock_guard<std::mutex> held (poolLock);
    if (pool == nullptr)
        pool = new vyk::BlockPool (sizeof (VykParameter), 64 * 1024);
    return pool->allocate (size);
}

void VykParameter::operator delete (void* p, size_t size) noexcept
{
    const std::lock_guard<std::mutex> held (poolLock);
    jassert (pool != nullptr);
    if (pool == nullptr)
        return;
    pool->release (p, size);
    if (pool->numSlabs() == 0) // no parameter left in it
    {
        delete pool;
        pool = nullptr;
    }
}

VykParameter::Description::Description (const juce::String& idIn, const juce::String& nameIn, const juce::String& labelIn,
                                        const juce::NormalisableRange<float>& rangeIn, float defaultIn, bool automatableIn,
                                        vykparamtext::TextFunction textIn)
    : name (nameIn), range (rangeIn), defaultValue (defaultIn), defaultNormalised (range.convertTo0to1 (defaultIn)), text (textIn), numDecimalPlaces (decimalPlacesFor (range.interval)), wholeSteps (hasWholeSteps (range)), nameLength (nameIn.length()), shortName (nameIn.substring (0, shortNameLength)), parameterID (idIn, 1), attributes (juce::AudioProcessorParameterWithIDAttributes().withLabel (labelIn).withAutomatable (automatableIn))
{
}

VykParameter::Description::Description (const juce::String& idIn, const juce::String& nameIn, const juce::String& labelIn,
                                        const juce::NormalisableRange<float>& rangeIn, float defaultIn, bool automatableIn,
                                        const vykparamtext::Texts& texts, const juce::StringArray* choiceNamesIn)
    : Description (idIn, nameIn, labelIn, rangeIn, defaultIn, automatableIn, texts.text)
{
    paired = texts.paired;
    pairedWith = texts.pairedWith;
    // The names stand for whole values from the range's start, one each.
    jassert (choiceNamesIn == nullptr || (int) (range.end - range.start) + 1 == choiceNamesIn->size());
    choiceNames = choiceNamesIn;
}

VykParameter::VykParameter (const Description& d)
    : juce::RangedAudioParameter (d.parameterID, d.name, d.attributes),
      description (d),
      value (d.defaultValue)
{
}

void VykParameter::setValue (float newValue)
{
    value.store (convertFrom0to1 (newValue), std::memory_order_relaxed);
    const int index = getParameterIndex();
    if (auto* l = firstListener.load (std::memory_order_acquire))
        l->parameterValueChanged (index, newValue);
    tellValueSet();
}

juce::String VykParameter::getName (int maximumStringLength) const
{
    if (maximumStringLength >= description.nameLength)
        return description.name;
    if (maximumStringLength == shortNameLength)
        return description.shortName;
    return description.name.substring (0, maximumStringLength);
}

float VykParameter::pairedValue() const
{
    return pairedParameter != nullptr ? pairedParameter->value.load (std::memory_order_relaxed) : 0.0f;
}

juce::String VykParameter::getText (float normalisedValue, int maximumLength) const
{
    const float v = convertFrom0to1 (normalisedValue);
    if (description.paired != nullptr)
        return description.paired (v, pairedValue());
    if (description.text != nullptr)
        return description.text (v);
    if (const auto* names = description.choiceNames; names != nullptr && ! names->isEmpty())
        return (*names)[juce::jlimit (0, names->size() - 1, juce::roundToInt (v - description.range.start))];
    juce::String asText (v, description.numDecimalPlaces);
    return maximumLength > 0 ? asText.substring (0, maximumLength) : asText;
}

float VykParameter::getValueForText (const juce::String& text) const
{
    const vykparamtext::Texts texts { description.text, description.paired, description.pairedWith };
    const auto read = vykparamtext::valueForText (paramID, texts, pairedValue(), text);
    if (! read)
        return getValue();
    const auto& range = description.range;
    const float v = (float) juce::jlimit ((double) range.start, (double) range.end, *read);
    return convertTo0to1 (range.snapToLegalValue (v));
}
