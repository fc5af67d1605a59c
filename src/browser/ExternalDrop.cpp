#include "browser/ExternalDrop.h"

#include <utility>

#include "ui/DesktopDragButtons.h"
#include "ui/DesktopDropTarget.h"
#include "ui/NativeWindows.h"

namespace
{
// Often enough to catch a short tap of the key, and to hand over close to the time.
constexpr int pollMs = 30;
// A release that JUCE is about to hear may already show in the pointer's state: only one that long unheard counts.
constexpr juce::uint32 unheardReleaseMs = 250;

bool isMouseButtonDown()
{
    return juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown();
}
} // namespace

ExternalDrop::ExternalDrop (std::function<juce::StringArray()> filesWriter) : writeFiles (std::move (filesWriter)) {}

ExternalDrop::~ExternalDrop()
{
    if (! isWatching)
        return;

    endDrag();
    stopWatching();
    releaseMouseSource();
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
    offeringWindow = nullptr;
    outsideSince.reset();
    releasedUnheardSince.reset();

    // The press's entry may be rebuilt while the drag lasts; the desktop reports its events whatever gets them.
    if (! std::exchange (isWatching, true))
        desktop.addGlobalMouseListener (this);

    startTimer (pollMs);
    return true;
}

juce::String ExternalDrop::toFileUri (const juce::String& fullPath)
{
    juce::StringArray parts;
    parts.addTokens (fullPath, "/", {});

    for (auto& part : parts)
        part = juce::URL::addEscapeChars (part, true);

    return "file://" + parts.joinIntoString ("/");
}

void ExternalDrop::mouseUp (const juce::MouseEvent&)
{
    // Heard before JUCE's image hears the release.
    if (auto* window = findOtherWindowUnderPointer(); window != nullptr && dragImage != nullptr)
        dropOntoOtherWindow (window);

    stopWatching();
}

void ExternalDrop::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounter();

    // The window system sent the release elsewhere (to whatever the pointer was over when the window was hidden,
    // or after the desktop's drag and drop, ended by another button, let the pointer go): JUCE would take the next
    // press for the end of this one.
    if (! isMouseButtonDown() && juce::Desktop::getInstance().getMainMouseSource().isDragging())
    {
        if (! releasedUnheardSince.has_value())
            releasedUnheardSince = now;
        else if (now - *releasedUnheardSince >= unheardReleaseMs)
        {
            endDrag();
            stopWatching();
            releaseMouseSource();
        }

        return;
    }

    releasedUnheardSince.reset();

    // JUCE is told the button is up only once it is: a press held on over the window shown again stays this one.
    if (! isSourceShown())
    {
        endDrag();
        return;
    }

    if (dragImage == nullptr)
        return;

    if (juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::escapeKey))
    {
        endJuceDrag();
        return;
    }

    // Timed here rather than on pointer moves: a user who holds the pointer still outside is handed over too.
    if (findOtherWindowUnderPointer() != nullptr ||
        juce::Desktop::getInstance().findComponentAt (juce::Desktop::getMousePosition()) != nullptr)
    {
        outsideSince.reset();
        return;
    }

    if (! outsideSince.has_value())
        outsideSince = now;

    if (now - *outsideSince >= (juce::uint32) outsideTimeMs)
        handOver();
}

bool ExternalDrop::isSourceShown() const
{
    auto* peer = source != nullptr && source->isShowing() ? source->getPeer() : nullptr;
    return peer != nullptr && NativeWindows::isViewable (peer->getNativeHandle());
}

void* ExternalDrop::findOtherWindowUnderPointer() const
{
    auto* under = NativeWindows::findWindowUnderPointer();
    auto* sourcePeer = source != nullptr ? source->getPeer() : nullptr;
    auto* imagePeer = dragImage != nullptr ? dragImage->getPeer() : nullptr;

    if (under == nullptr || sourcePeer == nullptr || under == sourcePeer->getNativeHandle() ||
        (imagePeer != nullptr && under == imagePeer->getNativeHandle()))
        return nullptr;

    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (juce::ComponentPeer::getPeer (i)->getNativeHandle() == under)
            return under;

    return nullptr;
}

void ExternalDrop::dropOntoOtherWindow (void* window)
{
    const auto files = writeFiles != nullptr ? writeFiles() : juce::StringArray();

    if (files.isEmpty())
        return;

    // Hidden before JUCE's image hears the release, it goes without flying back: the files went somewhere.
    dragImage->setVisible (false);

    // The drop may start a job or show a message: not from inside the release. The window is looked up anew then.
    const auto point = juce::Desktop::getInstance().getDisplays().logicalToPhysical (juce::Desktop::getMousePosition());
    juce::MessageManager::callAsync ([window, files, point] { DesktopDropTarget::takeDrop (window, files, point); });
}

void ExternalDrop::handOver()
{
    // The desktop's drag takes the pointer until a release: with the button already up, none would come.
    if (dragImage == nullptr || source == nullptr || ! isMouseButtonDown())
        return;

    const auto files = writeFiles != nullptr ? writeFiles() : juce::StringArray();

    if (files.isEmpty())
        return;

    juce::StringArray uris;

    for (const auto& file : files)
        uris.add (toFileUri (file));

    endJuceDrag();

    if (auto* peer = source->getPeer();
        peer != nullptr && juce::DragAndDropContainer::performExternalDragDropOfFiles (uris, false, source))
    {
        offeringWindow = peer->getNativeHandle();
        otherButtons = std::make_unique<DesktopDragButtons> ([this] { endDrag(); });
    }
}

void ExternalDrop::endJuceDrag()
{
    // Escape is JUCE's own way to cancel its drag; hidden first, the image goes without flying back to the list.
    if (auto* image = dragImage.getComponent())
    {
        image->setVisible (false);
        image->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }

    dragImage = nullptr;
}

void ExternalDrop::endDrag()
{
    endJuceDrag();

    if (offeringWindow != nullptr)
        NativeWindows::withdrawDragOffer (std::exchange (offeringWindow, nullptr));
}

void ExternalDrop::releaseMouseSource()
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();

    if (! mouse.isDragging())
        return;

    // JUCE has no call for a release that never came; a window's own event carries it, as if the window got it.
    auto* peer = source != nullptr ? source->getPeer() : nullptr;

    if (peer == nullptr && juce::ComponentPeer::getNumPeers() > 0)
        peer = juce::ComponentPeer::getPeer (0);

    if (peer == nullptr)
        return;

    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                            peer->globalToLocal (mouse.getScreenPosition()), juce::ModifierKeys::currentModifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

void ExternalDrop::stopWatching()
{
    stopTimer();
    otherButtons.reset();

    if (std::exchange (isWatching, false))
        juce::Desktop::getInstance().removeGlobalMouseListener (this);

    dragImage = nullptr;
    offeringWindow = nullptr;
    outsideSince.reset();
    releasedUnheardSince.reset();
}
