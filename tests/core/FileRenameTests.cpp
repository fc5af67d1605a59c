/*
 * Checks that a move never replaces another file, and that a move that fails leaves the file whole
 * and findable. The plain cases run on real folders, among them a mounted disk that ignores letter
 * case and a second file system. The rest pass in a set of system calls whose answers failWhere
 * has altered, which forces the fallbacks: linking and unlinking, going through a name in between,
 * and copying. Results are compared as the return value, errno and the folder's files with their
 * texts.
 */
#include <cerrno>
#include <gtest/gtest.h>

#include "core/AtomicFileWriter.h"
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
    // Only the first "=" separates name from text, so "kick.txprs=kick" becomes the file
    // kick.txprs holding "kick". An ASSERT here ends this helper, not the test that called it.
    for (const auto& entry : files)
        ASSERT_TRUE (folder.getChildFile (entry.upToFirstOccurrenceOf ("=", false, false))
                         .replaceWithText (entry.fromFirstOccurrenceOf ("=", false, false)));
}

/** Each file of the folder as "name=text", sorted. */
juce::StringArray filesWithTexts (const juce::File& folder)
{
    // Capitals sort before small letters, so expected lists put "Snare.txprs" ahead of
    // "kick.txprs".
    juce::StringArray files;

    for (const auto& name : namesInFolder (folder))
        files.add (name + "=" + folder.getChildFile (name).loadFileAsString());

    return files;
}

using Call = std::function<int (const char* from, const char* to)>;

/** The call fails with the error where it moves or links the file named so to the file named so (any, when empty),
    and does what the system does elsewhere. */
void failWhere (Call& call, const juce::String& fromName, const juce::String& toName, int error)
{
    // The present call is copied into the new one before it is overwritten. Rules therefore stack:
    // the one added last is asked first, and whatever it does not match goes on to the earlier
    // ones and finally to the system.
    call = [system = call, fromName, toName, error] (const char* from, const char* to)
    {
        // Only the last part of the path is compared, and letter case counts, so a rule for
        // "kick.txprs" leaves "Kick.txprs" alone.
        const auto matches = [] (const char* path, const juce::String& name)
        { return name.isEmpty() || juce::File (juce::String::fromUTF8 (path)).getFileName() == name; };

        if (matches (from, fromName) && matches (to, toName))
        {
            errno = error;
            return -1;
        }

        return system (from, to);
    };
}

/** unlink() that fails with the error for the file named so. */
void failWhere (std::function<int (const char*)>& call, const juce::String& name, int error)
{
    // Rules stack here as well, but an empty name is no wildcard.
    call = [system = call, name, error] (const char* path)
    {
        if (juce::File (juce::String::fromUTF8 (path)).getFileName() == name)
        {
            errno = error;
            return -1;
        }

        return system (path);
    };
}
} // namespace

TEST (FileRename, MovesOnlyToANameThatIsFreeOrItsOwnInOtherLetters)
{
    // Two cases turn on letter case: kick to Kick succeeds while Kick is free, but gives EEXIST
    // when both are files of their own. The temporary folder must therefore be on a file system
    // that tells them apart.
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
        // Cleared so that an error left by an earlier call cannot pass for the expected one. A
        // failed move that sets no errno would count as 0, "moved", below, and then the file list
        // gives it away.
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

    // "Taken" is empty on purpose: a plain rename() replaces an empty folder without complaint.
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
    // Declared after temp and so destroyed before it, because the mount has to be gone before the
    // folder beneath it can be removed.
    const CaseInsensitiveDisk disk (usb);

    if (! disk.isMounted())
        GTEST_SKIP() << "needs root, a loop device and exfat-fuse";

    writeFiles (usb, { "kick.txprs=kick", "SNARE.txprs=snare" });

    // There "Kick.txprs" names "kick.txprs" itself: deleting the target first would delete the file.
    EXPECT_TRUE (FileRename::withoutReplacing (usb.getChildFile ("kick.txprs"), usb.getChildFile ("Kick.txprs")));
    EXPECT_EQ (filesWithTexts (usb), juce::StringArray ("Kick.txprs=kick", "SNARE.txprs=snare"));

    // On this disk "Snare.txprs" names the existing SNARE.txprs. That is a different file from the
    // one being moved, so this is no mere change of case.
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
    // Bass has a free name on the other side and Lead a taken one, so a single pair of folders
    // shows both the copy and the refusal.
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

TEST (FileRename, AMoveThatFailsHalfWayLeavesTheFileUnderItsOldNameOrSaysWhereItIs)
{
    using Calls = FileRename::SystemCalls;
    const juce::String between = "kick(2).txprs"; // the free name a change of letter case passes through

    const struct
    {
        const char* label;
        // Applied to a fresh set of system calls for each case, so rules do not carry over to the
        // next.
        std::function<void (Calls&)> answers; // the file system's answers that this machine would not give
        const char* to;
        int error;
        juce::StringArray after;
        const char* stray; // where the file was left besides or instead of its old name
    } cases[] = {
        { "linked, and the old name cannot be removed",
          [] (Calls& calls)
          {
              // EINVAL is what a file system without support for renaming without replacing
              // answers. The file is then linked to Snare.txprs, kick.txprs cannot be unlinked,
              // and the new link is removed again, which leaves only the old name.
              failWhere (calls.renameNoReplace, {}, {}, EINVAL);
              failWhere (calls.unlink, "kick.txprs", EIO);
          },
          "Snare.txprs",
          EIO,
          { "kick.txprs=kick" },
          "" },
        { "linked, and neither name can be removed",
          [] (Calls& calls)
          {
              // As before, but the new link cannot be removed either. Both names stay, and the
              // caller is told of the new one.
              failWhere (calls.renameNoReplace, {}, {}, EINVAL);
              failWhere (calls.unlink, "kick.txprs", EIO);
              failWhere (calls.unlink, "Snare.txprs", EIO);
          },
          "Snare.txprs",
          EIO,
          { "Snare.txprs=kick", "kick.txprs=kick" },
          "Snare.txprs" },
        { "a new spelling refused, and the old one taken back",
          [between] (Calls& calls)
          {
              // The direct rename is refused, so the file goes from kick to kick(2). The step from
              // there to Kick fails, and the way back to kick is open.
              failWhere (calls.renameNoReplace, "kick.txprs", "Kick.txprs", EEXIST); // as a folder ignoring case
              failWhere (calls.renameNoReplace, between, "Kick.txprs", EIO);
          },
          "Kick.txprs",
          EIO,
          { "kick.txprs=kick" },
          "" },
        { "a new spelling refused, and the old one not taken back",
          [between] (Calls& calls)
          {
              // The empty target matches any name, so both the step to Kick and the way back fail,
              // and the file stays at kick(2).
              failWhere (calls.renameNoReplace, "kick.txprs", "Kick.txprs", EEXIST);
              failWhere (calls.renameNoReplace, between, {}, EIO);
          },
          "Kick.txprs",
          EIO,
          { between + "=kick" },
          "kick(2).txprs" },
        { "copied to another drive, and the source cannot be removed",
          [] (Calls& calls)
          {
              // Only the direct rename reports another drive. The copy starts under a temporary
              // name, so its own rename to Snare.txprs does not match this rule and goes through.
              failWhere (calls.renameNoReplace, "kick.txprs", "Snare.txprs", EXDEV);
              failWhere (calls.unlink, "kick.txprs", EACCES);
          },
          "Snare.txprs",
          EACCES,
          { "kick.txprs=kick" },
          "" },
        { "copied to another drive, and neither the source nor the copy can be removed",
          [] (Calls& calls)
          {
              // Here the two names are separate files with the same text, not two links to one
              // file.
              failWhere (calls.renameNoReplace, "kick.txprs", "Snare.txprs", EXDEV);
              failWhere (calls.unlink, "kick.txprs", EACCES);
              failWhere (calls.unlink, "Snare.txprs", EACCES);
          },
          "Snare.txprs",
          EACCES,
          { "Snare.txprs=kick", "kick.txprs=kick" },
          "Snare.txprs" },
    };

    for (const auto& c : cases)
    {
        const TempFolder temp;
        writeFiles (temp.folder, { "kick.txprs=kick" });
        auto calls = Calls::ofSystem();
        c.answers (calls);
        juce::File stray;
        errno = 0;

        EXPECT_FALSE (FileRename::withoutReplacing (temp.folder.getChildFile ("kick.txprs"),
                                                    temp.folder.getChildFile (c.to), &stray, calls))
            << c.label;
        // The error has to be that of the step that failed, even where undoing it succeeded
        // afterwards.
        EXPECT_EQ (errno, c.error) << c.label;
        EXPECT_EQ (filesWithTexts (temp.folder), c.after) << c.label;
        EXPECT_EQ (stray.getFileName(), juce::String (c.stray)) << c.label;
    }
}

TEST (FileRename, ACopyThatAKilledMoveLeftGoesAsAWritersLeftovers)
{
    const TempFolder temp;
    writeFiles (temp.folder, { "kick.txprs=kick" });

    // The copy to another drive is made, and then the process ends before it takes its name or is deleted.
    auto calls = FileRename::SystemCalls::ofSystem();
    // The order of these two rules matters. Moving kick.txprs meets the later rule and gets EXDEV,
    // which starts the copy, and renaming the copy falls through to this one and gets EIO. The
    // other way round, the first attempt would get EIO and no copy would be made.
    failWhere (calls.renameNoReplace, {}, "Snare.txprs", EIO);
    failWhere (calls.renameNoReplace, "kick.txprs", "Snare.txprs", EXDEV); // asked first
    // Replaced outright, so nothing can be deleted and the temporary copy stays behind as it would
    // after a kill.
    calls.unlink = [] (const char*)
    {
        errno = EIO;
        return -1;
    };

    EXPECT_FALSE (FileRename::withoutReplacing (temp.folder.getChildFile ("kick.txprs"),
                                                temp.folder.getChildFile ("Snare.txprs"), nullptr, calls));
    const auto left = temp.folder.findChildFiles (juce::File::findFiles, false, ".Snare.txprs.*.tmp");
    ASSERT_EQ (left.size(), 1) << namesInFolder (temp.folder).joinIntoString (", ");
    // Dated an hour back, since a file written just now could as well belong to a writer still at
    // work.
    ASSERT_TRUE (left[0].setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));

    AtomicFileWriter::removeLeftovers (temp.folder);
    // Only the copy goes: the source was never removed, so no text is lost.
    EXPECT_EQ (filesWithTexts (temp.folder), juce::StringArray ("kick.txprs=kick"));
}
