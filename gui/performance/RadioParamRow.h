#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/TextButtonLooks.h"
#include "gui/base/ParamAttachments.h"

// A row of radio text buttons (radio group 1000) over a hidden slider bound to a
// whole-number host parameter. A click on a button that was off writes its index to the
// parameter; the row follows the parameter through a 100 ms timer, without writing back.
// The hidden slider is never a child, so it is never shown. Message thread only.
class VykMarq2_RadioParamRow : public VykMarquill2_GuiBase
{
public:
    static constexpr int radioGroup = 1000, followTimer = 0, followPeriodMs = 100;

    // `sliderName` names the hidden slider; the buttons are added by the derived class
    // through addRowButton, left to right.
    explicit VykMarq2_RadioParamRow (const juce::String& sliderName);
    ~VykMarq2_RadioParamRow() override;

    // Binds the hidden slider to `paramId` (replacing an earlier binding) and turns on
    // the button of the parameter's value. An unknown ID binds nothing.
    void setAttachment (juce::AudioProcessorValueTreeState&, const juce::String& paramId);

    // Called by each button's click handler after the button has toggled.
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback (int timerId) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // Buttons side by side, each `buttonWidthFactor` of the inner width, centred.
    void resize_guiBounds() override;

    // Lights button `index` instead of the parameter's (-1: the parameter's again)
    // without writing the parameter: the row can show what plays while something
    // other than the parameter chooses it. Clicks still write the parameter.
    void showInstead (int index);
    int getShownIndex() const noexcept { return shownInstead >= 0 ? shownInstead : selectedIndex; }

    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getNumButtons() const noexcept { return buttons.size(); }
    juce::TextButton* getButton (int i) const noexcept { return buttons[i]; }
    juce::Slider& getHiddenSlider() noexcept { return hiddenSlider; }

protected:
    // Takes ownership of `b` and sets it up as a radio button of the row.
    void addRowButton (juce::TextButton* b, const juce::String& text, const juce::String& tooltip);
    // The index a clicked button stands for (-1 for none).
    virtual int indexOfButton (juce::Button&) const = 0;
    // Width of one button as a fraction of the inner width.
    virtual double buttonWidthFactor() const = 0;

private:
    void select (int index);
    void lightShownButton();

    juce::SharedResourcePointer<VykCLAF_SeqDirButton> buttonLook;
    int selectedIndex = 0, shownInstead = -1;
    juce::Slider hiddenSlider;
    juce::OwnedArray<juce::TextButton> buttons;
    std::unique_ptr<vyk::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarq2_RadioParamRow)
};
