#pragma once

#include "gui/midifx/MidiFxPanelBase.h"
#include "gui/midifx/MidiFxVelo.h"
#include "gui/midifx/MidiFxTransp.h"
#include "gui/midifx/MidiFxScaler.h"
#include "engines/midifx/MidiFxTranspose.h"
#include "engines/midifx/MidiFxHarmonizer.h"
#include "engines/midifx/MidiFxScale.h"
#include "engines/midifx/MidiFxVelocity.h"
#include "engines/midifx/MidiFxNoteChance.h"
#include "engines/midifx/MidiFxNoteEcho.h"
#include "engines/midifx/MidiFxMidiCtrl.h"
#include "engines/midifx/MidiFxCc.h"

// Unit panels that so far have only the common frame: title, power (bound to the unit's
// on/off parameter), minimise, menu and unit presets of the unit's tree. Until each unit
// has its own controls, its parameters are restored from a unit tree and reset to their
// defaults directly.
class VykMidiFxUnitShell : public VykMidiFxPanelBase
{
public:
    VykMidiFxUnitShell (MidiFxDataModelBase& model, const juce::String& extension, int settingsIndex,
                        const juce::String& title, double width, const juce::String& onoffId);

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    void initialize() override;
    void addLocalVtToParentVt (juce::ValueTree& parent) override;
    void updateFxStateFromVt (const juce::ValueTree& tree) override;
    std::unique_ptr<juce::XmlElement> getXmlStateForSaveingPreset (const juce::String& name) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    MidiFxDataModelBase& model;
    const juce::String onoffId;

private:
    juce::AudioProcessorValueTreeState* state = nullptr;
};

class VykMidiFX_Harmonizer : public VykMidiFxUnitShell
{
public:
    explicit VykMidiFX_Harmonizer (MidiFxHarmonizerData& d)
        : VykMidiFxUnitShell (d, ".midifxharm", 2, "Harmonizer", 0.3, "fx_harm_onoff") {}
};

class VykMidiFX_TrigChance : public VykMidiFxUnitShell
{
public:
    explicit VykMidiFX_TrigChance (MidiFxNoteChanceData& d)
        : VykMidiFxUnitShell (d, ".midifxchance", 5, "Chance", 0.2, "fx_chance_onoff") {}
};

class VykMidiFX_NoteEcho : public VykMidiFxUnitShell
{
public:
    explicit VykMidiFX_NoteEcho (MidiFxNoteEchoData& d)
        : VykMidiFxUnitShell (d, ".midifxnecho", 6, "Note Echo", 0.43, "fx_necho_onoff") {}
};

class VykMidiFX_MidiCtrl : public VykMidiFxUnitShell
{
public:
    explicit VykMidiFX_MidiCtrl (MidiFxMidiCtrlData& d)
        : VykMidiFxUnitShell (d, ".midifxmidictrl", 7, "Midi Ctrl", 0.25, "fx_midictrl_onoff") {}
};

class VykMidiFX_CC : public VykMidiFxUnitShell
{
public:
    explicit VykMidiFX_CC (MidiFxCcData& d)
        : VykMidiFxUnitShell (d, ".midifxcc", 8, "CC", 0.28, "fx_ccctrl_onoff") {}
};
