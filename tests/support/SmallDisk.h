#pragma once

#include <sys/mount.h>

#include <juce_core/juce_core.h>

/** A small file system (tmpfs) mounted over a folder while it lives, which fill() makes full, as a disk that runs
    out of room. Mounting needs root: a test skips unless isMounted(). */
class SmallDisk
{
public:
    explicit SmallDisk (const juce::File& folderToUse, int sizeKiB = 256) : folder (folderToUse)
    {
        folder.createDirectory();
        const auto options = "size=" + juce::String (sizeKiB) + "k";
        mounted = ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.toRawUTF8()) == 0;
    }

    ~SmallDisk()
    {
        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    bool isMounted() const noexcept { return mounted; }

    /** Fills the disk with one hidden file until no more than spareBytes are left. */
    void fill (juce::int64 spareBytes = 0) const
    {
        juce::FileOutputStream filler (folder.getChildFile (".filler"));
        const juce::MemoryBlock block (1024, true);

        while (freeBytes() > spareBytes + (juce::int64) block.getSize() &&
               filler.write (block.getData(), block.getSize()))
            filler.flush();

        while (freeBytes() > spareBytes && filler.writeByte (0))
            filler.flush();
    }

    juce::int64 freeBytes() const { return folder.getBytesFreeOnVolume(); }

private:
    const juce::File folder;
    bool mounted = false;

    JUCE_DECLARE_NON_COPYABLE (SmallDisk)
};
