/*
 * Reads a whole regular file into memory under a size limit and turns each refusal into a short
 * phrase. On POSIX systems the type and size are checked by path, then again on the open
 * descriptor, and the bytes are gathered in a local block. Elsewhere the framework's file classes
 * do this work. In both branches the caller's block is filled by a swap at the very end, so a
 * failure half way leaves it empty.
 */
#include "core/FileReading.h"
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define VYK_POSIX_FILES 1
#endif

namespace vyk
{
namespace
{
    juce::Result tooLarge (juce::int64 maxBytes)
    {
        return juce::Result::fail ("is larger than " + juce::File::descriptionOfSizeInBytes (maxBytes));
    }

#if VYK_POSIX_FILES
    juce::Result refusalFor (const struct stat& info, juce::int64 maxBytes)
    {
        const auto mode = info.st_mode;
        if (! S_ISREG (mode))
        {
            const char* kind = S_ISDIR (mode)    ? "a folder"
                               : S_ISFIFO (mode) ? "a named pipe"
                               : S_ISCHR (mode)  ? "a character device"
                               : S_ISBLK (mode)  ? "a block device"
                               : S_ISSOCK (mode) ? "a socket"
                                                 : "something else";
            return juce::Result::fail (juce::String ("is ") + kind + ", not a regular file");
        }
        if ((juce::int64) info.st_size > maxBytes)
            return tooLarge (maxBytes);
        return juce::Result::ok();
    }

    // The caller passes errno by value, so the string work here cannot change the code being
    // described.
    juce::Result systemError (const char* what, int error)
    {
        return juce::Result::fail (juce::String (what) + ": " + juce::String (std::strerror (error)));
    }

    // Closes the descriptor on every return path of the read; -1 means nothing was opened.
    struct FileDescriptor
    {
        int fd = -1;
        ~FileDescriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }
    };
#endif
} // namespace

bool isRegularFile (const juce::File& file)
{
    if (file == juce::File())
        return false;
#if VYK_POSIX_FILES
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#else
    return file.existsAsFile();
#endif
}

juce::Result readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out)
{
    out.reset();
    if (file == juce::File())
        return juce::Result::fail ("has no name");
    // A negative limit counts as 0, which lets just empty files through.
    maxBytes = juce::jmax ((juce::int64) 0, maxBytes);

#if VYK_POSIX_FILES
    const auto path = file.getFullPathName();
    struct stat info;
    // The type is known before anything is opened: opening a named pipe for reading
    // waits for a writer.
    if (::stat (path.toRawUTF8(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? juce::Result::fail ("does not exist")
                                                   : systemError ("cannot be read", errno);
    if (auto refused = refusalFor (info, maxBytes); refused.failed())
        return refused;

    // Without waiting, should the path have been replaced by a pipe since; what was
    // opened is checked again.
    FileDescriptor f;
    f.fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (f.fd < 0)
        return systemError ("cannot be opened", errno);
    if (::fstat (f.fd, &info) != 0)
        return systemError ("cannot be read", errno);
    if (auto refused = refusalFor (info, maxBytes); refused.failed())
        return refused;

    // The file may grow while it is read: never more than the limit.
    juce::MemoryBlock data;
    // One byte more than expected: a file of unchanged size meets its end without another
    // allocation, and a byte past the limit can be noticed. With a limit of 10 and a reported size
    // of 4, capacity can go 5, 10, 11, and an eleventh byte means too large.
    size_t capacity = (size_t) juce::jmin ((juce::int64) info.st_size, maxBytes) + 1, got = 0;
    data.setSize (capacity);
    for (;;)
    {
        if (got == capacity)
        {
            if ((juce::int64) got > maxBytes)
                return tooLarge (maxBytes);
            capacity = (size_t) juce::jmin ((juce::int64) capacity * 2, maxBytes + 1);
            data.setSize (capacity);
        }
        // There is room for at least one byte here, so 0 means the end of the file and not a full
        // buffer.
        const auto n = ::read (f.fd, static_cast<char*> (data.getData()) + got, capacity - got);
        if (n == 0)
            break;
        if (n < 0)
        {
            // A signal interrupted the read before any byte arrived; got is unchanged, so the same
            // read is tried again.
            if (errno == EINTR)
                continue;
            return systemError ("cannot be read", errno);
        }
        got += (size_t) n;
    }
    data.setSize (got);
    out.swapWith (data);
    return juce::Result::ok();
#else
    if (file.isDirectory())
        return juce::Result::fail ("is a folder, not a regular file");
    if (! file.existsAsFile())
        return juce::Result::fail ("does not exist");
    if (file.getSize() > maxBytes)
        return tooLarge (maxBytes);
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return juce::Result::fail ("cannot be opened");
    juce::MemoryBlock data;
    // Asks for one byte past the limit, so that a file that grew after getSize() is told from one
    // that just fits.
    if ((juce::int64) in.readIntoMemoryBlock (data, (ssize_t) maxBytes + 1) > maxBytes)
        return tooLarge (maxBytes);
    out.swapWith (data);
    return juce::Result::ok();
#endif
}
} // namespace vyk
