#pragma once

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "core/FileStamp.h"

/** The changes that the writers of a file several plug-in instances share applied to it lately, each with its place
    among the edits (EditOrder, its "time"), in hidden files beside it: "." + the file's name + ".recent", which each
    write appends its own changes to, and the one it took over from (".recent.old"). A writer whose own changes waited
    (in memory until a job's thread wrote them, or for the lock) applies those written after its oldest one again, in
    their order: a change another instance wrote meanwhile is not undone by an older one. Each write appends only what
    it applied, and each reader reads on from where it stopped, so keeping them costs as much as the changes do. What a
    change is, is the owner's: an XML element, one per line. Appended and read only under the file's update lock
    (FileUpdateLock); the latest place written may be read at any time. Any thread.
*/
class RecentChangesFile
{
public:
    /** How long (in places, which count milliseconds) a file takes changes before the next write starts a new one;
        the file before it goes then. Longer than any writer keeps a change in memory before it writes or keeps it. */
    static constexpr juce::int64 keptForMs = 30000;

    /** Where a reader stands in the files: the file it read last, by the number its first line carries, and how much of
        it. A plain value; each reader keeps its own. */
    struct Position
    {
        juce::String fileId; // none before the first read
        juce::int64 offset = 0;
    };

    /** Call with the target's update lock held. The changes written since position, in the order they were written:
        all the files hold when position is none or they were replaced twice since. A line that does not read as one
        element (cut short by a kill, or damaged) is left out. Moves position on, and raises latest to the latest
        place the files hold. */
    static std::vector<std::unique_ptr<juce::XmlElement>> readOn (const juce::File& target, Position& position,
                                                                  juce::int64& latest);

    /** Call with the target's update lock held, once position was read on (readOn): appends the changes, one per line,
        and latest, the latest place the files hold now. Starts a new file first, the current one becoming the old,
        when the current one is older than keptForMs before latest, or cannot be read as one of these. False, with
        errno, when they could not be written; position then is none. */
    [[nodiscard]] static bool append (const juce::File& target,
                                      const std::vector<std::unique_ptr<juce::XmlElement>>& changes, juce::int64 latest,
                                      Position& position);

    /** What a reader of the latest place saw last. */
    struct Latest
    {
        FileStamp stamp;
        juce::int64 order = 0;
    };

    /** Any thread, without the lock: the latest place the files held at their last write, as far as it can be read;
        what seen said while the current file is as it was then, or cannot be read. Updates seen. */
    static juce::int64 readLatest (const juce::File& target, Latest& seen);

    static juce::File of (const juce::File& target);

private:
    RecentChangesFile() = delete;
};
