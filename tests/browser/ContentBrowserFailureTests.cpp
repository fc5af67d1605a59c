/*
 * Makes loads, saves and a delete fail in the browser, and checks that each failure shows a dialog
 * with its own reason and leaves the current preset in its slot. The fixture writes the bad files
 * before the browser opens, so they are listed like good ones; the test then changes two more
 * files after they were listed. Each row of a table pairs an action with the title and text
 * expected, and one loop runs them in order, closing the dialog before the next row.
 */
#include <functional>
#include <gtest/gtest.h>

#include "core/FileUpdateLock.h"
#include "core/OutsideXmlReader.h"
#include "core/parameters/ParameterManager.h"
#include "support/BrowserTestSetup.h"
#include "support/JucePrinters.h"

namespace
{
/** A user folder with presets that cannot be read, one whose file cannot be deleted and one that another instance
    moves away. */
class BrowserFailure : public TarnovexBrowserTest
{
protected:
    void SetUp() override
    {
        TarnovexBrowserTest::SetUp();
        const auto folder = getUserPresetsFolder();
        ASSERT_TRUE (folder.getChildFile ("Not Xml.txprs").replaceWithText ("this is not a preset"));
        ASSERT_TRUE (folder.getChildFile ("Other Xml.txprs").replaceWithText ("<Skin><Panel/></Skin>"));
        ASSERT_TRUE (folder.getChildFile ("Empty.txprs").create());
        // The 300 elements are never closed either. The expected message names the depth, so the
        // reader has to stop at its limit before it meets the missing ends.
        ASSERT_TRUE (folder.getChildFile ("Too Deep.txprs")
                         .replaceWithText ("<Preset>" + juce::String::repeatedString ("<a>", 300) + "</Preset>"));

        for (const auto* name : { "Stuck", "Moved", "Cut" })
            ASSERT_TRUE (PresetFiles::write (folder, name, {}, "Ann"));

        // Cut inside its last close tag, which JUCE's reader alone takes as closing every element.
        const auto cut = folder.getChildFile ("Cut.txprs");
        // The text is kept up to and including "</Preset", so only the closing ">" and what
        // follows it are lost.
        ASSERT_TRUE (cut.replaceWithText (cut.loadFileAsString().upToLastOccurrenceOf ("</Preset", true, false)));
    }

    juce::String presetName() const
    {
        return getPlugin().getParameterManager().getParameterText (ParameterManager::presetNameIndex);
    }
};
} // namespace

TEST_F (BrowserFailure, EachFailureSaysWhatHappenedAndWhy)
{
    // Opened before the files below are changed, so that the list still holds "Stuck" and "Moved"
    // as ordinary presets.
    openBrowser();
    const auto folder = getUserPresetsFolder().getFullPathName();
    const auto tooLong = juce::String::repeatedString ("x", 201);

    // The file system deletes a file even from a read-only folder for root; it never deletes a full folder.
    const auto stuckFile = getUserPresetsFolder().getChildFile ("Stuck.txprs");
    // create() makes missing parent folders too, so "Stuck.txprs" turns into a folder with the
    // file "keep" in it.
    ASSERT_TRUE (stuckFile.deleteFile() && stuckFile.getChildFile ("keep").create());
    // Another instance renames a preset that this one still lists.
    ASSERT_TRUE (getUserPresetsFolder()
                     .getChildFile ("Moved.txprs")
                     .moveFileTo (getUserPresetsFolder().getChildFile ("Moved Away.txprs")));

    // The name is looked up when the row runs, not when the table is built, since an earlier row
    // may have had the list replaced.
    const auto load = [this] (const char* name)
    { return [this, name] { browser->getResultsList().selectItem (findResult (name), true, true); }; };
    const auto save = [this] (const juce::String& name) { return [this, name] { browser->saveCurrentAs (name); }; };

    struct Case
    {
        const char* label;
        std::function<void()> act;
        juce::String title, message;
    };

    const Case cases[] = {
        { "not XML", load ("Not Xml"), "Load failed",
          "The preset \"Not Xml\" could not be loaded.\n\n\"Not Xml.txprs\" holds no XML." },
        { "another kind of XML", load ("Other Xml"), "Load failed",
          "The preset \"Other Xml\" could not be loaded.\n\n\"Other Xml.txprs\" is not a preset." },
        { "empty", load ("Empty"), "Load failed",
          "The preset \"Empty\" could not be loaded.\n\n\"Empty.txprs\" is empty." },
        { "nested too deep", load ("Too Deep"), "Load failed",
          "The preset \"Too Deep\" could not be loaded.\n\n\"Too Deep.txprs\" nests its elements more than " +
              juce::String (OutsideXmlReader::maxNestingDepth) + " levels deep." },
        { "cut short", load ("Cut"), "Load failed",
          "The preset \"Cut\" could not be loaded.\n\n\"Cut.txprs\" is cut short." },
        { "file that cannot be deleted",
          [this]
          {
              // Only selected: the last argument is false, unlike in the load rows, because a load
              // of "Stuck" would fail by itself, its file being a folder now.
              browser->getResultsList().selectItem (findResult ("Stuck"), true, false);
              ASSERT_TRUE (browser->startDeleteJob());
              waitForJob();
          },
          "Delete failed",
          "The preset \"Stuck\" could not be deleted.\n\nThe file system refused the change in:\n" + folder },
        { "name too long", save (tooLong), "Save failed",
          "The preset \"" + tooLong.substring (0, 63) +
              "...\" could not be saved.\n\nThe name is too long for a file name, which holds at most 200 bytes (a "
              "letter beyond A to Z takes two or more)." },
        { "name the file system hides", save (".hidden"), "Save failed",
          "The preset \".hidden\" could not be saved.\n\nA file name may not start with \".\"." },
        { "name with a path", save ("Bad/Name"), "Save failed",
          "The preset \"Bad/Name\" could not be saved.\n\nA file name may not hold \"/\" or \"\\\"." },
        { "folder another instance writes into",
          [this]
          {
              // Held until the lambda returns, so the save waits in vain for its 2 seconds, while
              // the row after it finds the folder free.
              const FileUpdateLock otherInstance (getUserPresetsFolder());
              browser->saveCurrentAs ("Busy");
          },
          "Save failed",
          "The preset \"Busy\" could not be saved.\n\nAnother instance of the plug-in kept \"Presets\" locked for more "
          "than 2 seconds." },
        { "preset renamed by another instance", save ("Moved"), "Save failed",
          "The preset \"Moved\" could not be saved.\n\nIts file was renamed or deleted meanwhile, perhaps by another "
          "instance of the plug-in. The list now shows the folder as it is." },
    };

    for (const auto& c : cases)
    {
        const auto nameBefore = presetName();
        c.act();

        auto* message = topDialog();
        ASSERT_NE (message, nullptr) << c.label;
        EXPECT_EQ (message->getTitle(), c.title) << c.label;
        // The message may go on after the reason, so only its start is compared.
        EXPECT_TRUE (message->getMessageText().getText().startsWith (c.message))
            << c.label << ": " << message->getMessageText().getText();
        EXPECT_EQ (presetName(), nameBefore) << c.label << ": the slot keeps its preset";

        // The reason must be in view, whatever the name: the message is not cut at its last line.
        auto& text = message->getMessageText();
        juce::GlyphArrangement glyphs;
        // Sets the same text again at the label's width and font to learn the height it needs; the
        // -1 below takes in all glyphs.
        glyphs.addJustifiedText (text.getFont(), text.getText(), 0.0f, 0.0f, (float) text.getWidth(),
                                 juce::Justification::topLeft);
        EXPECT_LE (glyphs.getBoundingBox (0, -1, true).getHeight(), (float) text.getHeight()) << c.label;

        // Closed and pumped away, so that topDialog() in the next row cannot find this dialog and
        // pass for a failure that showed none.
        message->closeWithAnswer (Vq7::AlertWindow::okButton);
        MessageLoop::pump();
    }

    EXPECT_TRUE (stuckFile.isDirectory()) << "nothing was deleted";
    EXPECT_FALSE (getUserPresetsFolder().getChildFile (tooLong + ".txprs").exists());
    EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return findResult ("Moved Away") != nullptr; }))
        << "the list was brought up to date";
    // Means something only after the wait above, when the new list has come.
    EXPECT_EQ (findResult ("Moved"), nullptr);
}
