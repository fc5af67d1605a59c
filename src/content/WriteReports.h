#pragma once

#include <functional>
#include <map>

#include <juce_core/juce_core.h>

#include "core/WriteProblem.h"
#include "ui/AsyncNotification.h"

/** Which of the user's data a write that failed was for. */
enum class UserDataKind
{
    favourites,
    tags,
    authors,
    descriptions,
    itemChanges,    // tags, authors or descriptions written into the items' own files
    keptItemChanges // the same, made earlier in this or another instance and kept beside the files
};

/** What a content source tells about the user's data it could not write: why its last item write failed, for the
    message that says so, and the changes it keeps because they could not be written now or refuses because their
    items are gone or unreadable, told once per message-loop pass however many reports came in it. Reports come from
    any thread; onNotSaved and onRefused arrive on the message thread.
*/
class WriteReports
{
public:
    WriteReports();

    /** Message thread: changes of that kind could not be written now, and why; itemNames for itemChanges. */
    std::function<void (UserDataKind, const juce::StringArray& itemNames, const WriteProblem&)> onNotSaved;
    /** Message thread: changes of these items were refused, because the items are gone (no reason) or cannot be read
        (the reason, one sentence). */
    std::function<void (const juce::StringArray& itemNames, const juce::String& reason)> onRefused;
    /** Message thread: changes kept from an earlier run or by another instance that closed were refused, as onRefused
        says. */
    std::function<void (const juce::StringArray& itemNames, const juce::String& reason)> onKeptRefused;

    /** Why the last item write failed, when the lock or the file system was to blame; none otherwise. */
    WriteProblem getProblem() const;
    void setProblem (const WriteProblem& newProblem);

    /** Changes kept unwritten; the reports of one kind in one pass are told as one, with the first reason. */
    void notSaved (UserDataKind what, const juce::StringArray& itemNames, const WriteProblem& reason);

    /** Changes refused, not kept; the refusals of one pass with the same reason are told as one. */
    void refused (const juce::StringArray& itemNames, const juce::String& reason);
    /** Changes kept from an earlier run or by another instance that closed refused; told as refused ones are. */
    void keptRefused (const juce::StringArray& itemNames, const juce::String& reason);

private:
    struct Report
    {
        juce::StringArray itemNames;
        WriteProblem reason;
    };

    juce::CriticalSection lock; // a worker's job reports too
    WriteProblem problem;
    std::map<UserDataKind, Report> untold;
    using Refusals = std::map<juce::String, juce::StringArray>; // item names by reason
    Refusals untoldRefusals, untoldKeptRefusals;
    AsyncNotification notification;

    void tell();
    void addRefusal (Refusals& refusals, const juce::StringArray& itemNames, const juce::String& reason);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteReports)
};
