/*
 * Lays out a description, a button and a picture of the note map side by side, and keeps the
 * picture as a cached image that paint only copies. A property change in the map triggers an
 * asynchronous rebuild, while a resize computes the layout first and then rebuilds at once.
 * createImg depends on the image area, columns and margins left by calcGuiBaseStuff, and also
 * records the texts that the getters return.
 */
#include "gui/performance/MidiMapMainPanel.h"
#include "gui/performance/MidiMapNotes.h"
#include "gui/base/EditorActions.h"

VykMarq2_MidiMapMainPanel::VykMarq2_MidiMapMainPanel (juce::ValueTree midiMapState) : mapTree (midiMapState)
{
    addAndMakeVisible (descriptionLabel);
    descriptionLabel.setText ("Control the MidiFX Transpose,\nMidi Trigger, and Snapshot\nselection with midi note inputs.",
                              juce::dontSendNotification);
    descriptionLabel.setJustificationType (juce::Justification::centredLeft);
    descriptionLabel.setColour (juce::Label::backgroundColourId, themeColor (vykcolor::panelBackground));
    descriptionLabel.setColour (juce::Label::textColourId, themeColor (vykcolor::fxPanelBackground).brighter (1.3f));
    descriptionLabel.setOpaque (true);
    descriptionLabel.setLookAndFeel (&labelLook.get());
    descriptionLabel.getProperties().set ("fontsize", 0.25);
    descriptionLabel.getProperties().set ("fontface", "Regular");

    addAndMakeVisible (editorButton);
    editorButton.setLookAndFeel (&buttonLook.get());
    editorButton.setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
    editorButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffcccccc));
    editorButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa9a9a9));
    editorButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff202020));
    editorButton.setTooltip ("Opens the midi map window.");
    editorButton.getProperties().set ("fontsize", 0.47);
    editorButton.getProperties().set ("fontface", "Medium");
    editorButton.onClick = [this]
    {
        // The editor is looked up at click time; if none is found, the click does nothing.
        if (auto* editor = VykEditorActions::find (*this))
            editor->openMidiMapWndw();
    };

    // JUCE registers listeners on the ValueTree handle itself, not on the shared data, so the
    // panel must keep this handle as a member for as long as it listens.
    mapTree.addListener (this);
    setOpaque (true);
}

VykMarq2_MidiMapMainPanel::~VykMarq2_MidiMapMainPanel()
{
    cancelPendingUpdate();
    mapTree.removeListener (this);
    descriptionLabel.setLookAndFeel (nullptr);
    editorButton.setLookAndFeel (nullptr);
}

void VykMarq2_MidiMapMainPanel::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    cancelPendingUpdate();
    // Several property changes made before the message loop gets round to the update cost a single
    // rebuild.
    triggerAsyncUpdate();
}

void VykMarq2_MidiMapMainPanel::handleAsyncUpdate()
{
    createImg();
    repaint();
}

void VykMarq2_MidiMapMainPanel::paint (juce::Graphics& g)
{
    // The panel is declared opaque, so it has to fill its whole area, also where no child or image
    // covers it.
    g.fillAll (themeColor (vykcolor::panelBackground));
    if (overviewImage.isValid())
        g.drawImageAt (overviewImage, imageArea.getX(), imageArea.getY());
}

void VykMarq2_MidiMapMainPanel::resized()
{
    // The layout must come first, since createImg takes its size and columns from it.
    calcGuiBaseStuff();
    createImg();
}

void VykMarq2_MidiMapMainPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = getWidth(), H = getHeight();
    const int m = juce::jmax ((int) (0.03 * H), 1);
    // The limits keep sizes from going negative in a tiny or empty panel. For 1012 x 110, m is 3,
    // w is 1010 and h is 104.
    const int w = juce::jmax (W, 2) - 2, h = juce::jmax (H - 2 * m, 0);
    margin = m;
    innerHeight = h;

    const int dw = juce::jmin (w, (int) (0.255 * w));
    descriptionLabel.setBounds (1, m, dw, h);

    const int rest = w - dw;
    const int bw = juce::jmin (rest, (int) (0.2 * rest));
    editorButton.setBounds (juce::Rectangle<int> (1 + dw, m, bw, h).reduced ((int) (0.1 * bw), (int) (0.27 * h)));

    // The image spans the panel's height so that the field drawn at the inner area's
    // top (y = m) shows whole.
    const int r = rest - bw;
    const int skip = juce::jmin (r, (int) (0.05 * r));
    // Continuing with w = 1010: the description takes 257, the button cell 150 of the remaining
    // 753, and a gap of 30 follows, so the image starts at x = 438 and is 573 wide and 110 high.
    imageArea = { 1 + dw + bw + skip, 0, juce::jmax (0, r - skip), h + 2 * m };

    const int v = (int) (0.05 * h);
    // Columns are in image coordinates: x starts at 0, and y equals the panel's y because the
    // image begins at the panel's top.
    const int y = m + v, ch = juce::jmax (h - 2 * v, 0);
    const int a = juce::jmax (imageArea.getWidth(), 0);
    // The last column takes what rounding leaves, so the three fill the width exactly: 100 splits
    // into 33, 33 and 34.
    const int c1 = juce::jmin (a, a / 3);
    const int c2 = juce::jmin (a - c1, (int) (0.5 * (a - c1)));
    columns.clearQuick();
    columns.add ({ 0, y, c1, ch });
    columns.add ({ c1, y, c2, ch });
    columns.add ({ c1 + c2, y, a - c1 - c2, ch });
}

void VykMarq2_MidiMapMainPanel::createImg()
{
    ++imageBuildCount;
    // A map change can lead here before the first layout, when the area is still empty; the image
    // then gets at least one pixel each way.
    juce::Image img (juce::Image::RGB, juce::jmax (1, imageArea.getWidth()), juce::jmax (1, imageArea.getHeight()), true);
    juce::Graphics g (img);
    g.fillAll (themeColor (vykcolor::panelBackground));

    const auto c = juce::Colour (0xffbbdbf3).brighter (0.3f);
    g.setColour (c.withAlpha (0.115f));
    g.fillRoundedRectangle (juce::Rectangle<int> (0, margin, imageArea.getWidth(), innerHeight).toFloat(), 4.0f);

    g.setColour (c.withAlpha (0.59f));
    // All columns share one height, so the first sets the font size; the lower limit below keeps
    // that size above zero.
    const float colH = columns.isEmpty() ? 0.0f : (float) columns[0].getHeight();
    g.setFont (juce::Font ("Medium", 10.0f, juce::Font::bold).withPointHeight (juce::jmax (0.01f, 0.27f * colH)));

    const char* keys[] = { vykmidimap::transposeKey, vykmidimap::snapshotKey, vykmidimap::trigKey };
    const char* titles[] = { "Midi Transpose", "Midi Snapshot", "Midi Trigger" };
    // Keys covered above the start note, where 0 marks a single note. A transpose start of 60
    // covers 60 to 84 and a snapshot start of 60 covers 60 to 71, while a transpose start of 120
    // is cut off at 127. A value that is not a note leaves the dashes.
    const int spans[] = { 24, 11, 0 };
    for (int i = 0; i < 3; ++i)
    {
        const int v = vykmidimap::noteOf (mapTree, keys[i]);
        juce::String text ("--------");
        if (vykmidimap::isNote (v))
            text = spans[i] == 0 ? getNoteStr (v) : getNoteStr (v) + " to " + getNoteStr (juce::jmin (127, v + spans[i]));
        columnTitles.set (i, titles[i]);
        columnTexts.set (i, text);

        // Titles and texts are stored before this check, so the getters are up to date even when
        // no columns have been laid out.
        if (i >= columns.size())
            continue;
        auto col = columns[i];
        // removeFromTop also shrinks col, which leaves the lower half for the note text; a height
        // of 95 gives 47 for the title and 48 for the text.
        auto top = col.removeFromTop (juce::jmin (col.getHeight(), (int) (0.5 * col.getHeight())));
        g.drawFittedText (titles[i], top, juce::Justification::centred, 1, 0.5f);
        g.drawFittedText (text, col, juce::Justification::centred, 1, 0.5f);
    }
    overviewImage = img;
}
