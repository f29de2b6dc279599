#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/ModKnobLooks.h"
#include "gui/base/ParamAttachments.h"

// A control that shows the modulation of its value as rings (the modulatable knob):
// the circles tell it each slot's depth and ring colour.
class VykModRingHost
{
public:
    virtual ~VykModRingHost() = default;
    // Slot 0 or 1; the depth as stored in the parameter (-1..1).
    virtual void setModValProp (int slot, double depth) = 0;
    virtual void setModRingColour (int slot, juce::Colour colour) = 0;
};

// The small modulation circle of one modulation slot: a source (0 none, 1..4 modulation
// units, 5..12 macros 1..8) and a signed depth. Sources are dropped on it from the
// modulation handles ("Mod1".."Mod4", "Macro1".."Macro8") of the same editor, or chosen
// from its right-click menu; the depth is dragged like a knob.
class FxModKnob : public VykMarquill2_GuiBase,
                  public juce::DragAndDropTarget
{
public:
    // The depth knob: a right click opens the owning circle's source menu; the depth
    // snaps to 0.5 strictly inside 0.495..0.505.
    class PopupSlider : public juce::Slider
    {
    public:
        PopupSlider() : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox) {}
        void mouseDown (const juce::MouseEvent&) override;
        double snapValue (double value, DragMode) override { return snapDepth (value); }
        void valueChanged() override;
        static double snapDepth (double value) noexcept;
    };

    static constexpr int numSources = 12;

    FxModKnob();
    ~FxModKnob() override;

    // Binds the depth knob and the hidden source slider to their parameters (replacing
    // earlier bindings). Returns false (and binds nothing for it) when an ID is unknown.
    bool setAttachments (juce::AudioProcessorValueTreeState&, const juce::String& sourceId, const juce::String& depthId);

    void setValue (double depth);
    void setSrcVal (double source);
    double getModDepVal() const { return depthKnob.getValue(); }
    double getModSrcVal() const { return sourceSlider.getValue(); }
    // Source as a whole number 0..12 (anything else reads 0).
    int getSourceIndex() const noexcept;
    void reset();

    void setBgColor (juce::Colour);
    void setOutlineColor (juce::Colour);
    void updateModTargetDisp();

    // The source menu at the mouse position (nothing when disabled or outside an editor).
    void openPopupMenu (const juce::MouseEvent&);
    // Items of the source menu: id 1 "Clear", 2..5 "Mod Unit 1..4", 6..13 "Macro 1..8".
    static juce::PopupMenu makeSourceMenu();
    // A menu result: r other than 0 sets the source r - 1.
    void applyMenuResult (int result);

    // Source value of a drag description (1..12), or 0 for one this circle does not accept.
    static int sourceForDescription (const juce::String& description);
    static const juce::StringArray& acceptedDescriptions();
    // Label shown in the circle for a source value ("" none, unit or macro number).
    static juce::String sourceLabel (int source);

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;
    void enablementChanged() override;

    juce::SharedResourcePointer<VykCLAF_ModKnob3> modKnob3Look;
    juce::SharedResourcePointer<VykCLAF_ModKnob2> modKnob2Look;
    int slotIndex = 0;
    PopupSlider depthKnob;
    juce::Slider sourceSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::Colour circleBgColor { 0xff000000 };
    juce::Colour circleOutlineColor { 0xff909090 };

private:
    // Colour of source 1..12 (unit colours, then the macro colour); transparent for 0.
    juce::Colour sourceColour (int source) const;
    // A drag comes from this circle's own editor when both have the same plug-in editor
    // as their nearest editor ancestor.
    bool isFromSameEditor (const SourceDetails&) const;
    bool accepts (const SourceDetails&) const;

    std::array<juce::Colour, 5> sourceColours;
    juce::Colour macroColour;
    std::unique_ptr<vyk::SliderAttachment> depthAttachment, sourceAttachment;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FxModKnob)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModKnob)
};
