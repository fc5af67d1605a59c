#pragma once

#include "ui/DefaultLookAndFeel.h"

/** The content browser's own look-and-feel: the framework's, on the shared theme. Owned by the browser, so its
    panes, menus and dialogs keep the framework's drawing whatever look-and-feel the product gives its editor.
    Message thread only. */
class ContentBrowserLAF : public DefaultLookAndFeel
{
public:
    ContentBrowserLAF() : DefaultLookAndFeel (false, 0) {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentBrowserLAF)
};
