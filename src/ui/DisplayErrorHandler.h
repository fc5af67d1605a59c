#pragma once

/**
    Keeps the X errors of the plug-in's own display connection away from the host.

    Xlib has one error handler for the whole process, and JUCE installs its own only in a stand-alone application, so
    in a plug-in every error of JUCE's connection reaches the host's handler: a message to a window that another
    application has just closed, a query of a window that has just gone. Some hosts' handlers end the process. While
    JUCE's display is open, this handler takes the errors of that display and drops them, and hands every other
    display's errors to the handler that was there before it.

    When the display closes, the handler that was there before is put back. When another handler has been installed
    over this one meanwhile, that one may hand errors on to this one, so this one stays in Xlib's chain, handing every
    error on, and its code stays loaded for the rest of the process.

    Xlib calls the handler on whatever thread reads a connection: the host's threads, the plug-in's message thread.
    Without an X display it does nothing.
*/
class DisplayErrorHandler
{
public:
    /** Takes the errors of JUCE's display connection, if it has one, from now until it closes; nothing when they
        are taken already. Message thread, or with the message thread held off. */
    static void coverJuceDisplay();
};
