#pragma once

#include <juce_core/juce_core.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Things in a folder that look like files but cannot be read as one: a named pipe
// (reading it waits for a writer), a link to /dev/zero (it never ends), a folder, and a
// sparse file far larger than any preset (it takes no room on disk).
namespace vyktest
{
inline bool makeNamedPipe (const juce::File& f)
{
    return ::mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0;
}

inline bool makeLinkToZero (const juce::File& f)
{
    return juce::File ("/dev/zero").createSymbolicLink (f, true);
}

inline bool makeSparseFile (const juce::File& f, juce::int64 size)
{
    juce::FileOutputStream out (f);
    return out.openedOk() && out.setPosition (size - 1) && out.writeByte (1);
}

constexpr juce::int64 twoHundredMegabytes = 200LL * 1024 * 1024;

// Makes `name` in `folder` as one of the kinds above (0 pipe, 1 link to /dev/zero, 2
// folder, 3 sparse 200 MB file). False when the system did not let it be made.
inline bool makeSpecial (const juce::File& folder, const juce::String& name, int kind)
{
    const auto f = folder.getChildFile (name);
    switch (kind)
    {
        case 0:
            return makeNamedPipe (f);
        case 1:
            return makeLinkToZero (f);
        case 2:
            return f.createDirectory().wasOk();
        default:
            return makeSparseFile (f, twoHundredMegabytes);
    }
}

// Gives a named pipe a writer, and at once an end, when a reader still waits on it
// `ms` after the watch began: a test of code that blocks on the pipe then ends, and
// fails on hadToRelease(), instead of hanging.
class PipeWatch : private juce::Thread
{
public:
    PipeWatch (const juce::File& pipeToWatch, int ms) : juce::Thread ("pipe watch"), pipe (pipeToWatch), delayMs (ms)
    {
        startThread();
    }

    ~PipeWatch() override
    {
        signalThreadShouldExit();
        notify();
        stopThread (5000);
    }

    bool hadToRelease() const { return released.load(); }

private:
    void run() override
    {
        if (wait (delayMs) || threadShouldExit())
            return;
        // Opening for writing without waiting succeeds only while someone has it open
        // for reading; closing it again ends that reader's read.
        const int fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
        {
            released = true;
            ::close (fd);
        }
    }

    const juce::File pipe;
    const int delayMs;
    std::atomic<bool> released { false };
};

inline const char* const specialKindNames[] = { "named pipe", "link to /dev/zero", "folder", "sparse 200 MB file" };
} // namespace vyktest
