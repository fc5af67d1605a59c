#include "content/WriteReports.h"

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
        report.itemNames.mergeArray (itemNames);

        // The first failure of an action says what happened; its later tries on the same file only follow it.
        if (! report.reason.isProblem())
            report.reason = reason;
    }

    notification.trigger();
}

void WriteReports::refused (const juce::StringArray& itemNames, const juce::String& reason)
{
    {
        const juce::ScopedLock sl (lock);
        untoldRefusals[reason].mergeArray (itemNames);
    }

    notification.trigger();
}

void WriteReports::tell()
{
    std::map<UserDataKind, Report> reports;
    std::map<juce::String, juce::StringArray> refusals;

    {
        const juce::ScopedLock sl (lock);
        std::swap (reports, untold);
        std::swap (refusals, untoldRefusals);
    }

    if (onNotSaved != nullptr)
        for (const auto& [what, report] : reports)
            onNotSaved (what, report.itemNames, report.reason);

    if (onRefused != nullptr)
        for (const auto& [reason, itemNames] : refusals)
            onRefused (itemNames, reason);
}
