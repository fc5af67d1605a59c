/*
 * Opens the save dialog inside a test editor, works its headers, editors and keys, and reads back
 * the edited attributes, the collected answers and the layout. The asker owns the dialog that is
 * open, so opening another one destroys the one before. Where a change may arrive by message, the
 * test runs the message loop until the change shows and then checks it. The tests at the end need
 * no dialog: they check the static functions that turn typed text into names and questions, and
 * one of them saves real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include "browser/FileNameInputFilter.h"
#include "browser/FilterTagComp.h"
#include "browser/SavePresetWindow.h"
#include "content/PresetsDirectoryContent.h"
#include "core/parameters/Preset.h"
#include "support/AlertAsker.h"
#include "support/FilterChips.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/ScopedDefaultLookAndFeel.h"
#include "support/TempFolder.h"
#include "support/TestEditor.h"
#include "support/TestPresetHost.h"

namespace
{
// Bass stands before Warm, the tag the test preset starts with, so adding Bass later tells the
// design's order from the order of choosing.
FilterDesign tagDesign()
{
    FilterDesign design;
    design.addGroup ("Character", { "Bass", "Warm", "Dark" }, false);
    design.addGroup ("Style", { "Pad", "Lead" }, false);
    return design;
}

// Switches the attributes on and open, with a tag, an author and a description already filled in,
// so a test turns off just the part it is about. showAuthor is not set here; the tests rely on it
// being on by default.
SavePresetWindow::Attributes withAttributes()
{
    SavePresetWindow::Attributes attributes;
    attributes.showAttributes = true;
    attributes.attributesOpen = true;
    attributes.itemAttributes = ItemAttributes ({ "Warm" }, "Ann", "Old text", {});
    attributes.tagDesign = tagDesign();
    return attributes;
}

struct SaveDialogTest : public ::testing::Test
{
    SaveDialogTest() { editor.addAndMakeVisible (asker); }

    // The new window is made first, then reset deletes the old one. A reference from an earlier
    // call dangles after the next.
    SavePresetWindow& open (const SavePresetWindow::Attributes& attributes, const juce::String& name = "Warm Pad")
    {
        asker.dialog.reset (SavePresetWindow::show (&asker, "Save main preset", "Enter name:", name, attributes,
                                                    new FileNameInputFilter(), nullptr));
        return *asker.dialog;
    }

    // Reads the dialog that is open now, so it must not be called while the asker holds none.
    bool okEnabled() { return asker.dialog->getDefaultButton()->isEnabled(); }

    void pressEscape() { asker.dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }

    // Members are destroyed in reverse order: the asker with its dialog goes first, then the
    // editor around it, and the look-and-feel outlives both.
    ScopedDefaultLookAndFeel lookAndFeel;
    TestEditor editor;
    AlertAsker<SavePresetWindow> asker;
};
} // namespace

TEST_F (SaveDialogTest, WithoutAttributesItIsAPlainNameDialog)
{
    auto attributes = withAttributes();
    // attributesOpen stays true, so this also shows that showAttributes wins over it.
    attributes.showAttributes = false;
    auto& dialog = open (attributes);

    EXPECT_EQ (dialog.getAttributesHeader().getParentComponent(), nullptr);
    EXPECT_EQ (dialog.getViewport().getParentComponent(), nullptr);
    EXPECT_EQ (dialog.getNumButtons(), 2);
    EXPECT_TRUE (okEnabled());

    dialog.getTextField().setText ("", true);
    EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return ! okEnabled(); })) << "an empty name cannot be saved";
}

TEST_F (SaveDialogTest, BlocksThatAreNotShownTakeNoRoom)
{
    auto& full = open (withAttributes());
    // Kept as a number because the next open() deletes the dialog that full refers to.
    const auto fullHeight = full.getContent().getHeight();
    EXPECT_EQ (full.getAuthorHeader().getParentComponent(), &full.getContent());

    auto attributes = withAttributes();
    attributes.showAuthor = false;
    auto& withoutAuthor = open (attributes);

    EXPECT_EQ (withoutAuthor.getAuthorHeader().getParentComponent(), nullptr);
    EXPECT_EQ (withoutAuthor.getAuthorEditor().getParentComponent(), nullptr);
    EXPECT_LT (withoutAuthor.getContent().getHeight(), fullHeight);
    EXPECT_EQ (withoutAuthor.getDescriptionHeader().getParentComponent(), &withoutAuthor.getContent());
}

TEST_F (SaveDialogTest, TagEditLocksTheDialogAndEscapeCancelsItFirst)
{
    auto& dialog = open (withAttributes());
    EXPECT_EQ (dialog.getTagEditor().getDesign().allTags(), juce::StringArray ({ "Warm" }))
        << "outside a tag edit only the preset's tags show";

    // Calling the callback directly skips the message a real click would post, so the mode can be
    // checked on the next line.
    dialog.getTagsHeader().getEditButton().onClick();
    EXPECT_EQ (dialog.getEditMode(), ItemInfo::editingTags);
    EXPECT_FALSE (okEnabled());
    EXPECT_FALSE (dialog.getTextField().isEnabled());
    EXPECT_FALSE (dialog.getAuthorHeader().isEnabled());
    // During the edit the whole design is on offer: all five tags, not just Warm.
    EXPECT_EQ (dialog.getTagEditor().getDesign().allTags(), tagDesign().allTags());

    auto* bass = findChip (dialog.getTagEditor(), "Bass");
    ASSERT_NE (bass, nullptr);
    // Gives the edit something to throw away; the tags read after escape would include Bass if the
    // edit were kept.
    bass->mouseUp (mouseEventFor (*bass, juce::ModifierKeys::leftButtonModifier));

    pressEscape();
    // The result of the wait is ignored because the check after it reports the mode that was
    // really found.
    MessageLoop::pumpUntil ([&dialog] { return dialog.getEditMode() == ItemInfo::notEditing; });
    EXPECT_EQ (dialog.getEditMode(), ItemInfo::notEditing);
    EXPECT_TRUE (asker.answers.empty()) << "the first escape only cancels the edit";
    EXPECT_EQ (dialog.getEditedAttributes().tags, juce::StringArray ({ "Warm" }));
    EXPECT_TRUE (okEnabled());

    // With no edit open, the same key now answers the dialog itself.
    pressEscape();
    ASSERT_EQ (asker.answers.size(), 1u);
    EXPECT_EQ (asker.answers[0], Vq7::AlertWindow::cancelButton);
}

TEST_F (SaveDialogTest, ConfirmedTagsAuthorAndDescriptionAreKept)
{
    auto& dialog = open (withAttributes());

    dialog.getTagsHeader().getEditButton().onClick();
    auto* bass = findChip (dialog.getTagEditor(), "Bass");
    ASSERT_NE (bass, nullptr);
    bass->mouseUp (mouseEventFor (*bass, juce::ModifierKeys::leftButtonModifier));
    dialog.getTagsHeader().getOkButton().onClick();
    EXPECT_EQ (dialog.getEditedAttributes().tags, juce::StringArray ({ "Bass", "Warm" })) << "in the design's order";

    auto& author = dialog.getAuthorEditor();
    dialog.getAuthorHeader().getEditButton().onClick();
    EXPECT_FALSE (author.isReadOnly());
    // Seventy letters go in and 64 must remain; the wait allows for the cut coming by message.
    author.setText (juce::String::repeatedString ("a", 70), true);
    EXPECT_TRUE (MessageLoop::pumpUntil ([&author] { return author.getText().length() == 64; }));
    author.setText ("   ", true);
    // Return confirms this edit, where the tag edit above was confirmed with its OK button.
    author.onReturnKey();
    MessageLoop::pumpUntil ([&dialog] { return dialog.getEditMode() == ItemInfo::notEditing; });
    EXPECT_EQ (dialog.getEditedAttributes().author, "") << "an author of spaces is no author";

    // A description edit still open when OK answers the dialog is kept.
    dialog.getDescriptionHeader().getEditButton().onClick();
    dialog.getDescriptionEditor().setText ("Line one\nLine two", true);
    const auto kept = std::move (asker.dialog); // read after the answer, which would delete it
    kept->closeWithAnswer (Vq7::AlertWindow::okButton);

    ASSERT_EQ (asker.answers.size(), 1u);
    EXPECT_EQ (asker.answers[0], Vq7::AlertWindow::okButton);
    EXPECT_EQ (kept->getEditedAttributes().desc, "Line one\nLine two");
    // The tags confirmed at the start must survive the author and description edits that followed.
    EXPECT_EQ (kept->getEditedAttributes().tags, juce::StringArray ({ "Bass", "Warm" }));
}

// Cancelling has to put the old text back in two places, the editor that shows it and the
// attributes that would be saved, and make the field read-only again.
TEST_F (SaveDialogTest, CancelledBlockEditRestoresTheField)
{
    auto& dialog = open (withAttributes());
    dialog.getDescriptionHeader().getEditButton().onClick();
    dialog.getDescriptionEditor().setText ("Scratch", true);
    dialog.getDescriptionHeader().getCancelButton().onClick();

    EXPECT_EQ (dialog.getDescriptionEditor().getText(), "Old text");
    EXPECT_EQ (dialog.getEditedAttributes().desc, "Old text");
    EXPECT_TRUE (dialog.getDescriptionEditor().isReadOnly());
}

TEST_F (SaveDialogTest, ClosingABlockShrinksTheDialogAndTheSectionStaysInsideTheEditor)
{
    auto& dialog = open (withAttributes());
    const auto openHeight = dialog.getHeight();

    // Nothing is pumped between the collapse and the checks, so the dialog has to resize within
    // this call.
    dialog.getTagsHeader().setExpanded (false, true);
    EXPECT_FALSE (dialog.getTagEditor().isVisible());
    EXPECT_LT (dialog.getHeight(), openHeight);

    // In a low editor the section scrolls instead of growing past 95 % of it.
    TestEditor low (1000, 300);
    // Adding the asker here also takes it out of the first editor, as a JUCE component has one
    // parent at a time.
    low.addAndMakeVisible (asker);
    auto& inLow = open (withAttributes());
    // The limit works out at 285 pixels.
    EXPECT_LE (inLow.getHeight(), juce::roundToInt (0.95 * 300));
    EXPECT_LT (inLow.getViewport().getHeight(), inLow.getContent().getHeight());
    // low dies at the end of this test, before the fixture's members, so the asker returns to the
    // longer-lived editor.
    editor.addAndMakeVisible (asker);
    asker.dialog.reset();
}

// At most one star goes, and it must be the last character: "Pad**" keeps one, "A*B" keeps its
// star, and "*" leaves an empty name.
TEST (SavePresetWindowNames, ModifiedMarkIsDroppedFromTheOfferedName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Warm Pad*", "Warm Pad" }, { "*", "" }, { "A*B", "A*B" }, { "Lead", "Lead" }, { "Pad**", "Pad*" },
    };

    for (const auto& [current, offered] : cases)
        EXPECT_EQ (SavePresetWindow::getInitialName (current), juce::String (offered)) << current;
}

// Of 70 letters the first 63 stay and three dots follow, 66 characters in all, while a name of
// exactly 64 is shown whole.
TEST (SavePresetWindowNames, OverwriteQuestionShortensLongNames)
{
    const auto seventy = juce::String::repeatedString ("n", 70);
    EXPECT_EQ (SavePresetWindow::getOverwriteQuestion (seventy),
               "'" + seventy.substring (0, 63) + "...' already exists.\nDo you want to overwrite it?");

    const auto sixtyFour = juce::String::repeatedString ("m", 64);
    EXPECT_EQ (SavePresetWindow::getOverwriteQuestion (sixtyFour),
               "'" + sixtyFour + "' already exists.\nDo you want to overwrite it?");
}

TEST (SavePresetWindowNames, ExistingItemIsFoundIgnoringCaseAndOverwrittenInPlace)
{
    TempFolder temp;
    const auto presets = temp.folder.getChildFile ("Presets");
    TestPresetHost host (temp.folder.getChildFile ("settings"));
    PresetsDirectoryContent<Preset> user (host, "User", 0, presets, ".txprs");
    ASSERT_TRUE (user.saveItem ("Foo"));
    user.rebuildItems (true);

    // Outer spaces and the extension go, in any letter case, but the name keeps its own case. The
    // spaces must go first, or " Foo.TXPRS " would not end in the extension. Text that is nothing
    // but the extension is kept as the name.
    const std::pair<const char*, const char*> typed[] = {
        { "foo", "foo" }, { "FOO.txprs", "FOO" }, { " Foo.TXPRS ", "Foo" }, { ".txprs", ".txprs" }
    };

    for (const auto& [text, itemName] : typed)
        EXPECT_EQ (SavePresetWindow::toItemName (text, ".txprs"), juce::String (itemName)) << text;

    // What the browser does after OK: the extension is settled first, then the question, then the save.
    const auto name = SavePresetWindow::toItemName ("foo.TXPRS", ".txprs");
    ASSERT_NE (user.findItem (name), nullptr) << "an existing item in another letter case asks first";

    // The value marks the second save, so the file's content tells it from the first.
    host.manager.setParameterText (0, "7");
    ASSERT_TRUE (user.saveItem (name));
    user.rebuildItems (true);

    const auto files = presets.findChildFiles (juce::File::findFiles, false);
    ASSERT_EQ (files.size(), 1) << "no second file beside the old one";
    // The file takes the newly typed spelling. Where the file system tells letter case apart, a
    // plain write would have left Foo.txprs beside it.
    EXPECT_EQ (files[0].getFileName(), "foo.txprs");
    EXPECT_TRUE (files[0].loadFileAsString().contains ("value=\"7\""));
}
