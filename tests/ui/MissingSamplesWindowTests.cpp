/*
 * Gives MissingSamplesWindow lists of sample locations and digests, and checks how it finds moved
 * files, what it reports and which buttons it offers. In the search tests a temporary folder is
 * filled with files, the window is sent to search it, and the message loop is pumped until
 * isSearching turns false; only then are foundSamples and the remaining list read. Files are
 * recognised by content, so sample() and writeFile() given the same text make a matching pair. The
 * last two tests need no files, as they only look at the texts and the buttons.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <juce_cryptography/juce_cryptography.h>

#include "support/MessageLoop.h"
#include "support/TempFolder.h"
#include "support/TestEditor.h"
#include "ui/MissingSamplesWindow.h"

namespace
{
SampleDesc sample (const juce::String& location, const juce::String& content)
{
    SampleDesc desc;
    desc.location = location;
    // Digest of the UTF-8 bytes, which are also what writeFile puts on disk for the plain texts
    // used here.
    desc.digest = juce::MD5 (content.toUTF8()).toHexString();
    return desc;
}

juce::File writeFile (const juce::File& file, const juce::String& content)
{
    // Parent folders are made first, so a test can write a nested path in one call.
    file.getParentDirectory().createDirectory();
    file.replaceWithText (content);
    return file;
}

struct SearchFixture : public TempFolderTest
{
    /** Shows the window, answers its folder chooser with the temporary folder and waits for the search. */
    bool browseAndWait (MissingSamplesWindow& window)
    {
        editor.addAndMakeVisible (window);
        // Stands in for the folder dialog, which would wait for a user. It calls back at once,
        // within the same click.
        window.chooseFolder = [this] (const juce::File& start, std::function<void (const juce::File&)> callback)
        {
            chooserStart = start;
            callback (getFolder());
        };
        window.onSearchFinished = [this] { ++searchesFinished; };

        window.getBrowseButton().button.triggerClick();
        // triggerClick only posts the click. Without this pump isSearching could still be false
        // because nothing had started, and the wait below would end at once.
        MessageLoop::pump (10);
        // False means the search was still running after ten seconds.
        return MessageLoop::pumpUntil ([&] { return ! window.isSearching(); }, 10000);
    }

    TestEditor editor { 1200, 600 };
    juce::File chooserStart;
    int searchesFinished = 0;
};
} // namespace

TEST_F (SearchFixture, FindsFilesByDigestInATreeWithASymlinkLoop)
{
    const auto root = getFolder();
    const auto moved = writeFile (root.getChildFile ("a/b/renamed kick.wav"), "kick bytes");
    // Has an extension that is searched but other bytes, so a match by file type alone would show
    // up as a wrong result.
    writeFile (root.getChildFile ("a/decoy.wav"), "other bytes");
    writeFile (root.getChildFile (".hidden/snare.wav"), "snare bytes");
    writeFile (root.getChildFile ("a/hat.txt"), "hat bytes");
    // Two links back to the root: without a record of the folders searched, the walk would branch without end.
    for (const auto* link : { "a/b/loop", "a/again" })
    {
        const auto linkPath = root.getChildFile (link).getFullPathName();
        ASSERT_EQ (symlink (root.getFullPathName().toRawUTF8(), linkPath.toRawUTF8()), 0) << link;
    }

    MissingSamplesWindow window (
        { sample ("/old/drums/kick.wav", "kick bytes"), sample ("/old/drums/snare.wav", "snare bytes"),
          sample ("/old/drums/hat.wav", "hat bytes"), sample ("Factory/Drums/clap.wav", "kick bytes") });
    juce::File chosen;
    window.onFolderChosen = [&] (const juce::File& folder) { chosen = folder; };
    // With a folder that is not there, the chooser has to start on the desktop instead; after the
    // search this field holds the chosen folder.
    window.searchFolder = root.getChildFile ("does not exist");

    ASSERT_TRUE (browseAndWait (window)) << "the walk ends despite the link back to the root";

    EXPECT_EQ (chooserStart, juce::File::getSpecialLocation (juce::File::userDesktopDirectory));
    EXPECT_EQ (chosen, root);
    EXPECT_EQ (window.searchFolder, root);
    EXPECT_EQ (searchesFinished, 1);
    EXPECT_EQ (window.foundSamples.size(), 1);
    // The key is the old location and the value the new path. It is the direct path, not one that
    // runs through a link such as a/again/a/b.
    EXPECT_EQ (window.foundSamples["/old/drums/kick.wav"], moved.getFullPathName());

    // The snare sits in a hidden folder, the hat has the wrong extension, and the clap is not a file location.
    EXPECT_EQ (window.getRemainingSamples().size(), 3);
    EXPECT_EQ (window.getMessageLabel().getText(), "3 sample files missing");
    EXPECT_TRUE (window.getBrowseButton().isEnabled());
}

TEST_F (SearchFixture, FindingEverySampleEndsTheSearchAndLeavesOnlyOk)
{
    // The two files differ in extension and folder, so the search has to take .aif as well as .wav
    // and look both in the root and below it.
    writeFile (getFolder().getChildFile ("x/one.aif"), "one");
    writeFile (getFolder().getChildFile ("two.wav"), "two");

    MissingSamplesWindow window (
        juce::Array<SampleDesc> { sample ("/gone/one.aif", "one"), sample ("/gone/two.wav", "two") });
    ASSERT_TRUE (browseAndWait (window));

    EXPECT_EQ (window.foundSamples.size(), 2);
    EXPECT_TRUE (window.getRemainingSamples().isEmpty());
    EXPECT_EQ (window.getMessageLabel().getText(), "All missing samples found");
    EXPECT_TRUE (window.getOkButton().isVisible());
    // With nothing left to find there is nothing to ignore or browse for, so OK alone remains.
    EXPECT_FALSE (window.getIgnoreButton().isVisible());
    EXPECT_FALSE (window.getBrowseButton().isVisible());
    EXPECT_FALSE (window.getProgressBar().isVisible());
}

TEST_F (SearchFixture, TwoSamplesWithOneDigestNeedTwoFiles)
{
    writeFile (getFolder().getChildFile ("copy.wav"), "same");

    MissingSamplesWindow window (
        juce::Array<SampleDesc> { sample ("/gone/first.wav", "same"), sample ("/gone/second.wav", "same") });
    ASSERT_TRUE (browseAndWait (window));

    // The only file goes to the first sample in the list. A file counts for one sample, so the
    // second stays missing although its digest is the same.
    EXPECT_TRUE (window.foundSamples.containsKey ("/gone/first.wav"));
    EXPECT_EQ (window.getRemainingSamples().size(), 1);
    EXPECT_EQ (window.getRemainingSamples()[0].location, "/gone/second.wav");
}

TEST_F (SearchFixture, AbortingKeepsWhatWasFoundAndStillFinishes)
{
    // Many folders make it likely that the abort comes in mid-search. None of the files match, so
    // the result is the same wherever the walk stops.
    for (int i = 0; i < 200; ++i)
        writeFile (getFolder().getChildFile ("f" + juce::String (i) + "/take.wav"), "noise " + juce::String (i));

    MissingSamplesWindow window (juce::Array<SampleDesc> { sample ("/gone/never.wav", "absent") });
    editor.addAndMakeVisible (window);
    window.onSearchFinished = [this] { ++searchesFinished; };

    // Started directly, without the chooser. No messages are pumped before the checks below, so
    // the window must switch to its searching state within this call.
    window.startSearch (getFolder());
    EXPECT_TRUE (window.isSearching());
    EXPECT_TRUE (window.getProgressBar().isVisible());
    EXPECT_FALSE (window.getIgnoreButton().isEnabled());

    window.abortSearch();
    // The end of the search may need the message loop, so it is waited for; an aborted search
    // still reports once that it has finished.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ! window.isSearching(); }, 5000));
    EXPECT_EQ (searchesFinished, 1);
    EXPECT_EQ (window.getRemainingSamples().size(), 1);
    EXPECT_TRUE (window.getIgnoreButton().isEnabled());
}

TEST (MissingSamplesWindow, DescribesWhatIsMissing)
{
    struct MessageCase
    {
        int count;
        const char* message;
    };

    // One file takes the singular, and 1234 is written without a thousands separator.
    for (const auto& c : { MessageCase { 0, "All missing samples found" }, MessageCase { 1, "1 sample file missing" },
                           MessageCase { 1234, "1234 sample files missing" } })
    {
        juce::Array<SampleDesc> missing;
        for (int i = 0; i < c.count; ++i)
            missing.add (sample ("/gone/s" + juce::String (i) + ".wav", juce::String (i)));

        MissingSamplesWindow window (missing);
        EXPECT_EQ (window.getMessageLabel().getText(), c.message);
    }

    MissingSamplesWindow window (
        juce::Array<SampleDesc> { sample ("exp/Big Drums/kits/kick.wav", "k"), sample ("Factory/Kits/snare.wav", "s"),
                                  sample ("/Users/me/hat.wav", "h"), sample ("loose.wav", "l") });
    auto& rows = window.getSampleList().getRows();
    // An assert, because the loop below uses the labels of four rows.
    ASSERT_EQ (rows.getNumRows(), 4);

    // The second column depends on the form of the location: "exp/" gives the rest of the folder
    // path as an expansion, "Factory/" a fixed text, an absolute path its folder, and a bare file
    // name is repeated.
    const char* expected[][2] = { { "kick.wav", "Expansion 'Big Drums/kits'" },
                                  { "snare.wav", "Factory content" },
                                  { "hat.wav", "/Users/me" },
                                  { "loose.wav", "loose.wav" } };

    for (int i = 0; i < 4; ++i)
    {
        // The flag picks the column: false for the file name, true for where the sample belongs.
        EXPECT_EQ (rows.getLabel (i, false)->getText(), expected[i][0]) << i;
        EXPECT_EQ (rows.getLabel (i, true)->getText(), expected[i][1]) << i;
    }
}

TEST (MissingSamplesWindow, BrowseNeedsASampleWithAFileLocation)
{
    // A factory location is not a path on disk, so there is nothing a folder search could look
    // for, but the sample can still be ignored.
    MissingSamplesWindow window (juce::Array<SampleDesc> { sample ("Factory/Kits/snare.wav", "s") });
    EXPECT_FALSE (window.getBrowseButton().isEnabled());
    EXPECT_TRUE (window.getIgnoreButton().isEnabled());

    bool ignoredWithDontShow = false;
    window.onIgnore = [&] (bool dontShowAgain) { ignoredWithDontShow = dontShowAgain; };
    window.setDontShowAgainVisible (false);
    EXPECT_FALSE (window.getDontShowAgainToggle().isVisible());
    // Hiding the toggle does not cancel its state: it is set here while hidden, and onIgnore still
    // receives true.
    window.getDontShowAgainToggle().setToggleState (true, juce::dontSendNotification);
    window.getIgnoreButton().triggerClick();
    // The click is posted, so onIgnore runs only once messages are pumped.
    MessageLoop::pump (20);
    EXPECT_TRUE (ignoredWithDontShow);
}
