#include "tools/OutputFiles.h"
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <pthread.h>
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

    // A hidden name beside `path` that no one uses yet. It does not grow with the target's
    // name, so a target whose name is as long as a name may be has one too.
    std::string hiddenBeside (const std::string& path, const char* ending)
    {
        return folderOf (path) + "/.vyk_render-"
               + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).toStdString() + ending;
    }

    const char* kindOf (mode_t mode)
    {
        return S_ISDIR (mode)    ? "a folder"
               : S_ISFIFO (mode) ? "a named pipe"
               : S_ISCHR (mode)  ? "a character device"
               : S_ISBLK (mode)  ? "a block device"
               : S_ISSOCK (mode) ? "a socket"
               : S_ISLNK (mode)  ? "a symbolic link"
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

    // Whether the file `info` at `path` in the folder `folder` may be replaced by a rename.
    juce::Result replaceable (const std::string& path, const struct stat& info, const struct stat& folder)
    {
        if (! S_ISREG (info.st_mode))
            return juce::Result::fail (juce::String ("is ") + kindOf (info.st_mode) + ", not a regular file");
        // Replacing a file goes round its own permission (a rename needs only the folder's):
        // a file nobody may write is left alone, whoever runs this.
        if ((info.st_mode & 0222) == 0 || ::access (path.c_str(), W_OK) != 0)
            return juce::Result::fail ("is read-only");
        // A file mounted over another (a bind mount) cannot be renamed over. (Where the
        // system cannot say, the rename fails and the files replaced before are put back.
        // The file's device is no sign: on some layered file systems a file's differs
        // from its folder's.)
        struct statx x;
        if (::statx (AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &x) == 0
            && (x.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 && (x.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
            return juce::Result::fail ("is a mount point");
        // In a shared folder (sticky, as /tmp) only the file's owner, the folder's owner and
        // the superuser may replace a file.
        const auto me = ::geteuid();
        if ((folder.st_mode & S_ISVTX) != 0 && info.st_uid != me && folder.st_uid != me && me != 0)
            return juce::Result::fail ("is another user's file in a shared folder");
        return juce::Result::ok();
    }

    // The target as it is now: missing (`exists` false), or a regular file that may be
    // replaced. Links are not followed: the path was one without links when it was named.
    juce::Result lookAgain (const std::string& path, bool& exists)
    {
        struct stat folder, info;
        if (::stat (folderOf (path).c_str(), &folder) != 0 || ! S_ISDIR (folder.st_mode))
            return juce::Result::fail ("is in a folder that no longer exists");
        exists = ::lstat (path.c_str(), &info) == 0;
        if (! exists)
            return errno == ENOENT ? juce::Result::ok() : systemFailure ("cannot be looked at", errno);
        if (auto r = replaceable (path, info, folder); r.failed())
            return juce::Result::fail ("changed while the run went on: it " + r.getErrorMessage());
        return juce::Result::ok();
    }

    // What a signal that ends the program must undo for one target, in storage of its own
    // (a handler may only call functions that are safe there, and allocates nothing). It
    // is changed only on the thread that uses the outputs, with the ending signals held,
    // and read only by the handler on that same thread: the handler never sees it half
    // changed.
    struct Undo
    {
        std::atomic<bool> taken { false };
        volatile sig_atomic_t hasTemporary = 0; // the hidden new file is there
        volatile sig_atomic_t hasKept = 0; // the old file is kept hidden and the new one is in place
        volatile sig_atomic_t newAlone = 0; // the new file is in place where there was none
        dev_t newDevice = 0;
        ino_t newInode = 0;
        char temporary[PATH_MAX] = {};
        char kept[PATH_MAX] = {};
        char target[PATH_MAX] = {};
    };
    constexpr int maxUndos = 16; // targets of all runs in progress at once
    Undo undos[maxUndos];
    pthread_t undoThread; // the thread that uses the outputs, once a handler is set
    const char* programName = ""; // the handler's line starts with it

    // The signals that end a program by default, but SIGKILL (nothing can be done): from a
    // user (Ctrl-C, kill), the terminal, a timer, a limit (CPU time, file size), another
    // program, and a fault (a crash, an abort). For a fault the undo reads only the
    // records below, which the program changes nowhere but here.
    struct NamedSignal
    {
        int sig;
        const char* name;
    };
    constexpr NamedSignal namedEndingSignals[] = {
        { SIGHUP, "SIGHUP" },
        { SIGINT, "SIGINT" },
        { SIGQUIT, "SIGQUIT" },
        { SIGILL, "SIGILL" },
        { SIGTRAP, "SIGTRAP" },
        { SIGABRT, "SIGABRT" },
        { SIGBUS, "SIGBUS" },
        { SIGFPE, "SIGFPE" },
        { SIGUSR1, "SIGUSR1" },
        { SIGSEGV, "SIGSEGV" },
        { SIGUSR2, "SIGUSR2" },
        { SIGPIPE, "SIGPIPE" },
        { SIGALRM, "SIGALRM" },
        { SIGTERM, "SIGTERM" },
        { SIGXCPU, "SIGXCPU" },
        { SIGXFSZ, "SIGXFSZ" },
        { SIGVTALRM, "SIGVTALRM" },
        { SIGPROF, "SIGPROF" },
        { SIGIO, "SIGIO" },
        { SIGPWR, "SIGPWR" },
        { SIGSYS, "SIGSYS" },
#ifdef SIGSTKFLT
        { SIGSTKFLT, "SIGSTKFLT" },
#endif
    };

    // Each ending signal once: the named ones, then the real-time ones.
    template <typename Use>
    void forEachEndingSignal (Use&& use)
    {
        for (const auto& s : namedEndingSignals)
            use (s.sig);
        for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
            use (sig);
    }

    bool copyPath (char (&to)[PATH_MAX], const std::string& from)
    {
        if (from.size() >= sizeof to)
            return false;
        std::memcpy (to, from.c_str(), from.size() + 1);
        return true;
    }

    sigset_t endingSignalSet()
    {
        sigset_t set;
        sigemptyset (&set);
        forEachEndingSignal ([&set] (int sig)
                             { sigaddset (&set, sig); });
        return set;
    }

    // The ending signals held on this thread for the life of the object: one that comes
    // meanwhile is handled when it ends.
    class EndingSignalsHeld
    {
    public:
        EndingSignalsHeld()
        {
            const auto set = endingSignalSet();
            pthread_sigmask (SIG_BLOCK, &set, &old);
        }
        ~EndingSignalsHeld() { pthread_sigmask (SIG_SETMASK, &old, nullptr); }
        EndingSignalsHeld (const EndingSignalsHeld&) = delete;
        EndingSignalsHeld& operator= (const EndingSignalsHeld&) = delete;

    private:
        sigset_t old;
    };

    // Only functions that are safe in a signal handler from here on.

    // A line built in storage of its own: what does not fit is left out, the line's end
    // never, and it is written whole at once.
    struct Line
    {
        char text[4 * PATH_MAX];
        size_t length = 0;

        Line& operator<< (const char* s)
        {
            while (*s != 0 && length < sizeof text - 1)
                text[length++] = *s++;
            return *this;
        }
        // A path as it is but its control characters, written out (\n, \t, \r, \xNN)
        // so that the line stays one line.
        Line& shown (const char* s)
        {
            static constexpr char hex[] = "0123456789abcdef";
            for (auto p = reinterpret_cast<const unsigned char*> (s); *p != 0; ++p)
            {
                // U+0080 to U+009F are control characters too, written as their number.
                const bool c1 = p[0] == 0xc2 && p[1] >= 0x80 && p[1] <= 0x9f;
                const unsigned char c = c1 ? *++p : *p;
                if (c == '\n')
                    *this << "\\n";
                else if (c == '\t')
                    *this << "\\t";
                else if (c == '\r')
                    *this << "\\r";
                else if (c < 0x20 || c == 0x7f || c1)
                {
                    const char escaped[] = { '\\', 'x', hex[c >> 4], hex[c & 15], 0 };
                    *this << escaped;
                }
                else
                {
                    const char plain[] = { (char) c, 0 };
                    *this << plain;
                }
            }
            return *this;
        }
        Line& operator<< (int n)
        {
            char digits[12];
            int count = 0;
            do
                digits[count++] = (char) ('0' + n % 10);
            while ((n /= 10) > 0 && count < (int) sizeof digits);
            while (count > 0 && length < sizeof text - 1)
                text[length++] = digits[--count];
            return *this;
        }
        void endAndWriteTo (int fd)
        {
            text[length++] = '\n';
            for (size_t done = 0; done < length;)
            {
                const auto n = ::write (fd, text + done, length - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return;
                done += (size_t) n;
            }
        }
    };

    void nameSignal (Line& line, int sig)
    {
        for (const auto& s : namedEndingSignals)
            if (s.sig == sig)
            {
                line << s.name;
                return;
            }
        line << "SIGRTMIN";
        if (sig > SIGRTMIN)
            line << "+" << sig - SIGRTMIN;
    }

    void undoOnSignal (int sig)
    {
        // Undone on the thread that changes the records, between two of its steps.
        if (! pthread_equal (pthread_self(), undoThread))
        {
            pthread_kill (undoThread, sig);
            return;
        }
        const int savedErrno = errno;
        static Line line; // too large for a stack that a signal may find short
        line.length = 0;
        line << programName << ": ended by ";
        nameSignal (line, sig);
        for (const auto& u : undos)
            if (u.hasKept != 0 || u.newAlone != 0 || u.hasTemporary != 0)
            {
                line << ", no file replaced";
                break;
            }
        for (int i = maxUndos; --i >= 0;)
        {
            auto& u = undos[i];
            if (u.hasKept != 0)
            {
                // The old file back over the new one. Where its hidden name is a second
                // name of the target, the rename does nothing and the name goes. Where the
                // rename fails, the hidden name is all that is left of the old file: it
                // stays, and the line says where.
                if (::rename (u.kept, u.target) == 0)
                    ::unlink (u.kept);
                else
                {
                    line << "; ";
                    line.shown (u.target) << " could not be put back, its old file is ";
                    line.shown (u.kept);
                }
            }
            else if (u.newAlone != 0)
            {
                struct stat info;
                if (::lstat (u.target, &info) == 0 && info.st_dev == u.newDevice && info.st_ino == u.newInode)
                    ::unlink (u.target);
            }
            if (u.hasTemporary != 0)
                ::unlink (u.temporary);
        }
        line.endAndWriteTo (STDERR_FILENO);
        errno = savedErrno;
        struct sigaction byDefault;
        std::memset (&byDefault, 0, sizeof byDefault);
        byDefault.sa_handler = SIG_DFL;
        sigemptyset (&byDefault.sa_mask);
        ::sigaction (sig, &byDefault, nullptr);
        ::raise (sig);
        sigset_t set;
        sigemptyset (&set);
        sigaddset (&set, sig);
        pthread_sigmask (SIG_UNBLOCK, &set, nullptr);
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

void OutputFiles::undoOnEndingSignals (const char* program)
{
    undoThread = pthread_self();
    programName = program;
    struct sigaction action;
    std::memset (&action, 0, sizeof action);
    action.sa_handler = undoOnSignal;
    action.sa_mask = endingSignalSet();
    action.sa_flags = SA_RESTART;
    // A signal set aside when the program started (by nohup, by a shell for a job in the
    // background, by the program itself as SIGPIPE often is) stays so, as does one that
    // another part of the process handles (a sanitizer's fault handler).
    forEachEndingSignal ([&action] (int sig)
                         {
        struct sigaction now;
        if (::sigaction (sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL)
            ::sigaction (sig, &action, nullptr); });
}

OutputFiles::~OutputFiles()
{
    putBack();
    const EndingSignalsHeld held;
    for (auto& t : targets)
    {
        if (t.fd >= 0)
            ::close (t.fd);
        if (! t.temporary.empty())
            ::unlink (t.temporary.c_str());
        if (t.undo >= 0)
        {
            auto& u = undos[t.undo];
            u.hasTemporary = u.hasKept = u.newAlone = 0;
            u.taken.store (false);
        }
    }
}

void OutputFiles::keepForUndo (const Target& t)
{
    // Called with the ending signals held.
    auto& u = undos[t.undo];
    u.hasTemporary = 0;
    u.hasKept = 0;
    u.newAlone = 0;
    if (! t.temporary.empty() && copyPath (u.temporary, t.temporary))
        u.hasTemporary = 1;
    if (t.replaced && copyPath (u.target, t.path))
    {
        if (! t.kept.empty() && copyPath (u.kept, t.kept))
            u.hasKept = 1;
        else if (t.kept.empty())
        {
            u.newDevice = (dev_t) t.device;
            u.newInode = (ino_t) t.inode;
            u.newAlone = 1;
        }
    }
}

juce::String OutputFiles::shownName (const Target& t)
{
    return t.name.isEmpty() ? t.shown : t.name + " " + t.shown;
}

juce::Result OutputFiles::add (const juce::String& name, const juce::File& file, int& index)
{
    if (file == juce::File())
        return juce::Result::fail ("has no name");
    Target t;
    t.name = name;
    t.shown = file.getFullPathName();
    const auto named = t.shown.toStdString();
    t.path = named;
    if (auto followed = followLinks (t.path); followed.failed())
        return followed;

    struct stat info;
    const bool found = ::stat (t.path.c_str(), &info) == 0;
    if (! found && errno != ENOENT)
        return errno == ENOTDIR ? juce::Result::fail ("is in a folder that does not exist") : systemFailure ("cannot be looked at", errno);
    // Links that lead nowhere by their text may still lead somewhere: /dev/stdout leads
    // to whatever standard output is, a pipe or a terminal too.
    if (! found && ::stat (named.c_str(), &info) == 0)
        return S_ISREG (info.st_mode) ? juce::Result::fail ("leads to a file that has no name of its own")
                                      : juce::Result::fail (juce::String ("is ") + kindOf (info.st_mode) + ", not a regular file");

    const auto folder = folderOf (t.path);
    struct stat folderInfo;
    if (::stat (folder.c_str(), &folderInfo) != 0 || ! S_ISDIR (folderInfo.st_mode))
        return juce::Result::fail ("is in a folder that does not exist");
    if (found)
    {
        if (auto r = replaceable (t.path, info, folderInfo); r.failed())
            return r;
        t.exists = true;
        t.mode = (unsigned int) (info.st_mode & 0777);
        t.owner = (unsigned int) info.st_uid;
        t.group = (unsigned int) info.st_gid;
        t.existingDevice = (unsigned long long) info.st_dev;
        t.existingInode = (unsigned long long) info.st_ino;
    }
    if (::access (folder.c_str(), W_OK | X_OK) != 0)
        return juce::Result::fail ("is in a folder that cannot be written");

    // Two targets that are one file would leave it holding whichever was renamed last.
    char real[PATH_MAX];
    if (::realpath (folder.c_str(), real) == nullptr)
        return systemFailure ("is in a folder that cannot be looked at", errno);
    t.path = std::string (real) + (std::strcmp (real, "/") == 0 ? "" : "/") + nameOf (t.path);
    // One file under two names (a hard link) is one file too.
    for (const auto& other : targets)
        if (other.path == t.path
            || (t.exists && other.exists && other.existingDevice == t.existingDevice && other.existingInode == t.existingInode))
            return juce::Result::fail ("is the file of " + other.name + " as well");
    // The names a signal handler may need must fit its storage; the system takes no longer
    // path either.
    if (t.path.size() + 64 >= PATH_MAX)
        return systemFailure ("cannot be written", ENAMETOOLONG);

    for (int u = 0; u < maxUndos && t.undo < 0; ++u)
    {
        bool free = false;
        if (undos[u].taken.compare_exchange_strong (free, true))
            t.undo = u;
    }
    if (t.undo < 0)
        return juce::Result::fail ("cannot be written: too many outputs at once");

    index = (int) targets.size();
    targets.push_back (std::move (t));
    return juce::Result::ok();
}

juce::Result OutputFiles::refuseFileOf (int fd, const juce::String& what) const
{
    struct stat info;
    if (::fstat (fd, &info) != 0)
        return juce::Result::ok();
    for (const auto& t : targets)
        if (t.exists && t.existingDevice == (unsigned long long) info.st_dev && t.existingInode == (unsigned long long) info.st_ino)
            return juce::Result::fail (shownName (t) + " is the file of " + what + " as well");
    return juce::Result::ok();
}

juce::Result OutputFiles::create (Target& t)
{
    // A new name of our own, created here and nowhere else (no link followed, no file
    // taken over); a new file gets the permissions a new file gets, a replacement keeps
    // the old file's.
    std::string temporary;
    int fd = -1;
    const EndingSignalsHeld held; // made and recorded for the handler in one step
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt)
    {
        temporary = hiddenBeside (t.path, ".new");
        fd = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return systemFailure ("cannot be written", errno);
    t.temporary = temporary;
    t.fd = fd;
    keepForUndo (t);
    if (t.exists)
    {
        [[maybe_unused]] const auto ownerKept = ::fchown (fd, (uid_t) t.owner, (gid_t) t.group);
        ::fchmod (fd, (mode_t) t.mode);
    }
    return juce::Result::ok();
}

juce::Result OutputFiles::open()
{
    for (auto& t : targets)
        if (t.fd < 0 && t.temporary.empty())
            if (auto made = create (t); made.failed())
                return juce::Result::fail (shownName (t) + " " + made.getErrorMessage());
    return juce::Result::ok();
}

juce::Result OutputFiles::write (int index, const void* data, size_t numBytes)
{
    if (index < 0 || index >= (int) targets.size())
        return juce::Result::fail ("was never checked");
    auto& t = targets[(size_t) index];
    if (t.written || (t.fd < 0 && ! t.temporary.empty()))
        return juce::Result::fail ("was written already");
    if (t.fd < 0)
        if (auto made = create (t); made.failed())
            return made;

    bool written = writeAll (t.fd, static_cast<const char*> (data), numBytes) && ::fsync (t.fd) == 0;
    int error = errno;
    struct stat info;
    if (written && ::fstat (t.fd, &info) == 0)
    {
        t.device = (unsigned long long) info.st_dev;
        t.inode = (unsigned long long) info.st_ino;
    }
    if (::close (t.fd) != 0 && written)
        written = false, error = errno;
    t.fd = -1;
    if (! written)
        return systemFailure ("cannot be written", error);
    t.written = true;
    return juce::Result::ok();
}

// Gives every replaced target its old file back (or removes the new file where there was
// none), last replaced first. Says what could not be put back, as a phrase to append.
juce::String OutputFiles::putBack()
{
    juce::String failures;
    const EndingSignalsHeld held;
    for (auto t = targets.rbegin(); t != targets.rend(); ++t)
    {
        if (! t->replaced)
            continue;
        t->replaced = false;
        if (! t->kept.empty())
        {
            if (::rename (t->kept.c_str(), t->path.c_str()) != 0)
                failures << "; " << t->path << " could not be put back, its old file is " << t->kept << ": "
                         << std::strerror (errno);
            t->kept.clear();
        }
        else
        {
            struct stat info;
            if (::lstat (t->path.c_str(), &info) == 0 && (unsigned long long) info.st_ino == t->inode)
                ::unlink (t->path.c_str());
        }
        keepForUndo (*t);
    }
    return failures;
}

juce::Result OutputFiles::commit (const std::function<juce::Result()>& whenInPlace)
{
    for (const auto& t : targets)
        if (! t.written)
            return juce::Result::fail (shownName (t) + " was not written");
    // Before the first rename, every target once more: one that cannot be replaced now
    // keeps all of them from being replaced.
    for (const auto& t : targets)
    {
        bool exists = false;
        if (auto r = lookAgain (t.path, exists); r.failed())
            return juce::Result::fail (shownName (t) + " " + r.getErrorMessage());
    }

    // The renames run with the ending signals held: a signal that comes meanwhile finds
    // every target either as it was or replaced, with its old file kept.
    std::optional<EndingSignalsHeld> held;
    held.emplace();
    for (size_t i = 0; i < targets.size(); ++i)
    {
        auto& t = targets[i];
        bool exists = false;
        auto r = lookAgain (t.path, exists);
        if (r.wasOk() && beforeRename)
            beforeRename ((int) i);
        // The old file stays, hidden beside its target: a second name for it where the
        // file system has them (the target never goes missing), else moved aside.
        bool keptByLink = false;
        for (int attempt = 0; r.wasOk() && exists && t.kept.empty() && attempt < 100; ++attempt)
        {
            const auto kept = hiddenBeside (t.path, ".old");
            struct stat info;
            if (::lstat (kept.c_str(), &info) == 0)
                continue;
            if (::link (t.path.c_str(), kept.c_str()) == 0)
                keptByLink = true;
            else if (errno == EEXIST)
                continue;
            else if (::lstat (t.path.c_str(), &info) != 0 || ! S_ISREG (info.st_mode))
                r = juce::Result::fail ("changed while the run went on");
            else if (::rename (t.path.c_str(), kept.c_str()) != 0)
                r = systemFailure ("cannot be replaced", errno);
            if (r.wasOk())
                t.kept = kept;
        }
        if (r.wasOk() && exists && t.kept.empty())
            r = juce::Result::fail ("cannot be replaced: no hidden name is free beside it");
        if (r.wasOk() && ::rename (t.temporary.c_str(), t.path.c_str()) != 0)
        {
            r = systemFailure ("cannot be replaced", errno);
            if (! t.kept.empty())
            {
                if (keptByLink)
                    ::unlink (t.kept.c_str());
                else
                    ::rename (t.kept.c_str(), t.path.c_str());
                t.kept.clear();
            }
        }
        if (r.failed())
        {
            const auto notPutBack = putBack();
            return juce::Result::fail (shownName (t) + " " + r.getErrorMessage() + notPutBack);
        }
        t.temporary.clear();
        t.replaced = true;
        keepForUndo (t);
    }
    held.reset();

    if (whenInPlace)
        if (auto r = whenInPlace(); r.failed())
            return juce::Result::fail (r.getErrorMessage() + putBack());

    held.emplace();
    for (auto& t : targets)
    {
        if (! t.kept.empty())
            ::unlink (t.kept.c_str());
        t.kept.clear();
        t.replaced = false;
        keepForUndo (t);
    }
    return juce::Result::ok();
}

juce::Result writeWhole (const juce::File& file, const void* data, size_t numBytes)
{
    OutputFiles output;
    int index = 0;
    if (auto added = output.add ({}, file, index); added.failed())
        return juce::Result::fail (file.getFullPathName() + " " + added.getErrorMessage());
    if (auto written = output.write (index, data, numBytes); written.failed())
        return juce::Result::fail (file.getFullPathName() + " " + written.getErrorMessage());
    return output.commit();
}
} // namespace vykhost
