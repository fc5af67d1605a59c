/*
 * Builds and lays out an expansion's page: a fixed header drawn over a scrolling body. The
 * constructor copies the texts, cover and link addresses out of the source, so later calls only
 * arrange and draw what it stored. Layout then runs top to bottom, each block starting from the
 * bottom edge of the one before, which is why a text must be fitted to its width before anything
 * below it is placed. The cover isn't a child component: layout stores its rectangle and painting
 * reads it.
 */
#include "browser/ExpansionInfo.h"

#include "browser/ItemIcons.h"
#include "content/ExpansionContent.h"
#include "ui/EmbeddedFonts.h"
#include "ui/UiColourIds.h"

namespace
{
constexpr float fontUnit = 0.6f * 22.0f;
constexpr int margin = 16;
constexpr int buttonSize = 33; // 2.5 font units, rounded
constexpr int maxCoverSize = 160;

// A property the tree lacks gives an empty string, so incomplete expansion data leaves a blank
// text instead of failing.
juce::String textOf (const juce::ValueTree& tree, const char* property)
{
    return tree.getProperty (property).toString();
}

void setUpText (MultiLineText& text, const juce::String& content, const juce::Font& font, int maxLines)
{
    text.setJustificationType (juce::Justification::topLeft);
    text.setBorderSize ({ 0, 0, 0, 5 });
    text.setFont (font);
    text.setMaxLines (maxLines);
    text.setText (content, juce::dontSendNotification);
}
} // namespace

ExpansionInfo::ExpansionInfo (ExpansionContent& sourceToShow)
    : source (sourceToShow), infoIcon (createInfoIcon(), juce::Colours::black),
      authorIcon (createFeatherIcon(), juce::Colours::black),
      websiteButton (textOf (sourceToShow.info, "WWW"), 0, "Visit expansion's website"),
      demosButton (textOf (sourceToShow.info, "SoundCloud"), 5, "Listen to expansion's sound demos")
{
    const auto& fonts = EmbeddedFonts::get();
    const auto titleFont = fonts.boldFont.withHeight (0.8f * 22.0f);

    setUpText (nameText, source.getName(), titleFont, 2);
    setUpText (descText, textOf (source.info, "desc"), fonts.regularFont, 16);
    setUpText (authorLabel, "Author", titleFont, 1);
    setUpText (bioText, textOf (source.authorInfo, "bio"), fonts.regularFont, 16);
    coverImage = source.getImage ("Cover.jpg");

    // False keeps ownership here: content is a member, and the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    // Only the vertical bar may show; the third argument keeps vertical scrolling possible even
    // while that bar is absent.
    viewport.setScrollBarsShown (true, false, true, false);

    // Link kinds without an address get no button, so the row has no gaps and may be empty.
    for (const auto kind : getLinkKinds())
        if (const auto address = source.authorLinks.getProperty (getLinkKindName (kind)).toString();
            address.isNotEmpty())
            linkButtons.add (std::make_unique<IconLinkButton> (address, kind, juce::String()));

    for (juce::Component* child :
         std::initializer_list<juce::Component*> { &viewport, &infoIcon, &nameText, &websiteButton, &demosButton })
        addAndMakeVisible (child);

    for (juce::Component* child :
         std::initializer_list<juce::Component*> { &descText, &separator, &bioText, &authorIcon, &authorLabel })
        content.addAndMakeVisible (child);

    for (auto* button : linkButtons)
        content.addAndMakeVisible (button);
}

ExpansionInfo::~ExpansionInfo() = default;

void ExpansionInfo::paint (juce::Graphics& g)
{
    if (! coverImage.isValid())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Stretching fills the square area exactly, so a cover that isn't square is distorted, not
    // cropped.
    g.drawImage (coverImage, coverArea.toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

void ExpansionInfo::lookAndFeelChanged()
{
    // The colour depends on the look-and-feel inherited from the parent, which the constructor
    // can't know yet.
    nameText.setColour (juce::Label::textColourId, findColour (UiColourIds::mainText));
}

void ExpansionInfo::layoutIconRow (Icon& icon, MultiLineText& label, int y, int rowWidth, int textWidth)
{
    using Px = juce::Grid::Px;
    using Fr = juce::Grid::Fr;

    // Fitted first, because the label's resulting width and height size the grid's middle column
    // and its only row.
    label.fitToWidth (textWidth);

    juce::Grid grid;
    grid.templateRows = { juce::Grid::TrackInfo (Fr (1)) };
    grid.autoFlow = juce::Grid::AutoFlow::column;
    grid.templateColumns = { juce::Grid::TrackInfo (Px (2.0f * fontUnit)),
                             juce::Grid::TrackInfo (Px ((float) label.getWidth())), juce::Grid::TrackInfo (Fr (1)) };
    // The right margin takes 13.2 of the first column's 26.4 pixels, leaving the icon the other
    // half; the empty last item takes up the spare width.
    grid.items = { juce::GridItem (icon).withMargin ({ 0.0f, fontUnit, 0.0f, 0.0f }), juce::GridItem (label),
                   juce::GridItem() };
    grid.performLayout ({ margin, y, rowWidth, label.getHeight() });
}

void ExpansionInfo::resized()
{
    const auto width = getWidth(), height = getHeight();
    const auto w = width - 32 < 1 ? 0 : width - 32;
    const auto textWidth = (int) ((float) w - 2.0f * fontUnit);

    layoutIconRow (infoIcon, nameText, 0, w, textWidth);

    // Full size needs a width of 234: 234 - 48 - 26 = 160. At 200 the cover shrinks to 126,
    // keeping the buttons beside it inside the panel.
    const auto coverSize = juce::jmin (width - 3 * margin - juce::roundToInt (2.0f * fontUnit), maxCoverSize);
    coverArea = { margin, nameText.getBottom() + margin, coverSize, coverSize };

    websiteButton.setBounds (coverArea.getRight() + margin, coverArea.getY(), buttonSize, buttonSize);
    demosButton.setBounds (coverArea.getRight() + margin, coverArea.getY() + buttonSize, buttonSize, buttonSize);

    const auto y = coverArea.getBottom() + margin;
    viewport.setBounds (0, y, width, juce::jmax (0, height - y));

    // The content is as wide as the viewport less a scroll bar, whether or not one shows.
    const auto cw = viewport.getWidth() - viewport.getScrollBarThickness();

    descText.fitToWidth (cw - 2 * margin);
    descText.setTopLeftPosition (margin, 0);

    separator.setMargins ({ margin, 0, margin, 0 });
    separator.setBounds (0, descText.getBottom(), cw, separator.getPreferredHeight());

    // The author row takes the panel's widths, like the name row above.
    layoutIconRow (authorIcon, authorLabel, separator.getBottom(), w, textWidth);

    bioText.fitToWidth (cw - 2 * margin);
    bioText.setTopLeftPosition (margin, authorLabel.getBottom() + margin);

    const auto linksY = bioText.getBottom() + margin / 2;

    for (int i = 0; i < linkButtons.size(); ++i)
        linkButtons[i]->setBounds (margin + i * buttonSize, linksY, buttonSize, buttonSize);

    // Set last, since this height decides how far the viewport scrolls. Without links it ends 8
    // pixels below the biography.
    content.setSize (cw, linkButtons.isEmpty() ? bioText.getBottom() + margin / 2 : linksY + buttonSize);
    // The panel draws the cover itself, so changing coverArea alone would invalidate nothing.
    repaint();
}
