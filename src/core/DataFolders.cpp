#include "core/DataFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::File getXdgFolder (const char* variable, const char* fallbackInHome)
{
    const auto* value = std::getenv (variable);

    // A relative value is invalid by the XDG rules and would land wherever the host happens to run.
    if (value != nullptr && juce::File::isAbsolutePath (juce::String::fromUTF8 (value)))
        return juce::File (juce::String::fromUTF8 (value));

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackInHome);
}
} // namespace

juce::File DataFolders::getPluginFile()
{
    static const juce::File pluginFile = juce::File::getSpecialLocation (juce::File::currentApplicationFile);
    return pluginFile;
}

juce::File DataFolders::getUserDataRoot()
{
    return getXdgFolder ("XDG_DATA_HOME", ".local/share");
}

juce::File DataFolders::getLogRoot()
{
    return getXdgFolder ("XDG_STATE_HOME", ".local/state");
}

std::unique_ptr<juce::FileLogger> DataFolders::createDateStampedLogger (const juce::String& subFolder,
                                                                        const juce::String& nameRoot,
                                                                        const juce::String& suffix,
                                                                        const juce::String& welcomeMessage)
{
    // JUCE's own date-stamped logger writes under ~/.config on Linux, past the XDG variables that tests and
    // users set; this names the file the same way under the log root.
    const auto file = getLogRoot()
                          .getChildFile (subFolder)
                          .getChildFile (nameRoot + juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M-%S"))
                          .withFileExtension (suffix)
                          .getNonexistentSibling();

    return std::make_unique<juce::FileLogger> (file, welcomeMessage, 0);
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

juce::File DataFolders::getPrivateTempFolder (const juce::File& tempRoot)
{
    return tempRoot.getChildFile (juce::String (makerFolderName) + "-" + juce::String ((juce::uint64)::geteuid()));
}

bool DataFolders::createInstanceFolder (const juce::File& tempRoot, const juce::String& productName, juce::File& folder,
                                        juce::String& error)
{
    // The shared temporary folder is writable by everyone: everything of ours lives in a folder only this user
    // can enter, so nobody else can plant, swap or read anything below it.
    const auto privateFolder = getPrivateTempFolder (tempRoot);

    if (! makePrivateFolder (privateFolder, true, error))
        return false;

    const auto parent = privateFolder.getChildFile (productName);

    if (! ensureFolder (parent, error))
        return false;

    const auto candidate = parent.getChildFile (juce::Uuid().toString());

    if (! makePrivateFolder (candidate, false, error))
        return false;

    folder = candidate;
    return true;
}

bool DataFolders::makePrivateFolder (const juce::File& folder, bool mayExist, juce::String& error)
{
    const auto path = folder.getFullPathName().toRawUTF8();

    // mkdir refuses an existing path, so nobody can have planted a folder or link there for us to use; a folder
    // that may exist already is used only when it passes the checks below.
    if (::mkdir (path, 0700) == 0)
        ::chmod (path, 0700); // the creation mode passes through the umask; set it outright
    else if (! mayExist || errno != EEXIST)
    {
        error = "cannot create the folder " + folder.getFullPathName() + ": " + juce::String (std::strerror (errno));
        return false;
    }

    struct stat info
    {
    };

    if (::lstat (path, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 0777) != 0700)
    {
        error = "the folder " + folder.getFullPathName() + " is not private to this user";
        return false;
    }

    return true;
}

void DataFolders::deleteInstanceFolder (const juce::File& folder)
{
    // The folder is nearly always empty: removing it at once spares listing it. rmdir refuses a link or a folder
    // with something in it, which the full deletion then handles.
    if (::rmdir (folder.getFullPathName().toRawUTF8()) != 0)
        folder.deleteRecursively();
}
