/*
 * Draws and lays out a window's title bar, frame, icon and close button around a content area. A
 * subclass reports its content size through getContentSize; updateSize adds the surroundings and
 * sets the size, and resized() then works out contentArea for the subclass to fill. Closing goes
 * through visibility: the button hides the window, and visibilityChanged calls onHidden.
 */
#include "ui/WindowComponent.h"

#include "ui/BuiltInIcons.h"
#include "ui/UiColourIds.h"

namespace
{
// A folder outline: the default title-bar icon.
constexpr const char* folderSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">
<path fill="#000000" d="M64 96h128l48 48h208c17.7 0 32 14.3 32 32v240c0 17.7-14.3 32-32 32H64c-17.7 0-32-14.3-32-32V128c0-17.7 14.3-32 32-32zm0 48v272h384V192H220.1l-48-48H64z"/>
</svg>)";

constexpr int minimumWidth = 150;
constexpr int minimumHeight = 80;
constexpr int closeIconSize = 14;
} // namespace

WindowComponent::WindowComponent()
{
    auto cross = createBuiltInIcon (0);
    // The button gets a second image for the over state so that lookAndFeelChanged can colour the
    // two apart. DrawableButton makes its own copies, so these locals may end with the
    // constructor.
    auto crossOver = cross != nullptr ? cross->createCopy() : nullptr;
    closeButton.setImages (cross.get(), crossOver.get());
    closeButton.setWantsKeyboardFocus (false);
    closeButton.setSize (titleBarHeight, titleBarHeight);
    // An indent of (34 - 14) / 2 = 10 on each side leaves a cross of 14 in a button as high as the
    // title bar.
    closeButton.setEdgeIndent ((titleBarHeight - closeIconSize) / 2);
    closeButton.addListener (this);
    closeButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    closeButton.setColour (UiColourIds::buttonFrameOff, juce::Colours::transparentBlack);
    addChildComponent (closeButton);

    setIcon (createDrawableFromSvg (folderSvg, (int) std::strlen (folderSvg)));

    title.setBorderSize (juce::BorderSize<int> (0));
    title.setColour (juce::Label::textColourId, juce::Colours::white);
    title.setFont (title.getFont().withHeight (15.0f).boldened());
    addAndMakeVisible (title);

    setOpaque (true);
    closeButton.setVisible (closeButtonShown);
    repaint();
    resized();
}

WindowComponent::~WindowComponent() = default;

void WindowComponent::updateSize()
{
    int w = 0, h = 0;
    getContentSize (w, h);
    // With the default margins of 10 and frame of 3, content of 200 x 100 needs 200 + 20 + 6 = 226
    // by 100 + 34 + 20 + 3 = 157. resized() takes the same amounts off again, so the two must
    // change together.
    const auto b = juce::jmax (borderThickness, 0);
    const auto width = w + contentMargins.getLeftAndRight() + 2 * b;
    // The title bar stands in for the top frame.
    const auto height = h + titleBarHeight + contentMargins.getTopAndBottom() + b;
    // The minimum holds for the whole window: empty content needs only 26 x 57, so it gets 150 x
    // 80 and a contentArea of 124 x 23.
    const auto newWidth = juce::jmax (width, minimumWidth);
    const auto newHeight = juce::jmax (height, minimumHeight);

    // Measuring may have resized the content, so lay it out again even when the window keeps its size.
    if (newWidth == getWidth() && newHeight == getHeight())
        resized();
    else
        setSize (newWidth, newHeight);
}

void WindowComponent::setCloseButtonVisible (bool shouldBeVisible)
{
    if (shouldBeVisible == closeButtonShown)
        return;

    closeButtonShown = shouldBeVisible;
    closeButton.setVisible (shouldBeVisible);
    repaint();
}

void WindowComponent::setBorderThickness (int newThickness)
{
    if (newThickness == borderThickness)
        return;

    // This lays the window out again within its present size, so a thicker frame takes room from
    // the content until updateSize() is called.
    borderThickness = newThickness;
    resized();
}

void WindowComponent::setContentMargins (const juce::BorderSize<int>& newMargins)
{
    if (newMargins == contentMargins)
        return;

    // As with the frame, the window keeps its size until updateSize() is called.
    contentMargins = newMargins;
    resized();
}

void WindowComponent::setIcon (std::unique_ptr<juce::Drawable> drawing)
{
    icon.setDrawable (std::move (drawing));
}

void WindowComponent::getContentSize (int& width, int& height)
{
    width = 0;
    height = 0;
}

//==============================================================================
void WindowComponent::visibilityChanged()
{
    // A subclass that overrides this must call it, or onHidden is no longer told.
    if (! isVisible() && onHidden != nullptr)
        onHidden();
}

void WindowComponent::lookAndFeelChanged()
{
    title.setColour (juce::Label::textColourId, findColour (UiColourIds::windowTitleText));

    // The drawing is recoloured by searching for its present colour, so the members remember that
    // colour, starting from black. It moves on only when replaceColour found something to change;
    // otherwise the next search would look for a colour the drawing does not have.
    const auto recolour = [] (juce::Drawable* image, juce::Colour& present, juce::Colour wanted)
    {
        if (image != nullptr && image->replaceColour (present, wanted))
            present = wanted;
    };

    recolour (closeButton.getNormalImage(), closeIconColour, findColour (UiColourIds::windowCloseIcon));
    recolour (closeButton.getOverImage(), closeIconOverColour, findColour (UiColourIds::windowCloseIconOver));
}

void WindowComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (UiColourIds::windowBackground));

    g.setColour (findColour (UiColourIds::windowTitleBar));
    g.fillRect (0, 0, getWidth(), juce::jmax (titleBarHeight, 0));

    // The frame uses the title bar's colour, still set from above, and has no top side because the
    // title bar fills it.
    if (borderThickness >= 1)
    {
        g.fillRect (0, getHeight() - borderThickness, getWidth(), borderThickness);
        g.fillRect (0, 0, borderThickness, getHeight());
        g.fillRect (getWidth() - borderThickness, 0, borderThickness, getHeight());
    }
}

void WindowComponent::resized()
{
    // The constructor calls this before there is a size; contentArea then stays as it was.
    if (getWidth() < 1 || getHeight() < 1)
        return;

    contentArea = getLocalBounds()
                      .withTrimmedLeft (borderThickness + contentMargins.getLeft())
                      .withTrimmedRight (borderThickness + contentMargins.getRight())
                      .withTrimmedTop (titleBarHeight + contentMargins.getTop())
                      .withTrimmedBottom (borderThickness + contentMargins.getBottom());

    closeButton.setTopRightPosition (getWidth(), 0);

    // With a title bar of 34 the title starts at 11 plus the icon's width and at y 7, which
    // centres its height of 20.
    const auto iconWidth = icon.hasDrawable() ? icon.getWidth() : 0;
    title.setBounds ((int) ((float) titleBarHeight * 0.33f) + iconWidth, (titleBarHeight - 20) / 2,
                     getWidth() - 2 * titleBarHeight, 20);
}

void WindowComponent::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        setVisible (false);
}
