#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// The files a run writes, each whole or not at all, and all of them or none. Each target
// is checked when it is named, before anything is rendered: a symbolic link counts as the
// file it leads to (which is written, the link stays); a folder, a named pipe, a device or
// anything else that is no regular file is refused and never touched, as is a read-only
// file, a mount point, another user's file in a shared (sticky) folder, and a file in a
// folder that is missing or cannot be written. Each content then goes to a new hidden file
// in its target's folder (a short name of its own, whatever the target's length), made
// before the render so that a folder that takes no new file fails early. Only after all of
// them were written in full are they renamed over their targets, each target looked at
// once more just before: one that became something else meanwhile (a pipe, a link, a
// folder) is refused. The file a target held stays beside it, hidden, until every rename
// succeeded; when one fails, the targets already replaced get their old files back. So a
// failed run leaves every old file as it was. Two targets that are one file, through a
// symbolic or a hard link, are refused. Message thread or a tool's own thread (it touches
// the file system).
namespace vykhost
{
class OutputFiles
{
public:
    OutputFiles() = default;
    ~OutputFiles(); // removes the hidden files of a run that did not finish
    OutputFiles (const OutputFiles&) = delete;
    OutputFiles& operator= (const OutputFiles&) = delete;

    // Checks `file` as a target and adds it under `name` (the option it is for: it names
    // the target in commit's messages and refuses a second target that is the same file).
    // On failure the result says why, as a phrase that follows the file's name ("is a
    // folder"). Returns the target's number through `index`.
    juce::Result add (const juce::String& name, const juce::File& file, int& index);

    // Refuses a target that is the file open on `fd` (`what` names the descriptor,
    // "standard output"): what is written through `fd` would go to the file the target
    // replaces, and be lost with it. The result names the target ("--out /a/b is the file
    // of standard output as well").
    juce::Result refuseFileOf (int fd, const juce::String& what) const;

    // Makes every target's hidden file, once all were added and before the work whose
    // results they take: a folder that takes no new file then fails before the work. On
    // failure the result names the target ("--out /a/b cannot be written: ...").
    juce::Result open();

    // Writes the content of target `index` to its hidden file (made here if open() was not
    // called). On failure the result says why, as a phrase that follows the file's name.
    juce::Result write (int index, const void* data, size_t numBytes);

    // Renames every written hidden file over its target. Call once all were written. Every
    // target is checked again before the first rename, and each once more just before its
    // own. `whenInPlace`, if given, runs once every target is in place, while the old files
    // are still kept: when it fails, every target gets its old file back and commit fails
    // with its message. On failure nothing is replaced, and the result names the target.
    juce::Result commit (const std::function<juce::Result()>& whenInPlace = {});

    // For tests: runs just before target `index` is renamed into place, after its last check.
    std::function<void (int index)> beforeRename;

    // For a program, once, on the thread that then uses its outputs (its main thread),
    // before it makes any: from then on a signal that ends a program by default, any but
    // SIGKILL (an interrupt, terminate, quit or hang-up, SIGUSR1, a timer's, a limit's, a
    // fault's, the real-time ones; not one set aside or handled by then, as a program
    // that ignores SIGPIPE sets it aside) first removes the hidden files of every run in
    // progress and gives the targets it replaced their old files back, then says so in
    // one line on standard error that starts with `program`, and ends the program as the
    // signal would have. The renames of a commit run with those signals held, so none
    // comes between them.
    static void undoOnEndingSignals (const char* program);

private:
    struct Target
    {
        juce::String name;
        juce::String shown; // the file as it was named
        std::string path; // the file written, links followed
        std::string temporary; // the hidden file, once made
        int fd = -1; // the hidden file while it is open
        bool written = false;
        unsigned long long device = 0, inode = 0; // the hidden file's, once written
        bool exists = false;
        unsigned long long existingDevice = 0, existingInode = 0; // the file there when it was named
        unsigned int mode = 0; // the existing file's permissions, kept by its replacement
        unsigned int owner = 0, group = 0;
        std::string kept; // the replaced file, hidden beside its target until the run ends
        bool replaced = false; // the new file is in place
        int undo = -1; // its record of what a signal must undo
    };
    std::vector<Target> targets;

    juce::Result create (Target& t);
    juce::String putBack();
    void keepForUndo (const Target& t);
    static juce::String shownName (const Target& t);
};

// A file's content in full, or a failure that says why; for the tools' one-shot writes.
juce::Result writeWhole (const juce::File& file, const void* data, size_t numBytes);
} // namespace vykhost
