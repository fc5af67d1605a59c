#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultSliderLAF.h"
#include "ui/GuiTheme.h"
#include "ui/HardLabel.h"
#include "ui/WindowComponent.h"

/** The look-and-feel of every framework window and widget: flat rounded shapes of corner 4, one-pixel outlines,
    the embedded fonts, and the colours of the process-wide GUI theme.

    Unless built on a fixed theme, it follows the shared GuiTheme for its whole life: the current theme's colour scheme
    is written into its colour table when it is constructed and again after every change of theme. It also answers every
   font request of the process from the embedded typefaces while it is JUCE's default look-and-feel. Message thread
   only.
*/
class DefaultLookAndFeel : public GuiTheme::Listener,
                           public DefaultSliderLAF,
                           public WindowComponent::LookAndFeelMethods,
                           public HardLabel::LookAndFeelMethods
{
public:
    /** With fixedTheme false the look-and-feel joins the shared theme and follows it, and theme is not read; with
        fixedTheme true it keeps the scheme of the given theme whatever the shared one does. */
    explicit DefaultLookAndFeel (bool fixedTheme = false, const int& theme = 0);
    ~DefaultLookAndFeel() override;

    //==============================================================================
    /** Switches the colour table to the scheme of the theme; does nothing when that theme was applied last. Themes
        other than 1 and 3 change no colour but are still remembered as applied.
    */
    void applyTheme (const int& newTheme);

    /** Points the tooltips at a GUI scale owned elsewhere (null means 1.0). The value must outlive this object, or
        be reset to null first.
    */
    void setGuiScale (const float* scale) noexcept { guiScale = scale; }

    //==============================================================================
    virtual juce::Font getLabelBaseFont();
    virtual juce::Font getBoldFont();
    virtual juce::Font getRegularFont();
    /** Text-button font height as a share of the button height. */
    virtual float getButtonFontHeightRatio();
    /** Text padding on each side of a text button as a share of its height. */
    virtual float getButtonTextPaddingRatio();
    virtual juce::Font getButtonFont();

    //==============================================================================
    void themeChanged() override;
    juce::Font getWindowTitleFont() override;
    void windowDecorationHook() override {}

    /** Only the text, in the label's text colour at half alpha while disabled, inside its border on one line. */
    void drawHardLabel (juce::Graphics&, juce::Label&) override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    int getTextButtonWidthToFitText (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;
    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    juce::Font getLabelFont (juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    bool areScrollbarButtonsVisible() override;
    int getDefaultScrollbarWidth() override;
    int getScrollbarButtonSize (juce::ScrollBar&) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

    //==============================================================================
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Path getTickShape (float height) override;

    void createTabButtonShape (juce::TabBarButton&, juce::Path&, bool isMouseOver, bool isMouseDown) override;
    void fillTabButtonShape (juce::TabBarButton&, juce::Graphics&, const juce::Path&, bool isMouseOver,
                             bool isMouseDown) override;
    void drawTabButtonText (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    int getTabButtonOverlap (int tabDepth) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;
    void drawLevelMeter (juce::Graphics&, int width, int height, float level) override;

    void drawCornerResizer (juce::Graphics&, int width, int height, bool isMouseOver, bool isMouseDragging) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int width, int height, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    const juce::Drawable* getDefaultFolderImage() override;
    const juce::Drawable* getDefaultDocumentFileImage() override;
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent&) override;
    juce::Button* createFileBrowserGoUpButton() override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;

private:
    juce::SharedResourcePointer<GuiTheme> theme;
    const bool followsSharedTheme;
    const float* guiScale = nullptr; // owned by whoever set it (the editor); null means 1.0
    std::unique_ptr<juce::Drawable> folderImage, documentImage, comboArrow;
    juce::Colour comboArrowColour { 0xff000000 }; // the colour comboArrow is drawn in now
    int appliedTheme = 0;

    void applyColourScheme1();
    void applyColourScheme3();
    void recolourComboArrow (juce::Colour newColour);
    float getGuiScale() const noexcept { return guiScale != nullptr ? *guiScale : 1.0f; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultLookAndFeel)
};
