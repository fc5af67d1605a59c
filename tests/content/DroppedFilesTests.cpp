#include <gtest/gtest.h>

#include "content/DroppedFiles.h"
#include "support/FolderContentSource.h"
#include "support/JucePrinters.h"
#include "support/TempFolder.h"
#include "support/TestContentHost.h"

class DroppedFilesTest : public TempFolderTest
{
protected:
    DroppedFilesTest() { itemsFolder.createDirectory(); }

    juce::String path (const juce::String& relative) const
    {
        return getFolder().getChildFile (relative).getFullPathName();
    }

    const juce::File itemsFolder = getFolder().getChildFile ("Items");
    const juce::File temporaryFolder = getFolder().getChildFile ("instance");
    TestContentHost host { getFolder().getChildFile ("settings") };
    FolderContentSource source { host, "User", itemsFolder, {} };
};

TEST_F (DroppedFilesTest, ClassifiesADrop)
{
    FolderContentSource::Options readOnly;
    readOnly.readOnly = true;
    FolderContentSource package { host, "Factory", itemsFolder, readOnly };

    struct Case
    {
        const char* label;
        juce::StringArray paths;
        ContentSource* userSource;
        bool canImportArchives;
        DroppedFiles::Kind expected;
    };
    using Kind = DroppedFiles::Kind;
    const Case cases[] = {
        { "one archive", { path ("a.txt_pack") }, &source, true, Kind::contentArchive },
        { "archive extension in capitals", { path ("a.TXT_PACK") }, &source, true, Kind::contentArchive },
        { "archive while archives cannot be imported", { path ("a.txt_pack") }, &source, false, Kind::none },
        { "archive with another file", { path ("a.txt_pack"), path ("b.doc") }, &source, true, Kind::none },
        { "archive with an item file", { path ("a.txt_pack"), path ("Lead.txt") }, &source, true, Kind::itemFiles },
        { "item files and a text",
          { path ("Lead.txt"), path ("Pad.TXT"), path ("notes.doc") },
          &source,
          true,
          Kind::itemFiles },
        { "extra extension", { path ("Kit.kit") }, &source, true, Kind::itemFiles },
        { "only other files", { path ("notes.doc") }, &source, true, Kind::none },
        { "dragged out of the browser", { path ("instance/User/Lead.txt") }, &source, true, Kind::none },
        { "archive from the temporary folder", { path ("instance/a.txt_pack") }, &source, true, Kind::none },
        { "no user source", { path ("Lead.txt") }, nullptr, true, Kind::none },
        { "read-only source", { path ("Lead.txt") }, &package, true, Kind::none },
    };

    for (const auto& c : cases)
        EXPECT_EQ (
            DroppedFiles::classify (c.paths, temporaryFolder, c.canImportArchives, ".txt_pack", c.userSource, ".kit"),
            c.expected)
            << c.label;
}

TEST_F (DroppedFilesTest, ImportsItemFilesUnderFreeNamesAndNothingFromTheTemporaryFolder)
{
    FolderContentSource::writeItemFile (itemsFolder.getChildFile ("Lead.txt"), {}, "existing");
    source.rebuildItems (true);

    for (const auto* name : { "Lead.txt", "Pad.txt", "notes.doc", "instance/User/Bass.txt", "Kit.kit" })
        FolderContentSource::writeItemFile (getFolder().getChildFile (name), {}, name);

    // A folder named like an item file is not one.
    ASSERT_TRUE (getFolder().getChildFile ("Folder.txt").createDirectory());

    juce::Array<juce::File> extraFiles;
    juce::Atomic<float> progress;
    const std::atomic<bool> abort { false };
    const auto result = DroppedFiles::importItemFiles (
        { path ("Lead.txt"), path ("Pad.txt"), path ("notes.doc"), path ("instance/User/Bass.txt"), path ("Kit.kit"),
          path ("Folder.txt") },
        temporaryFolder, source, ".kit", [&] (const juce::File& file) { extraFiles.add (file); }, progress, abort);

    EXPECT_EQ (result.importedNames, juce::StringArray ("Lead (1)", "Pad"));
    ASSERT_EQ (result.skipped.size(), 1);
    EXPECT_EQ (result.skipped[0].first, "Folder.txt");
    EXPECT_EQ (result.skipped[0].second, "couldn't import");
    EXPECT_EQ (source.contentOf ("Lead (1)"), "Lead.txt");
    EXPECT_EQ (source.findItem ("Bass"), nullptr);
    EXPECT_EQ (extraFiles, juce::Array<juce::File> (getFolder().getChildFile ("Kit.kit")));
    EXPECT_FLOAT_EQ (progress.get(), 1.0f);
}
