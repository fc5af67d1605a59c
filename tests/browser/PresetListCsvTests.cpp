/*
 * Checks the export of a preset list as semicolon-separated text, first as lines built from a
 * filter design and items, then as the exact bytes of the written file and its default name.
 */
#include <gtest/gtest.h>

#include "browser/PresetListCsv.h"
#include "content/ContentItem.h"
#include "support/JucePrinters.h"
#include "support/TempFolder.h"

namespace
{
// The lines need only the name and the tags, so the first member stays null.
ContentItem makeItem (const juce::String& name, const juce::StringArray& tags)
{
    ItemAttributes attributes;
    attributes.tags = tags;
    return { nullptr, name, attributes };
}

FilterDesign makeDesign()
{
    FilterDesign design;
    design.addGroup ("Character", { "Warm", "Bright", "Dark" }, false);
    // Placed between the other two groups, so leaving it out must not shift the "Use" column.
    design.addGroup ("Authors", { "author/Ann", "author/Bob" }, false);
    design.addGroup ("Use", { "Mix", "Master" }, false);
    return design;
}
} // namespace

TEST (PresetListCsv, OneLinePerItemWithItsTagsPerGroupAndNoAuthorColumn)
{
    auto bass = makeItem ("Bass", { "Dark", "Warm", "author/Ann" });
    auto plain = makeItem ("Plain", {});
    auto bus = makeItem ("Bus", { "Master" });

    // The first header cell is empty, as it stands above the names. Tags follow the group's order
    // and not the item's: "Dark", "Warm" becomes "Warm, Dark". A dash marks a group without a tag.
    EXPECT_EQ (PresetListCsv::makeLines (makeDesign(), { &bass, &plain, &bus }),
               juce::StringArray (";Character;Use", "Bass;Warm, Dark;-", "Plain;-;-", "Bus;-;Master"));

    EXPECT_EQ (PresetListCsv::makeLines (makeDesign(), {}), juce::StringArray (";Character;Use"));
    // Without groups the separator after the name remains.
    EXPECT_EQ (PresetListCsv::makeLines ({}, { &plain }), juce::StringArray (";", "Plain;"));
}

using PresetListCsvFile = TempFolderTest;

TEST_F (PresetListCsvFile, WritesCrLfLinesWithoutATrailingBreakOrByteOrderMark)
{
    const auto file = getFolder().getChildFile ("List.csv");
    ASSERT_TRUE (PresetListCsv::write (file, { ";Character", juce::String::fromUTF8 ("Caf\xc3\xa9;Warm") }));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // The whole content is compared, so a line break at the end would fail here.
    EXPECT_EQ (bytes.toString(), juce::String::fromUTF8 (";Character\r\nCaf\xc3\xa9;Warm"));
    EXPECT_NE ((juce::uint8) bytes[0], 0xef) << "no byte-order mark";

    EXPECT_EQ (PresetListCsv::getDefaultFile ("Vol. 2").getFileName(), "Vol. 2 - List of Presets.csv");
    // A name that does not suit a file name is dropped along with its dash.
    EXPECT_EQ (PresetListCsv::getDefaultFile ("../x").getFileName(), "List of Presets.csv");
}
