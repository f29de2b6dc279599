#include "plugin/PresetArchive.h"
#include "core/FileReading.h"
#include "plugin/PluginProcessor.h"
#include <cstring>

bool VykPresetArchive::isUnsafeEntryName (const juce::String& name)
{
    if (name.isEmpty() || name.containsChar ('\0'))
        return true;
    if (name.startsWithChar ('/') || name.startsWithChar ('\\') || juce::File::isAbsolutePath (name))
        return true;
    if (name.length() > 1 && name[1] == ':') // drive letter
        return true;

    juce::StringArray parts;
    parts.addTokens (name.replaceCharacter ('\\', '/'), "/", {});
    return parts.contains ("..");
}

namespace
{
// The framework's zip reader takes each name in the archive's central directory as UTF-8
// without a check (and asserts on a name that is not). The names it will read are checked
// here first, found as it finds them: the end-of-directory record nearest the end of the
// last megabyte, looked for backwards in steps of 22 bytes, and the entries from the
// directory offset that record gives.
bool entryNamesAreUtf8 (const juce::MemoryBlock& file)
{
    const auto* d = static_cast<const unsigned char*> (file.getData());
    const auto total = (juce::int64) file.getSize();
    auto u16 = [] (const unsigned char* p)
    { return (int) p[0] | ((int) p[1] << 8); };
    auto u32 = [] (const unsigned char* p)
    { return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24); };
    constexpr juce::uint32 endOfDirectory = 0x06054b50, directoryEntry = 0x02014b50;

    int numEntries = 0;
    juce::int64 directory = 0;
    unsigned char buffer[32] = {};
    const auto lowest = juce::jmax ((juce::int64) 0, total - 1048576);
    for (auto pos = total; pos > lowest;)
    {
        pos = juce::jmax ((juce::int64) 0, pos - 22);
        std::memcpy (buffer + 22, buffer, 4);
        if (total - pos < 22)
            return true; // too short for a record: no entries
        std::memcpy (buffer, d + pos, 22);
        int i = 0;
        while (i < 22 && u32 (buffer + i) != endOfDirectory)
            ++i;
        if (i == 22)
            continue;

        const auto record = pos + i;
        std::memcpy (buffer, d + record, (size_t) juce::jmin ((juce::int64) 22, total - record));
        numEntries = u16 (buffer + 10);
        directory = (juce::int64) u32 (buffer + 16);
        auto intAt = [&] (juce::int64 p)
        { return p >= 0 && p + 4 <= total ? u32 (d + p) : 0u; };
        // Some writers give the offset just past the directory's first signature.
        if (directory >= 4 && intAt (directory) != directoryEntry && intAt (directory - 4) == directoryEntry)
            directory -= 4;
        break;
    }

    if (directory < 0 || directory >= total)
        return true;
    const auto size = (size_t) (total - directory);
    const auto* headers = d + directory;
    for (size_t p = 0, n = 0; n < (size_t) numEntries; ++n)
    {
        if (p + 46 > size)
            break;
        const auto nameLength = (size_t) u16 (headers + p + 28);
        if (p + 46 + nameLength > size)
            break;
        if (nameLength > 0 && ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (headers + p + 46), (int) nameLength))
            return false;
        p += 46 + nameLength + (size_t) u16 (headers + p + 30) + (size_t) u16 (headers + p + 32);
    }
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> VykPresetArchive::read (const juce::File& archive)
{
    juce::MemoryBlock bytes;
    if (vyk::readRegularFile (archive, maxArchiveBytes, bytes).failed() || bytes.isEmpty() || ! entryNamesAreUtf8 (bytes))
        return nullptr;

    juce::ZipFile zip (new juce::MemoryInputStream (bytes, false), true);
    if (zip.getNumEntries() < 1)
        return nullptr;

    const auto* entry = zip.getEntry (0);
    if (entry == nullptr || entry->isSymbolicLink || isUnsafeEntryName (entry->filename)
        || entry->uncompressedSize <= 0 || entry->uncompressedSize > maxEntryBytes)
        return nullptr;

    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (0));
    if (stream == nullptr)
        return nullptr;

    // The stored size may lie: never read more than the limit.
    juce::MemoryBlock data;
    const auto got = (juce::int64) stream->readIntoMemoryBlock (data, (ssize_t) maxEntryBytes + 1);
    if (got <= 0 || got > maxEntryBytes)
        return nullptr;

    // Whether the element is a state of ours is the processor's rule, as for a host's state.
    return VykmarQuill2_freeAudioProcessor::readState (data.getData(), data.getSize(), false);
}

bool VykPresetArchive::write (const juce::File& archive, const juce::String& entryName, const juce::String& xmlText)
{
    if (archive == juce::File() || isUnsafeEntryName (entryName) || archive.isDirectory())
        return false;
    if (! archive.getParentDirectory().createDirectory())
        return false;

    juce::MemoryOutputStream zipped;
    {
        juce::ZipFile::Builder builder;
        const auto utf8 = xmlText.toUTF8();
        builder.addEntry (new juce::MemoryInputStream (utf8.getAddress(), utf8.sizeInBytes() - 1, false),
                          1, entryName, juce::Time::getCurrentTime());
        if (! builder.writeToStream (zipped, nullptr))
            return false;
    }

    juce::TemporaryFile temp (archive, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (! out.openedOk() || ! out.write (zipped.getData(), zipped.getDataSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // A short write (a full disk, a size limit) is not reported by the stream: only a
    // temporary of the full size replaces the archive.
    if (temp.getFile().getSize() != (juce::int64) zipped.getDataSize())
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

juce::File VykPresetArchive::entryFileForChosen (const juce::File& chosen)
{
    auto f = chosen;
    if (f.getFileExtension() == archiveExtension)
        f = f.withFileExtension ({});
    if (! f.getFileExtension().equalsIgnoreCase (entryExtension))
        f = f.getSiblingFile (f.getFileName() + entryExtension);
    return f;
}

juce::File VykPresetArchive::archiveForEntry (const juce::File& entryFile)
{
    return entryFile.withFileExtension (archiveExtension);
}

juce::String VykPresetArchive::presetNameOf (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}
