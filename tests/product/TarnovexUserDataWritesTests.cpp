/*
 * Runs a processor with its presets browser on a test's own data folder, makes a write fail, and
 * compares the message, the list on screen and the files with what is expected. Another instance
 * is played by a second FileUpdateLock, by a second processor on the same folder, or by touching
 * the files directly. The usual path is to open the browser, make the problem, change something,
 * take the message, then close and read the file. Scopes decide the outcome: a lock released
 * before the close lets the closing write through, one held past it leaves a kept file for the
 * next start. The parameterised tests run one table row per reason.
 */
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

#include "content/ContentSource.h"
#include "content/ItemFiles.h"
#include "core/DamagedFile.h"
#include "core/FileUpdateLock.h"
#include "core/KeptChangesFiles.h"
#include "core/host/PluginAudioProcessor.h"
#include "support/FolderListing.h"
#include "support/OtherUser.h"
#include "support/SmallDisk.h"
#include "support/StoreFiles.h"
#include "support/UserPresetsBrowserTest.h"

// Changes of the user's data that cannot be written at once (another instance holds the file's lock, the folder is
// read-only, the disk is full) are kept, written later and told once with their reason; and what another instance
// changed meanwhile is never written over.

namespace
{
// When the kept changes are written: with the next change of the same kind, or when the plug-in closes; what cannot be
// written then either, the next time it starts.
const juce::String
    favouritesNote ("your next change to these favorites or when the plug-in closes, or else the next time it starts"),
    // Where the folder can take no file of kept changes either.
    favouritesLostNote ("your next change to these favorites or when the plug-in closes. If they still cannot be saved "
                        "when the plug-in closes, they are lost"),
    tagsNote ("your next change to these tags or when the plug-in closes, or else the next time it starts"),
    groupsNote ("your next change to the filter groups or when the plug-in closes, or else the next time it starts"),
    folderNote ("the next change you make in their folder or when the plug-in closes, or else the next time it starts");

// Both sources are taken from slot 0 and dereferenced unchecked, so the processor must already
// have a factory and a user source there. The reference is good only as long as the processor
// lives.
ContentSource& presetSource (PluginAudioProcessor& processor, bool factory)
{
    auto& slots = processor.getPlugin().getContentSlots();
    return factory ? *slots.getFactoryContentSource (0) : *slots.getUserContentSource (0);
}

// The 2 seconds are spelled out, not computed, so the text has to be changed together with the
// timeout of the lock. For a preset the lock is on the folder, so the name passed is "Presets" and
// not that of the preset's file.
juce::String busyReason (const juce::String& fileName)
{
    return "Another instance of the plug-in kept \"" + fileName + "\" locked for more than 2 seconds.";
}

/** A change made while another instance holds the lock of the file or folder it goes to, what the user is told,
    and whether it shows and is in the file. */
struct LockedChange
{
    const char* label;
    // A preset's change locks the whole presets folder; favorites, tags of factory presets and
    // filter groups each lock their own file.
    juce::File lockTarget;
    std::function<void()> change;
    // The whole expected text, title included, in the form notSaved builds.
    juce::String message;
    // isShown asks the browser and needs it open. isInFile reads only from disk, so it can be
    // called after the browser was closed.
    std::function<bool()> isShown, isInFile;
    bool isOfThePreset = true; // a change of "Mine" rather than of the filter groups
};

// Adds three known presets to the browser fixture, and helpers that read a preset back from disk,
// add a filter group through its dialog and build the expected message. The presets are on disk
// before a test opens its browser, so the first listing has them.
class TarnovexUserDataWrites : public TarnovexUserPresetsTest
{
protected:
    void SetUp() override
    {
        TarnovexUserPresetsTest::SetUp();

        // All three start with the tag "Bass" and the author "Ann", which later checks tell apart
        // from what another instance writes. The test of the long job counts on there being
        // exactly three.
        for (const auto* name : { "Mine", "Other", "Third" })
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), name, "Bass", "Ann"));
    }

    /** The preset file's tags, author and description. */
    ItemAttributes attributesInFile (const juce::String& name) const
    {
        // Stays empty if the file is missing or does not parse, so a check that a tag is in the
        // file then fails instead of crashing. Tags are split at the bar: "Bass|Guitar" gives two.
        ItemAttributes attributes;

        if (const auto xml = juce::parseXML (presetFile (name)))
            attributes = { juce::StringArray::fromTokens (xml->getStringAttribute ("tags"), "|", ""),
                           xml->getStringAttribute ("author"),
                           xml->getStringAttribute ("desc"),
                           {} };

        return attributes;
    }

    // Goes through the dialog as a user would. An ASSERT here leaves only this helper, not the
    // test that called it, so a missing dialog shows up as a failure and the caller carries on.
    void addGroup (const juce::String& name)
    {
        auto& filter = browser->getFiltersEditor().getFilterComp();
        filter.showNewGroupDialog();
        ASSERT_NE (filter.getNewGroupDialog(), nullptr);
        filter.getNewGroupDialog()->getTextField().setText (name);
        filter.alertWindowAnswer (filter.getNewGroupDialog(), Vq7::AlertWindow::okButton);
    }

    // Title and body are joined with a bar, as takeMessage returns them. The final full stop is
    // added here, so the notes passed as nextChange must end without one, also the one that runs
    // to two sentences.
    static juce::String notSaved (const juce::String& what, const juce::String& reason, const juce::String& nextChange)
    {
        return "Save failed|" + what + " could not be saved.\n\n" + reason + "\n\nThey are kept, and saved with " +
               nextChange + ".";
    }
};
} // namespace

// The preset is loaded with Ann as author, then changed by a second processor, then saved over
// from the first. Only a field edited in the dialog may replace what the file holds by then.
TEST_F (TarnovexUserDataWrites, SavingOverAPresetKeepsWhatAnotherInstanceSetAndTheDialogLeftAlone)
{
    const struct
    {
        const char* label;
        juce::String enteredAuthor; // empty: the Attributes were left alone
        // The author expected in the file and in the slot after the save.
        const char* author;
    } cases[] = {
        { "nothing edited", {}, "Bob" },
        { "the author edited", "Cid", "Cid" },
    };

    openBrowser();
    // A full second processor on the same user data. Its source has its own list, so it has to be
    // rebuilt before it sees what was written to the folder.
    auto other = createProcessor();
    auto& theirs = presetSource (*other, false);

    for (const auto& c : cases)
    {
        // Puts the preset back to Ann, since the pass before left Bob in it. This instance must
        // then reread the folder before selecting, or it would load the old attributes.
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "Bass", "Ann"));
        presetSource (*processor, false).rebuildItems (true);
        MessageLoop::pump();
        select ({ "Mine" });

        // The other instance edits the preset that this one has loaded.
        theirs.rebuildItems (true);
        ASSERT_TRUE (theirs.setItemTags ("Mine", { "Bass", "Guitar" }));
        ASSERT_TRUE (theirs.setItemAuthor ("Mine", "Bob"));
        ASSERT_TRUE (theirs.setItemDescription ("Mine", "From B"));

        // The star is the mark of a changed preset, not part of the name: the checks below read
        // the file of "Mine".
        browser->showSavePresetWindow ("Mine*");
        auto* dialog = browser->getSaveWindow();
        ASSERT_NE (dialog, nullptr);

        // The author only counts as entered once it was confirmed with the header's own OK button.
        // Expanding the attributes and opening the editor come first, as they do for a user.
        if (c.enteredAuthor.isNotEmpty())
        {
            dialog->getAttributesHeader().getExpandButton().setToggleState (true, juce::sendNotificationSync);
            dialog->getAuthorHeader().getEditButton().onClick();
            dialog->getAuthorEditor().setText (c.enteredAuthor, true);
            dialog->getAuthorHeader().getOkButton().onClick();
        }

        // The first OK writes nothing yet, because the name is taken; it brings up the question
        // whether to overwrite. Only the second OK saves.
        dialog->closeWithAnswer (Vq7::AlertWindow::okButton);
        ASSERT_NE (browser->getOverwriteQuestion(), nullptr) << c.label;
        browser->getOverwriteQuestion()->closeWithAnswer (Vq7::AlertWindow::okButton);

        // In the first case this instance still knows Ann, but Bob must stay. In the second, Cid
        // replaces Bob, while the description and the two tags of the other instance stay in both.
        const auto written = attributesInFile ("Mine");
        EXPECT_EQ (written.author, c.author) << c.label;
        EXPECT_EQ (written.desc, "From B") << c.label;
        EXPECT_EQ (written.tags, juce::StringArray ("Bass", "Guitar")) << c.label;
        EXPECT_EQ (getPlugin().getContentSlots().getItemAttributes (0).author, c.author)
            << c.label << ": the slot carries what the file holds";
    }
}

// Each row makes one kind of change under a held lock. The change must show at once and survive a
// reload although the file lacks it, and must reach the file at close, when the lock is free
// again.
TEST_F (TarnovexUserDataWrites, ChangesMadeWhileAnotherInstanceHoldsTheLockAreToldOnceKeptAndWrittenAtClose)
{
    const LockedChange cases[] = {
        { "a group", settingsFile ("User.filter"), [this] { addGroup ("Mine Group"); },
          notSaved ("The filter groups", busyReason ("User.filter"), groupsNote),
          [this] { return browser->getFiltersEditor().getMergedDesign().groupNames().contains ("Mine Group"); },
          [this]
          { return FilterDesign::loadFromFile (settingsFile ("User.filter")).groupNames().contains ("Mine Group"); } },
        { "a tag on a user preset", getUserPresetsFolder(),
          [this]
          {
              // Selecting comes first because addTagToSelection acts on whatever is selected at
              // that moment.
              select ({ "Mine" });
              addTagToSelection ("Road");
          },
          notSaved ("Your changes to the preset \"Mine\"", busyReason ("Presets"), folderNote),
          [this] { return findResult ("Mine")->attributes.tags.contains ("Road"); },
          [this] { return attributesInFile ("Mine").tags.contains ("Road"); } },
        { "a tag on a factory preset", settingsFile ("Factory.tagging"),
          [this]
          {
              select ({ "Kick Weight" });
              addTagToSelection ("Road");
          },
          notSaved ("The tags of \"Factory\"", busyReason ("Factory.tagging"), tagsNote),
          [this] { return findResult ("Kick Weight")->attributes.tags.contains ("Road"); },
          [this] { return settingsFile ("Factory.tagging").loadFileAsString().contains ("Road"); } },
        { "a favourite", settingsFile ("User.favorites"),
          [this] { presetSource (*processor, false).setItemFavourite (*findResult ("Other"), true); },
          notSaved ("The favorites of \"User\"", busyReason ("User.favorites"), favouritesNote),
          [this] { return findResult ("Other")->favourite; },
          [this] { return itemNamesIn (settingsFile ("User.favorites")).contains ("Other"); } },
    };

    // The rows share one data folder, and each gets a newly opened browser, so what is shown comes
    // from the files and not from the row before.
    for (const auto& c : cases)
    {
        openBrowser();

        {
            // A second lock object in this process is enough to play the other instance, since the
            // lock also keeps out holders within one process. The assertion makes sure that it is
            // really held; without it the change would simply be written.
            const FileUpdateLock otherInstance (c.lockTarget);
            ASSERT_TRUE (otherInstance.isLocked()) << c.label;
            c.change();

            EXPECT_EQ (takeMessage(), c.message) << c.label;
            EXPECT_TRUE (c.isShown()) << c.label << ": kept";

            // A browser shown again reads the files again; the change stays, and is not told again.
            browser->hide (true);
            browser->show();
            MessageLoop::pump();
            EXPECT_TRUE (c.isShown()) << c.label << ": kept after a reload";
            // An empty string stands for no message. The reload finds the lock still held, so this
            // also shows that rereading the files is not told as another failure.
            EXPECT_EQ (takeMessage (300), juce::String()) << c.label;
        }

        // The lock was released at the end of the block above. That order is the point here: the
        // closing write finds the file free.
        closeBrowser();
        EXPECT_TRUE (c.isInFile()) << c.label << ": written when the instance closed";
    }
}

// A kept change must not be applied blindly: writing the tag would make the preset's file again,
// and writing the heart would leave a mark for a preset that no longer exists.
TEST_F (TarnovexUserDataWrites, AKeptChangeOfAPresetAnotherInstanceDeletedDoesNotBringItBack)
{
    const struct
    {
        const char* label;
        juce::File lockTarget;
        std::function<void()> change;
    } cases[] = {
        { "a tag", getUserPresetsFolder(),
          [this]
          {
              select ({ "Mine" });
              addTagToSelection ("Road");
          } },
        { "a heart", settingsFile ("User.favorites"),
          [this]
          {
              browser->getResultsList().findEntry (findResult ("Mine"))->getFavouriteButton().triggerClick();
              // triggerClick only posts the click, so the message loop has to run before the
              // change is made.
              MessageLoop::pump();
          } },
    };

    for (const auto& c : cases)
    {
        // The pass before deleted the preset, so it is written again before the browser lists the
        // folder.
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "Bass", "Ann"));
        openBrowser();

        {
            const FileUpdateLock otherInstance (c.lockTarget);
            c.change();
            EXPECT_NE (takeMessage(), juce::String()) << c.label << ": kept and told";
            // Deleted straight from disk while the change is waiting, so this instance has no
            // notice of it until it writes.
            ASSERT_TRUE (presetFile ("Mine").deleteFile()) << c.label << ": the other instance deletes it";
        }

        // A clean close writes what was kept, checked as any write is.
        closeBrowser();
        EXPECT_FALSE (presetFile ("Mine").exists()) << c.label;
        EXPECT_FALSE (itemNamesIn (settingsFile ("User.favorites")).contains ("Mine")) << c.label;
    }
}

// Runs three kinds of change, each with the preset still there and with it deleted, six passes in
// all. The lock outlasts the close, so the change can only travel to the next start in a kept
// file.
TEST_F (TarnovexUserDataWrites, AChangeKeptWhileTheLockIsHeldPastTheCloseIsWrittenAtTheNextStart)
{
    const auto favourites = settingsFile ("User.favorites");

    // Kept beside the file or folder the lock is for.
    const auto keptFiles = [] (const juce::File& lockTarget)
    {
        // Looks in the folder that holds the lock's target. For the presets folder that is its
        // parent, not the folder itself.
        juce::StringArray kept;

        for (const auto& name : namesInFolder (lockTarget.getParentDirectory()))
            if (name.endsWith (".kept"))
                kept.add (name);

        return kept;
    };

    const LockedChange changes[] = {
        { "a heart", favourites,
          [this] { browser->getResultsList().findEntry (findResult ("Mine"))->getFavouriteButton().triggerClick(); },
          notSaved ("The favorites of \"User\"", busyReason ("User.favorites"), favouritesNote),
          [this] { return findResult ("Mine") != nullptr && findResult ("Mine")->favourite; },
          [&favourites] { return itemNamesIn (favourites).contains ("Mine"); } },
        { "a tag on a user preset", getUserPresetsFolder(),
          [this]
          {
              // Needs the preset in the list. The checks further down test for null first, because
              // in the passes that delete the preset findResult has nothing to return.
              select ({ "Mine" });
              addTagToSelection ("Road");
          },
          notSaved ("Your changes to the preset \"Mine\"", busyReason ("Presets"), folderNote),
          [this] { return findResult ("Mine") != nullptr && findResult ("Mine")->attributes.tags.contains ("Road"); },
          [this] { return attributesInFile ("Mine").tags.contains ("Road"); } },
        { "a group", settingsFile ("User.filter"), [this] { addGroup ("Mine Group"); },
          notSaved ("The filter groups", busyReason ("User.filter"), groupsNote),
          [this] { return browser->getFiltersEditor().getMergedDesign().groupNames().contains ("Mine Group"); },
          [this]
          { return FilterDesign::loadFromFile (settingsFile ("User.filter")).groupNames().contains ("Mine Group"); },
          false },
    };

    const struct
    {
        const char* label;
        bool isDeletedMeanwhile; // by another instance, before the next start
    } cases[] = {
        { "the preset is there", false },
        { "the preset was deleted", true },
    };

    const juce::String goneReason ("\n\nIts file was renamed or deleted meanwhile, perhaps by another instance of the "
                                   "plug-in. The list now shows the folder as it is.");
    // Kept changes, of the folder or of a store beside it, are told as changes made earlier.
    const auto keptGone = "Change failed|Changes to the preset \"Mine\" made earlier, in this or another instance "
                          "of the plug-in, could not be saved." +
                          goneReason;

    // Each case starts from the groups as the test found them.
    const auto groupsAtStart = settingsFile ("User.filter").existsAsFile()
                                   ? std::optional<juce::String> (settingsFile ("User.filter").loadFileAsString())
                                   : std::nullopt;

    // The six passes share one folder, so each has to clean up fully: a kept file left behind
    // would spoil the count of exactly one in the next pass.
    for (const auto& change : changes)
    {
        for (const auto& c : cases)
        {
            const auto label = juce::String (change.label) + ", " + c.label;
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "Bass", "Ann"));
            openBrowser();

            {
                // Another instance holds the lock until after this one closed.
                const FileUpdateLock otherInstance (change.lockTarget);
                // Without the lock the closing write would succeed and there would be no kept file
                // to test.
                ASSERT_TRUE (otherInstance.isLocked());
                change.change();
                // The heart is clicked with triggerClick, which takes effect only when messages
                // run.
                MessageLoop::pump();
                EXPECT_EQ (takeMessage(), change.message) << label;

                // Closed inside the block on purpose, while the lock is still held. The file must
                // therefore lack the change, and one kept file must hold it.
                closeBrowser();
                EXPECT_FALSE (change.isInFile()) << label;
                EXPECT_EQ (keptFiles (change.lockTarget).size(), 1) << label << ": kept for later";
            }

            if (c.isDeletedMeanwhile)
            {
                ASSERT_TRUE (presetFile ("Mine").deleteFile());
            }

            // The next start writes it, checked under the lock as any write is.
            openBrowser();
            // The kept file going away is the sign that the change was dealt with, whether it was
            // written or refused. That happens while messages run after the start, so it is waited
            // for and not checked at once.
            EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return keptFiles (change.lockTarget).isEmpty(); })) << label;
            MessageLoop::pump();
            // Only a change of the preset is lost with it. For "a group, the preset was deleted"
            // this is false, so the group must still be shown and written, and no message may
            // come.
            const auto isGone = c.isDeletedMeanwhile && change.isOfThePreset;
            EXPECT_FALSE (presetFile ("Mine").exists() && c.isDeletedMeanwhile) << label << ": not brought back";
            // Compared as equal and not just as true, so that a tag or heart still shown for a
            // deleted preset fails as well.
            EXPECT_EQ (change.isShown(), ! isGone) << label << ": shown";
            EXPECT_EQ (takeMessage (300), isGone ? keptGone : juce::String()) << label << ": told at the next start";

            closeBrowser();
            EXPECT_EQ (change.isInFile(), ! isGone) << label;
            // Deleting a file that is not there counts as success in JUCE, so the clean-up also
            // holds in passes that made no favorites or no filter file.
            presetFile ("Mine").deleteFile();
            favourites.deleteFile();
            ASSERT_TRUE (groupsAtStart.has_value() ? settingsFile ("User.filter").replaceWithText (*groupsAtStart)
                                                   : settingsFile ("User.filter").deleteFile());
        }
    }
}

// At a start nobody is waiting for an answer, so a busy lock must be retried quietly. The test
// takes the lock before the browser opens, so the first attempt is sure to meet it.
TEST_F (TarnovexUserDataWrites, KeptFavouritesThatMeetABusyLockAtTheStartAreWrittenOnceItIsFreeWithoutAWord)
{
    // An instance that closed while another held the lock kept its hearts beside the file.
    const auto favourites = settingsFile ("User.favorites");
    // Written by hand in the form a closing instance leaves: a hidden file beside the favorites,
    // named after them, whose root element names the file it belongs to.
    ASSERT_TRUE (favourites.getSiblingFile (".User.favorites.5eed.kept")
                     .replaceWithText ("<KeptChanges file=\"User.favorites\"><set name=\"Mine\" after=\"\"/>"
                                       "</KeptChanges>"));

    {
        // The user of this instance changed nothing: another instance's write holding the file is no failure.
        const FileUpdateLock otherInstance (favourites);
        ASSERT_TRUE (otherInstance.isLocked());
        openBrowser();
        EXPECT_EQ (takeMessage (1000), juce::String());
    }

    // The user does nothing in between: once the lock is free, running the message loop alone must
    // bring the mark into the file.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&favourites] { return itemNamesIn (favourites).contains ("Mine"); }));
    EXPECT_EQ (takeMessage (300), juce::String());

    // A change of this instance's own must then add to the file. "Mine" coming first and "Other"
    // second shows that the mark applied late was not written over.
    presetSource (*processor, false).setItemFavourite (*findResult ("Other"), true);
    MessageLoop::pump();
    EXPECT_EQ (itemNamesIn (favourites), juce::StringArray ("Mine", "Other"));
}

// Such a file is set aside and reported through DamagedFile, not in a message of its own. The
// reason must make sense without any other text, so it names the presets, or at least the file.
TEST_F (TarnovexUserDataWrites, AKeptFavouritesFileThatCannotBeAppliedIsToldOnceAsSetAsideWithAReasonThatStandsAlone)
{
    const auto favourites = settingsFile ("User.favorites");
    const auto kept = favourites.getSiblingFile (".User.favorites.5eed.kept");
    // The reference in the second name is the control character U+0001. It cannot be seen, so the
    // expected reason spells it out as [U+0001]. The second row cuts the text before this entry,
    // which leaves the root element unclosed.
    const juce::String whole ("<KeptChanges file=\"User.favorites\"><set name=\"Mine\" after=\"\"/>"
                              "<set name=\"Be&#1;ta\" after=\"\"/></KeptChanges>");

    const struct
    {
        const char* label;
        juce::String text, reason; // the reason names the items visibly, or at least the file
    } cases[] = {
        { "a name no user can type", whole,
          "The changes kept for \"User.favorites\" of \"Mine\" and \"Be[U+0001]ta\" are lost: \"Be[U+0001]ta\" is not "
          "a "
          "valid name." },
        { "cut short", whole.substring (0, whole.indexOf ("<set name=\"Be")), "\"" + kept.getFileName() + "\"" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (kept.replaceWithText (c.text)) << c.label;
        // The list is shared by the whole process and is emptied by taking it. Without this the
        // count of exactly one below could include files from elsewhere.
        juce::ignoreUnused (DamagedFile::takeSetAside()); // what earlier tests of this process set aside

        openBrowser();
        MessageLoop::pump (200);

        // Told once, with the files set aside, and truly: not as presets renamed or deleted meanwhile.
        EXPECT_EQ (takeMessage (300), juce::String()) << c.label;
        const auto setAside = DamagedFile::takeSetAside();
        // An ASSERT and not an EXPECT, because the lines below read the first entry.
        ASSERT_EQ (setAside.size(), 1u) << c.label;
        EXPECT_TRUE (setAside[0].reason.contains (c.reason)) << c.label << ": " << setAside[0].reason;
        // "Mine" is a valid name in both rows and still must not be marked: a kept file is applied
        // whole or not at all.
        EXPECT_FALSE (findResult ("Mine")->favourite) << c.label;
        EXPECT_FALSE (itemNamesIn (favourites).contains ("Mine")) << c.label;

        closeBrowser();
        // Removes the copy set aside, so that the next row starts without it.
        setAside[0].keptAs.deleteFile();
    }
}

// A change to a selection must try the lock once for all presets. The whole wait happens inside
// addTagToSelection, which is why timing that one call is enough.
TEST_F (TarnovexUserDataWrites, SeveralPresetsChangedWhileTheLockIsHeldWaitForOneTimeoutAtMost)
{
    openBrowser();
    select ({ "Mine", "Other", "Third" });

    const FileUpdateLock otherInstance (getUserPresetsFolder());
    ASSERT_TRUE (otherInstance.isLocked());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    addTagToSelection ("Road");
    const auto waitedMs = juce::Time::getMillisecondCounterHiRes() - start;

    // With the 2 seconds the message names as the timeout, three presets waiting in turn would
    // take about 6 seconds. The limit of twice the timeout is 4, which leaves room for slow
    // machines and still catches that.
    EXPECT_LT (waitedMs, 2 * FileUpdateLock::defaultTimeoutMs) << "one timeout, not one per preset";
    // Several presets are counted and not named. The lock is a local, so it is released before the
    // fixture is torn down.
    EXPECT_EQ (takeMessage(), notSaved ("Your changes to 3 presets", busyReason ("Presets"), folderNote));
}

// What lies in the lock file's place must not stop the user's writes as long as it does no more
// than get in the way. Both rows expect the mark in the file at once and no message.
TEST_F (TarnovexUserDataWrites, ALockFileOfAnotherUserOrAFolderLetsTheWriteThrough)
{
    const auto lockFile = FileUpdateLock::getLockFile (settingsFile ("User.favorites"));

    const struct
    {
        const char* label;
        std::function<void()> makeLock;
        bool asOtherUser;
    } cases[] = {
        { "a folder in its place", [&lockFile] { ASSERT_TRUE (lockFile.createDirectory()); }, false },
        { "a file of another user",
          [&lockFile]
          {
              ASSERT_TRUE (lockFile.create());
              // Others may read this lock file but not write to it, and that must be enough. The
              // table of failures further down uses 0600 for the opposite: there it cannot be
              // opened at all.
              ASSERT_EQ (::chmod (lockFile.getFullPathName().toRawUTF8(), 0644), 0);
          },
          true },
    };

    for (const auto& c : cases)
    {
        // Skips only this row, so that the folder row is still tested where the user cannot be
        // switched.
        if (c.asOtherUser && ! ScopedOtherUser::isAvailable())
            continue;

        openBrowser();
        // Comes before the lock is made: the data then belongs to the ordinary user, while the
        // lock file made afterwards stays with the test's own user. The other way round it would
        // be given away too.
        ScopedOtherUser::giveAway (userDataRoot);
        c.makeLock(); // made by this test's own user, root: another user than the plug-in's below

        {
            // Optional, so that only the row that needs it switches user. The switch ends with the
            // block, so the clean-up below runs as the test's own user again.
            std::optional<ScopedOtherUser> otherUser;

            if (c.asOtherUser)
                otherUser.emplace();

            presetSource (*processor, false).setItemFavourite (*findResult ("Mine"), true);
            EXPECT_EQ (takeMessage (300), juce::String()) << c.label;
            // Read before the close, so it shows that the change was written directly and not kept
            // until later.
            EXPECT_EQ (itemNamesIn (settingsFile ("User.favorites")), juce::StringArray ("Mine")) << c.label;
            closeBrowser();
        }

        // Recursive because one row puts a folder here. Both the lock and the favorites must go,
        // or the next row would find the mark already made.
        ASSERT_TRUE (lockFile.deleteRecursively());
        ASSERT_TRUE (settingsFile ("User.favorites").deleteFile());
    }
}

// Two processors share the files without a browser. Each step has one of them write while its own
// list is out of date, and what the other put in the file must come through.
TEST_F (TarnovexUserDataWrites, AnotherInstancesMarksSurviveAPruneARenameAndAChangeTakenBack)
{
    // The order in the file depends on who wrote when, so the names are sorted before they are
    // compared.
    const auto favourites = [this] (bool factory)
    {
        auto names = itemNamesIn (settingsFile (factory ? "Factory.favorites" : "User.favorites"));
        names.sort (true);
        return names;
    };

    // Another version of the package lists a preset this one lacks, and an instance of it marked it.
    ASSERT_TRUE (settingsFile ("Factory.favorites").getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile ("Factory.favorites")
                     .replaceWithText ("<UserAttributes name=\"favorites\"><item name=\"Newer Preset\"/>"
                                       "</UserAttributes>"));

    auto a = createProcessor();
    auto b = createProcessor();

    // Both lists must be built before items can be found in them. From here on neither processor
    // knows what the other changes until it rebuilds or writes.
    for (auto* instance : { a.get(), b.get() })
        for (const auto factory : { true, false })
            presetSource (*instance, factory).rebuildItems (true);

    auto& factoryA = presetSource (*a, true);
    factoryA.setItemFavourite (*factoryA.findItem ("Kick Weight"), true);
    MessageLoop::pump();
    // "Newer Preset" is in neither factory list, so A may leave it out of what it shows, but its
    // write of "Kick Weight" must not drop it from the file.
    EXPECT_EQ (favourites (true), juce::StringArray ("Kick Weight", "Newer Preset")) << "a prune stays in memory";

    auto& userA = presetSource (*a, false);
    auto& userB = presetSource (*b, false);
    userB.setItemFavourite (*userB.findItem ("Mine"), true);
    MessageLoop::pump();
    // B marked "Mine" after A read the favorites. The rename has to work on the marks in the file
    // and not on those A remembers, or the mark would stay under the old name.
    ASSERT_TRUE (userA.renameItem ("Mine", "Renamed"));
    MessageLoop::pump();
    EXPECT_EQ (favourites (false), juce::StringArray ("Renamed")) << "the rename moved the mark A never saw";

    {
        // The first change cannot be written and is kept; the second undoes it while the lock is
        // still held. The two must cancel out and leave nothing to write.
        const FileUpdateLock heldElsewhere (settingsFile ("User.favorites"));
        userA.setItemFavourite (*userA.findItem ("Other"), true);
        MessageLoop::pump();
        userA.setItemFavourite (*userA.findItem ("Other"), false);
        MessageLoop::pump();
    }

    // B then sets the same mark for real. Had A kept "Other is not a favorite" as a change, its
    // next write, caused by "Third", would take B's mark away.
    userB.rebuildItems (true);
    userB.setItemFavourite (*userB.findItem ("Other"), true);
    MessageLoop::pump();
    userA.setItemFavourite (*userA.findItem ("Third"), true);
    MessageLoop::pump();
    EXPECT_EQ (favourites (false), juce::StringArray ("Other", "Renamed", "Third"))
        << "A's change taken back is none, and leaves B's mark";
}

// Puts the longest name and a long path into one message, and shows it in a roomy and in a small
// editor. The text must come out the same in both.
TEST_F (TarnovexUserDataWrites, AMessageIsWholeAtTheLongestNameAndALockFilePath)
{
    // "W" is a single byte in UTF-8, so the number of letters equals the limit in bytes. It is
    // also a wide letter, which makes the text hard to fit.
    const auto longest = juce::String::repeatedString ("W", ItemFiles::maxNameBytes);
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), longest, "Bass", "Ann"));

    // A link left in the lock file's place: the lock file cannot be opened, and the reason names its whole path.
    const auto lockFile = FileUpdateLock::getLockFile (getUserPresetsFolder());
    // In JUCE the object is the target and the argument is the link, so the link stands where the
    // lock file goes and points to a file that does not exist. The error expected below is the
    // system's for a link that is refused and not followed.
    ASSERT_TRUE (getFolder().getChildFile ("nowhere").createSymbolicLink (lockFile, true));
    // A long name is shown with its last allowed letter and all after it replaced by dots: with a
    // limit of 10 it would be nine letters and "...".
    const auto expected = notSaved (
        "Your changes to the preset \"" + longest.substring (0, SavePresetWindow::maxShownNameLength - 1) + "...\"",
        "The file \"" + lockFile.getFullPathName() + "\" cannot be opened (Too many levels of symbolic links).",
        folderNote);

    // Roomy, the window grows to show it all; small, it fills the editor's height and the message scrolls.
    for (const auto& [width, height] : { std::pair (1000, 600), std::pair (500, 200) })
    {
        openBrowser (width, height);
        select ({ longest });
        addTagToSelection ("Road");
        EXPECT_EQ (takeMessage(), expected) << width << " x " << height;
        closeBrowser();
    }
}

// Marking factory and user presets in one go writes two files, and both fail for the same reason.
// The user must get one message that names both sources.
TEST_F (TarnovexUserDataWrites, OneActionThatFailsInTwoSourcesIsToldInOneMessage)
{
    openBrowser();

    // The drive behind the settings folder went away.
    const auto settingsFolder = settingsFile ("User.favorites").getParentDirectory();
    // Done after the browser was opened, so the lists are loaded and only the writing meets the
    // problem. The link left in the folder's place points into a folder that does not exist, so it
    // cannot simply be made again.
    ASSERT_TRUE (settingsFolder.deleteRecursively());
    ASSERT_TRUE (getFolder().getChildFile ("Unmounted/settings").createSymbolicLink (settingsFolder, true));

    auto& results = browser->getResultsList();
    results.selectAll();
    // The user has three presets here, so more than three selected proves that factory presets are
    // among them.
    ASSERT_GT (results.getSelection().size(), 3) << "factory and user presets";
    results.createItemMenu();
    // The same menu entry that startSettingFavourites chooses. It starts a job, so the message can
    // only be expected after waitForJob.
    results.itemMenuResult (5);
    waitForJob();

    // The changes kept at close would go into the same missing folder, so the note must say that
    // they may be lost and must not promise the next start.
    EXPECT_EQ (takeMessage(),
               notSaved ("The favorites of \"Factory\" and \"User\"",
                         "The folder does not exist and cannot be made:\n" + settingsFolder.getFullPathName(),
                         favouritesLostNote));
    EXPECT_EQ (takeMessage (300), juce::String()) << "told once";
}

namespace
{
/** The reasons a write of the favourites can fail, in the order of the table below. */
enum class WriteFailure
{
    // The value is used as an index into the names in nameOf and into the table of the test. A new
    // reason has to be added at the same place in all three, and to the list that instantiates the
    // tests.
    lockBusy,
    unmountedDrive,
    diskFull,
    lockFileOfAnotherUser,
    readOnlyFolder,
    unreadableFile
};

class TarnovexUserDataWriteFailures : public TarnovexUserDataWrites, public testing::WithParamInterface<WriteFailure>
{
};

// GoogleTest puts these into the test names, which must be unique and made of letters and digits
// only. Hence the separate short names beside the readable labels.
std::string nameOf (const testing::TestParamInfo<WriteFailure>& info)
{
    const char* const names[] = { "LockBusy",       "UnmountedDrive", "DiskFull", "LockFileOfAnotherUser",
                                  "ReadOnlyFolder", "UnreadableFile" };
    return names[(size_t) info.param];
}
} // namespace

// Sets one favorite while one thing is wrong, and checks the whole message. The order is what
// matters: open, hand over the data, make the problem, switch user, change, close.
TEST_P (TarnovexUserDataWriteFailures, EachReasonIsToldWhole)
{
    const auto favouritesFile = settingsFile ("User.favorites");
    const auto settingsFolder = favouritesFile.getParentDirectory();
    const auto lockFile = FileUpdateLock::getLockFile (favouritesFile);
    // Declared before the table because the row for the full disk fills it through a reference. It
    // has to outlive the change and is released explicitly further down.
    std::unique_ptr<SmallDisk> disk;

    // Permissions bind only an ordinary user: root acts as one. Another user's file needs a second user, which only
    // root can be.
    enum class Needs
    {
        anyUser,
        ordinaryUser,
        secondUser
    };

    const struct
    {
        const char* label;
        Needs needs;
        std::function<bool()> makeProblem; // false: this machine cannot make it
        juce::String reason;
        // Decides which note is expected. It is false where the folder itself is the trouble,
        // since the kept changes would go there too, and true where only one file in it is.
        bool canKeep = true; // the folder can take the changes kept at close
    } cases[] = {
        { "the lock is busy", Needs::anyUser, [] { return true; }, busyReason ("User.favorites") },
        { "the folder is a link to a drive that is not mounted", Needs::anyUser,
          [&]
          {
              return settingsFolder.deleteRecursively() &&
                     getFolder().getChildFile ("Unmounted/settings").createSymbolicLink (settingsFolder, true);
          },
          "The folder does not exist and cannot be made:\n" + settingsFolder.getFullPathName(), false },
        { "the disk is full", Needs::ordinaryUser,
          [&]
          {
              disk = std::make_unique<SmallDisk> (settingsFolder);

              // Reported as a problem that cannot be made, which skips the test instead of failing
              // it.
              if (! disk->isMounted())
                  return false;

              disk->fill();
              return true;
          },
          "The disk is full:\n" + settingsFolder.getFullPathName(), false },
        { "the lock file cannot be opened", Needs::secondUser,
          [&]
          {
              // Made after the data was handed over, so it belongs to the test's own user, and
              // 0600 shuts out the user the plug-in then runs as.
              lockFile.create();
              return ::chmod (lockFile.getFullPathName().toRawUTF8(), 0600) == 0;
          },
          "The file \"" + lockFile.getFullPathName() + "\" cannot be opened (Permission denied)." },
        { "the folder is read-only", Needs::ordinaryUser,
          [&] { return ::chmod (settingsFolder.getFullPathName().toRawUTF8(), 0555) == 0; },
          "The folder is read-only:\n" + settingsFolder.getFullPathName(), false },
        { "the file cannot be read", Needs::ordinaryUser,
          [&]
          {
              // Written by the test's own user and therefore given away separately. With no
              // permission bits set, not even its owner can read it, but the folder still takes
              // kept changes.
              favouritesFile.replaceWithText ("<UserAttributes name=\"favorites\"><item name=\"Third\"/>"
                                              "</UserAttributes>");
              ScopedOtherUser::giveAway (favouritesFile);
              return ::chmod (favouritesFile.getFullPathName().toRawUTF8(), 0) == 0;
          },
          "The file \"" + favouritesFile.getFullPathName() + "\" cannot be opened (Permission denied)." },
    };

    // Relies on the rows being in the order of WriteFailure.
    const auto& c = cases[(size_t) GetParam()];

    // Only a row that needs a second user is skipped here. One that needs an ordinary user can go
    // on without switching, as a run that is not root already is one.
    if (c.needs == Needs::secondUser && ! ScopedOtherUser::isAvailable())
        GTEST_SKIP() << c.label << ": needs a second user, which only root can switch to";

    openBrowser();
    // Opening the browser need not have made the folder, and the rows below change its mode, mount
    // on it or replace it.
    ASSERT_TRUE (settingsFolder.createDirectory());
    ScopedOtherUser::giveAway (userDataRoot);

    // Comes after the handover, so that files a row makes afterwards keep the owner it gave them,
    // and before the switch of user, because some rows need root to make their problem.
    if (! c.makeProblem())
        GTEST_SKIP() << c.label << ": this machine cannot make the problem (a small disk needs root to mount)";

    {
        // The lock is taken before the user is switched. Locals go in reverse order, so the user
        // is switched back before the lock is released.
        std::optional<FileUpdateLock> otherInstance;
        std::optional<ScopedOtherUser> ordinaryUser;

        if (GetParam() == WriteFailure::lockBusy)
            otherInstance.emplace (favouritesFile);

        if (c.needs != Needs::anyUser && ScopedOtherUser::isAvailable())
            ordinaryUser.emplace();

        presetSource (*processor, false).setItemFavourite (*findResult ("Mine"), true);
        EXPECT_EQ (takeMessage(),
                   notSaved ("The favorites of \"User\"", c.reason, c.canKeep ? favouritesNote : favouritesLostNote))
            << c.label;
        // The browser and its host go while the problem is still there. The processor is kept
        // until the disk, the permissions and the user are back to normal.
        browser.reset();
        host.reset();
    }

    // Released before the mode is set, so that the chmod below is meant for the folder and not for
    // a disk on top of it. Without the mode restored, a read-only folder could not be cleaned up
    // by an ordinary user.
    disk.reset();
    ::chmod (settingsFolder.getFullPathName().toRawUTF8(), 0755);
    // A file that cannot be read is not a damaged one: setting it aside would take good favorites
    // away from the user.
    EXPECT_FALSE (settingsFolder.getChildFile ("User.favorites.damaged").exists()) << c.label << ": not damaged";
    processor.reset();
}

INSTANTIATE_TEST_SUITE_P (Reasons, TarnovexUserDataWriteFailures,
                          testing::Values (WriteFailure::lockBusy, WriteFailure::unmountedDrive, WriteFailure::diskFull,
                                           WriteFailure::lockFileOfAnotherUser, WriteFailure::readOnlyFolder,
                                           WriteFailure::unreadableFile),
                          nameOf);

//==============================================================================
namespace
{
/** "Set favorite" chosen for every user preset the browser shows; the job is left running. */
void startSettingFavourites (ContentBrowser& browser, ContentSource& user)
{
    juce::Array<ContentItem*> items;

    // The results can hold factory presets as well. Only those of the given source are taken, so a
    // single favorites file is written.
    for (auto* item : browser.getResultsList().getResults())
        if (user.ownsItem (item))
            items.add (item);

    browser.getResultsList().selectItems (items, true);
    browser.getResultsList().createItemMenu();
    browser.getResultsList().itemMenuResult (5);
}

/** Many presets: a job marking them writes some of its changes before it ends. */
void writeManyPresets (const juce::File& folder, int count)
{
    // Names run from "Many 0" upwards, without tags, and so never meet the three presets of the
    // fixture. A failed write ends this helper but not the test.
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE (PresetFiles::write (folder, "Many " + juce::String (i), {}, "Ann"));
}
} // namespace

// A write in the middle of the job fails, and a later one saves everything, including what was
// kept. Telling the first failure would then be wrong.
TEST_F (TarnovexUserDataWrites, AJobsWriteThatFailedIsNotToldOnceALaterWriteSavedItAll)
{
    // A thousand more than the store's limit, so that the job writes once along the way and still
    // has marks left for a later write.
    constexpr int numPresets = UserDataStore<bool>::maxSpacedChanges + 1000;
    writeManyPresets (getUserPresetsFolder(), numPresets);
    const auto favouritesFile = settingsFile ("User.favorites");
    ASSERT_TRUE (favouritesFile.getParentDirectory().createDirectory());
    openBrowser();
    auto& user = presetSource (*processor, false);

    {
        // Another instance holds the file while the job's first write waits; the job's later write has it.
        const FileUpdateLock otherInstance (favouritesFile);
        ASSERT_TRUE (otherInstance.isLocked());
        startSettingFavourites (*browser, user);
        // Waits for the kept file as proof that the first write failed, and only then lets the
        // lock go. Released sooner, the lock might never be met and the test would show nothing.
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return KeptChangesFiles::hasAny (favouritesFile); }, 30000))
            << "the first write failed, and kept its changes";
    }

    waitForJob();
    // The presets of every test here, and the many.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return itemNamesIn (favouritesFile).size() == numPresets + 3; }, 30000));
    // Checked only after the file has all the marks, so that a late message about the first
    // failure would still be caught.
    EXPECT_EQ (takeMessage (1000), juce::String()) << "nothing is left unsaved to tell of";
}

TEST_F (TarnovexUserDataWrites, ChangesThatCanNeitherBeWrittenNorKeptAreNotPromisedForTheNextStart)
{
    // Enough marks that neither the file nor the changes kept beside it fit in what is left of the disk.
    constexpr int numPresets = 5000;
    // Written before the browser opens, as its list must contain them for the job to mark them.
    writeManyPresets (getUserPresetsFolder(), numPresets);
    const auto settingsFolder = settingsFile ("User.favorites").getParentDirectory();
    openBrowser();
    SmallDisk disk (settingsFolder, 1024);

    if (! disk.isMounted())
        GTEST_SKIP() << "a small disk needs root to mount";

    // Some room is left on purpose, unlike in the table above. An item element for "Many 1234"
    // takes 24 characters, so 5000 of them come to about 120,000, more than the 102,400 passed
    // here.
    disk.fill (100 * 1024);
    startSettingFavourites (*browser, presetSource (*processor, false));
    waitForJob();
    // The kept file is about the same marks and fails as well, so the message must warn that they
    // may be lost and not speak of the next start.
    EXPECT_EQ (takeMessage(), notSaved ("The favorites of \"User\"",
                                        "The disk is full:\n" + settingsFolder.getFullPathName(), favouritesLostNote));
    // Closed here and not left to the fixture, because the disk is a local and goes at the end of
    // the test: the closing write must still find it full.
    closeBrowser();
}
