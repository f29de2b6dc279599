#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/SliderLooks.h"
#include "gui/lookandfeel/TextButtonLooks.h"
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/base/ParamAttachments.h"

// The echo steps of the note echo unit: eight columns, each with a velocity bar, an
// on/off button and a time-shift box ("fx_necho_stepvel/steponoff/stepshift" 1..8).
// The bar and button rows take the mouse themselves so that one drag edits several steps.

// Velocity bars.
class NoteEcho_MsliderPanel : public VykMarquill2_GuiBase
{
public:
    NoteEcho_MsliderPanel();
    ~NoteEcho_MsliderPanel() override;

    void setAttachments (juce::AudioProcessorValueTreeState&);
    void loadStateFromVt (const juce::ValueTree&);
    juce::Slider* getSliderAtLocation (juce::Point<int>);
    void calcGuiBaseStuff();
    void paint (juce::Graphics&) override;
    void resized() override { calcGuiBaseStuff(); }
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    juce::SharedResourcePointer<VykCLAF_MSlider> look;
    juce::RectangleList<int> columns;
    std::array<juce::Slider, 8> bars;
    juce::Slider* current = nullptr;
    int dragLeft = 1, dragRight = -1;
    std::vector<std::unique_ptr<vyk::SliderAttachment>> attachments;
    juce::CriticalSection lock;
};

// On/off buttons: a press flips one, a drag paints that state onto the others it crosses.
class NoteEcho_Buttonx16 : public VykMarquill2_GuiBase
{
public:
    NoteEcho_Buttonx16();
    ~NoteEcho_Buttonx16() override;

    void setAttachments (juce::AudioProcessorValueTreeState&);
    void loadStateFromVt (const juce::ValueTree&);
    juce::TextButton* getButtonAtLocation (juce::Point<int>);
    void calcGuiBaseStuff();
    void paint (juce::Graphics&) override;
    void resized() override { calcGuiBaseStuff(); }
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::SharedResourcePointer<VykCLAF_NoteEchoOnOffButton> look;
    juce::RectangleList<int> columns;
    std::array<juce::TextButton, 8> buttons;
    juce::TextButton* current = nullptr;
    bool paintState = false;
    int dragHitLine = 0;
    std::vector<std::unique_ptr<vyk::ButtonAttachment>> attachments;
};

// Time-shift boxes, shown as a percentage.
class NoteEcho_StepShiftPanel : public VykMarquill2_GuiBase
{
public:
    NoteEcho_StepShiftPanel();
    ~NoteEcho_StepShiftPanel() override;

    void setAttachments (juce::AudioProcessorValueTreeState&);
    void loadStateFromVt (const juce::ValueTree&);
    void calcGuiBaseStuff();
    void paint (juce::Graphics&) override;
    void resized() override { calcGuiBaseStuff(); }

    // "+25%", "-50%", "0%": the value times 100, truncated.
    static juce::String shiftText (double v);

    juce::SharedResourcePointer<VykCLAF_NoteEchoNumbBox> look;
    juce::RectangleList<int> columns;
    std::array<juce::Slider, 8> boxes;
    std::vector<std::unique_ptr<vyk::SliderAttachment>> attachments;
};

class NoteEcho_StepCtrlPanel : public VykMarquill2_GuiBase
{
public:
    NoteEcho_StepCtrlPanel();

    // Bars 1.0, buttons on, shifts 0.0.
    void initialize();
    // Columns 1..n enabled, the others disabled.
    void setStepSize (int n);
    void setBaseBoundsList (const juce::RectangleList<int>&);
    void setAttachments (juce::AudioProcessorValueTreeState&);
    void loadStateFromVt (const juce::ValueTree&);
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Rectangle<double> frame;
    NoteEcho_MsliderPanel velocityRow;
    NoteEcho_Buttonx16 onOffRow;
    NoteEcho_StepShiftPanel shiftRow;
};
