#include <gtest/gtest.h>

#include "core/DamagedFile.h"
#include "core/FileUpdateLock.h"
#include "support/SetAsideFiles.h"
#include "support/StoreFiles.h"
#include "support/UserPresetsBrowserTest.h"

// A user-data file cut short (a crash or a full disk while it was written) is never read as whole: it is set aside
// whole as "<name>.damaged", nothing of it applies, and the user is told.

namespace
{
class TarnovexCutFiles : public TarnovexUserPresetsTest
{
protected:
    void SetUp() override
    {
        TarnovexUserPresetsTest::SetUp();
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "Drums|Snare", "Ann"));
        juce::ignoreUnused (DamagedFile::takeSetAside()); // what earlier tests of this process set aside
    }

    juce::StringArray tagsInFile() const
    {
        const auto xml = juce::parseXML (presetFile ("Mine"));
        auto tags = xml != nullptr ? juce::StringArray::fromTokens (xml->getStringAttribute ("tags"), "|", "")
                                   : juce::StringArray ("<not read>");
        tags.sort (true);
        return tags;
    }

    /** Checks that the file was set aside holding exactly the bytes, and was told once; then clears both. */
    static void expectSetAsideAndTold (const juce::File& file, const juce::MemoryBlock& bytes,
                                       const juce::String& label)
    {
        const auto damaged = file.getSiblingFile (file.getFileName() + ".damaged");
        juce::MemoryBlock setAside;
        EXPECT_TRUE (damaged.loadFileAsData (setAside) && setAside == bytes) << label << ": set aside whole";

        const auto told = SetAsideFiles::waitFor (1);
        ASSERT_EQ (told.size(), 1u) << label;
        EXPECT_EQ (told[0].file, file) << label;
        EXPECT_EQ (told[0].keptAs, damaged) << label;
        EXPECT_TRUE (told[0].reason.contains ("is cut short")) << label << ": " << told[0].reason;
        damaged.deleteFile();
    }
};

/** The offsets just before the '>' of each close tag of the text: where JUCE's reader alone takes a cut text for
    whole. */
juce::Array<size_t> closeTagCuts (const juce::MemoryBlock& bytes)
{
    const auto text = bytes.toString();
    juce::Array<size_t> cuts;

    for (auto start = text.indexOf ("</"); start >= 0; start = text.indexOf (start + 2, "</"))
        cuts.add ((size_t) text.indexOf (start, ">"));

    return cuts;
}
} // namespace

TEST_F (TarnovexCutFiles, AKeptPresetEditCutInsideEachCloseTagIsSetAsideAndNothingOfItApplies)
{
    const auto folder = getUserPresetsFolder();

    {
        // Another instance holds the folder past the close: the tag edit is kept beside the folder.
        openBrowser();
        const FileUpdateLock otherInstance (folder);
        ASSERT_TRUE (otherInstance.isLocked());
        select ({ "Mine" });
        addTagToSelection ("Road");
        EXPECT_TRUE (takeMessage().startsWith ("Save failed|"));
        closeBrowser();
    }

    const auto keptFiles = folder.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".Presets.*.kept");
    ASSERT_EQ (keptFiles.size(), 1);
    const auto kept = keptFiles.getFirst();
    juce::MemoryBlock whole;
    ASSERT_TRUE (kept.loadFileAsData (whole));
    const auto cuts = closeTagCuts (whole);
    ASSERT_GE (cuts.size(), 3) << whole.toString();

    for (const auto cut : cuts)
    {
        const juce::MemoryBlock bytes (whole.getData(), cut);
        const auto label = "cut before the '>' at " + juce::String ((int) cut);
        ASSERT_TRUE (kept.replaceWithData (bytes.getData(), bytes.getSize()));

        openBrowser();
        EXPECT_TRUE (MessageLoop::pumpUntil ([&kept] { return ! kept.exists(); })) << label;
        MessageLoop::pump();
        closeBrowser();

        EXPECT_FALSE (kept.exists()) << label;
        EXPECT_EQ (tagsInFile(), juce::StringArray ("Drums", "Snare")) << label << ": nothing applied";
        expectSetAsideAndTold (kept, bytes, label);
    }

    // Whole, the edit applies.
    ASSERT_TRUE (kept.replaceWithData (whole.getData(), whole.getSize()));
    openBrowser();
    EXPECT_TRUE (MessageLoop::pumpUntil ([&kept] { return ! kept.exists(); }));
    closeBrowser();
    EXPECT_EQ (tagsInFile(), juce::StringArray ("Drums", "Road", "Snare"));
    EXPECT_TRUE (DamagedFile::takeSetAside().empty());
}

TEST_F (TarnovexCutFiles, AStoreOrTheFilterGroupsCutInsideTheirCloseTagAreSetAsideAndNothingOfThemApplies)
{
    const auto favourites = settingsFile ("User.favorites"), groups = settingsFile ("User.filter");

    // A heart on "Mine", as the product writes it, and the filter groups the test began with.
    openBrowser();
    browser->getResultsList().findEntry (findResult ("Mine"))->getFavouriteButton().triggerClick();
    MessageLoop::pump();
    closeBrowser();
    ASSERT_EQ (itemNamesIn (favourites), juce::StringArray ("Mine"));
    ASSERT_TRUE (groups.loadFileAsString().contains ("Places"));

    for (const auto& file : { favourites, groups })
    {
        juce::MemoryBlock whole;
        ASSERT_TRUE (file.loadFileAsData (whole));
        const auto lastCut = closeTagCuts (whole).getLast();
        const juce::MemoryBlock bytes (whole.getData(), lastCut);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        openBrowser();
        MessageLoop::pump();
        const auto isFavourite = findResult ("Mine") != nullptr && findResult ("Mine")->favourite;
        const auto hasGroup = browser->getFiltersEditor().getMergedDesign().groupNames().contains ("Places");
        closeBrowser();

        EXPECT_EQ (isFavourite, file != favourites) << file.getFileName() << ": nothing of it applies";
        EXPECT_EQ (hasGroup, file != groups) << file.getFileName() << ": nothing of it applies";
        expectSetAsideAndTold (file, bytes, file.getFileName());
        ASSERT_TRUE (file.replaceWithData (whole.getData(), whole.getSize()));
    }
}
