/*
 * Builds and runs the name dialog with its attribute blocks, where one edit mode decides what is
 * enabled, editable and focused. wireBlock ties each block's header to that mode, and
 * updateEditState applies it to the window. commitEdit moves what was entered into
 * editedAttributes, while a cancel puts the kept values back on screen. Sizing takes two passes:
 * getContentSize lays the blocks out to learn the height they want, then resized places them in
 * the size the window got. With showAttributes off, the constructor and the layout stop early and
 * the plain name dialog of the base class is left.
 */
#include "browser/SavePresetWindow.h"

#include "browser/ItemIcons.h"
#include "ui/FrontWindow.h"
#include "ui/TextHelpers.h"
#include "ui/UiColourIds.h"
#include "ui/ViewportScrolling.h"

namespace
{
constexpr int blockHeaderHeight = 22;
constexpr int fieldGap = 9;
constexpr int descriptionHeight = 100;
constexpr int buttonRowHeight = 25;
constexpr int errorRowHeight = 16;

// Cuts the field to its first maxLength characters. The cut text is exactly at the limit, so if
// setText's change message leads back here, the second call finds nothing to cut and the chain
// ends.
void limitLength (TextEditorEx& field, int maxLength)
{
    if (field.getText().length() > maxLength)
        field.setText (field.getText().substring (0, maxLength), true);
}
} // namespace

SavePresetWindow::SavePresetWindow (Caller* callerToTell, const juce::String& titleText,
                                    const juce::String& messageText, const juce::String& initialName,
                                    const Attributes& attributesToShow, CharactersInputFilter* filter,
                                    juce::LookAndFeel& lookAndFeel)
    : InputTextWindow (callerToTell, titleText, messageText, initialName, {}, {}, false, filter),
      attributes (attributesToShow), editedAttributes (attributesToShow.itemAttributes),
      tagsHeader ("Tags", createTagIcon()), authorHeader ("Author", createFeatherIcon()),
      descriptionHeader ("Description", createPageIcon())
{
    // Has to precede updateEditState below, which fills the tag editor. The members are already
    // built when the body runs, so lookAndFeelChanged can colour the lines and fields from here.
    setLookAndFeel (&lookAndFeel);

    // Without the section no block is wired or added, so editMode stays at notEditing and
    // commitEdit has nothing to keep.
    if (! attributes.showAttributes)
        return;

    // Set silently: the viewport is not in the window yet and gets its visibility from the same
    // flag further down.
    attributesHeader.getExpandButton().setToggleState (attributes.attributesOpen, juce::dontSendNotification);
    attributesHeader.onExpandToggled = [this] (bool open)
    {
        viewport.setVisible (open);
        updateSize();
    };
    addAndMakeVisible (attributesHeader);

    for (auto* line : { &authorLine, &descriptionLine })
        line->setMargins (juce::BorderSize<int> (9));

    tagEditor.fixedDesign = attributes.fixedDesign;
    tagEditor.groupMenusEnabled = false;
    tagEditor.setShowOperators (false);

    // Tags have no text field to restore, hence the null: their chips are rebuilt from
    // editedAttributes by updateEditState.
    wireBlock (tagsHeader, ItemInfo::editingTags, tagEditor, nullptr);
    wireBlock (authorHeader, ItemInfo::editingAuthor, authorEditor, &authorEditor);
    wireBlock (descriptionHeader, ItemInfo::editingDescription, descriptionEditor, &descriptionEditor);

    // The keys go through the header's buttons, so they take the same path as a click.
    // triggerClick posts the click, so the mode changes after the field has finished handling its
    // key.
    authorEditor.onReturnKey = [this] { authorHeader.getOkButton().triggerClick(); };
    authorEditor.onEscapeKey = [this] { authorHeader.getCancelButton().triggerClick(); };
    descriptionEditor.onEscapeKey = [this] { descriptionHeader.getCancelButton().triggerClick(); };
    authorEditor.onTextChange = [this] { limitLength (authorEditor, ItemAttributes::maxAuthorLength); };
    descriptionEditor.onTextChange = [this] { limitLength (descriptionEditor, ItemAttributes::maxDescriptionLength); };

    authorEditor.setName ("AuthorTextEditor");
    descriptionEditor.setName ("DescTextEditor");

    // Multi-line with word wrap lets a long author run over several lines, and layoutContent sizes
    // that field by its text height. Return still confirms the author; only the description takes
    // it as a new line.
    for (auto* field : { &authorEditor, &descriptionEditor })
    {
        field->setMultiLine (true, true);
        field->setBorder ({ 3, 5, 2, 5 });
        field->setFontHeight (0.8f * 17.0f);
    }

    descriptionEditor.setReturnKeyStartsNewLine (true);
    descriptionEditor.setScrollbarsShown (true);

    content.addAndMakeVisible (tagsHeader);
    content.addAndMakeVisible (tagEditor);

    if (attributes.showAuthor)
        for (juce::Component* c : std::initializer_list<juce::Component*> { &authorLine, &authorHeader, &authorEditor })
            content.addAndMakeVisible (c);

    if (attributes.showDescription)
        for (juce::Component* c :
             std::initializer_list<juce::Component*> { &descriptionLine, &descriptionHeader, &descriptionEditor })
            content.addAndMakeVisible (c);

    // Hidden blocks start hidden: the toggles tell their blocks.
    tagsHeader.setExpanded (attributes.tagsOpen, true);
    authorHeader.setExpanded (attributes.authorOpen, true);
    descriptionHeader.setExpanded (attributes.descriptionOpen, true);

    // The false keeps the viewport from deleting content, which is a member of this window.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setWantsKeyboardFocus (false);
    addChildComponent (viewport);
    viewport.setVisible (attributes.attributesOpen);

    authorEditor.setText (editedAttributes.author, false);
    authorEditor.setCaretPosition (0);
    descriptionEditor.setText (editedAttributes.desc, false);
    descriptionEditor.setCaretPosition (0);

    // Runs last because it needs the headers wired and the fields filled: it makes the tag chips,
    // sets both fields read-only and sizes the window.
    updateEditState();
}

SavePresetWindow::~SavePresetWindow() = default;

// A null parent is replaced by the caller if that is a component. If it is not, the dialog is
// created with the default look-and-feel but not shown. The unique_ptr holds the window until
// release hands it to the caller.
SavePresetWindow* SavePresetWindow::show (Caller* caller, const juce::String& title, const juce::String& message,
                                          const juce::String& initialName, const Attributes& attributes,
                                          CharactersInputFilter* filter, juce::Component* parent)
{
    if (parent == nullptr)
        parent = dynamic_cast<juce::Component*> (caller);

    auto window = std::make_unique<SavePresetWindow> (caller, title, message, initialName, attributes, filter,
                                                      parent != nullptr ? parent->getLookAndFeel()
                                                                        : juce::LookAndFeel::getDefaultLookAndFeel());

    if (parent != nullptr)
    {
        showWindow (window.get(), parent);

        // The sizing done in the constructor had no parent, so it could not centre the window;
        // this one can.
        if (attributes.showAttributes)
            window->updateSize();
    }

    return window.release();
}

//==============================================================================
juce::String SavePresetWindow::getInitialName (const juce::String& currentName)
{
    // Drops a single star: "Lead*" gives "Lead", "Lead**" gives "Lead*".
    return currentName.endsWithChar ('*') ? currentName.dropLastCharacters (1) : currentName;
}

// With the extension ".abc", " Bass .ABC " is trimmed to "Bass .ABC", loses four characters and
// then the space left at its end, giving "Bass". A name that is nothing but the extension is kept,
// since its length of 4 is not greater than 4; cutting it would leave an empty name.
juce::String SavePresetWindow::toItemName (const juce::String& typedName, const juce::String& itemExtension)
{
    const auto name = typedName.trim();

    if (itemExtension.isNotEmpty() && name.length() > itemExtension.length() && name.endsWithIgnoreCase (itemExtension))
        return name.dropLastCharacters (itemExtension.length()).trimEnd();

    return name;
}

juce::String SavePresetWindow::getOverwriteQuestion (const juce::String& itemName)
{
    return "'" + abbreviateEnd (itemName, maxShownNameLength) + "' already exists.\nDo you want to overwrite it?";
}

//==============================================================================
void SavePresetWindow::wireBlock (ItemInfo::Header& header, int mode, juce::Component& body, TextEditorEx* field)
{
    // Connects one block to the shared edit mode. The lambdas hold references to the header and
    // body, so both must live as long as the header's callbacks, as this window's members do.
    header.setEditable (true);

    // Shows the kept value in the field again. Copied into both onOK and onCancel, so it captures
    // the field pointer and mode by value.
    const auto restoreField = [this, field, mode]
    {
        if (field != nullptr)
            field->setText (mode == ItemInfo::editingAuthor ? editedAttributes.author : editedAttributes.desc, false);
    };

    header.onEdit = [this, &header, mode]
    {
        // Opens the block first, so that a closed one has its body visible before updateEditState
        // sizes, scrolls and gives focus.
        header.setExpanded (true, true);

        if (editMode != mode)
        {
            editMode = mode;
            updateEditState();
        }
    };

    header.onOK = [this, restoreField]
    {
        // commitEdit picks the block by editMode, so it must run before the mode is reset.
        // Restoring afterwards shows the text as kept, trimmed: " Ann " becomes "Ann" in the field
        // too.
        commitEdit();
        restoreField();

        if (editMode != ItemInfo::notEditing)
        {
            editMode = ItemInfo::notEditing;
            updateEditState();
        }
    };

    header.onCancel = [this, restoreField]
    {
        restoreField();

        if (editMode != ItemInfo::notEditing)
        {
            editMode = ItemInfo::notEditing;
            updateEditState();
        }
    };

    header.onExpandChanged = [this, &body] (bool open)
    {
        body.setVisible (open);
        updateSize();
    };
}

// Null outside an edit, which callers use as the test for having no block to act on.
ItemInfo::Header* SavePresetWindow::getHeaderFor (int mode)
{
    switch (mode)
    {
        case ItemInfo::editingTags:
            return &tagsHeader;
        case ItemInfo::editingAuthor:
            return &authorHeader;
        case ItemInfo::editingDescription:
            return &descriptionHeader;
        default:
            return nullptr;
    }
}

// Applies editMode to the whole window; callers set the mode first. Each block is enabled when
// nothing is edited or when it is the one being edited.
void SavePresetWindow::updateEditState()
{
    const auto idle = editMode == ItemInfo::notEditing;

    getTextField().setEnabled (idle);
    attributesHeader.setEnabled (idle);

    for (int i = 0; i < getNumButtons(); ++i)
        getButton (i)->setEnabled (idle);

    // Must follow the loop above, which has just enabled all the buttons: with no valid name, the
    // default one is disabled again.
    if (idle)
    {
        if (auto* ok = getDefaultButton())
            ok->setEnabled (isTextValid());
    }

    tagsHeader.setEnabled (idle || editMode == ItemInfo::editingTags);

    for (juce::Component* c : std::initializer_list<juce::Component*> { &authorHeader, &authorEditor })
        c->setEnabled (idle || editMode == ItemInfo::editingAuthor);

    for (juce::Component* c : std::initializer_list<juce::Component*> { &descriptionHeader, &descriptionEditor })
        c->setEnabled (idle || editMode == ItemInfo::editingDescription);

    const auto editingTags = editMode == ItemInfo::editingTags;
    tagEditor.setEditableGroups (editingTags);
    authorEditor.setReadOnly (editMode != ItemInfo::editingAuthor);
    descriptionEditor.setReadOnly (editMode != ItemInfo::editingDescription);

    // Works on a copy, as the full set of groups is needed again at the next tag edit. Outside
    // one, the copy is reduced to the tags the item has.
    auto design = attributes.tagDesign;

    if (! editingTags)
        design.keepOnlyTags (editedAttributes.tags, true);

    tagEditor.setDesign (design);
    tagEditor.configureChips (editingTags, editingTags, editedAttributes.tags, {}, {});

    // Chips and modes change the heights, so the window is laid out before the scroll, which reads
    // the new bounds.
    updateSize();
    scrollToEditedBlock();

    // A component can take the keyboard focus only while showing, so nothing is grabbed during
    // construction.
    if (auto* field = editMode == ItemInfo::editingAuthor        ? &authorEditor
                      : editMode == ItemInfo::editingDescription ? &descriptionEditor
                                                                 : nullptr;
        field != nullptr && field->isShowing())
        field->grabKeyboardFocus();
    else if (idle)
        giveKeysToName();
}

void SavePresetWindow::giveKeysToName()
{
    // The ended edit's field, read-only now, keeps the keys, or has given them away: Return, Escape and typing are the
    // name's again. Only while this dialog's window has the keys: another editor's window may have them now.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // When no component has the focus, the native window is asked instead; getPeer is null while
    // the dialog is not on screen.
    const auto keysAreHere =
        focused != nullptr ? focused == this || isParentOf (focused) : getPeer() != nullptr && getPeer()->isFocused();
    auto& name = getTextField();

    if (keysAreHere && focused != &name && name.isShowing() && name.isEnabled())
        name.grabKeyboardFocus();
}

// Leaves editMode as it is and does nothing outside an edit, so it can be called at any time.
void SavePresetWindow::commitEdit()
{
    if (editMode == ItemInfo::editingTags)
        editedAttributes.tags = tagEditor.getTagsInState (FilterComp::on);
    else if (editMode == ItemInfo::editingAuthor)
        editedAttributes.author = authorEditor.getText().trim();
    else if (editMode == ItemInfo::editingDescription)
        editedAttributes.desc = descriptionEditor.getText().trim();
}

void SavePresetWindow::scrollToEditedBlock()
{
    auto* header = getHeaderFor (editMode);

    if (header == nullptr)
        return;

    auto* body = editMode == ItemInfo::editingTags     ? static_cast<juce::Component*> (&tagEditor)
                 : editMode == ItemInfo::editingAuthor ? static_cast<juce::Component*> (&authorEditor)
                                                       : static_cast<juce::Component*> (&descriptionEditor);
    // The header is included so that the block's title and its OK and cancel buttons come into
    // view with the body.
    scrollToShow (viewport, header->getBounds().getUnion (body->getBounds()));
}

//==============================================================================
void SavePresetWindow::updateSize()
{
    WindowComponent::updateSize();

    if (getParentComponent() != nullptr)
        FrontWindow::showCentred (this, this, 3);

    // A component's resized is called on a change of size only. Blocks can change while the
    // window's size stays the same, as when the height is at its maximum, so the layout is run
    // explicitly.
    resized();
}

int SavePresetWindow::getHeaderHeight() const
{
    return juce::roundToInt (getMessageText().getFont().getHeight() / 0.8f);
}

void SavePresetWindow::layoutContent (int width)
{
    if (! attributes.showAttributes)
        return;

    // Keeps room for the vertical scroll bar and a small gap: a width of 300 with a bar of 10
    // leaves 288.
    const auto innerWidth = juce::jmax (0, (int) ((float) width - 1.2f * (float) viewport.getScrollBarThickness()));
    // Comes before the tag editor's height is read below, because the width decides how its chips
    // wrap.
    tagEditor.setLayoutWidth (innerWidth);

    auto y = 0;
    const auto place = [&y, innerWidth] (juce::Component& c, int height)
    {
        c.setBounds (0, y, innerWidth, height);
        y += height;
    };

    place (tagsHeader, blockHeaderHeight);

    if (tagEditor.isVisible())
    {
        tagEditor.setTopLeftPosition (0, y);
        y += tagEditor.getHeight();
    }

    if (attributes.showAuthor)
    {
        place (authorLine, authorLine.getPreferredHeight());
        place (authorHeader, blockHeaderHeight);

        if (authorEditor.isVisible())
        {
            y += fieldGap;
            // The author field grows with its text within limits: a text height of 30 gives 36, 80
            // gives 60 and 0 gives 20.
            place (authorEditor, juce::jlimit (14, 54, authorEditor.getTextHeight()) + 6);
        }
    }

    if (attributes.showDescription)
    {
        place (descriptionLine, descriptionLine.getPreferredHeight());
        place (descriptionHeader, blockHeaderHeight);

        if (descriptionEditor.isVisible())
        {
            y += fieldGap;
            place (descriptionEditor, descriptionHeight);
        }
    }

    // Measures visible children only; a closed block's body keeps its old bounds and would
    // otherwise stretch the scrolled area.
    auto right = 0, bottom = 0;

    for (auto* child : content.getChildren())
    {
        if (child->isVisible())
        {
            right = juce::jmax (right, child->getRight());
            bottom = juce::jmax (bottom, child->getBottom());
        }
    }

    content.setSize (right, bottom);
}

void SavePresetWindow::getContentSize (int& width, int& height)
{
    InputTextWindow::getContentSize (width, height);

    if (! attributes.showAttributes)
        return;

    const auto mb = getContentMargins().getBottom();
    height += getHeaderHeight() + mb;

    if (attributesHeader.isExpanded())
    {
        layoutContent (width);
        // Takes the content's height, up to the room left. With a maximum of 600, a height so far
        // of 200 and a margin of 10, 390 is left: content of 150 gives 360 in all, content of 450
        // gives 600 and scrolls. With no room left the viewport's share is 0, not negative.
        height = height + mb + juce::jmin (juce::jmax (getMaxContentHeight() - (height + mb), 0), content.getHeight());
    }
}

void SavePresetWindow::resized()
{
    InputTextWindow::resized();

    if (! attributes.showAttributes || getWidth() < 1 || getHeight() < 1 || isLayingOut)
        return;

    // Marks the layout as running, so a nested call stops at the test above; the old value returns
    // on every way out.
    const juce::ScopedValueSetter<bool> layingOut (isLayingOut, true);
    const auto mt = getContentMargins().getTop(), mb = getContentMargins().getBottom();
    // Leaves a margin and two rows under the message: if it ends at 60 and the margin is 10, the
    // header starts at 60 + 10 + 25 + 16 = 111.
    const auto y0 = getMessageBounds().getBottom() + mt + buttonRowHeight + errorRowHeight;

    attributesHeader.setBounds (contentArea.getX(), y0, contentArea.getWidth(), getHeaderHeight());

    const auto y1 = attributesHeader.getBottom() + mb;
    // Keeps the dialog's button row and two margins free below: with the area ending at 400, y1 at
    // 150 and a margin of 10, the height is 400 - 150 - 20 - 25 = 205.
    viewport.setBounds (contentArea.getX(), y1, contentArea.getWidth(),
                        juce::jmax (contentArea.getBottom() - y1 - 2 * mb - buttonRowHeight, 0));
    layoutContent (viewport.getWidth());
}

// setColour stores a fixed value in the component, so the colours must be looked up and copied
// again whenever the look changes.
void SavePresetWindow::lookAndFeelChanged()
{
    InputTextWindow::lookAndFeelChanged();

    if (! attributes.showAttributes)
        return;

    for (auto* line : { &authorLine, &descriptionLine })
        line->setColour (UiColourIds::separatorLine, findColour (UiColourIds::browserSeparator));

    for (auto* field : { &authorEditor, &descriptionEditor })
    {
        field->setColour (UiColourIds::textFieldBackground, findColour (UiColourIds::infoFieldBackground));
        field->setColour (UiColourIds::textFieldBackgroundReadOnly,
                          findColour (UiColourIds::infoFieldBackgroundReadOnly));
        field->setColour (UiColourIds::textFieldText, findColour (UiColourIds::infoFieldText));
        field->setColour (juce::TextEditor::highlightColourId, findColour (UiColourIds::infoFieldHighlight));
        field->setColour (juce::TextEditor::highlightedTextColourId,
                          findColour (UiColourIds::infoFieldHighlightedText));
        field->setColour (juce::CaretComponent::caretColourId, findColour (UiColourIds::infoFieldCaret));
    }

    authorEditor.setColour (juce::TextEditor::outlineColourId, findColour (UiColourIds::infoFieldOutline));
    descriptionEditor.setColour (juce::TextEditor::outlineColourId, findColour (UiColourIds::browserSeparator));
}

// During an edit Escape cancels that block only. Returning true uses the key up, so it does not
// reach the base class's handling as well.
bool SavePresetWindow::keyPressed (const juce::KeyPress& key)
{
    if (editMode != ItemInfo::notEditing && key == juce::KeyPress::escapeKey)
    {
        if (auto* header = getHeaderFor (editMode))
            header->getCancelButton().triggerClick();

        return true;
    }

    return InputTextWindow::keyPressed (key);
}

void SavePresetWindow::answerChosen (Answer answer)
{
    // An edit still open when the dialog is answered with OK is kept, not lost.
    if (answer == okButton)
        commitEdit();

    // Comes after the commit, so whatever the base class does with the answer finds the attributes
    // up to date.
    InputTextWindow::answerChosen (answer);
}
