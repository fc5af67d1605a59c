#include "ui/GuiTheme.h"

void GuiTheme::setTheme (const int& newTheme)
{
    if (newTheme == theme)
        return;

    theme = newTheme;

    // GCC mistakes the iterator that JUCE's list registers on its own stack for a dangling pointer.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
    listeners.call ([] (Listener& l) { l.themeChanged(); });
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
