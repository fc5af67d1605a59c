/*
 * Loads libX11 and libXtst by name at run time and reaches Xlib through function pointers, so the
 * program needs no link to either. One Library object owns the two libraries, the pointers and the
 * display connection. The methods check the connection and the pointers they need, make their X
 * request and pass the outcome through sent(), which flushes it to the server. Screen reading
 * turns the server's image into a JUCE image pixel by pixel. Fetching a selection takes two steps
 * that share the requestor window: requestSelection makes it and asks, and receiveSelection polls
 * it for the answer.
 */
#include "XDisplay.h"

// After JUCE: Xlib's macros (Bool, None, Status...) must not reach JUCE's headers.
#include <X11/Xlib.h>

namespace
{
// Scales one colour component of a pixel to 0..255, whatever the depth of the screen. With the
// mask 0xf800 the shift is 11 and the highest value is 31, so a component of 31 gives 31 * 255 /
// 31 = 255 and one of 16 gives 131.
unsigned long channel (unsigned long pixel, unsigned long mask)
{
    // Without a set bit the loop below would never find its end.
    if (mask == 0)
        return 0;

    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;

    // Multiplying before dividing keeps the precision; the other way round, integer division would
    // leave just 0 or 1.
    return ((pixel & mask) >> shift) * 255 / (mask >> shift);
}
} // namespace

/** libX11 and libXtst, with the functions the connection needs. */
struct XDisplay::Library
{
    // Leaves display null when a needed function is missing or no server answers; the object is
    // still usable, and the methods above it then report failure.
    Library()
    {
        x11.open ("libX11.so.6");
        xtst.open ("libXtst.so.6");
        openDisplay = reinterpret_cast<decltype (openDisplay)> (x11.getFunction ("XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype (closeDisplay)> (x11.getFunction ("XCloseDisplay"));
        getImage = reinterpret_cast<decltype (getImage)> (x11.getFunction ("XGetImage"));
        flush = reinterpret_cast<decltype (flush)> (x11.getFunction ("XFlush"));
        defaultRoot = reinterpret_cast<decltype (defaultRoot)> (x11.getFunction ("XDefaultRootWindow"));
        internAtom = reinterpret_cast<decltype (internAtom)> (x11.getFunction ("XInternAtom"));
        getSelectionOwner = reinterpret_cast<decltype (getSelectionOwner)> (x11.getFunction ("XGetSelectionOwner"));
        fakeMotion = reinterpret_cast<decltype (fakeMotion)> (xtst.getFunction ("XTestFakeMotionEvent"));
        fakeButton = reinterpret_cast<decltype (fakeButton)> (xtst.getFunction ("XTestFakeButtonEvent"));
        fakeKey = reinterpret_cast<decltype (fakeKey)> (xtst.getFunction ("XTestFakeKeyEvent"));
        keysymToKeycode = reinterpret_cast<decltype (keysymToKeycode)> (x11.getFunction ("XKeysymToKeycode"));
        stringToKeysym = reinterpret_cast<decltype (stringToKeysym)> (x11.getFunction ("XStringToKeysym"));
        mapWindow = reinterpret_cast<decltype (mapWindow)> (x11.getFunction ("XMapWindow"));
        unmapWindow = reinterpret_cast<decltype (unmapWindow)> (x11.getFunction ("XUnmapWindow"));
        createSimpleWindow = reinterpret_cast<decltype (createSimpleWindow)> (x11.getFunction ("XCreateSimpleWindow"));
        destroyWindow = reinterpret_cast<decltype (destroyWindow)> (x11.getFunction ("XDestroyWindow"));
        convertSelection = reinterpret_cast<decltype (convertSelection)> (x11.getFunction ("XConvertSelection"));
        checkTypedWindowEvent =
            reinterpret_cast<decltype (checkTypedWindowEvent)> (x11.getFunction ("XCheckTypedWindowEvent"));
        getWindowProperty = reinterpret_cast<decltype (getWindowProperty)> (x11.getFunction ("XGetWindowProperty"));
        xfree = reinterpret_cast<decltype (xfree)> (x11.getFunction ("XFree"));

        // A bare X server without a window manager lacks atoms JUCE sets on new windows; Xlib's default handler
        // would end the process over that. A handler the process has installed already stays.
        using ErrorHandler = int (*) (Display*, XErrorEvent*);
        // XSetErrorHandler returns the handler it replaces, so the handler in force is learned by
        // setting another one. If that was not Xlib's default, it goes straight back.
        auto setErrorHandler = reinterpret_cast<ErrorHandler (*) (ErrorHandler)> (x11.getFunction ("XSetErrorHandler"));
        auto defaultHandler = reinterpret_cast<ErrorHandler> (x11.getFunction ("_XDefaultError"));

        if (setErrorHandler != nullptr)
        {
            const auto installed = setErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

            if (installed != defaultHandler)
                setErrorHandler (installed);
        }

        // These five are required, so a display that is not null implies that they can be called
        // without a further check. The other pointers may be null and are tested where they are
        // used.
        if (openDisplay == nullptr || closeDisplay == nullptr || getImage == nullptr || flush == nullptr ||
            defaultRoot == nullptr)
            return;

        // Right after another client let go, the server now and then refuses a connection for a moment.
        for (int attempt = 0; attempt < 20 && display == nullptr; ++attempt)
        {
            // A null name makes Xlib take the display from the DISPLAY environment variable.
            // Twenty attempts with 100 ms after a failed one give up after about two seconds.
            display = openDisplay (nullptr);

            if (display == nullptr)
                juce::Thread::sleep (100);
        }
    }

    ~Library()
    {
        // Runs before the members are destroyed, so libX11 is still loaded for this call.
        if (display != nullptr)
            closeDisplay (display);
    }

    /** Sends what was asked for at once, so the server acts on it before the caller runs the message loop. */
    bool sent (bool done) const
    {
        // Callers test the display first in the condition they pass, so done is false when there
        // is no connection and flush is not reached.
        if (done)
            flush (display);

        return done;
    }

    juce::DynamicLibrary x11, xtst;
    Display* display = nullptr;
    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    XImage* (*getImage) (Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    int (*flush) (Display*) = nullptr;
    Window (*defaultRoot) (Display*) = nullptr;
    Atom (*internAtom) (Display*, const char*, Bool) = nullptr;
    Window (*getSelectionOwner) (Display*, Atom) = nullptr;
    int (*fakeMotion) (Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton) (Display*, unsigned, Bool, unsigned long) = nullptr;
    int (*fakeKey) (Display*, unsigned, Bool, unsigned long) = nullptr;
    KeyCode (*keysymToKeycode) (Display*, KeySym) = nullptr;
    KeySym (*stringToKeysym) (const char*) = nullptr;
    int (*mapWindow) (Display*, Window) = nullptr;
    int (*unmapWindow) (Display*, Window) = nullptr;
    Window (*createSimpleWindow) (Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                  unsigned long) = nullptr;
    int (*destroyWindow) (Display*, Window) = nullptr;
    int (*convertSelection) (Display*, Atom, Atom, Atom, Window, Time) = nullptr;
    Bool (*checkTypedWindowEvent) (Display*, Window, int, XEvent*) = nullptr;
    int (*getWindowProperty) (Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**) = nullptr;
    int (*xfree) (void*) = nullptr;
};

XDisplay::XDisplay() : x (std::make_unique<Library>()) {}

XDisplay::~XDisplay()
{
    // A requestor exists only if the display was open when it was made, and x is destroyed after
    // this body, so the connection is still there.
    if (requestor != None && x->destroyWindow != nullptr)
        x->destroyWindow (x->display, requestor);
}

juce::Image XDisplay::grab (juce::Rectangle<int> area) const
{
    if (x->display == nullptr || area.isEmpty())
        return {};

    // The area has to lie within the screen: the X server refuses one that reaches beyond it, and
    // the result is then null.
    auto* image = x->getImage (x->display, x->defaultRoot (x->display), area.getX(), area.getY(),
                               (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    // The image need not be cleared, as the loops below write all of its pixels.
    juce::Image grabbed (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    for (int py = 0; py < area.getHeight(); ++py)
    {
        for (int px = 0; px < area.getWidth(); ++px)
        {
            // The image carries its own access functions, which is what Xlib's XGetPixel and
            // XDestroyImage macros call.
            const auto pixel = image->f.get_pixel (image, px, py);
            grabbed.setPixelAt (px, py,
                                juce::Colour ((juce::uint8) channel (pixel, image->red_mask),
                                              (juce::uint8) channel (pixel, image->green_mask),
                                              (juce::uint8) channel (pixel, image->blue_mask)));
        }
    }

    image->f.destroy_image (image);
    return grabbed;
}

bool XDisplay::movePointer (juce::Point<int> screenPosition)
{
    // Screen -1 stands for the one the pointer is on, and the last 0 asks for no delay.
    return x->sent (x->display != nullptr && x->fakeMotion != nullptr &&
                    x->fakeMotion (x->display, -1, screenPosition.x, screenPosition.y, 0) != 0);
}

bool XDisplay::setButton (unsigned int button, bool isDown)
{
    return x->sent (x->display != nullptr && x->fakeButton != nullptr &&
                    x->fakeButton (x->display, button, isDown ? True : False, 0) != 0);
}

bool XDisplay::setKey (unsigned long keySymbol, bool isDown)
{
    if (x->display == nullptr || x->fakeKey == nullptr || x->keysymToKeycode == nullptr || keySymbol == NoSymbol)
        return false;

    // The server takes physical keys, not symbols, and 0 means that no key carries this one.
    // Modifiers are not pressed here: "a" and "A" give the same key, so the caller has to hold
    // Shift for the capital.
    const auto key = x->keysymToKeycode (x->display, (KeySym) keySymbol);
    return x->sent (key != 0 && x->fakeKey (x->display, key, isDown ? True : False, 0) != 0);
}

unsigned long XDisplay::findKeySymbol (const char* keyName) const
{
    return x->stringToKeysym != nullptr ? x->stringToKeysym (keyName) : NoSymbol;
}

unsigned long XDisplay::getSelectionOwner (const char* selectionName) const
{
    if (x->display == nullptr || x->internAtom == nullptr || x->getSelectionOwner == nullptr)
        return None;

    return x->getSelectionOwner (x->display, x->internAtom (x->display, selectionName, False));
}

bool XDisplay::setWindowMapped (unsigned long window, bool isMapped)
{
    if (x->display == nullptr || x->mapWindow == nullptr || x->unmapWindow == nullptr)
        return false;

    // True means that the request went out, not that the window has already appeared or gone.
    return x->sent ((isMapped ? x->mapWindow (x->display, window) : x->unmapWindow (x->display, window)) != 0);
}

bool XDisplay::requestSelection (const char* selectionName, const char* targetName)
{
    if (x->display == nullptr || x->internAtom == nullptr || x->createSimpleWindow == nullptr ||
        x->convertSelection == nullptr)
        return false;

    // This window is never mapped; it serves as the address for the answer and is kept for later
    // requests.
    if (requestor == None)
        requestor = x->createSimpleWindow (x->display, x->defaultRoot (x->display), 0, 0, 1, 1, 0, 0, 0);

    // The owner puts its content into the "XDisplaySelection" property of the requestor and the
    // server then sends a SelectionNotify event, so nothing is waited for here.
    return x->sent (requestor != None &&
                    x->convertSelection (x->display, x->internAtom (x->display, selectionName, False),
                                         x->internAtom (x->display, targetName, False),
                                         x->internAtom (x->display, "XDisplaySelection", False), requestor,
                                         CurrentTime) != 0);
}

bool XDisplay::receiveSelection (juce::String& text)
{
    XEvent event;

    // The check does not block and takes the event off the queue, so one answer is reported once.
    // While none is there, text stays untouched.
    if (requestor == None || x->checkTypedWindowEvent == nullptr || x->getWindowProperty == nullptr ||
        x->checkTypedWindowEvent (x->display, requestor, SelectionNotify, &event) == False)
        return false;

    text = {};

    // No property means that the owner could not convert to the target, or that the selection has
    // no owner.
    if (event.xselection.property == None)
        return true;

    Atom type = None;
    int format = 0;
    unsigned long numItems = 0, bytesLeft = 0;
    unsigned char* data = nullptr;

    // The length counts 32-bit units, so 1 << 20 reads up to 4 MiB. True deletes the property once
    // it has been read to its end, leaving it free for the next answer.
    if (x->getWindowProperty (x->display, requestor, event.xselection.property, 0, 1 << 20, True, AnyPropertyType,
                              &type, &format, &numItems, &bytesLeft, &data) == Success &&
        data != nullptr)
    {
        // The size is in items of format bits: 12 items of format 8 make 12 * 8 / 8 = 12 bytes.
        text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) (numItems * (unsigned) format / 8));

        if (x->xfree != nullptr)
            x->xfree (data);
    }

    return true;
}
