#pragma once

/**
    What the window system says about the plug-in's own native windows, for what JUCE does not track: whether a
    window can be seen (a host may hide its own window, and the plug-in's inside it, without telling the plug-in), and
    the desktop's drag and drop that a window offers. Without an X display every answer is no and nothing is done.
    Message thread.
*/
class NativeWindows
{
public:
    /** Whether the native window and all its ancestors are mapped. */
    static bool isViewable (void* nativeWindow);

    /** The innermost native window under the pointer, by the window system's own count (JUCE places a plug-in's
        windows by one of them: it may take one for another); null over none. */
    static void* findWindowUnderPointer();

    /** Ends the desktop drag and drop that the native window offers, if it offers one: the application under the
        pointer is told that the drag left it, the drag's selection is given up, so no application can take the files
        any more, and JUCE, told so by the window system, lets the pointer go and ends its drag. */
    static void withdrawDragOffer (void* nativeWindow);
};
