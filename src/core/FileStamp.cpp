/*
 * Takes a file's time, size and inode from one stat call and compares such stamps.
 */
#include "core/FileStamp.h"

#include <sys/stat.h>

FileStamp FileStamp::of (const juce::File& file)
{
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    // 2 s and 5 ns become 2000000005, one number to compare.
    return { (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec,
             (juce::int64) info.st_size, (juce::uint64) info.st_ino };
}

bool FileStamp::operator== (const FileStamp& other) const noexcept
{
    return modifiedNs == other.modifiedNs && size == other.size && identity == other.identity;
}
