#include <gtest/gtest.h>

#include "content/PresetsDirectoryContent.h"
#include "core/AtomicFileWriter.h"
#include "support/InvalidUtf8.h"
#include "support/MessageLoop.h"
#include "support/TempFolder.h"
#include "support/TestPresetHost.h"

namespace
{
const char* const presetText = R"(<?xml version="1.0" encoding="UTF-8"?>
<Preset author="Ann" desc="Round" tags="Bass|Warm">
  <Parameters>
    <param name="Low Boost" value="4.5"/>
    <param name="Mid Low Mode" value="Attenuation"/>
    <param name="Unknown Knob" value="7"/>
  </Parameters>
</Preset>)";

struct PresetsDirectoryContentTest : public TempFolderTest
{
    PresetsDirectoryContentTest()
    {
        presetsFolder.createDirectory();
        source.rebuildItems (true);
    }

    juce::File presetFile (const juce::String& name) const { return presetsFolder.getChildFile (name + ".txprs"); }

    juce::StringArray itemNames()
    {
        source.rebuildItems (true);
        auto names = source.getAllItemNames();
        names.sort (false);
        return names;
    }

    juce::File presetsFolder { getFolder().getChildFile ("Presets") };
    TestPresetHost host { getFolder().getChildFile ("settings") };
    PresetsDirectoryContent<Preset> source { host, "User", 0, presetsFolder, ".txprs" };
};
} // namespace

TEST_F (PresetsDirectoryContentTest, SavingWritesAFileWithoutNameAndAnItemWithItsLocation)
{
    host.manager.setParameterText (0, "3");
    ASSERT_TRUE (source.saveItem ("Fat Bass"));

    const auto text = presetFile ("Fat Bass").loadFileAsString();
    EXPECT_TRUE (text.contains ("name=\"Low Boost\" value=\"3\"")) << text;
    EXPECT_FALSE (text.contains ("<Preset name=")) << text;

    auto* item = source.findItem ("Fat Bass");
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->attributes.location, "dir/Presets/Fat Bass");
}

TEST_F (PresetsDirectoryContentTest, ListsOnlyItsExtensionIgnoringCase)
{
    presetFile ("One").replaceWithText (presetText);
    presetsFolder.getChildFile ("Two.TXPRS").replaceWithText (presetText);
    presetsFolder.getChildFile ("Three.xml").replaceWithText (presetText);
    presetsFolder.getChildFile ("Sub").createDirectory();
    presetsFolder.getChildFile ("Sub/Four.txprs").replaceWithText (presetText);

    EXPECT_EQ (itemNames(), juce::StringArray ("One", "Two"));
    EXPECT_EQ (source.findItem ("One")->attributes.tags, juce::StringArray ("Bass", "Warm"));
    EXPECT_EQ (source.findItem ("One")->attributes.author, "Ann");
}

TEST_F (PresetsDirectoryContentTest, LoadingAnItemHandsThePresetWithNameAndLocationToTheSlot)
{
    presetFile ("Warm Bass").replaceWithText (presetText);
    source.rebuildItems (true);

    ASSERT_TRUE (source.loadItem ("warm bass"));
    ASSERT_TRUE (host.loaded.has_value());
    EXPECT_EQ (host.loaded->name, "Warm Bass");
    EXPECT_EQ (host.loaded->attributes.location, "dir/Presets/Warm Bass");
    EXPECT_EQ (host.manager.getParameterText (0), "4.5");
    EXPECT_EQ (host.manager.getParameterText (1), "Attenuation");
    EXPECT_FALSE (source.loadItem ("Missing"));
}

TEST_F (PresetsDirectoryContentTest, WritingAttributesKeepsValuesAndRefusesDamagedFiles)
{
    presetFile ("Warm Bass").replaceWithText (presetText);
    presetFile ("Broken").replaceWithText ("this is not a preset");
    source.rebuildItems (true);

    ASSERT_TRUE (source.setItemTags ("Warm Bass", { "Dark" }));
    ASSERT_TRUE (source.setItemAuthor ("Warm Bass", "Bob"));
    const Preset written (presetFile ("Warm Bass"), host.manager, false);
    EXPECT_EQ (written.attributes.tags, juce::StringArray ("Dark"));
    EXPECT_EQ (written.attributes.author, "Bob");
    EXPECT_EQ (written.attributes.desc, "Round");
    EXPECT_EQ (written.getNumValues(), 2);
    EXPECT_FALSE (presetFile ("Warm Bass").loadFileAsString().contains ("<Preset name="));

    EXPECT_FALSE (source.setItemTags ("Broken", { "Dark" }));
    EXPECT_EQ (presetFile ("Broken").loadFileAsString(), "this is not a preset");
}

TEST_F (PresetsDirectoryContentTest, InvalidUtf8IsRefusedWithAReasonAndTheSlotKept)
{
    host.manager.setParameterText (0, "2");

    for (const auto& c : invalidUtf8Cases)
    {
        const auto bytes = withInvalidUtf8 (presetText, c);
        ASSERT_TRUE (presetFile ("Bad").replaceWithData (bytes.getData(), bytes.getSize()));
        source.rebuildItems (true);

        Preset preset;
        juce::String error;
        EXPECT_FALSE (preset.readFile (presetFile ("Bad"), host.manager, false, error)) << c.label;
        EXPECT_TRUE (error.startsWith ("\"Bad.txprs\"") && error.containsIgnoreCase ("byte"))
            << c.label << ": " << error;

        EXPECT_FALSE (source.loadItem ("Bad")) << c.label;
        EXPECT_EQ (host.manager.getParameterText (0), "2") << c.label;
        EXPECT_FALSE (source.setItemTags ("Bad", { "Dark" })) << c.label;
        juce::MemoryBlock onDisk;
        EXPECT_TRUE (presetFile ("Bad").loadFileAsData (onDisk) && onDisk == bytes)
            << c.label << ": a refused file is never rewritten";
    }
}

TEST_F (PresetsDirectoryContentTest, LetterCaseNeverLosesOrDuplicatesAFile)
{
    presetFile ("Lead").replaceWithText (presetText);

    // The file appeared after the last scan: a save under another spelling must not write a second file.
    EXPECT_FALSE (source.saveItem ("lead"));
    EXPECT_EQ (presetsFolder.getNumberOfChildFiles (juce::File::findFiles), 1);

    source.rebuildItems (true);
    ASSERT_TRUE (source.renameItem ("Lead", "LEAD"));
    EXPECT_TRUE (presetFile ("LEAD").existsAsFile());
    EXPECT_EQ (presetsFolder.getNumberOfChildFiles (juce::File::findFiles), 1);

    presetFile ("Other").replaceWithText (presetText);
    source.rebuildItems (true);
    EXPECT_FALSE (source.renameItem ("Other", "lead"));
    EXPECT_TRUE (presetFile ("Other").existsAsFile());
}

TEST_F (PresetsDirectoryContentTest, SavingAnItemUnderAnotherLetterCaseReplacesItsFile)
{
    presetFile ("Foo").replaceWithText (presetText);
    source.rebuildItems (true);
    host.manager.setParameterText (0, "2");

    ASSERT_TRUE (source.saveItem ("foo"));

    EXPECT_EQ (itemNames(), juce::StringArray ("foo"));
    EXPECT_EQ (presetsFolder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no second or temporary file";
    EXPECT_TRUE (presetFile ("foo").loadFileAsString().contains ("name=\"Low Boost\" value=\"2\""));
}

TEST_F (PresetsDirectoryContentTest, ImportRewritesAForeignPresetUnderAFreeName)
{
    presetFile ("Bass").replaceWithText (presetText);
    source.rebuildItems (true);
    host.slot.version = "1.0";

    const auto outside = getFolder().getChildFile ("Bass.txprs");
    outside.replaceWithText (presetText);

    const auto original = outside.loadFileAsString();

    const auto name = source.importFile (outside);
    EXPECT_EQ (name, "Bass (1)");
    EXPECT_EQ (presetFile ("Bass").loadFileAsString(), original);
    EXPECT_EQ (outside.loadFileAsString(), original);

    const auto imported = presetFile ("Bass (1)").loadFileAsString();
    EXPECT_TRUE (imported.contains ("version=\"1.0\"")) << imported;
    EXPECT_FALSE (imported.contains ("Unknown Knob")) << imported;
}

TEST_F (PresetsDirectoryContentTest, AnImportWhoseNameWasTakenSinceTheLastScanSaysSoAndKeepsTheNewFile)
{
    const auto outside = getFolder().getChildFile ("Pad.txprs");
    outside.replaceWithText (presetText);
    presetFile ("Pad").replaceWithText ("<Preset/>");

    EXPECT_EQ (source.importFile (outside), "");
    EXPECT_EQ (presetFile ("Pad").loadFileAsString(), "<Preset/>");
    EXPECT_TRUE (source.getImportFailureReason().contains ("was added meanwhile")) << source.getImportFailureReason();
}

TEST_F (PresetsDirectoryContentTest, WhatKilledWritersLeftInTheFolderGoesWithTheNextChange)
{
    const auto outside = getFolder().getChildFile ("Pad.txprs");
    outside.replaceWithText (presetText);

    const std::pair<const char*, std::function<bool()>> changes[] = {
        { "save", [this] { return source.saveItem ("New"); } },
        { "import", [this, outside] { return source.importFile (outside).isNotEmpty(); } },
        { "rename", [this] { return source.renameItem ("Bass", "Lead"); } },
        { "delete", [this] { return source.deleteItem ("Bass"); } },
    };

    for (const auto& [what, change] : changes)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (presetsFolder.deleteRecursively() && presetsFolder.createDirectory());
        presetFile ("Bass").replaceWithText (presetText);

        // A preset written by an import that was killed, and a preset moved in from another drive by a move that
        // was; the newest may still be another process's write at work.
        const auto killedImport = AtomicFileWriter::makeTemporarySibling (presetFile ("Imported"));
        const auto killedMove = AtomicFileWriter::makeTemporarySibling (presetFile ("Moved"));
        const auto atWork = AtomicFileWriter::makeTemporarySibling (presetFile ("Saving"));

        for (const auto& file : { killedImport, killedMove, atWork })
            ASSERT_TRUE (file.replaceWithText ("half"));

        for (const auto& file : { killedImport, killedMove })
            ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));

        source.rebuildItems (true);
        ASSERT_TRUE (change());

        EXPECT_FALSE (killedImport.exists());
        EXPECT_FALSE (killedMove.exists());
        EXPECT_TRUE (atWork.exists());
    }
}

TEST_F (PresetsDirectoryContentTest, ExportCopiesIntoAFolderNamedAfterTheSourceReplacingOldCopies)
{
    presetFile ("Warm Bass").replaceWithText (presetText);
    source.rebuildItems (true);
    const auto destination = getFolder().getChildFile ("Export");
    destination.getChildFile ("User").createDirectory();
    destination.getChildFile ("User/Warm Bass.txprs").replaceWithText ("old");

    const auto written = source.exportItemByName ("Warm Bass", destination);
    EXPECT_EQ (written, destination.getChildFile ("User/Warm Bass.txprs"));
    EXPECT_EQ (written.loadFileAsString(), presetFile ("Warm Bass").loadFileAsString());
    EXPECT_EQ (source.exportItemByName ("../Warm Bass", destination), juce::File());
}

TEST_F (PresetsDirectoryContentTest, SnapshotRestoresTheCurrentState)
{
    host.manager.setParameterText (0, "2");
    host.currentName = "Mine";
    presetFile ("Warm Bass").replaceWithText (presetText);
    source.rebuildItems (true);

    juce::Atomic<float> progress;
    std::atomic<bool> stop { false };
    source.rewriteAllItems (progress, stop);

    EXPECT_EQ (host.manager.getParameterText (0), "2");
    EXPECT_FALSE (presetFile ("Warm Bass").loadFileAsString().contains ("Unknown Knob"));
}

TEST_F (PresetsDirectoryContentTest, RewriteLeavesAFileThatDoesNotReadAsItWas)
{
    host.manager.setParameterText (0, "2");
    presetFile ("Warm Bass").replaceWithText (presetText);
    presetFile ("Broken").replaceWithText ("this is not a preset");
    source.rebuildItems (true);

    juce::Atomic<float> progress;
    std::atomic<bool> stop { false };
    source.rewriteAllItems (progress, stop);

    EXPECT_EQ (presetFile ("Broken").loadFileAsString(), "this is not a preset")
        << "never overwritten with the current state";
    EXPECT_FALSE (presetFile ("Warm Bass").loadFileAsString().contains ("Unknown Knob")) << "the others are rewritten";
}
