#include <gtest/gtest.h>

#include "core/KeptChangesFiles.h"
#include "core/OutsideXmlReader.h"
#include "support/TempFolder.h"

namespace
{
/** numChanges changes of about changeBytes each, numbered in the order made. */
juce::XmlElement makeChanges (int numChanges, int changeBytes)
{
    juce::XmlElement changes ("changes");
    const auto padding = juce::String::repeatedString ("x", changeBytes);

    for (int i = 0; i < numChanges; ++i)
    {
        auto* change = changes.createNewChildElement ("set");
        change->setAttribute ("name", "Preset " + juce::String (i));
        change->setAttribute ("text", padding);
    }

    return changes;
}

/** The numbers of the changes read, in the order read. */
juce::Array<int> readNumbers (const std::vector<KeptChangesFiles::Kept>& kept)
{
    juce::Array<int> numbers;

    for (const auto& file : kept)
        for (const auto* change : file.changes->getChildIterator())
            numbers.add (change->getStringAttribute ("name").fromLastOccurrenceOf (" ", false, false).getIntValue());

    return numbers;
}
} // namespace

TEST (KeptChangesFiles, MoreChangesThanAReaderTakesAreKeptInSeveralFilesThatAllReadBackInOrder)
{
    const TempFolder temp;
    const auto target = temp.folder.getChildFile ("Presets");

    // Over what a reader of outside files takes in one file: kept whole as one file, it could never be read back.
    constexpr int changeBytes = 1000;
    const auto numChanges = OutsideXmlReader::maxTextBytes / changeBytes + 100;
    juce::Array<juce::File> written;
    ASSERT_TRUE (KeptChangesFiles::keep (target, makeChanges (numChanges, changeBytes), &written));

    ASSERT_GE (written.size(), OutsideXmlReader::maxTextBytes / KeptChangesFiles::maxFileBytes + 1);
    EXPECT_EQ (KeptChangesFiles::findAll (target).size(), written.size());

    juce::int64 largest = 0;

    for (const auto& file : written)
        largest = std::max (largest, file.getSize());

    EXPECT_LE (largest, (juce::int64) KeptChangesFiles::maxFileBytes);
    EXPECT_GT (largest, (juce::int64) KeptChangesFiles::maxFileBytes - 2 * changeBytes) << "each file is filled";

    // The largest file the product writes reads back, and all of them in the order the changes were made.
    const auto kept = KeptChangesFiles::read (target);
    ASSERT_EQ (kept.size(), (size_t) written.size());
    juce::Array<int> expected;

    for (int i = 0; i < numChanges; ++i)
        expected.add (i);

    EXPECT_EQ (readNumbers (kept), expected);
}

TEST (KeptChangesFiles, WhileAnotherHolderHasTheClaimNoReaderTakesTheFiles)
{
    const TempFolder temp;
    const auto target = temp.folder.getChildFile ("User.favorites");
    ASSERT_TRUE (KeptChangesFiles::keep (target, makeChanges (3, 10)));

    {
        // Another instance of this process applies them in steps.
        KeptChangesFiles::Claim series;
        ASSERT_TRUE (series.take (target));
        EXPECT_TRUE (KeptChangesFiles::Claim::isHeldElsewhere (target));

        KeptChangesFiles::Claim second;
        EXPECT_FALSE (second.take (target));
        EXPECT_TRUE (KeptChangesFiles::read (target).empty());
        EXPECT_EQ (readNumbers (KeptChangesFiles::read (target, KeptChangesFiles::findAll (target))),
                   juce::Array<int> ({ 0, 1, 2 }))
            << "the holder reads them";
    }

    EXPECT_FALSE (KeptChangesFiles::Claim::isHeldElsewhere (target));
    EXPECT_EQ (readNumbers (KeptChangesFiles::read (target)), juce::Array<int> ({ 0, 1, 2 }));
}
