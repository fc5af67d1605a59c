#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

/**
    What the user asked of a browser while a job held its user folder, in the order asked: saves, imports of dropped
    files, renames, deletes and changes of marks, and messages that wait until a job's dialog has gone. Each request
    knows what it is for, so that when the user stops waiting for another editor's job, what is given up can be
    named, and what must not be lost when the browser ends first. Owned by the browser; message thread only.
*/
class WaitingWork
{
public:
    enum class Kind
    {
        save,     // names: the name typed
        import,   // names: the names of the dropped files
        rename,   // names: the item's name, then the new one
        deletion, // names: the items
        marks,    // names: the items; action: the menu's words for the change
        notice    // a message about what could not be taken while the job ran
    };

    struct Request
    {
        Kind kind = Kind::notice;
        juce::StringArray names {};
        juce::String action {};
        std::function<void()> run {};
        /** Runs instead of run when the request is given up (a save's dialog comes back, a drop's source hears that
            its files were not taken); may be empty. */
        std::function<void()> giveUp {};
        /** Runs instead of run when the browser ends with the request still waiting: a save or a rename is one file,
            done then, or, while the folder is still held, once it is free by what outlives the browser; a drop's
            source hears that nothing was taken. May be empty: nothing is left to do. */
        std::function<void()> atClose {};
    };

    WaitingWork() = default;

    /** Last in line. A request added while another runs is that one waiting again (the folder was held again): one
        of its kind that names nothing takes the names and the atClose of the one that runs. */
    void add (Request request);

    /** First in line, as add otherwise: work taken from the line that finds the folder held again keeps its place. */
    void addFirst (Request request);

    bool isEmpty() const noexcept { return requests.empty(); }

    /** Takes the first request off the line and runs it. */
    void runNext();

    /** Takes every request off the line without running it. A notice is shown all the same, and of the saves the
        last one asked for comes back (its giveUp); the others run giveUp and are returned, oldest first, for the
        user to hear of. */
    std::vector<Request> giveUpAll();

    /** At the browser's end: takes every request off the line and runs its atClose, in the order asked. */
    void closeAll();

private:
    std::deque<Request> requests;
    std::optional<Request> running; // what the request that runs now is for, and its atClose

    Request takeOverFromRunning (Request request) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaitingWork)
};
