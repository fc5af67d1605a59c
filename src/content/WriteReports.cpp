/*
 * Gathers write failures and refusals from any thread in maps under one lock and hands them on in
 * batches. A report is merged into its map first and triggers the notification after, whose
 * callback, tell(), empties the maps and calls the handlers. The last item problem is stored apart
 * and triggers nothing.
 */
#include "content/WriteReports.h"

#include "ui/TextHelpers.h"

WriteReports::WriteReports()
{
    notification.onNotify = [this] { tell(); };
}

WriteProblem WriteReports::getProblem() const
{
    const juce::ScopedLock sl (lock);
    return problem;
}

void WriteReports::setProblem (const WriteProblem& newProblem)
{
    const juce::ScopedLock sl (lock);
    problem = newProblem;
}

void WriteReports::notSaved (UserDataKind what, const juce::StringArray& itemNames, const WriteProblem& reason)
{
    {
        const juce::ScopedLock sl (lock);
        auto& report = untold[what];
        addNewNames (report.itemNames, itemNames);

        // The first failure of an action says what happened; its later tries on the same file only follow it.
        if (! report.reason.isProblem())
            report.reason = reason;
    }

    notification.trigger();
}

void WriteReports::refused (const juce::StringArray& itemNames, const juce::String& reason)
{
    addRefusal (untoldRefusals, itemNames, reason);
}

void WriteReports::keptRefused (const juce::StringArray& itemNames, const juce::String& reason)
{
    addRefusal (untoldKeptRefusals, itemNames, reason);
}

void WriteReports::addRefusal (Refusals& refusals, const juce::StringArray& itemNames, const juce::String& reason)
{
    {
        const juce::ScopedLock sl (lock);
        // Refusals with equal reasons share one entry; an empty reason is a key like any other.
        addNewNames (refusals[reason], itemNames);
    }

    notification.trigger();
}

void WriteReports::tell()
{
    std::map<UserDataKind, Report> reports;
    Refusals refusals, keptRefusals;

    {
        const juce::ScopedLock sl (lock);
        // Swapping with empty maps takes the pending reports and clears them in one step, so a
        // later report waits for the next tell().
        std::swap (reports, untold);
        std::swap (refusals, untoldRefusals);
        std::swap (keptRefusals, untoldKeptRefusals);
    }

    // The lock is released by now, so a slow handler holds up no reporting thread; without a
    // handler the reports taken are dropped.
    if (onNotSaved != nullptr)
        for (const auto& [what, report] : reports)
            onNotSaved (what, report.itemNames, report.reason);

    if (onRefused != nullptr)
        for (const auto& [reason, itemNames] : refusals)
            onRefused (itemNames, reason);

    if (onKeptRefused != nullptr)
        for (const auto& [reason, itemNames] : keptRefusals)
            onKeptRefused (itemNames, reason);
}
