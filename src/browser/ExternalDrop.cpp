#include "browser/ExternalDrop.h"

#include <utility>

namespace
{
// Often enough to catch a short tap of the key.
constexpr int escapePollMs = 30;
} // namespace

ExternalDrop::ExternalDrop (std::function<juce::StringArray()> filesWriter) : writeFiles (std::move (filesWriter)) {}

ExternalDrop::~ExternalDrop()
{
    stopWatching();
}

bool ExternalDrop::start (juce::DragAndDropContainer& container, juce::Component& sourceComponent,
                          const juce::var& description, const juce::Image& image, juce::Point<int> imageOffset)
{
    auto& desktop = juce::Desktop::getInstance();
    juce::Array<juce::Component*> shownBefore;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        shownBefore.add (desktop.getComponent (i));

    container.startDragging (description, &sourceComponent, juce::ScaledImage (image), true, &imageOffset);

    // A drag that may leave the window puts its image on the desktop; JUCE offers no other handle to end the drag.
    dragImage = nullptr;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (! shownBefore.contains (desktop.getComponent (i)))
            dragImage = desktop.getComponent (i);

    if (dragImage == nullptr)
        return false;

    source = &sourceComponent;
    outsideSince.reset();
    isHandoverPosted = false;

    // The press's entry may be rebuilt while the drag lasts; the desktop reports its events whatever gets them.
    if (! std::exchange (isWatching, true))
        desktop.addGlobalMouseListener (this);

    startTimer (escapePollMs);
    return true;
}

void ExternalDrop::mouseDrag (const juce::MouseEvent& e)
{
    // Without its image (cancelled with Escape), JUCE's drag is over.
    if (isHandoverPosted || dragImage == nullptr)
        return;

    if (juce::Desktop::getInstance().findComponentAt (e.getScreenPosition()) != nullptr)
    {
        outsideSince.reset();
        return;
    }

    const auto now = juce::Time::getMillisecondCounter();

    if (! outsideSince.has_value())
        outsideSince = now;

    if (now - *outsideSince < (juce::uint32) outsideTimeMs)
        return;

    // Posted: JUCE's image is about to handle this event too, and must not be ended inside that.
    isHandoverPosted = true;
    juce::MessageManager::callAsync (
        [weakThis = juce::WeakReference<ExternalDrop> (this)]
        {
            if (weakThis != nullptr)
                weakThis->handOver();
        });
}

void ExternalDrop::mouseUp (const juce::MouseEvent&)
{
    stopWatching();
}

void ExternalDrop::timerCallback()
{
    if (! isHandoverPosted && dragImage != nullptr && juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::escapeKey))
        endJuceDrag();
}

void ExternalDrop::handOver()
{
    // The desktop's drag takes the pointer until a release: with the button already up, none would come.
    if (! isWatching || dragImage == nullptr || source == nullptr ||
        ! juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        return;

    const auto files = writeFiles != nullptr ? writeFiles() : juce::StringArray();

    if (files.isEmpty())
        return;

    endJuceDrag();
    juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, source);
}

void ExternalDrop::endJuceDrag()
{
    // Escape is JUCE's own way to cancel its drag; hidden first, the image goes without flying back to the list.
    if (auto* image = dragImage.getComponent())
    {
        image->setVisible (false);
        image->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }
}

void ExternalDrop::stopWatching()
{
    stopTimer();

    if (std::exchange (isWatching, false))
        juce::Desktop::getInstance().removeGlobalMouseListener (this);

    dragImage = nullptr;
    outsideSince.reset();
}
