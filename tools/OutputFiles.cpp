#include "tools/OutputFiles.h"
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vykhost
{
namespace
{
    juce::Result systemFailure (const char* what, int error)
    {
        return juce::Result::fail (juce::String (what) + ": " + juce::String (std::strerror (error)));
    }

    std::string folderOf (const std::string& path)
    {
        const auto slash = path.find_last_of ('/');
        return slash == std::string::npos ? std::string (".") : (slash == 0 ? std::string ("/") : path.substr (0, slash));
    }

    std::string nameOf (const std::string& path)
    {
        const auto slash = path.find_last_of ('/');
        return slash == std::string::npos ? path : path.substr (slash + 1);
    }

    const char* kindOf (mode_t mode)
    {
        return S_ISDIR (mode)    ? "a folder"
               : S_ISFIFO (mode) ? "a named pipe"
               : S_ISCHR (mode)  ? "a character device"
               : S_ISBLK (mode)  ? "a block device"
               : S_ISSOCK (mode) ? "a socket"
                                 : "something else";
    }

    // The path a write to `path` reaches: symbolic links followed, the last one perhaps
    // to a file that does not exist yet.
    juce::Result followLinks (std::string& path)
    {
        for (int hops = 0;; ++hops)
        {
            struct stat info;
            if (::lstat (path.c_str(), &info) != 0)
            {
                if (errno == ENOENT || errno == ENOTDIR)
                    return juce::Result::ok();
                return systemFailure ("cannot be looked at", errno);
            }
            if (! S_ISLNK (info.st_mode))
                return juce::Result::ok();
            if (hops == 40)
                return juce::Result::fail ("is a link in a chain of links that does not end");
            char target[PATH_MAX];
            const auto length = ::readlink (path.c_str(), target, sizeof target - 1);
            if (length < 0)
                return systemFailure ("is a link that cannot be read", errno);
            target[length] = 0;
            path = target[0] == '/' ? std::string (target) : folderOf (path) + "/" + target;
        }
    }

    bool writeAll (int fd, const char* data, size_t numBytes)
    {
        while (numBytes > 0)
        {
            const auto n = ::write (fd, data, numBytes);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            numBytes -= (size_t) n;
        }
        return true;
    }
} // namespace

OutputFiles::~OutputFiles()
{
    for (const auto& t : targets)
        if (! t.temporary.empty())
            ::unlink (t.temporary.c_str());
}

juce::Result OutputFiles::add (const juce::String& name, const juce::File& file, int& index)
{
    if (file == juce::File())
        return juce::Result::fail ("has no name");
    Target t;
    t.name = name;
    t.path = file.getFullPathName().toStdString();
    if (auto followed = followLinks (t.path); followed.failed())
        return followed;

    struct stat info;
    if (::stat (t.path.c_str(), &info) == 0)
    {
        if (! S_ISREG (info.st_mode))
            return juce::Result::fail (juce::String ("is ") + kindOf (info.st_mode) + ", not a regular file");
        // Replacing a file goes round its own permission (a rename needs only the folder's):
        // a file nobody may write is left alone, whoever runs this.
        if ((info.st_mode & 0222) == 0 || ::access (t.path.c_str(), W_OK) != 0)
            return juce::Result::fail ("is read-only");
        t.exists = true;
        t.mode = (unsigned int) (info.st_mode & 0777);
        t.owner = (unsigned int) info.st_uid;
        t.group = (unsigned int) info.st_gid;
    }
    else if (errno != ENOENT)
        return errno == ENOTDIR ? juce::Result::fail ("is in a folder that does not exist") : systemFailure ("cannot be looked at", errno);

    const auto folder = folderOf (t.path);
    if (::stat (folder.c_str(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return juce::Result::fail ("is in a folder that does not exist");
    if (::access (folder.c_str(), W_OK | X_OK) != 0)
        return juce::Result::fail ("is in a folder that cannot be written");

    // Two targets that are one file would leave it holding whichever was renamed last.
    char real[PATH_MAX];
    if (::realpath (folder.c_str(), real) == nullptr)
        return systemFailure ("is in a folder that cannot be looked at", errno);
    t.path = std::string (real) + (std::strcmp (real, "/") == 0 ? "" : "/") + nameOf (t.path);
    for (const auto& other : targets)
        if (other.path == t.path)
            return juce::Result::fail ("is the file of " + other.name + " as well");

    index = (int) targets.size();
    targets.push_back (std::move (t));
    return juce::Result::ok();
}

juce::Result OutputFiles::write (int index, const void* data, size_t numBytes)
{
    if (index < 0 || index >= (int) targets.size())
        return juce::Result::fail ("was never checked");
    auto& t = targets[(size_t) index];
    if (! t.temporary.empty())
        return juce::Result::fail ("was written already");

    // A new name of our own, created here and nowhere else (no link followed, no file
    // taken over); a new file gets the permissions a new file gets, a replacement keeps
    // the old file's.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt)
    {
        temporary = folderOf (t.path) + "/." + nameOf (t.path) + "."
                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).toStdString() + ".tmp";
        fd = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return systemFailure ("cannot be written", errno);
    t.temporary = temporary;

    if (t.exists)
    {
        [[maybe_unused]] const auto ownerKept = ::fchown (fd, (uid_t) t.owner, (gid_t) t.group);
        ::fchmod (fd, (mode_t) t.mode);
    }
    const bool written = writeAll (fd, static_cast<const char*> (data), numBytes) && ::fsync (fd) == 0;
    const int error = errno;
    if (::close (fd) != 0 || ! written)
        return systemFailure ("cannot be written", written ? errno : error);
    return juce::Result::ok();
}

juce::Result OutputFiles::commit()
{
    for (const auto& t : targets)
        if (t.temporary.empty())
            return juce::Result::fail (juce::String (t.path) + " was not written");
    for (auto& t : targets)
    {
        if (::rename (t.temporary.c_str(), t.path.c_str()) != 0)
            return systemFailure ((juce::String (t.path) + " cannot be replaced").toRawUTF8(), errno);
        t.temporary.clear();
    }
    return juce::Result::ok();
}

juce::Result writeWhole (const juce::File& file, const void* data, size_t numBytes)
{
    OutputFiles output;
    int index = 0;
    if (auto added = output.add ({}, file, index); added.failed())
        return added;
    if (auto written = output.write (index, data, numBytes); written.failed())
        return written;
    return output.commit();
}
} // namespace vykhost
