/*
 * Tests the rules that tie item names to files on disk: which names are accepted, how an item's
 * file is found and how extensions are compared. Two lookups differ on purpose. findChildFile
 * ignores letter case and falls back to the path asked for, while findChildFileSpelledSo gives a
 * file only if the name before the extension is spelled exactly so. Some tests need a mounted disk
 * that ignores letter case and are skipped without it.
 */
#include <gtest/gtest.h>
#include <optional>

#include "content/ItemFiles.h"
#include "core/FolderListingCache.h"
#include "support/CaseInsensitiveDisk.h"
#include "support/JucePrinters.h"
#include "support/TempFolder.h"

using ItemFilesTest = TempFolderTest;

TEST_F (ItemFilesTest, ItemNamesThatCannotBeFileNamesAreRefused)
{
    struct Case
    {
        juce::String name;
        bool valid;
    };
    // The length limit counts bytes, not characters. The last case repeats a letter that takes two
    // bytes in UTF-8: were the limit 100, its 51 characters would make 102 bytes and be refused.
    // Dots within a name are fine, while "..", a leading dot, a leading tilde and either kind of
    // slash are not.
    const Case cases[] = {
        { "Lead", true },
        { "Soft Pad (2)", true },
        { "Bass: Deep", true },
        { juce::String::repeatedString ("x", ItemFiles::maxNameBytes), true },
        { "", false },
        { "../Evil", false },
        { "..", false },
        { "Warm... (a..b)", true },
        { "Presets/Lead", false },
        { "Presets\\Lead", false },
        { "/etc/passwd", false },
        { "- Init -", true },
        { "~Lead", false },
        { ".hidden", false },
        { "tab\there", false },
        { "line\nbreak", false },
        { juce::String::charToString (0x7f) + "x", false },
        { juce::String::repeatedString ("x", ItemFiles::maxNameBytes + 1), false },
        { juce::String::repeatedString (juce::String::charToString (0x00e9), ItemFiles::maxNameBytes / 2 + 1), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ItemFiles::isValidItemName (c.name), c.valid) << "name \"" << c.name << "\"";
}

TEST_F (ItemFilesTest, FindsAnItemsFileWhateverItsLetterCase)
{
    getFolder().getChildFile ("Lead.txprs").replaceWithText ("lead");
    // Two files that differ in letter case alone, so this test needs a temporary folder on a file
    // system that tells them apart.
    getFolder().getChildFile ("Pad.txprs").replaceWithText ("upper");
    getFolder().getChildFile ("pad.txprs").replaceWithText ("lower");

    EXPECT_EQ (ItemFiles::findChildFile (getFolder(), "lead.txprs").getFileName(), "Lead.txprs");
    EXPECT_EQ (ItemFiles::findChildFile (getFolder(), "LEAD.TXPRS").loadFileAsString(), "lead");
    EXPECT_EQ (ItemFiles::findChildFile (getFolder(), "pad.txprs").loadFileAsString(), "lower") << "exact first";
    // With no match the result is the path as asked for, not an empty file, so a caller must still
    // check that it exists.
    EXPECT_EQ (ItemFiles::findChildFile (getFolder(), "Bass.txprs"), getFolder().getChildFile ("Bass.txprs"));
}

TEST_F (ItemFilesTest, OnAFolderThatIgnoresLetterCaseFindsTheFileAsTheFolderSpellsIt)
{
    const auto usb = getFolder().getChildFile ("usb");
    const CaseInsensitiveDisk disk (usb);

    if (! disk.isMounted())
        GTEST_SKIP() << "needs root, a loop device and exfat-fuse";

    ASSERT_TRUE (usb.getChildFile ("Lead.txprs").replaceWithText ("lead"));

    // The disk would open the file under any of these spellings; the result must still carry the
    // name as stored.
    for (const auto* asked : { "lead.txprs", "LEAD.TXPRS", "Lead.txprs" })
        EXPECT_EQ (ItemFiles::findChildFile (usb, asked).getFileName(), "Lead.txprs") << asked;
}

TEST_F (ItemFilesTest, WhatAChangeActsOnIsOnlyTheFileSpelledSo)
{
    const auto usb = getFolder().getChildFile ("usb");
    const CaseInsensitiveDisk disk (usb);
    const auto local = getFolder().getChildFile ("local");
    ASSERT_TRUE (local.createDirectory());

    struct Case
    {
        const char* stem;
        const char* found; // as the folder spells it; "" for none
    };
    // The stem has to match exactly but the extension does not: "Lead" with ".txprs" finds
    // Lead.TXPRS, while "lead" finds nothing.
    const Case cases[] = {
        { "zkick", "zkick.txprs" }, { "zKick", "" }, { "Lead", "Lead.TXPRS" }, { "lead", "" }, { "Bass", "" },
    };

    for (const auto& folder : { local, usb })
    {
        // Without the disk, the local folder is still checked in full.
        if (folder == usb && ! disk.isMounted())
            continue;

        ASSERT_TRUE (folder.getChildFile ("zkick.txprs").replaceWithText ("kick"));
        ASSERT_TRUE (folder.getChildFile ("Lead.TXPRS").replaceWithText ("lead"));

        // Within an action the folder is listed once; the answers are the same.
        for (const auto withinOneAction : { false, true })
        {
            // Opened on the second pass alone, and after the files were written, so that the
            // listing kept for the action includes them. It closes at the end of the pass.
            std::optional<FolderListingCache::Scope> action;

            if (withinOneAction)
                action.emplace();

            for (const auto& c : cases)
            {
                const auto found = ItemFiles::findChildFileSpelledSo (folder, c.stem, ".txprs");
                EXPECT_EQ (found.getFileName(), juce::String (c.found))
                    << folder.getFileName() << ", " << c.stem << (withinOneAction ? ", within one action" : "");
            }
        }
    }

    // Placed last so that the checks on the local folder have run before the test is reported as
    // skipped.
    if (! disk.isMounted())
        GTEST_SKIP() << "the folder that ignores letter case needs root, a loop device and exfat-fuse";
}

TEST_F (ItemFilesTest, ExtensionsMatchIgnoringCase)
{
    const juce::StringArray patterns { ".wav", ".aiff", ".aif" };
    EXPECT_TRUE (ItemFiles::hasExtension (juce::File ("/x/a.WAV"), patterns));
    EXPECT_TRUE (ItemFiles::hasExtension (juce::File ("/x/b.Aif"), patterns));
    EXPECT_FALSE (ItemFiles::hasExtension (juce::File ("/x/c.txt"), patterns));
    // A name that equals the extension without its dot has no extension.
    EXPECT_FALSE (ItemFiles::hasExtension (juce::File ("/x/wav"), patterns));
}
