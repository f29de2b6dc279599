#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/performance/SnapshotButton.h"
#include "gui/performance/SnapChainerPanel.h"
#include "gui/base/ParamAttachments.h"

// The "Snap" tab: the 12 snapshot buttons (click to choose, drag one onto another to
// copy), the switch that lets mapped MIDI notes choose the snapshot with the range of
// those notes, and the snapshot chainer. Message thread only.
class VykMarq2_SnapMainPanel : public VykMarquill2_GuiBase,
                               public juce::ValueTree::Listener
{
public:
    VykMarq2_SnapMainPanel (const juce::Value& chainerPos, juce::ValueTree midiMapState);
    ~VykMarq2_SnapMainPanel() override;

    void setAttachments (juce::AudioProcessorValueTreeState&);

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    // Shows the 12 notes that choose the snapshots ("--------" when none are mapped).
    void updateTrigNoteDisp();
    // While the chainer plays, the snapshot buttons light the snapshot it plays; the
    // snapshot parameter (the snapshot being edited) is left as it is.
    void updatePlayingSnapshot();
    // The snapshot the chainer plays at chainer step `position` (0-based), or -1 when
    // the chainer is off or not running.
    int chainerSnapshotAt (int position) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void calcGuiBaseStuff();

    juce::SharedResourcePointer<VykCLAF_SnapButtonLabel> labelLook;
    juce::SharedResourcePointer<VykCLAF_MidiCtrlButton> toggleLook;
    SnapshotButton snapButtons;
    juce::Label titleLabel, noteRangeLabel;
    juce::TextButton midiCtrlToggle { "MidiCtrl" };
    VykMarq2_SnapChainerMainPanel chainer;
    juce::ValueTree midiMapTree;

    // The chainer position (through the panel base's value listener).
    void valueChanged (juce::Value&) override;

private:
    juce::Value chainerPosition;
    juce::AudioProcessorValueTreeState* params = nullptr;
    std::unique_ptr<vyk::ButtonAttachment> toggleAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarq2_SnapMainPanel)
};
