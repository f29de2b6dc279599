#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/base/ParamAttachments.h"

// A row or grid of radio buttons that shows and edits one parameter. The parameter is
// carried by a slider that is never shown; the buttons only display and change that
// slider's value, so the lit button always ends equal to trunc(slider value).
// A click sets the slider (and through its attachment the parameter); a slider change
// lights its button at once, after a 100 ms timer, or on an asynchronous update.
// Message thread only.
class VykHiddenSliderSelector : public VykMarquill2_GuiBase
{
public:
    // How a clicked button's index is found: its "index" property, or its text's
    // position in the text list.
    enum class IndexFrom
    {
        property,
        text
    };
    // When a slider change reaches the buttons.
    enum class Refresh
    {
        immediate,
        timer,
        async
    };

    static constexpr int radioGroup = 1000, refreshTimer = 0, refreshMs = 100;

    VykHiddenSliderSelector (const juce::StringArray& texts, IndexFrom, Refresh, const juce::String& sliderName);
    ~VykHiddenSliderSelector() override;

    // Binds the hidden slider to a parameter (replacing an earlier binding) and lights the
    // button of its value. False (and nothing bound) when the ID is not a parameter.
    bool setAttachment (juce::AudioProcessorValueTreeState&, const juce::String& parameterID);

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback (int) override;
    void handleAsyncUpdate() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The look of every button. The selector keeps a reference to the shared look until
    // its buttons have let go of it: a derived class's own pointer is gone by then.
    template <typename Look>
    void setButtonLook (juce::SharedResourcePointer<Look>& shared)
    {
        heldLook = std::make_shared<juce::SharedResourcePointer<Look>> (shared);
        setButtonLook (shared.get());
    }
    void setButtonLook (juce::LookAndFeel&);
    // Colours of every button: face off/on, caption off/on.
    void setButtonColours (juce::Colour off, juce::Colour on, juce::Colour textOff, juce::Colour textOn);

    int getNumButtons() const noexcept { return buttons.size(); }
    juce::TextButton& getButton (int i) { return *buttons[i]; }
    // Index of the lit button, or -1 when none is lit.
    int getLitButton() const;

    juce::Slider hiddenSlider;
    juce::StringArray texts;
    int currentIndex = 0;
    juce::Colour fillColour { 0xff1e2123 };
    // Button bounds from the last layout (resize_guiBounds fills it).
    std::vector<juce::Rectangle<int>> buttonBounds;

protected:
    // Index of a button, or -1 when it has none.
    int indexOf (juce::Button*) const;
    // Lights button i (no notification) when the slider value names a button other
    // than the current one; true when it changed.
    bool followSlider();
    // Called after a click or an immediate slider change made `index` current.
    virtual void indexApplied (int index) { juce::ignoreUnused (index); }

    juce::OwnedArray<juce::TextButton> buttons;
    std::unique_ptr<vyk::SliderAttachment> attachment;

private:
    const IndexFrom indexFrom;
    const Refresh refresh;
    std::shared_ptr<void> heldLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykHiddenSliderSelector)
};
