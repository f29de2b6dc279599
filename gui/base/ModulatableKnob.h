#pragma once

#include "gui/base/FxModKnob.h"
#include "gui/lookandfeel/FxKnobLooks.h"
#include "core/ProcBase.h"
#include <tuple>
#include "gui/base/ParamAttachments.h"

// The value knob of a modulatable knob. Knobs with a bipolar name snap to their centre
// 0.5 strictly inside 0.49..0.51; the two values refer to the circles' depths and
// repaint the knob when they change.
class FxKnob : public juce::Slider,
               public juce::Value::Listener
{
public:
    FxKnob();
    ~FxKnob() override;

    double snapValue (double value, DragMode) override;
    // The right button moves nothing (it asks for MIDI learn): a bar would jump to it.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void valueChanged (juce::Value&) override;
    void valueChanged() override;

    // The snapping rule for a knob name.
    static double snapForName (const FxUnitShared&, const juce::String& name, double value) noexcept;

    juce::SharedResourcePointer<FxUnitShared> fxUnitShared;
    juce::Value modDepth1, modDepth2;
};

using VykModValues = std::tuple<double, double, double, double, double>; // value, src 1, dep 1, src 2, dep 2

// Knob of a modulatable value with its two modulation circles below it (layout 0) or in
// a column at its right (any other layout). It binds the value ID and the IDs with the
// suffixes "_modsrc1", "_moddep1", "_modsrc2", "_moddep2", and shows each slot's depth
// as a ring on the knob (properties "Mod1"/"Mod2", ring colours from the circles).
class VykModulatableKnob : public VykMarquill2_GuiBase,
                           public VykModRingHost
{
public:
    VykModulatableKnob();
    ~VykModulatableKnob() override;

    // Binds the value and both slots; a second call replaces the bindings. Returns false
    // when one of the five IDs is not a parameter (that part stays unbound).
    bool setAttachments (juce::AudioProcessorValueTreeState&, const juce::String& id);

    void setModValProp (int slot, double depth) override;
    void setModRingColour (int slot, juce::Colour) override;

    void getAllVal (VykModValues&) const;
    void setAllVals (const VykModValues&);
    // 0 value; 1/2 depth of slot 1/2, only when that slot has a source; others nothing.
    void setKnobVal (int which, float v);
    void initKnobUnit (double v);
    void setNoLabelType (bool);

    void setBgColor (juce::Colour);
    void setTrkBgColor (juce::Colour);
    void enablementChanged() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    // Rectangles of the knob and the circles (none, or two) for a control of W x H.
    static void computeLayout (int W, int H, int layoutType, bool noLabel, bool verticalBar,
                               juce::Rectangle<int>& knob, std::vector<juce::Rectangle<int>>& circles);
    // Side of two equal squares of nominal side s that fit with 3 pixels to spare into L.
    static int fitSide (int s, int L) noexcept;

    juce::SharedResourcePointer<VykCLAF_FxKnob4> fxKnob4Look;
    juce::SharedResourcePointer<VykCLAF_FxKnobFlat> fxKnobFlatLook;
    juce::SharedResourcePointer<VykCLAF_ModKnob2> modKnob2Look;
    std::shared_ptr<Scurve<double>> depthCurve;

    int layoutType = 0;
    bool noLabelType = false;
    juce::Rectangle<int> knobBounds;
    std::vector<juce::Rectangle<int>> circleBounds;
    FxKnob knob;
    FxModKnob circle1, circle2;
    juce::Colour background { 0xff202020 };

private:
    std::unique_ptr<vyk::SliderAttachment> knobAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykModulatableKnob)
};
