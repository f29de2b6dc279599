#pragma once

#include <juce_core/juce_core.h>

// Reading files that come from outside (presets, dropped files, states and MIDI files
// named on a command line). Only a regular file is read (a symbolic link counts as its
// target): a named pipe would block the reader until someone writes to it, a device
// such as /dev/zero never ends, and a directory has no bytes. The type is found without
// opening the file, the file is opened without waiting, and at most `maxBytes` are
// read, so every read ends soon and holds a bounded amount of memory. Callable from any
// thread except the audio thread (it allocates and touches the file system).
namespace vyk
{
// Whether `file` is a regular file (after following symbolic links). Never opens it.
bool isRegularFile (const juce::File& file);

// The whole content of `file` into `out` when it is a regular file of at most `maxBytes`
// bytes; otherwise `out` is left empty and the result says what was refused, as a short
// phrase that follows the file's name ("is a named pipe, not a regular file", "is larger
// than 16 MB").
juce::Result readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out);
} // namespace vyk
