/*
 * Edits a breakpoint envelope and turns it into a lookup table for modulation. Each point is a
 * small child component that stores its place as fractions of the field and also has pixel bounds.
 * An edit ends in contentChanged, which sorts the points and starts a short timer; the timer
 * builds a path, samples it into the table, hands that to the shared data and then starts a second
 * timer that writes the point tree. The tree is copied under data.lock, and bulk changes to the
 * point list are made under editorLock. The enclosing panel arranges the field, a play position
 * bar and two help labels.
 */
#include "gui/modulation/MpeEnvEditor.h"
#include "gui/modulation/ModPresetFiles.h"
#include <algorithm>
#include <cmath>

namespace
{
// Size the table is rendered for while the field has not been laid out yet.
constexpr int referenceW = 1000, referenceH = 400;

// Unit indices count from 0 but tree names from 1, so index 0 gives "mpe1".
juce::String treeName (int unitIndex) { return "mpe" + juce::String (unitIndex + 1); }
} // namespace

//============================================================================== EnvControlPoint
EnvControlPoint::EnvControlPoint()
{
    // Hover repaints are requested by hand in mouseEnter and mouseExit, so the automatic ones are
    // off.
    setRepaintsOnMouseActivity (false);
}

// Null unless the direct parent is the field, so callers test the result before using it.
VykMPE_EnvPointsControlField* EnvControlPoint::field() const
{
    return dynamic_cast<VykMPE_EnvPointsControlField*> (getParentComponent());
}

bool EnvControlPoint::isHovered() const { return dragging || isMouseOverOrDragging(); }

void EnvControlPoint::mouseEnter (const juce::MouseEvent&) { repaint(); }

void EnvControlPoint::mouseExit (const juce::MouseEvent&)
{
    // During a drag the pointer can leave the component while the hover look must stay; mouseUp
    // does the repaint in that case.
    if (! isHovered())
        repaint();
}

void EnvControlPoint::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
    {
        // The field may delete this very point in popupPressAt, so nothing here may touch a member
        // after the call.
        if (auto* f = field())
            f->popupPressAt (e.getEventRelativeTo (f).position);
        return;
    }
    // Set only for a plain press, so mouseDrag ignores a popup press that then moves.
    dragging = true;
    dragger.startDraggingComponent (this, e);
}

void EnvControlPoint::mouseDrag (const juce::MouseEvent& e)
{
    // Moving the component notifies the field as its listener, which schedules a new table.
    // xFactor and yFactor keep their values from before the drag until the release.
    if (dragging)
        dragger.dragComponent (this, e, &constrainer);
}

void EnvControlPoint::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;
    // The release writes the new pixel position back into the fractions.
    if (auto* f = field())
        f->releaseAt (e.getEventRelativeTo (f).position);
    repaint();
}

void EnvControlPoint::resized()
{
    const auto b = getLocalBounds().toFloat();
    area = { 1.0f, 1.0f, juce::jmax (b.getWidth() - 2.0f, 0.0f), juce::jmax (b.getHeight() - 2.0f, 0.0f) };
    cross.clear();
    cross.startNewSubPath (area.getX(), area.getCentreY());
    cross.lineTo (area.getRight(), area.getCentreY());
    cross.startNewSubPath (area.getCentreX(), area.getY());
    cross.lineTo (area.getCentreX(), area.getBottom());
    // At least 60 percent of the point must stay inside the field, which keeps its centre inside
    // too. A 46-pixel point keeps 27 pixels visible, so its x stops at -19 and its centre at 4.
    const int mh = (int) (0.6 * getHeight()), mw = (int) (0.6 * getWidth());
    constrainer.setMinimumOnscreenAmounts (mh, mw, mh, mw);
}

// Converts field pixels into fractions of the field. A field without a size leaves the old
// fractions alone and avoids a division by zero.
void EnvControlPoint::updatePosFactor (juce::Point<float> p, float w, float h)
{
    if (w <= 0.0f || h <= 0.0f)
        return;
    // A curve point placed here stays off the left edge: in a field 1000 wide, a position of 2
    // gives 0.005 instead of 0.002. Loading and shifting limit x to 0..1 only.
    const float minX = breakPointFlag ? 0.0f : 0.005f;
    xFactor = juce::jlimit (minX, 1.0f, p.x / w);
    yFactor = juce::jlimit (0.0f, 1.0f, p.y / h);
}

void EnvControlPoint::paint (juce::Graphics& g)
{
    if (breakPointFlag)
        drawBreakPoint (g);
    else
        drawCurvePoint (g);
}

void EnvControlPoint::drawBreakPoint (juce::Graphics& g)
{
    const float w = area.getWidth();
    if (isHovered())
    {
        g.setColour (pointColour);
        // Taking a quarter off each side leaves a dot of half the diameter inside the hover ring.
        g.fillEllipse (area.reduced (w / 4.0f));
        g.setColour (pointColour.brighter (0.7f).withAlpha (0.8f));
        g.drawEllipse (area, juce::jmax (0.12f * w, 1.0f));
        return;
    }
    g.setColour (pointColour);
    g.fillEllipse (area);
    g.setColour (theme->getColor (vykcolor::panelBackground));
    g.drawEllipse (area, juce::jmax (0.15f * w, 1.0f));
}

void EnvControlPoint::drawCurvePoint (juce::Graphics& g)
{
    const float w = area.getWidth();
    g.setColour (pointColour);
    g.strokePath (cross, juce::PathStrokeType (juce::jmax (0.12f * w, 1.0f)));
    if (isHovered())
    {
        g.setColour (pointColour.brighter (0.3f).withAlpha (0.8f));
        g.drawEllipse (area, juce::jmax (0.12f * w, 1.0f));
    }
}

//============================================================================== field
VykMPE_EnvPointsControlField::VykMPE_EnvPointsControlField (MpeData<float>& d, int unit) : data (d)
{
    unitIndex = unit;
    {
        // A ValueTree is a handle to shared data, so pointsTree and data.envPointTree name the
        // same tree. Later updates copy into it instead of assigning a new one, which keeps both
        // handles in step.
        const juce::ScopedLock sl (data.lock);
        if (! data.envPointTree.isValid())
            data.envPointTree = juce::ValueTree (treeName (unit));
        pointsTree = data.envPointTree;
    }

    std::unique_ptr<juce::XmlElement> xml;
    {
        // The tree is turned into XML under the lock, and the parsing happens after it is
        // released.
        const juce::ScopedLock sl (data.lock);
        if (pointsTree.getNumChildren() > 0)
            xml = pointsTree.createXml();
    }
    // Loading without a render keeps the table the data already has. With no stored points, or
    // none usable, one break point at the bottom left is made; y counts downwards, so 1 is level
    // 0.
    if (xml == nullptr || ! loadPoints (xml.get(), false))
    {
        addPoint (true, 0.0f, 1.0f, false);
        updateValueTreeState();
    }
    setOpaque (true);
    setBufferedToImage (true);
}

VykMPE_EnvPointsControlField::~VykMPE_EnvPointsControlField()
{
    // With the callback gone, flushPending writes the tree itself and calls nothing outside during
    // destruction. Edits still waiting on a timer reach the table and the tree this way before the
    // timers stop.
    onTreeRefresh = nullptr;
    flushPending();
    stopTimer (renderTimer);
    stopTimer (treeTimer);
    for (auto* p : points)
        p->removeComponentListener (this);
}

bool VykMPE_EnvPointsControlField::isPopupClick (const juce::MouseEvent& e)
{
    return e.mods.isPopupMenu() || e.mods.isCtrlDown();
}

// Creates a point and places it if the field already has a layout; otherwise layoutPoints does so
// later. The caller checks the maxPoints limit.
EnvControlPoint* VykMPE_EnvPointsControlField::addPoint (bool isBreak, float x, float y, bool recolour)
{
    auto* p = points.add (new EnvControlPoint());
    p->breakPointFlag = isBreak;
    p->xFactor = x;
    p->yFactor = y;
    if (recolour)
        p->pointColour = baseColor;
    p->setMouseCursor (juce::MouseCursor::NoCursor);
    addAndMakeVisible (p);
    if (pointSize > 0)
    {
        const int w = getWidth(), h = getHeight();
        p->setBounds ((int) (x * (float) w) - pointSize / 2, (int) (y * (float) h) - pointSize / 2, pointSize, pointSize);
    }
    // The listener is added after the bounds are set, so the initial placement does not count as
    // an edit.
    p->addComponentListener (this);
    return p;
}

// Tests the square bounds and not the drawn circle; where points overlap, the first in list order
// is found.
EnvControlPoint* VykMPE_EnvPointsControlField::pointAt (juce::Point<float> p) const
{
    const auto ip = p.toInt();
    for (auto* pt : points)
        if (pt->getBounds().contains (ip))
            return pt;
    return nullptr;
}

std::vector<VykMPE_EnvPointsControlField::PointState> VykMPE_EnvPointsControlField::getPoints() const
{
    std::vector<PointState> out;
    for (auto* p : points)
        out.push_back ({ p->breakPointFlag, p->xFactor, p->yFactor });
    return out;
}

//------------------------------------------------------------------------------ gestures
void VykMPE_EnvPointsControlField::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
        popupPressAt (e.position);
}

void VykMPE_EnvPointsControlField::mouseUp (const juce::MouseEvent& e)
{
    releaseAt (e.position);
}

void VykMPE_EnvPointsControlField::popupPressAt (juce::Point<float> pos)
{
    // A popup press steps through a cycle: empty space gets a break point, a break point becomes a
    // curve point, and a curve point is removed.
    const float w = (float) getWidth(), h = (float) getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;
    if (auto* hit = pointAt (pos))
    {
        // The last remaining point is neither converted nor removed, so this gesture cannot empty
        // the list.
        if (points.size() < 2)
            return;
        if (hit->breakPointFlag)
        {
            hit->breakPointFlag = false;
            hit->repaint();
        }
        else
        {
            // Deletes the component, which may be the one whose mouseDown led here; hit is invalid
            // afterwards.
            hit->removeComponentListener (this);
            points.removeObject (hit);
        }
        contentChanged();
        return;
    }
    if (points.size() >= maxPoints)
        return;
    auto* p = addPoint (true, 0.0f, 0.0f);
    p->updatePosFactor (pos, w, h);
    // The size has to be set first because setCentrePosition works from the current size.
    p->setBounds (pointSize > 0 ? pointSize : 1, pointSize > 0 ? pointSize : 1, pointSize, pointSize);
    p->setCentrePosition (juce::roundToInt (p->xFactor * w), juce::roundToInt (p->yFactor * h));
    contentChanged();
}

void VykMPE_EnvPointsControlField::releaseAt (juce::Point<float> pos)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;
    // A release outside the field is pulled back to its border, so a point dragged to the edge can
    // still be found there.
    pos = { juce::jlimit (0.0f, w, pos.x), juce::jlimit (0.0f, h, pos.y) };
    if (auto* p = pointAt (pos))
    {
        // The centre of the point counts, not the pointer, so grabbing it off-centre does not
        // shift it. A 46-pixel point at x 477 in a field 1000 wide gives 0.5.
        p->updatePosFactor (p->getBounds().toFloat().getCentre(), w, h);
        contentChanged();
    }
}

// This is how a drag becomes an edit; a change of size alone does not count.
void VykMPE_EnvPointsControlField::componentMovedOrResized (juce::Component&, bool wasMoved, bool)
{
    if (wasMoved)
        contentChanged();
}

//------------------------------------------------------------------------------ operations
void VykMPE_EnvPointsControlField::clearAllPoints()
{
    {
        const juce::ScopedLock sl (editorLock);
        points.clear();
        addPoint (true, 0.0f, 1.0f);
        layoutPoints();
    }
    presetNameValue = "init*";
    contentChanged();
}

void VykMPE_EnvPointsControlField::randomizeBreakCurvePoints()
{
    {
        const juce::ScopedLock sl (editorLock);
        points.clear();
        if (reseedFromSystem)
            random.setSeedRandomly();
        // Gives 2 to 11 break points and at least one curve point, but never more curve points
        // than break points. Draws of 1 and 7 give two of each.
        const int r1 = random.nextInt (12);
        const int breakCount = r1 > 2 ? r1 : 2;
        const int r2 = random.nextInt (12);
        const int curveCount = r2 >= 1 ? juce::jmin (breakCount, r2) : 1;
        for (int i = 0; i < breakCount + curveCount; ++i)
        {
            const float x = random.nextFloat();
            const float y = random.nextFloat();
            addPoint (i < breakCount, x, y);
        }
        layoutPoints();
    }
    contentChanged();
}

// Moves the points sideways by a hundredth of the width and wraps them round: shifting left takes
// 0.005 to 0.995, shifting right takes 0.995 to 0.005.
void VykMPE_EnvPointsControlField::shiftBreakCurvePoints (bool left)
{
    {
        const juce::ScopedLock sl (editorLock);
        const float d = left ? -0.01f : 0.01f;
        for (auto* p : points)
        {
            float x = p->xFactor + d;
            if (left && x < 0.0f)
                x += 1.0f;
            if (! left && x > 1.0f)
                x -= 1.0f;
            p->xFactor = juce::jlimit (0.0f, 1.0f, x);
            // The height is held just inside the field, so a point at 1.0 becomes 0.9999 after a
            // shift.
            p->yFactor = juce::jlimit (0.00001f, 0.9999f, p->yFactor);
        }
        layoutPoints();
    }
    contentChanged();
}

//------------------------------------------------------------------------------ tree and text
void VykMPE_EnvPointsControlField::updateValueTreeState()
{
    // The write happens now, so a pending one is no longer needed.
    stopTimer (treeTimer);
    treeDirty = false;
    // The new tree carries no properties, so the copy below also drops the preset name and path
    // from the shared tree. A caller that needs them there must set them again afterwards.
    juce::ValueTree fresh (treeName (unitIndex));
    int k = 1;
    for (auto* p : points)
    {
        // loadPoints recognises points by this prefix, so both spellings must stay the same.
        juce::ValueTree child ("poinst" + juce::String (k++));
        child.setProperty ("xfactor", (double) p->xFactor, nullptr);
        child.setProperty ("yfactor", (double) p->yFactor, nullptr);
        child.setProperty ("breakflag", p->breakPointFlag, nullptr);
        fresh.appendChild (child, nullptr);
    }
    // The tree is built outside the lock and copied in one step, so a reader holding the lock does
    // not meet a half-written list.
    const juce::ScopedLock sl (data.lock);
    pointsTree.copyPropertiesAndChildrenFrom (fresh, nullptr);
}

bool VykMPE_EnvPointsControlField::loadPoints (const juce::XmlElement* xml, bool render)
{
    if (xml == nullptr)
        return false;

    // Everything is parsed into a plain list first, so XML that is refused leaves the current
    // points and the tree unchanged.
    std::vector<PointState> loaded;
    int pointChildren = 0;
    for (auto* child : xml->getChildIterator())
    {
        if (! child->getTagName().startsWith ("poinst"))
            continue;
        // Counted before the checks, to tell XML without points, which gives the default point,
        // from XML whose points are all unusable, which is refused.
        ++pointChildren;
        if ((int) loaded.size() >= maxPoints)
            continue;
        const double x = child->getStringAttribute ("xfactor").getDoubleValue();
        const double y = child->getStringAttribute ("yfactor").getDoubleValue();
        // Infinite or NaN coordinates are skipped, as limiting to 0..1 would not repair a NaN. A
        // missing attribute reads as 0.
        if (! std::isfinite (x) || ! std::isfinite (y))
            continue;
        loaded.push_back ({ child->getStringAttribute ("breakflag").getIntValue() != 0,
                            juce::jlimit (0.0f, 1.0f, (float) x), juce::jlimit (0.0f, 1.0f, (float) y) });
    }
    if (pointChildren > 0 && loaded.empty())
        return false;
    if (loaded.empty())
        loaded.push_back ({ true, 0.0f, 1.0f });

    {
        const juce::ScopedLock el (editorLock);
        for (auto* p : points)
            p->removeComponentListener (this);
        points.clear();
        for (const auto& s : loaded)
            addPoint (s.isBreak, s.x, s.y);

        // The shared tree takes the cleaned points and the name and path texts.
        juce::ValueTree fresh (treeName (unitIndex));
        // These two texts must be carried over by hand because the copy below replaces all
        // properties of the shared tree. Each is cut to 1024 characters.
        for (auto* key : { "presetname", "loadedpresetpath" })
            if (xml->hasAttribute (key))
                fresh.setProperty (key, xml->getStringAttribute (key).substring (0, 1024), nullptr);
        int k = 1;
        for (const auto& s : loaded)
        {
            juce::ValueTree child ("poinst" + juce::String (k++));
            child.setProperty ("xfactor", (double) s.x, nullptr);
            child.setProperty ("yfactor", (double) s.y, nullptr);
            child.setProperty ("breakflag", s.isBreak, nullptr);
            fresh.appendChild (child, nullptr);
        }
        // Taken while editorLock is held; code that needs both locks must take them in this order
        // to avoid a deadlock.
        const juce::ScopedLock sl (data.lock);
        pointsTree.copyPropertiesAndChildrenFrom (fresh, nullptr);
    }
    resized();
    if (render)
    {
        // contentChanged schedules the table render. The tree already holds these points, so its
        // dirty mark and timer are cleared again; the render timer will still start a tree write
        // once it has fired.
        contentChanged();
        treeDirty = false;
        stopTimer (treeTimer);
    }
    else
    {
        sortPoints();
        repaint();
    }
    return true;
}

juce::XmlElement VykMPE_EnvPointsControlField::getXmlStateForSaveingPreset (const juce::String& name)
{
    // Brings the table and then the tree up to date, so the XML holds the latest edits. The name
    // is set on the returned copy only, not on the shared tree.
    renderIfPending();
    updateValueTreeState();
    std::unique_ptr<juce::XmlElement> xml;
    {
        const juce::ScopedLock sl (data.lock);
        xml = pointsTree.createXml();
    }
    juce::XmlElement out (xml != nullptr ? *xml : juce::XmlElement (treeName (unitIndex)));
    out.setAttribute ("presetname", name);
    return out;
}

void VykMPE_EnvPointsControlField::getStateAsString (juce::String& out, const juce::String& name)
{
    out = getXmlStateForSaveingPreset (name).toString();
}

bool VykMPE_EnvPointsControlField::setStateFromString (const juce::String& text)
{
    // Text that does not parse gives false and changes nothing.
    auto xml = vykmodpresets::parsePresetText (text);
    return xml != nullptr && loadStateFromXML (xml.get());
}

void VykMPE_EnvPointsControlField::presetChanged()
{
    // Rereads the points from the shared tree. The pending render is cancelled below because it
    // would replace the table that came with the state.
    std::unique_ptr<juce::XmlElement> xml;
    {
        const juce::ScopedLock sl (data.lock);
        xml = pointsTree.createXml();
    }
    // The table came with the state; the points are only redrawn.
    stopTimer (renderTimer);
    loadPoints (xml.get(), false);
}

//------------------------------------------------------------------------------ rendering
juce::Path VykMPE_EnvPointsControlField::buildEnvelopePath (const std::vector<DrawPoint>& pts, float w, float h)
{
    juce::Path path;
    // The line starts and ends on the base line outside the visible width, so closing it runs
    // along the bottom. Without points the result is a flat base line.
    path.startNewSubPath (-10.0f, h);
    if (pts.empty())
    {
        path.lineTo (w + 20.0f, h);
        return path;
    }
    const auto& first = pts.front().bounds;
    // A first point whose left edge is below pixel 2 sets the starting height; otherwise the
    // envelope starts on the base line. For a 46-pixel point this means a centre at 24 or less.
    // The same height is used at the right end, so the cycle ends where it began.
    const bool atLeft = first.getX() < 2;
    const float startY = atLeft ? (float) (first.getY() + first.getHeight() / 2) : h;
    path.lineTo (atLeft ? (float) first.getX() : 0.0f, startY);

    for (size_t i = 0; i < pts.size(); ++i)
    {
        const auto c = pts[i].bounds.toFloat().getCentre();
        if (pts[i].isBreak)
        {
            path.lineTo (c);
            continue;
        }
        // A curve point is the control point of a quadratic curve: the line bends towards it
        // without passing through it. Between two curve points the curve ends halfway, so
        // neighbours join smoothly; points at (200, 100) and (400, 300) meet at (300, 200).
        juce::Point<float> end;
        if (i + 1 == pts.size())
            end = { w, startY };
        else if (pts[i + 1].isBreak)
            end = pts[i + 1].bounds.toFloat().getCentre();
        else
            end = (c + pts[i + 1].bounds.toFloat().getCentre()) * 0.5f;
        path.quadraticTo (c, end);
    }
    const auto& last = pts.back().bounds;
    if ((float) (last.getX() + last.getWidth() / 2) < w - 2.0f)
        path.lineTo (w, startY);
    path.lineTo (w + 20.0f, h);
    return path;
}

void VykMPE_EnvPointsControlField::renderPath (const juce::Path& closedPath, float w, float h, float* out, int n)
{
    std::vector<juce::Line<float>> segments;
    // The curves are broken into straight segments in drawing order, which the search below relies
    // on.
    for (juce::PathFlatteningIterator it (closedPath, juce::AffineTransform(), 1.0f); it.next();)
        segments.emplace_back (it.x1, it.y1, it.x2, it.y2);

    // The probes start two steps in and stop before the right edge. With n = 95 a step is a
    // hundredth of the width, and they run from 0.02 to 0.96 of it.
    const float step = w / (float) (n + 5);
    float x = 2.0f * step;
    for (int i = 0; i < n; ++i)
    {
        // Each entry comes from a vertical line through the path. The first crossing in drawing
        // order wins, so the closing line along the bottom, which comes last, does not hide the
        // envelope.
        const juce::Line<float> probe (x, 0.0f, x, h);
        float y = 0.0f;
        for (const auto& s : segments)
        {
            juce::Point<float> hit;
            if (s.intersects (probe, hit))
            {
                y = hit.y;
                break;
            }
        }
        // Pixels count downwards and levels upwards: with h = 400, a crossing at y = 100 gives
        // 0.75.
        double v = 1.0 - (double) y / (double) juce::jmax (h, 1.0f);
        v = std::isfinite (v) ? juce::jlimit (0.0, 1.0, v) : 0.0;
        out[i] = (float) v;
        x += step;
    }
}

juce::Rectangle<int> VykMPE_EnvPointsControlField::renderGeometry (int& ps) const
{
    // A field that is not laid out, or is under 8 pixels in either direction, is rendered at the
    // reference size, so the table does not depend on the editor being shown. The point size there
    // is 46, the same share of the height as in resize_guiBounds.
    if (getWidth() >= 8 && getHeight() >= 8 && pointSize > 0)
    {
        ps = pointSize;
        return getLocalBounds();
    }
    ps = (int) (0.115 * referenceH);
    return { 0, 0, referenceW, referenceH };
}

std::vector<VykMPE_EnvPointsControlField::DrawPoint>
    VykMPE_EnvPointsControlField::drawPoints (const juce::Rectangle<int>& geometry, int ps) const
{
    std::vector<DrawPoint> out;
    // In the real layout the component bounds are used, so a drag in progress shows at once.
    // Otherwise bounds are worked out from the fractions: (0.5, 0.25) at the reference size gives
    // a box at (477, 77) with its centre at (500, 100).
    const bool laidOut = geometry == getLocalBounds();
    for (auto* p : points)
    {
        juce::Rectangle<int> b = laidOut ? p->getBounds()
                                         : juce::Rectangle<int> ((int) (p->xFactor * (float) geometry.getWidth()) - ps / 2,
                                                                 (int) (p->yFactor * (float) geometry.getHeight()) - ps / 2,
                                                                 ps, ps);
        out.push_back ({ p->breakPointFlag, b });
    }
    // Sorted by centre; the stable sort keeps the list order of points in the same column.
    std::stable_sort (out.begin(), out.end(), [] (const DrawPoint& a, const DrawPoint& b)
                      { return a.bounds.getX() + a.bounds.getWidth() / 2 < b.bounds.getX() + b.bounds.getWidth() / 2; });
    return out;
}

void VykMPE_EnvPointsControlField::renderAndHandOver()
{
    // Timers repeat until stopped, so this makes the render run once per burst of edits.
    stopTimer (renderTimer);
    int ps = 0;
    const auto g = renderGeometry (ps);
    auto path = buildEnvelopePath (drawPoints (g, ps), (float) g.getWidth(), (float) g.getHeight());
    path.closeSubPath();
    renderPath (path, (float) g.getWidth(), (float) g.getHeight(), renderTable.data(), tableSize);
    data.setNewTable (renderTable.data(), tableSize);
}

void VykMPE_EnvPointsControlField::renderIfPending()
{
    // A running render timer is the sign that an edit has not reached the table yet.
    if (isTimerRunning (renderTimer))
        renderAndHandOver();
}

void VykMPE_EnvPointsControlField::flushPending()
{
    // Finishes pending work at once, in the same order as the timers: first the table, then the
    // tree.
    renderIfPending();
    if (isTimerRunning (treeTimer) || treeDirty)
    {
        stopTimer (treeTimer);
        // The callback replaces the plain write, so whoever sets it must update the tree itself.
        if (onTreeRefresh)
            onTreeRefresh();
        else
            updateValueTreeState();
        treeDirty = false;
    }
}

void VykMPE_EnvPointsControlField::timerCallback (int id)
{
    if (id == renderTimer)
    {
        renderAndHandOver();
        // The tree follows 200 ms after the table, so it is not rewritten while edits keep coming.
        startTimer (treeTimer, 200);
    }
    else if (id == treeTimer)
    {
        stopTimer (treeTimer);
        if (onTreeRefresh)
            onTreeRefresh();
        else
            updateValueTreeState();
        treeDirty = false;
    }
}

void VykMPE_EnvPointsControlField::sortPoints()
{
    if (points.size() < 2)
        return;
    // During a drag only the pixel bounds are current, so they decide the order once there is a
    // layout; before that the fractions do.
    const bool laidOut = pointSize > 0 && getWidth() > 0;
    std::stable_sort (points.begin(), points.end(), [laidOut] (const EnvControlPoint* a, const EnvControlPoint* b)
                      {
        if (laidOut)
            return a->getX() + a->getWidth() / 2 < b->getX() + b->getWidth() / 2;
        return a->xFactor < b->xFactor; });
}

void VykMPE_EnvPointsControlField::contentChanged()
{
    sortPoints();
    treeDirty = true;
    // Starting a running timer again resets it, so the table is rendered 100 ms after the last of
    // a run of changes and not for every mouse move.
    startTimer (renderTimer, 100);
    repaint();
}

//------------------------------------------------------------------------------ layout and drawing
void VykMPE_EnvPointsControlField::layoutPoints()
{
    const int w = getWidth(), h = getHeight();
    // Uses the same rounding as addPoint and drawPoints; change all three together, or the drawn
    // points and the rendered table drift apart.
    for (auto* p : points)
        p->setBounds ((int) (p->xFactor * (float) w) - pointSize / 2, (int) (p->yFactor * (float) h) - pointSize / 2,
                      pointSize, pointSize);
}

void VykMPE_EnvPointsControlField::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const float W = (float) getWidth(), H = (float) getHeight();
    lineThickness = juce::jlimit (1.0f, 2.0f, 0.012f * H);
    // Points scale with the height: a field 400 high gets 46-pixel points.
    pointSize = (int) (0.115f * H);

    majorGrid.clear();
    majorGrid.addRectangle (1.1f, 1.1f, juce::jmax (W - 2.2f, 0.0f), juce::jmax (H - 2.2f, 0.0f));
    minorGrid.clear();
    for (int i = 1; i < 16; ++i)
    {
        // Every fourth of the sixteenth lines goes into the stronger grid, so the quarters stand
        // out.
        auto& grid = (i % 4 == 0) ? majorGrid : minorGrid;
        const float x = W * (float) i / 16.0f, y = H * (float) i / 16.0f;
        grid.addRectangle (x - 0.25f, 0.0f, 0.5f, H);
        grid.addRectangle (0.0f, y - 0.25f, W, 0.5f);
    }
}

void VykMPE_EnvPointsControlField::resized()
{
    resize_guiBounds();
    // The listeners are off during the layout, so a resize is not recorded as an edit and the list
    // is not sorted while the loop walks through it.
    for (auto* p : points)
        p->removeComponentListener (this);
    layoutPoints();
    for (auto* p : points)
        p->addComponentListener (this);
    bgImage = {}; // made again at the next paint (a field that is never shown makes none)
}

void VykMPE_EnvPointsControlField::createBgImg()
{
    // An image needs at least one pixel each way, even when the field has no size.
    bgImage = juce::Image (juce::Image::RGB, juce::jmax (getWidth(), 1), juce::jmax (getHeight(), 1), true);
    juce::Graphics g (bgImage);
    g.fillAll (fixedColor (vykcolor::panelBackground));
    const juce::PathStrokeType stroke (0.5f, juce::PathStrokeType::beveled, juce::PathStrokeType::butt);
    g.setColour (baseColor.withAlpha (0.1f));
    g.strokePath (minorGrid, stroke);
    g.setColour (baseColor.withAlpha (0.3f));
    g.strokePath (majorGrid, stroke);
}

void VykMPE_EnvPointsControlField::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::panelBackground));
    if (bgImage.isNull())
        createBgImg();
    g.drawImage (bgImage, getLocalBounds().toFloat());
    sortPoints();
    int ps = 0;
    const auto geo = renderGeometry (ps);
    // Below the minimum size the geometry is the reference one and would not fit the screen, so
    // only the background is drawn.
    if (geo != getLocalBounds())
        return;
    envLine = buildEnvelopePath (drawPoints (geo, ps), (float) getWidth(), (float) getHeight());
    g.setColour (baseColor.brighter (0.1f).withAlpha (0.95f));
    g.strokePath (envLine, juce::PathStrokeType (lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (baseColor.brighter (0.1f).withAlpha (0.2f));
    // Only a copy is closed for the fill; the stroked line stays open.
    auto fill = envLine;
    fill.closeSubPath();
    g.fillPath (fill);
}

void VykMPE_EnvPointsControlField::updateCompColor()
{
    for (auto* p : points)
    {
        p->pointColour = baseColor;
        p->repaint();
    }
    // The grid lines are drawn in the base colour, so the cached image has to be made again.
    bgImage = {};
    repaint();
}

//============================================================================== position bar
VykMPE_PosBar::VykMPE_PosBar()
{
    barColour = fixedColor (vykcolor::panelBackground).brighter (0.5f).withAlpha (0.5f);
}

void VykMPE_PosBar::timerCallback (int)
{
    // While hidden, the bar keeps its old position and catches up on the first tick after it shows
    // again.
    if (! isShowing() || source == nullptr)
        return;
    const float p = source->load();
    // A position that is not finite is shown as 0, and a repaint is asked for only when the value
    // changes.
    const float np = std::isfinite (p) ? juce::jlimit (0.0f, 1.0f, p) : 0.0f;
    if (np != position)
    {
        position = np;
        repaint();
    }
}

void VykMPE_PosBar::resized()
{
    const auto b = getLocalBounds().toFloat();
    barArea = { b.getX(), b.getY() + 0.5f, juce::jmax (b.getWidth(), 0.0f), juce::jmax (b.getHeight() - 1.0f, 0.0f) };
}

void VykMPE_PosBar::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
    // A position of 0.25 fills 100 pixels of a bar 400 wide.
    const float wBar = position * barArea.getWidth();
    if (wBar > 0.0f)
    {
        g.setColour (barColour);
        g.fillRect (barArea.withWidth (wBar));
    }
}

//============================================================================== envelope panel
VykMPE_EnvPanel::VykMPE_EnvPanel (MpeData<float>& data, int unit) : pointsField (data, unit)
{
    unitIndex = unit;
    addAndMakeVisible (pointsField);
    addAndMakeVisible (posBar);
    posBar.toBack();
    const char* texts[2] = { "add break point = right click", "break point -> curve point -> delete point = right click on it" };
    for (int i = 0; i < 2; ++i)
    {
        auto& l = helpLabels[i];
        addAndMakeVisible (l);
        l.setText (texts[i], juce::dontSendNotification);
        l.setLookAndFeel (&labelLook.get());
        l.setEditable (false);
        l.setInterceptsMouseClicks (false, false);
        l.setJustificationType (juce::Justification::centred);
        l.setOpaque (true);
        l.setColour (juce::Label::backgroundColourId, themeColor (vykcolor::panelBackground));
        l.setColour (juce::Label::textColourId, baseColor.brighter (0.5f).withAlpha (0.7f));
    }
    // Not buffered itself: the field keeps its own image, and a cached panel image would
    // take the field's pixels by blending them over pixels the panel never painted.
    setOpaque (true);
}

VykMPE_EnvPanel::~VykMPE_EnvPanel()
{
    // The labels must let go of the look before the panel gives up its share of it.
    for (auto& l : helpLabels)
        l.setLookAndFeel (nullptr);
}

juce::ValueTree VykMPE_EnvPanel::getValueTreeState()
{
    // Pending edits are rendered and written first. The result is a handle to the shared tree, not
    // a copy, and the write has dropped its name and path properties.
    pointsField.renderIfPending();
    pointsField.updateValueTreeState();
    return pointsField.pointsTree;
}

void VykMPE_EnvPanel::updateCompColor()
{
    pointsField.setBaseColor (baseColor);
    posBar.barColour = baseColor.brighter (0.1f).withAlpha (0.7f);
    for (auto& l : helpLabels)
    {
        l.setColour (juce::Label::backgroundColourId, themeColor (vykcolor::panelBackground));
        l.setColour (juce::Label::textColourId, baseColor.brighter (0.1f).withAlpha (0.9f));
    }
    repaint();
}

void VykMPE_EnvPanel::paint (juce::Graphics& g) { g.fillAll (themeColor (vykcolor::panelBackground)); }

void VykMPE_EnvPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const double W = getWidth(), H = getHeight();
    // From the top come a margin, a thin strip for the position bar, the field, and 8 percent of
    // the height for the help texts. A panel of 1000 by 400 gives a field area at (20, 30) of 959
    // by 317; the min and max calls keep tiny panels from going negative.
    const double m = 0.051 * H;
    const double innerW = juce::jmax (W - 2 * m, 0.0), innerH = juce::jmax (H - 2 * m, 0.0);
    const double t = juce::jmin (innerH, juce::jmax (0.025 * H, 1.0));
    const double r = innerH - t;
    fieldArea = { juce::roundToInt (m), juce::roundToInt (m + t), juce::roundToInt (innerW),
                  juce::roundToInt (r - juce::jmin (r, 0.08 * H)) };
}

void VykMPE_EnvPanel::resized()
{
    resize_guiBounds();
    const auto fa = fieldArea;
    pointsField.setBounds (fa.reduced (2));
    // For that 1000 by 400 panel the bar runs from y = 9 to 21, and the labels start at y = 348
    // with a height of 51.
    const int i = juce::jmax ((int) (0.022 * getHeight()), 1);
    const int top = i + 1, bottom = fa.getY() - i - 1;
    posBar.setBounds (fa.getX(), top, fa.getWidth(), juce::jmax (bottom - top, 0));
    const int ly = fa.getBottom() + 1, lh = juce::jmax (getHeight() - 1 - ly, 0);
    const int w1 = (int) (0.34 * fa.getWidth());
    helpLabels[0].setBounds (fa.getX(), ly, w1, lh);
    const int x2 = fa.getX() + w1 + 1;
    helpLabels[1].setBounds (x2, ly, juce::jmax ((int) (0.93 * getWidth()) - x2, 0), lh);
}
