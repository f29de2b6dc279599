/*
 * Joins a visible depth knob and a source slider that is not shown into one modulation control. A
 * menu choice, a drop or a call to setSrcVal sets the source slider, whose change callback runs
 * updateModTargetDisp to recolour the knob and tell the enclosing VykModRingHost the ring colour.
 * Depth changes go to the same host from the knob's own callback. Without a source the depth is
 * held at 0, so the two values have to be thought of together.
 */
#include "gui/base/FxModKnob.h"
#include "gui/base/EditorActions.h"
#include <cmath>

namespace
{
const char* const tooltipText = "Mod depth of this parameter, right click/drag&drop to assign a mod source";
}

//==============================================================================
void FxModKnob::PopupSlider::mouseDown (const juce::MouseEvent& e)
{
    // A menu click ends here and does not reach the slider, which would otherwise start a drag on
    // it.
    if (e.mods.isPopupMenu())
    {
        if (auto* owner = findParentComponentOfClass<FxModKnob>())
            owner->openPopupMenu (e);
        return;
    }
    juce::Slider::mouseDown (e);
}

double FxModKnob::PopupSlider::snapDepth (double value) noexcept
{
    // Both ends are excluded: 0.497 becomes 0.5, while 0.495 stays as it is. Negative depths are
    // not snapped.
    return (value > 0.495 && value < 0.505) ? 0.5 : value;
}

void FxModKnob::PopupSlider::valueChanged()
{
    // A value that is not a number (from a broken host or state) shows as no depth.
    if (! std::isfinite (getValue()))
        setValue (0.0, juce::dontSendNotification);
}

//==============================================================================
FxModKnob::FxModKnob()
{
    // Place 0 keeps the units at their own numbers 1 to 4; sourceColour gives transparent for
    // source 0 and does not read it.
    sourceColours[0] = juce::Colour (0xff303030);
    for (int i = 1; i <= 4; ++i)
        sourceColours[(size_t) i] = fixedColor (vykcolor::modCircleColors + i - 1);
    macroColour = fixedColor (vykcolor::macroColor);

    addAndMakeVisible (depthKnob);
    depthKnob.setName ("Mod");
    depthKnob.setTooltip (tooltipText);
    depthKnob.setLookAndFeel (&modKnob3Look.get());
    depthKnob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    depthKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    depthKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The sweep is 1.9 pi, or 342 degrees, with the gap at the bottom. Its middle is 2 pi,
    // straight up, which is where depth 0 points.
    depthKnob.setRotaryParameters (juce::MathConstants<float>::pi * 1.05f, juce::MathConstants<float>::pi * 2.95f, true);
    depthKnob.setRange (-1.0, 1.0, 0.0);
    depthKnob.setValue (0.0, juce::dontSendNotification);
    depthKnob.setColour (juce::Slider::rotarySliderOutlineColourId, themeColor (vykcolor::lightText));
    depthKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff999999));
    depthKnob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff000000));
    depthKnob.setColour (juce::Slider::backgroundColourId, circleBgColor);
    depthKnob.setTextValueSuffix ({});

    sourceSlider.setRange (0.0, (double) numSources, 1.0);
    sourceSlider.setValue (0.0, juce::dontSendNotification);

    // The host is looked up on each change because the knob has no parent yet while it is being
    // constructed.
    depthKnob.onValueChange = [this]
    {
        if (auto* host = findParentComponentOfClass<VykModRingHost>())
            host->setModValProp (slotIndex, depthKnob.getValue());
    };
    sourceSlider.onValueChange = [this]
    { updateModTargetDisp(); };

    // Promises that paint covers the whole area, so the background colour has to be opaque.
    setOpaque (true);
    updateModTargetDisp();
}

FxModKnob::~FxModKnob()
{
    // The attachments refer to the sliders and must let go of them before those are destroyed.
    depthAttachment.reset();
    sourceAttachment.reset();
    depthKnob.setLookAndFeel (nullptr);
}

bool FxModKnob::setAttachments (juce::AudioProcessorValueTreeState& apvts, const juce::String& sourceId,
                                const juce::String& depthId)
{
    using Attachment = vyk::SliderAttachment;
    // The old attachments go first, so that values set by the new ones are not sent to the
    // previous parameters.
    depthAttachment.reset();
    sourceAttachment.reset();
    const bool haveDepth = apvts.getParameter (depthId) != nullptr;
    const bool haveSource = apvts.getParameter (sourceId) != nullptr;
    if (haveDepth)
        depthAttachment = std::make_unique<Attachment> (apvts, depthId, depthKnob);
    if (haveSource)
        sourceAttachment = std::make_unique<Attachment> (apvts, sourceId, sourceSlider);
    // Called directly because a source equal to the slider's present one causes no change
    // callback. The result is true only if both parameters exist, but one that exists alone is
    // still attached.
    updateModTargetDisp();
    return haveDepth && haveSource;
}

void FxModKnob::setValue (double depth)
{
    depthKnob.setValue (depth, juce::sendNotificationSync);
}

void FxModKnob::setSrcVal (double source)
{
    // A source number that is not a finite number shows as no source, any other is limited
    // to the sources there are (the slider's parameter converts nothing else).
    source = std::isfinite (source) ? juce::jlimit (0.0, (double) numSources, source) : 0.0;
    sourceSlider.setValue (source, juce::sendNotificationSync);
    // Refreshes the display even when the source was already set and the slider reports no change.
    updateModTargetDisp();
}

int FxModKnob::getSourceIndex() const noexcept
{
    const double v = sourceSlider.getValue();
    // The test comes before the cast, as converting NaN or a number too large for int is
    // undefined.
    if (! std::isfinite (v) || v < 0.0 || v >= (double) numSources + 1.0)
        return 0;
    return (int) v;
}

void FxModKnob::reset()
{
    depthKnob.setValue (0.0, juce::sendNotificationSync);
    sourceSlider.setValue (0.0, juce::sendNotificationSync);
}

void FxModKnob::setBgColor (juce::Colour c)
{
    circleBgColor = c;
    depthKnob.setColour (juce::Slider::backgroundColourId, c);
    // With no source the text box takes the background colour and disappears into it; with a
    // source it keeps its own dark fill.
    if (getSourceIndex() == 0)
        depthKnob.setColour (juce::Slider::textBoxBackgroundColourId, c);
    depthKnob.repaint();
    repaint();
}

void FxModKnob::setOutlineColor (juce::Colour c)
{
    circleOutlineColor = c;
    depthKnob.setColour (juce::Slider::rotarySliderOutlineColourId, c);
}

juce::Colour FxModKnob::sourceColour (int source) const
{
    if (source >= 1 && source <= 4)
        return sourceColours[(size_t) source];
    if (source >= 5 && source <= numSources)
        return macroColour;
    return juce::Colour (0x00000000);
}

// Macros count from 1 again, so source 7 reads "3" just like unit 3; the colour tells them apart.
juce::String FxModKnob::sourceLabel (int source)
{
    if (source >= 1 && source <= 4)
        return juce::String (source);
    if (source >= 5 && source <= numSources)
        return juce::String (source - 4);
    return {};
}

void FxModKnob::updateModTargetDisp()
{
    const int s = getSourceIndex();
    depthKnob.setTextValueSuffix (sourceLabel (s));
    depthKnob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    juce::Colour ring (0x00000000);
    if (s == 0)
    {
        depthKnob.setColour (juce::Slider::trackColourId, juce::Colour (0x00000000));
        depthKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0x00000000));
        depthKnob.setColour (juce::Slider::textBoxBackgroundColourId, circleBgColor);
        depthKnob.setMouseCursor (juce::MouseCursor::NormalCursor);
        // Removing the source also removes the depth, with notification so that the host and an
        // attached parameter follow. A depth already at 0 sends nothing.
        depthKnob.setValue (0.0, juce::sendNotificationSync);
    }
    else
    {
        ring = sourceColour (s);
        depthKnob.setColour (juce::Slider::trackColourId, ring);
        depthKnob.setColour (juce::Slider::textBoxTextColourId, s <= 4 ? ring.brighter (0.35f) : ring);
        depthKnob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff303030));
    }

    // Runs for source 0 as well, where the transparent colour clears the ring.
    if (auto* host = findParentComponentOfClass<VykModRingHost>())
        host->setModRingColour (slotIndex, ring);
    depthKnob.repaint();
}

// Item IDs are the source plus 1, because the menu returns 0 when it is dismissed: "Mod Unit 3" is
// ID 4 for source 3, and "Macro 1" is ID 6 for source 5.
juce::PopupMenu FxModKnob::makeSourceMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Clear");
    for (int i = 1; i <= 4; ++i)
        menu.addItem (1 + i, "Mod Unit " + juce::String (i));
    for (int i = 1; i <= 8; ++i)
        menu.addItem (5 + i, "Macro " + juce::String (i));
    return menu;
}

void FxModKnob::applyMenuResult (int result)
{
    if (result >= 1 && result <= numSources + 1)
        setSrcVal (result - 1);
}

void FxModKnob::openPopupMenu (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    auto* editor = findEditor();
    if (editor == nullptr)
        return;
    // The menu scales with the knob: a width of 20 gives items 20 high and a menu at least 60
    // wide.
    const int side = getWidth();
    const auto mouse = juce::Desktop::getMousePosition();
    auto options = juce::PopupMenu::Options()
                       .withMinimumWidth (side * 3)
                       .withStandardItemHeight (side)
                       .withMaximumNumColumns (8)
                       .withTargetComponent (&depthKnob)
                       .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    // The menu is asynchronous and the knob may be deleted while it is open, so the callback
    // checks this pointer before using it.
    juce::Component::SafePointer<FxModKnob> safe (this);
    makeSourceMenu().showMenuAsync (options, [safe] (int result)
                                    {
        if (safe != nullptr && result != 0)
            safe->applyMenuResult (result); });
}

// The order is the source numbering and must match the menu and sourceColour.
const juce::StringArray& FxModKnob::acceptedDescriptions()
{
    static const juce::StringArray names { "Mod1", "Mod2", "Mod3", "Mod4", "Macro1", "Macro2", "Macro3",
                                           "Macro4", "Macro5", "Macro6", "Macro7", "Macro8" };
    return names;
}

int FxModKnob::sourceForDescription (const juce::String& description)
{
    // An unknown text gives -1 + 1 = 0, no source, and "Macro2" at index 5 gives source 6.
    return acceptedDescriptions().indexOf (description) + 1;
}

bool FxModKnob::isFromSameEditor (const SourceDetails& details) const
{
    auto* source = details.sourceComponent.get();
    if (source == nullptr)
        return false;
    // Panels inside the editor may run drags of their own (the sequencer area, the rack),
    // so the nearest container says nothing about the editor: compare the editors.
    auto* mine = VykEditorActions::find (*this);
    // Two panels outside any editor would both find nullptr, so the null test keeps them from
    // counting as the same editor.
    return mine != nullptr && mine == VykEditorActions::find (*source);
}

bool FxModKnob::accepts (const SourceDetails& details) const
{
    return isEnabled() && details.description.isString()
           && sourceForDescription (details.description.toString()) > 0 && isFromSameEditor (details);
}

bool FxModKnob::isInterestedInDragSource (const SourceDetails& details)
{
    return accepts (details);
}

void FxModKnob::itemDragEnter (const SourceDetails& details)
{
    if (! accepts (details))
        return;
    const int i = sourceForDescription (details.description.toString()) - 1;
    // Index 0 to 3 are the units and the rest macros, so the knob previews the colour of the
    // source it would get.
    const auto c = i <= 3 ? fixedColor (vykcolor::modCircleColors + i) : macroColour;
    depthKnob.setColour (juce::Slider::backgroundColourId, c.brighter (0.3f));
    depthKnob.repaint();
}

void FxModKnob::itemDragExit (const SourceDetails& details)
{
    // Tests the text alone rather than accepts, so the highlight is also removed if the knob was
    // disabled or the dragged component vanished meanwhile.
    if (sourceForDescription (details.description.toString()) == 0)
        return;
    depthKnob.setColour (juce::Slider::backgroundColourId, circleBgColor);
    depthKnob.repaint();
}

void FxModKnob::itemDropped (const SourceDetails& details)
{
    if (! accepts (details))
        return;
    setSrcVal (sourceForDescription (details.description.toString()));
    updateModTargetDisp();
    // A drop is not followed by itemDragExit, so the hover colour has to be taken back here.
    depthKnob.setColour (juce::Slider::backgroundColourId, circleBgColor);
    depthKnob.repaint();
}

void FxModKnob::paint (juce::Graphics& g)
{
    g.fillAll (circleBgColor);
}

void FxModKnob::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
}

void FxModKnob::resized()
{
    resize_guiBounds();
    depthKnob.setBounds (getLocalBounds());
}

void FxModKnob::enablementChanged()
{
    depthKnob.repaint();
}
