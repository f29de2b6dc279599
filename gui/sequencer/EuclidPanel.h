#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/sequencer/EuclidRhythmDisplay.h"
#include "gui/sequencer/RndRstButton.h"
#include "gui/base/ModulatableKnob.h"
#include "gui/base/VykComboBox.h"
#include "gui/lookandfeel/SeqCtrlKnobLook.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/lookandfeel/TextButtonLooks.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/lookandfeel/ComboTabTickLooks.h"
#include "gui/base/ParamAttachments.h"

// One track row of the Euclid editor (track index 0..3): power, the rhythm knobs (steps,
// pulses, rotation), the note (pitch, or on tracks 2-4 with "Relative" on the shift from
// track 1's note), velocity and gate, the pitch-modulation range and the randomise
// button. Its frame is drawn into a cached image at each layout.
class EuclidSeq_TrkCtrlPanel : public VykMarquill2_GuiBase
{
public:
    enum KnobIndex
    {
        steps,
        pulse,
        rotate,
        pitch,
        velo,
        gate,
        acc,
        pshift,
        numKnobs
    };

    explicit EuclidSeq_TrkCtrlPanel (int trackIndex);
    ~EuclidSeq_TrkCtrlPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colorMapping() override;

    // Binds every control to "euclid_trk" + (track + 1) + its suffix and installs the
    // value texts. False when an ID is not a parameter.
    bool setAttachments (juce::AudioProcessorValueTreeState&);
    void createImg();
    // Tracks 2-4: the pitch knob while "Relative" is off, the shift knob while it is on.
    void updatePitchKnobs();

    juce::Colour trackColour() const noexcept { return fixedColor (vykcolor::euclidTrackColors + 4 * colorSet + trackIndex); }
    bool hasRelativeMode() const noexcept { return trackIndex >= 1; }

    // Value texts of the knobs (v in the parameter's own range).
    static juce::String countText (double v); // steps and pulses: 1..16
    static juce::String rotateText (double v); // 0..15

    const int trackIndex;

    // Looks first: the controls below hold them.
    juce::SharedResourcePointer<VykCLAF_EuclidPowerButton> powerLook;
    juce::SharedResourcePointer<VykCLAF_PitchRelativeButton> relativeLook;
    juce::SharedResourcePointer<VykCLAF_SeqCtrlKnob> knobLook;
    juce::SharedResourcePointer<VykCLAF_EuclidModRangeLabel> rangeLabelLook;
    juce::SharedResourcePointer<VykCLAF_SeqStepMenu> menuLook;
    juce::SharedResourcePointer<VykCLAF_RcButton2> randomLook;

    juce::TextButton power;
    std::array<VykModulatableKnob, numKnobs> knobs;
    juce::Label rangeLabel;
    VykComboBox rangeChoice;
    VykRndRstButton randomButton;
    juce::TextButton relative;

    juce::Image rowImage;
    juce::CriticalSection rowLock;

private:
    std::unique_ptr<vyk::ButtonAttachment> powerAttachment, relativeAttachment;
    std::unique_ptr<vyk::ComboBoxAttachment> rangeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EuclidSeq_TrkCtrlPanel)
};

// The editor page of the Euclid mode: the four track rows stacked on the left and the
// rhythm display on the right.
class VykMarq2_EuclidPanel : public VykMarquill2_GuiBase
{
public:
    VykMarq2_EuclidPanel (EuclidSeqData&, const juce::Value& stepPos);

    void paint (juce::Graphics&) override;
    void resized() override;
    void colorMapping() override;
    void visibilityChanged() override;

    bool setAttachments (juce::AudioProcessorValueTreeState&);
    void calcGuiBaseStuff();

    EuclidSeq_RhythmDispPanel rhythmDisplay;
    std::array<EuclidSeq_TrkCtrlPanel, 4> rows { { EuclidSeq_TrkCtrlPanel (0), EuclidSeq_TrkCtrlPanel (1),
                                                   EuclidSeq_TrkCtrlPanel (2), EuclidSeq_TrkCtrlPanel (3) } };
};
