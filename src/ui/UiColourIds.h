#pragma once

/** The framework's own colour identifiers, grouped by the area that reads them.

    The colour schemes of DefaultLookAndFeel give most of them a value in both themes; a few are only ever set
    by components on themselves. Numbers above 0x7fffffff are stored as the negative int that JUCE's int-based
    colour API sees.
*/
namespace UiColourIds
{
// Window frame
inline constexpr int windowBackground = 0xf001001;
inline constexpr int windowTitleBar = 0xf001002;
inline constexpr int windowTitleText = 0xf001003;
inline constexpr int windowCloseIcon = 0xf001004;
inline constexpr int windowCloseIconOver = 0xf001005;

// About window
inline constexpr int aboutBackground = 0xf002000;
inline constexpr int aboutLinkText = 0xf002002;
inline constexpr int aboutFirstCaption = 0xf002003;
inline constexpr int aboutSecondCaption = 0xf002004;

// Dialogs and general
inline constexpr int mainText = 0xf00a001;
inline constexpr int secondaryText = 0xf00a002;
inline constexpr int errorText = 0xf00a003;
inline constexpr int defaultButtonBackground = 0xf00a004;
inline constexpr int popupIcon = 0xf00a005;
inline constexpr int linkButtonIcon = 0xf00a006;
inline constexpr int popupIconOver = 0xf00a007;
inline constexpr int outline = 0xf00a008;
inline constexpr int toggleFill = 0xf00a009;
inline constexpr int defaultButtonIcon = 0xf00a00b;
inline constexpr int buttonFrameOff = 0xf00a00c;
inline constexpr int buttonFrameOn = 0xf00a00d;
inline constexpr int textFieldText = 0xf00a00e;
inline constexpr int textFieldBackground = 0xf00a00f;
inline constexpr int textFieldBackgroundReadOnly = 0xf00a010;
inline constexpr int scrollBarThumbOver = 0xf00a011;

// Icon buttons
inline constexpr int iconButtonNormal = 0xf00b001;
inline constexpr int iconButtonNormalOn = 0xf00b002;
inline constexpr int iconButtonOver = 0xf00b003;
inline constexpr int iconButtonOverOn = 0xf00b004;

// Separators
inline constexpr int separatorLine = 0xf00d001;

// Search field and window top-bar buttons
inline constexpr int searchEmptyText = 0xf00e001;
inline constexpr int searchIcon = 0xf00e002;
inline constexpr int searchIconOver = 0xf00e003; // set by components on themselves only

// Enumeration picker
inline constexpr int enumPickerBackground = 0xf00f000;
inline constexpr int enumPickerFrame = 0xf00f001;
inline constexpr int enumPickerTileText = 0xf00f002;
inline constexpr int enumPickerEntryText = 0xf00f003;
inline constexpr int enumPickerEntryTextCurrent = 0xf00f004;
inline constexpr int enumPickerCaptionText = 0xf00f005;

// Any/All switch of a tag group row, set by the row on its switch only
inline constexpr int anyAllSwitchText = 0xf00c001;
inline constexpr int anyAllSwitchIcon = 0xf00c002;
inline constexpr int anyAllSwitchIconOver = 0xf00c003;

// Check boxes
inline constexpr int checkBoxBox = 0xf010001;
inline constexpr int checkBoxTick = 0xf010002;

// Text displays
inline constexpr int textDisplayBackground = (int) 0xf0009001;
inline constexpr int textDisplayText = (int) 0xf0009002;
inline constexpr int numericDisplayFrame = (int) 0xf0009003;
inline constexpr int textDisplaySecondaryText = (int) 0xf0009004;

// Preset-name arrows, set by skins on the display only
inline constexpr int presetNameArrow = (int) 0xf0009101;
inline constexpr int presetNameArrowOver = (int) 0xf0009102;

// Analyser view, set by the view on itself only
inline constexpr int analyserFirst = (int) 0xf000a000;
inline constexpr int analyserLast = (int) 0xf000a005;

// Skin frame panel, set once by the look-and-feel and kept in both themes
inline constexpr int framePanelBackground = 0x1001f00;
inline constexpr int framePanelBorder = 0x1001f01;
inline constexpr int framePanelText = 0x1001f02;

// Vector knob of an image knob without image
inline constexpr int vectorKnob = (int) 0xff000000;
inline constexpr int vectorKnobOver = (int) 0xff000001;

// Clickable label, read from the label itself; no scheme defines them
inline constexpr int clickableLabelTextOver = (int) 0xff001001;
inline constexpr int clickableLabelText = (int) 0xff001002;

// Content browser
inline constexpr int browserSeparator = 0xe00a001;
inline constexpr int paneHeaderText = 0xe00a002;
inline constexpr int paneHeaderIcon = 0xe00a003;
inline constexpr int paneHeaderIconOver = 0xe00a004;
inline constexpr int sourcesSelectedText = 0xe00a005;
inline constexpr int sourcesText = 0xe00a006;
inline constexpr int sourcesIconOver = 0xe00a007;
inline constexpr int searchBackground = 0xe00a008;
inline constexpr int searchOutline = 0xe00a009;
inline constexpr int searchText = 0xe00a00a;
inline constexpr int searchHighlightedText = 0xe00a00b;
inline constexpr int searchHighlight = 0xe00a00c;
inline constexpr int searchCaret = 0xe00a00d;
inline constexpr int searchFieldEmptyText = 0xe00a00e;
inline constexpr int searchFieldIcon = 0xe00a00f;
inline constexpr int searchFieldIconOver = 0xe00a010;
inline constexpr int tagGroupCaption = 0xe00a011;
inline constexpr int tagGroupOperatorIcon = 0xe00a012;
inline constexpr int tagGroupOperatorIconOver = 0xe00a013;
inline constexpr int tagGroupFrame = 0xe00a014;
inline constexpr int tagChipBackground = 0xe00a015;
inline constexpr int tagChipBackgroundSelected = 0xe00a016;
inline constexpr int tagChipText = 0xe00a017;
inline constexpr int tagChipBackgroundDisabled = 0xe00a018;
inline constexpr int tagChipTextDisabled = 0xe00a019;
inline constexpr int tagChipFrame = 0xe00a01a;
inline constexpr int resultsBackground = 0xe00a01b;
inline constexpr int resultsText = 0xe00a01c;
inline constexpr int resultsTextOver = 0xe00a01d;
inline constexpr int resultsSelectedText = 0xe00a01e;
inline constexpr int resultsSelectedTextOver = 0xe00a01f;
inline constexpr int resultsBackgroundOver = 0xe00a020;
inline constexpr int resultsSelectedBackground = 0xe00a021;
inline constexpr int resultsColumnSeparator = 0xe00a022;
inline constexpr int resultsFirstIconButton = 0xe00a023;
inline constexpr int resultsFirstIconButtonOn = 0xe00a024;
inline constexpr int resultsSecondIconButton = 0xe00a025;
inline constexpr int resultsSecondIconButtonOn = 0xe00a026;
inline constexpr int itemInfoIconButton = 0xe00a029;
inline constexpr int itemInfoIconButtonOver = 0xe00a02a;
inline constexpr int infoFieldBackgroundReadOnly = 0xe00a02b;
inline constexpr int infoFieldBackground = 0xe00a02c;
inline constexpr int infoFieldOutline = 0xe00a02d;
inline constexpr int infoFieldText = 0xe00a02e;
inline constexpr int infoFieldHighlightedText = 0xe00a02f;
inline constexpr int infoFieldHighlight = 0xe00a030;
inline constexpr int infoFieldCaret = 0xe00a031;
} // namespace UiColourIds
