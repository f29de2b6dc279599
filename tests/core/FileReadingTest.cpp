#include <gtest/gtest.h>
#include "core/FileReading.h"
#include "support/SpecialFiles.h"

namespace
{
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vyk-read-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
};
} // namespace

// Whatever sits at the path, the read ends at once: only a regular file within the limit
// gives bytes, and anything else says what it is.
TEST (FileReading, OnlyRegularFilesWithinTheLimitAreRead)
{
    TempFolder t;
    const auto& dir = t.folder;
    dir.getChildFile ("small").replaceWithText ("12345");
    dir.getChildFile ("small").createSymbolicLink (dir.getChildFile ("link to small"), true);
    dir.getChildFile ("empty").create();
    ASSERT_TRUE (vyktest::makeNamedPipe (dir.getChildFile ("pipe")));
    ASSERT_TRUE (vyktest::makeLinkToZero (dir.getChildFile ("zero")));
    ASSERT_TRUE (dir.getChildFile ("folder").createDirectory().wasOk());
    ASSERT_TRUE (vyktest::makeSparseFile (dir.getChildFile ("huge"), vyktest::twoHundredMegabytes));
    dir.getChildFile ("missing").createSymbolicLink (dir.getChildFile ("dangling"), true);

    struct Case
    {
        const char* name;
        juce::int64 limit;
        const char* bytes; // nullptr: refused
        const char* reason;
        bool regular;
    };
    const Case cases[] = {
        { "small", 5, "12345", "", true },
        { "link to small", 100, "12345", "", true },
        { "empty", 100, "", "", true },
        { "small", 4, nullptr, "is larger than 4 bytes", true },
        { "pipe", 1 << 20, nullptr, "is a named pipe, not a regular file", false },
        { "zero", 1 << 20, nullptr, "is a character device, not a regular file", false },
        { "folder", 1 << 20, nullptr, "is a folder, not a regular file", false },
        { "huge", 16 << 20, nullptr, "is larger than 16.0 MB", true },
        { "dangling", 100, nullptr, "does not exist", false },
        { "nothing here", 100, nullptr, "does not exist", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = dir.getChildFile (c.name);
        EXPECT_EQ (vyk::isRegularFile (file), c.regular);
        juce::MemoryBlock out ("stale", 5);
        const auto result = vyk::readRegularFile (file, c.limit, out);
        if (c.bytes != nullptr)
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (out.toString(), juce::String (c.bytes));
        }
        else
        {
            EXPECT_EQ (result.getErrorMessage(), juce::String (c.reason));
            EXPECT_TRUE (out.isEmpty());
        }
    }
}

// The limit holds for what is read, not only for the size the file reports: a file that
// reports no size (as the kernel's own files do) is read to its end, within the limit.
TEST (FileReading, FilesThatReportNoSizeAreReadWithinTheLimit)
{
    const juce::File status ("/proc/self/status");
    if (! status.exists())
        GTEST_SKIP() << "no /proc";
    juce::MemoryBlock out;
    ASSERT_TRUE (vyk::readRegularFile (status, 1 << 20, out).wasOk());
    EXPECT_TRUE (out.toString().startsWith ("Name:"));
    EXPECT_EQ (vyk::readRegularFile (status, 8, out).getErrorMessage(), "is larger than 8 bytes");
    EXPECT_TRUE (out.isEmpty());
}
