#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

/** Changes to a file that several plug-in instances share which could not be written when their owner closed (the
    file's update lock was busy, the disk full...), kept in hidden files of their own beside it until the next writer
    of the file applies them under its lock: another instance's next write, or the plug-in's next start. Each closing
    owner writes a file of its own ("." + the target's name + "." + a random number + ".kept"), so keeping changes
    needs no lock. What a change is, is the owner's: here it is an XML element. Any thread.
*/
class KeptChangesFiles
{
public:
    /** One file of kept changes: the changes, in the order they were made. */
    struct Kept
    {
        juce::File file;
        std::unique_ptr<juce::XmlElement> changes;
    };

    /** What is wrong with the changes of one file, as a sentence; empty when they may be applied. */
    using Check = std::function<juce::String (const juce::XmlElement& changes)>;

    /** Writes the child elements of changes into a new file beside the target, whole, under a name no other file has:
        another kept file is never replaced. False, with errno, when it could not be written. */
    [[nodiscard]] static bool keep (const juce::File& target, const juce::XmlElement& changes);

    /** Whether changes are kept for the target. */
    static bool hasAny (const juce::File& target);

    /** Call with the target's update lock held. The changes kept for the target, oldest first. A file that cannot be
        read as kept changes of the target, or whose changes check refuses, is set aside whole (DamagedFile) and left
        out. */
    static std::vector<Kept> read (const juce::File& target, const Check& check = nullptr);

    /** Call with the target's update lock held, once the target holds what the files kept: deletes them. */
    static void remove (const std::vector<Kept>& kept);

private:
    KeptChangesFiles() = delete;
};
