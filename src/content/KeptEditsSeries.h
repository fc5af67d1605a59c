#pragma once

#include <memory>
#include <set>
#include <vector>

#include <juce_events/juce_events.h>

#include "content/KeptItemEdits.h"
#include "core/KeptChangesFiles.h"
#include "core/WriteProblem.h"

/**
    Writes the attribute edits kept beside a folder of items (KeptChangesFiles: those other instances kept, and this
    instance's own that could not be written when they were made) into the items' files, in the order they were made,
    in steps short enough never to hold the host's loop, however many there are.

    A series holds the folder's kept-changes claim, so no other instance applies the same edits meanwhile; reads each
    kept file once, on a thread of its own; writes for a few tens of milliseconds per step, under the folder's update
    lock taken without waiting (busy: the next step tries again), with a pause after each step; and deletes the files
    it read once all they held is written or refused, after keeping a file that marks them over, so that a kill
    between two deletes brings back none of what the others held. While it runs, other instances keep their edits of the
   folder in files too, and renames, deletes and replacements of items' files (keepRename, keepEnd); a step reads what
   came meanwhile before it writes on, so those apply in their order as well. When the owner closes, what is left is
   kept once in new files, and the files read deleted. Nothing is written into the folder but through the owner.

    Message thread. The reading thread touches only the files and a list of its own, and hands what it read back
    with a message; a step touches the series and, through the owner, the item files it writes.
*/
class KeptEditsSeries : private juce::Timer
{
public:
    /** How writing the edits of one item ended. */
    struct ItemWrite
    {
        enum class Result
        {
            written,
            gone,    // no file of its name: renamed or deleted meanwhile
            refused, // the file does not read as an item (error says why); it is left alone
            failed   // the file could not be written (problem says why); the edits stay
        };

        Result result = Result::written;
        juce::String error;
        WriteProblem problem;
    };

    /** What writing some items came to, to tell the user. */
    struct Report
    {
        struct Refusal
        {
            juce::String itemName, reason;
            bool isOwn; // made in this instance
        };

        juce::StringArray goneOwn, goneKept; // renamed or deleted meanwhile: of own edits, of those kept elsewhere
        std::vector<Refusal> refusals;
        juce::StringArray notWritten;     // kept to be written later, and not told before: of own edits
        juce::StringArray notWrittenKept; // the same, of edits kept elsewhere
        WriteProblem problem;             // why those were not written
        KeptItemEdits unwrittenOwn;       // writeNow: the edits it was given that it could not write, to keep elsewhere

        bool isRefused (const juce::String& itemName) const;
        /** The items among these whose edits were not told yet go to notWritten or notWrittenKept; they count as told
            from now on. */
        void addNotWritten (KeptItemEdits& edits, const juce::StringArray& itemNames);
    };

    /** The folder's side of the series. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** With the folder's update lock held: applies the edits kept for the item to its file. */
        virtual ItemWrite writeEdits (const juce::String& itemName, const KeptItemEdits& edits) = 0;
        /** After a step: what it wrote, refused or could not write. */
        virtual void editsWritten (const Report& report) = 0;
        /** The series let go of all it held: the items show what their files hold now. */
        virtual void seriesEnded() = 0;
        /** The series read edits from kept files: the items show them from now on, as they will be once written. */
        virtual void editsRead() = 0;
        /** Of the edits read from the files, those this instance kept itself in some of them count as its own (and as
            told where they were), and show through the series from now on. */
        virtual void takeOwnKeptFiles (const juce::Array<juce::File>& files, KeptItemEdits& edits) = 0;
        /** False while nothing may be written into the folder (user data were restored from a backup). */
        virtual bool mayWrite() = 0;
        /** At each step, the kept files beside the folder as they are now: edits this instance kept in files that are
            gone were written or ended by whoever took them, in this process or another. */
        virtual void keptFilesListed (const juce::Array<juce::File>& files) = 0;
    };

    KeptEditsSeries (const juce::File& folder, Owner& owner);
    /** Stops the reading thread, waiting for the file it reads; keeps nothing (close does). */
    ~KeptEditsSeries() override;

    //==================================================================================================================
    /** Starts a series when kept files are there, or goes on with the one running; afterDelay: not before a moment has
        passed. A series that finds only items whose files cannot be written keeps their edits in new files and ends:
        they are tried again at the next start, or by resume. */
    void start (bool afterDelay = false);
    /** As start, and items whose files could not be written are tried again: the user changed something in the
        folder. */
    void resume();

    /** With the folder's update lock held: whether every kept file of the folder is read by this series (none being
        there counts), so that an edit made now may be written at once, after the series' older ones. When another
        holder has the claim, or some are not read yet, false, and the files are read as soon as this can. */
    bool hasReadAll();

    /** With the folder's update lock held, when hasReadAll: writes the items of the edits now, each with the edits
        this series holds for it, in the order they were made. Those of them it could not write come back in the
        report (unwrittenOwn), to be kept elsewhere; what the series held stays with it. An edit written over an item
        whose older edits wait in kept files still on disk is kept beside them before it is written, so that those
        never come back over it after a kill; one that cannot be kept so is not written now either. */
    Report writeNow (KeptItemEdits edits);

    /** With the folder's update lock held, when hasReadAll and the owner closes: writes what the series holds for a
        moment more. */
    void writeBeforeClose();

    /** With the folder's update lock held: files of items were renamed, deleted or replaced, as changes holds (its
        renames and ends, each at its time). The edits made before then, held now or read later, follow. While a kept
        file that a later reader applies may hold edits of those names, the changes are kept beside it, so that it
        never reaches the new file of a name, even after a crash. keepChanges, then followChanges. */
    void filesChanged (const KeptItemEdits& changes);

    /** With the folder's update lock held, before files of items change as changes holds: keeps the changes beside the
        folder where a kept file that a later reader applies may hold edits of those names. The files written, to be
        deleted again should the change of the files fail. */
    juce::Array<juce::File> keepChanges (const KeptItemEdits& changes);
    /** With the folder's update lock held, once files of items changed as changes holds: the edits made before then,
        held now or read later, follow. */
    void followChanges (const KeptItemEdits& changes);

    /** The edits not written yet, for what the items show. */
    const KeptItemEdits& getEdits() const noexcept { return pending; }

    /** The owner closes: stops, and unless shouldKeepRest is false, keeps once in new files what the files read held
        and is not written yet, marking those files over, then deletes them. Nothing of them written: they stay as
        they are. */
    void close (bool shouldKeepRest);

    //==================================================================================================================
    /** What one run of the reading thread read: the files, and their edits, each item's in the order made. */
    struct Batch
    {
        juce::Array<juce::File> files;
        KeptItemEdits edits;
    };

private:
    class Reader;

    /** Kept files that stay on disk a while, and the items whose edits they hold. */
    struct KeptFiles
    {
        juce::Array<juce::File> files;
        std::set<juce::String> itemNames;
        KeptItemEdits edits; // left: what they hold, as told

        bool holdsAnyOf (const juce::StringArray& names) const;
    };

    const juce::File folder;
    Owner& owner;
    KeptChangesFiles::Claim claim;
    std::unique_ptr<Reader> reader;   // while it reads
    juce::Array<juce::File> examined; // each kept file given to the reader, to be read once
    KeptFiles read;                   // read whole, or kept by this series: deleted once all they held is written
    KeptFiles left;                   // what could not be written, left for the next start or resume
    bool isLeftToRead = false;        // resume: the left files are read again
    bool hasSwept = false;            // the folder's temporary files that killed writers left are gone
    KeptItemEdits pending, written;   // edits to write; those written, to apply again after a late older one
    KeptItemEdits refused;            // edits of the refusals in untold
    Report untold;                    // refusals of the round the steps are in
    std::set<juce::String> failed;    // items whose files could not be written, until resume
    juce::String cursor;              // the last item a step went to, in the order of names
    bool isPaused = false;            // the folder cannot be written now: until resume
    bool hasChanged = false;          // what is held is no longer just what the files read hold
    bool isClosed = false;

    void timerCallback() override;
    /** Reads the files on the reading thread. */
    void startReading (const juce::Array<juce::File>& files);
    /** Message thread: what the reading thread read. */
    void takeBatch (Batch batch);
    /** Writes items, from the one after the cursor, until the time is up (true) or none is left that can be written
        now (false). */
    bool writeForAWhile (Report& report, double budgetMs);
    /** Writes the item with its edits held in edits; a refusal is noted in told, a failure in report. */
    ItemWrite::Result writeItem (const juce::String& itemName, const KeptItemEdits& edits, Report& told,
                                 Report& report);
    /** All is written: the files read go, and so does the claim. */
    void finish();
    /** Nothing held can be written now: it is kept in new files, left for the next start or resume, and the series
        finishes. */
    void leave();
    /** The left files go with those read: deleted once all is written. */
    void takeLeftAsRead();
    /** Keeps the edits and changes in new kept files that count as read, with those of files; those it wrote go into
        written when that is given. False, with errno, when they could not be kept. */
    bool keepWith (KeptFiles& files, const KeptItemEdits& edits, juce::Array<juce::File>* written = nullptr);
    /** Keeps the edits of items whose older edits wait in kept files beside those files; the edits of items that could
        not be kept so go from edits into the report's unwrittenOwn, with the problem. */
    void keepOverKept (KeptItemEdits& edits, Report& report);
    /** Deletes the files read, marked over first when there are several. */
    void removeRead();
    /** Whether a kept file that a later reader applies may hold edits of those names. */
    bool mayBeReadLater (const juce::StringArray& itemNames);

    JUCE_DECLARE_WEAK_REFERENCEABLE (KeptEditsSeries)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeptEditsSeries)
};
