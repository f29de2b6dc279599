/*
 * Edits a velocity curve as draggable points that mirror the children of a ValueTree, one child
 * per point in left-to-right order. Points pass their mouse events to the field, which drags them
 * under a constrainer and writes the position to the tree on release. A moved point repaints the
 * field; painting sorts the points, draws the line and restarts a short timer. When the timer
 * fires, the table is rendered from the tree, not from the points, and handed to the enclosing
 * VykMidiFX_Velo. Writes go by index, so list order and tree order have to agree.
 */
#include "gui/midifx/VeloCurveEditor.h"
#include "gui/midifx/VelocityPanel.h"

namespace
{
const juce::String breakTip ("Break point: right-click turns it into a curve point");
const juce::String curveTip ("Curve point: right-click deletes it");

// Ctrl is tested separately because isPopupMenu covers it on macOS but not on each platform. Press
// and drag share this test, so a popup press cannot move a point.
bool isPopupPress (const juce::MouseEvent& e)
{
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown() || e.mods.isPopupMenu();
}
} // namespace

//============================================================================== point
void VykEnvPointsControlField::ControlPoint::setBreakPointFlag (bool isBreak)
{
    // Flag and tooltip change together here. makePoint writes the flag directly, so its callers
    // use this afterwards when the tooltip is wanted.
    breakFlag = isBreak;
    setTooltip (isBreak ? breakTip : curveTip);
}

void VykEnvPointsControlField::ControlPoint::updatePosFactor (juce::Point<int> p, int W, int H)
{
    // A curve point stays at 0.005 or more, which keeps it to the right of a first point at 0. A
    // field without size gives 0 instead of a division by zero. In y, 0 is the top and 1 the
    // bottom.
    xFactor = W > 0 ? juce::jlimit (breakFlag ? 0.0f : 0.005f, 1.0f, (float) p.x / (float) W) : 0.0f;
    yFactor = H > 0 ? juce::jlimit (0.0f, 1.0f, (float) p.y / (float) H) : 0.0f;
}

void VykEnvPointsControlField::ControlPoint::paint (juce::Graphics& g)
{
    const float w = getWidth() < 3 ? 0.0f : (float) getWidth() - 2.0f;
    const juce::Rectangle<float> r (1.0f, 1.0f, w, juce::jmax (0.0f, (float) getHeight() - 2.0f));
    const bool hovered = isMouseOverOrDragging();
    juce::Path cross;
    cross.startNewSubPath (r.getX(), r.getCentreY());
    cross.lineTo (r.getRight(), r.getCentreY());
    cross.startNewSubPath (r.getCentreX(), r.getY());
    cross.lineTo (r.getCentreX(), r.getBottom());

    // A break point is a filled disc, or a ring around a white core when hovered. A curve point is
    // a cross, which gets thinner and gains a ring when hovered.
    if (breakFlag && ! hovered)
    {
        g.setColour (colour);
        g.fillEllipse (r);
        g.setColour (outline);
        g.drawEllipse (r, juce::jmax (0.11f * r.getWidth(), 1.0f));
    }
    else if (breakFlag)
    {
        g.setColour (juce::Colours::white);
        g.fillEllipse (r.reduced (0.25f * r.getWidth()));
        g.setColour (colour.brighter (0.7f).withAlpha (0.8f));
        g.drawEllipse (r, juce::jmax (0.12f * r.getWidth(), 1.0f));
    }
    else
    {
        g.setColour (colour.brighter (4.0f).withAlpha (0.8f));
        g.strokePath (cross, juce::PathStrokeType (juce::jmax ((hovered ? 0.1f : 0.2f) * r.getWidth(), 1.0f)));
        if (hovered)
        {
            g.setColour (colour.brighter (0.7f).withAlpha (0.8f));
            g.drawEllipse (r, juce::jmax (0.1f * r.getWidth(), 1.0f));
        }
    }
}

// The event is translated into the field's coordinates, so the field can treat presses on a point
// and on empty ground alike. Drag and release are passed on in the same way.
void VykEnvPointsControlField::ControlPoint::mouseDown (const juce::MouseEvent& e)
{
    if (auto* p = getParentComponent())
        p->mouseDown (e.getEventRelativeTo (p));
}

void VykEnvPointsControlField::ControlPoint::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* p = getParentComponent())
        p->mouseDrag (e.getEventRelativeTo (p));
}

void VykEnvPointsControlField::ControlPoint::mouseUp (const juce::MouseEvent& e)
{
    if (auto* p = getParentComponent())
        p->mouseUp (e.getEventRelativeTo (p));
}

void VykEnvPointsControlField::ControlPoint::mouseExit (const juce::MouseEvent&)
{
    if (! isMouseOverOrDragging())
        repaint();
}

//============================================================================== constrainer
void VykEnvPointsControlField::Constrainer::checkBounds (juce::Rectangle<int>& b, const juce::Rectangle<int>&,
                                                         const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    if (b.getWidth() <= 0 || b.getHeight() <= 0)
        return;
    // Bounds are limited so that the centre, not the edge, stays inside the field. In a field 400
    // wide and 200 high with points of size 20, x may run from -10 to 390 and y from -10 to 190.
    const int half = (int) (0.5 * b.getHeight());
    // The end points move up and down only: the first is held at the left edge and the last at the
    // right.
    if (kind == firstKind)
        b.setX (-half);
    else if (kind == lastKind)
        b.setX (juce::jmax (-half, fieldW - half));
    else
        b.setX (juce::jlimit (-half, juce::jmax (-half, fieldW - half), b.getX()));
    // The inner jmax keeps the upper limit from falling below the lower one when the field is very
    // small.
    b.setY (juce::jlimit (-half, juce::jmax (-half, fieldH - half), b.getY()));
}

//============================================================================== field
VykEnvPointsControlField::VykEnvPointsControlField (juce::ValueTree tree, juce::UndoManager& undo)
    : curveTree (tree), undoManager (undo)
{
    curvePath.preallocateSpace (2000);
    // An empty tree is filled with the default curve first. The points made on the way are then
    // replaced by ones read back from the tree. With an invalid tree the field stays without
    // points.
    if (curveTree.isValid() && curveTree.getNumChildren() == 0)
        createInitialPoints();
    if (curveTree.isValid())
        updateControlPointsWithTree();
    setTooltip ("Right-click: add a point, or change or delete a middle point. Drag points to shape the velocity curve");
}

VykEnvPointsControlField::~VykEnvPointsControlField()
{
    stopTimer (0);
    // The points are deleted after this body ends, and without their listener they cannot call
    // back into a field that is being destroyed.
    for (auto* p : points)
        p->removeComponentListener (this);
}

// The list owns the new point, which goes to its end and has no bounds yet. The caller must move
// it if order matters and must place it.
VykEnvPointsControlField::ControlPoint* VykEnvPointsControlField::makePoint (Kind kind, bool isBreak, float x, float y)
{
    auto* p = points.add (new ControlPoint (kind));
    p->breakFlag = isBreak;
    p->xFactor = x;
    p->yFactor = y;
    p->outline = themeColor (vykcolor::panelBackground);
    p->setMouseCursor (juce::MouseCursor::NoCursor);
    addAndMakeVisible (p);
    p->addComponentListener (this);
    return p;
}

void VykEnvPointsControlField::createInitialPoints()
{
    for (auto* p : points)
        p->removeComponentListener (this);
    points.clear();
    // The dragged point was just deleted with the others, so the pointer would dangle.
    pressed = nullptr;
    // With y counted downward, these two make a straight line rising from bottom left to top
    // right.
    makePoint (firstKind, true, 0.0f, 1.0f);
    makePoint (lastKind, true, 1.0f, 0.0f);

    if (! curveTree.isValid())
        return;
    // Opens one undo step for the replacement of the whole curve.
    undoManager.beginNewTransaction();
    curveTree.removeAllChildren (&undoManager);
    auto fresh = vykvelocurve::makeDefaultTree();
    // The copy below replaces properties as well as children, so with these stripped curveTree
    // ends up with the default points and no properties.
    fresh.removeAllProperties (nullptr);
    curveTree.copyPropertiesAndChildrenFrom (fresh, &undoManager);
}

void VykEnvPointsControlField::updateControlPointsWithTree (juce::ValueTree&)
{
    const juce::ScopedLock sl (pointLock);
    // The points are built from a snapshot, so the loop works on one fixed set of children.
    const auto copy = curveTree.createCopy();
    for (auto* p : points)
        p->removeComponentListener (this);
    points.clear();
    pressed = nullptr;

    const int n = copy.getNumChildren();
    for (int i = 0; i < n; ++i)
    {
        const auto child = copy.getChild (i);
        // Reading through text accepts numbers and strings alike, and a missing value becomes 0.
        // The finite test is needed because limiting does not repair a NaN.
        auto factor = [&child] (const char* key)
        {
            const float v = child.getProperty (key).toString().getFloatValue();
            return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
        };
        const bool isBreak = child.getProperty ("breakflag").toString().getIntValue() != 0
                             || child.getProperty ("breakflag").toString() == "true";
        // The role comes from the position, not from the tree. Both ends are forced to be break
        // points whatever their stored flag says, so the line has fixed points to start and finish
        // on.
        const Kind kind = i == 0 ? firstKind : (i == n - 1 ? lastKind : middleKind);
        auto* p = makePoint (kind, kind != middleKind || isBreak, factor ("xfactor"), factor ("yfactor"));
        p->colour = baseColor;
        p->setBreakPointFlag (p->breakFlag);
    }
    // makePoint leaves points without bounds; this places them from their factors.
    resized();
    repaint();
}

void VykEnvPointsControlField::clearAllPoints()
{
    // createInitialPoints does not take the lock itself, so it is held here while the list is
    // replaced.
    const juce::ScopedLock sl (pointLock);
    createInitialPoints();
    resized();
    repaint();
}

void VykEnvPointsControlField::updateCompColor()
{
    for (auto* p : points)
    {
        p->colour = baseColor;
        p->repaint();
    }
    repaint();
}

void VykEnvPointsControlField::resized()
{
    resize_guiBounds();
}

void VykEnvPointsControlField::placePoint (ControlPoint& p)
{
    const int W = getWidth(), H = getHeight();
    // The factors mark the centre, so half the size is taken off: at W 400, xFactor 0.5 and size
    // 21, x is 190.
    p.setBounds ((int) (p.xFactor * (float) W) - pointSize / 2, (int) (p.yFactor * (float) H) - pointSize / 2,
                 pointSize, pointSize);
}

void VykEnvPointsControlField::resize_guiBounds()
{
    VykMarquill2_GuiBase::resize_guiBounds();
    const int H = getHeight();
    lineWidth = juce::jmax (0.017f * (float) H, 1.0f);
    pointSize = (int) (0.105 * H);
    // The constrainer needs the new size too, or a drag would be held to the old edges.
    constrainer.fieldW = getWidth();
    constrainer.fieldH = H;
    // Factors are written on release, so a resize during a drag puts the point back where it was
    // last released.
    for (auto* p : points)
        placePoint (*p);
}

void VykEnvPointsControlField::sortControlPoints()
{
    if (points.size() >= 2)
    {
        struct ByCentre
        {
            static int compareElements (ControlPoint* a, ControlPoint* b)
            {
                const int ca = a->getX() + a->getWidth() / 2, cb = b->getX() + b->getWidth() / 2;
                return ca < cb ? -1 : (ca > cb ? 1 : 0);
            }
        } cmp;
        // The true argument keeps points with equal centres in their present order, so they do not
        // swap from one paint to the next.
        points.sort (cmp, true);
    }
    // Sorting alone may leave a middle point before the first or after the last when they share an
    // x, so both ends are put back in their places.
    for (int i = 0; i < points.size(); ++i)
        if (points[i]->kind == firstKind && i != 0)
        {
            points.move (i, 0);
            break;
        }
    for (int i = 0; i < points.size(); ++i)
        if (points[i]->kind == lastKind && i != points.size() - 1)
        {
            points.move (i, points.size() - 1);
            break;
        }
}

void VykEnvPointsControlField::paint (juce::Graphics& g)
{
    // Runs before drawing because the line joins points in list order. During a drag the list may
    // already be reordered while the tree keeps its old order until release.
    sortControlPoints();
    drawEnvLine (g);
}

void VykEnvPointsControlField::drawEnvLine (juce::Graphics& g)
{
    curvePath.clear();
    if (points.isEmpty())
        return;

    // Uses the live bounds, not the factors, so the line follows a point while it is dragged.
    auto centre = [this] (int i)
    { return points[i]->getBounds().toFloat().getCentre(); };
    curvePath.startNewSubPath (centre (0));
    for (int i = 0; i < points.size(); ++i)
    {
        // Also catches the last point, so the code below can read i + 1.
        if (points[i]->breakFlag || i + 1 >= points.size())
        {
            curvePath.lineTo (centre (i));
            continue;
        }
        const auto next = centre (i + 1);
        // A curve point is the control point of a quadratic arc, not a point on the line. The arc
        // ends on the next break point, or halfway to the next curve point so that the arcs join
        // smoothly. Curve points at (40, 20) and (80, 60) join at (60, 40).
        const auto end = points[i + 1]->breakFlag ? next : (centre (i) + next) * 0.5f;
        curvePath.quadraticTo (centre (i), end);
    }
    curvePath = curvePath.createPathWithRoundedCorners (4.0f);
    g.setColour (fixedColor (vykcolor::fxPanelBackground).brighter (0.8f));
    g.strokePath (curvePath, juce::PathStrokeType (lineWidth));
    // Each paint starts the wait again, so the table is rendered once painting has paused for 300
    // ms and not on each step of a drag.
    startTimer (0, 300);
}

void VykEnvPointsControlField::timerCallback (int id)
{
    if (id != 0)
        return;
    // Makes the timer fire once per pause; the next paint starts it again.
    stopTimer (0);
    juce::Array<float> table;
    // On failure the last rendered table stays in use and the panel is not told.
    if (! vykvelocurve::render (curveTree, table))
        return;
    rendered = table;
    if (auto* velo = findParentComponentOfClass<VykMidiFX_Velo>())
        velo->takeRenderedCurve (table);
}

// Tests the square bounds, not the drawn shape. Where points overlap, the one earlier in the list
// wins, and null means empty ground.
VykEnvPointsControlField::ControlPoint* VykEnvPointsControlField::pointAt (juce::Point<int> pos) const
{
    for (auto* p : points)
        if (p->getBounds().contains (pos))
            return p;
    return nullptr;
}

void VykEnvPointsControlField::mouseDown (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();
    if (isPopupPress (e))
    {
        // On a point the popup press changes or deletes it, and on empty ground it adds one. The
        // return below keeps it from starting a drag.
        if (pointAt (pos) != nullptr)
            changeBreakCurvePointAtLocation (pos);
        else if (juce::Rectangle<int> (getWidth(), getHeight()).contains (pos))
            addingControlCurvePoint (pos);
        return;
    }

    pressed = pointAt (pos);
    if (pressed == nullptr)
        return;
    selectedIndex = -1;
    for (int i = 0; i < points.size(); ++i)
        if (points[i]->xFactor == pressed->xFactor)
        {
            selectedIndex = i;
            break;
        }
    // Several points on one x: the pressed point's own index is the one it must write.
    if (selectedIndex >= 0 && points[selectedIndex] != pressed)
        selectedIndex = points.indexOf (pressed);
    // One constrainer serves all points, so it must learn the role of the pressed one before the
    // drag begins.
    constrainer.kind = pressed->kind;
    pressed->dragging = true;
    dragger.startDraggingComponent (pressed, e);
}

void VykEnvPointsControlField::mouseDrag (const juce::MouseEvent& e)
{
    if (pressed != nullptr && ! isPopupPress (e))
        dragger.dragComponent (pressed, e, &constrainer);
}

void VykEnvPointsControlField::mouseUp (const juce::MouseEvent&)
{
    // Must run before pressed is cleared, because it reads the point from there. After a popup
    // press or a press on empty ground pressed is null and nothing is written.
    updateControlPointAtLocation();
    if (pressed != nullptr)
        pressed->dragging = false;
    pressed = nullptr;
}

void VykEnvPointsControlField::updateControlPointAtLocation()
{
    if (pressed == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto b = pressed->getBounds().toFloat();
    pressed->xFactor = juce::jlimit (pressed->breakFlag ? 0.0f : 0.005f, 1.0f, b.getCentreX() / (float) getWidth());
    pressed->yFactor = juce::jlimit (0.0f, 1.0f, b.getCentreY() / (float) getHeight());

    // selectedIndex dates from the press, so it still names the child in the tree even if painting
    // has sorted the list since. An index out of range gives an invalid child and ends the update.
    auto child = curveTree.getChild (selectedIndex);
    if (! child.isValid())
        return;
    // The three properties and a possible move form one undo step per drag.
    undoManager.beginNewTransaction();
    child.setProperty ("xfactor", (double) pressed->xFactor, &undoManager);
    child.setProperty ("yfactor", (double) pressed->yFactor, &undoManager);
    child.setProperty ("breakflag", pressed->breakFlag, &undoManager);

    int i = -1;
    // Finds the point's place in the sorted list so the tree can follow. A point dragged from
    // index 1 past its neighbour is found at 2, and child 1 then moves to 2.
    for (int k = 0; k < points.size(); ++k)
        if (points[k]->xFactor >= pressed->xFactor)
        {
            i = k;
            break;
        }
    if (i < 0)
        return;
    int target = i;
    // The end places are reserved. A middle point dropped at x 0 matches the first point at index
    // 0 and is sent to 1 instead.
    if (i == 0 && pressed->kind != firstKind)
        target = 1;
    else if (i == points.size() - 1 && pressed->kind != lastKind)
        target = i - 1;
    target = juce::jlimit (0, curveTree.getNumChildren() - 1, target);
    if (selectedIndex != target)
        curveTree.moveChild (selectedIndex, target, &undoManager);
}

void VykEnvPointsControlField::changeBreakCurvePointAtLocation (juce::Point<int> pos)
{
    if (points.size() < 2)
        return;
    auto* p = pointAt (pos);
    const int i = points.indexOf (p);
    // The ends do not react, so the curve keeps its first and last points.
    if (p == nullptr || p->kind != middleKind)
        return;
    // A popup press on a break point turns it into a curve point, and a second one deletes it. The
    // list index also serves as the child index.
    if (p->breakFlag)
    {
        p->setBreakPointFlag (false);
        undoManager.beginNewTransaction();
        curveTree.getChild (i).setProperty ("breakflag", false, &undoManager);
    }
    else
    {
        p->removeComponentListener (this);
        points.remove (i);
        undoManager.beginNewTransaction();
        if (i < curveTree.getNumChildren())
            curveTree.removeChild (i, &undoManager);
    }
    repaint();
}

void VykEnvPointsControlField::addingControlCurvePoint (juce::Point<int> pos)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    auto* p = makePoint (middleKind, true, 0.0f, 0.0f);
    p->colour = baseColor;
    p->setBreakPointFlag (true);
    p->updatePosFactor (pos, getWidth(), getHeight());

    // The new point is already at the end of the list, so size - 2 is the old last point's index
    // and the fallback inserts just before it. With points at 0, 0.5 and 1, a new one at 0.3 gets
    // t 1, and one at 1.0 gets t 2.
    int t = juce::jmax (0, points.size() - 2);
    for (int k = 1; k < points.size(); ++k)
        if (points[k] != p && points[k]->xFactor > p->xFactor)
        {
            t = k;
            break;
        }
    juce::ValueTree child ("point1");
    // The child is filled without undo because it is not in the tree yet; adding it complete makes
    // the insertion the one recorded change.
    child.setProperty ("xfactor", (double) p->xFactor, nullptr);
    child.setProperty ("yfactor", (double) p->yFactor, nullptr);
    child.setProperty ("breakflag", true, nullptr);
    curveTree.addChild (child, juce::jmin (t, curveTree.getNumChildren()), &undoManager);

    // Keep the list in the tree's order until the next paint sorts it.
    points.move (points.indexOf (p), t);
    p->setBounds (juce::roundToInt (p->xFactor * (float) getWidth()) - pointSize / 2,
                  juce::roundToInt (p->yFactor * (float) getHeight()) - pointSize / 2, pointSize, pointSize);
    repaint();
}

void VykEnvPointsControlField::componentMovedOrResized (juce::Component&, bool wasMoved, bool)
{
    // This is what makes the line follow a drag: each move of a point repaints the field, which
    // sorts, redraws and restarts the timer.
    if (wasMoved)
        repaint();
}
