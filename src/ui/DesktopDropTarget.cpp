// JUCE declares its X window system, which holds the display connection, only along with the X headers; the own
// header already includes JUCE, so the switch comes first.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/DesktopDropTarget.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/FrontWindow.h"
#include "ui/XEventFilter.h"

#if JUCE_LINUX || JUCE_BSD

namespace
{
/** The files of a text/uri-list: its file URIs as paths, other lines left out. */
juce::StringArray parseFileUris (const juce::String& text)
{
    juce::StringArray files;

    for (auto line : juce::StringArray::fromLines (text))
    {
        line = line.trim();

        if (! line.startsWithIgnoreCase ("file:"))
            continue;

        auto path = line.substring (5);

        // file://host/path: the host goes, the path keeps its slash.
        if (path.startsWith ("//"))
            path = path.substring (2).fromFirstOccurrenceOf ("/", true, false);

        // JUCE's unescaping also turns '+' into a space, which a URI's path keeps as it is.
        if (path.isNotEmpty())
            files.add (juce::URL::removeEscapeChars (path.replace ("+", "%2B")));
    }

    return files;
}

::Display* getDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

// A source that never answers keeps its request's property taken; past this many, the oldest one's is used again.
constexpr int numDataProperties = 8;

const juce::String onlyFiles ("Only files can be dropped here."),
    closeDialogFirst ("Close the open dialog first, then drop the files again."),
    closeMenuFirst ("Close the menu first, then drop the files again."),
    nothingTakesFiles ("Nothing there takes files: drop them onto the list of the open browser.");

juce::ComponentPeer* findPeer (::Window window)
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i);
            (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() == window)
            return peer;

    return nullptr;
}

/** JUCE's pop-up menus are its temporary windows. */
bool isMenu (const juce::ComponentPeer* peer)
{
    return peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0;
}

/** Where the window is on the screen, in its pixels; empty when the server does not know it. */
juce::Rectangle<int> getScreenArea (::Display* display, ::Window window)
{
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* x11 = juce::X11Symbols::getInstance();
    ::Window root = 0, child = 0;
    int x = 0, y = 0, screenX = 0, screenY = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;

    if (! x11->xGetGeometry (display, window, &root, &x, &y, &width, &height, &border, &depth) ||
        ! x11->xTranslateCoordinates (display, window, root, 0, 0, &screenX, &screenY, &child))
        return {};

    return { screenX, screenY, (int) width, (int) height };
}

/** Sends an XDND message from the plug-in's window to the drag's source. XdndStatus carries its action in the last
    field, after the rectangle it may ask to hear no moves in. */
void sendToSource (::Window source, ::Window window, unsigned long messageType, long flags, unsigned long action)
{
    auto* display = getDisplay();

    // A drop from within the plug-in has no source to tell.
    if (display == nullptr || source == 0)
        return;

    XEvent event {};
    auto& message = event.xclient;
    message.type = ClientMessage;
    message.display = display;
    message.window = source;
    message.message_type = messageType;
    message.format = 32;
    message.data.l[0] = (long) window;
    message.data.l[1] = flags;

    const auto isStatus = messageType == juce::XWindowSystem::getInstance()->getAtoms().XdndStatus;
    message.data.l[isStatus ? 4 : 2] = (long) action;

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    juce::X11Symbols::getInstance()->xSendEvent (display, source, False, NoEventMask, &event);
    juce::X11Symbols::getInstance()->xFlush (display);
}

/** Tells the source whether the drop onto the window was taken. */
void sendFinished (::Window source, ::Window window, bool taken)
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
    {
        const auto& atoms = windowSystem->getAtoms();
        sendToSource (source, window, atoms.XdndFinished, taken ? 1 : 0, taken ? atoms.XdndActionCopy : None);
    }
}

/** Refuses a drag message to a window that nothing takes drops for any more; other events are left unanswered. */
void refuseForClosedWindow (const XEvent& event)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || event.type != ClientMessage)
        return;

    const auto& atoms = windowSystem->getAtoms();
    const auto& message = event.xclient;
    const auto source = (::Window) message.data.l[0];

    if (message.message_type == atoms.XdndPosition)
        sendToSource (source, message.window, atoms.XdndStatus, 0, None);
    else if (message.message_type == atoms.XdndDrop)
        sendFinished (source, message.window, false);
}

/** The answer of the drop whose files a target is handed now, while it is handed them. */
DesktopDropTarget::Answer* answerBeingHanded = nullptr;
} // namespace

//==============================================================================
struct DesktopDropTarget::Answer::State
{
    State (::Window dragSource, ::Window dragWindow) : source (dragSource), window (dragWindow) {}

    ~State()
    {
        if (! isTold)
            sendFinished (source, window, false);
    }

    const ::Window source, window;
    bool isTold = false;

    JUCE_DECLARE_NON_COPYABLE (State)
};

void DesktopDropTarget::Answer::tell (bool taken) const
{
    if (state == nullptr || std::exchange (state->isTold, true))
        return;

    sendFinished (state->source, state->window, taken);
}

DesktopDropTarget::Answer DesktopDropTarget::takeAnswerOfDrop()
{
    return answerBeingHanded != nullptr ? std::exchange (*answerBeingHanded, {}) : Answer();
}

//==============================================================================
struct DesktopDropTarget::Event
{
    XEvent event;
};

struct DesktopDropTarget::Drag
{
    ::Window source = 0;
    ::Window window = 0;            // the one the source talks to: the target's, or another window of the plug-in's
    bool isOverOtherWindow = false; // then the drop is refused, and no data is asked for
    bool offersFiles = false;
    bool isDataRequested = false, isPositionUnanswered = false, isDropPending = false;
    std::optional<juce::StringArray> files; // once the data came
    juce::Point<int> rootPosition;          // the pointer's last position, in the screen's pixels
    ::Time time = CurrentTime;
    ::Atom property = None; // where the answer to the data request is to come
    ::Time requestTime = CurrentTime;
    juce::String refusal; // why the last position could not take the drop
};

//==============================================================================
class DesktopDropTarget::Requests
{
public:
    explicit Requests (const std::vector<::Atom>& propertiesToUse) : properties (propertiesToUse) {}

    /** The property for a new request at that time: one that no unanswered request has, else the oldest one's. */
    ::Atom start (::Time time)
    {
        const auto free = std::find_if_not (properties.begin(), properties.end(),
                                            [this] (::Atom candidate) { return isPending (candidate); });
        const auto property = free != properties.end() ? *free : pending.front().property;

        pending.erase (std::remove_if (pending.begin(), pending.end(),
                                       [property] (const Request& r) { return r.property == property; }),
                       pending.end());
        pending.push_back ({ property, time });
        return property;
    }

    /** Takes the request that the answer is for off the list; false when it is none of them. A refusal names no
        property, so its time alone tells; among requests of the same time it goes to the latest. */
    bool answer (::Atom property, ::Time time)
    {
        for (auto i = pending.rbegin(); i != pending.rend(); ++i)
        {
            if (i->time == time && (property == None || i->property == property))
            {
                pending.erase (std::next (i).base());
                return true;
            }
        }

        return false;
    }

private:
    struct Request
    {
        ::Atom property;
        ::Time time;
    };

    const std::vector<::Atom> properties;
    std::vector<Request> pending; // oldest first

    bool isPending (::Atom property) const
    {
        return std::any_of (pending.begin(), pending.end(),
                            [property] (const Request& r) { return r.property == property; });
    }
};

//==============================================================================
/**
    Takes the XDND messages to the plug-in's windows, and the drop data sent to the targets' windows, out of Xlib's
    queue as Xlib reads them from the connection (an XEventFilter), and hands them to their targets from a posted
    message; a message to another window of the plug-in goes to the target whose window that one lies over. Exists
    while a target does.

    Xlib calls the filter with the display locked, on whatever thread reads the connection, after the converter it
    replaced (Xlib's own, or another library's). It takes the interceptor's own mutex and posts its message through
    triggerAsyncUpdate, which touches no display: nothing there waits for the display's lock.
*/
class DesktopDropTarget::Interceptor : private juce::AsyncUpdater
{
public:
    static void add (DesktopDropTarget& target, ::Window window)
    {
        if (owned == nullptr && getDisplay() != nullptr)
            owned = std::make_unique<Interceptor> (*getDisplay());

        if (auto* self = owned.get(); self != nullptr && self->isInstalled)
        {
            const std::lock_guard<std::mutex> guard (self->lock);
            self->targets[window] = &target;
        }
    }

    static void remove (::Window window)
    {
        if (owned == nullptr)
            return;

        {
            const std::lock_guard<std::mutex> guard (owned->lock);
            owned->targets.erase (window);

            if (! owned->targets.empty())
                return;
        }

        owned.reset();
    }

    /** The interceptor while a target exists. Message thread. */
    static Interceptor* get() { return owned.get(); }

    /** The target that shows the window, or null. Message thread. */
    DesktopDropTarget* findTargetOf (::Window window)
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = targets.find (window);
        return found != targets.end() ? found->second : nullptr;
    }

    explicit Interceptor (::Display& displayToWatch)
        : display (displayToWatch), atoms (juce::XWindowSystem::getInstance()->getAtoms())
    {
        uriList = juce::XWindowSystemUtilities::Atoms::getCreating (&display, "text/uri-list");

        for (int i = 0; i < numDataProperties; ++i)
            dataProperties.push_back (juce::XWindowSystemUtilities::Atoms::getCreating (
                &display, ("TarnovexDropData" + juce::String (i)).toRawUTF8()));

        instance = this;
        filter =
            std::make_unique<XEventFilter> (std::initializer_list<int> { ClientMessage, SelectionNotify }, takeEvent);
        isInstalled = filter->isInstalled();
    }

    ~Interceptor() override
    {
        filter.reset();
        instance = nullptr;

        // Taken for the last target's window, which has closed: a source that dropped there still waits.
        for (const auto& event : taken)
            refuseForClosedWindow (event);
    }

    ::Atom uriList = 0;
    std::vector<::Atom> dataProperties; // numDataProperties names for the data requests

private:
    static inline std::unique_ptr<Interceptor> owned;
    static inline std::atomic<Interceptor*> instance { nullptr }; // what the filter reads: owned, once made

    ::Display& display;
    const juce::XWindowSystemUtilities::Atoms atoms;
    bool isInstalled = false;
    std::mutex lock; // guards the two below
    std::map<::Window, DesktopDropTarget*> targets;
    std::vector<XEvent> taken;
    std::unique_ptr<XEventFilter> filter;

    static bool takeEvent (const XEvent& event)
    {
        auto* self = instance.load();
        return self != nullptr && self->take (event);
    }

    /** Keeps the event for its target; false when it is none of ours. */
    bool take (const XEvent& event)
    {
        const auto isDragMessage =
            event.type == ClientMessage &&
            (event.xclient.message_type == atoms.XdndEnter || event.xclient.message_type == atoms.XdndPosition ||
             event.xclient.message_type == atoms.XdndLeave || event.xclient.message_type == atoms.XdndDrop);
        const auto isDropData = event.type == SelectionNotify && event.xselection.selection == atoms.XdndSelection;

        if (! isDragMessage && ! isDropData)
            return false;

        {
            const std::lock_guard<std::mutex> guard (lock);

            // The connection is the plug-in's: a drag message comes to one of its windows, which JUCE would accept
            // blindly. The data come only to the targets' windows, which asked for them.
            if (isDropData && targets.count (event.xany.window) == 0)
                return false;

            taken.push_back (event);
        }

        triggerAsyncUpdate();
        return true;
    }

    void handleAsyncUpdate() override
    {
        std::vector<XEvent> events;

        {
            const std::lock_guard<std::mutex> guard (lock);
            events.swap (taken);
        }

        // A target may go while an earlier event is handled: each one is looked up anew.
        for (const auto& event : events)
        {
            if (auto* target = findTarget (event.xany.window))
                target->handle ({ event });
            else
                refuseForClosedWindow (event);
        }
    }

    /** The window's target; for another window, the target whose drag is over it, else the one whose window it
        covers most (a pop-up menu opens over the window it belongs to), else the nearest. */
    DesktopDropTarget* findTarget (::Window window)
    {
        std::map<::Window, DesktopDropTarget*> current;

        {
            const std::lock_guard<std::mutex> guard (lock);
            current = targets;
        }

        if (const auto found = current.find (window); found != current.end())
            return found->second;

        for (const auto& [targetWindow, target] : current)
            if (target->drag != nullptr && target->drag->window == window)
                return target;

        // A window that closed since the source found it is none of the plug-in's any more.
        if (findPeer (window) == nullptr)
            return nullptr;

        const auto area = getScreenArea (&display, window);
        DesktopDropTarget* best = nullptr;
        auto bestOverlap = -1;
        auto bestDistance = std::numeric_limits<int>::max();

        for (const auto& [targetWindow, target] : current)
        {
            const auto targetArea = getScreenArea (&display, targetWindow);
            const auto overlap = area.getIntersection (targetArea);
            const auto overlapSize = overlap.getWidth() * overlap.getHeight();
            const auto distance = (int) area.getCentre().getDistanceFrom (targetArea.getCentre());

            if (overlapSize > bestOverlap || (overlapSize == bestOverlap && distance < bestDistance))
            {
                best = target;
                bestOverlap = overlapSize;
                bestDistance = distance;
            }
        }

        return best;
    }
};

//==============================================================================
DesktopDropTarget::DesktopDropTarget (juce::Component& windowContent)
    : juce::ComponentMovementWatcher (&windowContent), content (windowContent)
{
    componentPeerChanged();
}

DesktopDropTarget::~DesktopDropTarget()
{
    abandonDrag();

    if (window != 0)
        Interceptor::remove (window);
}

void DesktopDropTarget::componentPeerChanged()
{
    auto* peer = content.getPeer();
    const auto newWindow = peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;

    if (newWindow == window)
        return;

    abandonDrag();
    requests.reset();

    if (window != 0)
        Interceptor::remove (window);

    window = newWindow;

    if (window != 0)
        Interceptor::add (*this, window);

    if (auto* interceptor = Interceptor::get(); interceptor != nullptr && window != 0)
        requests = std::make_unique<Requests> (interceptor->dataProperties);
}

bool DesktopDropTarget::takeDrop (void* nativeWindow, const juce::StringArray& files, juce::Point<int> screenPosition)
{
    auto* interceptor = Interceptor::get();
    auto* target = interceptor != nullptr
                       ? interceptor->findTargetOf ((::Window) (juce::pointer_sized_uint) nativeWindow)
                       : nullptr;

    if (target == nullptr)
        return false;

    target->takeDrop (files, screenPosition);
    return true;
}

void DesktopDropTarget::takeDrop (const juce::StringArray& files, juce::Point<int> screenPosition)
{
    // A drag of the target's own is ended: the user let go of this one.
    endDrag();
    drag = std::make_unique<Drag>();
    drag->window = window;
    drag->offersFiles = true;
    drag->files = files;
    drag->rootPosition = screenPosition;
    finishDrop();
}

void DesktopDropTarget::handle (const Event& e)
{
    auto* display = getDisplay();
    auto* interceptor = Interceptor::get();

    if (display == nullptr || interceptor == nullptr)
        return;

    const auto& event = e.event;

    if (event.type == SelectionNotify)
    {
        takeData (e);
        return;
    }

    const auto& message = event.xclient;
    const auto& atoms = juce::XWindowSystem::getInstance()->getAtoms();
    const auto source = (::Window) message.data.l[0];

    if (message.message_type == atoms.XdndEnter)
    {
        endDrag();
        drag = std::make_unique<Drag>();
        drag->source = source;
        drag->window = message.window;
        drag->isOverOtherWindow = message.window != window;

        juce::Array<::Atom> types;

        // More than three types are listed on the source's window.
        if ((message.data.l[1] & 1) != 0)
        {
            const juce::XWindowSystemUtilities::GetXProperty list (display, source, atoms.XdndTypeList, 0, 0x8000000L,
                                                                   false, XA_ATOM);

            if (list.success && list.data != nullptr && list.actualFormat == 32)
                types.addArray (reinterpret_cast<const unsigned long*> (list.data), (int) list.numItems);
        }

        for (int i = 2; i < 5; ++i)
            types.add ((::Atom) message.data.l[i]);

        drag->offersFiles = types.contains (interceptor->uriList);
        return;
    }

    if (drag == nullptr || drag->source != source || drag->window != message.window)
        return;

    // Over another window the drop is refused whatever the files are: they are not asked for.
    const auto needsFiles = drag->offersFiles && ! drag->isOverOtherWindow && ! drag->files.has_value();

    if (message.message_type == atoms.XdndPosition)
    {
        drag->rootPosition = { (int) ((message.data.l[2] >> 16) & 0xffff), (int) (message.data.l[2] & 0xffff) };
        drag->time = (::Time) message.data.l[3];
        drag->isPositionUnanswered = true;

        // The files decide whether the drop can be taken: the answer waits for them.
        if (needsFiles)
            requestData();
        else
            answerPosition();
    }
    else if (message.message_type == atoms.XdndDrop)
    {
        drag->time = (::Time) message.data.l[2];
        drag->isDropPending = true;

        if (needsFiles)
            requestData();
        else
            finishDrop();
    }
    else if (message.message_type == atoms.XdndLeave)
    {
        // A source that was told no ends the drag without a drop, also when the user lets go over this window.
        const auto refusal = drag->refusal;
        const auto isLetGoHere = refusal.isNotEmpty() && isLetGoOverDragWindow();

        endDrag();

        if (isLetGoHere && onDropRefused != nullptr)
            onDropRefused (refusal);
    }
}

void DesktopDropTarget::takeData (const Event& e)
{
    const auto& answer = e.event.xselection;

    // Each request has a property and a time of its own; an answer that matches none (another drag's, come late
    // or twice) is not this drag's.
    if (requests == nullptr || ! requests->answer (answer.property, answer.time))
        return;

    const auto isThisDrags = drag != nullptr && drag->isDataRequested && ! drag->files.has_value() &&
                             answer.time == drag->requestTime &&
                             (answer.property == None || answer.property == drag->property);
    juce::StringArray files;

    // Read, and so deleted, also when the answer is an earlier drag's: its property may be asked for again.
    if (answer.property != None)
    {
        const juce::XWindowSystemUtilities::GetXProperty data (getDisplay(), window, answer.property, 0, 0x1000000,
                                                               true, AnyPropertyType);

        if (data.success && data.data != nullptr && data.actualFormat == 8)
            files =
                parseFileUris (juce::String::fromUTF8 (reinterpret_cast<const char*> (data.data), (int) data.numItems));
    }

    if (! isThisDrags)
        return;

    drag->files = files;

    if (drag->isPositionUnanswered)
        answerPosition();

    if (drag != nullptr && drag->isDropPending)
        finishDrop();
}

void DesktopDropTarget::requestData()
{
    auto* display = getDisplay();

    if (drag->isDataRequested || display == nullptr || requests == nullptr)
        return;

    drag->isDataRequested = true;
    drag->requestTime = drag->time;
    drag->property = requests->start (drag->requestTime);

    const auto& atoms = juce::XWindowSystem::getInstance()->getAtoms();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    juce::X11Symbols::getInstance()->xConvertSelection (display, atoms.XdndSelection, Interceptor::get()->uriList,
                                                        drag->property, window, drag->requestTime);
    juce::X11Symbols::getInstance()->xFlush (display);
}

void DesktopDropTarget::answerPosition()
{
    drag->isPositionUnanswered = false;
    juce::ComponentPeer::DragInfo info;
    drag->refusal = findRefusal (info);

    const auto& atoms = juce::XWindowSystem::getInstance()->getAtoms();
    const auto canDrop = drag->refusal.isEmpty();
    // Bit 1: every move is wanted, since the answer depends on the target under the pointer.
    sendToSource (drag->source, drag->window, atoms.XdndStatus, (canDrop ? 1 : 0) | 2,
                  canDrop ? atoms.XdndActionCopy : None);
}

void DesktopDropTarget::finishDrop()
{
    juce::ComponentPeer::DragInfo info;
    auto refusal = findRefusal (info);
    auto* receiver = refusal.isEmpty() ? findReceiver (info) : nullptr;

    if (receiver == nullptr)
    {
        if (refusal.isEmpty())
            refusal = "Nothing there takes these files.";

        sendFinished (drag->source, drag->window, false);
        endDrag();

        if (onDropRefused != nullptr)
            onDropRefused (refusal);

        return;
    }

    // The files are handed over here rather than by JUCE, with the answer that the source waits for; JUCE's drag
    // ends without a drop.
    Answer answer;

    if (drag->source != 0)
        answer.state = std::make_shared<Answer::State> (drag->source, drag->window);

    const auto position = receiver->getLocalPoint (&content.getPeer()->getComponent(), info.position);
    endDrag();

    // Later, as JUCE hands drops over: a target that opens a dialog or starts a job does so outside the X events.
    juce::MessageManager::callAsync (
        [target = juce::Component::SafePointer<juce::Component> (receiver), files = info.files, position, answer]
        {
            // A target that went meanwhile, or takes the files no more (a job's dialog that has closed), took
            // nothing: the answer goes untold.
            auto* dropTarget = dynamic_cast<juce::FileDragAndDropTarget*> (target.getComponent());

            if (dropTarget == nullptr || ! dropTarget->isInterestedInFileDrag (files))
                return;

            auto handed = answer;
            const auto outer = std::exchange (answerBeingHanded, &handed);
            dropTarget->filesDropped (files, position.x, position.y);
            answerBeingHanded = outer;
            handed.tell (true);
        });
}

juce::Component* DesktopDropTarget::findReceiver (const juce::ComponentPeer::DragInfo& info) const
{
    auto* peer = content.getPeer();

    // The one that JUCE's own drop would go to: the innermost under the point that takes these files.
    for (auto* c = peer != nullptr ? peer->getComponent().getComponentAt (info.position) : nullptr; c != nullptr;
         c = c->getParentComponent())
        if (auto* target = dynamic_cast<juce::FileDragAndDropTarget*> (c);
            target != nullptr && target->isInterestedInFileDrag (info.files))
            return c;

    return nullptr;
}

void DesktopDropTarget::endDrag()
{
    if (drag == nullptr)
        return;

    auto* peer = content.getPeer();

    if (peer != nullptr && drag->files.has_value() && ! drag->files->isEmpty())
    {
        juce::ComponentPeer::DragInfo info;
        info.files = *drag->files;
        peer->handleDragExit (info);
    }

    drag.reset();
}

void DesktopDropTarget::abandonDrag()
{
    if (drag != nullptr && drag->isDropPending)
        sendFinished (drag->source, drag->window, false);

    endDrag();
}

juce::String DesktopDropTarget::findRefusal (juce::ComponentPeer::DragInfo& info)
{
    auto* peer = content.getPeer();
    auto* display = getDisplay();

    if (peer == nullptr || display == nullptr)
        return "The window is closed.";

    if (drag->isOverOtherWindow)
    {
        if (! drag->offersFiles)
            return onlyFiles;

        return isMenu (findPeer (drag->window)) ? closeMenuFirst : nothingTakesFiles;
    }

    if (! drag->files.has_value() || drag->files->isEmpty())
        return onlyFiles;

    if (peer->getComponent().isCurrentlyBlockedByAnotherModalComponent())
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && isMenu (modal->getPeer()) ? closeMenuFirst : closeDialogFirst;
    }

    // The window's own place on the screen: JUCE's may be another window's (see the class comment).
    const auto windowArea = getScreenArea (display, window);

    info.files = *drag->files;
    info.position = ((drag->rootPosition - windowArea.getPosition()).toFloat() / (float) peer->getPlatformScaleFactor())
                        .roundToInt();

    if (peer->handleDragMove (info))
        return {};

    auto* hit = peer->getComponent().getComponentAt (info.position);

    // A dialog over the content veils all of it: what lies behind takes nothing until it is closed.
    if (auto* frontWindow = FrontWindow::find (hit); frontWindow != nullptr && frontWindow->isVeiled())
        return closeDialogFirst;

    for (auto* c = hit; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::FileDragAndDropTarget*> (c) != nullptr)
            return "These files cannot be imported here.";

    return nothingTakesFiles;
}

bool DesktopDropTarget::isLetGoOverDragWindow() const
{
    auto* display = getDisplay();
    auto* peer = findPeer (drag->window);

    if (display == nullptr || peer == nullptr)
        return false;

    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;

    {
        const juce::XWindowSystemUtilities::ScopedXLock xLock;

        if (! juce::X11Symbols::getInstance()->xQueryPointer (display, drag->window, &root, &child, &rootX, &rootY, &x,
                                                              &y, &buttons))
            return false;
    }

    return (buttons & (Button1Mask | Button2Mask | Button3Mask)) == 0 &&
           peer->getComponent().getLocalBounds().contains (
               (juce::Point<float> ((float) x, (float) y) / (float) peer->getPlatformScaleFactor()).roundToInt());
}

#else

struct DesktopDropTarget::Drag
{
};

class DesktopDropTarget::Requests
{
};

DesktopDropTarget::DesktopDropTarget (juce::Component& windowContent)
    : juce::ComponentMovementWatcher (&windowContent), content (windowContent)
{
}

DesktopDropTarget::~DesktopDropTarget() = default;

bool DesktopDropTarget::takeDrop (void*, const juce::StringArray&, juce::Point<int>)
{
    return false;
}

void DesktopDropTarget::componentPeerChanged() {}

struct DesktopDropTarget::Answer::State
{
};

void DesktopDropTarget::Answer::tell (bool) const {}

DesktopDropTarget::Answer DesktopDropTarget::takeAnswerOfDrop()
{
    return {};
}

#endif
