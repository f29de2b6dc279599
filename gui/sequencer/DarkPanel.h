#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/sequencer/DarkStepButton.h"
#include "gui/sequencer/RndRstButton.h"
#include "gui/base/ModulatableKnob.h"
#include "gui/lookandfeel/FxKnobLooks.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/lookandfeel/NumberBoxLooks.h"

// Running-step LED of a Dark step: a plain opaque rectangle, lit or dark.
class StepLed : public juce::Component
{
public:
    StepLed();
    void paint (juce::Graphics&) override;
    // Sets the state and repaints when it changed.
    void setState (bool on);

    bool state = false;
    juce::Colour offColour { 0xff292929 }, onColour { 0xffdddddd };
};

// One Dark step column: LED, step number, pitch knob with its two modulation slots, note
// label, lock toggle (a locked step keeps its values when its row is randomised) and the
// step's two button groups.
class DarkSeq_StepUnit : public VykMarquill2_GuiBase
{
public:
    DarkSeq_StepUnit();
    ~DarkSeq_StepUnit() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colorMapping() override;

    bool setAttachments (juce::AudioProcessorValueTreeState&);
    void calcGuiBaseStuff();
    // The note label names the pitch class the step plays for its pitch and the knob range.
    void setKnobRange (int range);
    void updateNoteLabel();
    // Semitones above the row's base note for a pitch 0..1 and a knob range 0..4 (1..5 octaves).
    static int semitonesFor (double pitch, int knobRange);

    int stepIndex = 0; // 0..15
    int knobRange = 0;

    juce::SharedResourcePointer<VykCLAF_NoLabelKnob> knobLook;
    juce::SharedResourcePointer<VykCLAF_StepLabel> labelLook;
    juce::SharedResourcePointer<VykCLAF_LockButton2> lockLook;
    StepLed led;
    VykModulatableKnob pitch;
    juce::Label noteLabel, stepLabel;
    DarkSeq_StepButton stepButtons;
    juce::TextButton lock;
};

// The randomise column of a bank: "R" buttons for the rows "Pitch", "Button1", "Button2"
// and (steps 1-8 only) "All", the "Range" knob, and (steps 9-16 only) the two buttons that
// shift all sixteen steps left or right.
class DarkSeq_RndPanel : public VykMarquill2_GuiBase
{
public:
    // Asks the parameter layer to randomise (left click) or initialise (right click or
    // ctrl) its row of its bank, leaving the steps whose lock is on as they are.
    class VykRndRstButton : public ::VykRndRstButton
    {
    public:
        void mouseDown (const juce::MouseEvent&) override;
        bool bankFlag = true; // true: steps 1-8, false: steps 9-16
    };

    explicit DarkSeq_RndPanel (bool upper);
    ~DarkSeq_RndPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colorMapping() override;
    void calcGuiBaseStuff();
    // Shift request: direction 0 left, 1 right.
    void shiftSteps (int direction);

    const bool upperFlag;
    juce::SharedResourcePointer<VykCLAF_RcButton2> buttonLook;
    juce::SharedResourcePointer<VykCLAF_ParamLabel> labelLook;
    juce::SharedResourcePointer<VykCLAF_FxArrowButton> arrowLook;
    juce::SharedResourcePointer<VykCLAF_NumbBoxSliderNoLabel> rangeLook;
    std::array<VykRndRstButton, 4> rndButtons;
    std::array<juce::Label, 4> rowLabels;
    juce::TextButton shiftLeft, shiftRight;
    juce::Slider range;
};

// One bank of eight steps (steps 1-8 or 9-16) with its randomise column on the left.
class DarkSeq_UpperBottomPanel : public VykMarquill2_GuiBase
{
public:
    explicit DarkSeq_UpperBottomPanel (bool upper);

    void paint (juce::Graphics&) override;
    void resized() override;
    void colorMapping() override;

    bool setAttachments (juce::AudioProcessorValueTreeState&);
    // True: the units are steps 1-8, false: steps 9-16.
    void setUpperBottomFlag (bool upper);
    // LED i (0..7) on or off; a negative index switches all eight off.
    void setStepLedState (int index, bool on);
    void calcGuiBaseStuff();

    bool upperFlag;
    std::array<DarkSeq_StepUnit, 8> units;
    DarkSeq_RndPanel rndPanel;
};

// The editor page of the Dark mode: steps 1-8 above steps 9-16, each bank in a frame.
// The LED of the running step is lit.
class VykMarq2_DarkPanel : public VykMarquill2_GuiBase
{
public:
    explicit VykMarq2_DarkPanel (const juce::Value& stepPos);
    ~VykMarq2_DarkPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // The running step moved (only while showing): its LED lights, the previous one goes.
    void valueChanged (juce::Value&) override;
    void colorMapping() override;

    bool setAttachments (juce::AudioProcessorValueTreeState&);
    // The knob range ("darkseq_knobrng") changed: every note label follows.
    void setKnobRange (int range);
    // Bit s set: the lock of step s + 1 is on.
    juce::uint32 lockedSteps() const;
    // Step 0..15 to its bank and LED.
    void setLed (int step, bool on);
    void calcGuiBaseStuff();

    DarkSeq_UpperBottomPanel upperBank { true }, lowerBank { false };
    juce::Value stepValue;
    int previousStep = -1;
    juce::Path framePath;

private:
    std::unique_ptr<juce::ParameterAttachment> knobRangeAttachment;
};
