#pragma once

#include <memory>

#include <juce_core/juce_core.h>

/**
    The host's X error handler, for its length: Xlib's handler for the whole process while it lives, which keeps the
    errors that reach it, from every connection, and hands none on. The handler before it is put back when it goes.
    Two may live at once, the later installed over the earlier, as a host that installs another handler later does.
    It has a connection of its own to cause errors of the host's own. Xlib calls the handler on any thread; the rest
    is the message thread's. Needs an X display (DisplayTests::prepare()).
*/
class HostXErrorHandler
{
public:
    HostXErrorHandler();
    ~HostXErrorHandler();

    /** The errors that reached this handler from connections that are not the host's own (its own and JUCE's of
        the test process), one line each. */
    juce::StringArray getOtherErrors() const;

    /** How many errors of its own connection reached this handler. */
    int getNumOwnErrors() const;

    /** Whether Xlib calls this handler first: none was installed over it, or that one was taken away again. */
    bool isInstalled() const;

    /** Causes an error on its own connection, handled before this returns: asks about a window that it made and
        closed. */
    void causeOwnError();

private:
    struct Connection; // its own, and the handler before it
    std::unique_ptr<Connection> connection;
    int slot = -1; // which of the handlers it installed

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostXErrorHandler)
};
