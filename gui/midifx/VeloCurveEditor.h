#pragma once

#include "gui/base/GuiBase.h"
#include "engines/midifx/VeloCurve.h"

// The velocity curve editor: points on a field, joined by lines at break points and
// bent by curve points. The first point stays on the left edge and the last on the
// right edge; a right-click (or control-click) on a middle break point turns it into a
// curve point, on a curve point deletes it, on a blank place adds a break point. Every
// edit is written to the curve tree ("velocurve", one child per point in x order) with
// undo. 300 ms after the last repaint the curve is rendered from the tree by the shared
// curve renderer and handed to the velocity panel.
class VykEnvPointsControlField : public VykMarquill2_GuiBase,
                                 public juce::ComponentListener,
                                 public juce::SettableTooltipClient
{
public:
    enum Kind
    {
        firstKind,
        middleKind,
        lastKind
    };

    class ControlPoint : public juce::Component,
                         public juce::SettableTooltipClient
    {
    public:
        explicit ControlPoint (Kind k) : kind (k) {}
        void setBreakPointFlag (bool isBreak);
        // Factors from a position in the field (x from 0.005 for a curve point).
        void updatePosFactor (juce::Point<int> fieldPos, int fieldW, int fieldH);
        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override;

        Kind kind;
        bool breakFlag = true, dragging = false;
        float xFactor = 0.0f, yFactor = 0.0f;
        juce::Colour colour { 0xff0068b7 };
        juce::Colour outline { 0xff000000 };
    };

    class Constrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool, bool, bool, bool) override;
        Kind kind = middleKind;
        int fieldW = 0, fieldH = 0;
    };

    VykEnvPointsControlField (juce::ValueTree curveTree, juce::UndoManager&);
    ~VykEnvPointsControlField() override;

    // Writes the default diagonal to the tree (undoable) and makes its two points.
    void createInitialPoints();
    // Rebuilds the points from the curve tree (the argument is not read).
    void updateControlPointsWithTree (juce::ValueTree& unused);
    void updateControlPointsWithTree()
    {
        juce::ValueTree t;
        updateControlPointsWithTree (t);
    }
    void clearAllPoints();
    void updateCompColor() override;
    void sortControlPoints();

    void resized() override;
    void resize_guiBounds() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void timerCallback (int id) override;

    // The last rendered table (empty until the first render).
    const juce::Array<float>& getRenderedTable() const noexcept { return rendered; }

    juce::ValueTree curveTree;
    juce::UndoManager& undoManager;
    juce::OwnedArray<ControlPoint> points;
    juce::Path curvePath;
    float lineWidth = 1.0f;
    int pointSize = 0;

private:
    ControlPoint* makePoint (Kind, bool isBreak, float x, float y);
    void placePoint (ControlPoint&);
    void drawEnvLine (juce::Graphics&);
    void updateControlPointAtLocation();
    void changeBreakCurvePointAtLocation (juce::Point<int>);
    void addingControlCurvePoint (juce::Point<int>);
    ControlPoint* pointAt (juce::Point<int>) const;

    juce::CriticalSection pointLock;
    juce::ComponentDragger dragger;
    Constrainer constrainer;
    ControlPoint* pressed = nullptr;
    int selectedIndex = -1;
    juce::Array<float> rendered;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykEnvPointsControlField)
};
