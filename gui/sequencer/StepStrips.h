#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/ModNumberBox.h"
#include "gui/sequencer/StepColumns.h"
#include "gui/lookandfeel/StepButtonLooks.h"
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/base/ParamAttachments.h"

// A 16-step editor that keeps per-step lock flags (Acid 0, M5816 2, Step16 3): its
// "Lock" row reports each changed lock button to the nearest such editor above it.
class VykStepLockHost
{
public:
    virtual ~VykStepLockHost() = default;
    virtual int lockHostMode() const noexcept = 0;
    // Step 0..15 locked or unlocked; other steps are ignored.
    virtual void setLockState (int step, bool locked) = 0;
};

// Lock flags guarded by their own lock, as a bit mask for the row actions.
class VykStepLockFlags
{
public:
    void set (int step, bool locked);
    bool get (int step) const;
    // Bit s set = step s locked.
    juce::uint32 mask() const;

private:
    std::array<bool, 16> flags {};
    juce::CriticalSection lock;
};

// A row of 16 step toggles (accent, slide, on/off, skip, lock). The buttons take no
// mouse input: a press on the row toggles the button under the pointer, and a drag then
// sets every button whose column it crosses to that new state (drag painting).
class Buttonx16Panel : public VykMarquill2_GuiBase,
                       public juce::SettableTooltipClient
{
public:
    Buttonx16Panel (int mode, const juce::String& text, const juce::String& tooltip);
    ~Buttonx16Panel() override;

    // Binds button n to baseId + n. False when an ID is not a parameter.
    bool setAttachments (juce::AudioProcessorValueTreeState&, const juce::String& baseId);
    void setBaseBoundsList (const juce::RectangleList<int>&);
    // Rotates the 16 toggle states by one step: 0 to the left (step 1's state goes to
    // step 16), any other direction to the right.
    void stepShift (int direction);
    juce::TextButton* getButtonAtLocation (juce::Point<int>);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    void calcGuiBaseStuff();
    void resized() override;
    void paint (juce::Graphics&) override;
    void colorMapping() override;

    const int mode;
    juce::SharedResourcePointer<VykCLAF_StepButton> look;
    std::array<juce::TextButton, 16> buttons;
    juce::RectangleList<int> baseList, rowList;
    juce::TextButton* currentButton = nullptr;
    bool paintState = false;
    int dragLine = 0;

private:
    void setHover (juce::TextButton*, bool);
    juce::OwnedArray<vyk::ButtonAttachment> attachments;
};

// A row of 16 modulatable number boxes with one modulation slot each (octave, velocity,
// gate); the row name tells the number-box look how to write the value.
class NumbBox16Panel : public VykMarquill2_GuiBase
{
public:
    NumbBox16Panel (const juce::String& name, const juce::String& tooltip);

    // Binds box n to baseId + n and its slot. False when an ID is not a parameter.
    bool setAttachments (juce::AudioProcessorValueTreeState&, const juce::String& baseId);
    void setBaseBoundsList (const juce::RectangleList<int>&);
    // Rotates value and slots of the 16 boxes by one step (direction as Buttonx16Panel).
    void stepShift (int direction);

    void calcGuiBaseStuff();
    void resized() override;
    void paint (juce::Graphics&) override;
    void colorMapping() override;

    const juce::String rowName;
    std::array<std::unique_ptr<VykModulatableNumbBox>, 16> boxes;
    juce::RectangleList<int> baseList, rowList;
};

// A row of 16 small trigger-probability knobs.
class StepProb16Panel : public VykMarquill2_GuiBase,
                        public juce::SettableTooltipClient
{
public:
    StepProb16Panel();
    ~StepProb16Panel() override;

    bool setAttachments (juce::AudioProcessorValueTreeState&, const juce::String& baseId);
    void setBaseBoundsList (const juce::RectangleList<int>&);
    void stepShift (int direction);
    // Lets the knobs show their value pop-ups inside the editor (once inside one).
    void setPopupDispState (bool);
    // Enables the pop-ups as soon as the row is placed inside an editor, so that the
    // page shown first has them too, not only pages shown later.
    void parentHierarchyChanged() override;

    void calcGuiBaseStuff();
    void resized() override;
    void paint (juce::Graphics&) override;
    void colorMapping() override;

    juce::SharedResourcePointer<VykCLAF_ProbSlider> look;
    std::array<juce::Slider, 16> knobs;
    juce::RectangleList<int> baseList, rowList;
    int knobInset = 1;

private:
    juce::OwnedArray<vyk::SliderAttachment> attachments;
};

namespace vykstep
{
// The rotation of 16 step contents: direction 0 gives step n the content of step n + 1
// (step 16 that of step 1), any other direction that of step n - 1.
template <class T>
std::array<T, 16> rotated (const std::array<T, 16>& in, int direction)
{
    std::array<T, 16> out;
    for (size_t n = 0; n < 16; ++n)
        out[n] = in[(n + (direction == 0 ? 1u : 15u)) % 16];
    return out;
}

// Every ID of `ids` that the parameter tree lacks fails the binding.
inline bool hasParam (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    return apvts.getParameter (id) != nullptr;
}
} // namespace vykstep
