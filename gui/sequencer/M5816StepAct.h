#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/base/VykComboBox.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/lookandfeel/ComboTabTickLooks.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/base/ParamAttachments.h"

namespace vykm5816
{
// Sub-step count n of a count item id 1..7 ("/4" "/3" "/2" "x1" "x2" "x3" "x4"); an id
// outside 1..7 (or none) reads as item 1.
int countFor (int itemId) noexcept;
int clampItem (int itemId) noexcept;

// One drawn shape of the sub-step picture: a box, or a run of boxes joined by their
// connections, filled when it sounds (its first sub-step is on) and outlined when not.
struct StepShape
{
    juce::Rectangle<double> area;
    bool filled = false;
};

// The shapes for boxes 1..n (n = boxes.size()): one box is always filled; otherwise
// runs are formed left to right along the connections that are on (connection j joins
// box j + 1 to box j), each taking the on state of its first sub-step.
std::vector<StepShape> stepShapes (const std::vector<juce::Rectangle<double>>& boxes,
                                   const std::array<bool, 4>& on, const std::array<bool, 3>& connected);
// Draws the shapes on a fresh image of w x h filled with `background`; the boxes in the
// background brightened by 1.1, outlines 1 pixel wide.
juce::Image renderSteps (int w, int h, juce::Colour background, const std::vector<StepShape>& shapes);
} // namespace vykm5816

// The step action of one M5816 step: the sub-step count and the switches of up to four
// sub-steps and three connections. The unit shows a caption ("Count x1") over a picture
// of the sub-steps; its controls are never shown and are edited in the step action
// editor, a call-out that a left press on the unit opens; a right-click offers the
// count's MIDI learn.
class M5816Seq_StepActUnit : public VykMarquill2_GuiBase
{
public:
    using State = std::tuple<int, std::tuple<bool, bool, bool, bool>, std::tuple<bool, bool, bool>>;

    // The step action editor of one unit, shown in a call-out box that points at it.
    class StepActPopupWndw : public VykMarquill2_GuiBase
    {
    public:
        StepActPopupWndw (int colourSet, M5816Seq_StepActUnit& owner);
        ~StepActPopupWndw() override;

        // Drops the bindings and forgets the owner (the owner is going away).
        void detach();
        void timerCallback (int id) override;
        void resized() override;
        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override { grabKeyboardFocus(); }

        juce::SharedResourcePointer<VykCLAF_ParamLabel> labelLook;
        juce::SharedResourcePointer<VykCLAF_SeqStepMenu> menuLook;
        juce::SharedResourcePointer<VykCLAF_StepActButton> switchLook;
        juce::SharedResourcePointer<VykCLAF_CloseButton> closeLook;
        std::vector<bool> onFlags, connectFlags;
        std::vector<juce::Rectangle<int>> boxes;
        juce::Image boxImage;
        juce::Label titleLabel, countLabel;
        juce::TextButton closeButton;
        VykComboBox countBox;
        std::array<juce::TextButton, 4> subSwitches;
        std::array<juce::TextButton, 3> connectSwitches;
        juce::Component::SafePointer<M5816Seq_StepActUnit> owner;
        juce::CriticalSection editorLock;

    private:
        juce::OwnedArray<vyk::ButtonAttachment> buttonAttachments;
        std::unique_ptr<vyk::ComboBoxAttachment> comboAttachment;
    };

    static constexpr int redrawTimer = 0, redrawMs = 100;

    explicit M5816Seq_StepActUnit (int stepIndex);
    ~M5816Seq_StepActUnit() override;

    // Binds the count and the seven switches of this unit's step. False when an ID is missing.
    bool setAttachments (juce::AudioProcessorValueTreeState&);

    void getAllStates (State&) const;
    void setAllStates (const State&);
    bool isConnectExist() const;
    // Item id of the count, 1..7 (none reads as 1).
    int countItem() const { return vykm5816::clampItem (countBox.getSelectedId()); }
    juce::String caption() const;
    // Opens the step action editor in a call-out box inside the editor (none when one is
    // open, or outside an editor).
    void openPopup();

    void timerCallback (int id) override;
    // A left press opens the step action editor; a right one presses nothing.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void calcGuiBaseStuff();
    void resized() override;
    void paint (juce::Graphics&) override;
    void colorMapping() override;

    const int stepIndex;
    VykComboBox countBox;
    std::array<juce::TextButton, 4> subSwitches;
    std::array<juce::TextButton, 3> connectSwitches;
    juce::Path outline;
    juce::Rectangle<int> captionArea;
    juce::Rectangle<double> drawingArea;
    int popupWidth = 0, popupHeight = 0;
    std::vector<juce::Rectangle<double>> boxes;
    juce::Image boxImage;
    juce::AudioProcessorValueTreeState* boundParams = nullptr;
    juce::Component::SafePointer<StepActPopupWndw> popup;
    juce::CriticalSection unitLock;
    bool pressed = false; // a left button is down on the unit

private:
    juce::OwnedArray<vyk::ButtonAttachment> buttonAttachments;
    std::unique_ptr<vyk::ComboBoxAttachment> comboAttachment;
};

// The 16 step action units of the M5816 editor, one per step column.
class M5816Seq_StepAct16Panel : public VykMarquill2_GuiBase
{
public:
    M5816Seq_StepAct16Panel();

    bool setAttachments (juce::AudioProcessorValueTreeState&);
    void setBaseBoundsList (const juce::RectangleList<int>&);
    // Rotates the 16 step actions by one step: 0 to the left, any other to the right.
    void stepShift (int direction);

    void calcGuiBaseStuff();
    void resized() override;
    void paint (juce::Graphics&) override;
    void colorMapping() override;

    std::array<std::unique_ptr<M5816Seq_StepActUnit>, 16> units;
    juce::RectangleList<int> baseList, rowList;
    juce::CriticalSection rowLock;
};
