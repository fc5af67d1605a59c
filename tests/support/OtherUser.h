#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

#include <juce_core/juce_core.h>

/** While it lives, the calling thread opens and makes files as another user ("nobody"), so that file permissions
    hold for the code under test as they do for an ordinary user, although the tests run as root. Only root can
    switch: a test that needs it skips unless isAvailable(). The plug-in's code runs on the test thread, so the
    switch reaches every file it touches there.
*/
class ScopedOtherUser
{
public:
    static constexpr uid_t uid = 65534;
    static constexpr gid_t gid = 65534;

    static bool isAvailable() { return ::geteuid() == 0; }

    /** Gives the folder and everything in it to the other user, as if that user had made them. */
    static void giveAway (const juce::File& folder)
    {
        ::lchown (folder.getFullPathName().toRawUTF8(), uid, gid);

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            ::lchown (entry.getFile().getFullPathName().toRawUTF8(), uid, gid);
    }

    ScopedOtherUser()
    {
        ::setfsgid (gid);
        ::setfsuid (uid);
    }

    ~ScopedOtherUser()
    {
        ::setfsuid (0);
        ::setfsgid (0);
    }

    JUCE_DECLARE_NON_COPYABLE (ScopedOtherUser)
};
