#include <cerrno>
#include <gtest/gtest.h>

#include "core/FileRename.h"
#include "support/CaseInsensitiveDisk.h"
#include "support/FolderListing.h"
#include "support/JucePrinters.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

namespace
{
/** Writes each "name=text" file into the folder. */
void writeFiles (const juce::File& folder, const juce::StringArray& files)
{
    for (const auto& entry : files)
        ASSERT_TRUE (folder.getChildFile (entry.upToFirstOccurrenceOf ("=", false, false))
                         .replaceWithText (entry.fromFirstOccurrenceOf ("=", false, false)));
}

/** Each file of the folder as "name=text", sorted. */
juce::StringArray filesWithTexts (const juce::File& folder)
{
    juce::StringArray files;

    for (const auto& name : namesInFolder (folder))
        files.add (name + "=" + folder.getChildFile (name).loadFileAsString());

    return files;
}
} // namespace

TEST (FileRename, MovesOnlyToANameThatIsFreeOrItsOwnInOtherLetters)
{
    const struct
    {
        const char* label;
        juce::StringArray before;
        const char *from, *to;
        int error; // 0: moved
        juce::StringArray after;
    } cases[] = {
        { "a free name", { "kick.txprs=kick" }, "kick.txprs", "Snare.txprs", 0, { "Snare.txprs=kick" } },
        { "another file's name",
          { "kick.txprs=kick", "Snare.txprs=snare" },
          "kick.txprs",
          "Snare.txprs",
          EEXIST,
          { "Snare.txprs=snare", "kick.txprs=kick" } },
        { "a change of letter case", { "kick.txprs=kick" }, "kick.txprs", "Kick.txprs", 0, { "Kick.txprs=kick" } },
        { "the other spelling, a file of its own",
          { "Kick.txprs=upper", "kick.txprs=lower" },
          "kick.txprs",
          "Kick.txprs",
          EEXIST,
          { "Kick.txprs=upper", "kick.txprs=lower" } },
        { "into a folder that does not exist",
          { "kick.txprs=kick" },
          "kick.txprs",
          "missing/kick.txprs",
          ENOENT,
          { "kick.txprs=kick" } },
    };

    for (const auto& c : cases)
    {
        const TempFolder temp;
        writeFiles (temp.folder, c.before);
        errno = 0;

        const auto moved =
            FileRename::withoutReplacing (temp.folder.getChildFile (c.from), temp.folder.getChildFile (c.to));

        EXPECT_EQ (moved ? 0 : errno, c.error) << c.label;
        EXPECT_EQ (filesWithTexts (temp.folder), c.after) << c.label;
    }
}

TEST (FileRename, MovesAFolderWholeButNotOverAnother)
{
    const TempFolder temp;
    ASSERT_TRUE (temp.folder.getChildFile ("Old").createDirectory());
    writeFiles (temp.folder.getChildFile ("Old"), { "inside.txprs=kept" });
    ASSERT_TRUE (temp.folder.getChildFile ("Taken").createDirectory());

    EXPECT_FALSE (FileRename::withoutReplacing (temp.folder.getChildFile ("Old"), temp.folder.getChildFile ("Taken")));
    EXPECT_EQ (errno, EEXIST);
    EXPECT_TRUE (FileRename::withoutReplacing (temp.folder.getChildFile ("Old"), temp.folder.getChildFile ("New")));
    EXPECT_EQ (namesInFolder (temp.folder), juce::StringArray ("New", "Taken"));
    EXPECT_EQ (filesWithTexts (temp.folder.getChildFile ("New")), juce::StringArray ("inside.txprs=kept"));
}

TEST (FileRename, OnAFolderThatIgnoresLetterCaseAChangeOfCaseKeepsTheFile)
{
    const TempFolder temp;
    const auto usb = temp.folder.getChildFile ("usb");
    const CaseInsensitiveDisk disk (usb);

    if (! disk.isMounted())
        GTEST_SKIP() << "needs root, a loop device and exfat-fuse";

    writeFiles (usb, { "kick.txprs=kick", "SNARE.txprs=snare" });

    // There "Kick.txprs" names "kick.txprs" itself: deleting the target first would delete the file.
    EXPECT_TRUE (FileRename::withoutReplacing (usb.getChildFile ("kick.txprs"), usb.getChildFile ("Kick.txprs")));
    EXPECT_EQ (filesWithTexts (usb), juce::StringArray ("Kick.txprs=kick", "SNARE.txprs=snare"));

    EXPECT_FALSE (FileRename::withoutReplacing (usb.getChildFile ("Kick.txprs"), usb.getChildFile ("Snare.txprs")));
    EXPECT_EQ (errno, EEXIST);
    EXPECT_EQ (filesWithTexts (usb), juce::StringArray ("Kick.txprs=kick", "SNARE.txprs=snare"));

    EXPECT_TRUE (FileRename::withoutReplacing (usb.getChildFile ("Kick.txprs"), usb.getChildFile ("Bass.txprs")));
    EXPECT_EQ (filesWithTexts (usb), juce::StringArray ("Bass.txprs=kick", "SNARE.txprs=snare"));
}

TEST (FileRename, AcrossFileSystemsAFileIsCopiedWholeAndNeverOverAnother)
{
    const TempFolder temp;
    const auto elsewhere = temp.folder.getChildFile ("elsewhere");
    const SmallDisk disk (elsewhere);

    if (! disk.isMounted())
        GTEST_SKIP() << "mounting needs root";

    const auto here = temp.folder.getChildFile ("here");
    ASSERT_TRUE (here.createDirectory());
    writeFiles (elsewhere, { "Bass.txprs=bass", "Lead.txprs=new" });
    writeFiles (here, { "Lead.txprs=old" });

    EXPECT_TRUE (
        FileRename::withoutReplacing (elsewhere.getChildFile ("Bass.txprs"), here.getChildFile ("Bass.txprs")));
    EXPECT_FALSE (
        FileRename::withoutReplacing (elsewhere.getChildFile ("Lead.txprs"), here.getChildFile ("Lead.txprs")));
    EXPECT_EQ (errno, EEXIST);

    EXPECT_EQ (filesWithTexts (elsewhere), juce::StringArray ("Lead.txprs=new"));
    EXPECT_EQ (filesWithTexts (here), juce::StringArray ("Bass.txprs=bass", "Lead.txprs=old"));
}
