#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

/** Changes to a file that several plug-in instances share which could not be written when they were made or when
    their owner closed (the file's update lock was busy, the disk full...), kept in hidden files of their own beside
    it until the next writer of the file applies them under its lock: another instance's next write, or the plug-in's
    next start. Each keeper writes files of its own ("." + the target's name + "." + a random number + ".kept"), so
    keeping changes needs no lock; a file is written whole, then only read and deleted. What a change is, is the
    owner's: here it is an XML element. Any thread.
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

    /** The most a file of kept changes takes: keep spreads more over several files, so that each reads back well
        inside what a reader of outside files takes. A single change larger than this gets a file of its own. */
    static constexpr int maxFileBytes = 4 * 1024 * 1024;

    /** Writes the child elements of changes, in their order, into new files beside the target, as many as keep each
        within maxFileBytes; each is written whole under a name no other file has, so another kept file is never
        replaced. The files it wrote go into written when that is given. False, with errno and nothing kept, when
        they could not all be written. */
    [[nodiscard]] static bool keep (const juce::File& target, const juce::XmlElement& changes,
                                    juce::Array<juce::File>* written = nullptr);

    /** Whether changes are kept for the target. */
    static bool hasAny (const juce::File& target);

    /** The files that may keep changes for the target, as the folder lists them now. */
    static juce::Array<juce::File> findAll (const juce::File& target);

    /** Call with the target's update lock held. The changes kept for the target, oldest first; none while another
        holder has the target's Claim. A file that cannot be read as kept changes of the target, or whose changes
        check refuses, is set aside whole (DamagedFile) and left out. */
    static std::vector<Kept> read (const juce::File& target, const Check& check = nullptr);

    /** The holder of the target's Claim reads the files (of findAll) so, without the target's update lock: they are
        only ever deleted, and only by the holder. A file that keeps changes of another target is left where it is,
        and out. On a juce::Thread that is asked to stop, stops between files. */
    static std::vector<Kept> read (const juce::File& target, const juce::Array<juce::File>& files,
                                   const Check& check = nullptr);

    /** Call with the target's update lock held, once the target holds what the files kept: deletes them. */
    static void remove (const std::vector<Kept>& kept);
    static void remove (const juce::Array<juce::File>& files);

    //==================================================================================================================
    /** The right to read the target's kept changes, apply them and delete them, over a series of writes each under
        the target's update lock: while one holder, in this process or another, has it, no other applies them too,
        so none is applied twice, late, over a newer change. An advisory lock on a hidden sibling of the target,
        which the system lets go when the process ends, however it ends. Any thread; one object per holder.
    */
    class Claim
    {
    public:
        Claim() = default;
        ~Claim();

        /** Takes the target's claim without waiting; false while another holder has it or its file cannot be made
            or opened. */
        bool take (const juce::File& target);
        void release();
        bool isHeld() const noexcept { return descriptor >= 0; }

        /** Whether another holder, of this process or another, has the target's claim now. */
        static bool isHeldElsewhere (const juce::File& target);

    private:
        int descriptor = -1;

        JUCE_DECLARE_NON_COPYABLE (Claim)
    };

private:
    KeptChangesFiles() = delete;
};
