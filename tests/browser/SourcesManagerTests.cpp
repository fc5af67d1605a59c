/*
 * Checks the browser's Sources pane: switching sources, showing a user folder alone, the menu of a
 * source, removal, saved state, entry order, folder drops and shortened names. The tests share a
 * fixture that takes the factory and user sources from the plugin's content slots and keeps a list
 * of the folders it has made. A test that needs registered folders makes them first and then calls
 * openWithFolders, which opens the browser, adds them to the pane and sets the active sources back
 * to a known start. From there a test drives the pane directly and mostly compares the names of
 * the active sources.
 */
#include <gtest/gtest.h>

#include "content/UserPathContent.h"
#include "core/UserContentPaths.h"
#include "support/BrowserTestSetup.h"
#include "support/JucePrinters.h"
#include "support/MouseEvents.h"

namespace
{
/** The preset browser's Sources pane over the factory package, the user presets and user folders of the test's. */
class SourcesPane : public TarnovexBrowserTest
{
protected:
    SourcesManager& sources() { return browser->getSourcesManager(); }
    ContentSource* factory() { return getPlugin().getContentSlots().getFactoryContentSource (0); }
    ContentSource* user() { return getPlugin().getContentSlots().getUserContentSource (0); }

    /** Registers a folder of the test's as a user folder before the browser opens. */
    juce::File makeUserFolder (const juce::String& name)
    {
        const auto folder = getFolder().getChildFile (name);
        folder.createDirectory();
        // The folder is only noted here; openWithFolders passes the list on to the pane. Its
        // position in the list is the index that folderSource takes.
        folders.add (folder);
        return folder;
    }

    void openWithFolders()
    {
        // The pane belongs to the browser, so sources() can be used only once the browser is open.
        openBrowser();

        for (const auto& folder : folders)
            sources().addUserFolder (folder);

        // Adding a folder shows it alone; start from the plain set of packages and presets.
        for (auto* source : sources().getSources())
            source->setActive (source->getSourceType() != 3);
    }

    ContentSource* folderSource (int index)
    {
        // Looked up anew on each call, so the result turns null once the folder has been removed,
        // which the removal test checks. An index past the end gives a default File, not a crash,
        // as juce::Array does for any bad index.
        return getPlugin().getUserContentPaths().findUserPathContent (folders[index]);
    }

    // The names come in the pane's own order, so comparing them checks the order of the sources as
    // well as which ones are on.
    juce::StringArray activeNames()
    {
        juce::StringArray names;

        for (auto* source : sources().getSources())
            if (source->isActive())
                names.add (source->getDisplayName());

        return names;
    }

    juce::Array<juce::File> folders;
};
} // namespace

TEST_F (SourcesPane, ClickingAnEntrySwitchesItsSourceAndTheSearchFollows)
{
    // A single user preset, so exactly one result is left once the factory source is off.
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Warm Bass", "Tx Bass", "Ann"));
    openBrowser();
    // Counted before the click: that it is more than 1 shows that factory presets were listed, so
    // the later drop to 1 comes from the switch.
    const auto numWithFactory = browser->getResultsList().getResults().size();

    auto* entry = sources().getItemComponent (factory());
    ASSERT_NE (entry, nullptr);
    // The results are read only after the message loop has been pumped, which gives the search
    // time to follow the switch.
    entry->mouseUp (mouseEventFor (*entry, {}, { 5.0f, 5.0f }));
    MessageLoop::pump();

    EXPECT_FALSE (factory()->isActive());
    EXPECT_EQ (browser->getResultsList().getResults().size(), 1);
    EXPECT_LT (1, numWithFactory);

    entry = sources().getItemComponent (factory());
    // The factory source is off by now, so a click that got through would switch it on and fail
    // the check.
    entry->setEnabled (false);
    entry->mouseUp (mouseEventFor (*entry, {}, { 5.0f, 5.0f }));
    EXPECT_FALSE (factory()->isActive()) << "a disabled entry ignores clicks";
}

TEST_F (SourcesPane, AUserFolderIsShownAloneAndGivesBackTheSourcesItReplaced)
{
    makeUserFolder ("Samples A");
    makeUserFolder ("Samples B");
    openWithFolders();
    const juce::StringArray packagesAndPresets { "Factory", "User" };
    ASSERT_EQ (activeNames(), packagesAndPresets);

    sources().setSourceActive (folderSource (0), true);
    EXPECT_EQ (activeNames(), juce::StringArray ({ "Samples A" }));

    sources().setSourceActive (folderSource (1), true);
    EXPECT_EQ (activeNames(), juce::StringArray ({ "Samples B" }));

    // Going from Samples A to Samples B keeps what was remembered before A, so switching B off
    // gives back Factory and User, not Samples A.
    sources().setSourceActive (folderSource (1), false);
    EXPECT_EQ (activeNames(), packagesAndPresets) << "the set from before the first folder";

    sources().setSourceActive (folderSource (0), true);
    // Choosing a package while a folder shows doesn't bring the remembered set back: Factory comes
    // on alone, though User was on before the folder.
    sources().setSourceActive (factory(), true);
    EXPECT_EQ (activeNames(), juce::StringArray ({ "Factory" })) << "a package switches the folder off";

    // With Factory off no source is active, so the folder is then shown over an empty set and
    // there is nothing to give back when it goes off.
    sources().setSourceActive (factory(), false);
    sources().setSourceActive (folderSource (0), true);
    sources().setSourceActive (folderSource (0), false);
    EXPECT_EQ (activeNames(), packagesAndPresets) << "nothing remembered: every source but the folders";
}

TEST_F (SourcesPane, MenuOffersReloadAndRemoveByWhatTheSourceAllows)
{
    makeUserFolder ("Samples A");
    openWithFolders();

    // Collects the ids in menu order. The iterator stands before the first item until next() is
    // called, so the loop condition does the stepping; submenus are not entered.
    const auto itemIds = [] (const juce::PopupMenu& menu)
    {
        juce::Array<int> ids;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ids.add (it.getItem().itemID);

        return ids;
    };

    EXPECT_EQ (itemIds (sources().createSourceMenu (factory())), juce::Array<int> ({ SourcesManager::reloadId }));
    EXPECT_EQ (itemIds (sources().createSourceMenu (user())), juce::Array<int> ({ SourcesManager::reloadId }))
        << "no developer settings: no rewrite";

    // Prepares both checks below: the folder becomes active, which gives it Reload and Remove, and
    // the factory source is switched off by it, which leaves that one with an empty menu.
    sources().setSourceActive (folderSource (0), true);
    EXPECT_EQ (itemIds (sources().createSourceMenu (folderSource (0))),
               juce::Array<int> ({ SourcesManager::reloadId, SourcesManager::removeId }));
    EXPECT_EQ (sources().createSourceMenu (factory()).getNumItems(), 0) << "an inactive source has no menu";
}

TEST_F (SourcesPane, ReloadFindsPresetsAddedOnDisk)
{
    openBrowser();
    // The menu itself is thrown away. handleMenuResult takes only an id, so the source it acts on
    // has to come from this call, which must therefore stand before it.
    sources().createSourceMenu (user());
    // Written after the browser has opened, so the scan at opening can't have found it.
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Fresh", "Tx New", "Ann"));

    sources().handleMenuResult (SourcesManager::reloadId);
    MessageLoop::pump (50);

    EXPECT_TRUE (findResult ("Fresh") != nullptr);
    EXPECT_TRUE (browser->getFiltersEditor().getMergedDesign().allTags().contains ("Tx New"));
}

TEST_F (SourcesPane, RemovingAUserFolderAsksFirstAndForgetsItOnlyOnOk)
{
    makeUserFolder ("Samples A");
    openWithFolders();
    sources().setSourceActive (folderSource (0), true);

    // Cancel comes first: the second round can ask about the folder only because the first left it
    // registered. With the order turned round, folderSource (0) would be null in the second round.
    for (const auto answer : { Vq7::AlertWindow::cancelButton, Vq7::AlertWindow::okButton })
    {
        sources().createSourceMenu (folderSource (0));
        sources().handleMenuResult (SourcesManager::removeId);

        auto* question = topDialog();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getTitle(), "Remove confirmation");
        question->closeWithAnswer (answer);
        EXPECT_EQ (topDialog(), nullptr);
    }

    EXPECT_EQ (getPlugin().getUserContentPaths().findUserPathContent (folders[0]), nullptr);
    // The removed folder was the only active source, yet the pane isn't left with nothing on: the
    // two sources it had replaced are active again.
    EXPECT_EQ (sources().getSources().size(), 2);
    EXPECT_EQ (activeNames(), juce::StringArray ({ "Factory", "User" }));
}

TEST_F (SourcesPane, StateKeepsInactiveSourcesAndEveryPaneState)
{
    openBrowser();
    sources().setSourceActive (factory(), false);

    const auto state = sources().getState();
    EXPECT_EQ (state.getType().toString(), "SourcesManager");
    EXPECT_EQ (state["inactiveSources"].toString(), "Factory");
    EXPECT_FALSE (state.hasProperty ("tilesExpanded")) << "tiles are not allowed in the compact list";
    // Factory has its child here although it is inactive; being off is told only by the
    // inactiveSources property.
    const auto children = state.getChildWithName ("Sources");
    ASSERT_EQ (children.getNumChildren(), 2);
    EXPECT_EQ (children.getChild (0)["name"].toString(), "Factory");
    EXPECT_EQ (children.getChild (1)["name"].toString(), "User");

    // A bare state turns both sources on first, so the saved state applied next is seen to switch
    // Factory off again.
    sources().setState (juce::ValueTree ("SourcesManager"));
    EXPECT_EQ (activeNames(), juce::StringArray ({ "Factory", "User" })) << "no inactiveSources: every source on";

    sources().setState (state);
    EXPECT_EQ (activeNames(), juce::StringArray ({ "User" }));
}

TEST_F (SourcesPane, RestoredStateLeavesOneUserFolderAtMost)
{
    makeUserFolder ("Samples A");
    makeUserFolder ("Samples B");
    openWithFolders();

    // The state names a folder by getName(), while the expected lists below hold display names.
    const auto nameOf = [this] (int index) { return folderSource (index)->getName(); };

    struct Case
    {
        juce::StringArray inactive;
        juce::StringArray expected;
    };

    // With only User inactive, Factory and both folders would be on, and the folders give way.
    // With both packages inactive the first folder wins over the second; with that one inactive
    // too, Samples B is left. A name that fits no source is ignored.
    const Case cases[] = {
        { { "User" }, { "Factory" } },
        { { "Factory", "User" }, { "Samples A" } },
        { { "Factory", "User", nameOf (0) }, { "Samples B" } },
        { { "Nothing such" }, { "Factory", "User" } },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree state ("SourcesManager");
        state.setProperty ("inactiveSources", c.inactive.joinIntoString (";"), nullptr);
        sources().setState (state);
        EXPECT_EQ (activeNames(), c.expected) << c.inactive.joinIntoString (";");
    }
}

TEST_F (SourcesPane, EntriesOfOneTypeStandInNaturalOrderOfTheirNames)
{
    // Made in the order 10, 2, 1 and in mixed case, so neither the order of creation nor a plain
    // text comparison, which puts "take 10" before "Take 2", gives the expected list.
    makeUserFolder ("take 10");
    makeUserFolder ("Take 2");
    makeUserFolder ("take 1");
    openWithFolders();

    juce::StringArray shown;

    // The folders are switched off at this point; the pane lists inactive sources too.
    for (int i = 0; i < sources().getNumItems(); ++i)
        shown.add (sources().getItem (i)->getSource().getDisplayName());

    EXPECT_EQ (shown, juce::StringArray ({ "Factory", "User", "take 1", "Take 2", "take 10" }));
}

TEST_F (SourcesPane, ADroppedFolderIsAcceptedOnlyWhenTheOwnerTakesFolders)
{
    const auto folder = makeUserFolder ("Drop");
    const auto file = getFolder().getChildFile ("a.wav");
    ASSERT_TRUE (file.replaceWithText ("x"));
    // Opened without openWithFolders, so the folder exists on disk but is not registered as a
    // source.
    openBrowser();

    const juce::StringArray one { folder.getFullPathName() };
    EXPECT_FALSE (sources().isInterestedInFileDrag (one)) << "nothing takes folders in the product";

    juce::Array<juce::File> dropped;
    sources().onFolderDropped = [&dropped] (const juce::File& f) { dropped.add (f); };
    EXPECT_TRUE (sources().isInterestedInFileDrag (one));
    // The same folder twice is refused as well: a drag has to hold exactly one path, and that path
    // has to be a folder.
    EXPECT_FALSE (sources().isInterestedInFileDrag ({ folder.getFullPathName(), folder.getFullPathName() }));
    EXPECT_FALSE (sources().isInterestedInFileDrag ({ file.getFullPathName() }));

    sources().filesDropped (one, 0, 0);
    auto* question = topDialog();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitle(), "Add samples folder");
    question->closeWithAnswer (Vq7::AlertWindow::okButton);
    // The callback has to have run exactly once by the time OK has been answered.
    EXPECT_EQ (dropped, juce::Array<juce::File> ({ folder }));
}

TEST_F (SourcesPane, CompactEntriesCutALongNameBeforeTheFirstGlyphPastTheLimit)
{
    makeUserFolder ("Short");
    makeUserFolder ("A folder name far too long to stand whole in a pane two hundred pixels wide");
    openWithFolders();

    for (int i = 0; i < sources().getNumItems(); ++i)
    {
        auto* entry = dynamic_cast<SourcesManager::TextItem*> (sources().getItem (i));
        ASSERT_NE (entry, nullptr);
        const auto fullName = entry->getSource().getDisplayName();
        const auto shown = entry->getButtonText();

        // Factory, User and Short have 7, 4 and 5 characters and must be shown whole; only the
        // long folder name goes on to the checks below.
        if (fullName.length() < 10)
        {
            EXPECT_EQ (shown, fullName);
            continue;
        }

        // The shown text is a plain beginning of the name, with no ellipsis added. Where it is cut
        // depends on the font, so only bounds are checked.
        EXPECT_TRUE (fullName.startsWith (shown)) << shown;
        EXPECT_LT (shown.length(), fullName.length());
        EXPECT_GT (shown.length(), 5);
    }
}
