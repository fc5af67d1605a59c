#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "content/ContentItem.h"

class ResultsList;

/**
    One entry of the results list: an item's name with its pin and favourite buttons, and the name of its source when
    another shown item has the same name. A row is given other items as the list scrolls or takes a new result; a
    press acts only for the item the row showed when it was pressed. Message thread.
*/
class ResultsRow : public juce::Component
{
public:
    ResultsRow (ResultsList& list, ContentItem* item);
    ~ResultsRow() override;

    /** Takes the name and marks from the item again; does nothing while the list is busy. */
    void refresh();

    /** Whether the row can show that item instead (show): it takes marks, or not, as the row's own item did. */
    bool canShow (const ContentItem& other) const;
    /** Shows another item in this row, or the same one with another note of its source (empty for none). */
    void show (ContentItem* other, const juce::String& sourceNote);

    ContentItem* getItem() const noexcept { return item; }
    const juce::String& getDisplayName() const noexcept { return displayName; }
    /** The name of the item's source, shown after its name; empty when no other shown item has that name. */
    const juce::String& getSourceNote() const noexcept { return sourceNote; }
    bool isSelected() const noexcept { return selected; }
    void setSelected (bool shouldBeSelected);
    juce::DrawableButton& getPinButton() noexcept { return pinButton; }
    juce::DrawableButton& getFavouriteButton() noexcept { return favouriteButton; }

    /** Where the name ends: at the marks' buttons, or a third of the height before the right edge. */
    int getTextRight() const;

    /** The part of an item's name that a row shows: what follows its last slash. */
    static juce::String getShownName (const juce::String& itemName);

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    /** A mark's button. A right-click on it leaves it alone: that press is the row's, for the row's menu. */
    class MarkButton : public juce::DrawableButton
    {
    public:
        MarkButton() : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted) {}

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkButton)
    };

    ResultsList& list;
    ContentItem* item;     // one of the items the list shows
    const bool takesMarks; // the buttons were made for the item's pin and favourite marks
    juce::String displayName, sourceNote;
    bool selected = false, dragging = false, handledOnMouseDown = false, dragTried = false;
    bool hasImages = false; // whether the buttons have the style's current images
    // A copy of the item of the last press, and whether its button is still down: the row may be given another
    // item meanwhile, and the release may come to a row that never had the press.
    std::optional<ContentItem> pressedItem;
    bool isPressHeld = false;
    MarkButton pinButton, favouriteButton;

    bool isMouseOverEntry() const;
    /** Whether the event is of a left press on the marks' end: that press is the buttons' own, never the row's. */
    bool isMarksPress (const juce::MouseEvent& e) const;
    /** Whether the last press was made on the item the row shows now. */
    bool isPressForShownItem() const;
    /** Takes the name and marks from the item, busy or not. */
    void takeItemLook();
    /** A click of a mark's button: the item's toggle of that mark. */
    void toggleMark (bool (ContentItem::*toggle)());
    /** Gives the buttons the style's images once either shows. */
    void giveImagesIfShown();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResultsRow)
};
