/*
 * Acts as a separate X client for drag-and-drop tests, in both roles of XDND. As the source it
 * claims the selection in enter(), sends its messages through send(), and lets process() read the
 * target's status, its finish and its requests for the file list. As the target, after
 * takeDrops(), it answers another source's messages from the same process() loop. Both roles share
 * one window and one connection held in Library, whose null display stands for "could not connect"
 * as well as "has quit". Nothing is heard between calls of process(), so a test has to keep
 * calling it while it waits.
 */
#include "support/XdndSource.h"

#include <utility>

// After JUCE: Xlib's macros (Bool, None, Status...) must not reach JUCE's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

/** libX11, loaded at run time as JUCE loads it, with the functions the source needs, and its connection. */
struct XdndSource::Library
{
    // Leaves display null if the library, one of its functions or the connection is missing, so
    // callers test that one pointer. The functions have to be loaded first, since connecting and
    // creating the window go through them.
    Library()
    {
        if (! x11.open ("libX11.so.6"))
            return;

        load (openDisplay, "XOpenDisplay");
        load (closeDisplay, "XCloseDisplay");
        load (defaultRoot, "XDefaultRootWindow");
        load (createWindow, "XCreateSimpleWindow");
        load (destroyWindow, "XDestroyWindow");
        load (internAtom, "XInternAtom");
        load (setSelectionOwner, "XSetSelectionOwner");
        load (changeProperty, "XChangeProperty");
        load (getProperty, "XGetWindowProperty");
        load (freeData, "XFree");
        load (sendEvent, "XSendEvent");
        load (flush, "XFlush");
        load (sync, "XSync");
        load (pending, "XPending");
        load (nextEvent, "XNextEvent");
        load (translate, "XTranslateCoordinates");
        load (mapRaised, "XMapRaised");
        load (moveResize, "XMoveResizeWindow");

        if (! isComplete || (display = openDisplay (nullptr)) == nullptr)
            return;

        window = createWindow (display, defaultRoot (display), -10, -10, 1, 1, 0, 0, 0);

        // Interned once here and kept under their names, because an atom's number is given by the
        // server and holds for that server only. False creates an atom that does not exist yet.
        for (const auto* name : { "XdndAware", "XdndSelection", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave",
                                  "XdndDrop", "XdndFinished", "XdndActionCopy", "text/uri-list" })
            atoms.set (name, (juce::int64) internAtom (display, name, False));
    }

    ~Library()
    {
        if (display == nullptr)
            return;

        destroyWindow (display, window);
        closeDisplay (display);
    }

    // Finds only the names interned in the constructor; another name gives 0, which is None.
    Atom atom (const char* name) const { return (Atom) (juce::int64) atoms[name]; }

    // The cast gives the untyped address the type of the member it is stored in, so that
    // declaration has to match Xlib's own. One missing function clears isComplete for good.
    template <typename Function>
    void load (Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (x11.getFunction (name));
        isComplete = isComplete && function != nullptr;
    }

    juce::DynamicLibrary x11;
    bool isComplete = true;
    Display* display = nullptr;
    Window window = 0; // the source's own, unmapped
    juce::NamedValueSet atoms;

    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    Window (*defaultRoot) (Display*) = nullptr;
    Window (*createWindow) (Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                            unsigned long) = nullptr;
    int (*destroyWindow) (Display*, Window) = nullptr;
    Atom (*internAtom) (Display*, const char*, Bool) = nullptr;
    int (*setSelectionOwner) (Display*, Atom, Window, Time) = nullptr;
    int (*changeProperty) (Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
    int (*getProperty) (Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*, unsigned long*,
                        unsigned char**) = nullptr;
    int (*freeData) (void*) = nullptr;
    Status (*sendEvent) (Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*flush) (Display*) = nullptr;
    int (*sync) (Display*, Bool) = nullptr;
    int (*pending) (Display*) = nullptr;
    int (*nextEvent) (Display*, XEvent*) = nullptr;
    Bool (*translate) (Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    int (*mapRaised) (Display*, Window) = nullptr;
    int (*moveResize) (Display*, Window, int, int, unsigned, unsigned) = nullptr;
};

XdndSource::XdndSource() : x (std::make_unique<Library>()) {}

// Defined here because the unique_ptr needs the complete Library to delete it, and the header only
// declares that type.
XdndSource::~XdndSource() = default;

// Walks down from the root window to the child under the point, level by level, and remembers the
// last window that carries XdndAware. With root, a frame without the property, a client with it
// and a plain child inside, the result is the client. The walk goes on below a match, as a deeper
// window may take drops too.
unsigned long XdndSource::findDropWindow (juce::Point<int> screenPosition) const
{
    if (x->display == nullptr)
        return 0;

    const auto root = x->defaultRoot (x->display);
    Window found = 0;

    for (auto window = root; window != None;)
    {
        Atom type = None;
        int format = 0;
        unsigned long numItems = 0, bytesLeft = 0;
        unsigned char* data = nullptr;

        // The call also succeeds for a window without the property; the type is then None, so both
        // are checked.
        if (x->getProperty (x->display, window, x->atom ("XdndAware"), 0, 1, False, AnyPropertyType, &type, &format,
                            &numItems, &bytesLeft, &data) == Success &&
            type != None)
            found = window;

        if (data != nullptr)
            x->freeData (data);

        int windowX = 0, windowY = 0;
        Window child = None;

        // Names the child of this window that holds the point, or None at the innermost one, which
        // ends the loop.
        if (! x->translate (x->display, root, window, screenPosition.x, screenPosition.y, &windowX, &windowY, &child))
            break;

        window = child;
    }

    return found;
}

// Answers of an earlier drag are forgotten first, so getStatus() and getFinished() speak of this
// one alone. The target stays set after a drop or leave, until the next enter().
bool XdndSource::enter (unsigned long window, juce::Point<int> screenPosition, const juce::StringArray& paths)
{
    if (x->display == nullptr || window == 0)
        return false;

    target = window;
    status.reset();
    finished.reset();

    // One URI a line, each path's parts escaped, as text/uri-list has them.
    juce::StringArray uris;

    for (const auto& path : paths)
    {
        juce::StringArray parts;
        parts.addTokens (path, "/", {});

        for (auto& part : parts)
            part = juce::URL::addEscapeChars (part, false);

        uris.add ("file://" + parts.joinIntoString ("/"));
    }

    uriList = uris.joinIntoString ("\r\n") + "\r\n";

    // Owned before the first message goes out, since the target may ask for the files as soon as
    // it hears of the drag.
    x->setSelectionOwner (x->display, x->atom ("XdndSelection"), x->window, CurrentTime);
    // The top byte carries the protocol version, 5. The low bit stays clear, which says that the
    // types offered are all in this message, here just one.
    send (x->atom ("XdndEnter"), 5L << 24, (long) x->atom ("text/uri-list"), 0, 0);
    // The point is packed into one value, x in the upper half and y in the lower 16 bits: (100,
    // 50) gives 100 * 65536 + 50 = 6553650.
    send (x->atom ("XdndPosition"), 0, ((long) screenPosition.x << 16) | (long) screenPosition.y, (long) time,
          (long) x->atom ("XdndActionCopy"));
    return true;
}

void XdndSource::drop()
{
    send (x->atom ("XdndDrop"), 0, (long) time, 0, 0);
}

void XdndSource::leave()
{
    send (x->atom ("XdndLeave"), 0, 0, 0, 0);
}

void XdndSource::quit()
{
    if (x->display == nullptr)
        return;

    x->destroyWindow (x->display, x->window);
    // Cleared as it closes, so that send(), process() and Library's destructor find no display and
    // do not use the closed connection.
    x->closeDisplay (std::exchange (x->display, nullptr));
}

void XdndSource::process()
{
    if (x->display == nullptr)
        return;

    // Asks for the number of waiting events first, because XNextEvent blocks on an empty queue.
    while (x->pending (x->display) > 0)
    {
        XEvent event;
        x->nextEvent (x->display, &event);

        if (event.type == SelectionRequest)
        {
            const auto& request = event.xselectionrequest;
            // Takes a copy of the list, so a request held until after the next enter() still gets
            // the files of its own drag.
            const HeldAnswer answerToGive { request.requestor, request.property, request.target, request.time,
                                            uriList };

            if (isHoldingAnswers)
                held.push_back (answerToGive);
            else
                answer (answerToGive, true);
        }
        else if (event.type == ClientMessage && event.xclient.window == x->window &&
                 event.xclient.message_type != x->atom ("XdndStatus") &&
                 event.xclient.message_type != x->atom ("XdndFinished"))
        {
            // Status and finish messages are replies to this source and go to the branches below;
            // other client messages to the window come from a source dragging over it.
            answerAsTarget (event);
        }
        else if (event.type == ClientMessage && event.xclient.message_type == x->atom ("XdndStatus"))
        {
            status = (event.xclient.data.l[1] & 1) != 0;
        }
        else if (event.type == ClientMessage && event.xclient.message_type == x->atom ("XdndFinished"))
        {
            finished = (event.xclient.data.l[1] & 1) != 0;
        }
    }
}

bool XdndSource::takeDrops (juce::Rectangle<int> screenArea)
{
    if (x->display == nullptr)
        return false;

    // A long, although the format says 32 bits: Xlib takes items of that format as longs, whatever
    // their size.
    const long version = 5;
    x->changeProperty (x->display, x->window, x->atom ("XdndAware"), XA_ATOM, 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*> (&version), 1);
    x->moveResize (x->display, x->window, screenArea.getX(), screenArea.getY(), (unsigned) screenArea.getWidth(),
                   (unsigned) screenArea.getHeight());
    x->mapRaised (x->display, x->window);
    x->flush (x->display);
    return true;
}

void XdndSource::answerAsTarget (const XEvent& event)
{
    const auto& message = event.xclient;
    const auto source = (unsigned long) message.data.l[0];
    // Each reply names this window first, so that the source can tell who answers.
    const auto reply = [&] (const char* type, long data1, long data4)
    {
        XEvent answer {};
        answer.xclient.type = ClientMessage;
        answer.xclient.window = source;
        answer.xclient.message_type = x->atom (type);
        answer.xclient.format = 32;
        answer.xclient.data.l[0] = (long) x->window;
        answer.xclient.data.l[1] = data1;
        answer.xclient.data.l[4] = data4;
        x->sendEvent (x->display, source, False, NoEventMask, &answer);
        x->flush (x->display);
    };

    if (message.message_type == x->atom ("XdndEnter"))
        dragOverFrom = source;
    else if (message.message_type == x->atom ("XdndPosition"))
        reply ("XdndStatus", 1 | 2, (long) x->atom ("XdndActionCopy"));
    else if (message.message_type == x->atom ("XdndLeave"))
        dragOverFrom = 0;
    else if (message.message_type == x->atom ("XdndDrop"))
    {
        dragOverFrom = 0;
        // The drop is counted and reported as finished without asking for the files.
        ++numDropsTaken;
        reply ("XdndFinished", 1, 0);
    }
}

void XdndSource::answerHeld (bool withFiles)
{
    // The list is emptied before the first answer, so no request is answered twice.
    for (const auto& request : std::exchange (held, {}))
        answer (request, withFiles);
}

void XdndSource::answer (const HeldAnswer& request, bool withFiles)
{
    XEvent reply {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = x->atom ("XdndSelection");
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // None tells the requestor that it was refused. It stays so for a refusal and for a target
    // type other than text/uri-list.
    reply.xselection.property = None;

    if (withFiles && request.target == x->atom ("text/uri-list"))
    {
        // Written before the notification is sent, as the requestor reads the property once
        // notified. The length counts bytes, not characters, and leaves out the closing zero.
        x->changeProperty (x->display, request.requestor, request.property, request.target, 8, PropModeReplace,
                           reinterpret_cast<const unsigned char*> (request.uriList.toRawUTF8()),
                           (int) request.uriList.getNumBytesAsUTF8());
        reply.xselection.property = request.property;
    }

    x->sendEvent (x->display, request.requestor, False, NoEventMask, &reply);
    x->flush (x->display);
}

// Does nothing before the first enter(), when there is no target. The sync at the end passes
// False, which keeps events that arrived meanwhile in the queue for process().
void XdndSource::send (unsigned long messageType, long data1, long data2, long data3, long data4)
{
    if (x->display == nullptr || target == 0)
        return;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = messageType;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) x->window;
    event.xclient.data.l[1] = data1;
    event.xclient.data.l[2] = data2;
    event.xclient.data.l[3] = data3;
    event.xclient.data.l[4] = data4;
    x->sendEvent (x->display, target, False, NoEventMask, &event);

    // A round trip: once the server has taken the message, the target has it, even if its window closes next. A
    // message the server meets only after the window went reaches nobody.
    x->sync (x->display, False);
}
