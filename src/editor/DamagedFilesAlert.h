#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/AlertWindow.h"

/** Tells the user of the user-data files set aside as damaged (DamagedFile): which file, where it is kept now and
    why, in one message over the editor. Each file is told once in the process, by the first editor on screen after
    it was set aside; those set aside while the message is open wait for it to close. Owned by the editor; message
    thread only.
*/
class DamagedFilesAlert : private Vq7::AlertWindow::Caller
{
public:
    /** Files told one by one, with their reasons, at most; more are told together, by where they went. */
    static constexpr int maxFilesShown = 5;

    DamagedFilesAlert() = default;
    ~DamagedFilesAlert() override;

    /** Shows the files set aside since the last message over the component, if any, unless its message is still
        open. */
    void showNew (juce::Component& over);

    /** Closes the message; what it told stays told. */
    void close();

    /** The open message, or null. */
    Vq7::AlertWindow* getWindow() const noexcept { return window.get(); }

private:
    std::unique_ptr<Vq7::AlertWindow> window;

    void alertWindowAnswer (Vq7::AlertWindow* answered, Vq7::AlertWindow::Answer answer) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DamagedFilesAlert)
};
