/*
 * Builds the rows of a step-LFO editor: a palette of thirteen shapes, sixteen amplitude bars, lock
 * and on/off toggles and a rate row. The controls hold the live values; parameter attachments tie
 * them to the plugin state, while a row tree is filled from them or poured back into them with
 * keys numbered from 1. The step panel works out the columns and the other rows copy them, so it
 * has to be laid out first. Shapes reach a step by drag and drop, using a text that carries the
 * shape number. The lock row hands its state to the frame and the step panel a moment after a
 * toggle.
 */
#include "gui/modulation/StepLfoRows.h"
#include "core/ChoiceNames.h"
#include "gui/modulation/StepLfoEditor.h"
#include <algorithm>
#include <cmath>

namespace vykslfo
{
// The order of these names is the shape number: palette button k shows name k, and a click looks
// the number up again from the button's text. The names therefore have to differ from one another.
const juce::StringArray& shapeNames()
{
    return vykchoices::stepShapes();
}

// Reads a number that may come from a hand-edited or damaged preset. A missing key or a value that
// is not finite gives def; anything else is clamped, so "14" read with 0..12 becomes 12, while an
// infinite value gives def and not hi.
double readNumber (const juce::ValueTree& tree, const juce::Identifier& key, double def, double lo, double hi)
{
    if (! tree.hasProperty (key))
        return def;
    const auto& v = tree[key];
    // Text without a number in it parses as 0, so it ends up as 0 clamped into lo..hi and not as
    // def.
    const double d = v.isString() ? v.toString().getDoubleValue() : (double) v;
    return std::isfinite (d) ? juce::jlimit (lo, hi, d) : def;
}
} // namespace vykslfo

using namespace vykslfo;

//============================================================================== row base
void VykStepLfo_RowBase::copyColumns()
{
    // The columns belong to the step panel inside the enclosing editor. While this row has no such
    // parent, the old list is kept.
    auto* frame = findParentComponentOfClass<VykMod_StepLfoPanel>();
    if (frame == nullptr)
        return;
    columnRects.clear();
    // Only x and width are taken over; the height is this row's own. The x values are in the step
    // panel's coordinates, so the columns line up when both rows share the same left edge. A row
    // of height 0 ends up with an empty list.
    for (const auto& r : frame->stepPanel.columnRects)
        if (r.getWidth() > 0 && getHeight() > 0)
            columnRects.add ({ r.getX(), 0, r.getWidth(), getHeight() });
}

//============================================================================== bars and palette
void IndexSlider::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.fillAll (findColour (juce::Slider::backgroundColourId));
    const float v = (float) juce::jlimit (0.0, 1.0, getValue());
    // The shape number travels in the slider's text suffix, written there by the step panel, so
    // the bar needs no extra field for it.
    const int shape = getTextValueSuffix().getIntValue();
    g.setColour (findColour (juce::Slider::trackColourId));
    // The bar grows from the bottom: with a height of 80 and a value of 0.25 the fill starts 20
    // pixels above the lower edge.
    g.fillRect (b.withTop (b.getBottom() - v * b.getHeight()));
    // A small sketch of the shape on top of the bar.
    juce::Path p;
    const int n = 24;
    for (int i = 0; i <= n; ++i)
    {
        const float x = (float) i / n;
        // y runs from 0 (foot of the bar) to 1 (top of the fill). It is multiplied by the bar's
        // value further down, so the sketch shrinks with the amplitude.
        float y = 0.5f;
        switch (shape)
        {
            case 0:
                y = 0.5f + 0.5f * std::sin (x * juce::MathConstants<float>::twoPi);
                break;
            case 1:
                y = 0.5f - 0.5f * std::sin (x * juce::MathConstants<float>::twoPi);
                break;
            // A triangle: 0 at both ends and 1 at x = 0.5. The next case is the same curve upside
            // down.
            case 2:
                y = 1.0f - std::abs (2.0f * x - 1.0f);
                break;
            case 3:
                y = std::abs (2.0f * x - 1.0f);
                break;
            case 4:
                y = x;
                break;
            case 5:
                y = 1.0f - x;
                break;
            // A curve that starts slowly: x = 0.5 gives 0.25. The square root in case 8 bends the
            // other way and gives about 0.71 there.
            case 6:
                y = x * x;
                break;
            case 7:
                y = (1.0f - x) * (1.0f - x);
                break;
            case 8:
                y = std::sqrt (x);
                break;
            case 9:
                y = std::sqrt (1.0f - x);
                break;
            // The drop falls between points 11 and 12 of the 24 segments, since x = 0.5 already
            // counts as the second half; it is drawn as a steep slope, not as a vertical edge.
            case 10:
                y = x < 0.5f ? 1.0f : 0.0f;
                break;
            case 11:
                y = x < 0.5f ? 0.0f : 1.0f;
                break;
            // Shape 12, the last in the palette, lands here and is drawn as a flat line at the
            // bar's value.
            default:
                y = 1.0f;
                break;
        }
        // Screen y grows downwards, so the height is subtracted from the bottom edge.
        const juce::Point<float> pt (b.getX() + x * b.getWidth(), b.getBottom() - y * v * b.getHeight());
        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }
    g.setColour (findColour (juce::Slider::thumbColourId));
    g.strokePath (p, juce::PathStrokeType (1.5f));
}

// Starts a drag whose description is "steplfo" plus the shape number, for example "steplfo7". The
// step panel builds the same texts for its drop test, so both places must change together.
void WaveSelButton::mouseDrag (const juce::MouseEvent&)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // Mouse drags keep arriving while the button is held; without this test each of them would try
    // to start another drag.
    if (container == nullptr || container->isDragAndDropActive())
        return;
    container->startDragging ("steplfo" + juce::String (shapeIndex), this,
                              juce::ScaledImage (createComponentSnapshot (getLocalBounds(), true, 1.0f)), true);
}

VykStepLfo_WaveSelectPanel2::VykStepLfo_WaveSelectPanel2 (int unit)
{
    baseColor = fixedColor (vykcolor::modUnitColors + juce::jlimit (0, 3, unit));
    for (int k = 0; k < 13; ++k)
    {
        auto& b = shapeButtons[(size_t) k];
        addAndMakeVisible (b);
        // The shared group id makes the thirteen buttons exclusive: lighting one turns the
        // previous one off.
        b.setRadioGroupId (1000);
        b.setLookAndFeel (&shapeLook.get());
        b.setClickingTogglesState (true);
        b.setTooltip ("Waveform: You can change the steps waveform with drag and drop waveform component");
        b.setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
        b.setColour (juce::TextButton::buttonOnColourId, baseColor);
        b.setColour (juce::TextButton::textColourOffId, baseColor.darker (0.2f));
        b.setColour (juce::TextButton::textColourOnId, themeColor (vykcolor::panelBackground));
        b.setButtonText (shapeNames()[k]);
        b.shapeIndex = k;
        b.addListener (this);
        b.setConnectedEdges (k == 0    ? juce::Button::ConnectedOnRight
                             : k == 12 ? juce::Button::ConnectedOnLeft
                                       : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    }
    selectionSlider.setName ("waveselect");
    // Holds the selected shape for the parameter attachment. It is not added as a child, so the
    // buttons are its visible face.
    selectionSlider.setRange (0.0, 12.0, 1.0);
    setOpaque (true);
}

VykStepLfo_WaveSelectPanel2::~VykStepLfo_WaveSelectPanel2()
{
    // A queued update would call back into this object, so it is cancelled first; the attachment
    // refers to the slider and is released while the slider still exists.
    cancelPendingUpdate();
    selectionSlider.removeListener (this);
    attachment.reset();
}

void VykStepLfo_WaveSelectPanel2::setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    attachment = std::make_unique<vyk::SliderAttachment> (state, id, selectionSlider, std::initializer_list<juce::Component*> { this });
    // The selection is read from the parameter, not from the slider: a host that builds
    // the editor on a thread of its own (the VST3 on Linux builds it on the host's thread,
    // holding the message manager's lock) has the attachment hand the slider its value
    // only later, from the message loop.
    double stored = selectionSlider.getValue();
    if (auto* parameter = state.getParameter (id))
        stored = parameter->convertFrom0to1 (parameter->getValue());
    // Set before the button is lit: the synchronous notification below runs buttonClicked, which
    // finds the shape already selected and returns without writing to the parameter.
    selectedShape = juce::jlimit (0, 12, (int) stored);
    shapeButtons[(size_t) selectedShape].setToggleState (true, juce::sendNotificationSync);
    for (auto& b : shapeButtons)
        b.setComponentID (id);
    // Registered last, so that changes made to the slider while binding do not queue an update.
    selectionSlider.addListener (this);
}

void VykStepLfo_WaveSelectPanel2::sliderValueChanged (juce::Slider*)
{
    // The button change is put off to the message loop, so a burst of slider changes ends in one
    // update that reads the latest value.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void VykStepLfo_WaveSelectPanel2::handleAsyncUpdate()
{
    // The lit button follows the stored selection when a state or the host changes it.
    const int i = juce::jlimit (0, 12, (int) selectionSlider.getValue());
    // After a click on the palette the shape is already stored here, so the update that the click
    // itself caused stops at this point.
    if (i == selectedShape)
        return;
    selectedShape = i;
    // No notification, because the slider is where this value came from; sending one would go
    // round through buttonClicked again.
    shapeButtons[(size_t) i].setToggleState (true, juce::dontSendNotification);
}

void VykStepLfo_WaveSelectPanel2::buttonClicked (juce::Button* b)
{
    // In a radio group the button that goes dark can report a click as well; only the one that is
    // now lit counts.
    if (! b->getToggleState())
        return;
    const int i = shapeNames().indexOf (b->getButtonText());
    if (i < 0 || i == selectedShape)
        return;
    // Stored before the slider is set, so the slider's own callback later finds nothing left to
    // do.
    selectedShape = i;
    selectionSlider.setValue (i, juce::sendNotificationSync);
}

void VykStepLfo_WaveSelectPanel2::paint (juce::Graphics& g) { g.fillAll (themeColor (vykcolor::panelBackground)); }

void VykStepLfo_WaveSelectPanel2::resized()
{
    const int w = getWidth(), h = getHeight();
    // The factor is 1/13. A width of 500 gives buttons of 38 pixels, 494 in total, and the rest is
    // split so that the first starts at x = 3.
    const int b = juce::jmax ((int) (w * 0.07692308), 0);
    const int x0 = (int) ((w - 13 * b) * 0.5);
    for (int k = 0; k < 13; ++k)
        shapeButtons[(size_t) k].setBounds (x0 + k * b, 0, b, h);
}

//============================================================================== step bars
VykStepLfo_StepPanel::VykStepLfo_StepPanel (int unit)
{
    baseColor = fixedColor (vykcolor::modUnitColors + juce::jlimit (0, 3, unit));
    // The position in this list equals the shape number, which dropAt relies on when it looks a
    // description up.
    for (int k = 0; k < 13; ++k)
        dropDescriptions.add ("steplfo" + juce::String (k));
    initializeVtState();
    for (int k = 0; k < numSteps; ++k)
    {
        auto& bar = stepBars[(size_t) k];
        addAndMakeVisible (bar);
        bar.index = k;
        bar.setTextValueSuffix ("0");
        bar.setLookAndFeel (&barLook.get());
        bar.setSliderStyle (juce::Slider::LinearVertical);
        bar.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        bar.setRange (0.0, 1.0);
        // The bars let the mouse through to the panel, so one drag can sweep across several steps
        // and the lock test sits in one place.
        bar.setInterceptsMouseClicks (false, false);
        bar.setColour (juce::Slider::backgroundColourId, fixedColor (vykcolor::tabBackground));
        // An invisible slider per step that holds the shape as a number for its attachment; the
        // bar shows it through the suffix set in the callback below.
        auto& wave = waveSliders[(size_t) k];
        wave.setRange (0.0, 12.0, 1.0);
        wave.setValue (12.0, juce::dontSendNotification);
        wave.onValueChange = [this, k]
        {
            stepBars[(size_t) k].setTextValueSuffix (juce::String ((int) waveSliders[(size_t) k].getValue()));
            stepBars[(size_t) k].repaint();
        };
    }
    // Added after the bars so that it lies above them; it ignores the mouse so that edits reach
    // the panel underneath.
    addAndMakeVisible (stepHighlight);
    stepHighlight.setInterceptsMouseClicks (false, false);
    stepHighlight.setLookAndFeel (&highlightLook.get());
    setTooltip ("Step Wave/Amp: Sets the waveform that is triggered on that step and amplitude level of that waveform");
    setOpaque (true);
    updateCompColor();
}

VykStepLfo_StepPanel::~VykStepLfo_StepPanel()
{
    stopTimer (0);
    // The attachments refer to the sliders of this panel, so they go before those sliders do.
    attachments.clear();
}

void VykStepLfo_StepPanel::initializeVtState()
{
    rowTree = juce::ValueTree ("stepwave");
    for (int k = 1; k <= numSteps; ++k)
    {
        rowTree.setProperty ("wf_step" + juce::String (k), 0, nullptr);
        rowTree.setProperty ("wf_wave" + juce::String (k), "0", nullptr);
    }
}

// Makes the tree this row's own and pours it into the controls with notification, so bound
// parameters follow. An invalid tree leaves the controls as they are, and updateValueTreeState
// then builds a new one.
void VykStepLfo_StepPanel::setValueTreeState (juce::ValueTree tree)
{
    rowTree = tree;
    if (! tree.isValid())
        return;
    for (int k = 1; k <= numSteps; ++k)
    {
        const int shape = (int) readNumber (tree, "wf_wave" + juce::String (k), 0.0, 0.0, 12.0);
        waveSliders[(size_t) k - 1].setValue (shape, juce::sendNotificationSync);
        // Written directly as well, because a slider set to the value it already has sends no
        // change. It starts at 12 while the suffix starts at "0", so loading shape 12 into a new
        // panel would otherwise leave the suffix at "0".
        stepBars[(size_t) k - 1].setTextValueSuffix (juce::String (shape));
        stepBars[(size_t) k - 1].setValue (readNumber (tree, "wf_step" + juce::String (k), 0.0, 0.0, 1.0),
                                           juce::sendNotificationSync);
        stepBars[(size_t) k - 1].repaint();
    }
}

void VykStepLfo_StepPanel::updateValueTreeState()
{
    if (! rowTree.isValid())
        initializeVtState();
    for (int k = 1; k <= numSteps; ++k)
    {
        // Narrowed to float first, the precision that shiftStepVal also works in.
        rowTree.setProperty ("wf_step" + juce::String (k), (double) (float) stepBars[(size_t) k - 1].getValue(), nullptr);
        // The shape is saved from the bar's suffix and not from the wave slider, so the two must
        // be kept in step.
        rowTree.setProperty ("wf_wave" + juce::String (k), stepBars[(size_t) k - 1].getTextValueSuffix(), nullptr);
    }
}

void VykStepLfo_StepPanel::setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& shapePrefix,
                                          const juce::String& valuePrefix)
{
    for (int k = 1; k <= numSteps; ++k)
    {
        auto& wave = waveSliders[(size_t) k - 1];
        auto& bar = stepBars[(size_t) k - 1];
        // The wave slider is bound before its value is read for the suffix below. If the
        // attachment delivers the value later, the slider's change callback updates the suffix.
        attachments.add (new vyk::SliderAttachment (state, shapePrefix + juce::String (k), wave));
        attachments.add (new vyk::SliderAttachment (state, valuePrefix + juce::String (k), bar));
        bar.setTextValueSuffix (juce::String ((int) wave.getValue()));
        bar.setComponentID (valuePrefix + juce::String (k));
    }
}

// Turns amplitude and shape of the window's steps together. The size counts the steps after the
// first, so 0 means one step and 3 means four; a negative size does nothing. Locks are not
// consulted here.
void VykStepLfo_StepPanel::shiftStepVal (int direction, int start, int size)
{
    if (size < 0)
        return;
    // The window is copied out completely before anything is written back, since otherwise a step
    // would be overwritten before its value had moved on.
    std::vector<std::pair<float, float>> buf;
    for (int i = 0; i <= size; ++i)
    {
        const int s = windowStep (start, i);
        buf.emplace_back ((float) stepBars[(size_t) s].getValue(), (float) waveSliders[(size_t) s].getValue());
    }
    rotateWindow (buf, direction);
    for (int i = 0; i <= size; ++i)
    {
        const int s = windowStep (start, i);
        waveSliders[(size_t) s].setValue (buf[(size_t) i].second, juce::sendNotificationSync);
        stepBars[(size_t) s].setValue (buf[(size_t) i].first, juce::sendNotificationSync);
    }
}

void VykStepLfo_StepPanel::setStepStartAndSize (juce::Point<int> window)
{
    // Everything is dimmed and disabled first, then the steps of the window are lit again. The
    // enabled flag matters beyond looks: editAt refuses a disabled bar.
    for (auto& bar : stepBars)
    {
        bar.setAlpha (0.2f);
        bar.setEnabled (false);
    }
    for (int i = 0; i <= window.y; ++i)
    {
        auto& bar = stepBars[(size_t) windowStep (window.x, i)];
        bar.setAlpha (1.0f);
        bar.setEnabled (true);
    }
}

void VykStepLfo_StepPanel::showStep (int step)
{
    // -1 means that there is no step to show; the highlight stays where it was.
    if (step == -1)
        return;
    shownStep = juce::jlimit (0, 15, step);
    // Before the columns exist the highlight gets empty bounds and so is not seen.
    stepHighlight.setBounds (juce::isPositiveAndBelow (shownStep, columnRects.size()) ? columnRects[shownStep]
                                                                                      : juce::Rectangle<int>());
}

void VykStepLfo_StepPanel::timerCallback (int)
{
    // Polls the running step and moves the highlight only when it has changed, and not at all
    // while the panel is hidden.
    if (runningStep != nullptr && isShowing())
    {
        const int s = runningStep->load();
        if (s != shownStep)
            showStep (s);
    }
}

IndexSlider* VykStepLfo_StepPanel::getSliderAtLocation (juce::Point<int> p)
{
    // The bars have a small gap between them, so a point between two columns finds none and the
    // caller gets null.
    for (auto& bar : stepBars)
        if (bar.getBounds().contains (p))
            return &bar;
    return nullptr;
}

int VykStepLfo_StepPanel::columnAt (juce::Point<int> p) const
{
    for (int k = 0; k < columnRects.size(); ++k)
        if (columnRects[k].contains (p))
            return k;
    return -1;
}

// Sets the bar under the pointer from the pointer's height. The point is first limited to the area
// of the bars, so a drag that leaves the panel keeps editing the nearest step.
void VykStepLfo_StepPanel::editAt (juce::Point<int> p)
{
    // Too narrow a panel has no columns and its bars have empty bounds, so there would be no area
    // to limit the point to.
    if (columnRects.size() != numSteps)
        return;
    const auto first = stepBars[0].getBounds(), last = stepBars[15].getBounds();
    // The inner jmax keeps the upper limit from falling below the lower one when the bars are very
    // flat.
    const juce::Point<int> limited (juce::jlimit (first.getX(), last.getRight() - 1, p.x),
                                    juce::jlimit (first.getY(), juce::jmax (first.getY(), last.getBottom() - 2), p.y));
    auto* bar = getSliderAtLocation (limited);
    if (bar == nullptr || lockList[(size_t) bar->index] || ! bar->isEnabled())
        return;
    const auto b = bar->getBounds();
    // Uses the unlimited y and clamps the result, so dragging past an edge reaches the full range.
    // With a bar at y = 0 and a height of 100, y = 25 gives 0.75 and y = -10 gives 1.1, which
    // becomes 1.
    const double v = 1.0 - (double) (p.y - b.getY()) / juce::jmax (1, b.getHeight());
    bar->setValue (juce::jlimit (0.0, 1.0, v), juce::sendNotificationSync);
}

void VykStepLfo_StepPanel::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return; // a right button edits nothing: it asks for MIDI learn
    // A press has to hit a bar itself; the limiting in editAt would otherwise let a press in the
    // margin change the first or last step.
    if (getSliderAtLocation (e.getPosition()) != nullptr)
        editAt (e.getPosition());
}

void VykStepLfo_StepPanel::mouseDrag (const juce::MouseEvent& e) { editAt (e.getPosition()); }

bool VykStepLfo_StepPanel::isInterestedInDragSource (const SourceDetails& d)
{
    return isEnabled() && dropDescriptions.contains (d.description.toString());
}

void VykStepLfo_StepPanel::dropAt (const SourceDetails& d)
{
    const int shape = dropDescriptions.indexOf (d.description.toString());
    const int k = columnAt (d.localPosition);
    // Foreign descriptions, the gaps between columns and locked steps are turned down.
    if (shape < 0 || k < 0 || lockList[(size_t) k])
        return;
    // The notification updates both the bound parameter and, through the change callback, the
    // sketch on the bar.
    waveSliders[(size_t) k].setValue (shape, juce::sendNotificationSync);
}

void VykStepLfo_StepPanel::itemDropped (const SourceDetails& d) { dropAt (d); }

void VykStepLfo_StepPanel::itemDragMove (const SourceDetails& d)
{
    // With Shift held, the dragged shape is painted onto the unlocked steps it passes over,
    // without waiting for the drop.
    if (juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown())
        dropAt (d);
}

void VykStepLfo_StepPanel::paint (juce::Graphics& g) { g.fillAll (themeColor (vykcolor::panelBackground)); }

void VykStepLfo_StepPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    columnRects.clear();
    const int w = getWidth(), h = getHeight();
    // Slightly less than 1/16, which leaves a margin at the sides. A width of 800 gives columns of
    // 49 pixels, 784 in total, starting at x = 8.
    int c = (int) (w * 0.062);
    while (c > 0 && 16 * c >= w)
        --c;
    const int cw = juce::jmax (c, 0);
    // Each column loses a pixel on either side, so 2 or less would leave no bar. The list then
    // stays empty, which editAt and resized allow for.
    if (cw <= 2 || h <= 0)
        return;
    const int x0 = (int) ((w - 16 * c) * 0.5);
    for (int k = 0; k < numSteps; ++k)
        columnRects.add ({ x0 + k * cw + 1, 0, cw - 2, h });
}

void VykStepLfo_StepPanel::resized()
{
    resize_guiBounds();
    for (int k = 0; k < numSteps; ++k)
        stepBars[(size_t) k].setBounds (k < columnRects.size() ? columnRects[k] : juce::Rectangle<int>());
    // The column of the running step has moved, so the highlight is placed again even though the
    // step is the same.
    showStep (shownStep);
}

void VykStepLfo_StepPanel::updateCompColor()
{
    for (auto& bar : stepBars)
    {
        bar.setColour (juce::Slider::thumbColourId, baseColor.brighter (0.9f));
        bar.setColour (juce::Slider::trackColourId, baseColor.brighter (0.3f).withAlpha (0.9f));
        bar.repaint();
    }
    stepHighlight.setColour (juce::Label::backgroundColourId, baseColor.brighter (0.6f).withAlpha (0.2f));
    stepHighlight.setColour (juce::Label::outlineColourId, baseColor.darker (0.1f));
    // The frame look strokes in the label's text colour: the running step reads in the unit colour.
    stepHighlight.setColour (juce::Label::textColourId, baseColor.darker (0.1f));
}

//============================================================================== toggle rows
VykStepLfo_ToggleRow::VykStepLfo_ToggleRow (const juce::String& t, const juce::String& p, bool def, bool followX)
    : type (t), prefix (p), defaultState (def), followHorizontally (followX)
{
    // Uses the type, prefix and default of the derived row, which the initialiser list has already
    // set.
    initializeVtState();
    for (auto& b : buttons)
    {
        addAndMakeVisible (b);
        b.setButtonText ({});
        b.setClickingTogglesState (true);
        // The row handles the mouse itself, so one press can be drawn across several buttons.
        b.setInterceptsMouseClicks (false, false);
        b.setOpaque (true);
    }
    setOpaque (true);
}

VykStepLfo_ToggleRow::~VykStepLfo_ToggleRow() { attachments.clear(); }

void VykStepLfo_ToggleRow::initializeVtState()
{
    rowTree = juce::ValueTree (type);
    for (int k = 1; k <= numSteps; ++k)
        rowTree.setProperty (prefix + juce::String (k), defaultState ? 1 : 0, nullptr);
}

void VykStepLfo_ToggleRow::setStep (int k, bool on)
{
    // Takes a step counted from 0. The synchronous notification carries the change to the bound
    // parameter.
    buttons[(size_t) k].setToggleState (on, juce::sendNotificationSync);
}

void VykStepLfo_ToggleRow::setValueTreeState (juce::ValueTree tree)
{
    rowTree = tree;
    if (! tree.isValid())
        return;
    // Values from 0.5 upwards count as on. A missing key gives the row's default, so an incomplete
    // tree yields unlocked steps in the lock row and active ones in the on/off row.
    for (int k = 1; k <= numSteps; ++k)
        setStep (k - 1, readNumber (tree, prefix + juce::String (k), defaultState ? 1.0 : 0.0, 0.0, 1.0) >= 0.5);
}

void VykStepLfo_ToggleRow::updateValueTreeState()
{
    if (! rowTree.isValid())
        initializeVtState();
    for (int k = 1; k <= numSteps; ++k)
        rowTree.setProperty (prefix + juce::String (k), buttons[(size_t) k - 1].getToggleState() ? 1 : 0, nullptr);
}

void VykStepLfo_ToggleRow::setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& idPrefix)
{
    for (int k = 1; k <= numSteps; ++k)
        attachments.add (new vyk::ButtonAttachment (state, idPrefix + juce::String (k),
                                                    buttons[(size_t) k - 1]));
}

void VykStepLfo_ToggleRow::shiftStepVal (int direction, int start, int size)
{
    if (size < 0)
        return;
    // Same scheme as in the step panel: copy the window, rotate the copy, write it back. A size of
    // 0 covers one step.
    std::vector<bool> buf;
    for (int i = 0; i <= size; ++i)
        buf.push_back (buttons[(size_t) windowStep (start, i)].getToggleState());
    rotateWindow (buf, direction);
    for (int i = 0; i <= size; ++i)
        setStep (windowStep (start, i), buf[(size_t) i]);
}

void VykStepLfo_ToggleRow::setStepStartAndSize (juce::Point<int> window)
{
    // Steps outside the window are only dimmed; unlike the bars they are not disabled and can
    // still be toggled.
    for (auto& b : buttons)
        b.setAlpha (0.25f);
    for (int i = 0; i <= window.y; ++i)
        buttons[(size_t) windowStep (window.x, i)].setAlpha (1.0f);
}

juce::TextButton* VykStepLfo_ToggleRow::getButtonAtLocation (juce::Point<int> p)
{
    for (auto& b : buttons)
        if (b.getBounds().contains (p))
            return &b;
    return nullptr;
}

void VykStepLfo_ToggleRow::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return; // a right button edits nothing: it asks for MIDI learn
    dragButton = getButtonAtLocation (e.getPosition());
    if (dragButton != nullptr)
    {
        dragButton->setToggleState (! dragButton->getToggleState(), juce::sendNotificationSync);
        // Read after the toggle: the new state is what the rest of the drag paints. A press on a
        // dark step turns it on, and steps that are already lit stay lit when the drag crosses
        // them.
        dragState = dragButton->getToggleState();
    }
}

void VykStepLfo_ToggleRow::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    auto p = e.getPosition();
    // A row that follows horizontally takes only x from the pointer and uses the middle of the
    // column for y, so the drag goes on when the pointer slips above or below the row.
    if (followHorizontally && ! columnRects.isEmpty())
        p = { juce::jlimit (buttons[0].getX(), buttons[15].getRight() - 1, p.x), columnRects[0].getCentreY() };
    auto* b = getButtonAtLocation (p);
    if (b != nullptr && b != dragButton)
        b->setToggleState (dragState, juce::sendNotificationSync);
    // In a gap, a following row keeps the last button, while the other kind forgets it.
    if (b != nullptr || ! followHorizontally)
        dragButton = b;
}

void VykStepLfo_ToggleRow::mouseUp (const juce::MouseEvent&) { dragButton = nullptr; }

void VykStepLfo_ToggleRow::paint (juce::Graphics& g) { g.fillAll (themeColor (vykcolor::panelBackground)); }

void VykStepLfo_ToggleRow::resized()
{
    // Takes effect once the row sits inside the editor and the step panel has its columns. Buttons
    // without a column keep their earlier bounds.
    copyColumns();
    for (int k = 0; k < columnRects.size() && k < numSteps; ++k)
        buttons[(size_t) k].setBounds (columnRects[k]);
}

VykStepLfo_LockButtonPanel::VykStepLfo_LockButtonPanel() : VykStepLfo_ToggleRow ("steplock", "lock_step", false, false)
{
    for (auto& b : buttons)
        b.setLookAndFeel (&lockLook.get());
    for (int k = 0; k < numSteps; ++k)
    {
        buttons[(size_t) k].setComponentID ("lock" + juce::String (k + 1));
        // The lock list is not copied at once but by a 100 ms timer, so loading or shifting a
        // whole row need not copy it for every button. Until it fires, the step panel still works
        // with the previous locks.
        buttons[(size_t) k].onStateChange = [this]
        { startTimer (0, 100); };
        buttons[(size_t) k].onClick = [this]
        { startTimer (0, 100); };
    }
    setTooltip ("Step Lock: With this turned on, that step will ignore any waveform change or randomize action");
}

void VykStepLfo_LockButtonPanel::getStepLockList (std::array<bool, 16>& locks) const
{
    for (int k = 0; k < numSteps; ++k)
        locks[(size_t) k] = buttons[(size_t) k].getToggleState();
}

void VykStepLfo_LockButtonPanel::timerCallback (int)
{
    // Makes the timer a single shot; the next toggle starts it again.
    stopTimer (0);
    if (auto* frame = findParentComponentOfClass<VykMod_StepLfoPanel>())
    {
        getStepLockList (frame->lockList);
        // The step panel keeps its own copy because editAt and dropAt test it on every edit.
        frame->stepPanel.lockList = frame->lockList;
    }
}

void VykStepLfo_LockButtonPanel::updateCompColor()
{
    for (auto& b : buttons)
    {
        b.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::tabBackground));
        b.setColour (juce::TextButton::buttonOnColourId, baseColor.darker (0.1f));
    }
}

VykStepLfo_StepOnOffPanel::VykStepLfo_StepOnOffPanel() : VykStepLfo_ToggleRow ("steponoff", "onoff_step", true, true)
{
    for (auto& b : buttons)
        b.setLookAndFeel (&onOffLook.get());
    setTooltip ("Step On/Off :If this is inactive, that step will not generate any of Mod signal");
}

void VykStepLfo_StepOnOffPanel::updateCompColor()
{
    for (auto& b : buttons)
    {
        b.setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
        b.setColour (juce::TextButton::buttonOnColourId, baseColor);
    }
}

//============================================================================== rate row
const juce::StringArray& VykStepLfo_StepRatePanel::rateLabels()
{
    return vykchoices::stepLfoStepRates();
}

VykStepLfo_StepRatePanel::VykStepLfo_StepRatePanel()
{
    initializeVtState();
    for (int k = 0; k < numSteps; ++k)
    {
        auto& m = rateMenus[(size_t) k];
        addAndMakeVisible (m);
        m.setName ("Step Rate Menu");
        m.setLookAndFeel (&menuLook.get());
        m.setEditableText (false);
        m.setJustificationType (juce::Justification::centredLeft);
        m.setScrollWheelEnabled (true);
        m.setTooltip ("Step Rate: Sets the LFO speed of each step");
        // Item IDs start at 1, so the label at index 0 has ID 1. The row tree stores the ID and
        // not the index.
        m.addItemList (rateLabels(), 1);
        // Menu and knob of a step share one column; updateStepRateMode decides which of them is
        // visible.
        auto& knob = rateKnobs[(size_t) k];
        addAndMakeVisible (knob);
        knob.setName ("stepratemode2");
        knob.setLookAndFeel (&knobLook.get());
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // A sweep of 1.4 pi, or 252 degrees, with the gap at the bottom; the knob stops at both
        // ends instead of wrapping round.
        knob.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, true);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.5, juce::dontSendNotification);
        knob.setTooltip ("Step Rate: Sets the LFO speed of each step");
    }
    updateStepRateMode();
    setOpaque (true);
    setTooltip ("Step Rate: Sets the LFO speed of each step");
}

VykStepLfo_StepRatePanel::~VykStepLfo_StepRatePanel()
{
    menuAttachments.clear();
    knobAttachments.clear();
}

void VykStepLfo_StepRatePanel::initializeVtState()
{
    rowTree = juce::ValueTree ("steprate");
    for (int k = 1; k <= numSteps; ++k)
    {
        rowTree.setProperty ("rate_mode1_step" + juce::String (k), 1.0, nullptr);
        rowTree.setProperty ("rate_mode2_step" + juce::String (k), 0.5, nullptr);
    }
}

void VykStepLfo_StepRatePanel::setValueTreeState (juce::ValueTree tree)
{
    rowTree = tree;
    if (! tree.isValid())
        return;
    for (int k = 1; k <= numSteps; ++k)
    {
        // Clamped to the IDs 1..26. A missing key selects ID 1, the first label.
        rateMenus[(size_t) k - 1].setSelectedId ((int) readNumber (tree, "rate_mode1_step" + juce::String (k), 1.0, 1.0, 26.0),
                                                 juce::sendNotificationSync);
        rateKnobs[(size_t) k - 1].setValue (readNumber (tree, "rate_mode2_step" + juce::String (k), 0.5, 0.0, 1.0),
                                            juce::sendNotificationSync);
    }
}

void VykStepLfo_StepRatePanel::updateValueTreeState()
{
    if (! rowTree.isValid())
        initializeVtState();
    for (int k = 1; k <= numSteps; ++k)
    {
        // Both values are saved whatever mode is showing, so the hidden setting survives in a
        // preset too.
        rowTree.setProperty ("rate_mode1_step" + juce::String (k), rateMenus[(size_t) k - 1].getSelectedId(), nullptr);
        rowTree.setProperty ("rate_mode2_step" + juce::String (k), rateKnobs[(size_t) k - 1].getValue(), nullptr);
    }
}

void VykStepLfo_StepRatePanel::setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& menuPrefix,
                                              const juce::String& knobPrefix)
{
    for (int k = 1; k <= numSteps; ++k)
    {
        menuAttachments.add (new vyk::ComboBoxAttachment (state, menuPrefix + juce::String (k),
                                                          rateMenus[(size_t) k - 1]));
        rateMenus[(size_t) k - 1].setComponentID (menuPrefix + juce::String (k));
        knobAttachments.add (new vyk::SliderAttachment (state, knobPrefix + juce::String (k),
                                                        rateKnobs[(size_t) k - 1]));
        rateKnobs[(size_t) k - 1].setComponentID (knobPrefix + juce::String (k));
    }
}

void VykStepLfo_StepRatePanel::shiftStepVal (int direction, int start, int size)
{
    if (size < 0)
        return;
    // Knob value and menu ID move together, including the one that is hidden, so a later change of
    // mode shows the same shifted pattern.
    std::vector<std::pair<float, int>> buf;
    for (int i = 0; i <= size; ++i)
    {
        const int s = windowStep (start, i);
        buf.emplace_back ((float) rateKnobs[(size_t) s].getValue(), rateMenus[(size_t) s].getSelectedId());
    }
    rotateWindow (buf, direction);
    for (int i = 0; i <= size; ++i)
    {
        const int s = windowStep (start, i);
        rateKnobs[(size_t) s].setValue (buf[(size_t) i].first, juce::sendNotificationSync);
        rateMenus[(size_t) s].setSelectedId (buf[(size_t) i].second, juce::sendNotificationSync);
    }
}

void VykStepLfo_StepRatePanel::setStepStartAndSize (juce::Point<int> window)
{
    // Menus and knobs are dimmed alike, so the window still looks right after the mode changes.
    for (int k = 0; k < numSteps; ++k)
    {
        rateMenus[(size_t) k].setAlpha (0.25f);
        rateKnobs[(size_t) k].setAlpha (0.25f);
    }
    for (int i = 0; i <= window.y; ++i)
    {
        const int s = windowStep (window.x, i);
        rateMenus[(size_t) s].setAlpha (1.0f);
        rateKnobs[(size_t) s].setAlpha (1.0f);
    }
}

// Has to run after stepRateMode changes: 0 shows the menus and 1 the knobs, while another value
// would hide both.
void VykStepLfo_StepRatePanel::updateStepRateMode()
{
    for (int k = 0; k < numSteps; ++k)
    {
        rateMenus[(size_t) k].setVisible (stepRateMode == 0);
        rateKnobs[(size_t) k].setVisible (stepRateMode == 1);
    }
}

void VykStepLfo_StepRatePanel::paint (juce::Graphics& g) { g.fillAll (fixedColor (vykcolor::tabBackground)); }

void VykStepLfo_StepRatePanel::resized()
{
    copyColumns();
    for (int k = 0; k < columnRects.size() && k < numSteps; ++k)
    {
        // Both controls get the same rectangle, so switching the mode needs no new layout.
        rateMenus[(size_t) k].setBounds (columnRects[k]);
        rateKnobs[(size_t) k].setBounds (columnRects[k]);
    }
}

void VykStepLfo_StepRatePanel::updateCompColor()
{
    for (int k = 0; k < numSteps; ++k)
    {
        rateMenus[(size_t) k].setColour (juce::ComboBox::backgroundColourId, baseColor);
        rateMenus[(size_t) k].setColour (juce::ComboBox::textColourId, fixedColor (vykcolor::tabBackground));
        rateMenus[(size_t) k].setColour (juce::ComboBox::outlineColourId, baseColor);
        rateKnobs[(size_t) k].setColour (juce::Slider::rotarySliderFillColourId, baseColor);
    }
}
