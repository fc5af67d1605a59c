/*
 * Holds the colours of two themes in one table, each row pairing a JUCE or UiColourIds colour id
 * with its value in theme 1 and in theme 3. The table is built once, on the first call of
 * getColourSchemeEntries(), and handed out by const reference after that. DefaultLookAndFeel loops
 * over it on a theme change and passes one column to setColour, so a colour kept here needs no
 * other code to follow the theme. Since both columns share a row, a switch overwrites every value
 * that the other column had set.
 */
#include "ui/ColourSchemes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiColourIds.h"

namespace
{
// Returns the rows in the order written, which does not matter as long as each id occurs once:
// DefaultLookAndFeel calls setColour row by row, so with a repeated id the later row would win
// without a warning. The fields are filled by position (id, theme 1, theme 3) and both colours
// have the same type, so a swapped pair compiles and shows only on screen. An id with no row keeps
// the value it had before the switch; juce::PopupMenu::highlightedTextColourId is one that
// DefaultLookAndFeel reads without a row here.
std::vector<ColourSchemeEntry> makeEntries()
{
    using juce::Colour;
    using namespace UiColourIds;

    // Both themes use the same overlay for a held key, so this colour and the next one fill both
    // columns of their rows. Those rows give the ids as numbers, which needs no declaration from
    // juce_audio_utils, the module with MidiKeyboardComponent; the compiler therefore cannot
    // notice if the numbers stop matching JUCE's.
    const auto keyOverlay = Colour (0xffff6c00);
    // brighter() moves each channel toward 255 and keeps the alpha. With 0.6 the distance to 255
    // is divided by 1.6: green 0x6c (108) is 147 away, which becomes about 92 and gives 163, and
    // blue rises from 0 to 95. The result is 0xffffa35f, and it follows when keyOverlay is edited.
    const auto keyOverOverlay = keyOverlay.brighter (0.6f);

    // An entry of 0x00000000 means "draw nothing" rather than black where the fill and outline
    // helpers of DefaultLookAndFeel are used, as they skip a fully transparent colour. They also
    // set the alpha to 1 or 0.5, so a half-transparent entry drawn through them comes out opaque
    // on an enabled widget. The column separator is computed: 0.85 of the way from the text colour
    // to the row background, which for theme 1 (0 to 205) gives a grey near 174. Its inputs repeat
    // the resultsText and resultsBackground values, so change them together.
    return {
        { juce::TextButton::buttonColourId, Colour (0xffe5e5e5), Colour (0xff181818) },
        { juce::TextButton::buttonOnColourId, Colour (0xfff25e0d), Colour (0xffc2810e) },
        { juce::TextButton::textColourOffId, Colour (0xff871d1d), Colour (0xffc2810e) },
        { juce::TextButton::textColourOnId, Colour (0xff871d1d), Colour (0xffc2810e) },
        { juce::TextEditor::backgroundColourId, Colour (0xffffffff), Colour (0xff54524e) },
        { juce::TextEditor::textColourId, Colour (0xff000000), Colour (0xffffffff) },
        { juce::TextEditor::highlightColourId, Colour (0xfff25e0d), Colour (0xffffffff) },
        { juce::TextEditor::highlightedTextColourId, Colour (0xff000000), Colour (0xff181818) },
        { juce::CaretComponent::caretColourId, Colour (0xff000000), Colour (0xffffffff) },
        { juce::TextEditor::outlineColourId, Colour (0xff747474), Colour (0xff54524e) },
        { juce::Label::backgroundColourId, Colour (0x00000000), Colour (0x00000000) },
        { juce::Label::textColourId, Colour (0xff000000), Colour (0xffc1ab8c) },
        { juce::Label::outlineColourId, Colour (0x00000000), Colour (0x00000000) },
        { juce::ScrollBar::thumbColourId, Colour (0xff6e6e6e), Colour (0xff54524e) },
        { juce::PopupMenu::textColourId, Colour (0xff000000), Colour (0xffc1ab8c) },
        { juce::PopupMenu::backgroundColourId, Colour (0xffb6b6b6), Colour (0xff262623) },
        { juce::PopupMenu::highlightedBackgroundColourId, Colour (0xfff25e0d), Colour (0xff54524e) },
        { juce::ComboBox::textColourId, Colour (0xff000000), Colour (0xffc1ab8c) },
        { juce::ComboBox::backgroundColourId, Colour (0xffffffff), Colour (0xff262623) },
        { juce::ComboBox::outlineColourId, Colour (0xff747474), Colour (0xff54524e) },
        { juce::TooltipWindow::backgroundColourId, Colour (0xff000000), Colour (0xff181818) },
        { juce::TooltipWindow::textColourId, Colour (0xffffffff), Colour (0xffc1ab8c) },
        { juce::TooltipWindow::outlineColourId, Colour (0xff747474), Colour (0xff54524e) },
        { juce::DrawableButton::textColourId, Colour (0xff000000), Colour (0xffc2810e) },
        { juce::DrawableButton::backgroundColourId, Colour (0xfff0f0f0), Colour (0x00000000) },
        { juce::DrawableButton::backgroundOnColourId, Colour (0xfff0f0f0), Colour (0x00000000) },
        { 0x1005003 /* MidiKeyboardComponent::mouseOverKeyOverlayColourId */, keyOverOverlay, keyOverOverlay },
        { 0x1005004 /* MidiKeyboardComponent::keyDownOverlayColourId */, keyOverlay, keyOverlay },

        { windowBackground, Colour (0xffb6b6b6), Colour (0xff181818) },
        { windowTitleBar, Colour (0xff000000), Colour (0xff262623) },
        { windowTitleText, Colour (0xffffffff), Colour (0xffc1ab8c) },
        { windowCloseIcon, Colour (0xffffffff), Colour (0xffc1ab8c) },
        { windowCloseIconOver, Colour (0xfff25e0d), Colour (0xffffffff) },
        { aboutBackground, Colour (0xff000000), Colour (0xff000000) },
        { aboutLinkText, Colour (0xffff8c00), Colour (0xffc2810e) },
        { aboutFirstCaption, Colour (0xffffffff), Colour (0xffffffff) },
        { aboutSecondCaption, Colour (0xffffffff), Colour (0xffffffff) },

        { mainText, Colour (0xff000000), Colour (0xffc1ab8c) },
        { secondaryText, Colour (0xff7d7d7d), Colour (0xff54524e) },
        { errorText, Colour (0xffff0000), Colour (0xffc2810e) },
        { defaultButtonBackground, Colour (0xff72833f), Colour (0xffc2810e) },
        { popupIcon, Colour (0xfff25e0d), Colour (0xffc2810e) },
        { linkButtonIcon, Colour (0xff871d1d), Colour (0xff54524e) },
        { popupIconOver, Colour (0xffffffff), Colour (0xffffffff) },
        { outline, Colour (0xff838383), Colour (0xff54524e) },
        { toggleFill, Colour (0xffffffff), Colour (0xff54524e) },
        { defaultButtonIcon, Colour (0xffe5e5e5), Colour (0xff181818) },
        { buttonFrameOff, Colour (0xff514747), Colour (0xffc2810e) },
        { buttonFrameOn, Colour (0xff514747), Colour (0xffc2810e) },
        { textFieldText, Colour (0xff000000), Colour (0xffc1ab8c) },
        { textFieldBackground, Colour (0xffffffff), Colour (0xff262623) },
        { textFieldBackgroundReadOnly, Colour (0x00000000), Colour (0x00000000) },
        { scrollBarThumbOver, Colour (0xff000000), Colour (0xffffffff) },

        { iconButtonNormal, Colour (0xff871d1d), Colour (0xffc2810e) },
        { iconButtonNormalOn, Colour (0xff871d1d), Colour (0xffc2810e) },
        { iconButtonOver, Colour (0xff871d1d), Colour (0xffc2810e) },
        { iconButtonOverOn, Colour (0xff871d1d), Colour (0xffc2810e) },
        { separatorLine, Colour (0xff838383), Colour (0xff54524e) },
        { searchEmptyText, Colour (0xffffffff), Colour (0xff54524e) },
        { searchIcon, Colour (0xfff25e0d), Colour (0xffc2810e) },
        { enumPickerBackground, Colour (0xff181d23), Colour (0xff181818) },
        { enumPickerFrame, Colour (0xff000000), Colour (0xff000000) },
        { enumPickerTileText, Colour (0xffabf0fb), Colour (0xffffffff) },
        { enumPickerEntryText, Colour (0xff008890), Colour (0xffc2810e) },
        { enumPickerEntryTextCurrent, Colour (0xffabf0fb), Colour (0xffffffff) },
        { enumPickerCaptionText, Colour (0xff000000), Colour (0xffc1ab8c) },
        { checkBoxBox, Colour (0xff747474), Colour (0xff54524e) },
        { checkBoxTick, Colour (0xffffffff), Colour (0xff262623) },

        { textDisplayBackground, Colour (0xffffffff), Colour (0xff54524e) },
        { textDisplayText, Colour (0xff000000), Colour (0xffffffff) },
        { numericDisplayFrame, Colour (0xff747474), Colour (0xff54524e) },
        { textDisplaySecondaryText, Colour (0x00000000), Colour (0x00000000) },

        // The image knob draws a plain vector knob in these when its skin gives no image.
        { vectorKnob, Colour (0xff747474), Colour (0xff54524e) },
        { vectorKnobOver, Colour (0xfff25e0d), Colour (0xffc2810e) },

        { browserSeparator, Colour (0xff838383), Colour (0xff262623) },
        { paneHeaderText, Colour (0xff000000), Colour (0xffc1ab8c) },
        { paneHeaderIcon, Colour (0xff871d1d), Colour (0xffc2810e) },
        { paneHeaderIconOver, Colour (0xffffffff), Colour (0xffffffff) },
        { sourcesSelectedText, Colour (0xff000000), Colour (0xffc1ab8c) },
        { sourcesText, Colour (0xff7d7d7d), Colour (0xff54524e) },
        { sourcesIconOver, Colour (0xff871d1d), Colour (0xffffffff) },
        { searchBackground, Colour (0xffffffff), Colour (0x00000000) },
        { searchOutline, Colour (0xff747474), Colour (0xff54524e) },
        { searchText, Colour (0xff000000), Colour (0xffc1ab8c) },
        { searchHighlightedText, Colour (0xff000000), Colour (0xff181818) },
        { searchHighlight, Colour (0xfff25e0d), Colour (0xffffffff) },
        { searchCaret, Colour (0xff000000), Colour (0xffffffff) },
        { searchFieldEmptyText, Colour (0xffa4a4a4), Colour (0xff54524e) },
        { searchFieldIcon, Colour (0xff000000), Colour (0xff54524e) },
        { searchFieldIconOver, Colour (0xfff25e0d), Colour (0xffffffff) },
        { tagGroupCaption, Colour (0xff000000), Colour (0xffc1ab8c) },
        { tagGroupOperatorIcon, Colour (0xff871d1d), Colour (0xffc2810e) },
        { tagGroupOperatorIconOver, Colour (0xffffffff), Colour (0xffffffff) },
        { tagGroupFrame, Colour (0xff838383), Colour (0xff54524e) },
        { tagChipBackground, Colour (0xff655753), Colour (0xff666666) },
        { tagChipBackgroundSelected, Colour (0xffd76f00), Colour (0xffc2810e) },
        { tagChipText, Colour (0xffffffff), Colour (0xff181818) },
        { tagChipBackgroundDisabled, Colour (0xffb4b4b4), Colour (0x00000000) },
        { tagChipTextDisabled, Colour (0xff252525), Colour (0xffc1ab8c) },
        { tagChipFrame, Colour (0xff838383), Colour (0xff666666) },
        { resultsBackground, Colour (0xffcdcdcd), Colour (0xff262623) },
        { resultsText, Colour (0xff000000), Colour (0xffc1ab8c) },
        { resultsTextOver, Colour (0xff000000), Colour (0xffffffff) },
        { resultsSelectedText, Colour (0xff000000), Colour (0xff181818) },
        { resultsSelectedTextOver, Colour (0xffffffff), Colour (0xffffffff) },
        { resultsBackgroundOver, Colour (0xffffffff), Colour (0xff54524e) },
        { resultsSelectedBackground, Colour (0xfff2af0d), Colour (0xffc2810e) },
        { resultsColumnSeparator, Colour (0xff000000).interpolatedWith (Colour (0xffcdcdcd), 0.85f),
          Colour (0xffc1ab8c).interpolatedWith (Colour (0xff262623), 0.85f) },
        { resultsFirstIconButton, Colour (0xff808080), Colour (0xff181818) },
        { resultsFirstIconButtonOn, Colour (0xff000000), Colour (0xffffffff) },
        { resultsSecondIconButton, Colour (0xff808080), Colour (0xff181818) },
        { resultsSecondIconButtonOn, Colour (0xffff0000), Colour (0xffff0000) },
        { itemInfoIconButton, Colour (0xff871d1d), Colour (0xffc2810e) },
        { itemInfoIconButtonOver, Colour (0xffffffff), Colour (0xffffffff) },
        { infoFieldBackgroundReadOnly, Colour (0x00000000), Colour (0x00000000) },
        { infoFieldBackground, Colour (0xffffffff), Colour (0xff262623) },
        { infoFieldOutline, Colour (0xff747474), Colour (0xff54524e) },
        { infoFieldText, Colour (0xff000000), Colour (0xffc1ab8c) },
        { infoFieldHighlightedText, Colour (0xff000000), Colour (0xff181818) },
        { infoFieldHighlight, Colour (0xfff25e0d), Colour (0xffffffff) },
        { infoFieldCaret, Colour (0xff000000), Colour (0xffffffff) },
    };
}
} // namespace

// The reference stays valid until static destruction at exit, and the vector is const, so callers
// may keep it, or pointers to its rows, and loop over it from several threads without a lock.
// Nothing can be added at run time; a new colour needs a row in makeEntries().
const std::vector<ColourSchemeEntry>& getColourSchemeEntries()
{
    // A function-local static is initialised on the first call, and C++11 makes threads that
    // arrive meanwhile wait until the vector is complete. It also removes any dependence on the
    // initialisation order of globals in other source files: one whose constructor asks for the
    // table still finds it filled.
    static const auto entries = makeEntries();
    return entries;
}
