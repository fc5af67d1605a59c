#pragma once

#include <juce_core/juce_core.h>

/** The process-wide GUI theme: one number that selects the colour scheme of every framework look-and-feel.

    Reach it through juce::SharedResourcePointer<GuiTheme>: all holders in the process, and so all plug-in
    instances in one host, share the one object. Themes 1 and 3 have colour schemes; any other number leaves the
    colours as they are. Message thread only.
*/
class GuiTheme
{
public:
    GuiTheme() = default;

    //==============================================================================
    /** Told when the theme number changes. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Message thread. Called once per actual change; read the new number with getTheme(). */
        virtual void themeChanged() = 0;
    };

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    //==============================================================================
    int getTheme() const noexcept { return theme; }

    /** Stores the number and notifies every listener when it differs from the current one; otherwise does nothing. */
    void setTheme (const int& newTheme);

private:
    int theme = 1;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiTheme)
};
