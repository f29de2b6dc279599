#pragma once

#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/ModMenuLabelLooks.h"
#include "engines/modulation/MpeData.h"
#include "gui/base/MotionTimer.h"

class VykMPE_EnvPointsControlField;

// One draggable point of the envelope: a break point (corner) or a curve point (bending
// control). Its position is kept as fractions of the field: x 0 = cycle start, 1 = end;
// y 0 = output 1, 1 = output 0.
class EnvControlPoint : public juce::Component
{
public:
    EnvControlPoint();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;

    // Takes the fractions from a position in the field (pixels), limited to the field.
    void updatePosFactor (juce::Point<float> posInField, float fieldW, float fieldH);

    bool breakPointFlag = true;
    float xFactor = 0.0f, yFactor = 1.0f;
    juce::Colour pointColour { 0xffb3e7ff };

private:
    VykMPE_EnvPointsControlField* field() const;
    bool isHovered() const;
    void drawBreakPoint (juce::Graphics&);
    void drawCurvePoint (juce::Graphics&);

    juce::Rectangle<float> area;
    juce::Path cross;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;
    bool dragging = false;
    juce::SharedResourcePointer<VykMarquill2_ColorTheme> theme;
};

// The drawing surface: holds the points (never fewer than one), draws grid and envelope,
// handles the right-click gestures, renders the 1024-value table the envelope engine plays
// and keeps the unit's point tree ("mpe" + N, children "poinst" + k with "xfactor",
// "yfactor", "breakflag") in step with the points.
//
// After every change the table is rendered 100 ms later (a burst of changes renders once)
// and handed to the data model under its lock; 200 ms after that the point tree is
// rewritten. Destroying the field finishes both at once, so the saved points and the
// table never disagree.
class VykMPE_EnvPointsControlField : public VykMarquill2_GuiBase, public juce::ComponentListener
{
public:
    static constexpr int tableSize = MpeData<float>::tableSize;
    // Points beyond this count are not loaded.
    static constexpr int maxPoints = MpeData<float>::maxPoints;
    static constexpr int renderTimer = 0, treeTimer = 1;

    VykMPE_EnvPointsControlField (MpeData<float>& data, int unitIndex);
    ~VykMPE_EnvPointsControlField() override;

    struct PointState
    {
        bool isBreak = true;
        float x = 0.0f, y = 1.0f;
    };

    // Replaces the points by those of the element (children "poinst" + k). Non-finite
    // coordinates are refused, others limited to 0..1; at most maxPoints are taken. An
    // element with no usable point gives the single default point unless it had point
    // children that were all refused: then nothing changes. Returns whether it loaded.
    bool loadStateFromXML (const juce::XmlElement* xml) { return loadPoints (xml, true); }
    // Writes the points into the shared point tree.
    void updateValueTreeState();
    // The point tree as a preset element with "presetname".
    juce::XmlElement getXmlStateForSaveingPreset (const juce::String& name);
    void getStateAsString (juce::String& out, const juce::String& name);
    // Loads points from clipboard text; text that is not an XML document changes nothing.
    bool setStateFromString (const juce::String& text);
    // Reloads the points from the shared tree (after a state load).
    void presetChanged();
    void addPresetNameSource (juce::Value v) { presetNameValue.referTo (v); }

    void clearAllPoints();
    void randomizeBreakCurvePoints();
    void shiftBreakCurvePoints (bool left);

    // The right-click gesture at a field position: adds a break point on empty space,
    // turns a break point into a curve point, removes a curve point (never the last point).
    void popupPressAt (juce::Point<float> p);
    // End of a gesture at a field position: the point there takes its fractions from its
    // centre, limited to the field.
    void releaseAt (juce::Point<float> p);

    // Renders now and hands the table over, without waiting for the timer.
    void renderAndHandOver();
    // Renders now when a render is waiting.
    void renderIfPending();
    // Finishes a pending render and tree refresh now.
    void flushPending();

    std::vector<PointState> getPoints() const;
    int getNumPoints() const { return points.size(); }
    EnvControlPoint* getPoint (int i) const { return points[i]; }
    const std::array<float, tableSize>& getRenderTable() const noexcept { return renderTable; }

    // The envelope outline through the given points (ordered by x) for a field of w x h
    // with square points of side `pointSize`, and its table of `tableSize` values.
    struct DrawPoint
    {
        bool isBreak = true;
        juce::Rectangle<int> bounds;
    };
    static juce::Path buildEnvelopePath (const std::vector<DrawPoint>& sorted, float w, float h);
    static void renderPath (const juce::Path& closedPath, float w, float h, float* out, int n);

    // Called when the tree refresh is due (the envelope panel adds its preset name and
    // path); without it the field rewrites the tree itself.
    std::function<void()> onTreeRefresh;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int id) override;
    void updateCompColor() override;
    void resize_guiBounds() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::ValueTree pointsTree;
    juce::Value presetNameValue;
    juce::Random random;
    // Tests fix the generator; otherwise every randomise reseeds it from the system.
    bool reseedFromSystem = true;
    juce::CriticalSection editorLock;

private:
    static bool isPopupClick (const juce::MouseEvent& e);
    bool loadPoints (const juce::XmlElement* xml, bool render);
    friend class VykMod2_MpePanel;
    EnvControlPoint* addPoint (bool isBreak, float x, float y, bool recolour = true);
    EnvControlPoint* pointAt (juce::Point<float> p) const;
    void layoutPoints();
    void sortPoints();
    // The geometry the table is rendered for: the field's size once laid out, otherwise a
    // reference size.
    juce::Rectangle<int> renderGeometry (int& pointSizeOut) const;
    std::vector<DrawPoint> drawPoints (const juce::Rectangle<int>& geometry, int ps) const;
    void contentChanged();
    void createBgImg();

    MpeData<float>& data;
    juce::OwnedArray<EnvControlPoint> points;
    int pointSize = 0;
    float lineThickness = 1.0f;
    juce::Path envLine, majorGrid, minorGrid;
    juce::Image bgImage;
    std::array<float, tableSize> renderTable {};
    bool treeDirty = false;
};

// The thin bar above the field that shows the envelope's play position (polled every
// 40 ms while showing).
class VykMPE_PosBar : public VykMarquill2_GuiBase
{
public:
    VykMPE_PosBar();
    void setSource (const std::atomic<float>* src) { source = src; }
    void timerCallback (int) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    float position = 0.0f;
    juce::Colour barColour;
    // Follows the position every 40 ms while the bar shows and the unit runs (the owner
    // adds the transport's and the unit's on values).
    VykMotionTimer posTimer { *this, 0, 40 };

private:
    const std::atomic<float>* source = nullptr;
    juce::Rectangle<float> barArea;
};

// The frame around the field: position bar above it, two help labels below.
class VykMPE_EnvPanel : public VykMarquill2_GuiBase
{
public:
    VykMPE_EnvPanel (MpeData<float>& data, int unitIndex);
    ~VykMPE_EnvPanel() override;

    void setPosSrc (const std::atomic<float>* src) { posBar.setSource (src); }
    juce::ValueTree getValueTreeState();
    void presetChanged() { pointsField.presetChanged(); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateCompColor() override;
    void resize_guiBounds() override;

    VykMPE_EnvPointsControlField pointsField;
    VykMPE_PosBar posBar;
    juce::Label helpLabels[2];

private:
    juce::SharedResourcePointer<VykMod2_CLAF_DescriptLabel> labelLook;
    juce::Rectangle<int> fieldArea;
};
