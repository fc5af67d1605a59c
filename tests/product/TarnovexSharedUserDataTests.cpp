#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

#include "content/ContentSource.h"
#include "core/FileUpdateLock.h"
#include "core/KeptChangesFiles.h"
#include "core/host/PluginAudioProcessor.h"
#include "editor/BasePluginEditor.h"
#include "support/BrowserTestSetup.h"
#include "support/DisplayTests.h"
#include "support/LockHoldingJob.h"
#include "support/LockWaiters.h"
#include "support/StoreFiles.h"
#include "ui/ExportReportWindow.h"

// Two plug-in instances on one user's data: in one host (two plug-in objects over one data folder) or in two hosts
// (two processes). What one of them marks, renames or saves must never be undone by the other.

namespace
{
const char* const sharedDataVariable = "TARNOVEX_TEST_SHARED_DATA";
constexpr int numSharedPresets = 12;

ContentSource& presetSource (PluginAudioProcessor& processor, bool factory)
{
    auto& slots = processor.getPlugin().getContentSlots();
    return factory ? *slots.getFactoryContentSource (0) : *slots.getUserContentSource (0);
}

/** What a click on the heart of the source's item does, then the time its write takes. */
void setFavourite (ContentSource& source, const juce::String& itemName, bool shouldBeFavourite)
{
    auto* item = source.findItem (itemName);
    ASSERT_NE (item, nullptr) << itemName;
    source.setItemFavourite (*item, shouldBeFavourite);
    MessageLoop::pump();
}

juce::String sharedPresetName (int index)
{
    return "Shared " + juce::String (index);
}

const char* const dropModeVariable = "TARNOVEX_TEST_DROP_MODE";
constexpr int numDroppedPresets = 6;

/** Drops the files on the browser's results, as the desktop hands a drop over, and waits until the import ended. */
void drop (ContentBrowser& browser, const juce::StringArray& paths)
{
    ASSERT_EQ (browser.classifyDroppedFiles (paths), 1) << "the drag's source is told the drop is taken";
    ASSERT_TRUE (browser.importDroppedFiles (paths));
    ASSERT_TRUE (MessageLoop::pumpUntil ([&browser] { return ! browser.isJobRunning(); }, 30000));
    MessageLoop::pump();

    if (auto* report = browser.getImportReport())
    {
        auto& rows = report->getItemList().getRows();
        ADD_FAILURE() << report->getMessage() << ": " << rows.getLabel (0, false)->getText() << " - "
                      << rows.getLabel (0, true)->getText();
    }
}

/** "Seq0" ... as preset files in the folder, each with its author: side plus its number. */
juce::StringArray writeDrops (const juce::File& folder, const juce::String& side)
{
    juce::StringArray paths;
    EXPECT_TRUE (folder.createDirectory());

    for (int i = 0; i < numDroppedPresets; ++i)
    {
        const auto name = "Seq" + juce::String (i);
        EXPECT_TRUE (PresetFiles::write (folder, name, {}, side + " " + juce::String (i)));
        paths.add (folder.getChildFile (name + ".txprs").getFullPathName());
    }

    return paths;
}

/** The author of every preset file in the folder, sorted. */
juce::StringArray authorsIn (const juce::File& folder)
{
    juce::StringArray authors;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.txprs"))
        if (const auto xml = juce::parseXML (entry.getFile()))
            authors.add (xml->getStringAttribute ("author"));

    authors.sort (true);
    return authors;
}

/** A preset browser on an instance's editor, as a second editor window shows it: it reads its list at once. */
struct OtherBrowser
{
    explicit OtherBrowser (PluginAudioProcessor& processor)
        : browser (*processor.getPlugin().getEditor(), 0, ContentBrowser::Resources { "main", "preset", "presets" })
    {
        browser.setBounds (0, 0, 1000, 600);
        host.addAndMakeVisible (browser);
        browser.sendLookAndFeelChange();
        browser.setState ({});
        waitForFirstLists (browser);
    }

    TestEditor host { 1100, 700 };
    ContentBrowser browser;
};

class TarnovexSharedUserData : public TarnovexBrowserTest
{
protected:
    juce::File favouritesFile (bool factory) const
    {
        return getUserPresetsFolder().getChildFile (factory ? "settings/Factory.favorites" : "settings/User.favorites");
    }

    juce::StringArray favouritesOnDisk (bool factory) const
    {
        auto names = itemNamesIn (favouritesFile (factory));
        names.sort (true);
        return names;
    }

    /** User presets saved by an instance that is gone again, as if made in an earlier session. */
    void saveUserPresets (const juce::StringArray& names)
    {
        const auto earlier = createProcessor();

        for (const auto& name : names)
            ASSERT_TRUE (presetSource (*earlier, false).saveItem (name)) << name;
    }
};

class TarnovexSharedFavourites : public TarnovexSharedUserData, public ::testing::WithParamInterface<bool>
{
};

/** The other editor that deletes the preset and saves a new one of its name is in this process, or in another one. */
class TarnovexMarksOfADeletedPreset : public TarnovexSharedUserData, public ::testing::WithParamInterface<bool>
{
};

/** Sequential: the other process drops all its files first; simultaneous: both drop theirs at the same time. */
class TarnovexSharedDrops : public TarnovexSharedUserData, public ::testing::WithParamInterface<bool>
{
};
} // namespace

TEST_P (TarnovexSharedFavourites, NoInstanceUndoesAnothersMarks)
{
    const auto factory = GetParam();
    const juce::StringArray names = factory ? juce::StringArray ("Bass Definition", "Kick Weight", "Piano Clarity")
                                            : juce::StringArray ("One", "Three", "Two");

    if (! factory)
        saveUserPresets (names);

    auto a = createProcessor();
    auto b = createProcessor();
    auto neverShown = createProcessor();

    // Both browsers are built before either instance changes anything.
    presetSource (*a, factory).rebuildItems (false);
    presetSource (*b, factory).rebuildItems (false);

    setFavourite (presetSource (*b, factory), names[0], true);
    setFavourite (presetSource (*a, factory), names[1], true);
    EXPECT_EQ (favouritesOnDisk (factory), juce::StringArray (names[0], names[1])) << "B's, then A's";

    setFavourite (presetSource (*a, factory), names[0], false);
    setFavourite (presetSource (*b, factory), names[2], true);
    EXPECT_EQ (favouritesOnDisk (factory), juce::StringArray (names[1], names[2])) << "A's removal stays";

    neverShown.reset();
    a.reset();
    EXPECT_EQ (favouritesOnDisk (factory), juce::StringArray (names[1], names[2])) << "after A and C closed";

    b.reset();
    EXPECT_EQ (favouritesOnDisk (factory), juce::StringArray (names[1], names[2])) << "after B closed";
}

INSTANTIATE_TEST_SUITE_P (PresetSources, TarnovexSharedFavourites, ::testing::Values (true, false),
                          [] (const auto& testParam) { return testParam.param ? "Factory" : "User"; });

TEST_F (TarnovexSharedUserData, SavesAndClosesElsewhereKeepTheHeartsOnNewAndRenamedPresets)
{
    auto a = createProcessor();
    auto b = createProcessor();
    auto& userA = presetSource (*a, false);
    auto& userB = presetSource (*b, false);
    userA.rebuildItems (false);
    userB.rebuildItems (false);

    ASSERT_TRUE (userB.saveItem ("B New"));
    MessageLoop::pump();
    setFavourite (userB, "B New", true);

    ASSERT_TRUE (userA.saveItem ("A New"));
    MessageLoop::pump();
    EXPECT_EQ (favouritesOnDisk (false), juce::StringArray ("B New")) << "after A saved";

    ASSERT_TRUE (userB.renameItem ("B New", "B Renamed"));
    MessageLoop::pump();
    a.reset();
    EXPECT_EQ (favouritesOnDisk (false), juce::StringArray ("B Renamed")) << "after A closed";
}

TEST_F (TarnovexSharedUserData, ABrowserShownAgainShowsWhatAnotherInstanceChanged)
{
    saveUserPresets ({ "Mine" });
    auto& browserA = openBrowser();
    browserA.show();
    MessageLoop::pump();
    ASSERT_FALSE (resultNames().contains ("Theirs"));

    auto b = createProcessor();
    auto& userB = presetSource (*b, false);
    userB.rebuildItems (false);
    ASSERT_TRUE (userB.saveItem ("Theirs"));
    MessageLoop::pump();
    setFavourite (userB, "Theirs", true);
    setFavourite (userB, "Mine", true);
    auto& factoryB = presetSource (*b, true);
    factoryB.rebuildItems (false);
    setFavourite (factoryB, "Kick Weight", true);

    browserA.hide (true);
    browserA.show();

    for (const auto* name : { "Theirs", "Mine", "Kick Weight" })
        EXPECT_TRUE (MessageLoop::pumpUntil (
            [this, name]
            {
                auto* item = findResult (name);
                return item != nullptr && item->favourite;
            }))
            << name;

    // User tags on a factory preset, given and then taken off in B.
    const auto ownTags = factoryB.findItem ("Kick Weight")->attributes.tags;
    auto withRoad = ownTags;
    withRoad.add ("Road");

    for (const auto& tags : { withRoad, ownTags })
    {
        ASSERT_TRUE (factoryB.setItemTags ("Kick Weight", tags));
        MessageLoop::pump();
        browserA.hide (true);
        browserA.show();

        EXPECT_TRUE (MessageLoop::pumpUntil (
            [this, &tags]
            {
                auto* item = findResult ("Kick Weight");
                return item != nullptr && item->attributes.tags.contains ("Road") == tags.contains ("Road");
            }))
            << tags.joinIntoString ("|");
    }
}

TEST_F (TarnovexSharedUserData, ABrowserLeftOpenShowsWhatAnotherInstanceChangedWhenTheWindowOpensAgain)
{
    saveUserPresets ({ "Mine", "Gone" });
    processor = createProcessor();
    auto window = std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditor());
    auto& browserA = *getPlugin().getEditor()->getContentBrowser();
    browserA.show();
    MessageLoop::pump();

    // The host closes the window with the browser open; another instance changes the folder meanwhile.
    window.reset();
    auto b = createProcessor();
    auto& userB = presetSource (*b, false);
    userB.rebuildItems (false);
    ASSERT_TRUE (userB.saveItem ("Theirs"));
    MessageLoop::pump();
    setFavourite (userB, "Mine", true);

    window.reset (processor->createEditor());
    MessageLoop::pump();

    ASSERT_TRUE (browserA.isVisible()) << "the browser comes back as it was left";
    const auto names = [&browserA]
    {
        juce::StringArray shown;

        for (auto* item : browserA.getResultsList().getResults())
            shown.add (item->name + (item->favourite ? " (favorite)" : ""));

        return shown;
    };
    EXPECT_TRUE (MessageLoop::pumpUntil ([&names] { return names().contains ("Theirs"); }));
    EXPECT_TRUE (MessageLoop::pumpUntil ([&names] { return names().contains ("Mine (favorite)"); }));

    // A preset deleted elsewhere, then chosen here: "Missing Preset", and the list shows the folder as it is.
    ASSERT_TRUE (userB.deleteItem ("Gone"));
    auto& list = browserA.getResultsList();

    for (auto* item : list.getResults())
        if (item->name == "Gone")
            list.selectItem (item, true, true);

    auto* missing = browserA.getMissingFileMessage();
    ASSERT_NE (missing, nullptr);
    EXPECT_EQ (missing->getTitle(), "Missing Preset");
    EXPECT_TRUE (MessageLoop::pumpUntil ([&names] { return ! names().contains ("Gone"); }));
}

/** The same instances, an editor in a window on the test's X server. */
class TarnovexSharedUserDataDisplay : public TarnovexSharedUserData
{
protected:
    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no X display";

        TarnovexSharedUserData::SetUp();
    }

    DisplayTests::ExclusiveDisplay exclusive;
};

TEST_F (TarnovexSharedUserDataDisplay, ABrowserLeftOpenShowsWhatAnotherInstanceChangedWhenTheHostShowsItsWindowAgain)
{
    saveUserPresets ({ "Mine" });
    processor = createProcessor();

    // The plug-in's view lives in a native window of its own inside the host's, as a VST3 host attaches it.
    juce::Component hostWindow;
    hostWindow.setSize (1200, 900);
    hostWindow.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    hostWindow.setVisible (true);
    const auto view = std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditor());
    view->setVisible (true);
    view->addToDesktop (0, hostWindow.getWindowHandle());
    auto& browserA = *getPlugin().getEditor()->getContentBrowser();
    browserA.show();
    MessageLoop::pump (DisplayTests::scaledMs (500));

    // The host hides its window and keeps the view in it; another instance saves a preset meanwhile.
    hostWindow.setVisible (false);
    MessageLoop::pump (DisplayTests::scaledMs (500));
    auto b = createProcessor();
    ASSERT_TRUE (presetSource (*b, false).saveItem ("Theirs"));
    MessageLoop::pump (DisplayTests::scaledMs (500));

    hostWindow.setVisible (true);
    EXPECT_TRUE (MessageLoop::pumpUntil (
        [&browserA]
        {
            for (auto* item : browserA.getResultsList().getResults())
                if (item->name == "Theirs")
                    return true;

            return false;
        },
        2000));
    view->removeFromDesktop();
}

TEST_F (TarnovexSharedUserData, AFavouriteThatCannotBeWrittenTellsTheUserAndIsWrittenLater)
{
    saveUserPresets ({ "One", "Two" });

    // Not even the owner of the folder can replace a folder with a file.
    const auto blocked = favouritesFile (false);
    ASSERT_TRUE (blocked.createDirectory());

    openBrowser();
    auto& user = presetSource (*processor, false);
    setFavourite (user, "One", true);

    auto* message = topDialog();
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->getTitle(), "Save failed");
    EXPECT_TRUE (message->getMessageText().getText().contains (blocked.getParentDirectory().getFullPathName()));
    message->closeWithAnswer (Vq7::AlertWindow::okButton);

    ASSERT_TRUE (blocked.deleteRecursively());
    setFavourite (user, "Two", true);
    EXPECT_EQ (topDialog(), nullptr);
    EXPECT_EQ (favouritesOnDisk (false), juce::StringArray ("One", "Two")) << "the failed mark went with the next";
}

//==============================================================================
namespace
{
/** The user presets among the browser's results. */
juce::Array<ContentItem*> userResults (ContentBrowser& browser, ContentSource& user)
{
    juce::Array<ContentItem*> items;

    for (auto* item : browser.getResultsList().getResults())
        if (item->source == &user)
            items.add (item);

    return items;
}

int numShownFavourite (ContentBrowser& browser, ContentSource& user)
{
    const auto items = userResults (browser, user);
    return (int) std::count_if (items.begin(), items.end(), [] (const ContentItem* item) { return item->favourite; });
}

/** The item menu's "Set favorite" or "Clear favorite" for the browser's selection, and the job it starts. */
void markSelection (ContentBrowser& browser, bool shouldBeFavourite)
{
    browser.getResultsList().createItemMenu();
    browser.getResultsList().itemMenuResult (shouldBeFavourite ? 5 : 6);
    ASSERT_TRUE (MessageLoop::pumpUntil ([&browser] { return ! browser.isJobRunning(); }, 60000));
    MessageLoop::pump();
}
} // namespace

TEST_F (TarnovexSharedUserData, TwoEditorsMarkingManyPresetsOneAfterTheOtherLeaveTheMarksOfTheLast)
{
    // Enough presets that the job takes several steps.
    constexpr int numPresets = 300;

    for (int i = 0; i < numPresets; ++i)
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Many " + juce::String (i), {}, "Ann"));

    // Both editors show the presets, all of them selected, before either acts.
    auto& browserA = openBrowser();
    auto b = createProcessor();
    OtherBrowser editorB (*b);
    auto& userA = presetSource (*processor, false);
    auto& userB = presetSource (*b, false);
    browserA.getResultsList().selectItems (userResults (browserA, userA), true);
    editorB.browser.getResultsList().selectItems (userResults (editorB.browser, userB), true);

    const struct
    {
        const char* label;
        bool first, second; // what the first editor's menu, then the second's, chose
    } cases[] = {
        { "set in A, then cleared in B", true, false },
        { "cleared in A, then set in B", false, true },
        { "set in B, then cleared in A", true, false },
    };

    for (const auto& c : cases)
    {
        const auto aFirst = juce::String (c.label).contains ("in A, then");
        markSelection (aFirst ? browserA : editorB.browser, c.first);
        markSelection (aFirst ? editorB.browser : browserA, c.second);

        // The editor that did not act shows the other's writes a moment later: rescans for them are spaced out.
        const auto expected = c.second ? numPresets : 0;
        EXPECT_EQ (favouritesOnDisk (false).size(), expected) << c.label;
        MessageLoop::pumpUntil (
            [&] {
                return numShownFavourite (browserA, userA) == expected &&
                       numShownFavourite (editorB.browser, userB) == expected;
            });
        EXPECT_EQ (numShownFavourite (browserA, userA), expected) << c.label << ": shown in A";
        EXPECT_EQ (numShownFavourite (editorB.browser, userB), expected) << c.label << ": shown in B";
    }
}

namespace
{
constexpr int numJobPresets = 300;
const char* const jobFavouritesVariable = "TARNOVEX_TEST_JOB_FAVOURITES";
const juce::String jobKick ("Many 0");

/** The presets of a marks job, and the favourites file as it was before: Kick alone is marked as the job is to mark
    the others, so that the job's mark of it is one the user takes back in the other editor. */
void writeJobPresets (const juce::File& folder, const juce::File& favourites, bool jobMarks)
{
    juce::String text ("<UserAttributes name=\"favorites\">");

    for (int i = 0; i < numJobPresets; ++i)
    {
        const auto name = "Many " + juce::String (i);
        ASSERT_TRUE (PresetFiles::write (folder, name, {}, "Ann"));

        if ((name == jobKick) == jobMarks)
            text << "<item name=\"" << name << "\"/>";
    }

    ASSERT_TRUE (favourites.getParentDirectory().createDirectory());
    ASSERT_TRUE (favourites.replaceWithText (text + "</UserAttributes>"));
}

/** Whether the presets are marked as the job marks them and Kick as the user marked it afterwards. */
bool showsJobAndKick (ContentBrowser& browser, ContentSource& user, bool jobMarks)
{
    const auto items = userResults (browser, user);
    return items.size() == numJobPresets &&
           std::all_of (items.begin(), items.end(),
                        [jobMarks] (const ContentItem* item)
                        { return item->favourite == ((item->name == jobKick) != jobMarks); });
}

ContentItem* findResultIn (ContentBrowser& browser, const juce::String& name)
{
    for (auto* item : browser.getResultsList().getResults())
        if (item->name == name)
            return item;

    return nullptr;
}

/** The alert shown over the editor as "title|text"; empty when none is. */
juce::String shownAlert (TestEditor& host)
{
    for (int i = host.getNumChildComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<Vq7::AlertWindow*> (host.getChildComponent (i));
            window != nullptr && window->isVisible())
            return window->getTitle() + "|" + window->getMessageText().getText();

    return {};
}
} // namespace

TEST_F (TarnovexSharedUserData,
        AHeartClickedInAnotherEditorAfterAMarksJobMarkedItIsNotUndoneByTheJobsWriteNorToldAsFailed)
{
    const struct
    {
        const char* label;
        bool jobMarks; // "Set favorite" or "Clear favorite" on all; the other editor's click on Kick does the opposite
        bool isHeldByJobHere; // the file is held by a job of this process when the click's write comes, else by another
                              // instance until just before
    } cases[] = {
        { "Set favorite, then Kick's heart taken off", true, false },
        { "Clear favorite, then Kick hearted", false, false },
        { "Set favorite, then Kick's heart taken off while a job of this process writes the file", true, true },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (getUserPresetsFolder().deleteRecursively() && getUserPresetsFolder().createDirectory());
        writeJobPresets (getUserPresetsFolder(), favouritesFile (false), c.jobMarks);
        auto& browserA = openBrowser();
        auto b = createProcessor();
        OtherBrowser editorB (*b);
        auto& userA = presetSource (*processor, false);
        auto& userB = presetSource (*b, false);
        browserA.getResultsList().selectItems (userResults (browserA, userA), true);

        {
            // The job's write waits for the file.
            std::optional<FileUpdateLock> otherInstance;
            std::optional<LockHoldingJob> otherJob;

            if (c.isHeldByJobHere)
                otherJob.emplace (favouritesFile (false));
            else
                otherInstance.emplace (favouritesFile (false));

            browserA.getResultsList().createItemMenu();
            browserA.getResultsList().itemMenuResult (c.jobMarks ? 5 : 6);
            ASSERT_TRUE (MessageLoop::pumpUntil (
                [&] { return numShownFavourite (browserA, userA) == (c.jobMarks ? numJobPresets : 0); }))
                << c.label;
            ASSERT_TRUE (
                MessageLoop::pumpUntil ([this] { return numLockHoldersAndWaiters (favouritesFile (false)) == 2; }))
                << c.label << ": the job's write waits";

            // The user clicks Kick's heart in the other editor, after the job marked it.
            juce::Thread::sleep (3);
            auto* kickInB = editorB.browser.getResultsList().findEntry (findResultIn (editorB.browser, jobKick));
            ASSERT_NE (kickInB, nullptr) << c.label;

            if (c.isHeldByJobHere)
            {
                kickInB->getFavouriteButton().triggerClick();
                const auto kept = getUserPresetsFolder().getChildFile ("settings");
                ASSERT_TRUE (MessageLoop::pumpUntil (
                    [&kept] {
                        return kept.findChildFiles (juce::File::findFiles, false, ".User.favorites.*.kept").size() == 1;
                    }))
                    << c.label << ": kept beside the file at once";
                EXPECT_EQ (shownAlert (editorB.host), juce::String()) << c.label << ": no failure of the user's";
                otherJob.reset();
            }
            else
            {
                // Its write comes the moment the other instance lets go, before the job's.
                userB.setItemFavourite (*userB.findItem (jobKick), ! c.jobMarks);
                otherInstance.reset();
                MessageLoop::pump();
            }
        }

        ASSERT_TRUE (MessageLoop::pumpUntil ([&browserA] { return ! browserA.isJobRunning(); }, 60000)) << c.label;
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return favouritesOnDisk (false).contains (jobKick) != c.jobMarks; }))
            << c.label << ": Kick as the user left it last";
        EXPECT_EQ (favouritesOnDisk (false).size(), c.jobMarks ? numJobPresets - 1 : 1) << c.label;
        EXPECT_TRUE (MessageLoop::pumpUntil (
            [&] {
                return showsJobAndKick (browserA, userA, c.jobMarks) &&
                       showsJobAndKick (editorB.browser, userB, c.jobMarks);
            }))
            << c.label << ": both editors show what the file holds";
        EXPECT_EQ (shownAlert (editorB.host), juce::String()) << c.label;
        EXPECT_EQ (shownAlert (*host), juce::String()) << c.label;
        closeBrowser();
    }
}

TEST_F (TarnovexSharedUserData, AnEditorShowsWhatAnotherEditorOfTheProcessWroteWithoutActingItself)
{
    saveUserPresets ({ "Mine", "Gone" });
    auto& browserA = openBrowser();
    auto& userA = presetSource (*processor, false);
    auto& factoryA = presetSource (*processor, true);
    auto b = createProcessor();
    OtherBrowser editorB (*b);

    const auto isShownInB = [&editorB] (const juce::String& name, std::function<bool (const ContentItem&)> isSo)
    {
        return MessageLoop::pumpUntil (
            [&]
            {
                for (auto* item : editorB.browser.getResultsList().getResults())
                    if (item->name == name)
                        return isSo (*item);

                return false;
            },
            5000);
    };
    const auto isListed = [] (const ContentItem&) { return true; };

    const struct
    {
        const char* label;
        std::function<void()> actInA;
        std::function<bool()> isShownInB;
    } cases[] = {
        { "a heart",
          [&] { browserA.getResultsList().findEntry (findResult ("Mine"))->getFavouriteButton().triggerClick(); },
          [&] { return isShownInB ("Mine", [] (const ContentItem& item) { return item.favourite; }); } },
        { "a user tag on a factory preset",
          [&]
          {
              auto tags = factoryA.findItem ("Kick Weight")->attributes.tags;
              tags.add ("Road");
              ASSERT_TRUE (factoryA.setItemTags ("Kick Weight", tags));
          },
          [&]
          {
              return isShownInB ("Kick Weight",
                                 [] (const ContentItem& item) { return item.attributes.tags.contains ("Road"); });
          } },
        { "a new preset", [&] { ASSERT_TRUE (userA.saveItem ("Theirs")); },
          [&] { return isShownInB ("Theirs", isListed); } },
        { "a renamed preset", [&] { ASSERT_TRUE (userA.renameItem ("Theirs", "Renamed")); },
          [&] { return isShownInB ("Renamed", isListed); } },
        { "a deleted preset", [&] { ASSERT_TRUE (userA.deleteItem ("Gone")); },
          [&]
          {
              return MessageLoop::pumpUntil (
                  [&]
                  {
                      for (auto* item : editorB.browser.getResultsList().getResults())
                          if (item->name == "Gone")
                              return false;

                      return true;
                  },
                  5000);
          } },
    };

    for (const auto& c : cases)
    {
        c.actInA();
        EXPECT_TRUE (c.isShownInB()) << c.label;
    }
}

TEST_F (TarnovexSharedUserData, TheHeartGivenLastWinsWhetherTheOlderOneWaitsInMemoryOrBesideTheFile)
{
    saveUserPresets ({ "Alpha" });
    const auto lockTarget = favouritesFile (false);

    const struct
    {
        const char* label;
        // Which instance gives Alpha's heart (1) or takes it off (0), in this order; "*" marks a step made while
        // another instance holds the file's lock, whose change then waits.
        std::vector<const char*> steps;
        bool expected;
    } cases[] = {
        { "A's heart waits, then B takes it off", { "A1*", "B0" }, false },
        { "B takes the heart off, then A's waits", { "A1", "B0", "A1*" }, true },
        { "B's heart waits, then A gives it and takes it off", { "B1*", "A1*", "A0*" }, false },
        { "A gives the heart and takes it off, then B's waits", { "A1*", "A0*", "B1*" }, true },
    };

    for (const auto& c : cases)
    {
        auto a = createProcessor();
        auto b = createProcessor();
        presetSource (*a, false).rebuildItems (false);
        presetSource (*b, false).rebuildItems (false);

        for (const juce::String step : c.steps)
        {
            std::optional<FileUpdateLock> otherInstance;

            if (step.endsWithChar ('*'))
                otherInstance.emplace (lockTarget);

            // Steps a few milliseconds apart, as a user makes them.
            juce::Thread::sleep (3);
            setFavourite (presetSource (step[0] == 'A' ? *a : *b, false), "Alpha", step[1] == '1');
        }

        // Both close; what still waits is written by the next start.
        a.reset();
        b.reset();
        const auto next = createProcessor();
        presetSource (*next, false).rebuildItems (false);
        MessageLoop::pump();

        EXPECT_EQ (favouritesOnDisk (false).contains ("Alpha"), c.expected) << c.label;
        EXPECT_EQ (presetSource (*next, false).findItem ("Alpha")->favourite, c.expected) << c.label;
        ASSERT_TRUE (favouritesFile (false).deleteFile()) << c.label;
    }
}

//==============================================================================
TEST_F (TarnovexSharedUserData, FavouritesFromTwoProcessesAreAllKept)
{
    juce::StringArray names;

    for (int i = 0; i < numSharedPresets; ++i)
        names.add (sharedPresetName (i));

    saveUserPresets (names);
    auto ours = createProcessor();
    auto& user = presetSource (*ours, false);
    user.rebuildItems (false);

    // The other process favourites the odd presets while this one favourites the even ones.
    const ScopedEnvironment shared { sharedDataVariable, userDataRoot.getFullPathName().toRawUTF8() };
    juce::ChildProcess other;
    ASSERT_TRUE (other.start (
        juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                            "--gtest_filter=TarnovexSharedUserDataChild.*", "--gtest_also_run_disabled_tests" }));

    // This instance read the file before the other one wrote, and then writes while the other one does.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return itemNamesIn (favouritesFile (false)).size() > 0; }, 30000));

    for (int i = 0; i < numSharedPresets; i += 2)
        setFavourite (user, sharedPresetName (i), true);

    const auto output = other.readAllProcessOutput();
    ASSERT_TRUE (other.waitForProcessToFinish (30000));
    ASSERT_EQ (other.getExitCode(), 0u) << output;

    names.sort (true);
    EXPECT_EQ (favouritesOnDisk (false), names) << output;
}

/** The other process of FavouritesFromTwoProcessesAreAllKept; runs only when that test starts it. */
TEST (TarnovexSharedUserDataChild, DISABLED_FavouritesTheOddPresets)
{
    const auto* root = std::getenv (sharedDataVariable);
    ASSERT_NE (root, nullptr);
    const ScopedEnvironment userData { "XDG_DATA_HOME", root };

    PluginAudioProcessor processor (std::make_unique<Tarnovex>());
    auto& user = presetSource (processor, false);
    user.rebuildItems (false);

    for (int i = 1; i < numSharedPresets; i += 2)
        setFavourite (user, sharedPresetName (i), true);
}

TEST_F (TarnovexSharedUserData, AHeartTakenOffInThisProcessAfterAnotherProcesssJobMarkedItIsNotUndoneByTheJobsWrite)
{
    writeJobPresets (getUserPresetsFolder(), favouritesFile (false), true);
    auto& browserB = openBrowser();
    auto& userB = presetSource (*processor, false);
    ASSERT_TRUE (findResult (jobKick)->favourite);

    // This process holds the file while the other one's "Set favorite" on all marks them, so that its write waits.
    std::optional<FileUpdateLock> otherInstance (favouritesFile (false));
    ASSERT_TRUE (otherInstance->isLocked());
    const ScopedEnvironment shared { sharedDataVariable, userDataRoot.getFullPathName().toRawUTF8() };
    const ScopedEnvironment jobFavourites { jobFavouritesVariable,
                                            favouritesFile (false).getFullPathName().toRawUTF8() };
    const auto marked = userDataRoot.getChildFile ("job-marked");
    juce::ChildProcess other;
    ASSERT_TRUE (other.start (
        juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                            "--gtest_filter=TarnovexSharedMarksJobChild.*", "--gtest_also_run_disabled_tests" }));
    ASSERT_TRUE (MessageLoop::pumpUntil ([&marked] { return marked.existsAsFile(); }, 30000))
        << other.readAllProcessOutput();

    // The user takes Kick's heart off here after that; its write and the job's come the moment the file is free, in
    // either order.
    juce::Thread::sleep (3);
    userB.setItemFavourite (*findResult (jobKick), false);
    otherInstance.reset();
    MessageLoop::pump();

    const auto output = other.readAllProcessOutput();
    ASSERT_TRUE (other.waitForProcessToFinish (60000));
    EXPECT_EQ (other.getExitCode(), 0u) << output;

    EXPECT_FALSE (favouritesOnDisk (false).contains (jobKick));
    EXPECT_EQ (favouritesOnDisk (false).size(), numJobPresets - 1);

    // This editor's own mark stands; the other process's marks show once it shows the folder again, as any of that
    // process's writes do (its write may come after this editor's).
    const auto* kick = findResult (jobKick);
    ASSERT_NE (kick, nullptr);
    EXPECT_FALSE (kick->favourite);
    browserB.hide (true);
    browserB.show();
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return showsJobAndKick (browserB, userB, true); }, 10000))
        << "this editor shows what the file holds";
}

/** The other process of AHeartTakenOffInThisProcessAfterAnotherProcesssJobMarkedItIsNotUndoneByTheJobsWrite; runs only
    when that test starts it. */
TEST (TarnovexSharedMarksJobChild, DISABLED_SetsFavoriteOnAll)
{
    const auto* root = std::getenv (sharedDataVariable);
    ASSERT_NE (root, nullptr);
    const ScopedEnvironment userData { "XDG_DATA_HOME", root };

    PluginAudioProcessor processor (std::make_unique<Tarnovex>());
    OtherBrowser editor (processor);
    auto& user = presetSource (processor, false);
    auto& results = editor.browser.getResultsList();
    results.selectItems (userResults (editor.browser, user), true);
    results.createItemMenu();
    results.itemMenuResult (5);
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return numShownFavourite (editor.browser, user) == numJobPresets; }));
    const auto* favourites = std::getenv (jobFavouritesVariable);
    ASSERT_NE (favourites, nullptr);
    ASSERT_TRUE (
        MessageLoop::pumpUntil ([favourites] { return numLockHoldersAndWaiters (juce::File (favourites)) == 1; }))
        << "its write waits for the file";
    ASSERT_TRUE (juce::File (root).getChildFile ("job-marked").create().wasOk());

    ASSERT_TRUE (MessageLoop::pumpUntil ([&editor] { return ! editor.browser.isJobRunning(); }, 60000));

    // The other process's write may come after the job's: it shows once the folder is shown again, as any other
    // process's write does.
    editor.browser.hide (true);
    editor.browser.show();
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return showsJobAndKick (editor.browser, user, true); }, 10000))
        << "the job's editor shows what the file holds";
}

//==============================================================================
TEST_F (TarnovexSharedUserData, ADropOfANameTheOtherEditorImportedMeanwhileIsImportedUnderANumberedName)
{
    const auto dropA = getFolder().getChildFile ("Drop A");
    const auto dropB = getFolder().getChildFile ("Drop B");

    for (const auto& folder : { dropA.getChildFile ("again"), dropB })
        ASSERT_TRUE (folder.createDirectory());

    ASSERT_TRUE (PresetFiles::write (dropA, "Seq1", {}, "A first"));
    ASSERT_TRUE (PresetFiles::write (dropA.getChildFile ("again"), "Seq1", {}, "A again"));
    ASSERT_TRUE (PresetFiles::write (dropB, "Seq1", {}, "B"));

    // Both editors read their lists before either drop.
    auto& browserA = openBrowser();
    auto b = createProcessor();
    OtherBrowser editorB (*b);

    drop (browserA, { dropA.getChildFile ("Seq1.txprs").getFullPathName() });
    drop (editorB.browser, { dropB.getChildFile ("Seq1.txprs").getFullPathName() });
    drop (browserA, { dropA.getChildFile ("again/Seq1.txprs").getFullPathName() });

    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Seq1 (1).txprs", "Seq1 (2).txprs", "Seq1.txprs"));
    EXPECT_EQ (authorsIn (getUserPresetsFolder()), juce::StringArray ("A again", "A first", "B"));
    EXPECT_TRUE (getUserPresetsFolder().getChildFile ("Seq1 (1).txprs").loadFileAsString().contains ("\"B\""));

    const auto selected = editorB.browser.getResultsList().getSelection();
    ASSERT_EQ (selected.size(), 1);
    EXPECT_EQ (selected[0]->name, "Seq1 (1)");
}

TEST_P (TarnovexSharedDrops, EveryFileTwoProcessesDropIsImportedAndNoneReplacesAnother)
{
    const auto simultaneous = GetParam();
    const auto ours = writeDrops (getFolder().getChildFile ("Our drops"), "ours");
    auto& ourBrowser = openBrowser();

    const ScopedEnvironment shared { sharedDataVariable, userDataRoot.getFullPathName().toRawUTF8() };
    const ScopedEnvironment mode { dropModeVariable, simultaneous ? "simultaneous" : "sequential" };
    const auto ready = userDataRoot.getChildFile ("drops-ready");
    juce::ChildProcess other;
    ASSERT_TRUE (other.start (
        juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                            "--gtest_filter=TarnovexSharedDropsChild.*", "--gtest_also_run_disabled_tests" }));

    if (simultaneous)
    {
        // The other process has read its list and waits for the start.
        ASSERT_TRUE (MessageLoop::pumpUntil ([&ready] { return ready.existsAsFile(); }, 30000));
        ASSERT_TRUE (userDataRoot.getChildFile ("drops-go").create().wasOk());
    }
    else
    {
        ASSERT_TRUE (other.waitForProcessToFinish (60000));
    }

    for (const auto& path : ours)
        drop (ourBrowser, { path });

    const auto output = other.readAllProcessOutput();
    ASSERT_TRUE (other.waitForProcessToFinish (60000));
    ASSERT_EQ (other.getExitCode(), 0u) << output;

    juce::StringArray expected;

    for (int i = 0; i < numDroppedPresets; ++i)
        expected.addArray ({ "ours " + juce::String (i), "theirs " + juce::String (i) });

    expected.sort (true);
    EXPECT_EQ (authorsIn (getUserPresetsFolder()), expected) << output;
    EXPECT_EQ (userPresetFiles().size(), 2 * numDroppedPresets);
}

INSTANTIATE_TEST_SUITE_P (Timing, TarnovexSharedDrops, ::testing::Values (false, true),
                          [] (const auto& testParam) { return testParam.param ? "Simultaneous" : "Sequential"; });

/** The other process of EveryFileTwoProcessesDropIsImportedAndNoneReplacesAnother; runs only when that test starts
    it. */
TEST (TarnovexSharedDropsChild, DISABLED_DropsTheSameNames)
{
    const auto* root = std::getenv (sharedDataVariable);
    const auto* mode = std::getenv (dropModeVariable);
    ASSERT_NE (root, nullptr);
    ASSERT_NE (mode, nullptr);
    const ScopedEnvironment userData { "XDG_DATA_HOME", root };
    const juce::File rootFolder (root);
    const auto theirs = writeDrops (rootFolder.getChildFile ("Their drops"), "theirs");

    PluginAudioProcessor processor (std::make_unique<Tarnovex>());
    OtherBrowser editor (processor);
    ASSERT_TRUE (rootFolder.getChildFile ("drops-ready").create().wasOk());

    if (juce::String (mode) == "simultaneous")
    {
        ASSERT_TRUE (
            MessageLoop::pumpUntil ([&rootFolder] { return rootFolder.getChildFile ("drops-go").exists(); }, 30000));
    }

    for (const auto& path : theirs)
        drop (editor.browser, { path });
}

//==============================================================================
/** Deletes Kick and saves a new preset of that name, in the instance given, with a browser open on it. */
void deleteAndSaveKick (PluginAudioProcessor& processor)
{
    OtherBrowser editor (processor);
    auto& user = presetSource (processor, false);
    ASSERT_TRUE (user.deleteItem ("Kick"));
    MessageLoop::pump();
    ASSERT_TRUE (user.saveItem ("Kick"));
    MessageLoop::pump();
    const auto* kick = findResultIn (editor.browser, "Kick");
    ASSERT_NE (kick, nullptr);
    EXPECT_FALSE (kick->favourite) << "in the editor that saved it";
}

TEST_P (TarnovexMarksOfADeletedPreset, StayOffANewPresetSavedUnderItsNameElsewhere)
{
    const auto isOtherProcess = GetParam();
    saveUserPresets ({ "Kick", "Snare" });
    auto& browser = openBrowser();
    auto& user = presetSource (*processor, false);
    user.setItemFavourite (*findResult ("Kick"), true);
    ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return favouritesOnDisk (false).contains ("Kick"); }));

    // Another editor, in this process or another one, deletes Kick and saves a new preset of that name.
    if (isOtherProcess)
    {
        const ScopedEnvironment shared { sharedDataVariable, userDataRoot.getFullPathName().toRawUTF8() };
        juce::ChildProcess other;
        ASSERT_TRUE (other.start (
            juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                "--gtest_filter=TarnovexDeletesKickChild.*", "--gtest_also_run_disabled_tests" }));
        const auto output = other.readAllProcessOutput();
        ASSERT_TRUE (other.waitForProcessToFinish (30000));
        ASSERT_EQ (other.getExitCode(), 0u) << output;
    }
    else
    {
        deleteAndSaveKick (*createProcessor());
    }

    EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return ! favouritesOnDisk (false).contains ("Kick"); }));

    const auto showsNewKickWithoutHeart = [this]
    {
        const auto* kick = findResult ("Kick");
        return kick != nullptr && ! kick->favourite;
    };

    // This editor shows the folder as it is once it shows it again, as it does any other instance's writes.
    browser.hide (true);
    browser.show();
    MessageLoop::pump();
    EXPECT_TRUE (MessageLoop::pumpUntil (showsNewKickWithoutHeart));
}

INSTANTIATE_TEST_SUITE_P (Instances, TarnovexMarksOfADeletedPreset, ::testing::Values (false, true),
                          [] (const auto& testParam) { return testParam.param ? "OtherProcess" : "ThisProcess"; });

/** The other process of TarnovexMarksOfADeletedPreset; runs only when that test
    starts it. */
TEST (TarnovexDeletesKickChild, DISABLED_DeletesAndSavesKick)
{
    const auto* root = std::getenv (sharedDataVariable);
    ASSERT_NE (root, nullptr);
    const ScopedEnvironment userData { "XDG_DATA_HOME", root };
    PluginAudioProcessor processor (std::make_unique<Tarnovex>());
    deleteAndSaveKick (processor);
}

TEST_F (TarnovexSharedUserData, APresetSavedUnderTheNameOfOneWhoseDeleteWasKilledShowsNoHeart)
{
    writeJobPresets (getUserPresetsFolder(), favouritesFile (false), false);
    const auto numMarked = favouritesOnDisk (false).size();

    {
        // The other process deletes them all, its marks' writes held at the file's lock until it is killed.
        const FileUpdateLock otherInstance (favouritesFile (false));
        ASSERT_TRUE (otherInstance.isLocked());
        const ScopedEnvironment shared { sharedDataVariable, userDataRoot.getFullPathName().toRawUTF8() };
        const ScopedEnvironment jobFavourites { jobFavouritesVariable,
                                                favouritesFile (false).getFullPathName().toRawUTF8() };
        juce::ChildProcess other;
        ASSERT_TRUE (other.start (
            juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                "--gtest_filter=TarnovexKilledDeleteChild.*", "--gtest_also_run_disabled_tests" }));
        const auto waits = userDataRoot.getChildFile ("delete-waits");
        ASSERT_TRUE (MessageLoop::pumpUntil ([&waits] { return waits.existsAsFile(); }, 30000))
            << other.readAllProcessOutput();
        ASSERT_TRUE (other.kill());
        ASSERT_TRUE (other.waitForProcessToFinish (10000));
    }

    const auto presetsLeft = userPresetFiles();
    ASSERT_LT (presetsLeft.size(), numJobPresets);
    ASSERT_EQ (favouritesOnDisk (false).size(), numMarked) << "the marks of the deleted presets are left";
    ASSERT_FALSE (KeptChangesFiles::hasAny (favouritesFile (false))) << "and nothing that would drop them";

    // The next start: a new preset of a deleted one's name, saved or dropped in, has no heart.
    auto& browser = openBrowser();
    auto& user = presetSource (*processor, false);
    juce::StringArray deleted;

    for (int i = 1; i < numJobPresets && deleted.size() < 2; ++i)
        if (const auto name = "Many " + juce::String (i); ! presetsLeft.contains (name + ".txprs"))
            deleted.add (name);

    ASSERT_EQ (deleted.size(), 2);
    ASSERT_TRUE (user.saveItem (deleted[0]));
    const auto dropped = getFolder().getChildFile ("Dropped");
    ASSERT_TRUE (dropped.createDirectory());
    ASSERT_TRUE (PresetFiles::write (dropped, deleted[1], {}, "Bob"));
    drop (browser, { dropped.getChildFile (deleted[1] + ".txprs").getFullPathName() });
    MessageLoop::pump();

    for (const auto& name : deleted)
    {
        const auto* item = findResult (name);
        ASSERT_NE (item, nullptr) << name;
        EXPECT_FALSE (item->favourite) << name;
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return ! favouritesOnDisk (false).contains (name); })) << name;
    }
}

/** The other process of APresetSavedUnderTheNameOfOneWhoseDeleteWasKilledShowsNoHeart; runs only when that test
    starts it, which kills it while it deletes. */
TEST (TarnovexKilledDeleteChild, DISABLED_DeletesAllItsPresets)
{
    const auto* root = std::getenv (sharedDataVariable);
    ASSERT_NE (root, nullptr);
    const ScopedEnvironment userData { "XDG_DATA_HOME", root };

    PluginAudioProcessor processor (std::make_unique<Tarnovex>());
    OtherBrowser editor (processor);
    auto& user = presetSource (processor, false);
    editor.browser.getResultsList().selectItems (userResults (editor.browser, user), true);
    ASSERT_TRUE (editor.browser.startDeleteJob());

    // Killed while its first write of the marks it dropped waits for the file, which it does for seconds.
    const auto* favourites = std::getenv (jobFavouritesVariable);
    ASSERT_NE (favourites, nullptr);
    ASSERT_TRUE (MessageLoop::pumpUntil (
        [favourites] { return numLockHoldersAndWaiters (juce::File (favourites)) == 1; }, 30000));
    ASSERT_TRUE (juce::File (root).getChildFile ("delete-waits").create().wasOk());
    MessageLoop::pumpUntil ([] { return false; }, 60000);
}
