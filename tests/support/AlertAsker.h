#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/AlertWindow.h"

/** Opens dialogs from inside a test editor and, like every real caller, deletes each one when its answer arrives. */
template <typename Window>
struct AlertAsker : public juce::Component, public Vq7::AlertWindow::Caller
{
    void alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer) override
    {
        answers.push_back (answer);

        if (window == dialog.get())
            dialog.reset();
    }

    std::unique_ptr<Window> dialog;
    std::vector<int> answers;
};
