/*
 * Drives the item info pane much as a user would: items are selected, a section header's edit
 * button opens an edit, chips or text are changed, and OK, cancel, Return or Escape ends it.
 * Results are read from the items' attributes, from their text files and from the pane itself.
 * Edits ended by a key or by cancelPendingEdit are awaited by pumping the message loop, while the
 * header buttons' handlers are called directly and checked at once. The later tests cover renames,
 * a factory preset and the extra section that the owner supplies.
 */
#include <gtest/gtest.h>

#include "browser/ItemInfo.h"
#include "content/PackageKey.h"
#include "content/PresetsPackageContent.h"
#include "core/parameters/Preset.h"
#include "support/FilterChips.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/ResultsFixture.h"
#include "support/TestPresetHost.h"

namespace
{
// The order of the tags matters, because allTags() is compared as a list. The test items here hold
// neither "Bright" nor "Lead" at the start, so these two can be turned on as new tags.
FilterDesign characterDesign()
{
    FilterDesign design;
    design.addGroup ("Character", { "Bass", "Warm", "Dark", "Bright" }, false);
    design.addGroup ("Style", { "Pad", "Lead" }, false);
    return design;
}

// An item's file has its tags on the first line, joined with "|". Without a line break the whole
// text is returned, so a file of one line works too.
juce::String tagsInFile (ResultsFixture& f, const juce::String& name)
{
    return f.itemsFolder.getChildFile (name + ".txt").loadFileAsString().upToFirstOccurrenceOf ("\n", false, false);
}

// The fixture must hold items with these three names.
void selectThree (ResultsFixture& f)
{
    f.list.selectItems ({ f.item ("One"), f.item ("Two"), f.item ("Three") }, true);
}

// For the tests that read the author back from an item's attributes after an edit.
FolderContentSource::Options withAuthors()
{
    FolderContentSource::Options options;
    options.keepsAuthorAndDescription = true;
    return options;
}

// One row of the tag edit table: the chips to click and the tag line each of the three files must
// hold after OK.
struct TagEditCase
{
    // Printed when an expectation fails, since all the rows run inside one test.
    const char* what;
    // Tag and wanted chip state, clicked in this order. An empty list means that OK is pressed
    // with no chip touched.
    std::vector<std::pair<const char*, int>> chipChanges;
    // The expected values are whole tag lines, so the order of the tags is checked as well. An
    // empty string means that the item ends up without tags.
    const char* one;
    const char* two;
    const char* three;
};
} // namespace

TEST (ItemInfo, TagStatesOfSeveralItems)
{
    ResultsFixture f ({ { "One", "Bass|Warm" }, { "Two", "Bass" }, { "Three", "Bass|Warm|Dark" } });
    f.info.setDesign (characterDesign());
    selectThree (f);

    // "Bass" is on all three items and so it is on. "Warm" is on two of them and "Dark" on one,
    // which makes both mixed.
    EXPECT_EQ (f.info.getOnTags(), juce::StringArray ({ "Bass" }));
    EXPECT_EQ (f.info.getMixedTags(), juce::StringArray ({ "Warm", "Dark" }));
    EXPECT_TRUE (f.info.getLockedTags().isEmpty());
    // Three items are held and one of them is the current one, which leaves two for the label.
    EXPECT_EQ (f.info.getMoreLabel().getText(), "+ 2 more");
    // "Bright", "Pad" and "Lead" are left out because none of the three items has them.
    EXPECT_EQ (f.info.getTagsEditor().getDesign().allTags(), juce::StringArray ({ "Bass", "Warm", "Dark" }))
        << "outside an edit only the held items' tags show";

    f.info.getTagsHeader().getEditButton().onClick();
    EXPECT_EQ (f.info.getEditMode(), ItemInfo::editingTags);
    EXPECT_EQ (f.info.getTagsEditor().getDesign().allTags(), characterDesign().allTags())
        << "during an edit every tag of the design is offered";
}

TEST (ItemInfo, TagEditsApplyToEveryHeldItem)
{
    // Each item keeps its own tags that stay, in its order, followed by the tags turned on for all.
    const TagEditCase cases[] = {
        { "untouched: a mixed tag stays exactly where it was", {}, "Warm|Bass", "Bass", "Warm|Dark|Bass" },
        { "a mixed tag turned on goes to all",
          { { "Warm", FilterComp::on } },
          "Bass|Warm",
          "Bass|Warm",
          "Dark|Bass|Warm" },
        { "an on tag turned off leaves all", { { "Bass", FilterComp::off } }, "Warm", "", "Warm|Dark" },
        { "a new tag turned on goes to all",
          { { "Bright", FilterComp::on } },
          "Warm|Bass|Bright",
          "Bass|Bright",
          "Warm|Dark|Bass|Bright" },
        { "a mixed tag turned off leaves all", { { "Dark", FilterComp::off } }, "Warm|Bass", "Bass", "Warm|Bass" },
    };

    for (const auto& c : cases)
    {
        // Each row needs fresh files, because OK rewrites them.
        ResultsFixture f ({ { "One", "Bass|Warm" }, { "Two", "Bass" }, { "Three", "Bass|Warm|Dark" } });
        f.info.setDesign (characterDesign());
        selectThree (f);
        int applied = 0;
        f.info.onTagsApplied = [&applied] { ++applied; };

        // The edit must be open before the chips are clicked: outside an edit the editor has no
        // chip for "Bright", which no item holds.
        f.info.getTagsHeader().getEditButton().onClick();

        for (const auto& [tag, state] : c.chipChanges)
            clickChipTo (f.info.getTagsEditor(), tag, state);

        f.info.getTagsHeader().getOkButton().onClick();

        // Example for "Warm" turned on: "Three" starts as "Bass|Warm|Dark". "Bass" and "Warm" are
        // now on for all, so only "Dark" keeps its place and the two follow it, giving
        // "Dark|Bass|Warm". The same rule turns "Bass|Warm" into "Warm|Bass" in the untouched row,
        // since "Bass" is on for all.
        EXPECT_EQ (tagsInFile (f, "One"), juce::String (c.one)) << c.what;
        EXPECT_EQ (tagsInFile (f, "Two"), juce::String (c.two)) << c.what;
        EXPECT_EQ (tagsInFile (f, "Three"), juce::String (c.three)) << c.what;
        EXPECT_EQ (f.info.getEditMode(), ItemInfo::notEditing) << c.what;
        // One report per edit, not one per item, and it also comes when no chip was touched.
        EXPECT_EQ (applied, 1) << c.what;
    }
}

TEST (ItemInfo, CancelledTagEditWritesNothing)
{
    ResultsFixture f ({ { "One", "Bass|Warm" }, { "Two", "Bass" } });
    f.info.setDesign (characterDesign());
    f.list.selectItems ({ f.item ("One"), f.item ("Two") }, true);

    f.info.getTagsHeader().getEditButton().onClick();
    clickChipTo (f.info.getTagsEditor(), "Bass", FilterComp::off);
    f.info.cancelPendingEdit();
    // The cancel may finish only in a later message. The result of the wait is not used, as the
    // next expectation fails if the edit is still open.
    MessageLoop::pumpUntil ([&f] { return f.info.getEditMode() == ItemInfo::notEditing; });

    EXPECT_EQ (f.info.getEditMode(), ItemInfo::notEditing);
    // Even an untouched edit would have reordered this line to "Warm|Bass" on OK, so the old order
    // shows that nothing was written.
    EXPECT_EQ (tagsInFile (f, "One"), "Bass|Warm");
    // The chip was clicked off before the cancel, so the pane has to go back to the held state.
    EXPECT_EQ (f.info.getOnTags(), juce::StringArray ({ "Bass" }));
}

TEST (ItemInfo, ReadOnlyItemLocksTheTagsItsSourceCarriesAndRefusesAuthorAndDescription)
{
    FolderContentSource::Options readOnly;
    readOnly.readOnly = true;
    readOnly.writesAttributes = false;
    // "Pad" is in this list but not in the sources design set below, and it is locked all the
    // same. The lock therefore follows this list and not the groups.
    readOnly.contentTags = { "Bass", "Pad" };
    ResultsFixture f ({ { "Factory", "Bass" }, { "Other", "Pad" } }, readOnly);

    FilterDesign sourcesDesign;
    sourcesDesign.addGroup ("Character", { "Bass", "Warm" }, false);
    f.info.setSourcesDesign (sourcesDesign);
    f.info.setDesign (characterDesign());
    f.list.selectItems ({ f.item ("Factory"), f.item ("Other") }, true);

    EXPECT_EQ (f.info.getLockedTags(), juce::StringArray ({ "Bass", "Pad" }))
        << "the source keeps no user tag that its content carries, whatever its groups hold";
    EXPECT_TRUE (f.info.getTagsHeader().isEditable()) << "user tags are kept even for a read-only source";
    EXPECT_FALSE (f.info.getAuthorHeader().isEditable());
    EXPECT_FALSE (f.info.getDescriptionHeader().isEditable());
    EXPECT_FALSE (f.info.getDeleteButton().isVisible());

    // A click on the locked tag changes nothing; a new tag turned on becomes a user tag.
    f.info.getTagsHeader().getEditButton().onClick();
    // Only "Factory" has "Bass", so across the two items its state is mixed, and that is the state
    // expected to remain.
    clickChipTo (f.info.getTagsEditor(), "Bass", FilterComp::mixed);
    clickChipTo (f.info.getTagsEditor(), "Lead", FilterComp::on);
    f.info.getTagsHeader().getOkButton().onClick();

    // The attributes in memory and the text file are checked apart: "Lead" has to reach the first
    // and stay out of the second.
    EXPECT_TRUE (f.item ("Factory")->attributes.tags.contains ("Bass"));
    EXPECT_TRUE (f.item ("Factory")->attributes.tags.contains ("Lead"));
    EXPECT_EQ (tagsInFile (f, "Factory"), "Bass") << "a read-only item's file is never written";
}

TEST (ItemInfo, AuthorEditWritesEveryHeldItemOnlyWhenChanged)
{
    ResultsFixture f ({ { "One", "" }, { "Two", "" } }, withAuthors());
    f.list.selectItems ({ f.item ("One"), f.item ("Two") }, true);
    int applied = 0;
    f.info.onAuthorApplied = [&applied] { ++applied; };

    auto& header = f.info.getAuthorHeader();
    auto& field = f.info.getAuthorEditor();

    header.getEditButton().onClick();
    EXPECT_EQ (f.info.getEditedTextEditor(), &field);
    EXPECT_FALSE (field.isReadOnly());

    // The cut to the longest allowed author may come with a later message, so the length is polled
    // instead of read at once.
    field.setText (juce::String::repeatedString ("x", 80), true);
    EXPECT_TRUE (MessageLoop::pumpUntil ([&field] { return field.getText().length() == ItemAttributes::maxAuthorLength; }));

    // The outer spaces are trimmed on OK, so "  Ann  " is stored as "Ann".
    field.setText ("  Ann  ", true);
    header.getOkButton().onClick();

    // Two items are written, but the edit is reported once.
    EXPECT_EQ (applied, 1);
    EXPECT_EQ (f.item ("One")->attributes.author, "Ann");
    EXPECT_EQ (f.item ("Two")->attributes.author, "Ann");
    EXPECT_TRUE (field.isReadOnly());

    // The same text again writes nothing but still reports the edit.
    f.item ("Two")->attributes.author = "changed behind the pane";
    header.getEditButton().onClick();
    header.getOkButton().onClick();
    EXPECT_EQ (applied, 2);
    EXPECT_EQ (f.item ("Two")->attributes.author, "changed behind the pane");
}

TEST (ItemInfo, ReturnAppliesAndEscapeRestoresTheAuthor)
{
    ResultsFixture f ({ { "One", "" } }, withAuthors());
    f.list.selectItem (f.item ("One"), true, true);
    auto& field = f.info.getAuthorEditor();

    f.info.getAuthorHeader().getEditButton().onClick();
    field.setText ("Typed", true);
    // The key handler is called directly, and the edit may close only in a later message. The
    // field is read after that, when the held empty text is back.
    field.onEscapeKey();
    MessageLoop::pumpUntil ([&f] { return f.info.getEditMode() == ItemInfo::notEditing; });
    EXPECT_EQ (field.getText(), "");
    EXPECT_EQ (f.item ("One")->attributes.author, "");

    // Escape closed the first edit, so a new one has to be opened before Return can apply
    // anything.
    f.info.getAuthorHeader().getEditButton().onClick();
    field.setText ("Typed", true);
    field.onReturnKey();
    MessageLoop::pumpUntil ([&f] { return f.info.getEditMode() == ItemInfo::notEditing; });
    EXPECT_EQ (f.item ("One")->attributes.author, "Typed");
}

TEST (ItemInfo, EditModeLocksTheOtherSections)
{
    ResultsFixture f ({ { "One", "" } });
    f.list.selectItem (f.item ("One"), true, true);
    int changes = 0;
    f.info.onEditModeChanged = [&changes] { ++changes; };

    f.info.getDescriptionHeader().getEditButton().onClick();
    EXPECT_EQ (changes, 1);
    EXPECT_FALSE (f.info.getTagsHeader().isEnabled());
    EXPECT_FALSE (f.info.getAuthorEditor().isEnabled());
    EXPECT_TRUE (f.info.getDescriptionEditor().isEnabled());
    EXPECT_FALSE (f.info.getDeleteButton().isVisible());

    auto& description = f.info.getDescriptionEditor();
    // As with the author, the text is cut to its limit some time after it is set, hence the wait.
    description.setText (juce::String::repeatedString ("y", 1100), true);
    EXPECT_TRUE (MessageLoop::pumpUntil ([&description]
                                         { return description.getText().length() == ItemAttributes::maxDescriptionLength; }));

    f.info.getDescriptionHeader().getCancelButton().onClick();
    // One report for entering the edit and one for leaving it. Typing and cutting the text add
    // none.
    EXPECT_EQ (changes, 2);
    EXPECT_TRUE (f.info.getTagsHeader().isEnabled());
    EXPECT_TRUE (f.info.getDeleteButton().isVisible());
    EXPECT_EQ (f.info.getDescriptionEditor().getText(), "") << "cancel restores the held text";
}

TEST (ItemInfo, RenameAndRefreshKeepTheHeldCopies)
{
    ResultsFixture f ({ { "One", "" }, { "Two", "" } });
    f.list.selectItems ({ f.item ("One"), f.item ("Two") }, true);

    // The name is found although its case differs, as no held item is spelled exactly "ONE".
    f.info.itemRenamed (&f.source, "ONE", "Uno");
    EXPECT_EQ (f.heldNames(), juce::StringArray ({ "Uno", "Two" }));

    // Another source's item of that name is not touched.
    f.info.itemRenamed (nullptr, "Two", "Dos");
    // The source is part of the match: the name "Two" fits, but a null source is not the one this
    // item came from.
    EXPECT_EQ (f.heldNames(), juce::StringArray ({ "Uno", "Two" }));

    // "Uno" does not exist in the source: a refresh drops it and keeps the current one when it can.
    f.info.refreshFromResults (f.list.getResults());
    EXPECT_EQ (f.heldNames(), juce::StringArray ({ "Two" }));
    EXPECT_EQ (f.info.getCurrentItem().name, "Two");
}

TEST (ItemInfo, ARenameOfOneOfTwoNamesThatDifferOnlyInLetterCaseRenamesOnlyItsCopy)
{
    ResultsFixture f ({ { "zkick", "" }, { "zKick", "" } });
    f.list.selectItems ({ f.item ("zkick"), f.item ("zKick") }, true);

    // An exact spelling wins over one that differs in case. "zkick" comes first in the held list,
    // so taking the first match without regard to case would rename the wrong copy.
    f.info.itemRenamed (&f.source, "zKick", "Snare");
    EXPECT_EQ (f.heldNames(), juce::StringArray ({ "zkick", "Snare" }));
    EXPECT_EQ (f.info.getCurrentItem().name, "Snare");
}

TEST (ItemInfo, FactoryPresetIsShownButCannotBeEdited)
{
    // Declared first so that it is destroyed last and outlives the pane made below.
    const ScopedDefaultLookAndFeel lookAndFeel;
    TempFolder temp;
    TestPresetHost host (temp.folder);
    PresetsPackageContent<Preset> factory (host, "Factory", juce::File (TARNOVEX_FACTORY_PACKAGE_PATH), 0, ".txprs",
                                           true, true, PackageKey::getPublicKey());
    auto items = factory.getItems();
    // Stops the test here, because getFirst() gives null for an empty array and the next lines
    // dereference it.
    ASSERT_FALSE (items.isEmpty());
    auto* first = items.getFirst();
    // A copy of the text, taken before the edit, so that it still holds the old author at the end.
    const auto author = first->attributes.author;

    ItemInfo info (true);
    info.setSize (250, 400);
    info.setItems (first, { first });

    EXPECT_EQ (info.getNameText().getText(), first->name);
    EXPECT_FALSE (info.getAuthorHeader().isEditable());
    EXPECT_FALSE (info.getDescriptionHeader().isEditable());
    EXPECT_FALSE (info.getDeleteButton().isVisible());

    // Even forced into an author edit, the source refuses the change.
    info.setEditMode (ItemInfo::editingAuthor);
    info.getAuthorEditor().setText ("Someone Else", true);
    info.getAuthorHeader().getOkButton().onClick();
    EXPECT_EQ (factory.findItem (first->name)->attributes.author, author);
}

TEST (ItemInfo, OwnerSectionFollowsTheCurrentItem)
{
    ResultsFixture f ({ { "One", "" }, { "Two", "" } });
    juce::StringArray askedFor;
    // Set before anything is selected, so that the first selection already calls it. It may be
    // asked with null, and returning null means that there is no section. The component's name
    // becomes the section's title.
    f.info.createExtraComponent = [&askedFor] (ContentItem* item) -> std::unique_ptr<juce::Component>
    {
        askedFor.add (item != nullptr ? item->name : "none");

        if (item == nullptr || item->name != "One")
            return nullptr;

        auto extra = std::make_unique<juce::Component> ("Samples");
        extra->setSize (100, 40);
        return extra;
    };

    f.list.selectItem (f.item ("One"), true, true);
    auto& header = f.info.getExtraHeader();
    EXPECT_TRUE (header.isVisible());
    EXPECT_EQ (header.getTitleLabel().getText(), "Samples");
    EXPECT_EQ (askedFor.joinIntoString (","), "One") << "asked once per refresh, for the current item";

    header.setExpanded (false, true);
    // The tags header sits right below the collapsed header, so the 40 pixels of content take no
    // room.
    EXPECT_EQ (f.info.getTagsHeader().getY(), header.getBottom()) << "the collapsed section gives its room";

    // The factory returns null for "Two", which has to hide the header that was shown for "One".
    f.list.selectItem (f.item ("Two"), true, true);
    EXPECT_FALSE (header.isVisible());
}
