#include "gui/midifx/MidiFxUnitShells.h"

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

void VykMidiFxUnitShell::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    setPowerButtonAttach (state, onoffId);
    onoffButtonStateChange (powerButton.getToggleState());
}

void VykMidiFxUnitShell::initialize()
{
    minimizeButton.setToggleState (false, juce::sendNotificationSync);
    powerButton.setToggleState (true, juce::sendNotificationSync);
}

void VykMidiFxUnitShell::addLocalVtToParentVt (juce::ValueTree& parent)
{
    parent.appendChild (makeUnitTree (model), nullptr);
}

void VykMidiFxUnitShell::updateFxStateFromVt (const juce::ValueTree& tree)
{
    loadGlobalState (tree);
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
