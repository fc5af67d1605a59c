/*
 * Opens two browser instances in one process over the same user's presets folder and checks that
 * an edit made in one survives the edits of the other. Edits go through the filter and information
 * panes, and the results are read from the files on disk, so a pane's own memory cannot hide a
 * lost change. After showAgain, a test waits for the pane to catch up with the file. The last test
 * starts from a filter file that cannot be used.
 */
#include <gtest/gtest.h>

#include "support/BrowserInstance.h"
#include "support/FilterChips.h"
#include "support/FilterPaneSteps.h"
#include "support/JucePrinters.h"
#include "support/PresetFiles.h"
#include "support/TarnovexBundleTest.h"

namespace
{
using namespace FilterPaneSteps;

/** An instance whose user also edits presets in the information pane. */
struct Instance : BrowserInstance
{
    using BrowserInstance::BrowserInstance;

    /** Selects the preset and opens the information pane's editor of that section. */
    ItemInfo::Header& edit (const juce::String& presetName, ItemInfo::Header& header)
    {
        // Searches the results listed now. If no item has the name, nothing is selected here and
        // the editor is opened all the same, so the preset must exist before the call.
        for (auto* item : browser->getResultsList().getResults())
            if (item->name == presetName)
                browser->getResultsList().selectItem (item, true, true);

        header.getEditButton().onClick();
        return header;
    }

    void setAuthor (const juce::String& presetName, const juce::String& author)
    {
        auto& info = browser->getItemInfo();
        auto& header = edit (presetName, info.getAuthorHeader());
        info.getAuthorEditor().setText (author, true);
        header.getOkButton().onClick();
        // Runs what the confirmation posted before the caller reads the file.
        MessageLoop::pump();
    }

    void setTag (const juce::String& presetName, const juce::String& tag, bool on)
    {
        auto& info = browser->getItemInfo();
        auto& header = edit (presetName, info.getTagsHeader());
        clickChipTo (info.getTagsEditor(), tag, on ? FilterComp::on : FilterComp::off);
        header.getOkButton().onClick();
        MessageLoop::pump();
    }

    // What the pane shows, as against tagsInFile, which reads the disk.
    juce::StringArray shownTags() { return browser->getItemInfo().getOnTags(); }
};

/** Two instances over one user's data, in one process. */
class SharedUserData : public TarnovexBundleTest
{
protected:
    // The base class goes first, as the later steps build on it. The folder is created here so a
    // test can write presets before an instance opens.
    void SetUp() override
    {
        TarnovexBundleTest::SetUp();
        installFactoryPackage();
        getUserPresetsFolder().createDirectory();
    }

    std::unique_ptr<Instance> open() { return std::make_unique<Instance> (createProcessor()); }

    juce::File filterFile() const { return getUserPresetsFolder().getChildFile ("settings/User.filter"); }

    juce::StringArray groupsInFile() const { return FilterDesign::loadFromFile (filterFile()).groupNames(); }

    // Works on bytes because one damaged text below is not valid UTF-8. An unreadable file gives
    // an empty block, which equals none of the originals.
    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // One attribute holds the tags with bars between them, so "Drums|Vocals" gives two entries. A
    // file that is missing or does not parse gives an empty list, and the comparison fails without
    // a crash.
    juce::StringArray tagsInFile (const juce::String& presetName) const
    {
        const auto xml = juce::parseXML (getUserPresetsFolder().getChildFile (presetName + ".txprs"));
        return xml != nullptr ? juce::StringArray::fromTokens (xml->getStringAttribute ("tags"), "|", "")
                              : juce::StringArray();
    }
};
} // namespace

TEST_F (SharedUserData, GroupEditsOfBothInstancesAreKept)
{
    // Both are open before either edits, so neither can know the other's group from loading the
    // file at the start.
    auto a = open(), b = open();

    // Each pane shows the other's group at once, so a new group goes after it.
    addGroup (b->filter(), "GroupB");
    addGroup (a->filter(), "GroupA");
    EXPECT_EQ (groupsInFile(), juce::StringArray ({ "GroupB", "GroupA" }));

    // A group removed in one is not brought back by the other, shown again or not.
    b->showAgain();
    EXPECT_TRUE (MessageLoop::pumpUntil ([&b] { return b->shownGroups().contains ("GroupA"); }));
    removeGroup (b->filter(), "GroupA");
    // The first instance made GroupA itself and has not been shown again since its removal, yet
    // its write must leave that group out.
    addGroup (a->filter(), "GroupC");
    EXPECT_EQ (groupsInFile(), juce::StringArray ({ "GroupB", "GroupC" }));

    a->showAgain();
    EXPECT_TRUE (MessageLoop::pumpUntil (
        [&a] { return ! a->shownGroups().contains ("GroupA") && a->shownGroups().contains ("GroupB"); }))
        << a->shownGroups().joinIntoString ("|");
}

TEST_F (SharedUserData, AnInstanceThatChangesNoGroupWritesNoFilterFile)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "", "Me"));
    auto a = open(), b = open();
    addGroup (b->filter(), "GroupB");
    // The file as the second instance left it. The first one now edits a preset, is shown again
    // and closes, and none of these may write to it.
    const auto written = filterFile().loadFileAsString();

    a->setAuthor ("Mine", "Ann");
    a->showAgain();
    // Closed before the file is read, so a write on closing would be caught too.
    a.reset();

    EXPECT_EQ (filterFile().loadFileAsString(), written);
    EXPECT_EQ (groupsInFile(), juce::StringArray ({ "GroupB" }));
}

TEST_F (SharedUserData, TagEditsOfBothInstancesOnOnePresetAreKept)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "", "Me", "3.5"));
    auto a = open(), b = open();

    b->setTag ("Mine", "Drums", true);
    // This instance was opened before Drums was set, so its save has to add Vocals to the tags the
    // file holds by now.
    a->setTag ("Mine", "Vocals", true);
    EXPECT_EQ (tagsInFile ("Mine"), juce::StringArray ({ "Drums", "Vocals" }));

    // A removal in one is not undone by the other, and each pane shows the file's tags once shown again.
    b->showAgain();
    EXPECT_TRUE (MessageLoop::pumpUntil ([&b] { return b->shownTags() == juce::StringArray ({ "Drums", "Vocals" }); }))
        << b->shownTags().joinIntoString ("|");
    b->setTag ("Mine", "Drums", false);
    // The same rule after a removal: Bass joins a file that has lost Drums, and Vocals stays in
    // front.
    a->setTag ("Mine", "Bass", true);
    EXPECT_EQ (tagsInFile ("Mine"), juce::StringArray ({ "Vocals", "Bass" }));

    a->showAgain();
    EXPECT_TRUE (MessageLoop::pumpUntil ([&a] { return a->shownTags() == juce::StringArray ({ "Vocals", "Bass" }); }))
        << a->shownTags().joinIntoString ("|");

    // The rest of the preset is kept.
    const auto xml = juce::parseXML (getUserPresetsFolder().getChildFile ("Mine.txprs"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("author"), "Me");
    // 3.5 was written into the preset at the start and has to outlast four tag saves.
    EXPECT_TRUE (xml->toString().contains ("3.5")) << xml->toString();
}

TEST_F (SharedUserData, ADamagedFilterFileIsSetAsideAndOpeningWritesNothing)
{
    const struct
    {
        const char* what;
        const char* text;
    } cases[] = {
        { "a bad byte", "<Filter><group name=\"Keys\" tags=\"Pi\xff\"/></Filter>" },
        { "a cut", "<Filter><group name=\"Keys\" tags=\"Pia" },
        { "another root element", "<UserTagging><item name=\"Keys\"/></UserTagging>" },
    };

    const auto damaged = filterFile().getSiblingFile ("User.filter.damaged");

    for (const auto& c : cases)
    {
        // strlen leaves out the closing zero, so the block holds exactly the bytes of the text.
        const juce::MemoryBlock original (c.text, strlen (c.text));
        ASSERT_TRUE (filterFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (filterFile().replaceWithData (original.getData(), original.getSize()));

        auto a = open();
        EXPECT_FALSE (filterFile().exists()) << c.what << ": opening writes nothing";
        EXPECT_TRUE (bytesOf (damaged) == original) << c.what << ": kept as it was";

        // The first group edit creates a new filter file, and nothing from the damaged one may
        // turn up in it.
        addGroup (a->filter(), "Mine");
        EXPECT_EQ (groupsInFile(), juce::StringArray ({ "Mine" })) << c.what;
        EXPECT_TRUE (bytesOf (damaged) == original) << c.what << ": the copy stays";

        // The instance closes before its settings folder goes. Deleting the folder also removes
        // the damaged copy, so the next case cannot pass on this one's leftovers.
        a.reset();
        filterFile().getParentDirectory().deleteRecursively();
    }
}
