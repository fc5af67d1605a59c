#pragma once

#include <memory>

#include <juce_graphics/juce_graphics.h>

/**
    A connection of its own to the X display, to read the screen and to act as the user's pointer and keyboard through
    the X server (libX11 and libXtst, loaded at run time as JUCE itself loads X): windows get the events a desktop
    sends. Every call does nothing and answers false (or an invalid image) when the display or libXtst cannot be had.
    The editor shot tool and the display tests use it. Message thread.
*/
class XDisplay
{
public:
    XDisplay();
    ~XDisplay();

    /** What the screen shows in the area; an invalid image when the display cannot be read. */
    juce::Image grab (juce::Rectangle<int> screenArea) const;

    /** Moves the pointer to a point of the screen. */
    bool movePointer (juce::Point<int> screenPosition);

    /** Presses or releases a pointer button (1 the left, 3 the right). */
    bool setButton (unsigned int button, bool isDown);

    /** Presses or releases the key of an X key symbol (Latin-1 characters are their own key symbols). */
    bool setKey (unsigned long keySymbol, bool isDown);

    /** The key symbol of an X key name ("Delete", "Return", "Escape"), or 0 when there is none. */
    unsigned long findKeySymbol (const char* keyName) const;

    /** The window that owns the X selection of that name (such as "XdndSelection"), or 0 when none does. */
    unsigned long getSelectionOwner (const char* selectionName) const;

    /** Maps or unmaps a window, as a host does that shows or hides its window. */
    bool setWindowMapped (unsigned long window, bool isMapped);

    /** Asks the selection's owner for its content in the target type (such as "text/uri-list"), as an application
        does that a drop reached; receiveSelection then takes the answer. */
    bool requestSelection (const char* selectionName, const char* targetName);

    /** The answer to the last request once it came: true and its text, or an empty text when the owner had none in
        that type. False while none came. */
    bool receiveSelection (juce::String& text);

private:
    struct Library;
    std::unique_ptr<Library> x;
    unsigned long requestor = 0; // the window that receives selections, made at the first request

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XDisplay)
};
