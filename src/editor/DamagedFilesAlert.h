#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/DamagedFile.h"
#include "ui/AlertWindow.h"

/** Tells the user of the user-data files set aside as damaged (DamagedFile): which file, where it is kept now and
    why, in one message over an editor on screen. The editors of the process share what is to be told: one message is
    open at a time, and files set aside while it is open join it. What an open message told counts as told once the
    user answers it; if its editor closes or leaves the screen first, the next editor on screen tells it again. Owned
    by the editor; message thread only.
*/
class DamagedFilesAlert : private Vq7::AlertWindow::Caller
{
public:
    /** Files told one by one, with their reasons, at most; more are told together, by where they went. */
    static constexpr int maxFilesShown = 5;

    DamagedFilesAlert() = default;
    /** As close(). */
    ~DamagedFilesAlert() override;

    /** Called by an editor on screen. Shows over the component the files set aside and not yet told, adding them to
        this editor's open message; leaves them to another editor's message while that is on screen, and takes over
        what that one told when it is not. */
    void showNew (juce::Component& over);

    /** Closes the message; what it told and the user did not answer is told again by the next editor on screen. */
    void close();

    /** The open message, or null. */
    Vq7::AlertWindow* getWindow() const noexcept { return window.get(); }

private:
    std::vector<DamagedFile::SetAside> told; // in the open message, oldest first
    juce::Component::SafePointer<juce::Component> shownOver;
    std::unique_ptr<Vq7::AlertWindow> window;

    bool isOnScreen() const;
    void show (juce::Component& over);

    void alertWindowAnswer (Vq7::AlertWindow* answered, Vq7::AlertWindow::Answer answer) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DamagedFilesAlert)
};
