/*
 * Tests the two steps that follow a drop of files. DroppedFiles::classify decides from the paths
 * alone what the drop is: one archive, item files or nothing. DroppedFiles::importItemFiles then
 * takes the item files into a source, hands files of an extra extension to a callback and lists
 * the rest with a reason. The tests work on real files in a temporary folder, where "instance"
 * plays the folder that items are dragged out from, so paths below it are turned away in both
 * steps.
 */
#include <gtest/gtest.h>

#include "content/DroppedFiles.h"
#include "support/FolderContentSource.h"
#include "support/JucePrinters.h"
#include "support/TempFolder.h"
#include "support/TestContentHost.h"

// Members are built in the order of their declaration and the constructor's body runs last. The
// source is therefore built before the Items folder exists, and itemsFolder has to stay declared
// ahead of the source that takes it.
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
    // The folder must exist before the loop below writes files into it, or those assertions fail.
    ASSERT_TRUE (getFolder().getChildFile ("instance/User").createDirectory());

    for (const auto* name : { "a.txt_pack", "a.TXT_PACK", "b.doc", "Lead.txt", "Pad.TXT", "notes.doc", "Kit.kit",
                              "instance/User/Lead.txt", "instance/a.txt_pack" })
        ASSERT_TRUE (getFolder().getChildFile (name).replaceWithText ("x")) << name;

    for (const auto* name : { "Folder.txt", "Folder.txt_pack" })
        ASSERT_TRUE (getFolder().getChildFile (name).createDirectory()) << name;

    // Shares its folder with the writable source: for the same Lead.txt, "source" gives itemFiles
    // and this one gives none.
    FolderContentSource::Options readOnly;
    readOnly.readOnly = true;
    FolderContentSource package { host, "Factory", itemsFolder, readOnly };

    struct Case
    {
        const char* label;
        juce::StringArray paths;
        // Null when the user has no source to import into, which makes the drop count as nothing.
        ContentSource* userSource;
        bool canImportArchives;
        DroppedFiles::Kind expected;
    };
    using Kind = DroppedFiles::Kind;
    // An archive counts when it is the sole path, so a.txt_pack with b.doc gives none. One
    // existing item file is enough for itemFiles whatever lies beside it, be it an archive, a
    // missing path or a folder. A path that is missing or is a folder does not count, whatever its
    // extension.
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
        { "a missing item file", { path ("Gone.txt") }, &source, true, Kind::none },
        { "a missing archive", { path ("Gone.txt_pack") }, &source, true, Kind::none },
        { "folders named like an item file and an archive",
          { path ("Folder.txt"), path ("Folder.txt_pack") },
          &source,
          true,
          Kind::none },
        { "missing, a folder and other kinds",
          { path ("Gone.txt"), path ("Folder.txt"), path ("b.doc") },
          &source,
          true,
          Kind::none },
        { "missing, a folder and an item file",
          { path ("Gone.txt"), path ("Folder.txt"), path ("Lead.txt") },
          &source,
          true,
          Kind::itemFiles },
    };

    for (const auto& c : cases)
        EXPECT_EQ (
            DroppedFiles::classify (c.paths, temporaryFolder, c.canImportArchives, ".txt_pack", c.userSource, ".kit"),
            c.expected)
            << c.label;
}

TEST_F (DroppedFilesTest, ImportsItemFilesUnderFreeNamesAndNamesEveryOtherFileWithItsReason)
{
    // Takes the name "Lead" before the import. The rebuild makes the source list that file, so the
    // dropped Lead.txt has to come in as "Lead (1)".
    FolderContentSource::writeItemFile (itemsFolder.getChildFile ("Lead.txt"), {}, "existing");
    source.rebuildItems (true);

    // Each file holds its own relative path as its content, which later tells the dropped Lead.txt
    // from the one that holds "existing".
    for (const auto* name : { "Lead.txt", "Pad.txt", "notes.doc", "instance/User/Bass.txt", "Kit.kit" })
        FolderContentSource::writeItemFile (getFolder().getChildFile (name), {}, name);

    // A folder named like an item file is not one.
    ASSERT_TRUE (getFolder().getChildFile ("Folder.txt").createDirectory());

    // Collects the .kit file: it goes to the callback instead of the source, and so is neither
    // among the imported names nor among the skipped ones.
    juce::Array<juce::File> extraFiles;
    juce::Atomic<float> progress;
    const std::atomic<bool> abort { false };
    const auto result = DroppedFiles::importItemFiles (
        { path ("Lead.txt"), path ("Pad.txt"), path ("notes.doc"), path ("instance/User/Bass.txt"), path ("Kit.kit"),
          path ("Folder.txt"), path ("Gone.txt") },
        temporaryFolder, source, ".kit", [&] (const juce::File& file) { extraFiles.add (file); }, progress, abort);

    EXPECT_EQ (result.importedNames, juce::StringArray ("Lead (1)", "Pad"));
    using Skipped = std::pair<juce::String, juce::String>;
    // Skipped files come in the order of the dropped paths. The first reason names both extensions
    // that would have been taken: the source's own and the extra one.
    const juce::Array<Skipped> skipped { Skipped ("notes.doc", "a .doc file, not a .txt or .kit file"),
                                         Skipped ("Bass.txt", "dragged out of this plug-in"),
                                         Skipped ("Folder.txt", "a folder, not a file"),
                                         Skipped ("Gone.txt", "no longer there") };
    EXPECT_EQ (result.skipped, skipped);
    EXPECT_EQ (source.contentOf ("Lead (1)"), "Lead.txt");
    EXPECT_EQ (source.findItem ("Bass"), nullptr);
    EXPECT_EQ (extraFiles, juce::Array<juce::File> (getFolder().getChildFile ("Kit.kit")));
    // Progress ends at 1 although just two of the seven paths became items.
    EXPECT_FLOAT_EQ (progress.get(), 1.0f);
}

TEST_F (DroppedFilesTest, AFileTheSourceRefusesIsNamedWithTheSourcesReason)
{
    // The source refuses a file whose name cannot be an item name.
    const auto withTab = getFolder().getChildFile ("Lead\tPad.txt");
    FolderContentSource::writeItemFile (withTab, {}, "lead");

    juce::Atomic<float> progress;
    const std::atomic<bool> abort { false };
    const auto result =
        DroppedFiles::importItemFiles ({ withTab.getFullPathName() }, temporaryFolder, source, {}, {}, progress, abort);

    EXPECT_TRUE (result.importedNames.isEmpty());
    // An assertion, because the lines below read the first entry.
    ASSERT_EQ (result.skipped.size(), 1);
    EXPECT_EQ (result.skipped[0].first, "Lead\tPad.txt");
    EXPECT_EQ (result.skipped[0].second, "A file name may not hold control characters such as tabs or line breaks.");
}
