#pragma once

#include <cstdlib>
#include <sys/mount.h>
#include <unistd.h>

#include <juce_core/juce_core.h>

/** A small exFAT file system mounted over a folder while it lives: a folder that ignores letter case, as a shared USB
    drive does ("Kick.txprs" and "kick.txprs" are one file). The kernel here has no exFAT or vfat of its own, so the
    image goes through a loop device to the FUSE driver (Debian's exfat-fuse and exfatprogs). Needs root and those
    packages: a test skips unless isMounted().
*/
class CaseInsensitiveDisk
{
public:
    explicit CaseInsensitiveDisk (const juce::File& folderToUse)
        : folder (folderToUse), image (folder.getSiblingFile (folder.getFileName() + ".exfat"))
    {
        if (::geteuid() != 0 || ! folder.createDirectory() || ! image.create() ||
            ::truncate (image.getFullPathName().toRawUTF8(), 8 * 1024 * 1024) != 0 ||
            ! run ("mkfs.exfat " + quoted (image) + " >/dev/null 2>&1"))
            return;

        juce::ChildProcess losetup;

        if (! losetup.start (juce::StringArray { "losetup", "--find", "--show", image.getFullPathName() }))
            return;

        loopDevice = losetup.readAllProcessOutput().trim();

        if (! loopDevice.startsWith ("/dev/loop") ||
            ! run ("mount.exfat-fuse -o nonempty " + loopDevice + " " + quoted (folder) + " >/dev/null 2>&1"))
            return;

        isMountedThere = true;

        // Only a folder that finds a file by another spelling of its name is what the tests need.
        mounted = folder.getChildFile ("probe").create().wasOk() && folder.getChildFile ("PROBE").exists() &&
                  folder.getChildFile ("probe").deleteFile();
    }

    ~CaseInsensitiveDisk()
    {
        if (isMountedThere)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);

        if (loopDevice.isNotEmpty())
            run ("losetup -d " + loopDevice + " >/dev/null 2>&1");

        image.deleteFile();
    }

    bool isMounted() const noexcept { return mounted; }

private:
    const juce::File folder, image;
    juce::String loopDevice;
    bool isMountedThere = false, mounted = false;

    static juce::String quoted (const juce::File& file) { return "'" + file.getFullPathName() + "'"; }
    static bool run (const juce::String& command) { return std::system (command.toRawUTF8()) == 0; }

    JUCE_DECLARE_NON_COPYABLE (CaseInsensitiveDisk)
};
