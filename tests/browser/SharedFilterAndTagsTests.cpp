#include <gtest/gtest.h>

#include "browser/ContentBrowser.h"
#include "core/BasePlugin.h"
#include "support/FilterChips.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/PresetFiles.h"
#include "support/TarnovexBundleTest.h"
#include "support/TestEditor.h"

namespace
{
/** One plug-in instance with its preset browser open, as an equaliser on one track. */
struct Instance
{
    explicit Instance (std::unique_ptr<PluginAudioProcessor> processorToUse) : processor (std::move (processorToUse))
    {
        browser = std::make_unique<ContentBrowser> (*processor->getPlugin().getEditor(), 0,
                                                    ContentBrowser::Resources { "main", "preset", "presets" });
        browser->setBounds (0, 0, 1000, 600);
        host.addAndMakeVisible (*browser);
        browser->sendLookAndFeelChange();
        browser->setState ({});
        MessageLoop::pump();
    }

    FilterComp& filter() { return browser->getFiltersEditor().getFilterComp(); }

    juce::StringArray shownGroups() { return browser->getFiltersEditor().getMergedDesign().groupNames(); }

    void addGroup (const juce::String& name)
    {
        filter().showNewGroupDialog();
        ASSERT_NE (filter().getNewGroupDialog(), nullptr);
        filter().getNewGroupDialog()->getTextField().setText (name);
        filter().alertWindowAnswer (filter().getNewGroupDialog(), Vq7::AlertWindow::okButton);
        MessageLoop::pump();
    }

    void removeGroup (const juce::String& name)
    {
        filter().createGroupMenu (name);
        filter().groupMenuResult (2); // "Remove"
        MessageLoop::pump();
    }

    /** Selects the preset and opens the information pane's editor of that section. */
    ItemInfo::Header& edit (const juce::String& presetName, ItemInfo::Header& header)
    {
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

    juce::StringArray shownTags() { return browser->getItemInfo().getOnTags(); }

    void showAgain()
    {
        browser->hide (false);
        browser->show();
        MessageLoop::pump();
    }

    std::unique_ptr<PluginAudioProcessor> processor;
    TestEditor host { 1100, 700 };
    std::unique_ptr<ContentBrowser> browser;
};

/** Two instances over one user's data, in one process. */
class SharedUserData : public TarnovexBundleTest
{
protected:
    void SetUp() override
    {
        TarnovexBundleTest::SetUp();
        installFactoryPackage();
        getUserPresetsFolder().createDirectory();
    }

    std::unique_ptr<Instance> open() { return std::make_unique<Instance> (createProcessor()); }

    juce::File filterFile() const { return getUserPresetsFolder().getChildFile ("settings/User.filter"); }

    juce::StringArray groupsInFile() const { return FilterDesign::loadFromFile (filterFile()).groupNames(); }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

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
    auto a = open(), b = open();

    b->addGroup ("GroupB");
    a->addGroup ("GroupA");
    EXPECT_EQ (groupsInFile(), juce::StringArray ({ "GroupA", "GroupB" }));

    // Each sees the other's group once shown again, and a group removed in one is not brought back by the other.
    b->showAgain();
    EXPECT_TRUE (b->shownGroups().contains ("GroupA"));
    b->removeGroup ("GroupA");
    a->addGroup ("GroupC");
    EXPECT_EQ (groupsInFile(), juce::StringArray ({ "GroupC", "GroupB" }));

    a->showAgain();
    EXPECT_FALSE (a->shownGroups().contains ("GroupA"));
    EXPECT_TRUE (a->shownGroups().contains ("GroupB"));
}

TEST_F (SharedUserData, AnInstanceThatChangesNoGroupWritesNoFilterFile)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "", "Me"));
    auto a = open(), b = open();
    b->addGroup ("GroupB");
    const auto written = filterFile().loadFileAsString();

    a->setAuthor ("Mine", "Ann");
    a->showAgain();
    a.reset();

    EXPECT_EQ (filterFile().loadFileAsString(), written);
    EXPECT_EQ (groupsInFile(), juce::StringArray ({ "GroupB" }));
}

TEST_F (SharedUserData, TagEditsOfBothInstancesOnOnePresetAreKept)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "", "Me", "3.5"));
    auto a = open(), b = open();

    b->setTag ("Mine", "Drums", true);
    a->setTag ("Mine", "Vocals", true);
    EXPECT_EQ (tagsInFile ("Mine"), juce::StringArray ({ "Drums", "Vocals" }));

    // A removal in one is not undone by the other, and each pane shows the file's tags once shown again.
    b->showAgain();
    EXPECT_EQ (b->shownTags(), juce::StringArray ({ "Drums", "Vocals" }));
    b->setTag ("Mine", "Drums", false);
    a->setTag ("Mine", "Bass", true);
    EXPECT_EQ (tagsInFile ("Mine"), juce::StringArray ({ "Vocals", "Bass" }));

    a->showAgain();
    EXPECT_EQ (a->shownTags(), juce::StringArray ({ "Vocals", "Bass" }));

    // The rest of the preset is kept.
    const auto xml = juce::parseXML (getUserPresetsFolder().getChildFile ("Mine.txprs"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("author"), "Me");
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
        const juce::MemoryBlock original (c.text, strlen (c.text));
        ASSERT_TRUE (filterFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (filterFile().replaceWithData (original.getData(), original.getSize()));

        auto a = open();
        EXPECT_FALSE (filterFile().exists()) << c.what << ": opening writes nothing";
        EXPECT_TRUE (bytesOf (damaged) == original) << c.what << ": kept as it was";

        a->addGroup ("Mine");
        EXPECT_EQ (groupsInFile(), juce::StringArray ({ "Mine" })) << c.what;
        EXPECT_TRUE (bytesOf (damaged) == original) << c.what << ": the copy stays";

        a.reset();
        filterFile().getParentDirectory().deleteRecursively();
    }
}
