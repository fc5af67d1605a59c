/*
 * Shows a message and a row of buttons and reports the type of the button chosen. The static
 * functions build the window, add its buttons and, given a parent, put it on the front-window
 * stack; an asynchronous update then moves the keyboard focus. getContentSize works out the size
 * needed and resized places the parts; both go through layoutMessage and set isLayingOut, so that
 * the child changes they cause do not start another pass. A button's answer travels through
 * closeWithAnswer: off the stack, then the subclass hook, then the caller.
 */
#include "ui/AlertWindow.h"

#include <cmath>

#include "ui/DrawingHelpers.h"
#include "ui/EmbeddedFonts.h"
#include "ui/FrontWindow.h"
#include "ui/ScaledGui.h"
#include "ui/UiColourIds.h"

namespace Vq7
{
namespace
{
constexpr int buttonHeight = 25;
constexpr int buttonGap = 10;
constexpr int messageWidth = 300;
constexpr int allLines = 100000; // what does not fit scrolls
constexpr int maxContentHeightUnshown = 600;
constexpr float shareOfHeightShownOver = 0.95f;
} // namespace

AlertWindow::AlertWindow (Caller* callerToTell, const juce::String& titleText, const juce::String& messageText)
    : caller (callerToTell)
{
    title.setText (titleText, juce::dontSendNotification);

    message.setText (messageText, juce::dontSendNotification);
    message.setFont (makeDefaultFont (20));
    message.setJustificationType (juce::Justification::topLeft);
    message.setMaxLines (allLines);
    message.setBorderSize (juce::BorderSize<int> (0));
    // false keeps the viewport from deleting message, which belongs to this window.
    messageView.setViewedComponent (&message, false);
    messageView.setScrollBarsShown (true, false);
    messageView.setWantsKeyboardFocus (false); // the keys stay with the buttons
    addAndMakeVisible (messageView);

    setWantsKeyboardFocus (true);
}

AlertWindow::~AlertWindow()
{
    // Detached first, so that no button still refers to buttonLookAndFeel when that is destroyed.
    for (auto* button : buttons)
        button->setLookAndFeel (nullptr);
}

juce::TextButton* AlertWindow::addButton (int type, bool isEscape, bool isDefault, const juce::String& text)
{
    const auto label = text.isNotEmpty() ? text : getButtonText (type);
    auto* button = buttons.add (std::make_unique<juce::TextButton> (label));
    button->setButtonText (label);
    button->setLookAndFeel (&buttonLookAndFeel);
    button->addListener (this);
    addAndMakeVisible (button);
    // answers runs parallel to buttons: the same index gives a button and the type it reports, so
    // the two must grow together.
    answers.add (type);

    if (isEscape)
        escapeButton = button;

    // One button may be both, as the OK button of showMessage is. If several are marked, the last
    // one added counts.
    if (isDefault)
    {
        styleAsDefaultButton (*button);
        defaultButton = button;
    }

    return button;
}

juce::String AlertWindow::getButtonText (int type)
{
    static const juce::StringArray texts { "Cancel",     "No",          "Yes",      "OK",    "Overwrite",
                                           "SaveAs",     "Discard",     "Replace",  "Skip",  "No To All",
                                           "Yes To All", "Replace All", "Skip All", "Rename" };
    // The type is the index, so the order of the texts matters: 0 gives "Cancel", 3 gives "OK". A
    // type outside the list gives an empty text.
    return texts[type];
}

void AlertWindow::setMessage (const juce::String& text, bool resize)
{
    message.setText (text, juce::dontSendNotification);

    // Without this the label keeps its old bounds, and a longer text is not wrapped to fit until
    // the next layout.
    if (resize)
        updateSize();
}

void AlertWindow::closeWithAnswer (Answer answer)
{
    // Leaving the stack tells the owner's front-window callback, which may delete this window already.
    const juce::Component::SafePointer<AlertWindow> safeThis (this);
    FrontWindow::close (this);

    if (safeThis == nullptr)
        return;

    // An override must not delete the window, because notifyCaller still reads a member
    // afterwards.
    answerChosen (answer);
    // Comes last, so a caller that deletes the window on hearing the answer leaves nothing here to
    // run on it.
    notifyCaller (answer);
}

void AlertWindow::notifyCaller (Answer answer)
{
    if (caller != nullptr)
        caller->alertWindowAnswer (this, answer);
}

void AlertWindow::answerChosen (Answer) {}

//==============================================================================
void AlertWindow::showWindow (AlertWindow* window, juce::Component* parent)
{
    if (window == nullptr)
        return;

    // Scaling and shownOver come before updateSize, because getMaxContentHeight divides by the
    // window's scale and, while the window has no parent, takes the available height from
    // shownOver.
    if (auto* scaledGui = ScaledGui::find (parent))
        scaledGui->applyScale (*window);

    window->shownOver = dynamic_cast<juce::Component*> (FrontWindow::find (parent));
    window->updateSize();
    FrontWindow::showCentred (parent, window, 3);
    window->triggerAsyncUpdate();
}

AlertWindow* AlertWindow::show (Caller* caller, const juce::String& title, const juce::String& message,
                                const int* buttonTypes, int escapeType, int defaultType, juce::Component* parent)
{
    auto window = std::make_unique<AlertWindow> (caller, title, message);

    // The list must end with a negative entry; { 0, 3, -1 } gives Cancel and then OK. A null list
    // gives no buttons.
    for (auto* type = buttonTypes; type != nullptr && *type >= 0; ++type)
        window->addButton (*type, *type == escapeType, *type == defaultType);

    // A caller that is itself a component stands in for a missing parent. With neither, the window
    // is returned unshown.
    if (parent == nullptr)
        parent = dynamic_cast<juce::Component*> (caller);

    if (parent != nullptr)
        showWindow (window.get(), parent);

    // The pointer leaves unmanaged: closing the window with an answer does not delete it here.
    return window.release();
}

AlertWindow* AlertWindow::showMessage (Caller* caller, const juce::String& title, const juce::String& message,
                                       juce::Component* parent)
{
    const int types[] = { okButton, -1 };
    return show (caller, title, message, types, okButton, okButton, parent);
}

AlertWindow* AlertWindow::showOkCancel (Caller* caller, const juce::String& title, const juce::String& message,
                                        juce::Component* parent)
{
    const int types[] = { cancelButton, okButton, -1 };
    // Escape answers Cancel, while the keyboard focus starts on OK.
    return show (caller, title, message, types, cancelButton, okButton, parent);
}

AlertWindow* AlertWindow::showWithoutButtons (Caller* caller, const juce::String& title, const juce::String& message)
{
    auto window = std::make_unique<AlertWindow> (caller, title, message);
    window->setCloseButtonVisible (false);

    if (auto* parent = dynamic_cast<juce::Component*> (caller))
        showWindow (window.get(), parent);

    return window.release();
}

//==============================================================================
void AlertWindow::parentHierarchyChanged()
{
    juce::Component::parentHierarchyChanged();

    // Taken off the editor, the window keeps the colours it has: JUCE's default look gives none of ours.
    if (canFindColour (*this, UiColourIds::mainText))
        sendLookAndFeelChange();
}

void AlertWindow::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();
    updateSize();
    // juce::Label paints with its own colour id, so the theme's colour is copied to it after each
    // change.
    message.setColour (juce::Label::textColourId, findColour (UiColourIds::mainText));
}

std::unique_ptr<juce::ComponentTraverser> AlertWindow::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusTraverser> (*this);
}

bool AlertWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && escapeButton != nullptr)
    {
        buttonClicked (escapeButton);
        // Returns without touching a member, since the answer may have led to the window's
        // deletion.
        return true;
    }

    return WindowComponent::keyPressed (key);
}

void AlertWindow::getContentSize (int& width, int& height)
{
    // Fitting the buttons and the message resizes children, which reaches resized through
    // childBoundsChanged; the flag makes it return at once.
    const juce::ScopedValueSetter<bool> layingOut (isLayingOut, true);
    auto buttonsWidth = 0;

    for (auto* button : buttons)
    {
        button->changeWidthToFitText (buttonHeight);
        buttonsWidth += button->getWidth();
    }

    // Gaps lie only between buttons: three of 60 need 180 + 2 * 10 = 200, so the minimum width of
    // 300 decides.
    if (! buttons.isEmpty())
        buttonsWidth += buttonGap * (buttons.size() - 1);

    width = juce::jmax (messageWidth, buttonsWidth);
    layoutMessage (width);
    // The bottom margin doubles as the space between message and buttons. The row's height is
    // included even when there are no buttons.
    height = getContentMargins().getBottom() + messageView.getHeight() + buttonHeight;
}

int AlertWindow::getMaxContentHeight() const
{
    auto* area = getParentComponent() != nullptr ? getParentComponent() : shownOver.getComponent();

    if (area == nullptr)
        return maxContentHeightUnshown;

    // Scaling by s multiplies areas by s * s, which is the determinant, so its root is the scale:
    // a window at double size gives 4 and then 2.
    const auto scale = std::sqrt (std::abs (getTransform().getDeterminant()));
    const auto frame = getBorderThickness() + getTitleBarHeight() + getContentMargins().getTopAndBottom();
    // The area is measured outside the window's transform, hence the division: 800 high at scale 2
    // leaves 0.95 * 800 / 2 = 380 units, less the frame. A scale of 0 counts as 1.
    return juce::roundToInt (shareOfHeightShownOver * (float) area->getHeight() / (scale > 0.0f ? scale : 1.0f)) -
           frame;
}

void AlertWindow::layoutMessage (int width)
{
    const auto room = juce::jmax (0, getMaxContentHeight() - getContentMargins().getBottom() - buttonHeight);
    message.fitToWidth (width);

    // Too tall a message brings up the vertical scroll bar, so it is wrapped again in the width
    // left beside it.
    if (message.getHeight() > room)
        message.fitToWidth (width - messageView.getScrollBarThickness());

    // A message 500 high with room for 380 gets a view of 380 and scrolls; a shorter one gets just
    // its own height.
    messageView.setSize (width, juce::jmin (message.getHeight(), room));
}

void AlertWindow::resized()
{
    WindowComponent::resized();

    if (getWidth() < 1 || getHeight() < 1 || isLayingOut)
        return;

    const juce::ScopedValueSetter<bool> layingOut (isLayingOut, true);
    layoutMessage (contentArea.getWidth());
    messageView.setTopLeftPosition (contentArea.getPosition());

    // The row is the bottom 25 units of the content, or all of it when the content is lower than
    // that.
    const auto row = contentArea.withTop (contentArea.getBottom() - juce::jmin (contentArea.getHeight(), buttonHeight));

    juce::Grid grid;
    grid.templateRows = { juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    grid.autoFlow = juce::Grid::AutoFlow::column;
    grid.columnGap = juce::Grid::Px (buttonGap);
    // This stretching column with its empty item takes the spare width and pushes the buttons to
    // the right: in 300, buttons of 60 and 70 with two gaps of 10 leave it 150.
    grid.templateColumns.add (juce::Grid::TrackInfo (juce::Grid::Fr (1)));
    grid.items.add (juce::GridItem());

    for (auto* button : buttons)
    {
        grid.templateColumns.add (juce::Grid::TrackInfo (juce::Grid::Px (button->getWidth())));
        grid.items.add (juce::GridItem (*button));
    }

    grid.performLayout (row);
}

void AlertWindow::childBoundsChanged (juce::Component*)
{
    // A child resized from outside a layout pass, such as a button given a new width, shifts its
    // neighbours, so the row is placed again.
    resized();
}

void AlertWindow::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
    {
        // Hiding takes the window off the stack, and the owner may delete it from its callback.
        const juce::Component::SafePointer<AlertWindow> safeThis (this);
        WindowComponent::buttonClicked (button);

        if (safeThis == nullptr)
            return;

        // Closing counts as the escape button. Without one the caller gets 0, the same number as
        // Cancel, and answerChosen is not called.
        if (escapeButton != nullptr)
            buttonClicked (escapeButton);
        else
            notifyCaller (0);

        return;
    }

    // The cast pointer is only compared with the list; a button that is not in it is ignored.
    if (const auto index = buttons.indexOf (static_cast<juce::TextButton*> (button)); index >= 0)
        closeWithAnswer (answers[index]);
}

void AlertWindow::focusGained (FocusChangeType)
{
    // Focused as a whole (by its front-window stack, or by a click on its background): the keys go on to the
    // component that takes them.
    if (auto* target = getKeyboardTarget();
        target != nullptr && target->isShowing() && target->isEnabled() && target->getWantsKeyboardFocus())
        target->grabKeyboardFocus();
}

juce::Component* AlertWindow::getKeyboardTarget()
{
    // Null when no button was marked as default; handleAsyncUpdate then focuses the window itself,
    // so keyPressed still receives the keys.
    return defaultButton;
}

void AlertWindow::handleAsyncUpdate()
{
    // Only a window on screen can take the focus (the editor may be without a host window). One that opens without the
    // user in its editor, for a drop or at a job's end, leaves the keys where they are in another editor's window; a
    // click brings them here.
    if (! isShowing() || FrontWindow::areKeysInAnotherWindow (*this))
        return;

    if (auto* target = getKeyboardTarget())
        target->grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

//==============================================================================
juce::Component* AlertWindow::FocusTraverser::getNextComponent (juce::Component* current)
{
    const auto& buttons = owner.buttons;

    if (buttons.isEmpty())
        return nullptr;

    const auto index = buttons.indexOf (dynamic_cast<juce::TextButton*> (current));
    // Wraps round: of three buttons, 2 leads to 0. Anything that is not one of the buttons has
    // index -1 and leads to the first.
    return buttons[index < 0 ? 0 : (index + 1) % buttons.size()];
}

juce::Component* AlertWindow::FocusTraverser::getPreviousComponent (juce::Component* current)
{
    const auto& buttons = owner.buttons;

    if (buttons.isEmpty())
        return nullptr;

    const auto index = buttons.indexOf (dynamic_cast<juce::TextButton*> (current));
    // Both -1 and 0 lead to the last button, so going backwards wraps as well.
    return buttons[index <= 0 ? buttons.size() - 1 : index - 1];
}

juce::Component* AlertWindow::FocusTraverser::getDefaultComponent (juce::Component*)
{
    // No default is offered here, as focusGained and handleAsyncUpdate choose the target through
    // getKeyboardTarget.
    return nullptr;
}
} // namespace Vq7
