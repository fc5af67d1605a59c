#pragma once

#include <functional>

#include "ui/ClickableLabel.h"

/**
    The title bar of a collapsible block of a browser pane: a title and an expand toggle at the right end, laid out
    in one grid row. Subclasses put their own components before the title (leadingCells) or after it
    (trailingCells). A new header is expanded. Message thread only.
*/
class PaneBlockHeader : public juce::Component
{
public:
    explicit PaneBlockHeader (const juce::String& title);
    ~PaneBlockHeader() override = default;

    /** Grid items with the column widths they take. */
    struct GridCells
    {
        juce::Array<juce::GridItem> items;
        juce::Array<juce::Grid::TrackInfo> columns;
    };

    /** Called with the new state after every click on the expand toggle. */
    std::function<void (bool expanded)> onExpandToggled;
    std::function<void()> onTitleClicked;

    bool isExpanded() const { return expandButton.getToggleState(); }
    juce::DrawableButton& getExpandButton() noexcept { return expandButton; }
    ClickableLabel& getTitleLabel() noexcept { return titleLabel; }

    //==============================================================================
    void lookAndFeelChanged() override;
    void resized() override;

protected:
    GridCells leadingCells, trailingCells;

private:
    juce::DrawableButton expandButton { {}, juce::DrawableButton::ImageFitted };
    std::unique_ptr<juce::Drawable> expandedImage, collapsedImage;
    ClickableLabel titleLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaneBlockHeader)
};
