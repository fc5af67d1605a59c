// JUCE declares its X window system, which holds the display connection, only along with the X headers; the own
// header already includes JUCE, so the switch comes first.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/DesktopDropTarget.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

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
} // namespace

//==============================================================================
struct DesktopDropTarget::Event
{
    XEvent event;
};

struct DesktopDropTarget::Drag
{
    ::Window source = 0;
    bool offersFiles = false;
    bool isDataRequested = false, isPositionUnanswered = false, isDropPending = false;
    std::optional<juce::StringArray> files; // once the data came
    juce::Point<int> rootPosition;          // the pointer's last position, in the screen's pixels
    ::Time time = CurrentTime;
    juce::String refusal; // why the last position could not take the drop
};

//==============================================================================
/**
    Takes the XDND messages to the targets' windows, and the drop data sent to them, out of Xlib's queue as Xlib
    reads them from the connection (a wire-to-event converter of Xlib's, which drops an event by answering false),
    and hands them to their targets from a posted message. Exists while a target does. Xlib calls the converter
    with the display locked, on whatever thread reads the connection; it calls nothing of Xlib's nor JUCE's.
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

    explicit Interceptor (::Display& displayToWatch)
        : display (displayToWatch), atoms (juce::XWindowSystem::getInstance()->getAtoms())
    {
        if (! xlib.open ("libX11.so.6"))
            return;

        setWireToEvent = reinterpret_cast<SetWireToEvent> (xlib.getFunction ("XESetWireToEvent"));

        if (setWireToEvent == nullptr)
            return;

        uriList = juce::XWindowSystemUtilities::Atoms::getCreating (&display, "text/uri-list");
        dataProperty = juce::XWindowSystemUtilities::Atoms::getCreating (&display, "TarnovexDropData");
        instance = this;

        for (const auto type : { ClientMessage, SelectionNotify })
            previous[(size_t) type] = setWireToEvent (&display, type, takeEvent);

        isInstalled = true;
    }

    ~Interceptor() override
    {
        // Xlib calls the converter with the display locked, and putting the old one back locks it too: once that is
        // done, no call of ours runs or comes.
        if (isInstalled && getDisplay() == &display)
            for (const auto type : { ClientMessage, SelectionNotify })
                setWireToEvent (&display, type, previous[(size_t) type]);

        instance = nullptr;
    }

    ::Atom uriList = 0, dataProperty = 0;

private:
    using WireToEvent = Bool (*) (::Display*, XEvent*, void*);
    using SetWireToEvent = WireToEvent (*) (::Display*, int, WireToEvent);
    static inline std::unique_ptr<Interceptor> owned;
    static inline std::atomic<Interceptor*> instance { nullptr }; // what the converter reads: owned, once installed
    static inline std::array<WireToEvent, LASTEvent> previous {};

    ::Display& display;
    const juce::XWindowSystemUtilities::Atoms atoms;
    juce::DynamicLibrary xlib;
    SetWireToEvent setWireToEvent = nullptr;
    bool isInstalled = false;
    std::mutex lock; // guards the two below
    std::map<::Window, DesktopDropTarget*> targets;
    std::vector<XEvent> taken;

    static Bool takeEvent (::Display* eventDisplay, XEvent* event, void* wire)
    {
        const auto type = (size_t) (*static_cast<const unsigned char*> (wire) & 0x7f);

        if (! previous[type](eventDisplay, event, wire))
            return False;

        auto* self = instance.load();
        return self == nullptr || ! self->take (*event);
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

            if (targets.count (event.xany.window) == 0)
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
            DesktopDropTarget* target = nullptr;

            {
                const std::lock_guard<std::mutex> guard (lock);

                if (const auto found = targets.find (event.xany.window); found != targets.end())
                    target = found->second;
            }

            if (target != nullptr)
                target->handle ({ event });
        }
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
    endDrag();

    if (window != 0)
        Interceptor::remove (window);
}

void DesktopDropTarget::componentPeerChanged()
{
    auto* peer = content.getPeer();
    const auto newWindow = peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;

    if (newWindow == window)
        return;

    drag.reset();

    if (window != 0)
        Interceptor::remove (window);

    window = newWindow;

    if (window != 0)
        Interceptor::add (*this, window);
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
        if (drag == nullptr || ! drag->isDataRequested || drag->files.has_value())
            return;

        drag->files = juce::StringArray();

        if (event.xselection.property != None)
        {
            const juce::XWindowSystemUtilities::GetXProperty data (display, window, event.xselection.property, 0,
                                                                   0x1000000, true, AnyPropertyType);

            if (data.success && data.data != nullptr && data.actualFormat == 8)
                drag->files = parseFileUris (
                    juce::String::fromUTF8 (reinterpret_cast<const char*> (data.data), (int) data.numItems));
        }

        if (drag->isPositionUnanswered)
            answerPosition();

        if (drag != nullptr && drag->isDropPending)
            finishDrop();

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

    if (drag == nullptr || drag->source != source)
        return;

    if (message.message_type == atoms.XdndPosition)
    {
        drag->rootPosition = { (int) ((message.data.l[2] >> 16) & 0xffff), (int) (message.data.l[2] & 0xffff) };
        drag->time = (::Time) message.data.l[3];
        drag->isPositionUnanswered = true;

        // The files decide whether the drop can be taken: the answer waits for them.
        if (drag->offersFiles && ! drag->files.has_value())
            requestData();
        else
            answerPosition();
    }
    else if (message.message_type == atoms.XdndDrop)
    {
        drag->time = (::Time) message.data.l[2];
        drag->isDropPending = true;

        if (drag->offersFiles && ! drag->files.has_value())
            requestData();
        else
            finishDrop();
    }
    else if (message.message_type == atoms.XdndLeave)
    {
        // A source that was told no ends the drag without a drop, also when the user lets go over this window.
        const auto refusal = drag->refusal;
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        bool isLetGoHere = false;

        if (auto* peer = content.getPeer(); peer != nullptr && refusal.isNotEmpty())
        {
            const juce::XWindowSystemUtilities::ScopedXLock xLock;

            if (juce::X11Symbols::getInstance()->xQueryPointer (display, window, &root, &child, &rootX, &rootY, &x, &y,
                                                                &buttons))
                isLetGoHere = (buttons & (Button1Mask | Button2Mask | Button3Mask)) == 0 &&
                              peer->getComponent().getLocalBounds().contains (
                                  (juce::Point<float> ((float) x, (float) y) / (float) peer->getPlatformScaleFactor())
                                      .roundToInt());
        }

        endDrag();

        if (isLetGoHere && onDropRefused != nullptr)
            onDropRefused (refusal);
    }
}

void DesktopDropTarget::requestData()
{
    auto* display = getDisplay();

    if (drag->isDataRequested || display == nullptr)
        return;

    drag->isDataRequested = true;
    const auto& atoms = juce::XWindowSystem::getInstance()->getAtoms();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    juce::X11Symbols::getInstance()->xConvertSelection (display, atoms.XdndSelection, Interceptor::get()->uriList,
                                                        Interceptor::get()->dataProperty, window, drag->time);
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
    sendToSource (atoms.XdndStatus, (canDrop ? 1 : 0) | 2, canDrop ? atoms.XdndActionCopy : None);
}

void DesktopDropTarget::finishDrop()
{
    juce::ComponentPeer::DragInfo info;
    auto refusal = findRefusal (info);
    auto* peer = content.getPeer();
    const auto isTaken = refusal.isEmpty() && peer != nullptr && peer->handleDragDrop (info);

    if (! isTaken && refusal.isEmpty())
        refusal = "Nothing there takes these files.";

    const auto& atoms = juce::XWindowSystem::getInstance()->getAtoms();
    sendToSource (atoms.XdndFinished, isTaken ? 1 : 0, isTaken ? atoms.XdndActionCopy : None);

    if (isTaken)
        drag.reset();
    else
        endDrag();

    if (! isTaken && onDropRefused != nullptr)
        onDropRefused (refusal);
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

juce::String DesktopDropTarget::findRefusal (juce::ComponentPeer::DragInfo& info)
{
    auto* peer = content.getPeer();
    auto* display = getDisplay();

    if (peer == nullptr || display == nullptr)
        return "The window is closed.";

    if (! drag->files.has_value() || drag->files->isEmpty())
        return "Only files can be dropped here.";

    if (peer->getComponent().isCurrentlyBlockedByAnotherModalComponent())
        return "Close the open dialog first, then drop the files again.";

    // The window's own place on the screen: JUCE's may be another window's (see the class comment).
    int windowX = 0, windowY = 0;

    {
        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        auto* x11 = juce::X11Symbols::getInstance();
        ::Window child = 0;
        x11->xTranslateCoordinates (display, window, x11->xRootWindow (display, x11->xDefaultScreen (display)), 0, 0,
                                    &windowX, &windowY, &child);
    }

    info.files = *drag->files;
    info.position =
        ((drag->rootPosition - juce::Point<int> (windowX, windowY)).toFloat() / (float) peer->getPlatformScaleFactor())
            .roundToInt();

    if (peer->handleDragMove (info))
        return {};

    for (auto* c = peer->getComponent().getComponentAt (info.position); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::FileDragAndDropTarget*> (c) != nullptr)
            return "These files cannot be imported here.";

    return "Nothing there takes files: drop them onto the list of the open browser.";
}

void DesktopDropTarget::sendToSource (unsigned long messageType, long flags, unsigned long action)
{
    auto* display = getDisplay();

    if (display == nullptr)
        return;

    XEvent event {};
    auto& message = event.xclient;
    message.type = ClientMessage;
    message.display = display;
    message.window = drag->source;
    message.message_type = messageType;
    message.format = 32;
    message.data.l[0] = (long) window;
    message.data.l[1] = flags;

    // XdndStatus carries its action in the last field, after the rectangle it may ask to hear no moves in.
    const auto isStatus = messageType == juce::XWindowSystem::getInstance()->getAtoms().XdndStatus;
    message.data.l[isStatus ? 4 : 2] = (long) action;

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    juce::X11Symbols::getInstance()->xSendEvent (display, drag->source, False, NoEventMask, &event);
    juce::X11Symbols::getInstance()->xFlush (display);
}

#else

struct DesktopDropTarget::Drag
{
};

DesktopDropTarget::DesktopDropTarget (juce::Component& windowContent)
    : juce::ComponentMovementWatcher (&windowContent), content (windowContent)
{
}

DesktopDropTarget::~DesktopDropTarget() = default;

void DesktopDropTarget::componentPeerChanged() {}

#endif
