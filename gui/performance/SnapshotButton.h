#pragma once

#include "gui/performance/RadioParamRow.h"

// One snapshot button. It is also the source and the target of the snapshot copy: a
// press held for more than 200 ms and then moved drags "snap" + (index + 1); a drop of
// another snapshot button of the same editor asks, in a call-out, whether to copy that
// snapshot onto this one.
class SnapButtonBase : public juce::TextButton,
                       public juce::DragAndDropContainer,
                       public juce::DragAndDropTarget
{
public:
    static constexpr int dragDelayMs = 200;

    explicit SnapButtonBase (int index);

    // Position of a drag description among "snap1" .. "snap12", or -1.
    static int indexOfDescription (const juce::var& description);

    void mouseDrag (const juce::MouseEvent&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    // The copy confirmation: a message and "OK" / "Cancel", shown in a call-out box.
    class VykConfirmWndw : public juce::Component
    {
    public:
        VykConfirmWndw (int source, int target, SnapButtonBase& dropTarget, const juce::String& message,
                        juce::Colour background, juce::Colour messageText, juce::Colour button,
                        juce::Colour buttonOn, juce::Colour buttonTextOff, juce::Colour buttonTextOn);
        ~VykConfirmWndw() override;

        void paint (juce::Graphics&) override;
        void resized() override;
        void calcGuiBaseStuff();

        // "OK": copies source onto target when they differ, then closes the call-out.
        void okClicked();
        // Closes the enclosing call-out box, if any.
        void dismiss();

        juce::SharedResourcePointer<VykCLAF_FlatButton> buttonLook;
        juce::Rectangle<int> messageBounds, wholeBounds;
        juce::Array<juce::Rectangle<int>> buttonBounds;
        juce::String message;
        juce::Colour background, messageText, buttonColour, buttonOnColour, textOffColour, textOnColour;
        juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };
        int sourceIndex, targetIndex;
        juce::Component::SafePointer<SnapButtonBase> dropTarget;
    };

    // Colours of the copy confirmation.
    static constexpr juce::uint32 confirmColour = 0xffd35c37;

private:
    // True when the drag comes from a snapshot button of the same editor (or, outside
    // any editor, of the same window).
    bool isFromSameEditor (const SourceDetails&) const;

    const int index;
    const juce::StringArray accepted;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapButtonBase)
};

// The 12 snapshot buttons over the hidden "Snapshot" slider bound to the snapshot
// parameter.
class SnapshotButton : public VykMarq2_RadioParamRow
{
public:
    static constexpr int numSnapshots = 12;

    SnapshotButton();

    SnapButtonBase* getSnapButton (int i) const noexcept { return dynamic_cast<SnapButtonBase*> (getButton (i)); }

protected:
    // The button's text minus one.
    int indexOfButton (juce::Button&) const override;
    double buttonWidthFactor() const override { return 0.082; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotButton)
};
