/*
 * Keeps a unit that has no controls of its own in step with the host by working directly on the
 * parameters its model lists. setAttachments supplies the parameter state; until then a reset or a
 * restored tree reaches only the buttons of the common frame. Power is the exception to the direct
 * writes and goes through its button.
 */
#include "gui/midifx/MidiFxUnitShells.h"
#include "gui/midifx/FxPresetFiles.h"

VykMidiFxUnitShell::VykMidiFxUnitShell (MidiFxDataModelBase& m, const juce::String& extension, int settingsIndex,
                                        const juce::String& title, double width, const juce::String& onoff)
    : model (m), onoffId (onoff)
{
    presetExtension = extension;
    presetFolder = defaultPresetFolder (settingsIndex);
    titleLabel.setText (title, juce::dontSendNotification);
    widthFactor = width;
    setOpaque (true);
}

void VykMidiFxUnitShell::setAttachments (juce::AudioProcessorValueTreeState& s)
{
    state = &s;
    setPowerButtonAttach (s, onoffId);
    onoffButtonStateChange (powerButton.getToggleState());
}

void VykMidiFxUnitShell::initialize()
{
    minimizeButton.setToggleState (false, juce::sendNotificationSync);
    powerButton.setToggleState (true, juce::sendNotificationSync);
    if (state == nullptr)
        return;
    // The on/off parameter is passed over because the power button has just been switched on;
    // writing its default here could undo that.
    for (const auto& id : model.paramIDs.strings())
        if (auto* p = state->getParameter (id); p != nullptr && id != onoffId)
        {
            p->beginChangeGesture();
            // getDefaultValue is already on the 0 to 1 scale that setValueNotifyingHost takes,
            // while values from a tree are plain and must be converted.
            p->setValueNotifyingHost (p->getDefaultValue());
            p->endChangeGesture();
        }
}

void VykMidiFxUnitShell::addLocalVtToParentVt (juce::ValueTree& parent)
{
    parent.appendChild (makeUnitTree (model), nullptr);
}

void VykMidiFxUnitShell::updateFxStateFromVt (const juce::ValueTree& tree)
{
    loadGlobalState (tree);
    if (state == nullptr)
        return;
    for (const auto& id : model.paramIDs.strings())
    {
        double v = 0.0;
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (state->getParameter (id));
        // An id without a readable number in the tree leaves its parameter as it is.
        if (p == nullptr || id == onoffId || ! vykfxpresets::readNumber (tree, id, v))
            continue;
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 ((float) v));   // limited to the parameter's range
        p->endChangeGesture();
    }
}

std::unique_ptr<juce::XmlElement> VykMidiFxUnitShell::getXmlStateForSaveingPreset (const juce::String& name)
{
    auto xml = makeUnitTree (model).createXml();
    if (xml != nullptr)
        xml->setAttribute ("presetname", name);
    return xml;
}

void VykMidiFxUnitShell::paint (juce::Graphics& g)
{
    paintGlobalStuff (g);
    dDFocusPaint (g);
}

void VykMidiFxUnitShell::resized()
{
    resizeGlobalStuff();
}
