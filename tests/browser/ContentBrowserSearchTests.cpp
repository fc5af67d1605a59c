/*
 * Runs a content browser over the factory presets and three user presets on disk, and checks what
 * its result list, filter design, selection and saving do. The fixture writes the user presets
 * before a test opens the browser, so its first list already holds them. The tests then steer it
 * through the search field, a filter state or its toggles and compare the names of the results.
 * Loading shows in the plug-in's parameter texts, where the preset name reads "- Init -" until
 * something has been loaded. Some changes arrive over the message thread, so those tests pump the
 * loop before they look.
 */
#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "support/BrowserTestSetup.h"
#include "support/JucePrinters.h"

namespace
{
/** Three user presets beside the factory ones, with tags and authors that only they carry. */
class BrowserSearch : public TarnovexBrowserTest
{
protected:
    void SetUp() override
    {
        TarnovexBrowserTest::SetUp();
        const auto folder = getUserPresetsFolder();
        // The pipe separates tags, so this preset carries two. The closing "4" is what parameter 0
        // reads once the preset is loaded; the other two presets give no value. A failed write
        // ends the set-up, and the test body is then skipped.
        ASSERT_TRUE (PresetFiles::write (folder, "Warm Bass", "Tx Bass|Tx Warm", "Ann", "4"));
        ASSERT_TRUE (PresetFiles::write (folder, "Bright Vocal", "Tx Vocal|Tx Bright", "Ben"));
        ASSERT_TRUE (PresetFiles::write (folder, "Bass Vocal", "Tx Bass|Tx Vocal", "Ann"));
    }

    /** Sets the Filter pane's query as a restored state does, which runs the search. */
    void setQuery (const FilterDesign& groups, bool active = true)
    {
        // A copy, because the query gets a name before it is turned into a tree and the argument
        // is const.
        auto query = groups;
        query.name = "State";
        juce::ValueTree state ("FiltersEditor");
        state.setProperty ("active", active, nullptr);
        state.appendChild (query.toValueTree(), nullptr);
        browser->getFiltersEditor().setState (state);
    }

    /** Types into the search field; the field reports its change on the message thread. */
    void search (const juce::String& text)
    {
        browser->getSearchInput().setText (text, true);
        MessageLoop::pump();
    }

    // A group is given as name, tags and the all flag. With false one matching tag is enough; with
    // true an item needs them all.
    static FilterDesign groupsOf (std::initializer_list<TagGroup> groups)
    {
        FilterDesign design;

        for (const auto& group : groups)
            design.groups.add (group);

        return design;
    }
};
} // namespace

TEST_F (BrowserSearch, TextTagsAndAuthorNarrowTheResults)
{
    struct Case
    {
        const char* label;
        juce::String text;
        FilterDesign groups;
        juce::StringArray expected;
    };

    // Text and groups narrow together, and so do the groups among themselves. In the last case Ann
    // or Ben admits all three user presets, and the second group then drops Warm Bass, which has
    // no Tx Vocal. "bass " keeps its trailing space, so Warm Bass, whose name ends on that word,
    // is not found.
    const Case cases[] = {
        { "text, any letter case", "bass", {}, { "Bass Definition", "Bass Vocal", "Warm Bass" } },
        { "text is not trimmed", "bass ", {}, { "Bass Definition", "Bass Vocal" } },
        { "any of two tags",
          {},
          groupsOf ({ { {}, { "Tx Bass", "Tx Vocal" }, false } }),
          { "Bass Vocal", "Bright Vocal", "Warm Bass" } },
        { "all of two tags", {}, groupsOf ({ { {}, { "Tx Bass", "Tx Vocal" }, true } }), { "Bass Vocal" } },
        { "author", {}, groupsOf ({ { "Author", { "author/Ann" }, false } }), { "Bass Vocal", "Warm Bass" } },
        { "author and text", "vocal", groupsOf ({ { "Author", { "author/Ann" }, false } }), { "Bass Vocal" } },
        { "author and tag",
          {},
          groupsOf ({ { "Author", { "author/Ann", "author/Ben" }, false }, { {}, { "Tx Vocal" }, false } }),
          { "Bass Vocal", "Bright Vocal" } },
    };

    openBrowser();

    for (const auto& c : cases)
    {
        search (c.text);
        // Both halves of the query are set in each round, the empty ones too, so nothing of the
        // case before stays in force.
        setQuery (c.groups);
        EXPECT_EQ (resultNames(), c.expected) << c.label;
    }
}

TEST_F (BrowserSearch, FilterSwitchedOffFindsEverythingThatMatchesTheText)
{
    openBrowser();
    search ("vocal");
    setQuery (groupsOf ({ { {}, { "Tx Warm" }, false } }));
    // Only Warm Bass carries Tx Warm and its name lacks "vocal", so text and filter have no result
    // in common.
    ASSERT_TRUE (resultNames().isEmpty());

    auto& toggle = browser->getFilterHeader().filterToggle;
    toggle.setToggleState (false, juce::dontSendNotification);
    // The toggle was switched without a notification, so its click handler is called by hand to
    // apply the change.
    toggle.onClick();

    const juce::StringArray expected { "Bass Vocal", "Bright Vocal", "Vocal Air", "Vocal Presence" };
    EXPECT_EQ (resultNames(), expected);
}

TEST_F (BrowserSearch, FilterDesignCarriesEveryTagAndTheAuthors)
{
    openBrowser();

    const auto& merged = browser->getFiltersEditor().getMergedDesign();
    const auto groupIndex = merged.groupNames().indexOf ("Author");
    // The index from groupNames() also addresses groups, so the two must run in the same order.
    // The check keeps the -1 of a missing name from being used as an index.
    ASSERT_GE (groupIndex, 0);
    const juce::StringArray authors { "author/Ann", "author/Ben", "author/Vq7 Group" };
    EXPECT_EQ (merged.groups[groupIndex].tags, authors);
    EXPECT_FALSE (merged.groups[groupIndex].all);

    // Tags that no group names land in the group without a name.
    const auto unnamed = merged.groupNames().indexOf ({});
    ASSERT_GE (unnamed, 0);

    for (const auto* tag : { "Tx Bass", "Tx Warm", "Kick", "Mastering" })
        EXPECT_TRUE (merged.groups[unnamed].tags.contains (tag)) << tag;

    // A tag that no item carries any more leaves the design at the next refresh.
    ASSERT_TRUE (getUserPresetsFolder().getChildFile ("Warm Bass.txprs").deleteFile());
    getPlugin().getContentSlots().getUserContentSource (0)->rebuildItems (true);
    MessageLoop::pump (50);

    // Warm Bass was the only carrier of Tx Warm, while Bass Vocal still carries Tx Bass, so one
    // tag goes and the other stays.
    EXPECT_FALSE (browser->getFiltersEditor().getMergedDesign().allTags().contains ("Tx Warm"));
    EXPECT_TRUE (browser->getFiltersEditor().getMergedDesign().allTags().contains ("Tx Bass"));
}

TEST_F (BrowserSearch, FavouritesAndPinsComeBackAfterTheBrowserIsReopened)
{
    openBrowser();

    // One preset of the user's and one of the factory's, so the marks of both kinds of source have
    // to come back; the pins below are mixed likewise.
    for (const auto* name : { "Warm Bass", "Kick Weight" })
    {
        auto* item = findResult (name);
        ASSERT_NE (item, nullptr) << name;
        item->setFavourite (true);
    }

    findResult ("Bright Vocal")->setPinned (true);
    findResult ("Piano Clarity")->setPinned (true);
    MessageLoop::pump (50);

    const auto state = browser->getState (true);
    closeBrowser();

    openBrowser();
    browser->setState (state);

    browser->getFavoriteButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (resultNames(), juce::StringArray ({ "Kick Weight", "Warm Bass" }));

    // Favourites goes off first, so that the pins alone decide the second list.
    browser->getFavoriteButton().setToggleState (false, juce::sendNotificationSync);
    browser->getPinnedButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (resultNames(), juce::StringArray ({ "Bright Vocal", "Piano Clarity" }));
}

//==============================================================================
TEST_F (BrowserSearch, SelectingAResultLoadsItIntoThePresetSlot)
{
    openBrowser();
    auto& manager = getPlugin().getParameterManager();
    ASSERT_EQ (manager.getParameterText (ParameterManager::presetNameIndex), "- Init -");

    // The last argument decides about loading: true loads the selected preset, while false, as in
    // the next test, only selects it.
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Kick Weight" }, true));
    EXPECT_EQ (manager.getParameterText (ParameterManager::presetNameIndex), "Kick Weight");
    EXPECT_EQ (manager.getParameterText (0), "5");
    EXPECT_EQ (manager.getParameterText (2), "60");

    auto* warmBass = findResult ("Warm Bass");
    ASSERT_NE (warmBass, nullptr);
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, warmBass->attributes.location }, true));
    EXPECT_EQ (manager.getParameterText (ParameterManager::presetNameIndex), "Warm Bass");
    EXPECT_EQ (manager.getParameterText (0), "4");
    // Kick Weight left 60 here and Warm Bass stores nothing for this parameter, so the 60 must
    // give way to 100.
    EXPECT_EQ (manager.getParameterText (2), "100") << "a value the preset lacks goes back to its default";
}

TEST_F (BrowserSearch, ALocationThatNoResultCarriesSelectsNothing)
{
    openBrowser();
    // Gives the list a current item, which the two failing selections below must leave as it is.
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Kick Weight" }, false));

    EXPECT_FALSE (browser->selectItem ({ {}, {}, {}, "Factory/kick weight" }, true)) << "locations match exactly";
    EXPECT_FALSE (browser->selectItem ({ {}, {}, {}, "Factory/Nothing" }, true));
    ASSERT_NE (browser->getResultsList().getCurrent(), nullptr);
    EXPECT_EQ (browser->getResultsList().getCurrent()->name, "Kick Weight");
    EXPECT_EQ (getPlugin().getParameterManager().getParameterText (ParameterManager::presetNameIndex), "- Init -")
        << "selected without notification: not loaded";
}

TEST_F (BrowserSearch, APresetWhoseFileIsGoneNamesTheMissingFile)
{
    openBrowser();
    auto* item = findResult ("Bright Vocal");
    ASSERT_NE (item, nullptr);
    const auto file = getUserPresetsFolder().getChildFile ("Bright Vocal.txprs");
    ASSERT_TRUE (file.deleteFile());

    // The item is still listed, so selecting it succeeds; only the load that follows finds the
    // file gone.
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, item->attributes.location }, true));

    auto* message = topDialog();
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->getTitle(), "Missing Preset");
    EXPECT_EQ (message->getMessageText().getText(), "Preset file not found:\n\n" + file.getFullPathName());
    EXPECT_EQ (getPlugin().getParameterManager().getParameterText (ParameterManager::presetNameIndex), "- Init -");

    message->closeWithAnswer (Vq7::AlertWindow::okButton);
    EXPECT_EQ (topDialog(), nullptr);
}

TEST_F (BrowserSearch, AFailedSaveTellsTheUser)
{
    openBrowser();
    browser->saveCurrentAs ("Bad/Name");

    EXPECT_EQ (topDialogTitle(), "Save failed");
    // The slash could make "Bad" a folder on the way to the file, so the refusal must also leave
    // no such folder behind.
    EXPECT_FALSE (getUserPresetsFolder().getChildFile ("Bad").exists());
}

TEST_F (BrowserSearch, ASavedPresetBecomesTheSelectedResultAfterTheRescan)
{
    openBrowser();
    getPlugin().getParameterManager().setParameterText (0, "7");
    browser->saveCurrentAs ("My Tone");

    EXPECT_TRUE (getUserPresetsFolder().getChildFile ("My Tone.txprs").existsAsFile());
    // The file is there when the save returns, but the selection comes only with the rescan. Until
    // then the list may have no current item, hence the null check first.
    ASSERT_TRUE (MessageLoop::pumpUntil (
        [this]
        {
            return browser->getResultsList().getCurrent() != nullptr &&
                   browser->getResultsList().getCurrent()->name == "My Tone";
        }));
    EXPECT_EQ (getPlugin().getParameterManager().getParameterText (ParameterManager::presetNameIndex), "My Tone");
}
