#pragma once

#include <juce_core/juce_core.h>

// The files a run writes, each whole or not at all, and all of them only when every one
// could be written. Each target is checked when it is named, before anything is
// rendered: a symbolic link counts as the file it leads to (which is written, the link
// stays); a folder, a named pipe, a device or anything else that is no regular file is
// refused and never touched, as is a read-only file or a file in a folder that is missing
// or cannot be written. Each content then goes to a new hidden file in its target's
// folder, and only after all of them were written in full are they renamed over their
// targets, so a failed run leaves every old file as it was. Message thread or a tool's
// own thread (it touches the file system).
namespace vykhost
{
class OutputFiles
{
public:
    OutputFiles() = default;
    ~OutputFiles(); // removes the hidden files of a run that did not finish
    OutputFiles (const OutputFiles&) = delete;
    OutputFiles& operator= (const OutputFiles&) = delete;

    // Checks `file` as a target and adds it under `name` (what the target is for, used
    // only to refuse a second target that is the same file). On failure the result says
    // why, as a phrase that follows the file's name ("is a folder"). Returns the target's
    // number through `index`.
    juce::Result add (const juce::String& name, const juce::File& file, int& index);

    // Writes the content of target `index` to a hidden file beside it.
    juce::Result write (int index, const void* data, size_t numBytes);

    // Renames every written hidden file over its target. Call once all were written.
    juce::Result commit();

private:
    struct Target
    {
        juce::String name;
        std::string path; // the file written, links followed
        std::string temporary; // the hidden file once written
        bool exists = false;
        unsigned int mode = 0; // the existing file's permissions, kept by its replacement
        unsigned int owner = 0, group = 0;
    };
    std::vector<Target> targets;
};

// A file's content in full, or a failure that says why, as a phrase that follows the file's
// name; for the tools' one-shot writes.
juce::Result writeWhole (const juce::File& file, const void* data, size_t numBytes);
} // namespace vykhost
