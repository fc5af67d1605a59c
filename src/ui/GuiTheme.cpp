#include "ui/GuiTheme.h"

void GuiTheme::setTheme (const int& newTheme)
{
    if (newTheme == theme)
        return;

    theme = newTheme;
    listeners.call ([] (Listener& l) { l.themeChanged(); });
}
