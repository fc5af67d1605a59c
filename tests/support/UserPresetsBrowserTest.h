#pragma once

#include "core/FileUpdateLock.h"
#include "support/BrowserTestSetup.h"
#include "support/FilterChips.h"
#include "support/Snapshots.h"

/** A preset browser whose filter offers a tag of the user's own ("Road" in the group "Places", which no factory preset
    carries), with the steps a user takes on the presets of the user folder and the messages that follow. */
class TarnovexUserPresetsTest : public TarnovexBrowserTest
{
protected:
    void SetUp() override
    {
        TarnovexBrowserTest::SetUp();

        ASSERT_TRUE (settingsFile ("User.filter").getParentDirectory().createDirectory());
        ASSERT_TRUE (
            settingsFile ("User.filter").replaceWithText ("<Filter><group name=\"Places\" tags=\"Road\"/></Filter>"));
    }

    juce::File settingsFile (const juce::String& name) const
    {
        return getUserPresetsFolder().getChildFile ("settings").getChildFile (name);
    }

    juce::File presetFile (const juce::String& name) const
    {
        return getUserPresetsFolder().getChildFile (name + ".txprs");
    }

    void select (const juce::StringArray& names)
    {
        juce::Array<ContentItem*> items;

        for (const auto& name : names)
            items.add (findResult (name));

        ASSERT_FALSE (items.contains (nullptr)) << names.joinIntoString (", ");
        browser->getResultsList().selectItems (items, true);
        MessageLoop::pump();
    }

    /** Turns the tag on for the selected items in the information pane and confirms it, as the user does. */
    void addTagToSelection (const juce::String& tag)
    {
        auto& info = browser->getItemInfo();
        info.getTagsHeader().getEditButton().onClick();
        clickChipTo (info.getTagsEditor(), tag, FilterComp::on);
        info.getTagsHeader().getOkButton().onClick();
    }

    /** The message shown within the time, whole, after which it is closed; empty when none is shown. */
    juce::String takeMessage (int waitMs = 3 * FileUpdateLock::defaultTimeoutMs)
    {
        MessageLoop::pumpUntil ([this] { return topDialog() != nullptr; }, waitMs);
        auto* message = topDialog();

        if (message == nullptr)
            return {};

        const auto text = message->getTitle() + "|" + message->getMessageText().getText();

        // The reason must be in view: the message is not cut at its last line.
        auto& label = message->getMessageText();
        juce::GlyphArrangement glyphs;
        glyphs.addJustifiedText (label.getFont(), label.getText(), 0.0f, 0.0f, (float) label.getWidth(),
                                 juce::Justification::topLeft);
        EXPECT_LE (glyphs.getBoundingBox (0, -1, true).getHeight(), (float) label.getHeight()) << text;

        // It is in view, or scrolls there, and the window stays inside the editor.
        const auto& view = message->getMessageView();
        EXPECT_TRUE (view.getHeight() >= label.getHeight() || view.canScrollVertically()) << text;
        EXPECT_TRUE (host->getLocalBounds().contains (message->getBoundsInParent())) << text;

        Snapshots::keep (*host, "user-data-message-" + juce::String (host->getWidth()) + ".png");
        message->closeWithAnswer (Vq7::AlertWindow::okButton);
        MessageLoop::pump();
        return text;
    }
};
