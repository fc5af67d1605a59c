/*
 * Checks that code reading user files accepts ordinary files only, since opening a named pipe
 * without a writer blocks the caller. The first test puts each kind of directory entry before
 * RegularFile::exists(). The second hands a pipe to one reader after another, from XML parsing to
 * the user data backup, and requires both a refusal and an untouched pipe. POSIX calls and device
 * paths are used, so the tests need a system that has them.
 */
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "content/ContentPackage.h"
#include "content/SampleDesc.h"
#include "core/ArchiveReader.h"
#include "core/ArchiveWriter.h"
#include "core/AtomicFileWriter.h"
#include "core/OutsideXmlReader.h"
#include "core/RegularFile.h"
#include "core/RememberedFolders.h"
#include "editor/SkinCatalogue.h"
#include "editor/UserDataBackup.h"
#include "support/TempFolder.h"
#include "support/TestPackages.h"
#include "support/WatchedPipe.h"

namespace
{
using RegularFileTest = TempFolderTest;
} // namespace

TEST_F (RegularFileTest, OnlyARegularFileOrALinkToOneCounts)
{
    const auto file = getFolder().getChildFile ("preset.txprs");
    ASSERT_TRUE (file.replaceWithText ("<Preset/>"));
    // Links are followed and judged by what they lead to. The link to this file counts as regular,
    // while those to the device, the pipe and the missing file do not.
    ASSERT_TRUE (file.createSymbolicLink (getFolder().getChildFile ("link.txprs"), true));
    ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (getFolder().getChildFile ("device.txprs"), true));
    ASSERT_TRUE (getFolder().getChildFile ("gone").createSymbolicLink (getFolder().getChildFile ("dangling"), true));
    // Makes a named pipe that its owner may read and write. mkfifo returns 0 on success.
    ASSERT_EQ (::mkfifo (getFolder().getChildFile ("pipe.txprs").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (getFolder()
                     .getChildFile ("pipe.txprs")
                     .createSymbolicLink (getFolder().getChildFile ("link to pipe.txprs"), true));
    ASSERT_TRUE (getFolder().getChildFile ("folder.txprs").createDirectory());

    // The names with an ending such as .txprs show that the kind of entry decides, not its name:
    // folder.txprs is a directory and pipe.txprs a pipe.
    const struct
    {
        const char* path;
        bool isRegular;
    } cases[] = { { "preset.txprs", true },        { "link.txprs", true },    { "pipe.txprs", false },
                  { "link to pipe.txprs", false }, { "device.txprs", false }, { "folder.txprs", false },
                  { "dangling", false },           { "missing.txprs", false } };

    for (const auto& c : cases)
        EXPECT_EQ (RegularFile::exists (getFolder().getChildFile (c.path)), c.isRegular) << c.path;

    EXPECT_FALSE (RegularFile::exists (juce::File())) << "no file";
    // existsAsFile() is true for anything that exists and is no directory, so a pipe passes it.
    // That is why it cannot replace RegularFile::exists() before opening a file.
    EXPECT_TRUE (getFolder().getChildFile ("pipe.txprs").existsAsFile()) << "what JUCE alone would open";
}

TEST_F (RegularFileTest, NoReaderOfAUserFileOpensAPipe)
{
    // Each reader is handed a pipe where it expects its file, and must turn it down without opening it. The
    // watchdog lets a reader that does open it go, so a fault fails here rather than hanging the run.
    const struct
    {
        const char* reader;
        const char* fileName; // the pipe's name in the folder
        // Returns true if the reader turned the pipe down in its own way: an error text, a false
        // result, an empty list, or for the sample digest a text of 32 zeros.
        std::function<bool (const juce::File& pipe)> refuses;
    } cases[] = {
        { "XML file", "Song.txprs",
          [] (const juce::File& pipe)
          {
              std::unique_ptr<juce::XmlElement> xml;
              juce::String error;
              // Compares the full message, so that a failure for another reason, such as bad XML,
              // does not pass as the refusal of a pipe.
              return ! OutsideXmlReader::parseFile (pipe, xml, error) &&
                     error == "\"Song.txprs\" is not an ordinary file.";
          } },
        { "text file", "Notes.txt",
          [] (const juce::File& pipe)
          {
              juce::String text, error;
              return ! OutsideXmlReader::readTextFile (pipe, text, error) && error.isNotEmpty();
          } },
        { "remembered folders", "Folders.txt",
          [] (const juce::File& pipe)
          {
              RememberedFolders folders;
              folders.setFile (pipe);
              // read() reports nothing that is checked here, so the refusal shows as a list
              // without entries.
              folders.read();
              return folders.getEntries().size() == 0;
          } },
        { "content package", "Expansion.vq7pkg",
          [] (const juce::File& pipe)
          {
              const ContentPackage package (pipe, TestPackages::testKey().publicKey);
              // A pipe gets the same message as a damaged package, so the text alone does not tell
              // the two apart; the release count below shows that the pipe stayed shut.
              return package.getError() == "\"Expansion.vq7pkg\" is not a package or is damaged.";
          } },
        { "archive to import", "Shared.vq7arc",
          [] (const juce::File& pipe) { return ! ArchiveReader (pipe, {}).isOpen(); } },
        { "file to export", "Export.txprs",
          [] (const juce::File& pipe)
          { return ! AtomicFileWriter::copyFile (pipe, pipe.getSiblingFile ("Copy.txprs")); } },
        { "file in an archive", "Backup.txprs",
          [] (const juce::File& pipe)
          {
              ArchiveWriter writer;
              // The outcome is taken from writeTo(), which must fail as a whole instead of leaving
              // the entry out and reporting success.
              writer.addFile (pipe, "Backup.txprs");
              juce::Atomic<float> progress;
              const std::atomic<bool> abort { false };
              juce::String error;
              return ! writer.writeTo (pipe.getSiblingFile ("out.zip"), progress, abort, error);
          } },
        { "sample digest", "Kick.wav",
          [] (const juce::File& pipe)
          { return SampleDesc::computeDigest (pipe) == juce::String::repeatedString ("0", 32); } },
        { "skins folder", "1180.vq7skin",
          [] (const juce::File& pipe)
          {
              SkinCatalogue catalogue;
              // Is given the folder, not the pipe, and meets the pipe while listing. The skin
              // ending makes it a candidate that has to be dropped.
              catalogue.discover (pipe.getParentDirectory());
              return catalogue.getSkins().isEmpty();
          } },
        { "user data backup", "Presets/Pipe.txprs",
          [] (const juce::File& pipe)
          {
              // The pipe's name has a subfolder, Presets/Pipe.txprs, so the user data folder is
              // two levels up.
              const auto userData = pipe.getParentDirectory().getParentDirectory();
              return UserDataBackup (userData, "Tarnovex.ini").listFiles().isEmpty();
          } },
    };

    for (const auto& c : cases)
    {
        // A new folder for each case, so readers that list a folder meet only their own pipe.
        const TempFolder folder;
        const WatchedPipe pipe (folder.folder.getChildFile (c.fileName), 1000);
        // Without this check a pipe that could not be made would let the case pass, because
        // readers turn down a missing file as well.
        ASSERT_TRUE (pipe.wasMade()) << c.reader;

        EXPECT_TRUE (c.refuses (pipe.getFile())) << c.reader;
        // A release means the watchdog had to free a reader stuck in opening the pipe. Such a
        // reader could still report a refusal afterwards, so both checks are needed.
        EXPECT_EQ (pipe.getNumReleases(), 0) << c.reader << " opened the pipe and blocked";
    }
}
