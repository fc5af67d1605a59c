#include "core/DataFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

juce::File DataFolders::getUserDataRoot()
{
    const auto* xdgDataHome = std::getenv ("XDG_DATA_HOME");

    // A relative value is invalid by the XDG rules and would land wherever the host happens to run.
    if (xdgDataHome != nullptr && juce::File::isAbsolutePath (juce::String::fromUTF8 (xdgDataHome)))
        return juce::File (juce::String::fromUTF8 (xdgDataHome));

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
}

juce::File DataFolders::getUserDataFolder (const juce::File& root, const juce::String& productName)
{
    return root.getChildFile (makerFolderName).getChildFile (productName);
}

juce::File DataFolders::getApplicationDataFolder (const juce::File& pluginBinary)
{
    return pluginBinary.getParentDirectory().getParentDirectory().getChildFile ("Resources");
}

juce::File DataFolders::applyBuildCommitFolder (const juce::File& folder, const juce::String& buildCommit)
{
    if (buildCommit.isEmpty())
        return folder;

    const auto commitFolder = folder.getChildFile (buildCommit);
    return commitFolder.isDirectory() ? commitFolder : folder;
}

bool DataFolders::ensureFolder (const juce::File& folder, juce::String& error)
{
    if (folder.isDirectory())
        return true;

    const auto result = folder.createDirectory();

    if (result.failed() || ! folder.isDirectory())
    {
        error = "cannot create the folder " + folder.getFullPathName() + ": " + result.getErrorMessage();
        return false;
    }

    return true;
}

bool DataFolders::createInstanceFolder (const juce::File& tempRoot, const juce::String& productName, juce::File& folder,
                                        juce::String& error)
{
    const auto parent = tempRoot.getChildFile (makerFolderName).getChildFile (productName);

    if (! ensureFolder (parent, error))
        return false;

    const auto candidate = parent.getChildFile (juce::Uuid().toString());

    // mkdir refuses an existing path, so nobody can have planted a folder or link there for us to use.
    if (::mkdir (candidate.getFullPathName().toRawUTF8(), 0700) != 0)
    {
        error = "cannot create the folder " + candidate.getFullPathName() + ": " + juce::String (std::strerror (errno));
        return false;
    }

    // The creation mode passes through the umask; set it outright.
    ::chmod (candidate.getFullPathName().toRawUTF8(), 0700);

    struct stat info
    {
    };

    if (::lstat (candidate.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 0777) != 0700)
    {
        error = "the folder " + candidate.getFullPathName() + " is not private to this user";
        return false;
    }

    folder = candidate;
    return true;
}
