/*
 * Gives panels empty hooks to override, a uniform knob set-up, note names and two call-out
 * windows. Both windows take the same path: find the editor, ask the process-wide factory for the
 * contents, size them from the editor, then pass them to launchCallOut, which gives them to the
 * box. Without an editor, an installed function or a window, nothing opens and the caller is not
 * told. The overwrite answer arrives later through calloutBoxButtonIsClicked, so work that depends
 * on it belongs there, not after the call.
 */
#include "gui/base/GuiBase.h"
#include "gui/base/EditorActions.h"
#include "plugin/PlatformServices.h"
#include "core/ParamText.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <cmath>

VykNoticeWindowFactory& VykNoticeWindowFactory::get()
{
    // Built on the first call and shared by every editor in the process; both functions start
    // empty.
    static VykNoticeWindowFactory factory;
    return factory;
}

VykMarquill2_GuiBase::VykMarquill2_GuiBase() = default;

VykMarquill2_GuiBase::~VykMarquill2_GuiBase() = default;

void VykMarquill2_GuiBase::timerCallback (int) {}
void VykMarquill2_GuiBase::sliderValueChanged (juce::Slider*) {}
void VykMarquill2_GuiBase::buttonClicked (juce::Button*) {}
void VykMarquill2_GuiBase::comboBoxChanged (juce::ComboBox*) {}
void VykMarquill2_GuiBase::valueChanged (juce::Value&) {}

void VykMarquill2_GuiBase::setBaseColor (juce::Colour& newColor)
{
    // Stored before the hook runs, so that an override of updateCompColor() finds the new colour.
    baseColor = newColor;
    updateCompColor();
}

void VykMarquill2_GuiBase::calloutBoxButtonIsClicked (int) {}
void VykMarquill2_GuiBase::colorMapping() {}
void VykMarquill2_GuiBase::updateCompColor() {}
void VykMarquill2_GuiBase::resize_guiBounds() {}
void VykMarquill2_GuiBase::handleAsyncUpdate() {}

void VykMarquill2_GuiBase::makePanelKnob (juce::Slider& slider, juce::LookAndFeel_V4& look, juce::String name,
                                          juce::String tooltip, bool, juce::Component*)
{
    // The text box goes first: until then every change of look, style or colour builds
    // the slider's text box again.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    addAndMakeVisible (slider);
    slider.setName (name);
    slider.setTooltip (tooltip);
    // The slider does not own the look, which must outlive it or be detached first.
    slider.setLookAndFeel (&look);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // Angles run clockwise from the top: the arc covers 1.6 pi, and 0.5 lies at 1.2 + 0.5 * 1.6 =
    // 2.0 pi, straight up. The final true stops a drag at the ends.
    slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
}

juce::String VykMarquill2_GuiBase::getNoteStr (int note) const
{
    // As the host texts of note parameters name notes.
    return vykparamtext::noteName (note, vykNoteOctaveOffset());
}

juce::String VykMarquill2_GuiBase::getPitchDisp (double value) const
{
    if (! std::isfinite (value))
        return "--";
    // Casting a double outside the range of int is undefined, hence the limit. The cast cuts
    // towards zero: 4.7 becomes 4, and -0.5 becomes 0, which does not count as negative.
    const double limited = juce::jlimit (-1.0e6, 1.0e6, value);
    int n = (int) limited;
    if (auto* mainPanel = findParentComponentOfClass<VykScaledPitchSource>())
        n = mainPanel->getScaledPitchVal (n);
    // Tested after the mapping, so a negative result from the scale also gives "--". Larger
    // numbers are capped below: 30 is named as 12.
    if (n < 0)
        return "--";
    return vykparamtext::stepPitch ((float) juce::jmin (n, 12));
}

juce::Component* VykMarquill2_GuiBase::findEditor() const
{
    return VykEditorActions::editorComponentOf (*this);
}

juce::CallOutBox& VykMarquill2_GuiBase::launchCallOut (std::unique_ptr<juce::Component> content,
                                                       juce::Component& anchor, juce::Component& editor)
{
    // The box becomes a child of the editor, so the anchor's rectangle is needed in editor
    // coordinates. The box deletes itself once dismissed, so the returned reference is for use
    // right after the launch.
    const auto area = editor.getLocalArea (&anchor, anchor.getLocalBounds());
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), area, &editor);
    // Above the editor's own windows (the floating modulation window, the MIDI map),
    // which stay on top of the panels.
    // It takes the keyboard focus only where it can have it: on an editor on screen.
    box.setAlwaysOnTop (true);
    box.toFront (box.isShowing());
    return box;
}

void VykMarquill2_GuiBase::removeDropImages()
{
    // The editor animates nothing else: the only animations are the drop images' fades.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
}

void VykMarquill2_GuiBase::openOverWritePresetWndw (juce::Component& anchor, bool okCancel, const juce::File& target)
{
    auto* editor = findEditor();
    auto& factory = VykNoticeWindowFactory::get();
    if (editor == nullptr || ! factory.makeOverwriteWindow)
        return;

    const juce::Colour background (0xffd35c37);
    auto window = factory.makeOverwriteWindow (*this, "Overwrite existing file?", background,
                                               juce::Colour (0xffdddddd), background.darker (0.5f),
                                               background.brighter (0.3f), juce::Colour (0xffdddddd),
                                               juce::Colour (0xffdddddd));
    if (window == nullptr)
        return;

    // Collected in child order: the first button found is taken as the one that answers 0.
    juce::Array<juce::TextButton*> buttons;
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button);
    if (okCancel)
    {
        // Only the captions change. "Cancel" still sends 1, so an owner asking with okCancel must
        // take 1 as a refusal.
        const char* texts[] = { "OK", "Cancel" };
        for (int k = 0; k < juce::jmin (2, buttons.size()); ++k)
            buttons[k]->setButtonText (texts[k]);
    }
    // The question's text is fixed; the tooltip bar tells which file the answer writes.
    if (target != juce::File() && ! buttons.isEmpty())
        buttons[0]->setTooltip ("Overwrites " + target.getFullPathName());

    const int w = editor->getWidth();
    window->setSize ((int) (w * 0.19), (int) (w * 0.1));
    // Taken before the move empties the pointer; the box then keeps the window alive. Focus has to
    // wait until the window is showing.
    auto* question = window.get();
    auto& box = launchCallOut (std::move (window), anchor, *editor);
    // Return and Escape answer the question at once.
    if (question->isShowing() && question->getWantsKeyboardFocus())
        question->grabKeyboardFocus();
    box.setColour (juce::BubbleComponent::backgroundColourId, background);
    box.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xffdddddd));
}

void VykMarquill2_GuiBase::openPresetFolderNotFoundWndw (juce::Component& anchor)
{
    auto* editor = findEditor();
    auto& factory = VykNoticeWindowFactory::get();
    if (editor == nullptr || ! factory.makeMessageWindow)
        return;

    const juce::Colour black (0xff000000);
    auto window = factory.makeMessageWindow ("Preset folder not found", colorTheme->getColor (vykcolor::messageBackground),
                                             colorTheme->getColor (vykcolor::messageText), black, black, black, black);
    if (window == nullptr)
        return;

    const auto size = presetFolderNoticeSize (*editor);
    window->setSize (size.x, size.y);
    launchCallOut (std::move (window), anchor, *editor);
}

juce::Point<int> VykMarquill2_GuiBase::presetFolderNoticeSize (const juce::Component& editor) const
{
    // Large enough for the text at the tooltip bar's size inside the window's inset box.
    const int h = editor.getHeight();
    // Both sides follow the height: an editor 1000 high gives 420 x 300.
    return { (int) (h * 0.42), (int) (h * 0.3) };
}
