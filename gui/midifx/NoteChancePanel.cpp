/*
 * Edits the note-chance unit: a chance value, a low and a high pitch limit, and twelve toggle
 * keys, one per pitch class. setAttachments binds the controls to host parameters, so a reset or a
 * loaded unit tree is applied by setting the controls, not by writing parameters here. On a resize
 * the base places the title strip first, then calcGuiBaseStuff arranges the controls in the
 * remaining area and builds framePath, which the base's paint fills as plates behind them.
 */
#include "gui/midifx/NoteChancePanel.h"
#include "core/UnitParams.h"

//============================================================================== keyboard
void myMidiKeyComp::keyButton::paintButton (juce::Graphics& g, bool over, bool)
{
    g.setColour (frameColour);
    g.fillRect (getLocalBounds());
    auto c = getToggleState() ? onColour : offColour;
    if (over)
        c = c.darker (0.18f);
    g.setColour (c);
    auto r = getLocalBounds();
    // Insetting a black key leaves a one-pixel rim of the frame colour. The halved size keeps a
    // tiny key from getting a negative size: a width of 1 gives an inset of 0.
    if (! white)
        r = r.reduced (juce::jmin (1, r.getWidth() / 2), juce::jmin (1, r.getHeight() / 2));
    g.fillRoundedRectangle (r.toFloat(), 1.0f);
}

myMidiKeyComp::myMidiKeyComp()
{
    const auto base = colorTheme->getColor (vykcolor::fxPanelBackground);
    auto setUp = [this, base] (keyButton& k, bool white, int pc)
    {
        k.white = white;
        k.pitchClass = pc;
        k.offColour = white ? base.brighter (3.0f) : base.darker (0.7f);
        k.onColour = juce::Colour (0xffe4dd43);
        k.frameColour = base.darker (1.0f);
        k.setClickingTogglesState (true);
        addAndMakeVisible (k);
    };
    // White keys are added before the black ones, so the black keys lie on top and take the clicks
    // where they overlap.
    for (int i = 0; i < 7; ++i)
        setUp (whiteKeys[(size_t) i], true, whiteClasses[i]);
    for (int i = 0; i < 5; ++i)
        setUp (blackKeys[(size_t) i], false, blackClasses[i]);
}

myMidiKeyComp::keyButton& myMidiKeyComp::keyOf (int pc)
{
    for (auto& k : whiteKeys)
        if (k.pitchClass == pc)
            return k;
    for (auto& k : blackKeys)
        if (k.pitchClass == pc)
            return k;
    // Reached only for a number that no key carries; the returned reference still has to name a
    // key.
    return whiteKeys[0];
}

void myMidiKeyComp::initialize()
{
    for (auto& k : whiteKeys)
        k.setToggleState (true, juce::sendNotificationSync);
    for (auto& k : blackKeys)
        k.setToggleState (true, juce::sendNotificationSync);
}

void myMidiKeyComp::loadStateFromVt (const juce::ValueTree& tree)
{
    auto load = [&tree] (keyButton& k)
    {
        // Step ids count from 1: pitch class 0 reads step 1 and pitch class 11 reads step 12.
        // setAttachments must use the same numbering.
        const juce::Identifier id (vykparams::stepId (vykparams::rowOf<vykparams::NoteChance> (vykparams::NoteChance::targetKeys), k.pitchClass + 1));
        // A key missing from the tree keeps its state. Numbers and words are both accepted: "0.7"
        // is on, "0.5" is off, and "true" needs its own test because as a number it reads as 0.
        if (tree.hasProperty (id))
            k.setToggleState (tree.getProperty (id).toString().getFloatValue() > 0.5f
                                  || tree.getProperty (id).toString().equalsIgnoreCase ("true"),
                              juce::sendNotificationSync);
    };
    for (auto& k : whiteKeys)
        load (k);
    for (auto& k : blackKeys)
        load (k);
}

void myMidiKeyComp::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    // Dropping the old bindings first keeps a repeated call from leaving two attachments on one
    // key.
    attachments.clear();
    for (int pc = 0; pc < 12; ++pc)
    {
        const auto id = vykparams::stepId (vykparams::rowOf<vykparams::NoteChance> (vykparams::NoteChance::targetKeys), pc + 1);
        if (state.getParameter (id) != nullptr)
            attachments.push_back (std::make_unique<vyk::ButtonAttachment> (state, id, keyOf (pc)));
    }
}

void myMidiKeyComp::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void myMidiKeyComp::resized()
{
    const int iw = juce::jmax (getWidth() - 2, 0), ih = juce::jmax (getHeight() - 2, 0);
    // Seven keys at 14 percent leave a little room for the six one-pixel gaps, and the rest is
    // split between both sides. A width of 212 gives iw 210 and kw 29; the keys start at x 1, step
    // by 30 and end at 210.
    const int kw = (int) (0.14 * iw);
    for (int i = 0; i < 7; ++i)
        whiteKeys[(size_t) i].setBounds (1 + (int) ((iw - 7 * kw - 6) * 0.5) + i * (kw + 1), 1, juce::jmax (kw, 0), ih);
    const int bh = juce::jmax (ih - (int) (0.39 * ih), 0), bw = juce::jmax (kw - 2 * (int) (0.15 * kw), 0);
    // Index of the white key to the left of each black key; the third and the seventh white key
    // have none after them. Half the black key's width is taken off that key's right edge, so with
    // kw 29 the black key is 21 wide and the first spans 20 to 41, centred on the gap at 30.
    const int under[5] = { 0, 1, 3, 4, 5 };
    for (int i = 0; i < 5; ++i)
        blackKeys[(size_t) i].setBounds (whiteKeys[(size_t) under[i]].getRight() - bw / 2, 1, bw, bh);
}

//============================================================================== panel
VykMidiFX_TrigChance::VykMidiFX_TrigChance (MidiFxNoteChanceData& d) : VykMidiFxPlatedPanel (d)
{
    presetExtension = ".midifxchance";
    presetFolder = defaultPresetFolder (5);
    titleLabel.setText ("Chance", juce::dontSendNotification);
    widthFactor = 0.2;

    for (auto* box : { &chanceBox, &hiBox, &loBox })
    {
        addAndMakeVisible (box);
        box->changeLnf (1);
        box->setBgColor (fixedColor (vykcolor::fxInnerBackground));
        box->setBoxBgColor (fixedColor (vykcolor::fxNumberBoxBackground));
        box->setTextColor (fixedColor (vykcolor::fxPanelBackground).darker (0.6f));
        box->setNumbBoxOutlineColor (fixedColor (vykcolor::fxPanelBackground).brighter (2.0f));
        box->setModknobOutlineColor (fixedColor (vykcolor::fxModCircleOutline));
    }
    addAndMakeVisible (keys);
    keys.background = fixedColor (vykcolor::fxPanelBackground);

    struct LabelSetUp
    {
        juce::Label& label;
        const char* text;
        juce::Colour bg, fg;
        juce::Justification just;
    };
    const LabelSetUp labels[] = {
        { chanceLabel, "Chance", fixedColor (vykcolor::fxInnerBackground), fixedColor (vykcolor::fxPanelBackground).brighter (1.3f), juce::Justification::centred },
        { keysLabel, "Target Keys", fixedColor (vykcolor::fxPanelBackground), fixedColor (vykcolor::lightText).darker (0.3f), juce::Justification::centredLeft },
        { rangeLabel, "Target Pitch Range:", fixedColor (vykcolor::fxInnerBackground), fixedColor (vykcolor::lightText).darker (0.35f), juce::Justification::centredLeft },
        { hiLabel, "Hi", fixedColor (vykcolor::fxInnerBackground), fixedColor (vykcolor::lightText), juce::Justification::centred },
        { loLabel, "Lo", fixedColor (vykcolor::fxInnerBackground), fixedColor (vykcolor::lightText), juce::Justification::centred },
    };
    for (const auto& l : labels)
    {
        addAndMakeVisible (l.label);
        l.label.setText (l.text, juce::dontSendNotification);
        l.label.setLookAndFeel (&titleLook.get());
        l.label.setColour (juce::Label::backgroundColourId, l.bg);
        l.label.setColour (juce::Label::textColourId, l.fg);
        l.label.setJustificationType (l.just);
        l.label.setOpaque (true);
    }
    setOpaque (true);
}

VykMidiFX_TrigChance::~VykMidiFX_TrigChance()
{
    // The bindings go while the keys they refer to still exist, and the labels let go of the
    // shared look before they are destroyed.
    keys.attachments.clear();
    for (auto* l : { &chanceLabel, &keysLabel, &rangeLabel, &hiLabel, &loLabel })
        l->setLookAndFeel (nullptr);
}

void VykMidiFX_TrigChance::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    setPowerButtonAttach (state, vykparams::idOf<vykparams::NoteChance> (vykparams::NoteChance::onoff));
    chanceBox.setAttachments (state, vykparams::idOf<vykparams::NoteChance> (vykparams::NoteChance::chance));
    hiBox.setAttachments (state, vykparams::idOf<vykparams::NoteChance> (vykparams::NoteChance::high));
    loBox.setAttachments (state, vykparams::idOf<vykparams::NoteChance> (vykparams::NoteChance::low));
    keys.setAttachments (state);
    // Applies the current power state directly, so the controls are right even if binding the
    // button caused no change of state.
    onoffButtonStateChange (powerButton.getToggleState());
}

void VykMidiFX_TrigChance::initializeControls()
{
    // The base's initializeControls is empty, so the override has to reset the frame's two buttons
    // as well.
    minimizeButton.setToggleState (false, juce::sendNotificationSync);
    powerButton.setToggleState (true, juce::sendNotificationSync);
    chanceBox.initKnobUnit (1.0f);
    hiBox.initKnobUnit (1.0f);
    loBox.initKnobUnit (0.0f);
    keys.initialize();
}

void VykMidiFX_TrigChance::onoffButtonStateChange (bool on)
{
    for (juce::Component* c : { (juce::Component*) &chanceBox, (juce::Component*) &keys, (juce::Component*) &hiBox, (juce::Component*) &loBox })
        c->setEnabled (on);
    // The keys' own painting ignores the enabled state, so the lower alpha is what shows that they
    // are off.
    keys.setAlpha (on ? 1.0f : 0.35f);
}

void VykMidiFX_TrigChance::updateFxStateFromVt (const juce::ValueTree& tree)
{
    loadGlobalState (tree);
    loadModBoxKeys (chanceBox, tree, vykparams::idOf<vykparams::NoteChance> (vykparams::NoteChance::chance));
    loadModBoxKeys (hiBox, tree, vykparams::idOf<vykparams::NoteChance> (vykparams::NoteChance::high));
    loadModBoxKeys (loBox, tree, vykparams::idOf<vykparams::NoteChance> (vykparams::NoteChance::low));
    keys.loadStateFromVt (tree);
}

void VykMidiFX_TrigChance::calcGuiBaseStuff()
{
    // Clearing comes before the early return so that a minimised unit has an empty path and paint
    // draws no plates.
    framePath.clear();
    if (isMinimised())
        return;
    const int x0 = contentArea.getX(), y0 = contentArea.getY(), W = contentArea.getWidth(), H = contentArea.getHeight();
    const int kh = juce::jmin (H, (int) (0.4 * H));
    const int mx = (int) (0.05 * W), iw = juce::jmax (W - 2 * mx, 0), x1 = x0 + mx;
    const int h1 = juce::jmax (0, (int) (0.122 * H));
    const int lw = juce::jmin (iw, (int) (0.29 * iw));
    const int rest = iw - lw, gx = juce::jmin (rest, (int) (0.06 * rest));

    const int y1 = y0 + (int) (0.048 * H);
    chanceLabel.setBounds (x1, y1, lw, h1);
    chanceBox.setBounds (x1 + lw + gx, y1, rest - gx, h1);

    // Keeps kh plus a 2 percent margin free at the bottom. With H 200 and y0 0, kh is 80 and lim
    // 116; r2 is 51, so av is 65 and the range heading gets h2 = 18. If r2 passes lim, the heading
    // shrinks to 0 instead of going negative.
    const int lim = y0 + H - (int) (0.02 * H) - kh;
    const int r2 = y1 + h1 + (int) (0.09 * H);
    const int y2 = juce::jmin (r2, lim);
    const int av = juce::jmax (lim - r2, 0);
    const int h2 = juce::jmin (av, (int) (0.28 * av));
    const int yHi = y2 + (int) (0.045 * H) + h2;
    const int bxL = juce::jmin (x1 + lw + gx, x1 + iw), bw = juce::jmax (x1 + iw - (x1 + lw + gx), 0);
    hiLabel.setBounds (x1, yHi, lw, h1);
    hiBox.setBounds (bxL, yHi, bw, h1);
    const int yLo = yHi + h1 + (int) (0.25 * h1);
    loLabel.setBounds (x1, yLo, lw, h1);
    loBox.setBounds (bxL, yLo, bw, h1);
    const int rangeRight = hiBox.getRight() - 1;
    // Capping the left edge at the right one keeps the label's width from going negative in a very
    // narrow panel.
    const int rangeLeft = juce::jmin (x1 + 1, rangeRight);
    rangeLabel.setBounds (rangeLeft, y2, rangeRight - rangeLeft, h2);

    const int ki = (int) (0.1 * kh), kih = juce::jmax (kh - 2 * ki, 0);
    // Each white key is allowed at least 2 pixels, so the keyboard is never narrower than 15, even
    // if that exceeds the panel's width.
    const int kbw = (int) (7 * juce::jmax (0.1401 * juce::jmax (W - 2 * ki, 0), 2.0)) + 1;
    const int cut = (int) (0.06 * kih);
    const int lh = cut > kih ? 0 : juce::jmin (kih - cut, h2);
    const int yTK = yLo + h1 + (int) (0.038 * H);
    const int yB = y0 + (int) (0.965 * H);
    // The cap at yB keeps the keyboard's height from going negative. With H 200 the heading starts
    // at 139 and is 18 high, the keys start at 161 and end at 193.
    const int yK = juce::jmin (yTK + lh + (int) (0.25 * lh), yB);
    const int xK = x0 + W / 2 - kbw / 2;
    keys.setBounds (xK, yK, kbw, yB - yK);
    keysLabel.setBounds (xK, yTK, kbw, lh);

    const float fx = juce::jmax (0.03f * (float) W, 1.0f), fw = juce::jmax ((float) W - 2.0f * fx, 0.0f);
    // The plates reach m beyond their rows. With H 200, h1 is 24 and m is 5: the first plate spans
    // 4 to 38, the second 46 to 137, just clear of the "Target Keys" label at 139, which has the
    // panel's background colour for that reason.
    const int m = (int) (0.238 * h1);
    framePath.addRoundedRectangle ((float) x0 + fx, (float) (y1 - m), fw, (float) (h1 + 2 * m), 2.0f);
    framePath.addRoundedRectangle ((float) x0 + fx, (float) (y2 - m), fw, (float) (yLo + h1 + m - (y2 - m)), 2.0f);
}
