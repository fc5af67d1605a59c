#pragma once

#include "browser/FilterComp.h"
#include "browser/ItemInfo.h"
#include "browser/PaneBlockHeader.h"
#include "content/ItemAttributes.h"
#include "ui/HorizontalLine.h"
#include "ui/InputTextWindow.h"
#include "ui/TextEditorEx.h"

/**
    The dialog that names a preset before it is saved: a name dialog with an optional "Attributes" section in which
    the new preset's tags, author and description are set. Each of the three blocks is edited in place and
    confirmed or cancelled on its own; while one is edited the name, the section header and the dialog's buttons
    are locked. The caller owns the dialog and, after the answer, reads the name (getText), getEditedAttributes and
    the open states of the section and its blocks. Message thread only.
*/
class SavePresetWindow : public Vq7::InputTextWindow
{
public:
    /** What the dialog shows and starts from. */
    struct Attributes
    {
        bool showAttributes = false;
        bool showAuthor = true;
        bool showDescription = true;
        bool attributesOpen = false;
        bool tagsOpen = true;
        bool authorOpen = true;
        bool descriptionOpen = true;
        ItemAttributes itemAttributes;
        FilterDesign tagDesign;   // the groups offered for tagging
        FilterDesign fixedDesign; // the sources' groups, which the tag editor does not let the user edit
    };

    /** A name is valid when it is not empty; whether it exists is the caller's question after OK. Takes ownership
        of the filter, which may be null. Draws with the look-and-feel (which must outlive it) from the start: the
        tags it shows read their colours as they are made. */
    SavePresetWindow (Caller* caller, const juce::String& title, const juce::String& message,
                      const juce::String& initialName, const Attributes& attributes, CharactersInputFilter* filter,
                      juce::LookAndFeel& lookAndFeel);
    ~SavePresetWindow() override;

    /** Creates the dialog with the look-and-feel of the parent, or of the caller when the parent is null, and shows
        it there. The caller owns it. */
    static SavePresetWindow* show (Caller* caller, const juce::String& title, const juce::String& message,
                                   const juce::String& initialName, const Attributes& attributes,
                                   CharactersInputFilter* filter, juce::Component* parent);

    /** The name offered for content named currentName: without the "*" that marks it modified. */
    static juce::String getInitialName (const juce::String& currentName);

    /** The item name that a typed name is saved as: trimmed, and without a typed item extension (ignoring case), so
        that the overwrite question asks about the item that will really be written. */
    static juce::String toItemName (const juce::String& typedName, const juce::String& itemExtension);

    /** The question before an existing item is overwritten; a name over 64 characters shows as its first 63 and
        "...". */
    static juce::String getOverwriteQuestion (const juce::String& itemName);

    /** How many characters of an item name a message quotes before it cuts the name short. */
    static constexpr int maxShownNameLength = 64;

    /** Sizes the window to its content and centres it again where it is shown. */
    void updateSize();

    /** The name field, the section header and the buttons are enabled only outside a block edit. */
    void updateEditState();

    /** Keeps what the edited block shows in getEditedAttributes(). */
    void commitEdit();

    void layoutContent (int width);

    //==============================================================================
    const ItemAttributes& getEditedAttributes() const noexcept { return editedAttributes; }
    int getEditMode() const noexcept { return editMode; }

    PaneBlockHeader& getAttributesHeader() noexcept { return attributesHeader; }
    ItemInfo::Header& getTagsHeader() noexcept { return tagsHeader; }
    ItemInfo::Header& getAuthorHeader() noexcept { return authorHeader; }
    ItemInfo::Header& getDescriptionHeader() noexcept { return descriptionHeader; }
    FilterComp& getTagEditor() noexcept { return tagEditor; }
    TextEditorEx& getAuthorEditor() noexcept { return authorEditor; }
    TextEditorEx& getDescriptionEditor() noexcept { return descriptionEditor; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept { return content; }

    //==============================================================================
    void getContentSize (int& width, int& height) override;
    void resized() override;
    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;

protected:
    void answerChosen (Answer answer) override;

private:
    const Attributes attributes;
    ItemAttributes editedAttributes;
    int editMode = ItemInfo::notEditing;
    PaneBlockHeader attributesHeader { "Attributes" };
    juce::Viewport viewport;
    juce::Component content;
    ItemInfo::Header tagsHeader;
    FilterComp tagEditor;
    HorizontalLine authorLine;
    ItemInfo::Header authorHeader;
    TextEditorEx authorEditor;
    HorizontalLine descriptionLine;
    ItemInfo::Header descriptionHeader;
    TextEditorEx descriptionEditor;
    bool isLayingOut = false;

    int getHeaderHeight() const;
    /** After a block's edit: the name field takes the keys again. */
    void giveKeysToName();
    ItemInfo::Header* getHeaderFor (int mode);
    void wireBlock (ItemInfo::Header& header, int mode, juce::Component& body, TextEditorEx* field);
    void scrollToEditedBlock();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetWindow)
};
