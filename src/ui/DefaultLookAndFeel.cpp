/*
 * Draws JUCE widgets with rounded boxes, embedded fonts and a colour set chosen by theme number.
 * The number comes from the constructor or, when the object follows the shared theme, through
 * themeChanged(); applyTheme() then writes one column of the colour table into this look-and-feel,
 * and the drawing methods read it back with findColour at paint time. Many text heights derive
 * from widget heights, so the methods that measure must use the same ratios as those that draw.
 * The combo box arrow is state of its own: it is recoloured in place, which relies on remembering
 * its present colour.
 */
#include "ui/DefaultLookAndFeel.h"

#include "ui/BuiltInIcons.h"
#include "ui/ColourSchemes.h"
#include "ui/DrawingHelpers.h"
#include "ui/EmbeddedFonts.h"
#include "ui/UiColourIds.h"

namespace
{
constexpr float cornerSize = 4.0f;
constexpr float outlineThickness = 1.0f;
constexpr float disabledAlpha = 0.5f;

/** Replaces (not multiplies) the alpha, so a half-transparent scheme colour is drawn opaque on an enabled widget. */
juce::Colour byState (const juce::Colour& colour, const juce::Component& component)
{
    return colour.withAlpha (component.isEnabled() ? 1.0f : disabledAlpha);
}

// The transparency test has to look at the colour before byState() replaces the alpha. Without it
// 0x00000000, which the scheme uses for label backgrounds, would turn into opaque black on an
// enabled widget.
void fillIfVisible (juce::Graphics& g, juce::Rectangle<int> area, const juce::Colour& colour,
                    const juce::Component& component)
{
    if (! colour.isTransparent())
        fillRoundedRect (g, area, byState (colour, component), cornerSize);
}

void outlineIfVisible (juce::Graphics& g, juce::Rectangle<int> area, const juce::Colour& colour,
                       const juce::Component& component)
{
    if (! colour.isTransparent())
        drawRoundedRect (g, area, byState (colour, component), cornerSize, outlineThickness);
}

// Centres an icon and shrinks it when it is too big, but never enlarges it: in a 28 x 20 area a 64
// x 64 icon becomes 20 x 20, while a 16 x 16 one keeps its size.
constexpr auto iconPlacement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
} // namespace

// With fixedTheme set the object applies fixedThemeNumber once and does not register as a
// listener, so later changes of the shared theme pass it by. The images are created before the
// body runs, because applying a theme recolours comboArrow.
DefaultLookAndFeel::DefaultLookAndFeel (bool fixedTheme, const int& fixedThemeNumber)
    : followsSharedTheme (! fixedTheme), folderImage (createFolderImage()), documentImage (createDocumentImage()),
      comboArrow (createComboCaretImage())
{
    // Fitted text is never squeezed sideways anywhere in the process.
    juce::Font::setDefaultMinimumHorizontalScaleFactor (1.0f);

    // These three have no row in the scheme table, so they are set here, before the two modes
    // part, and a theme change leaves them alone.
    setColour (UiColourIds::framePanelBackground, juce::Colour (0x00000000));
    setColour (UiColourIds::framePanelBorder, juce::Colour (0xff000000));
    setColour (UiColourIds::framePanelText, juce::Colour (0xffffffff));

    if (! followsSharedTheme)
    {
        applyTheme (fixedThemeNumber);
        return;
    }

    theme->addListener (this);
    themeChanged();
}

DefaultLookAndFeel::~DefaultLookAndFeel()
{
    // Mirrors the constructor: only a following object was added, and the theme must not be left
    // with a pointer to a destroyed listener.
    if (followsSharedTheme)
        theme->removeListener (this);
}

//==============================================================================
void DefaultLookAndFeel::applyTheme (const int& newTheme)
{
    // The number is stored below even when it is neither 1 nor 3; the colours then stay as they
    // were, and going 1, 2, 1 loads the first scheme again because 2 was remembered in between.
    if (newTheme == appliedTheme)
        return;

    appliedTheme = newTheme;

    if (newTheme == 3)
        applyColourScheme3();
    else if (newTheme == 1)
        applyColourScheme1();
}

void DefaultLookAndFeel::applyColourScheme1()
{
    for (const auto& entry : getColourSchemeEntries())
        setColour (entry.colourId, entry.theme1);

    // Must follow the loop, since it reads back the combo box outline that the loop has just
    // stored: 0xff747474 in this scheme, 0xff54524e in the other.
    recolourComboArrow (findColour (juce::ComboBox::outlineColourId));
}

void DefaultLookAndFeel::applyColourScheme3()
{
    for (const auto& entry : getColourSchemeEntries())
        setColour (entry.colourId, entry.theme3);

    recolourComboArrow (findColour (juce::ComboBox::outlineColourId));
}

// The arrow is a finished drawing that looks up no colour id, so its old colour is searched for
// and replaced. comboArrowColour must therefore name the colour now in the drawing: after theme 1
// it is 0xff747474, and the switch to theme 3 looks for just that. It is updated only when
// replaceColour() reports a match, so a failed attempt does not lose track.
void DefaultLookAndFeel::recolourComboArrow (juce::Colour newColour)
{
    if (comboArrow != nullptr && comboArrow->replaceColour (comboArrowColour, newColour))
        comboArrowColour = newColour;
}

void DefaultLookAndFeel::themeChanged()
{
    applyTheme (theme->getTheme());
}

// JUCE resolves typefaces through the default look-and-feel, so this override takes effect for
// text in general only while the object is installed as that default.
juce::Typeface::Ptr DefaultLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return EmbeddedFonts::get().findTypefaceFor (font);
}

//==============================================================================
juce::Font DefaultLookAndFeel::getLabelBaseFont()
{
    return EmbeddedFonts::get().labelBaseFont;
}

juce::Font DefaultLookAndFeel::getBoldFont()
{
    return EmbeddedFonts::get().boldFont;
}

juce::Font DefaultLookAndFeel::getRegularFont()
{
    return EmbeddedFonts::get().regularFont;
}

float DefaultLookAndFeel::getButtonFontHeightRatio()
{
    return 0.8f;
}

// Padding per side as a share of the button height. Measuring and drawing both use it: at height
// 24 getTextButtonWidthToFitText() adds 24 to the text width, and drawButtonText() leaves 12 on
// each side, so the caption fits.
float DefaultLookAndFeel::getButtonTextPaddingRatio()
{
    return 0.5f;
}

juce::Font DefaultLookAndFeel::getButtonFont()
{
    return EmbeddedFonts::get().buttonFont;
}

juce::Font DefaultLookAndFeel::getWindowTitleFont()
{
    return getBoldFont().withHeight (15.0f);
}

// Writes the text on one line at full size and cuts it off at the edge without an ellipsis, where
// drawLabel() fits it to the area. It paints neither background nor outline and takes no style
// flags from the label's own font.
void DefaultLookAndFeel::drawHardLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.setFont (getLabelFont (label));
    g.drawText (label.getText(), label.getBorderSize().subtractedFrom (label.getLocalBounds()),
                label.getJustificationType(), false);
}

//==============================================================================
void DefaultLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                               const juce::Colour& backgroundColour, bool, bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds();

    // Pressing divides each channel by 1.15, so 0xffe5e5e5 becomes 0xffc7c7c7. darker() keeps the
    // alpha, which means a fully transparent background stays invisible while pressed. Hovering
    // changes nothing, as the highlight flag is ignored.
    fillIfVisible (g, bounds, shouldDrawButtonAsDown ? backgroundColour.darker (0.15f) : backgroundColour, button);
    outlineIfVisible (
        g, bounds,
        button.findColour (button.getToggleState() ? UiColourIds::buttonFrameOn : UiColourIds::buttonFrameOff), button);
}

juce::Font DefaultLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto isFramed = ! button.findColour (UiColourIds::buttonFrameOff).isTransparent();
    const auto textHeight = (float) (isFramed ? buttonHeight - 2 : buttonHeight);
    return getButtonFont().withHeight (textHeight * getButtonFontHeightRatio());
}

int DefaultLookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    return getTextButtonFont (button, buttonHeight).getStringWidth (button.getButtonText()) +
           (int) (2.0f * getButtonTextPaddingRatio() * (float) buttonHeight);
}

void DefaultLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto padding = (int) (getButtonTextPaddingRatio() * (float) button.getHeight());
    const juce::Rectangle<int> area (padding, 0, juce::jmax (0, button.getWidth() - 2 * padding), button.getHeight());
    drawButtonTextInArea (g, button, area, getTextButtonFont (button, button.getHeight()),
                          juce::Justification::centred);
}

// All sizes scale with the height. At 20 the circle is 16 wide and starts at x = 10, y = 2, the
// dot inside it is 8 wide, and the caption starts at 24 + 10 = 34, which is 8 pixels past the
// circle. The padding is taken off once more on the right, so the caption area is 44 narrower than
// the button.
void DefaultLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto height = (float) button.getHeight();
    const auto side = 0.8f * height;
    const auto padding = getButtonTextPaddingRatio() * height;
    const juce::Rectangle<float> circle (padding, (height - side) * 0.5f, side, side);

    g.setColour (byState (findColour (UiColourIds::outline), button));
    g.drawEllipse (circle, outlineThickness);
    g.setColour (byState (findColour (UiColourIds::toggleFill), button));
    g.fillEllipse (circle);

    if (button.getToggleState())
    {
        g.setColour (byState (findColour (UiColourIds::mainText), button));
        g.fillEllipse (circle.reduced (side * 0.25f));
    }

    // isColourSpecified() sees only colours set on this button itself, so such an override wins
    // over the scheme's mainText. The dimming below applies only to mainText; a colour from
    // getButtonTextColour() is used as returned.
    const auto hasOwnTextColour = button.isColourSpecified (juce::TextButton::textColourOnId) ||
                                  button.isColourSpecified (juce::TextButton::textColourOffId);
    auto captionColour = hasOwnTextColour ? getButtonTextColour (button) : findColour (UiColourIds::mainText);
    if (! hasOwnTextColour && ! button.isEnabled())
        captionColour = captionColour.withAlpha (disabledAlpha);

    const auto bounds = button.getLocalBounds();
    const auto circleSpace = (int) (1.5f * side);
    const auto paddingPixels = (int) padding;
    const juce::Rectangle<int> caption (bounds.getX() + circleSpace + paddingPixels, bounds.getY(),
                                        juce::jmax (0, bounds.getWidth() - circleSpace - 2 * paddingPixels),
                                        bounds.getHeight());

    g.setColour (captionColour);
    g.setFont (getButtonFont().withHeight (getButtonFontHeightRatio() * height));
    g.drawText (button.getButtonText(), caption, juce::Justification::centredLeft, false);
}

void DefaultLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto colour = button.findColour (button.getToggleState() ? juce::DrawableButton::backgroundOnColourId
                                                                   : juce::DrawableButton::backgroundColourId);
    drawButtonBackground (g, button, colour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void DefaultLookAndFeel::drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                                          int imageH, const juce::Colour& overlayColour, float imageOpacity,
                                          juce::ImageButton& button)
{
    // JUCE dims a disabled image button to 0.3; this lifts it a little.
    const auto opacity = button.isEnabled() ? imageOpacity : imageOpacity * 1.4f;
    // The base class multiplies the opacity of a disabled button by 0.3 after this, so a fully
    // opaque image ends at 1.4 * 0.3 = 0.42.
    juce::LookAndFeel_V2::drawImageButton (g, image, imageX, imageY, imageW, imageH, overlayColour, opacity, button);
}

//==============================================================================
void DefaultLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    fillIfVisible (g, { width, height }, editor.findColour (juce::TextEditor::backgroundColourId), editor);
}

void DefaultLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    outlineIfVisible (g, { width, height }, editor.findColour (juce::TextEditor::outlineColourId), editor);
}

// Derives the height from the label, not from the font set on it. The larger of frame and border
// is taken off, not their sum: a label 24 high with a border of 1 above and below leaves 22 with
// or without an outline, giving a font 17.6 high.
juce::Font DefaultLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto frame = label.findColour (juce::Label::outlineColourId).isTransparent() ? 0 : 2;
    const auto textHeight = label.getHeight() - juce::jmax (frame, label.getBorderSize().getTopAndBottom());
    return getLabelBaseFont().withHeight (0.8f * (float) textHeight);
}

void DefaultLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto bounds = label.getLocalBounds();
    fillIfVisible (g, bounds, label.findColour (juce::Label::backgroundColourId), label);

    if (! label.isBeingEdited())
    {
        // Only the style flags survive from the label's own font; its typeface name and height do
        // not.
        const auto font = getLabelFont (label).withStyle (label.getFont().getStyleFlags());
        const auto area = label.getBorderSize().subtractedFrom (bounds);
        // Counts the whole lines that fit, but at least one, so a label too low for its font still
        // shows text; 22 / 17.6 is 1.25, hence one line.
        const auto maxLines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));

        g.setColour (label.findColour (juce::Label::textColourId)
                         .withMultipliedAlpha (label.isEnabled() ? 1.0f : disabledAlpha));
        g.setFont (font);
        g.drawFittedText (label.getText(), area, label.getJustificationType(), maxLines,
                          label.getMinimumHorizontalScale());
    }

    outlineIfVisible (g, bounds, label.findColour (juce::Label::outlineColourId), label);
}

void DefaultLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    const auto bounds = box.getLocalBounds();
    fillIfVisible (g, bounds, box.findColour (juce::ComboBox::backgroundColourId), box);
    outlineIfVisible (g, bounds, box.findColour (juce::ComboBox::outlineColourId), box);

    if (comboArrow != nullptr)
    {
        // The arrow sits in a square at the right end, as wide as the box is high, inset by 7: for
        // a box of 120 x 24 that is a 10 x 10 area at x = 103, y = 7. jmax keeps the size from
        // going negative in a box lower than 14 pixels.
        const juce::Rectangle<int> arrowArea (bounds.getX() + width - height + 7, bounds.getY() + 7,
                                              juce::jmax (bounds.getWidth() - (width - height) - 14, 0),
                                              juce::jmax (bounds.getHeight() - 14, 0));
        comboArrow->drawWithin (g, arrowArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
}

// The label covers the whole box and its border does the layout. The right inset of height + 6
// keeps the text clear of the arrow's square, while the insets of 3 above and 2 below also feed
// getLabelFont(): a box 24 high gets (24 - 5) * 0.8 = 15.2.
void DefaultLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (box.getLocalBounds());
    label.setBorderSize ({ 3, 6, 2, box.getHeight() + 6 });
}

bool DefaultLookAndFeel::areScrollbarButtonsVisible()
{
    return false;
}

int DefaultLookAndFeel::getDefaultScrollbarWidth()
{
    return 12;
}

int DefaultLookAndFeel::getScrollbarButtonSize (juce::ScrollBar&)
{
    return 12;
}

void DefaultLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                        bool isMouseOver, bool isMouseDown)
{
    const auto background = findColour (juce::ScrollBar::backgroundColourId);
    if (! background.isTransparent())
    {
        g.setColour (background);
        g.fillRect (x, y, width, height);
    }

    // Passing true lets a colour set on a parent component of the bar take effect; the background
    // above comes from this look-and-feel alone.
    const auto thumb = bar.findColour (juce::ScrollBar::thumbColourId, true);
    juce::Colour colour;

    if (! bar.isEnabled())
        colour = thumb.withAlpha (disabledAlpha);
    else if (isMouseOver || isMouseDown)
        colour = bar.findColour (UiColourIds::scrollBarThumbOver, true);
    else
        colour = thumb;

    // The thumb is inset by 3 on each side across the bar, so the default width of 12 shows a
    // thumb 6 wide; along the bar it fills exactly the range passed in.
    const auto thumbArea = isScrollbarVertical
                               ? juce::Rectangle<int> (x + 3, thumbStartPosition, width - 6, thumbSize)
                               : juce::Rectangle<int> (thumbStartPosition, y + 3, thumbSize, height - 6);
    fillRoundedRect (g, thumbArea, colour, cornerSize);
}

//==============================================================================
juce::Font DefaultLookAndFeel::getPopupMenuFont()
{
    return getRegularFont().withHeight (16.0f);
}

// Measures with the font that drawPopupMenuItem() uses, so the two must change together. The extra
// 2.5 heights pay for what drawing takes beside the text: at 24 that is 60, against 27 for the
// icon column, 22 for the submenu arrow, 3 for the gap and 2 for the inset. The limit of height /
// 1.3 shrinks the 16-pixel font in rows lower than 20.8; a row 13 high gets 10.
void DefaultLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        // A separator is as high as a HorizontalLine: its 1-pixel line plus margins of 5 above and below.
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 11;
        return;
    }

    auto font = getPopupMenuFont();

    if (standardMenuItemHeight >= 1)
    {
        const auto maxFontHeight = (float) standardMenuItemHeight / 1.3f;
        if (font.getHeight() > maxFontHeight)
            font.setHeight (maxFontHeight);

        idealHeight = standardMenuItemHeight;
    }
    else
    {
        idealHeight = 24;
    }

    idealWidth = (int) ((float) idealHeight * 2.5f + (float) font.getStringWidth (text));
}

// The order matters: the two-pixel black frame goes first and the fill, inset by one, covers its
// inner ring, leaving a one-pixel border.
void DefaultLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, width, height, 2);
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (1, 1, juce::jmax (0, width - 2), juce::jmax (0, height - 2));
}

void DefaultLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcutKeyText,
                                            const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        drawHorizontalLine (g, area, juce::BorderSize<int> (5), findColour (UiColourIds::outline));
        return;
    }

    auto r = area.reduced (1);
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    // Comes after the highlight, which replaces even a colour passed by the caller, so an inactive
    // item is dimmed in whichever colour was picked.
    if (! isActive)
        colour = colour.withMultipliedAlpha (0.3f);

    auto font = getPopupMenuFont();
    const auto maxFontHeight = (float) area.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    const auto rowHeight = r.getHeight();
    // The icon column is taken off even when there is neither icon nor tick, so captions line up
    // in rows of equal height. An item 24 high leaves a rowHeight of 22 and a column of 22 + 5 =
    // 27; jmin stops at the width that is left.
    const auto iconArea = r.removeFromLeft (juce::jmin (rowHeight + rowHeight / 4, r.getWidth())).reduced (3);
    g.setColour (colour);

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea.toFloat(), iconPlacement, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        const auto tickArea = iconArea.toFloat().reduced (0.15f * (float) iconArea.getHeight());
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
    }

    if (hasSubMenu)
    {
        const auto square = r.removeFromRight (juce::jmin (r.getWidth(), rowHeight)).toFloat();
        const auto chevron = createSubMenuChevronPath();
        g.fillPath (chevron, chevron.getTransformToScaleToFit (square.reduced ((float) rowHeight / 4.0f), true));
    }

    r.removeFromRight (juce::jmin (3, r.getWidth()));
    g.setFont (font);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (0.95f));
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Path DefaultLookAndFeel::getTickShape (float)
{
    return createTickPath();
}

//==============================================================================
void DefaultLookAndFeel::createTabButtonShape (juce::TabBarButton& button, juce::Path& path, bool, bool)
{
    const auto area = button.getActiveArea().toFloat();
    path.clear();
    path.addRoundedRectangle (0.0f, 0.0f, area.getWidth(), area.getHeight(), cornerSize, cornerSize, true, true, false,
                              false);
}

void DefaultLookAndFeel::fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path,
                                             bool, bool)
{
    const auto colour = button.getTabBackgroundColour();

    // The front tab keeps its plain colour and gets no base line, so it looks open toward the page
    // below, while the others are darkened and closed off by the line.
    if (button.isFrontTab())
    {
        g.setColour (colour);
        g.fillPath (path);
        return;
    }

    g.setColour (colour.darker (0.2f));
    g.fillPath (path);

    // The base line ends at the active area's right edge, wherever the area starts.
    const auto area = button.getActiveArea();
    g.setColour (findColour (UiColourIds::mainText));
    g.fillRect (area.getX(), area.getHeight() - 1, area.getWidth(), 1);
}

void DefaultLookAndFeel::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    const auto area = button.getTextArea();
    const auto colour = findColour (UiColourIds::mainText);

    g.setColour (button.isEnabled() ? colour : colour.withMultipliedAlpha (disabledAlpha));
    g.setFont (getTabButtonFont (button, (float) area.getHeight()));
    g.drawText (button.getButtonText(), area, juce::Justification::centred, false);
}

void DefaultLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                        bool isMouseDown)
{
    juce::Path shape;
    createTabButtonShape (button, shape, isMouseOver, isMouseDown);
    fillTabButtonShape (button, g, shape, isMouseOver, isMouseDown);
    drawTabButtonText (button, g, isMouseOver, isMouseDown);
}

juce::Font DefaultLookAndFeel::getTabButtonFont (juce::TabBarButton&, float)
{
    return getButtonFont().withHeight (14.5f);
}

// Adds one tab depth as padding, half of it per side; the depth does not change the font, which is
// fixed at 14.5.
int DefaultLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    return getTabButtonFont (button, (float) tabDepth).getStringWidth (button.getButtonText()) +
           (int) (2.0f * getButtonTextPaddingRatio() * (float) tabDepth);
}

int DefaultLookAndFeel::getTabButtonOverlap (int)
{
    return -1;
}

//==============================================================================
juce::Rectangle<int> DefaultLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    // The 20 for the text and the 4 for the margin must match drawTooltip(), which recovers the
    // text height from the box height. At scale 1.5 the box is 30 + 6 = 36 high, drawing gets 36 -
    // 6 = 30 back, and both use a font of 24.
    const auto scale = getGuiScale();
    const auto textHeight = (int) (20.0f * scale);
    const auto font = getLabelBaseFont().withHeight ((float) textHeight * 0.8f);
    const auto w = font.getStringWidth (tipText) + (int) (14.0f * scale);
    const auto h = textHeight + (int) (4.0f * scale);
    const auto dx = (int) (10.0f * scale);
    const auto dy = (int) (6.0f * scale);

    // The box opens toward the middle of the parent: right of a point in the left half, left of
    // one in the right half, 10 pixels away at scale 1. A point exactly in the middle counts as
    // left.
    const auto x =
        screenPos.x <= parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x + dx : screenPos.x - (w + dx);
    // In the lower half the box goes fully above the point, as far from it as it is below a point in the upper half.
    const auto y =
        screenPos.y <= parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y + dy : screenPos.y - (h + dy);

    // Moves a box that would stick out back inside and shrinks one larger than the parent, so near
    // an edge the distances chosen above may not hold.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void DefaultLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto scale = getGuiScale();
    const auto corner = cornerSize * scale;
    const juce::Rectangle<int> bounds (width, height);

    fillRoundedRect (g, { 1, 1, juce::jmax (0, width - 2), juce::jmax (0, height - 2) },
                     findColour (juce::TooltipWindow::backgroundColourId), corner);
    drawRoundedRect (g, bounds, findColour (juce::TooltipWindow::outlineColourId), corner, scale);

    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.setFont (getLabelBaseFont().withHeight ((float) (height - (int) (4.0f * scale)) * 0.8f));
    g.drawText (text, bounds, juce::Justification::centred, false);
}

void DefaultLookAndFeel::drawProgressBar (juce::Graphics&, juce::ProgressBar&, int, int, double, const juce::String&) {}

void DefaultLookAndFeel::drawLevelMeter (juce::Graphics&, int, int, float) {}

//==============================================================================
void DefaultLookAndFeel::drawCornerResizer (juce::Graphics& g, int width, int height, bool isMouseOver,
                                            bool isMouseDragging)
{
    const auto isActive = isMouseOver || isMouseDragging;
    const auto w = (float) width;
    const auto h = (float) height;

    juce::Path triangle;
    // In a 16 x 16 component the corners are (4, 13), (13, 4) and (13, 13), so the triangle takes
    // the lower right half and stays clear of the edges.
    triangle.addTriangle (4.0f, h - 3.0f, w - 3.0f, 4.0f, w - 3.0f, h - 3.0f);

    g.setColour (isActive ? juce::Colour (0xff000000) : juce::Colour (0xff808080));
    g.strokePath (triangle, juce::PathStrokeType (1.0f));
    g.setColour (isActive ? juce::Colour (0xffccff52) : juce::Colour (0xff808080));
    g.fillPath (triangle);
}

void DefaultLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int width,
                                                     int height, int titleSpaceX, int, const juce::Image*, bool)
{
    g.fillAll (juce::Colour (0xffcbcbcb));
    g.setColour (juce::Colours::black);
    g.setFont (getRegularFont().withHeight (0.65f * (float) height));
    g.drawText (window.getName(), titleSpaceX, 0, width - titleSpaceX, height, juce::Justification::centredLeft, true);
}

// Places only the close button and keeps its size; the other two stay where they are. In a bar of
// 400 x 26 a 16 x 16 button lands at x = 383 and y = 5 + 3 = 8.
void DefaultLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleBarW, int titleBarH,
                                                        juce::Button*, juce::Button*, juce::Button* closeButton, bool)
{
    if (closeButton != nullptr)
        closeButton->setTopLeftPosition (titleBarW - closeButton->getWidth() - 1,
                                         (titleBarH - closeButton->getHeight()) / 2 + 3);
}

//==============================================================================
const juce::Drawable* DefaultLookAndFeel::getDefaultFolderImage()
{
    return folderImage.get();
}

const juce::Drawable* DefaultLookAndFeel::getDefaultDocumentFileImage()
{
    return documentImage.get();
}

void DefaultLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                             const juce::String& filename, juce::Image* icon,
                                             const juce::String& fileSizeDescription,
                                             const juce::String& fileTimeDescription, bool isDirectory,
                                             bool isItemSelected, int, juce::DirectoryContentsDisplayComponent& list)
{
    // DirectoryContentsDisplayComponent is not itself a Component, so the cast finds the widget
    // behind it. Asking that widget first lets a list override a colour; without one this
    // look-and-feel answers.
    auto* listComponent = dynamic_cast<juce::Component*> (&list);
    const auto colourOf = [this, listComponent] (int colourId)
    { return listComponent != nullptr ? listComponent->findColour (colourId) : findColour (colourId); };

    auto font = getRegularFont();
    g.setFont (font);

    if (isItemSelected)
        g.fillAll (colourOf (juce::DirectoryContentsDisplayComponent::highlightColourId));

    g.setColour (juce::Colours::black);
    const juce::Rectangle<int> iconArea (2, 2, 28, height - 4);

    if (icon != nullptr && icon->isValid())
    {
        g.drawImageWithin (*icon, iconArea.getX(), iconArea.getY(), iconArea.getWidth(), iconArea.getHeight(),
                           iconPlacement);
    }
    else if (const auto* image = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
    {
        image->drawWithin (g, iconArea.toFloat(), iconPlacement, 1.0f);
    }

    g.setColour (colourOf (juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (font.withHeight (0.7f * (float) height));

    // Size and date appear only for files in rows wider than 450. At width 600 the name runs from
    // 32, just past the icon area, to 420, the size ends at 472 and the date fills 480 to 592; the
    // 8 pixels taken off keep the columns apart.
    if (width > 450 && ! isDirectory)
    {
        const auto sizeX = juce::roundToInt (0.7f * (float) width);
        const auto dateX = juce::roundToInt (0.8f * (float) width);

        g.drawFittedText (filename, 32, 0, sizeX - 32, height, juce::Justification::centredLeft, 1);

        g.setFont (font.withHeight (0.5f * (float) height));
        g.setColour (juce::Colour (0xff555555));
        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight,
                          1);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight,
                          1);
    }
    else
    {
        g.drawFittedText (filename, 32, 0, width - 32, height, juce::Justification::centredLeft, 1);
    }
}

juce::Button* DefaultLookAndFeel::createFileBrowserGoUpButton()
{
    auto button =
        std::make_unique<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageOnButtonBackground);

    // setImages() keeps its own copy of the drawable, so the local one may be destroyed at the end
    // of this statement. With no image the button is still returned, without a picture.
    if (const auto image = createGoUpImage())
        button->setImages (image.get());

    button->setWantsKeyboardFocus (false);
    return button.release(); // JUCE's file browser takes ownership
}

// Works from the right: the preview takes a third of the width and the other parts share what is
// left after a 4-pixel gap. At 600 the preview covers 400 to 600 and w becomes 396, so the path
// box is 340 wide and the button runs from 346 to 396.
void DefaultLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                     juce::DirectoryContentsDisplayComponent* fileList,
                                                     juce::FilePreviewComponent* preview,
                                                     juce::ComboBox* currentPathBox, juce::TextEditor*,
                                                     juce::Button* goUpButton)
{
    auto w = browser.getWidth();

    if (preview != nullptr)
    {
        preview->setBounds (w - w / 3, 0, w / 3, browser.getHeight());
        w = w - w / 3 - 4;
    }

    if (currentPathBox != nullptr)
        currentPathBox->setBounds (0, 0, w - 56, 22);

    if (goUpButton != nullptr)
        goUpButton->setBounds (w - 50, 0, 50, 22);

    // The cast yields null for a null list too, so one test covers both cases. The 26 is the
    // 22-pixel top row plus a gap of 4.
    if (auto* listComponent = dynamic_cast<juce::Component*> (fileList))
        listComponent->setBounds (0, 26, w, browser.getHeight() - 26);
}
