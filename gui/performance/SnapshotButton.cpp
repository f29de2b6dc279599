/*
 * Provides the row of snapshot buttons and the copying of one snapshot onto another by dragging.
 * The drag carries only a text such as "snap3", which the target turns back into an index and
 * accepts if the source is another button of the same editor. A drop copies nothing by itself: it
 * opens a call-out, and only its OK button asks the editor to copy. The indices are zero-based in
 * code and one-based in the drag text and the message.
 */
#include "gui/performance/SnapshotButton.h"
#include "gui/base/GuiBase.h"
#include "gui/base/EditorActions.h"
#include "core/ChoiceNames.h"

namespace
{
// The place in this list is the snapshot index, so "snap1" is at 0 and "snap12" at 11. The text
// must match the one built in mouseDrag, or no drop is recognised.
juce::StringArray snapDescriptions()
{
    juce::StringArray list;
    for (int k = 1; k <= SnapshotButton::numSnapshots; ++k)
        list.add ("snap" + juce::String (k));
    return list;
}

VykEditorActions* editorOf (const juce::Component* c)
{
    return c == nullptr ? nullptr : VykEditorActions::find (*c);
}
} // namespace

//============================================================================== SnapButtonBase
SnapButtonBase::SnapButtonBase (int i) : index (i), accepted (snapDescriptions()) {}

int SnapButtonBase::indexOfDescription (const juce::var& description)
{
    // Drags from other components may carry other kinds of data; these give -1, as does an unknown
    // text such as "snap13".
    if (! description.isString())
        return -1;
    return snapDescriptions().indexOf (description.toString());
}

void SnapButtonBase::mouseDrag (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDrag (e);
    // A shorter press stays a click, so a small movement while choosing a snapshot does not start
    // a copy.
    if (e.getLengthOfMousePress() <= dragDelayMs)
        return;

    // The search begins at the parent, so the button's own DragAndDropContainer base is not found;
    // an enclosing container has to run the drag. Drag events keep coming while the mouse moves,
    // hence the check for a drag already under way.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr || container->isDragAndDropActive())
        return;

    // An opaque button can yield an image without an alpha channel, which the fading below needs.
    auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
    image.multiplyAllAlphas (0.9f);
    // The last argument lets the drag image leave this window, so a drag can reach buttons of
    // another editor. That is why targets check the source's editor.
    container->startDragging ("snap" + juce::String (index + 1), this, juce::ScaledImage (image, 1.0), true);
}

bool SnapButtonBase::isFromSameEditor (const SourceDetails& details) const
{
    auto* source = dynamic_cast<SnapButtonBase*> (details.sourceComponent.get());
    if (source == nullptr)
        return false;
    auto* mine = editorOf (this);
    // If either button has an editor, both must have the same one; a button inside an editor and
    // one outside never match. Only when neither has one does the shared window decide.
    if (mine != nullptr || editorOf (source) != nullptr)
        return mine == editorOf (source);
    return source->getTopLevelComponent() == getTopLevelComponent();
}

bool SnapButtonBase::isInterestedInDragSource (const SourceDetails& details)
{
    const int k = indexOfDescription (details.description);
    // Leaving out the button's own index stops a snapshot from being offered as a copy onto
    // itself.
    return k >= 0 && isEnabled() && k != index && isFromSameEditor (details);
}

void SnapButtonBase::itemDragEnter (const SourceDetails& details)
{
    if (indexOfDescription (details.description) >= 0)
        setState (juce::Button::buttonOver);
}

void SnapButtonBase::itemDragExit (const SourceDetails& details)
{
    if (indexOfDescription (details.description) >= 0)
        setState (juce::Button::buttonNormal);
}

void SnapButtonBase::itemDropped (const SourceDetails& details)
{
    VykMarquill2_GuiBase::removeDropImages();
    // The drag is checked again at the drop. Both ways out set the button back to normal, which
    // undoes the highlight from itemDragEnter.
    const int k = indexOfDescription (details.description);
    if (k < 0 || ! isInterestedInDragSource (details))
    {
        setState (juce::Button::buttonNormal);
        return;
    }

    // Dropping index 2 on index 6 asks to copy from 3 into 7.
    const juce::String message = "Copy Snapshot from " + juce::String (k + 1) + " into " + juce::String (index + 1) + " ?";
    const juce::Colour c (confirmColour);
    auto window = std::make_unique<VykConfirmWndw> (k, index, *this, message, c, juce::Colour (0xffdddddd), c.darker (0.5f),
                                                    c.brighter (0.3f), juce::Colour (0xffdddddd), juce::Colour (0xffdddddd));

    // Without an editor component the window is destroyed unused and nothing is copied.
    if (auto* editor = VykEditorActions::editorComponentOf (*this))
    {
        const int W = editor->getWidth();
        // The size is set before the launch because the call-out fits itself around its content.
        // An editor 1000 wide gives 230 by 110.
        window->setSize ((int) (0.23 * W), (int) (0.11 * W));
        auto& box = VykMarquill2_GuiBase::launchCallOut (std::move (window), *this, *editor);
        box.setColour (juce::BubbleComponent::backgroundColourId, c);
        box.setColour (juce::BubbleComponent::outlineColourId, c.brighter (1.5f));
    }
    setState (juce::Button::buttonNormal);
}

//============================================================================== VykConfirmWndw
SnapButtonBase::VykConfirmWndw::VykConfirmWndw (int source, int target, SnapButtonBase& dropTarget_,
                                                const juce::String& text, juce::Colour bg, juce::Colour msg,
                                                juce::Colour button, juce::Colour buttonOn, juce::Colour textOff,
                                                juce::Colour textOn)
    : message (text), background (bg), messageText (msg), buttonColour (button), buttonOnColour (buttonOn), textOffColour (textOff), textOnColour (textOn), sourceIndex (source), targetIndex (target), dropTarget (&dropTarget_)
{
    for (auto* b : { &okButton, &cancelButton })
    {
        addAndMakeVisible (b);
        b->setLookAndFeel (&buttonLook.get());
        b->setOpaque (true);
        b->setColour (juce::TextButton::buttonOnColourId, buttonOnColour);
        b->setColour (juce::TextButton::buttonColourId, buttonColour);
        b->setColour (juce::TextButton::textColourOffId, textOffColour);
        b->setColour (juce::TextButton::textColourOnId, textOnColour);
    }
    okButton.onClick = [this]
    { okClicked(); };
    cancelButton.onClick = [this]
    { dismiss(); };
    setOpaque (true);
}

SnapButtonBase::VykConfirmWndw::~VykConfirmWndw()
{
    okButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void SnapButtonBase::VykConfirmWndw::okClicked()
{
    // The call-out can outlast the button it was opened for, so the target is held by a
    // SafePointer and tested here. The editor is looked up through it at the click; if either is
    // gone, the window just closes.
    if (sourceIndex != targetIndex && dropTarget != nullptr)
        if (auto* editor = editorOf (dropTarget.getComponent()))
            editor->copySnapshot (sourceIndex, targetIndex);
    dismiss();
}

void SnapButtonBase::VykConfirmWndw::dismiss()
{
    // The box closes through a posted message, so this window still exists when the button's click
    // handler returns.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void SnapButtonBase::VykConfirmWndw::paint (juce::Graphics& g)
{
    g.fillAll (background);
    g.setColour (messageText);
    // The text height follows messageBounds, so the layout must have run before painting. A long
    // message is squeezed onto one line.
    g.setFont (juce::Font ("SemiBold", 10.0f, juce::Font::bold).withPointHeight (0.91f * (float) messageBounds.getHeight()));
    g.drawFittedText (message, messageBounds, juce::Justification::centred, 1, 0.1f);
}

void SnapButtonBase::VykConfirmWndw::resized()
{
    calcGuiBaseStuff();
    okButton.setBounds (buttonBounds[0]);
    cancelButton.setBounds (buttonBounds[1]);
}

void SnapButtonBase::VykConfirmWndw::calcGuiBaseStuff()
{
    const int W = getWidth(), H = getHeight();
    wholeBounds = getLocalBounds();
    const int mx = (int) (0.15 * H);
    messageBounds = { mx, (int) (0.21 * H), juce::jmax (0, W - 2 * mx), (int) (0.155 * H) };

    // The lower bound keeps the row from getting a negative height in a very small window.
    auto row = juce::Rectangle<int>::leftTopRightBottom (0, messageBounds.getBottom() + 1, W, juce::jmax (messageBounds.getBottom() + 1, H - 1));
    row = row.reduced ((int) (0.1 * W), (int) (0.26 * row.getHeight()));
    row.removeFromTop ((int) (0.1 * row.getHeight()));

    // At 230 by 110 the row is 184 wide, so each button gets 80, at x = 23 and x = 127. The list
    // is cleared first because resized() reads entry 0 as OK and entry 1 as Cancel.
    const int bw = (int) (0.435 * row.getWidth());
    buttonBounds.clearQuick();
    buttonBounds.add ({ row.getX(), row.getY(), bw, row.getHeight() });
    buttonBounds.add ({ row.getRight() - bw, row.getY(), bw, row.getHeight() });
}

//============================================================================== SnapshotButton
SnapshotButton::SnapshotButton() : VykMarq2_RadioParamRow ("Snapshot")
{
    for (int i = 0; i < numSnapshots; ++i)
    {
        auto* b = new SnapButtonBase (i);
        addRowButton (b, vykchoices::snapshots()[i],
                      "Select the snapshot, drag & drop one of snap button to other button for copy and paste");
        // Neighbours are drawn joined: the first button connects only on the right, the last only
        // on the left, the others on both sides.
        int edges = 0;
        if (i > 0)
            edges |= juce::Button::ConnectedOnLeft;
        if (i < numSnapshots - 1)
            edges |= juce::Button::ConnectedOnRight;
        b->setConnectedEdges (edges);
    }
}

int SnapshotButton::indexOfButton (juce::Button& b) const
{
    // The index is recovered from the text, so the texts must stay distinct and equal to the
    // entries used in the constructor; an unknown text gives -1.
    return vykchoices::snapshots().indexOf (b.getButtonText());
}
