/*
 * Draws a MIDI file icon that can be dragged out of the plugin. A press on it copies the finished
 * take from the editor, turns it into MIDI file bytes, writes them to a fixed file name in the
 * export folder and hands the path to the drag starter. A failure to get the folder or write the
 * file ends the chain before a drag begins.
 */
#include "gui/midifx/MidiFileExportItem.h"
#include "gui/base/EditorActions.h"
#include "plugin/PlatformServices.h"
#include "engines/pipeline/RecorderEngine.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#endif

DdMidiFileItem::DdMidiFileItem (const juce::String& name, juce::Colour colour) : itemName (name), iconColour (colour)
{
}

std::function<bool (const juce::StringArray&, juce::Component*)>& DdMidiFileItem::dragStarter()
{
    // One starter shared by all items and returned by reference, so assigning to it changes how
    // each of them drags. The `false` tells the system that the files may not be moved, only
    // copied.
    static std::function<bool (const juce::StringArray&, juce::Component*)> starter =
        [] (const juce::StringArray& files, juce::Component* source)
    {
        return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, source, [] {});
    };
    return starter;
}

juce::Path DdMidiFileItem::midiFileIcon (juce::Rectangle<float> area)
{
    // A page with a folded corner and a five-pin socket on it.
    juce::Path p;
    // Drawn in units of 10 by 13 and scaled to the area at the end.
    p.startNewSubPath (0.0f, 0.0f);
    p.lineTo (7.0f, 0.0f);
    p.lineTo (10.0f, 3.0f);
    p.lineTo (10.0f, 13.0f);
    p.lineTo (0.0f, 13.0f);
    p.closeSubPath();
    juce::Path socket;
    socket.addEllipse (2.0f, 5.0f, 6.0f, 6.0f);
    for (auto [x, y] : { std::pair { 3.3f, 7.7f }, { 4.0f, 6.3f }, { 4.7f, 5.9f }, { 5.4f, 6.3f }, { 6.1f, 7.7f } })
        socket.addEllipse (x - 0.1f, y, 0.6f, 0.6f);
    p.addPath (socket);
    // Even-odd filling makes overlaps alternate: the page is filled, the socket on it becomes a
    // hole, and the pins inside that are filled again.
    p.setUsingNonZeroWinding (false);
    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
        p.applyTransform (p.getTransformToScaleToFit (area, true));
    return p;
}

void DdMidiFileItem::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (iconColour.withAlpha (0.9f));
    g.fillPath (iconPath);
}

void DdMidiFileItem::resized()
{
    itemBounds = getLocalBounds();
    itemBoundsF = itemBounds.toFloat();
    const float inset = 0.025f * itemBoundsF.getHeight();
    iconPath = midiFileIcon (itemBoundsF.reduced (inset));
}

void DdMidiFileItem::mouseDown (const juce::MouseEvent&)
{
    // The file is written during the press itself, before the drag starts.
    exportAndDrag();
}

juce::File DdMidiFileItem::privateExportFolder()
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    const auto base = VykPlatformServices::get().getTempFolder();
    if (! base.isDirectory())
        return {};
    // One folder per user: user id 1000 gets "vyk-marquill2-1000", so users sharing a temp folder
    // do not collide.
    const auto folder = base.getChildFile ("vyk-marquill2-" + juce::String ((int) ::getuid()));
    const auto path = folder.getFullPathName().toRawUTF8();
    ::mkdir (path, 0700); // fails harmlessly when it exists; checked below

    struct stat st
    {
    };
    // lstat does not follow links, so a link under this name fails the directory test. A folder
    // owned by another user is refused too.
    if (::lstat (path, &st) != 0 || ! S_ISDIR (st.st_mode) || st.st_uid != ::getuid())
        return {};
    // Group and other permissions are removed from an existing folder: mode 0755 leaves 055 under
    // the mask, so it is changed to 0700.
    if ((st.st_mode & 077) != 0 && ::chmod (path, 0700) != 0)
        return {};
    return folder;
#else
    return VykPlatformServices::get().getTempFolder();
#endif
}

juce::File DdMidiFileItem::writeExportFile (const juce::MemoryBlock& bytes)
{
    const auto folder = privateExportFolder();
    if (folder == juce::File())
        return {};
    const auto target = folder.getChildFile ("file.mid");

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // A fresh name created exclusively never follows a link; renaming it over the target
    // replaces whatever is there (a link included) instead of writing through it.
    juce::String pattern = folder.getChildFile ("file.mid.XXXXXX").getFullPathName();
    // mkstemp writes the final name into its argument, which needs a writable buffer; the extra
    // byte holds the terminating zero.
    juce::HeapBlock<char> name (pattern.getNumBytesAsUTF8() + 1, true);
    pattern.copyToUTF8 (name.get(), pattern.getNumBytesAsUTF8() + 1);
    const int fd = ::mkstemp (name.get());
    if (fd < 0)
        return {};
    size_t written = 0;
    const auto* data = static_cast<const char*> (bytes.getData());
    while (written < bytes.getSize())
    {
        // write may accept fewer bytes than asked, so the loop carries on from where it stopped.
        // An error or a zero result ends it with `written` too small, which counts as failure
        // below.
        const auto n = ::write (fd, data + written, bytes.getSize() - written);
        if (n <= 0)
            break;
        written += (size_t) n;
    }
    // The data is flushed to disk before the rename makes it visible under the final name.
    const bool ok = written == bytes.getSize() && ::fsync (fd) == 0;
    ::close (fd);
    if (! ok || ::rename (name.get(), target.getFullPathName().toRawUTF8()) != 0)
    {
        ::unlink (name.get());
        return {};
    }
    return target;
#else
    // FileOutputStream continues at the end of an existing file, so the old export has to go
    // first.
    target.deleteFile();
    juce::FileOutputStream out (target, 32768);
    if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
        return {};
    out.flush();
    return target;
#endif
}

bool DdMidiFileItem::exportAndDrag()
{
    // Stays empty when no editor is found; a file is still written and dragged in that case.
    juce::MidiMessageSequence take;
    if (auto* editor = VykEditorActions::find (*this))
        take = editor->copyFinishedTake();

    const auto file = writeExportFile (VykMarq2_RecorderEngine::midiFileBytes (take));
    if (file == juce::File())
        return false;
    auto& start = dragStarter();
    // The starter can be replaced, so an empty one is checked for and reported as false.
    return start != nullptr && start ({ file.getFullPathName() }, this);
}
