#include "plugin/PresetArchive.h"
#include "core/UntrustedXml.h"

std::unique_ptr<juce::XmlElement> VykPresetArchive::parseXml (const juce::String& text)
{
    // Preset text comes from files of unknown origin.
    return vyk::parseUntrustedXml (text);
}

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

std::unique_ptr<juce::XmlElement> VykPresetArchive::read (const juce::File& archive)
{
    if (! archive.existsAsFile() || archive.getSize() <= 0 || archive.getSize() > maxArchiveBytes)
        return nullptr;

    juce::ZipFile zip (archive);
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

    auto xml = vyk::parseUntrustedXml (data.getData(), data.getSize());
    if (xml == nullptr || ! xml->hasTagName (stateTag))
        return nullptr;
    return xml;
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
