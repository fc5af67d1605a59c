/*
 * Checks the content browser as a window: the state it writes and restores, the layout of its
 * panes, what hiding, jobs, edits and expansions do to it, and which preset ends up loaded. Many
 * tests act through the browser's own controls, take its state, close it and hand that state to a
 * fresh browser. After openBrowser the user's list is there, whereas makeBrowser followed by
 * setState leaves the browser awaiting it until waitForList; in that gap restored choices compete
 * with newer ones. Selecting and loading are told apart by the preset name parameter, which reads
 * "- Init -" as long as nothing was loaded.
 */
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "browser/ContentBrowserLAF.h"
#include "browser/FilterTagComp.h"
#include "content/ExpansionContent.h"
#include "content/PackageKey.h"
#include "core/parameters/ParameterManager.h"
#include "support/BrowserTestSetup.h"
#include "support/DisplayTests.h"
#include "support/FilterChips.h"
#include "support/JucePrinters.h"
#include "support/MouseEvents.h"
#include "support/Snapshots.h"
#include "support/StoreFiles.h"
#include "support/TestContentHost.h"
#include "ui/UiColourIds.h"

namespace
{
/** An expansion whose page can be shown; its package is missing, so it has no items. */
class PageOnlyExpansion : public ExpansionContent
{
public:
    using ExpansionContent::ExpansionContent;

protected:
    ContentItem makeItem (juce::InputStream&, const juce::String& itemName) override { return { this, itemName, {} }; }
    // Does nothing and answers false, so a stream of this source can't change the loaded preset.
    bool applyStream (juce::InputStream&, const juce::String&, juce::String&) override { return false; }
};

class BrowserWindow : public TarnovexBrowserTest
{
protected:
    // Name of the preset that was loaded, which may differ from the one selected in the browser.
    // Comparing the two is how the tests tell a mere selection from a load.
    juce::String presetName()
    {
        return getPlugin().getParameterManager().getParameterText (ParameterManager::presetNameIndex);
    }

    /** A state of this browser with the given properties over what it writes itself. */
    juce::ValueTree stateWith (const juce::NamedValueSet& properties)
    {
        // Starts from a complete state because a missing key has an effect of its own: sections
        // expand when their key is absent.
        auto state = browser->getState (true);

        for (const auto& property : properties)
            state.setProperty (property.name, property.value, nullptr);

        return state;
    }

    // Looks at direct children only. The first one with the name is returned, or null when there
    // is none.
    static juce::Component* findChildNamed (juce::Component& parent, const juce::String& childName)
    {
        for (auto* child : parent.getChildren())
            if (child->getName() == childName)
                return child;

        return nullptr;
    }

    void drag (ContentBrowser::Resizer& divider, int distance)
    {
        // Both events are made for the grip, the second one lying the given distance to the side,
        // negative for left. No mouseUp follows, so the pane has to take its new width during the
        // drag itself.
        divider.mouseDown (mouseEventFor (divider.getGrip()));
        divider.mouseDrag (mouseEventFor (divider.getGrip(), {}, { (float) distance, 0.0f }, juce::Point<float>()));
    }
};
} // namespace

//==============================================================================
TEST_F (BrowserWindow, StateRoundTripRestoresLayoutTogglesAndSelectionWithoutLoading)
{
    openBrowser();
    // The pane opens 200 wide, so a drag by 50 gives the 250 expected in the state.
    drag (browser->getLeftResizer(), 50);
    browser->getSourcesHeader().getExpandButton().setToggleState (false, juce::sendNotificationSync);
    browser->getItemInfo().getAuthorHeader().setExpanded (false, true);
    browser->getPinnedButton().setToggleState (true, juce::sendNotificationSync);
    browser->getPinnedButton().setToggleState (false, juce::sendNotificationSync);
    browser->getFavoriteButton().setToggleState (true, juce::dontSendNotification);
    // The false selects without loading. Otherwise the preset name would already have changed
    // here, and the last check could not show that restoring loads nothing.
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Kick Weight" }, false));
    browser->getFavoriteButton().setToggleState (false, juce::dontSendNotification);
    const auto state = browser->getState (true);
    closeBrowser();

    EXPECT_EQ (state["name"].toString(), "Presets");
    EXPECT_EQ ((int) state["leftPane"], 250);
    EXPECT_FALSE ((bool) state["sourcesExpanded"]);
    EXPECT_FALSE ((bool) state["authorExpanded"]);
    EXPECT_TRUE ((bool) state["info"]);
    EXPECT_EQ (state.getChildWithName ("Results")["lastSelected"].toString(), "Factory/Kick Weight");

    openBrowser();
    browser->setState (state);

    EXPECT_EQ (browser->getLeftPaneWidth(), 250);
    EXPECT_FALSE (browser->getSourcesHeader().isExpanded());
    EXPECT_FALSE (browser->getSourcesManager().isVisible());
    EXPECT_FALSE (browser->getItemInfo().getAuthorHeader().isExpanded());
    // Only the author section was collapsed, so an expanded tags section shows that each of the
    // two keeps its own state.
    EXPECT_TRUE (browser->getItemInfo().getTagsHeader().isExpanded());
    ASSERT_NE (browser->getResultsList().getCurrent(), nullptr);
    EXPECT_EQ (browser->getResultsList().getCurrent()->name, "Kick Weight");
    EXPECT_EQ (presetName(), "- Init -") << "restoring selects without loading";
}

TEST_F (BrowserWindow, RestoredPaneWidthsStayBetween200And300)
{
    openBrowser();

    struct Case
    {
        juce::var left, right;
        int expectedLeft, expectedRight;
    };

    // 1000 is cut to 300 and 50 raised to 200, while 260 and 240 pass unchanged. A juce::var
    // holding text that is no number converts to 0, so "wide" ends at the lower limit just as -5
    // does.
    const Case cases[] = { { 1000, 50, 300, 200 }, { 260, 240, 260, 240 }, { "wide", -5, 200, 200 } };

    for (const auto& c : cases)
    {
        browser->setState (stateWith ({ { "leftPane", c.left }, { "rightPane", c.right } }));
        EXPECT_EQ (browser->getLeftPaneWidth(), c.expectedLeft) << c.left.toString();
        EXPECT_EQ (browser->getRightPaneWidth(), c.expectedRight) << c.right.toString();
    }
}

TEST_F (BrowserWindow, MissingKeysExpandAndLeaveTheInformationToggleAlone)
{
    openBrowser();
    // The three controls are first moved away from where they started, so that the checks can tell
    // a section that was expanded again from a toggle that was left alone.
    browser->getFilterHeader().getExpandButton().setToggleState (false, juce::sendNotificationSync);
    browser->getItemInfo().getDescriptionHeader().setExpanded (false, true);
    browser->getInfoButton().setToggleState (false, juce::dontSendNotification);

    juce::ValueTree state ("ContentBrowser");
    // The name has to be this browser's own. With another one the state would restore only the
    // sources, and the sections would stay collapsed.
    state.setProperty ("name", browser->getBrowserName(), nullptr);
    browser->setState (state);

    EXPECT_TRUE (browser->getFilterHeader().isExpanded());
    EXPECT_TRUE (browser->getItemInfo().getDescriptionHeader().isExpanded());
    EXPECT_FALSE (browser->getInfoButton().getToggleState()) << "no \"info\": the toggle keeps its state";
}

TEST_F (BrowserWindow, AStateOfAnotherBrowserRestoresOnlyTheSources)
{
    openBrowser();
    // 280 lies within the limits, so a browser that took the width over would show 280 rather than
    // its 200.
    auto state = stateWith ({ { "name", "Samples" }, { "leftPane", 280 } });
    state.getOrCreateChildWithName ("SourcesManager", nullptr).setProperty ("inactiveSources", "Factory", nullptr);

    browser->setState (state);

    EXPECT_EQ (browser->getLeftPaneWidth(), 200);
    EXPECT_FALSE (getPlugin().getContentSlots().getFactoryContentSource (0)->isActive());
}

TEST_F (BrowserWindow, ResultsChildDecidesWhetherTheSelectionIsCleared)
{
    openBrowser();
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Kick Weight" }, false));

    // Two different states: one without a Results child says nothing about the selection, while a
    // Results child without "lastSelected" says that nothing was selected and clears it.
    auto withoutResults = browser->getState (true);
    withoutResults.removeChild (withoutResults.getChildWithName ("Results"), nullptr);
    browser->setState (withoutResults);
    EXPECT_NE (browser->getSelectedItem(), nullptr) << "no Results child: selection stays";

    // The selection outlived the first restore, so this new state names it again and the property
    // has to be taken out by hand.
    auto emptyResults = browser->getState (true);
    emptyResults.getChildWithName ("Results").removeProperty ("lastSelected", nullptr);
    browser->setState (emptyResults);
    EXPECT_EQ (browser->getSelectedItem(), nullptr);
    // With nothing selected the property is left out rather than written empty, which is the form
    // that clears the selection when restored.
    EXPECT_FALSE (browser->getState (true).getChildWithName ("Results").hasProperty ("lastSelected"));
    EXPECT_EQ (presetName(), "- Init -") << "clearing loads nothing";
}

TEST_F (BrowserWindow, SearchTextIsWrittenOnlyWhenAskedAndNotEmpty)
{
    openBrowser();
    // The argument true leaves the search text out of the state. With false it is written, but
    // only if there is some, so the empty field here adds no property.
    EXPECT_FALSE (browser->getState (false).hasProperty ("search"));

    browser->getSearchInput().setText ("kick", false);
    EXPECT_EQ (browser->getState (false)["search"].toString(), "kick");
    EXPECT_FALSE (browser->getState (true).hasProperty ("search"));
}

//==============================================================================
TEST_F (BrowserWindow, LayoutFollowsTheInformationPaneAndTheSources)
{
    openBrowser (1000, 600);
    const auto contentRight = browser->getContentArea().getRight();
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Kick Weight" }, false));
    browser->resized();

    struct Case
    {
        const char* label;
        bool infoOn, anySourceActive;
        bool expectInfo;
    };

    const Case cases[] = {
        { "information on", true, true, true },
        { "information off", false, true, false },
        { "no active source", true, false, false },
    };

    for (const auto& c : cases)
    {
        browser->getInfoButton().setToggleState (c.infoOn, juce::sendNotificationSync);

        // All sources are switched alike: with none active the information pane has to go, even
        // though its toggle is on.
        for (auto* source : browser->getSourcesManager().getSources())
            source->setActive (c.anySourceActive);

        // Laid out by hand after both changes, so that the bounds below belong to this case and
        // not to a step between.
        browser->resized();
        const auto& results = browser->getResultsList();
        EXPECT_EQ (browser->getItemInfo().isVisible(), c.expectInfo) << c.label;
        EXPECT_EQ (browser->getRightResizer().isVisible(), c.expectInfo) << c.label;

        if (c.expectInfo)
        {
            // The pane is 200 wide at the right edge of the content area. It starts at 34 + 9 = 43
            // and is 600 - 34 - 1 - 19 = 546 high, so it ends at 589.
            EXPECT_EQ (browser->getItemInfo().getBounds(),
                       juce::Rectangle<int> (contentRight - 200, 34 + 9, 200, 600 - 34 - 1 - 19))
                << c.label;
            // With the pane shown, the results end exactly where the divider begins.
            EXPECT_EQ (results.getRight(), browser->getRightResizer().getX()) << c.label;
        }
        else
        {
            // Without the pane the results take over its room and that of the divider, up to 16
            // before the edge of the content area.
            EXPECT_EQ (results.getRight(), contentRight - 16) << c.label;
        }

        // The left edge comes to 230 in all three cases, as the left pane keeps its 200 whatever
        // happens on the right.
        EXPECT_EQ (results.getX(), 1 + 16 + 200 + 12 + 1) << c.label;
    }
}

TEST_F (BrowserWindow, ZeroSizeLaysNothingOut)
{
    openBrowser (1000, 600);
    const auto before = browser->getResultsList().getBounds();

    // One zero side is enough to skip the layout as a whole. Laying out anyway would squeeze the
    // results and lose the bounds they had.
    for (const auto& size : { juce::Point<int> (0, 600), juce::Point<int> (1000, 0) })
    {
        browser->setSize (size.x, size.y);
        EXPECT_EQ (browser->getResultsList().getBounds(), before);
    }
}

TEST_F (BrowserWindow, LeftPaneBlocksStackAndNarrowForTheScrollBar)
{
    openBrowser (1000, 600);
    juce::Component* separator = nullptr;

    // The line is found by its type among the siblings of the sources manager; the assertion below
    // covers the case that there is none.
    for (auto* child : browser->getSourcesManager().getParentComponent()->getChildren())
        if (dynamic_cast<HorizontalLine*> (child) != nullptr)
            separator = child;

    ASSERT_NE (separator, nullptr);
    const auto expandedSeparatorY = separator->getY();

    browser->getSourcesHeader().getExpandButton().setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (separator->getY(), 22) << "a collapsed block gives up its row";
    EXPECT_LT (separator->getY(), expandedSeparatorY);
    EXPECT_EQ (browser->getFiltersEditor().getWidth(), 200);

    browser->getSourcesHeader().getExpandButton().setToggleState (true, juce::sendNotificationSync);
    // At a height of 150 the blocks no longer fit and the viewport shows its scroll bar. They must
    // then narrow from 200 by the thickness of the bar, or it would cover their right edge.
    browser->setSize (1000, 150);
    const auto narrowed = 200 - browser->getLeftPaneViewport().getScrollBarThickness();
    EXPECT_EQ (browser->getFiltersEditor().getWidth(), narrowed);
    EXPECT_EQ (browser->getSourcesManager().getWidth(), narrowed);
}

TEST_F (BrowserWindow, DividersMoveByTheDragDistanceWithinTheLimits)
{
    openBrowser();

    struct Case
    {
        bool left;
        int distance, expected;
    };

    // Each drag starts from where the one before left the pane.
    const Case cases[] = { { true, 150, 300 },  { true, -50, 250 }, { true, -100, 200 }, { true, 60, 260 },
                           { false, -60, 260 }, { false, 80, 200 }, { false, -500, 300 } };

    // On the left, 200 + 150 is cut to 300, then 300 - 50 gives 250, 250 - 100 is raised to 200,
    // and 200 + 60 gives 260. The right pane grows as its divider moves left: 200 + 60 gives 260,
    // 260 - 80 is raised to 200, and 200 + 500 is cut to 300.
    for (const auto& c : cases)
    {
        auto& divider = c.left ? browser->getLeftResizer() : browser->getRightResizer();
        const auto start = c.left ? browser->getLeftPaneWidth() : browser->getRightPaneWidth();
        drag (divider, c.distance);
        EXPECT_EQ (c.left ? browser->getLeftPaneWidth() : browser->getRightPaneWidth(), c.expected)
            << (c.left ? "left " : "right ") << start << " by " << c.distance;
    }
}

TEST_F (BrowserWindow, EscapeHidesAndClearsTheSearch)
{
    openBrowser();
    int numHidden = 0;
    browser->onHidden = [&numHidden] (ContentBrowser&) { ++numHidden; };
    browser->getSearchInput().setText ("kick", true);
    MessageLoop::pump();
    // The list is narrowed to one result first, so that more than one after Escape proves that the
    // search was run again without the text.
    ASSERT_EQ (browser->getResultsList().getResults().size(), 1);

    EXPECT_TRUE (browser->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The cleared field reports its change over the message thread, so the list is complete again
    // only after this.
    MessageLoop::pump();

    EXPECT_FALSE (browser->isVisible());
    EXPECT_TRUE (browser->getSearchInput().isEmpty());
    EXPECT_GT (browser->getResultsList().getResults().size(), 1);
    EXPECT_EQ (numHidden, 1);

    browser->hide (false);
    EXPECT_EQ (numHidden, 1) << "a hidden window ignores a hide that is not forced";
    // A forced hide goes through even on a hidden window and calls onHidden once more, so a
    // listener has to cope with repeated calls.
    browser->hide (true);
    EXPECT_EQ (numHidden, 2);
}

TEST_F (BrowserWindow, HidingCancelsAnOpenInformationEditSoTheBrowserReopensUsable)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Bass", "Warm", "Ann"));
    openBrowser();
    ASSERT_TRUE (browser->getResultsList().selectItem (findResult ("Bass"), true, true));
    auto& info = browser->getItemInfo();
    auto* closeButton = dynamic_cast<juce::Button*> (findChildNamed (*browser, "CloseButton"));
    ASSERT_NE (closeButton, nullptr);

    const std::pair<const char*, std::function<void()>> hides[] = {
        { "escape", [this] { browser->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "close button", [this, closeButton] { browser->buttonClicked (closeButton); } },
    };

    for (const auto& [how, hide] : hides)
    {
        // Two ways of hiding and three sections make six rounds. Each ends with the browser shown
        // again, so the next one can start its edit.
        for (auto* header : { &info.getTagsHeader(), &info.getAuthorHeader(), &info.getDescriptionHeader() })
        {
            const auto label = juce::String (how) + ", " + header->getTitleLabel().getText();
            browser->show();
            header->getEditButton().onClick();
            ASSERT_NE (info.getEditMode(), ItemInfo::notEditing) << label;
            ASSERT_FALSE (browser->getResultsList().isEnabled()) << label << ": the other panes wait for the edit";

            hide();
            // The edit may end only once the message loop runs, so it is awaited. If it stayed
            // open, the results would still be disabled when the browser is shown again.
            EXPECT_TRUE (MessageLoop::pumpUntil ([&info] { return info.getEditMode() == ItemInfo::notEditing; }))
                << label;
            browser->show();
            EXPECT_TRUE (browser->getResultsList().isEnabled()) << label;
        }
    }
}

TEST_F (BrowserWindow, AFilterRestoredBeforeTheFirstRefreshKeepsTagsOfNoGroup)
{
    // "Mine" belongs to no group, so only the filter refresh shows it, in the unnamed group.
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine Preset", "Mine", "Ann"));
    openBrowser();
    FilterTagComp* mine = nullptr;
    auto& filterComp = browser->getFiltersEditor().getFilterComp();

    for (int row = 0; row < filterComp.getNumRows(); ++row)
        for (int chip = 0; chip < filterComp.getRow (row)->getNumChips(); ++chip)
            if (filterComp.getRow (row)->getChip (chip)->getTag() == "Mine")
                mine = filterComp.getRow (row)->getChip (chip);

    ASSERT_NE (mine, nullptr);
    // Only the release is sent, and it is enough to switch the chip on, as the single result below
    // shows.
    mine->mouseUp (mouseEventFor (*mine, juce::ModifierKeys::leftButtonModifier));
    MessageLoop::pump();
    ASSERT_EQ (resultNames(), juce::StringArray ("Mine Preset"));
    const auto state = browser->getState (true);
    closeBrowser();

    // A project reopens: the new browser gets the state before any message has run.
    makeBrowser();
    browser->setState (state);
    waitForList();

    // If the restore dropped a tag that the fresh design doesn't know yet, the filter would be
    // empty and the list would show everything.
    EXPECT_EQ (browser->getFiltersEditor().getActiveFilter().allTags(), juce::StringArray ("Mine"));
    EXPECT_EQ (resultNames(), juce::StringArray ("Mine Preset"));
}

TEST_F (BrowserWindow, ABrowserBuiltBeforeItsFolderIsReadTellsItsRestoredStateAndShowsItOnceTheListComes)
{
    for (const auto* presetName : { "Mine Preset", "Other Preset" })
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), presetName, "Mine", "Ann"));

    openBrowser();
    // Gives an empty location when the user's source has no such item, instead of following a null
    // pointer.
    const auto locationOf = [this] (const juce::String& itemName)
    {
        auto* item = browser->getSourcesManager().getUserSource()->findItem (itemName);
        return item != nullptr ? item->attributes.location : juce::String();
    };
    const auto mine = locationOf ("Mine Preset");
    browser->getSearchInput().setText ("Preset", true);
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, locationOf ("Other Preset") }, false));
    // The false keeps the search text in the state, which is needed for the check of the field at
    // the end.
    auto state = browser->getState (false);
    closeBrowser();

    // The folder is read off the message thread: nothing of it shows before the loop runs.
    makeBrowser();
    browser->setState (state);
    // The state names "Other Preset", which can't be found before the folder has been read. A
    // state written from what is shown now would lose that selection, hence the comparison with
    // the given one below.
    ASSERT_TRUE (browser->isAwaitingList());
    EXPECT_FALSE (resultNames().contains ("Mine Preset"));

    // A host saving its project meanwhile keeps the state it gave.
    EXPECT_TRUE (browser->getState (false).isEquivalentTo (state));

    // The plug-in's preset, selected after the state was given, wins over the state's own selection.
    EXPECT_TRUE (browser->selectItem ({ {}, {}, {}, mine }, false));
    // The selection above answers true although its preset isn't listed yet. The browser has to
    // hold on to it and look it up when the list arrives.
    waitForList();

    EXPECT_TRUE (resultNames().contains ("Mine Preset") && resultNames().contains ("Other Preset"))
        << resultNames().joinIntoString (", ");
    // Only the selection was replaced in the meantime, so the search text is still the one from
    // the state.
    EXPECT_EQ (browser->getSearchInput().getText(), "Preset");
    ASSERT_NE (browser->getSelectedItem(), nullptr);
    EXPECT_EQ (browser->getSelectedItem()->name, "Mine Preset");
}

TEST_F (BrowserWindow, WhileTheUsersListIsReadASignSaysSoBesideTheFactoryPresetsListedMeanwhile)
{
    for (const auto* presetName : { "Mine Preset", "Other Preset" })
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), presetName, "Mine", "Ann"));

    // The folder is read off the message thread: the factory's presets show before its list comes.
    makeBrowser();
    // Nothing is to be restored here; even after an empty state the browser goes on awaiting the
    // user's list.
    browser->setState ({});
    ASSERT_TRUE (browser->isAwaitingList());
    ASSERT_NE (findResult ("Kick Weight"), nullptr);
    ASSERT_FALSE (resultNames().contains ("Mine Preset"));

    // Held by reference, so the check after the list has come looks at the same sign.
    const auto& sign = browser->getReadingSign();
    EXPECT_TRUE (sign.isVisible());
    EXPECT_EQ (sign.getText(), "Reading presets...");

    // Whole, in the title bar, clear of the results and of every control there.
    EXPECT_GE (sign.getWidth(), sign.getFont().getStringWidth (sign.getText()));
    EXPECT_TRUE (browser->getLocalBounds().contains (sign.getBounds()));
    EXPECT_LE (sign.getBottom(), browser->getResultsList().getY());

    // The controls differ in type, and a braced list in a range-for needs one common type, hence
    // the casts to the base class.
    for (const juce::Component* control : { (juce::Component*) &browser->getSearchInput(),
                                            (juce::Component*) &browser->getPinnedButton(),
                                            (juce::Component*) &browser->getFavoriteButton(),
                                            (juce::Component*) &browser->getInfoButton() })
        EXPECT_FALSE (sign.getBounds().intersects (control->getBounds())) << control->getName();

    Snapshots::keep (*browser, "browser-reading-user-presets.png");

    waitForList();
    EXPECT_FALSE (sign.isVisible());
    EXPECT_TRUE (resultNames().contains ("Mine Preset") && resultNames().contains ("Kick Weight"))
        << resultNames().joinIntoString (", ");
    Snapshots::keep (*browser, "browser-user-presets-read.png");
}

TEST_F (BrowserWindow, ASelectionAskedForBeforeTheListThatFindsNothingInItLeavesTheRestoredOne)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine Preset", "Mine", "Ann"));
    openBrowser();
    const auto mine = browser->getSourcesManager().getUserSource()->findItem ("Mine Preset")->attributes.location;
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, mine }, false));
    const auto state = browser->getState (true);
    closeBrowser();

    makeBrowser();
    browser->setState (state);
    // As the editor asks for the slot's preset, whose file went meanwhile, or for content that names no preset.
    for (const auto& location : { mine.replace ("Mine", "Gone"), juce::String() })
        browser->selectItem ({ {}, {}, {}, location }, false);

    // Neither location matches anything in the finished list, so both requests lapse and the
    // selection from the state applies. Had one of them replaced it at once, nothing would be
    // selected in the end.
    waitForList();
    ASSERT_NE (browser->getSelectedItem(), nullptr);
    EXPECT_EQ (browser->getSelectedItem()->name, "Mine Preset");
}

TEST_F (BrowserWindow, WhatTheUserDoesBeforeARestoredListComesWinsOverTheRestoredState)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine Preset", "Mine", "Ann"));
    openBrowser();
    auto* mine = browser->getSourcesManager().getUserSource()->findItem ("Mine Preset");
    ASSERT_NE (mine, nullptr);
    // The letter occurs in "Mine Preset" and in "Kick Weight" alike, so the restored search still
    // leaves the factory preset in the list for the click further down.
    browser->getSearchInput().setText ("e", true);
    ASSERT_TRUE (browser->selectItem (mine->attributes, false));
    const auto state = browser->getState (false);
    closeBrowser();

    makeBrowser();
    browser->setState (state);
    ASSERT_TRUE (browser->isAwaitingList());

    // Before the list comes, the user picks a factory preset and searches for it.
    auto* entry = browser->getResultsList().findEntry (findResult ("Kick Weight"));
    ASSERT_NE (entry, nullptr);
    // Press and release at the same point make a click rather than a drag. It selects the preset
    // and loads it too, as the preset name shows.
    entry->mouseDown (mouseEventFor (*entry, juce::ModifierKeys::leftButtonModifier, { 20.0f, 10.0f }));
    entry->mouseUp (mouseEventFor (*entry, juce::ModifierKeys::leftButtonModifier, { 20.0f, 10.0f }));
    ASSERT_EQ (presetName(), "Kick Weight");
    browser->getSearchInput().setText ("Kick", true);
    ASSERT_TRUE (browser->isAwaitingList());

    // Used both before and after the list arrives, since a restored value could overwrite the
    // user's at either moment. A failed ASSERT leaves only this function and not the test.
    const auto showsWhatTheUserDid = [this] (const char* when)
    {
        ASSERT_NE (browser->getSelectedItem(), nullptr) << when;
        EXPECT_EQ (browser->getSelectedItem()->name, "Kick Weight") << when;
        // Checked before the item is asked for, as the pane may hold none.
        ASSERT_TRUE (browser->getItemInfo().hasCurrentItem()) << when;
        EXPECT_EQ (browser->getItemInfo().getCurrentItem().name, "Kick Weight") << when << ": the item pane";
        EXPECT_EQ (browser->getSearchInput().getText(), "Kick") << when;

        // A host saving now keeps what the user sees.
        const auto told = browser->getState (false);
        // Once the user has acted, the browser must no longer repeat the state it was given: that
        // one would still say "e" and "Mine Preset".
        EXPECT_EQ (told["search"].toString(), "Kick") << when;
        EXPECT_EQ (told.getChildWithName ("Results")["lastSelected"].toString(), "Factory/Kick Weight") << when;
    };

    showsWhatTheUserDid ("while the list is read");
    waitForList();
    showsWhatTheUserDid ("once it came");
    EXPECT_EQ (presetName(), "Kick Weight");
}

TEST_F (BrowserWindow, ARestoredFilterAppliesFromTheFirstRowShownWhileItsListIsRead)
{
    // Only presets of the user's folder carry these tags: the filter needs the list to know them.
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine Preset", "Mine", "Zed Quill"));
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Other Preset", "Other", "Ann"));

    for (const juce::String tag : { "Mine", "author/Zed Quill" })
    {
        openBrowser();
        auto* chip = findChip (browser->getFiltersEditor().getFilterComp(), tag);
        ASSERT_NE (chip, nullptr) << tag;
        clickChip (*chip);
        MessageLoop::pump();
        ASSERT_EQ (resultNames(), juce::StringArray ("Mine Preset")) << tag;
        // Kept as a value, because the chip itself goes with the browser that is closed next.
        const auto chipState = chip->getState();
        const auto state = browser->getState (true);
        closeBrowser();

        makeBrowser();
        browser->setState (state);
        // An empty list counts as filtered: before the folder has been read, no listed preset
        // carries the tag.
        const auto showsOnlyFiltered = [this]
        { return resultNames().isEmpty() || resultNames() == juce::StringArray ("Mine Preset"); };
        EXPECT_TRUE (showsOnlyFiltered()) << tag << ": " << resultNames().joinIntoString (", ");
        EXPECT_EQ (browser->getFiltersEditor().getActiveFilter().allTags(), juce::StringArray (tag));
        // The filter has to be written back whole even while no listed preset carries its tag;
        // otherwise a project saved now would lose it.
        EXPECT_TRUE (browser->getState (true)
                         .getChildWithName ("FiltersEditor")
                         .isEquivalentTo (state.getChildWithName ("FiltersEditor")))
            << tag;

        auto everUnfiltered = false;
        ASSERT_TRUE (MessageLoop::pumpUntil (
            [&]
            {
                // Looked at each time the condition is asked, so that an unfiltered list is
                // noticed even if the filter applies again before the end.
                everUnfiltered = everUnfiltered || ! showsOnlyFiltered();
                return ! browser->isAwaitingList();
            }));
        // Another turn of the loop for what the arrival of the list has posted.
        MessageLoop::pump();

        EXPECT_FALSE (everUnfiltered) << tag;
        EXPECT_EQ (resultNames(), juce::StringArray ("Mine Preset")) << tag;
        // Searched for again because the earlier pointer belonged to the browser that was closed.
        chip = findChip (browser->getFiltersEditor().getFilterComp(), tag);
        ASSERT_NE (chip, nullptr) << tag;
        EXPECT_EQ (chip->getState(), chipState) << tag << ": the chip shows the filter";
        closeBrowser();
    }
}

TEST_F (BrowserWindow, DeveloperItemsOnlyShowAMessage)
{
    openBrowser();
    juce::PopupMenu menu;
    browser->fillDeveloperMenu (menu);
    EXPECT_EQ (menu.getNumItems(), 0) << "no developer settings";

    // The menu offers nothing here, so the handler is called directly; it has to answer with the
    // message alone.
    browser->handleDeveloperMenu (101);
    EXPECT_EQ (topDialogTitle(), "Super Powers");
    EXPECT_EQ (topDialog()->getMessageText().getText(), "Only in Debug build.");
}

TEST_F (BrowserWindow, ASecondJobIsRefusedWhileOneRuns)
{
    openBrowser();
    auto* user = getPlugin().getContentSlots().getUserContentSource (0);
    // The job needs the message thread for its first step, and the test holds that thread until it pumps.
    std::atomic<int> calls { 0 };
    // The counter is atomic so that it may be raised from whichever thread the job makes this call
    // on.
    browser->onBeforeRewrite = [&calls] (ContentBrowser&) { ++calls; };

    ASSERT_TRUE (browser->startRewriteJob (user));
    EXPECT_TRUE (browser->isJobRunning());
    EXPECT_FALSE (browser->startRewriteJob (user));
    // One job blocks the other kind as well, not just a second one of its own.
    EXPECT_FALSE (browser->startDeleteJob());

    EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return ! browser->isJobRunning(); }));
    // Exactly one call shows that the refused rewrite was dropped and not queued for later.
    EXPECT_EQ (calls.load(), 1);
    EXPECT_TRUE (browser->startDeleteJob()) << "free again once the job has answered";
    EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return ! browser->isJobRunning(); }));
}

TEST_F (BrowserWindow, ClosingTheBrowserDuringAJobNeitherWaitsForeverNorRunsTheRest)
{
    openBrowser();
    auto* user = getPlugin().getContentSlots().getUserContentSource (0);
    std::atomic<int> calls { 0 };
    browser->onBeforeRewrite = [&calls] (ContentBrowser&) { ++calls; };

    // The message thread is busy here, so the job waits for its lock until the browser goes.
    ASSERT_TRUE (browser->startRewriteJob (user));
    // This destroys the browser on the very thread the job is waiting for. The browser has to end
    // that wait itself: merely waiting for the job to finish would block both for good.
    browser.reset();

    // The first step needed the message thread and never got it, so the callback must not have
    // run.
    EXPECT_EQ (calls.load(), 0);
}

TEST_F (BrowserWindow, MarksOfThousandsOfPresetsAreAJobThatLeavesTheLoopItsTurnsAndStopsWhenCancelled)
{
    // So many that the job outlasts several updates of its bar: a job of 2,000 ends before the first.
    constexpr int numPresets = 8000;

    // Padded to four digits, the names run from "Many 0000" to "Many 7999" and sort in the order
    // of their numbers.
    for (int i = 0; i < numPresets; ++i)
        ASSERT_TRUE (
            PresetFiles::write (getUserPresetsFolder(), "Many " + juce::String (i).paddedLeft ('0', 4), "", ""));

    openBrowser();
    auto& user = *getPlugin().getContentSlots().getUserContentSource (0);
    auto& list = browser->getResultsList();
    const auto favouritesFile = getUserPresetsFolder().getChildFile ("settings/User.favorites");
    const auto numFavourites = [&user]
    {
        const auto items = user.getItems();
        return (int) std::count_if (items.begin(), items.end(), [] (auto* item) { return item->favourite; });
    };

    // The order matters: the first entry marks all 8000 presets, which gives the second one enough
    // to clear for a cancel to come in between.
    const struct
    {
        const char* entry;
        bool cancelled;
    } cases[] = { { "Set favorite", false }, { "Clear favorite", true } };

    for (const auto& c : cases)
    {
        list.selectItems (user.getItems(), true);
        const auto menu = list.createItemMenu();

        // The entry is found by its text and its ID handed to the list, as if the user had chosen
        // it from the menu.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == c.entry)
                list.itemMenuResult (it.getItem().itemID);

        ASSERT_TRUE (browser->isJobRunning()) << c.entry;
        EXPECT_EQ (topDialogTitle(), "Change in Progress") << c.entry;
        auto* alert = dynamic_cast<Vq7::ProgressAlert*> (topDialog());
        ASSERT_NE (alert, nullptr) << c.entry;
        auto longestPassMs = 0.0;
        auto barMoved = false;

        // Each pass over the message loop waits as long as a step of the job holds the message thread off.
        while (browser->isJobRunning())
        {
            // Cancelled at once: a step marks hundreds, so a later Cancel may come after the last of them.
            if (c.cancelled && alert->getEscapeButton()->isEnabled())
                alert->buttonClicked (alert->getEscapeButton());

            const auto passStart = juce::Time::getMillisecondCounterHiRes();
            MessageLoop::pump (5);

            // The job's window goes once the job has answered; the search anew at its end is every job's.
            if (! browser->isJobRunning())
                break;

            // Only passes after which the job still runs are counted, so the search at its end
            // doesn't enter the measurement.
            longestPassMs = juce::jmax (longestPassMs, juce::Time::getMillisecondCounterHiRes() - passStart);

            // A value strictly between 0 and 1 proves that the bar was updated during the work and
            // not just at its start or end. A cancelled job may finish before that, so it is
            // excused below.
            if (! barMoved && alert->getShownProgress() > 0.0f && alert->getShownProgress() < 1.0f)
            {
                barMoved = true;
                Snapshots::keep (*host, "marks-job-progress.png");
            }
        }

        waitForJob();
        EXPECT_LT (longestPassMs, DisplayTests::scaledMs (500)) << c.entry << ": the loop was held";
        EXPECT_TRUE (barMoved || c.cancelled) << c.entry;

        // What the job did is written, and nothing else; cancelled, it stopped before it cleared them all.
        const auto expected = c.cancelled ? numFavourites() : numPresets;
        // After a cancel the source tells how many marks are left. Zero would mean that the job
        // cleared them all in spite of the cancel.
        EXPECT_GT (expected, 0) << c.entry;
        // The file is written some time after the marks have changed, so its entries are counted
        // until they agree.
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return itemNamesIn (favouritesFile).size() == expected; }, 10000))
            << c.entry << ": " << itemNamesIn (favouritesFile).size() << " written of " << expected;
    }
}

TEST_F (BrowserWindow, AnExpansionPageTakesTheRightPaneUntilTheNextSelection)
{
    TestContentHost contentHost (getFolder());
    PageOnlyExpansion expansion (contentHost, "Deep Lows", getFolder().getChildFile ("Deep Lows.vq7pkg"), 0, ".txprs",
                                 false, false, PackageKey::getPublicKey());
    openBrowser (1000, 600);
    auto& sources = browser->getSourcesManager();
    // With the toggle off, the page has to open the right pane by itself.
    browser->getInfoButton().setToggleState (false, juce::sendNotificationSync);
    ASSERT_TRUE (sources.addSource (&expansion, false));

    auto* entry = sources.getItemComponent (&expansion);
    ASSERT_NE (entry, nullptr);
    entry->mouseUp (mouseEventFor (*entry, {}, { 5.0f, 5.0f }));

    auto* page = browser->getExpansionInfo();
    ASSERT_NE (page, nullptr) << "shown even with the information toggle off";
    EXPECT_EQ (&page->getSource(), &expansion);
    // The same rectangle that the information pane takes in a window of this size, so the page
    // replaces it exactly.
    EXPECT_EQ (page->getBounds(),
               juce::Rectangle<int> (browser->getContentArea().getRight() - 200, 34 + 9, 200, 600 - 34 - 1 - 19));
    EXPECT_FALSE (browser->getItemInfo().isVisible());
    EXPECT_EQ (browser->getResultsList().getRight(), browser->getRightResizer().getX());

    // The pointers are compared: building the page anew for the same source would give another
    // object and discard what the page had on show.
    browser->showExpInfo (&expansion);
    EXPECT_EQ (browser->getExpansionInfo(), page) << "the same source keeps its page";

    // Selecting an item closes the page. As the information toggle is still off, nothing is left
    // for the right pane and its divider goes as well.
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Kick Weight" }, true));
    EXPECT_EQ (browser->getExpansionInfo(), nullptr);
    EXPECT_FALSE (browser->getRightResizer().isVisible());

    // The expansion is a local and dies at the end of this test, while the browser belongs to the
    // fixture and outlives it. Left in, the source would be a dangling pointer.
    sources.removeSource (&expansion);
}

TEST_F (BrowserWindow, TheInformationPaneShowsTheSelectedPresetsTagsAtTheirWidth)
{
    openBrowser (1000, 600);
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Kick Weight" }, true));

    juce::StringArray shown;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& component)
    {
        // A chip without width is in the tree but can't be seen, so a tag laid out to nothing is
        // missing from the list and fails the test.
        if (auto* chip = dynamic_cast<FilterTagComp*> (&component); chip != nullptr && chip->getWidth() > 0)
            shown.add (chip->getTag());

        for (auto* child : component.getChildren())
            collect (*child);
    };
    collect (browser->getItemInfo().getTagsEditor());

    // Sorted without regard to case, so that the order of the chips on screen plays no part.
    shown.sort (true);
    EXPECT_EQ (shown, juce::StringArray ({ "Drums", "Kick", "Low End" }));
}

TEST_F (BrowserWindow, ItsOwnLookAndFeelDrawsEveryPaneAndFollowsTheSharedTheme)
{
    openBrowser();
    // JUCE keeps one object for each type held this way, so the theme set here is the very one
    // that other holders of it see.
    juce::SharedResourcePointer<GuiTheme> theme;
    const auto* own = dynamic_cast<ContentBrowserLAF*> (&browser->getLookAndFeel());
    ASSERT_NE (own, nullptr);
    EXPECT_EQ (&browser->getResultsList().getLookAndFeel(), own) << "the host window's look-and-feel is not used";

    for (const auto& [themeNumber, errorText] : { std::pair { 3, 0xffc2810e }, std::pair { 1, 0xffff0000 } })
    {
        theme->setTheme (themeNumber);
        // Asks the same object that was fetched before the change, so the new colour has to reach
        // it without the browser being built again.
        EXPECT_EQ (own->findColour (UiColourIds::errorText), juce::Colour (errorText)) << "theme " << themeNumber;
    }
}

TEST_F (BrowserWindow, TagsEditedOnAFactoryPresetAreTheTagsItHasAfterARestart)
{
    // A user preset brings a tag that no factory preset carries, so the tag editor offers it.
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "Live", "Ann"));
    const juce::String location ("Factory/Bass Definition");
    const auto tagsOfBassDefinition = [this]
    {
        auto tags = browser->getItemInfo().getCurrentItem().attributes.tags;
        tags.sort (true);
        return tags;
    };

    openBrowser();
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, location }, true));
    auto& info = browser->getItemInfo();
    info.getTagsHeader().getEditButton().onClick();

    // Another factory preset's tag, one of its own and one that no factory preset carries.
    for (const auto* tag : { "Guitar", "Bass", "Live" })
    {
        auto* chip = findChip (info.getTagsEditor(), tag);
        ASSERT_NE (chip, nullptr) << tag;
        clickChip (*chip);
    }

    // The preset starts with Bass and Low End. The clicks on Guitar and Bass change nothing, since
    // factory presets carry both tags, and Live is added, which makes the three below.
    info.getTagsHeader().getOkButton().onClick();
    const auto shown = tagsOfBassDefinition();
    EXPECT_EQ (shown, juce::StringArray ({ "Bass", "Live", "Low End" }))
        << "the package's own tags can be neither given nor taken";

    closeBrowser();
    // A new browser, so the added tag must have been kept somewhere that outlives the old one.
    openBrowser();
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, location }, false));
    EXPECT_EQ (tagsOfBassDefinition(), shown);
}

TEST_F (BrowserWindow, ShowingTheWindowScrollsTheResultsToTheCurrentPreset)
{
    openBrowser (700, 200); // the factory presets fill more columns than the results show
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Vocal Presence" }, false));
    auto& results = browser->getResultsList();
    const auto* entry = results.findEntry (results.getCurrent());
    ASSERT_NE (entry, nullptr);

    browser->hide (false);
    results.getViewport().setViewPosition (0, 0);
    // Makes sure that the preset really is out of view; if it were visible already, the last check
    // would pass without any scrolling.
    ASSERT_FALSE (results.getViewport().getViewArea().contains (entry->getBounds()));

    browser->show();
    EXPECT_TRUE (results.getViewport().getViewArea().contains (entry->getBounds()));
}

TEST_F (BrowserWindow, TheArrowsAfterADeleteOfTheLoadedPresetStepFromItsPlace)
{
    // The user presets sort between "Master Gentle Smile" and "Mix Bus Polish", which the search "mi" keeps around
    // them; "mid" keeps them alone. Where no preset lies that way, the deleted one stays loaded and none is picked.
    const struct
    {
        const char* search;
        const char* deleted;
        int step;
        // The same name as the deleted one means that no preset lies that way: it stays loaded and
        // nothing is selected.
        const char* loaded; // after the step
    } cases[] = {
        { "", "Mid 1", 1, "Mid 2" },
        { "", "Mid 1", -1, "Master Gentle Smile" },
        { "", "Mid 2", 1, "Mid 3" },
        { "", "Mid 2", -1, "Mid 1" },
        { "", "Mid 4", 1, "Mix Bus Polish" },
        { "", "Mid 4", -1, "Mid 3" },
        { "mi", "Mid 1", 1, "Mid 2" },
        { "mi", "Mid 2", -1, "Mid 1" },
        { "mi", "Mid 4", 1, "Mix Bus Polish" },
        { "mid", "Mid 1", -1, "Mid 1" },
        { "mid", "Mid 1", 1, "Mid 2" },
        { "mid", "Mid 4", 1, "Mid 4" },
        { "mid", "Mid 4", -1, "Mid 3" },
    };

    for (const auto& c : cases)
    {
        const auto label =
            juce::String (c.deleted) + ", step " + juce::String (c.step) + ", search \"" + c.search + "\"";
        const auto step = [this, &c]
        {
            if (c.step > 0)
                browser->selectNext();
            else
                browser->selectPrevious();

            MessageLoop::pump();
        };

        // The deleted one comes back for the next case.
        for (int i = 1; i <= 4; ++i)
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mid " + juce::String (i), "", "Ann"));

        openBrowser();
        browser->getSearchInput().setText (c.search, true);
        MessageLoop::pump();
        auto& list = browser->getResultsList();
        // Loads the preset as well as selecting it, because the step has to start from the loaded
        // one.
        ASSERT_TRUE (list.selectItem (findResult (c.deleted), true, true)) << label;
        ASSERT_EQ (presetName(), juce::String (c.deleted)) << label;

        list.askDeleteSelected();
        ASSERT_NE (list.getDeleteDialog(), nullptr) << label;
        // The dialog's answer is passed to the list directly, which starts the deletion as a job;
        // the list is right only once that has ended.
        list.alertWindowAnswer (list.getDeleteDialog(), Vq7::AlertWindow::okButton);
        waitForJob();
        ASSERT_EQ (findResult (c.deleted), nullptr) << label;

        // With Mid 2 deleted, Mid 1, Mid 3 and Mid 4 remain. A step forward must land on Mid 3,
        // which moved into the gap, and a step back on Mid 1; starting over from the top of the
        // list would miss both.
        step();
        EXPECT_EQ (presetName(), juce::String (c.loaded)) << label;
        auto* picked = browser->getSelectedItem();
        EXPECT_EQ (picked != nullptr ? picked->name : juce::String(),
                   juce::String (c.loaded) == c.deleted ? "" : c.loaded)
            << label;

        // The next step goes on from the preset the first one picked.
        if (picked != nullptr)
        {
            const auto& results = list.getResults();
            // The name is worked out before the step, which changes the selection. At either end
            // the index is held within the list, so a step beyond it is expected to stay on the
            // same preset.
            const auto further = results[juce::jlimit (0, results.size() - 1, results.indexOf (picked) + c.step)]->name;
            step();
            EXPECT_EQ (presetName(), further) << label << ": one step further";
        }

        closeBrowser();
    }
}
