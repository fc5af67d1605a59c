/*
 * Keeps a stack of child windows over one owner component and decides which of them holds the
 * keyboard. The static functions find the FrontWindow by walking up the parents and end in
 * addWindow, which pushes an entry, updates the veil and the key holder from the stack, and only
 * then shows the window. Closing works the other way round: an entry leaves the stack first and
 * then goes through closeEntry, so that callbacks meet a stack that no longer holds it. Hider
 * turns clicks, hiding and deletion into closes, while KeyboardHolder sends focus and keys back
 * into the topmost window that claims them.
 */
#include "ui/FrontWindow.h"

#include <algorithm>
#include <cmath>

FrontWindow::Cover::Cover (FrontWindow& frontWindow) : owner (frontWindow)
{
    setMouseClickGrabsKeyboardFocus (false);
}

void FrontWindow::Cover::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white.withAlpha (0.25f));
}

bool FrontWindow::Cover::hitTest (int x, int y)
{
    // A miss here makes JUCE look for a component beneath the veil. The cover fills the owner from
    // its origin, so the point needs no conversion to the owner's coordinates.
    return ! owner.isReachableThroughVeil ({ x, y });
}

void FrontWindow::Cover::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

bool FrontWindow::Cover::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto* target = findDropTarget();
    return target != nullptr && target->isInterestedInFileDrag (files);
}

void FrontWindow::Cover::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (auto* target = findDropTarget())
        target->filesDropped (files, x, y);
}

juce::FileDragAndDropTarget* FrontWindow::Cover::findDropTarget() const
{
    // The cast of a null pointer is null, so an entry whose window has been deleted gives no
    // target either.
    const auto top = owner.indexOfTopVeiled();
    return top >= 0 ? dynamic_cast<juce::FileDragAndDropTarget*> (owner.stack[(size_t) top].window.getComponent())
                    : nullptr;
}

//==============================================================================
FrontWindow::FrontWindow (juce::Component& ownerComponent) : owner (ownerComponent)
{
    // The hider listens to the owner and to the windows alike and tells them apart by address.
    owner.addComponentListener (&hider);
}

FrontWindow::~FrontWindow()
{
    // Closes no window and calls no callback; it only unhooks the hider, which the owner and the
    // surviving windows would otherwise call after its end.
    owner.removeComponentListener (&hider);
    owner.removeMouseListener (&hider);
    hider.cancelPendingUpdate();

    for (auto& entry : stack)
        if (auto* window = entry.window.getComponent())
            window->removeComponentListener (&hider);
}

juce::Component* FrontWindow::getWindow (int index) const noexcept
{
    // Takes -1 as well, so the result of an index search can be passed straight in.
    return juce::isPositiveAndBelow (index, (int) stack.size()) ? stack[(size_t) index].window.getComponent() : nullptr;
}

bool FrontWindow::isReachableThroughVeil (juce::Point<int>) const
{
    return false;
}

int FrontWindow::indexOf (juce::Component* window) const
{
    // A null argument would match an entry whose window has been deleted, so addWindow and
    // removeWindow test for null themselves.
    for (size_t i = 0; i < stack.size(); ++i)
        if (stack[i].window == window)
            return (int) i;

    return -1;
}

int FrontWindow::indexOfTopVeiled() const
{
    for (auto i = (int) stack.size(); --i >= 0;)
        if (stack[(size_t) i].mode >= 2)
            return i;

    return -1;
}

int FrontWindow::indexOfKeyboardWindow() const
{
    // With modes { 2, 0 } the result is 1 when the transient window wants the focus, else 0. A
    // veiled entry counts even if its window takes no keys.
    for (auto i = (int) stack.size(); --i >= 0;)
        if (const auto& entry = stack[(size_t) i];
            entry.mode >= 2 || (entry.window != nullptr && entry.window->getWantsKeyboardFocus()))
            return i;

    return -1;
}

int FrontWindow::indexOfWindowHolding (juce::Component& component) const
{
    for (auto i = (int) stack.size(); --i >= 0;)
        if (auto* window = stack[(size_t) i].window.getComponent();
            window != nullptr && (window == &component || window->isParentOf (&component)))
            return i;

    return -1;
}

void FrontWindow::addWindow (juce::Component* window, int mode, Callback* callback)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (const auto existing = indexOf (window); existing >= 0 && window != nullptr)
    {
        // The callback first recorded stays, even when this call brings another one.
        if (stack[(size_t) existing].mode == mode)
            return;

        // Shown again in another mode: the old entry goes, so that closing the window later cannot leave a stale
        // entry (and its veil) behind.
        stack.erase (stack.begin() + existing);
        // Both read the stack, so they must follow the erase: a window going from mode 2 to 1 may
        // take the veil with it.
        updateCover();
        updateKeyboardHolder();
    }

    // This comes before the null test, so a null window in mode 0 still closes the transient
    // windows on top.
    if (mode == 0)
        closeTransients (nullptr);

    if (window == nullptr)
        return;

    // The entry must be on the stack before the cover and the key holder are updated, since both
    // are worked out from it.
    stack.push_back ({ window, mode, callback });

    // The cover joins the owner before the window does, and so ends up beneath it.
    if (mode >= 2)
        updateCover();

    updateKeyboardHolder();

    // The window is a child from here on. The focus is left alone by toFront (false), because
    // moving it is the task of windowShown below.
    owner.addAndMakeVisible (window);
    window->toFront (false);
    // A component without a look-and-feel of its own uses its parent's, which may have changed
    // with the new parent.
    window->sendLookAndFeelChange();
    // JUCE ignores a listener that is already registered, so a window shown again in another mode
    // is not listened to twice.
    window->addComponentListener (&hider);

    // Armed one message later, so that the mouse-down which opened a pop-up does not close it again.
    if (mode == 0)
        hider.triggerAsyncUpdate();

    // A pop-up that wants no focus over a veiled window is on top but does not hold the keys, so
    // the focus stays where it is.
    if (indexOfKeyboardWindow() == (int) stack.size() - 1)
        keyboardHolder.windowShown();
}

void FrontWindow::placeAndShow (juce::Component* from, juce::Component* window, juce::Component* anchor,
                                const juce::Justification& windowJustification,
                                const juce::Justification& anchorJustification, const juce::Point<int>& offset,
                                int mode)
{
    // Unlike in addWindow, a null window leaves open transient windows alone.
    if (window == nullptr)
        return;

    auto* anchorComponent = anchor != nullptr ? anchor : &owner;
    // From here on positions are in the owner's coordinates, whatever the anchor's place in the
    // hierarchy.
    const auto anchorArea = owner.getLocalArea (anchorComponent, anchorComponent->getLocalBounds());

    // The root of the determinant is the scale of lengths: a uniform scale of 1.5 gives 2.25 and
    // so 1.5, and a rotation does not alter it.
    const auto& t = window->getTransform();
    const auto scale = std::sqrt (std::abs (t.mat00 * t.mat11 - t.mat01 * t.mat10));
    const auto scaledWidth = juce::roundToInt ((float) window->getWidth() * scale);
    const auto scaledHeight = juce::roundToInt ((float) window->getHeight() * scale);

    auto x = anchorArea.getX();
    auto y = anchorArea.getY();

    // Picks the point of the anchor to align to; with no flag set it is the left or top edge. An
    // anchor at x 100, 80 wide and justified right, gives 180.
    if (anchorJustification.testFlags (juce::Justification::horizontallyCentred))
        x += anchorArea.getWidth() / 2;
    else if (anchorJustification.testFlags (juce::Justification::right))
        x += anchorArea.getWidth();

    if (anchorJustification.testFlags (juce::Justification::verticallyCentred))
        y += anchorArea.getHeight() / 2;
    else if (anchorJustification.testFlags (juce::Justification::bottom))
        y += anchorArea.getHeight();

    // Moves the window so that its own justified point lies there: 50 wide and justified right, it
    // goes from 180 to 130 and the right edges meet. Justified left it stays at 180, beside the
    // anchor.
    if (windowJustification.testFlags (juce::Justification::horizontallyCentred))
        x -= scaledWidth / 2;
    else if (windowJustification.testFlags (juce::Justification::right))
        x -= scaledWidth;

    if (windowJustification.testFlags (juce::Justification::verticallyCentred))
        y -= scaledHeight / 2;
    else if (windowJustification.testFlags (juce::Justification::bottom))
        y -= scaledHeight;

    x += offset.x;
    y += offset.y;

    const auto bounds = owner.getLocalBounds();
    // In an owner 400 wide, a window of 100 gets an x from 0 to 300. One of 500 is larger than the
    // owner, so the inner jmax makes the limit 0 and its left edge stays in view.
    x = juce::jmax (bounds.getX(), juce::jmin (bounds.getX() + juce::jmax (bounds.getWidth() - scaledWidth, 0), x));
    y = juce::jmax (bounds.getY(), juce::jmin (bounds.getY() + juce::jmax (bounds.getHeight() - scaledHeight, 0), y));

    // The transform also scales the position, so it is divided out first: for x 300 at scale 1.5
    // the window is set to 200 and appears at 300.
    window->setTopLeftPosition ((int) ((float) x / scale), (int) ((float) y / scale));
    addWindow (window, mode, dynamic_cast<Callback*> (from));
}

void FrontWindow::showWindowCentred (juce::Component* from, juce::Component* window, int mode)
{
    placeAndShow (from, window, nullptr, juce::Justification::centred, juce::Justification::centred, {}, mode);
}

bool FrontWindow::removeWindow (juce::Component* window)
{
    if (window == nullptr || indexOf (window) < 0)
        return false;

    // This may already close the window itself when it is transient, and callbacks may change the
    // stack, so the index is looked up again below.
    closeTransients (nullptr);

    if (const auto index = indexOf (window); index >= 0)
    {
        // Copied, because the erase destroys the element.
        const auto entry = stack[(size_t) index];
        stack.erase (stack.begin() + index);
        closeEntry (entry, nullptr);
    }

    return true;
}

void FrontWindow::closeAll()
{
    // Reads the stack afresh on each turn, as a callback may add or remove windows.
    while (! stack.empty())
    {
        const auto entry = stack.back();
        stack.pop_back();
        closeEntry (entry, nullptr);
    }

    stopWatchingClicks();
}

void FrontWindow::takeKeysIntoWindow()
{
    if (indexOfKeyboardWindow() >= 0)
        keyboardHolder.takeKeys();
}

//==============================================================================
void FrontWindow::closeEntry (Entry entry, juce::Component* clicked)
{
    // The entry is already off the stack, so the veil stays only while another veiled window remains.
    if (entry.mode >= 2)
        updateCover();

    // Null when the window was deleted before its entry was closed; there is then nothing to hide
    // and no callback is made.
    auto* window = entry.window.getComponent();

    if (window == nullptr)
    {
        updateKeyboardHolder();
        return;
    }

    // A window that leaves with the keys hands them back to what had them before it, unless a click chose where they
    // go next; JUCE would pass them to the first taker it finds.
    const auto handsKeysBack = clicked == nullptr && window->hasKeyboardFocus (true);
    // Unhooked first, since hiding would otherwise be reported to the hider for a window that is
    // already closing. The focus was checked above because hiding the window takes it away.
    window->removeComponentListener (&hider);
    window->setVisible (false);
    owner.removeChildComponent (window);
    updateKeyboardHolder();

    // Runs after the holder has been updated, so nothing sends the focus back. While another
    // window still holds the keys, what lies behind must not get them.
    if (handsKeysBack && indexOfKeyboardWindow() < 0)
        keyboardHolder.giveKeysBack();

    // Must stay last: the callback may delete the window.
    if (auto* callback = entry.callback.get())
        callback->frontWindowClosed (window, clicked);
}

void FrontWindow::closeTransients (juce::Component* clicked)
{
    // Stops at the first entry that is not transient: { 2, 0 } becomes { 2 }.
    while (! stack.empty() && stack.back().mode == 0)
    {
        const auto entry = stack.back();
        stack.pop_back();
        closeEntry (entry, clicked);
    }

    stopWatchingClicks();
}

void FrontWindow::stopWatchingClicks()
{
    // Covers both stages of arming. Without the cancel, a message still pending would add the
    // mouse listener after the pop-up has gone.
    owner.removeMouseListener (&hider);
    hider.cancelPendingUpdate();
}

void FrontWindow::updateCover()
{
    const auto needsCover = std::any_of (stack.begin(), stack.end(), [] (const Entry& e) { return e.mode >= 2; });

    if (! needsCover)
    {
        // This also ends the veiled state, as isVeiled only asks whether the cover has a parent.
        owner.removeChildComponent (&cover);
        return;
    }

    // A cover already in place is not added again, so it keeps its place beneath the veiled
    // windows that are open.
    if (cover.getParentComponent() != &owner)
        owner.addAndMakeVisible (cover);

    cover.setBounds (owner.getLocalBounds());
}

void FrontWindow::updateKeyboardHolder()
{
    keyboardHolder.setActive (indexOfKeyboardWindow() >= 0);
}

//==============================================================================
FrontWindow* FrontWindow::find (juce::Component* component)
{
    // The cast goes across from Component to FrontWindow, so it succeeds only for an object that
    // derives from both.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* frontWindow = dynamic_cast<FrontWindow*> (c))
            return frontWindow;

    return nullptr;
}

void FrontWindow::show (juce::Component* from, juce::Component* window, int mode)
{
    // The caller serves twice: as the start of the search and, if it is a Callback, as the one
    // told of the closing. With no FrontWindow above it nothing is shown.
    if (auto* frontWindow = find (from))
        frontWindow->addWindow (window, mode, dynamic_cast<Callback*> (from));
}

void FrontWindow::showCentred (juce::Component* from, juce::Component* window, int mode)
{
    if (auto* frontWindow = find (from))
        frontWindow->showWindowCentred (from, window, mode);
}

void FrontWindow::showRelativeTo (juce::Component* from, juce::Component* window, juce::Component* anchor,
                                  const juce::Justification& windowJustification,
                                  const juce::Justification& anchorJustification, const juce::Point<int>& offset,
                                  int mode)
{
    if (auto* frontWindow = find (from))
        frontWindow->placeAndShow (from, window, anchor, windowJustification, anchorJustification, offset, mode);
}

bool FrontWindow::close (juce::Component* window)
{
    // The search starts at the window itself, so one that has no parent any more gives false.
    if (auto* frontWindow = find (window))
        return frontWindow->removeWindow (window);

    return false;
}

bool FrontWindow::areKeysInAnotherWindow (const juce::Component& component)
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && focused->getTopLevelComponent() != component.getTopLevelComponent();
}

//==============================================================================
void FrontWindow::Hider::mouseDown (const juce::MouseEvent& e)
{
    // The listener is registered for nested children too, so this is the component actually
    // pressed, not the owner.
    auto* clicked = e.eventComponent;

    for (auto i = owner.stack.size(); i > 0; --i)
    {
        const auto& entry = owner.stack[i - 1];

        if (entry.mode != 0)
            break;

        auto* window = entry.window.getComponent();

        if (window != nullptr && (clicked == window || window->isParentOf (clicked)))
            return;
    }

    // Passing the component on tells the callback what was pressed and keeps closeEntry from
    // handing the keys back.
    owner.closeTransients (clicked);
}

void FrontWindow::Hider::handleAsyncUpdate()
{
    owner.owner.addMouseListener (this, true);
}

void FrontWindow::Hider::componentBeingDeleted (juce::Component& component)
{
    // JUCE calls this at the start of the deletion, while the component can still be used by
    // closeEntry and the callback.
    if (&component == &owner.owner)
        owner.closeAll();
    else
        owner.removeWindow (&component);
}

void FrontWindow::Hider::componentVisibilityChanged (juce::Component& component)
{
    if (component.isVisible())
        return;

    // Hiding the owner closes only transient windows, but a window that hides itself counts as
    // closed in any mode.
    if (&component == &owner.owner)
        owner.closeTransients (nullptr);
    else
        owner.removeWindow (&component);
}

void FrontWindow::Hider::componentParentHierarchyChanged (juce::Component& component)
{
    if (&component == &owner.owner)
        owner.closeTransients (nullptr);
}

//==============================================================================
FrontWindow::KeyboardHolder::~KeyboardHolder()
{
    setActive (false);
}

void FrontWindow::KeyboardHolder::setActive (bool shouldBeActive)
{
    if (shouldBeActive == isActive)
        return;

    isActive = shouldBeActive;

    if (isActive)
    {
        juce::Desktop::getInstance().addFocusChangeListener (this);
        return;
    }

    juce::Desktop::getInstance().removeFocusChangeListener (this);

    // Components deleted in the meantime have become null and are skipped.
    for (auto& component : listenedTo)
        if (component != nullptr)
            component->removeKeyListener (this);

    // focusedBehind is kept on purpose: closeEntry switches the holder off before giveKeysBack
    // reads it.
    listenedTo.clear();
}

void FrontWindow::KeyboardHolder::windowShown()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && isBehind (*focused))
        focusedBehind = focused;

    // The whole window: a component that takes the focus anywhere in it can be the one it restores.
    listenToKeysIn (*owner.owner.getTopLevelComponent());
    holdFocus();
}

void FrontWindow::KeyboardHolder::takeKeys()
{
    // A window opened anew holds components that were not there to listen to.
    listenToKeysIn (*owner.owner.getTopLevelComponent());

    // Differs from holdFocus in acting when nothing has the focus. A focus in another top-level
    // window is not behind and stays.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused == nullptr || isBehind (*focused))
        moveFocusIntoWindow();
}

void FrontWindow::KeyboardHolder::giveKeysBack()
{
    // The component may have been deleted, hidden or disabled while the window was open; the focus
    // is then left as it is.
    if (auto* target = focusedBehind.getComponent();
        target != nullptr && target->isShowing() && target->isEnabled() && target->getWantsKeyboardFocus())
        target->grabKeyboardFocus();
}

void FrontWindow::KeyboardHolder::listenToKeysIn (juce::Component& component)
{
    // The search keeps repeated walks over the same tree from registering a component twice.
    if (component.getWantsKeyboardFocus() &&
        std::find (listenedTo.begin(), listenedTo.end(), &component) == listenedTo.end())
    {
        component.addKeyListener (this);
        listenedTo.emplace_back (&component);
    }

    for (auto* child : component.getChildren())
        listenToKeysIn (*child);
}

bool FrontWindow::KeyboardHolder::isBehind (juce::Component& component) const
{
    // With modes { 1, 2, 0 } and a pop-up that wants no focus, top is 1. The owner's other
    // children (-1) and window 0 are behind; windows 1 and 2 are not.
    const auto top = owner.indexOfKeyboardWindow();

    return top >= 0 && component.getTopLevelComponent() == owner.owner.getTopLevelComponent() &&
           owner.indexOfWindowHolding (component) < top;
}

void FrontWindow::KeyboardHolder::globalFocusChanged (juce::Component*)
{
    // The focus may have moved again since this was posted; what counts is where it is now.
    holdFocus();
}

void FrontWindow::KeyboardHolder::holdFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || owner.indexOfKeyboardWindow() < 0 ||
        focused->getTopLevelComponent() != owner.owner.getTopLevelComponent())
        return;

    if (! isBehind (*focused))
    {
        // A focus in a window opened over the keys' window is allowed but not remembered as the
        // place to return to.
        if (owner.indexOfWindowHolding (*focused) == owner.indexOfKeyboardWindow())
            lastFocusedInside = focused;

        return;
    }

    // One that was made after the window opened may get the focus again before this hears of it. It is what the
    // owner's window remembers as having the keys, so it has them back once the window goes.
    focusedBehind = focused;
    listenToKeysIn (*focused);
    moveFocusIntoWindow();
}

void FrontWindow::KeyboardHolder::moveFocusIntoWindow()
{
    auto* window = owner.getWindow (owner.indexOfKeyboardWindow());

    if (window == nullptr || ! window->isShowing())
        return;

    // Noted before the grab, so that the end can tell whether the old component still has the
    // focus.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* last = lastFocusedInside.getComponent();

    // The isParentOf test rejects a component remembered from another window.
    if (last != nullptr && window->isParentOf (last) && last->isShowing() && last->isEnabled() &&
        last->getWantsKeyboardFocus())
        last->grabKeyboardFocus();
    else if (window->isEnabled() && window->getWantsKeyboardFocus())
        window->grabKeyboardFocus();

    // A window that takes no keys (JUCE would pass its focus on to its parent, and from there to something behind
    // it) still keeps them from what lies behind it.
    if (focused != nullptr && focused->hasKeyboardFocus (false))
        focused->giveAwayKeyboardFocus();
}

bool FrontWindow::KeyboardHolder::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // A key comes to the listeners of the focused component first, then to those of each parent it passes on to,
    // or, with nothing focused, to those of the window's top component.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* receiver = focused != nullptr ? focused : originatingComponent;

    // False lets the key take its normal course. The key passed on below also ends here, as its
    // receiver is no longer behind, so it is not sent round again.
    if (receiver == nullptr || ! isBehind (*receiver))
        return false;

    moveFocusIntoWindow();

    // The key goes where the keys go now: into the window, or nowhere.
    auto* nowFocused = juce::Component::getCurrentlyFocusedComponent();

    if (nowFocused != nullptr && ! isBehind (*nowFocused))
        if (auto* peer = nowFocused->getPeer())
            peer->handleKeyPress (key);

    // Used up in either case, so the component behind never acts on it.
    return true;
}
