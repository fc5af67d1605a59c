#pragma once

#include <memory>

#include <juce_core/juce_core.h>

/** Where a plug-in keeps its files on Linux. The user's data lives under the XDG data folder, the files that ship
    with the plug-in in its bundle's Resources folder, and each plug-in object gets a private temporary folder of
    its own. Pure functions of their arguments and the file system; any thread.
*/
class DataFolders
{
public:
    /** The maker's folder name under the data and temporary roots. */
    static constexpr const char* makerFolderName = "Vq7 Group";

    /** The plug-in's own binary (JUCE's currentApplicationFile), found once per process: it does not move while
        loaded, and finding it reads the file system. */
    static juce::File getPluginFile();

    /** $XDG_DATA_HOME when it holds an absolute path, else ~/.local/share. */
    static juce::File getUserDataRoot();

    /** Where logs go: $XDG_STATE_HOME when it holds an absolute path, else ~/.local/state. */
    static juce::File getLogRoot();

    /** A new log file in getLogRoot() / subFolder, named as JUCE's date-stamped logger names it: the name root,
        the local date and time, then the suffix as its extension; an existing name gets a numbered sibling.
        The file and its folders are made at once. */
    static std::unique_ptr<juce::FileLogger> createDateStampedLogger (const juce::String& subFolder,
                                                                      const juce::String& nameRoot,
                                                                      const juce::String& suffix,
                                                                      const juce::String& welcomeMessage);

    /** root / maker / product. */
    static juce::File getUserDataFolder (const juce::File& root, const juce::String& productName);

    /** The Resources folder of the bundle holding the plug-in binary (bundle/Contents/<architecture>/binary). */
    static juce::File getApplicationDataFolder (const juce::File& pluginBinary);

    /** The folder's sub-folder named after the build commit when it exists; else the folder itself. */
    static juce::File applyBuildCommitFolder (const juce::File& folder, const juce::String& buildCommit);

    /** This user's own folder in the shared temporary folder: tempRoot / maker + "-" + the user id. */
    static juce::File getPrivateTempFolder (const juce::File& tempRoot);

    /** Creates getPrivateTempFolder (tempRoot) / product / a fresh UUID. The user's folder and the UUID folder are
        checked to be real folders of the current user that only it may enter (mode 0700); a user folder that
        exists but fails that check is never used. False with the reason in error.
    */
    [[nodiscard]] static bool createInstanceFolder (const juce::File& tempRoot, const juce::String& productName,
                                                    juce::File& folder, juce::String& error);

    /** Deletes the folder with everything in it; a symbolic link is removed, not followed. */
    static void deleteInstanceFolder (const juce::File& folder);

    /** Creates the folder with its parents when it is not one already. False with the reason in error. */
    [[nodiscard]] static bool ensureFolder (const juce::File& folder, juce::String& error);

private:
    /** Creates the folder with mode 0700 (mayExist: or takes the existing one) and checks that it is a real folder,
        not a link, owned by the current user with mode 0700. False with the reason in error.
    */
    static bool makePrivateFolder (const juce::File& folder, bool mayExist, juce::String& error);
};
