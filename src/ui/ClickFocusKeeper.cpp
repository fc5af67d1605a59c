#include "ui/ClickFocusKeeper.h"

ClickFocusKeeper::ClickFocusKeeper (juce::Component& windowContent) : watched (windowContent)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    watched.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

ClickFocusKeeper::~ClickFocusKeeper()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    watched.removeMouseListener (this);
}

void ClickFocusKeeper::mouseDown (const juce::MouseEvent&)
{
    focusedByClick = juce::Component::getCurrentlyFocusedComponent();
    lastClickMs = juce::Time::getMillisecondCounter();
}

void ClickFocusKeeper::mouseUp (const juce::MouseEvent&)
{
    // A release can focus something new (a button opening a dialog with a field); when the regain has already
    // happened, the focus it finds is the regain's, not the click's.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || ! isRememberedByItsWindow (*focused))
        focusedByClick = focused;

    lastClickMs = juce::Time::getMillisecondCounter();
}

void ClickFocusKeeper::globalFocusChanged (juce::Component* focusedComponent)
{
    auto* target = focusedByClick.getComponent();

    if (target == nullptr || focusedComponent == nullptr || focusedComponent == target)
        return;

    // Only the first move away from where the click left the focus can be the window's regain; later moves are
    // made on purpose (Return in a field, a dialog closing), even when they go to the remembered component.
    focusedByClick = nullptr;

    if (juce::Time::getMillisecondCounter() - lastClickMs > regainWindowMs)
        return;

    if (focusedComponent->getPeer() != target->getPeer() || ! isRememberedByItsWindow (*focusedComponent))
        return;

    if (target->isShowing() && target->isEnabled() && target->getWantsKeyboardFocus())
        target->grabKeyboardFocus();
}

bool ClickFocusKeeper::isRememberedByItsWindow (juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr && peer->getLastFocusedSubcomponent() == &component;
}
