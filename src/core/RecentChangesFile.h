#pragma once

#include <memory>

#include <juce_core/juce_core.h>

/** The changes that the writers of a file several plug-in instances share applied to it lately, each with the time
    it was made, in a hidden file beside it ("." + the file's name + ".recent"). A writer whose own changes waited
    (in memory until a job's thread wrote them, or for the lock) applies those of them made after its oldest one again,
    in the order they were made: a change another instance wrote meanwhile is not undone by an older one. What a
    change is, is the owner's: an XML element that carries the time it was made. Read and written only under the
    file's update lock (FileUpdateLock). Any thread.
*/
class RecentChangesFile
{
public:
    /** How long a change stays: longer than any writer keeps one in memory before it writes or keeps it. */
    static constexpr juce::int64 keptForMs = 30000;

    static juce::File of (const juce::File& target);

    /** The changes kept for the target, in the order they were made; none when there is no such file or it cannot be
        read as one (it only helps: the next write replaces it). */
    static std::unique_ptr<juce::XmlElement> read (const juce::File& target);

    /** Replaces the file with the changes, in the order they were made (the owner leaves out those older than
        keptForMs); without any, removes it. False, with errno, when it could not be written. */
    [[nodiscard]] static bool write (const juce::File& target, const juce::XmlElement& changes);

private:
    static juce::String tag() { return "RecentChanges"; }

    RecentChangesFile() = delete;
};
