#pragma once

#include "ui/HorizontalLine.h"
#include "ui/Icon.h"
#include "ui/IconLinkButton.h"
#include "ui/MultiLineText.h"

class ExpansionContent;

/**
    The content browser's product page of an expansion, shown in place of the item information pane: the
    expansion's name, cover picture, buttons to its website and sound demos, its description, and its author's
    biography and web links. Everything is read once, at construction; the panel changes nothing in the source.
    The owner sends it a look-and-feel change once it is added. Message thread only.
*/
class ExpansionInfo : public juce::Component
{
public:
    /** The source must outlive the panel. */
    explicit ExpansionInfo (ExpansionContent& source);
    ~ExpansionInfo() override;

    ExpansionContent& getSource() const noexcept { return source; }

    //==============================================================================
    const MultiLineText& getNameText() const noexcept { return nameText; }
    const MultiLineText& getDescriptionText() const noexcept { return descText; }
    const MultiLineText& getAuthorLabel() const noexcept { return authorLabel; }
    const MultiLineText& getBioText() const noexcept { return bioText; }
    const juce::Image& getCoverImage() const noexcept { return coverImage; }
    const juce::Rectangle<int>& getCoverArea() const noexcept { return coverArea; }
    IconLinkButton& getWebsiteButton() noexcept { return websiteButton; }
    IconLinkButton& getDemosButton() noexcept { return demosButton; }
    const juce::OwnedArray<IconLinkButton>& getLinkButtons() const noexcept { return linkButtons; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept { return content; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    ExpansionContent& source;
    Icon infoIcon, authorIcon;
    juce::Viewport viewport;
    juce::Component content;
    MultiLineText nameText, descText, authorLabel, bioText;
    juce::Image coverImage;
    HorizontalLine separator;
    juce::Rectangle<int> coverArea;
    juce::OwnedArray<IconLinkButton> linkButtons;
    IconLinkButton websiteButton, demosButton;

    void layoutIconRow (Icon& icon, MultiLineText& label, int y, int rowWidth, int textWidth);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExpansionInfo)
};
