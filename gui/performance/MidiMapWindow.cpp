/*
 * Lets the user pick the keys for three MIDI functions and draws the picks under a keyboard
 * picture. The map tree links the two: the panel's constructor sets the choosers from it, a
 * chooser's onChange runs MapMenuIsChanged, which writes the tree and asks for a repaint, and
 * paint reads the tree again instead of asking the choosers. resized has to run before paint,
 * which takes its positions from the keyboard's bounds, the label row and the two areas. The
 * window class leaves closing to the editor.
 */
#include "gui/performance/MidiMapWindow.h"
#include "gui/performance/MidiMapNotes.h"
#include "gui/base/EditorActions.h"

//============================================================================== window
MyDocumentWindowForMap::MyDocumentWindowForMap (const juce::String& title, juce::Colour bg, int requiredButtons,
                                                bool addToDesktop)
    : juce::DocumentWindow (title, bg, requiredButtons, addToDesktop)
{
    setLookAndFeel (&defaultLook.get());
}

MyDocumentWindowForMap::~MyDocumentWindowForMap()
{
    // Members are destroyed before the base window, and defaultLook may be the last holder of the
    // shared look, so the link is cut while the look still exists.
    setLookAndFeel (nullptr);
}

void MyDocumentWindowForMap::closeButtonPressed()
{
    if (auto* editor = VykEditorActions::find (*this))
        editor->closeMidiMapWndw();
}

//============================================================================== map editor
namespace
{
struct ChooserSpec
{
    const char* name;
    const char* caption;
    const char* key;
    // Used when the tree holds no readable number. paint repeats these numbers, so a change here
    // has to be made there too.
    int fallback;
};

// Row i sets up labels[i] and choosers[i], and a choice made there goes to propertyNames[i], so
// the order must match that array in the header.
constexpr ChooserSpec chooserSpecs[3] = {
    { "Midi Transp", "Midi Transpose (Uses 25 keys)", vykmidimap::transposeKey, 60 },
    { "Midi Snapshot", "Snapshot Change (Uses 12 keys)", vykmidimap::snapshotKey, 36 },
    { "Midi Trig", "Midi Trigger(Uses 1 key)", vykmidimap::trigKey, 48 },
};
} // namespace

VykTevrin2_MidiMapPanel::VykTevrin2_MidiMapPanel (juce::ValueTree mapTree) : tree (mapTree)
{
    keyboard.setScrollButtonsVisible (false);
    keyboard.setAvailableRange (0, 127);
    keyboard.setBlackNoteLengthProportion (1.0f);
    keyboard.setInterceptsMouseClicks (false, false);
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colour (0xffdddddd));
    keyboard.setColour (juce::MidiKeyboardComponent::blackNoteColourId, juce::Colour (0xff040404));
    keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, juce::Colour (0xff040404));
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, juce::Colour (0xffe4dd43));
    for (int id : { (int) juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, (int) juce::MidiKeyboardComponent::textLabelColourId,
                    (int) juce::MidiKeyboardComponent::upDownButtonBackgroundColourId,
                    (int) juce::MidiKeyboardComponent::upDownButtonArrowColourId, (int) juce::MidiKeyboardComponent::shadowColourId })
        keyboard.setColour (id, juce::Colours::transparentBlack);
    addAndMakeVisible (keyboard);
    // The picture never shows played keys (nothing feeds its state and it takes no
    // clicks), so the keyboard's own 20 Hz poll of that state only wakes the message
    // thread: it is stopped for good. The framework keeps that timer a private base, which
    // only an explicit conversion reaches.
    ((juce::Timer&) keyboard).stopTimer();

    for (int i = 0; i < 3; ++i)
    {
        auto& label = labels[i];
        addAndMakeVisible (label);
        label.setText (chooserSpecs[i].caption, juce::dontSendNotification);
        label.setEditable (false);
        label.setJustificationType (juce::Justification::centred);
        label.setOpaque (true);
        label.setColour (juce::Label::backgroundColourId, background.darker (0.3f));
        label.setColour (juce::Label::textColourId, juce::Colour (0xffeeeeee));

        auto& combo = choosers[i];
        addAndMakeVisible (combo);
        combo.setName (chooserSpecs[i].name);
        combo.setEditableText (false);
        combo.setJustificationType (juce::Justification::centred);
        combo.setScrollWheelEnabled (true);
        combo.setShowsEveryItem (true);
        combo.setTextWhenNothingSelected ("----");
        combo.setColour (juce::ComboBox::textColourId, juce::Colour (0xffeeeeee));
        combo.setColour (juce::ComboBox::outlineColourId, background.brighter (0.3f));
        combo.setColour (juce::ComboBox::backgroundColourId, background.darker (0.3f));
        combo.getProperties().set ("index", i);
        combo.onChange = [this, &combo]
        { MapMenuIsChanged (&combo); };
    }

    // Item IDs are the note plus one, because ID 0 means "no selection" in a ComboBox. The highest
    // transpose start, 96, lets its 25 keys end at 120, inside the MIDI range.
    for (int n = 0; n <= 96; n += 12)
        choosers[0].addItem (getNoteStr (n), n + 1);
    for (int n = 0; n <= 120; ++n)
        choosers[1].addItem (getNoteStr (n), n + 1);
    for (int n = 0; n <= 127; ++n)
        choosers[2].addItem (getNoteStr (n), n + 1);
    for (auto& combo : choosers)
        combo.addItem ("----", unassignedId);

    for (int i = 0; i < 3; ++i)
    {
        // A missing transpose property gives 60, so ID 61 is selected and the delayed notification
        // runs onChange, which writes 60 into the tree. A stored 62 gives ID 63, which the
        // transpose chooser lacks: it shows "----" without a notification, so the tree keeps 62
        // and paint still draws its bracket.
        const int id = vykmidimap::noteOf (tree, chooserSpecs[i].key, chooserSpecs[i].fallback) + 1;
        if (choosers[i].indexOfItemId (id) >= 0)
            choosers[i].setSelectedId (id, juce::sendNotificationAsync);
        else
            choosers[i].setSelectedId (0, juce::dontSendNotification);
    }
    setOpaque (true);
}

VykTevrin2_MidiMapPanel::~VykTevrin2_MidiMapPanel()
{
    for (auto& combo : choosers)
    {
        // The handler goes first, so that closing the pop-up cannot write the tree from a
        // half-destroyed panel.
        combo.onChange = nullptr;
        combo.hidePopup();
    }
}

void VykTevrin2_MidiMapPanel::MapMenuIsChanged (juce::ComboBox* combo)
{
    if (combo == nullptr)
        return;
    const int id = combo->getSelectedId();
    if (id < 1 || id > unassignedId) // nothing chosen: the map keeps its value
        return;
    const int index = juce::jlimit (0, 2, (int) combo->getProperties()["index"]);
    // IDs 1 to 129 become notes 0 to 127 and the unassigned mark 128. The null undo manager keeps
    // the change out of any undo history.
    tree.setProperty (propertyNames[index], id - 1, nullptr);
    repaint();
}

void VykTevrin2_MidiMapPanel::parentHierarchyChanged()
{
    if (! isShowing())
        for (auto& combo : choosers)
            combo.hidePopup();
}

void VykTevrin2_MidiMapPanel::resized()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = getWidth(), H = getHeight();

    auto area = getLocalBounds();
    upperArea = area.removeFromTop (juce::jmin (H, (int) (0.65 * H)));
    lowerArea = area;

    // Notes 0 to 127 hold 75 white keys, hence the 75 key widths plus one pixel below. In a panel
    // 1000 wide a key is 0.013 * 980 = 12.74 wide. The floor of 1 keeps the key width positive in
    // a panel without size.
    const float kw = juce::jmax (0.013f * ((float) W - 2.0f * 0.01f * (float) W), 1.0f);
    keyboard.setKeyWidth (kw);
    const float uh = (float) upperArea.getHeight();
    const float ih = uh * 0.7f;
    const float kbw = 75.0f * kw + 1.0f;
    const juce::Rectangle<float> kb ((float) W * 0.5f - kbw * 0.5f, (float) upperArea.getY() + 0.15f * uh, kbw, 0.45f * ih);
    keyboard.setBounds (kb.toNearestInt());

    const auto k = keyboard.getBounds().toFloat();
    const float rowBottom = k.getY() - 0.07f * k.getHeight();
    const float rowTop = juce::jmin (rowBottom, (float) (int) (0.02 * H));
    noteLabelRow = { k.getX(), rowTop, kw, rowBottom - rowTop };

    // A lower area of 1000 x 140 gives an inset of 980 x 84 with columns of 294 and gaps of 39;
    // the 20 pixels left over are halved, so the first column starts at 20. Labels hang from the
    // inset's top (33 high) and choosers stand on its bottom (33 of the remaining 51).
    auto inset = lowerArea.reduced ((int) (0.01 * lowerArea.getWidth()), (int) (0.2 * lowerArea.getHeight()));
    const int w = inset.getWidth(), h = inset.getHeight();
    const int col = (int) (0.3 * w), gap = (int) (0.04 * w);
    const int start = inset.getX() + (w - 2 * gap - 3 * col) / 2;
    const int lh = juce::jmin (h, (int) (0.4 * h));
    const int rest = h - lh;
    const int ch = juce::jmin (rest, (int) (0.65 * rest));
    const int cw = col - 2 * (int) (0.27 * col);
    for (int i = 0; i < 3; ++i)
    {
        const juce::Rectangle<int> label (start + i * (col + gap), inset.getY(), col, lh);
        labels[i].setBounds (label);
        choosers[i].setBounds (label.getCentreX() - cw / 2, inset.getBottom() - ch, juce::jmax (0, cw), ch);
    }
}

void VykTevrin2_MidiMapPanel::paint (juce::Graphics& g)
{
    g.fillAll (background);
    g.setColour (background.darker (0.8f));
    g.fillRect (lowerArea.getX(), lowerArea.getY(), lowerArea.getWidth(), 1);

    const auto k = keyboard.getBounds().toFloat();
    const float keyW = keyboard.getKeyWidth();
    // Key positions count from the keyboard's own left edge, so k.getX() is added wherever they
    // are used as panel coordinates.
    auto p = [this] (int n)
    { return keyboard.getKeyStartPosition (n); };

    // C-note names above the keys.
    g.setFont (juce::Font ("Medium", juce::jmax (0.01f, 0.5f * noteLabelRow.getHeight()), juce::Font::bold));
    g.setColour (background.brighter (0.6f));
    // The trigger chooser lists the notes from 0 without gaps, so item index n is also note n; its
    // items must stay in that order.
    for (int n = 0; n <= 120; n += 12)
        g.drawFittedText (choosers[2].getItemText (n), noteLabelRow.withX (k.getX() + p (n)).toNearestInt(),
                          juce::Justification::centred, 1, 0.5f);

    const auto line = background.brighter (0.5f), caption = background.brighter (0.9f);
    auto bracket = [&] (juce::Rectangle<float> r, const juce::String& text)
    {
        juce::Path path;
        path.startNewSubPath (r.getTopLeft());
        path.lineTo (r.getBottomLeft());
        path.lineTo (r.getBottomRight());
        path.lineTo (r.getTopRight());
        g.setColour (line);
        g.strokePath (path, juce::PathStrokeType (1.2f));
        g.setColour (caption);
        g.setFont (juce::Font ("Medium", juce::jmax (0.01f, 0.55f * r.getHeight()), juce::Font::bold));
        g.drawFittedText (text, r.withHeight (0.85f * r.getHeight()).toNearestInt(), juce::Justification::centred, 1, 0.3f);
    };

    const float y = k.getBottom() + 3.0f;
    const float bh = juce::jmax (0.45f * k.getHeight() - 4.0f, 0.0f);
    bool anyCaption = false;

    // An unassigned function must leave an empty rectangle, not the place of its last bracket.
    transposeBracket = snapshotBracket = triggerBracket = {};
    // The fallback draws the default even before the constructor's delayed write has reached the
    // tree. An unassigned 128 fails isNote and draws nothing.
    const int tp = vykmidimap::noteOf (tree, vykmidimap::transposeKey, 60);
    if (vykmidimap::isNote (tp))
    {
        // The distance from note 0 to note 25 serves as the width of 25 keys. That suits a range
        // starting on a C, where the key pattern repeats that of note 0.
        transposeBracket = { k.getX() + p (tp) + 2.0f, y, juce::jmax (p (25) - 4.0f, 0.0f), bh };
        bracket (transposeBracket, "Midi Transpose");
        anyCaption = true;
    }
    const int sn = vykmidimap::noteOf (tree, vykmidimap::snapshotKey, 36);
    if (vykmidimap::isNote (sn))
    {
        snapshotBracket = { k.getX() + p (sn) + 1.0f, y, juce::jmax (p (12) - 2.0f, 0.0f), bh };
        bracket (snapshotBracket, "Snapshot");
        anyCaption = true;
    }

    // Deeper than the brackets (about 95 against 33 pixels under a keyboard 82 high), so the
    // trigger caption in the lowest 40 percent sits below them.
    const float th = juce::jmax (1.21f * k.getHeight() - 4.0f, 0.0f);
    const float tw = juce::jmax (p (18), 0.0f);
    const int tr = vykmidimap::noteOf (tree, vykmidimap::trigKey, 48);
    if (vykmidimap::isNote (tr))
    {
        const float x = k.getX() + p (tr) + 0.5f * keyW;
        // Notes up to 63 send the line to the right and higher ones to the left, so the caption
        // turns inwards from either end of the keyboard.
        const bool right = tr <= 63;
        triggerBracket = { right ? x : x - tw, y, tw, th };
        juce::Path path;
        path.startNewSubPath (x, y);
        path.lineTo (x, y + th);
        path.lineTo (right ? x + tw : x - tw, y + th);
        g.setColour (line);
        g.strokePath (path, juce::PathStrokeType (1.2f));
        g.setColour (caption);
        g.setFont (juce::Font ("Medium", juce::jmax (0.01f, 0.19f * th), juce::Font::bold));
        const juce::Rectangle<float> textArea (right ? x : x - tw, y + 0.6f * th, tw, 0.4f * th);
        g.drawFittedText ("Midi Trigger", textArea.toNearestInt(), juce::Justification::centred, 1, 0.3f);
        anyCaption = true;
    }

    // The warning line below the picture.
    g.setColour (anyCaption ? caption : background.brighter (0.6f));
    // The warning gets the rows between the trigger caption and the lower area. Capping top at
    // bottom gives a low panel an empty band instead of a negative height.
    const int bottom = lowerArea.getY() - 1;
    const int top = juce::jmin ((int) (y + th + 0.5f * noteLabelRow.getHeight()), bottom);
    warningBand = { upperArea.getX(), top, upperArea.getWidth(), bottom - top };
    g.setFont (juce::Font ("Medium", juce::jmax (0.01f, 0.59f * (float) warningBand.getHeight()), juce::Font::plain));
    g.drawFittedText ("*Please don't assign multiple functions to the keys.  It won't work.", warningBand,
                      juce::Justification::centred, 1, 0.3f);
}
