#pragma once

#include <functional>
#include <vector>

#include "browser/FilterComp.h"
#include "core/FileStamp.h"
#include "core/FileUpdateLock.h"
#include "core/FileWrittenNotice.h"
#include "core/KeptChangesFiles.h"
#include "core/WriteProblem.h"

/**
    The Filter pane of the content browser. It merges the groups that the content sources define (shown, never
    edited) with the user's own groups kept in a filter file, shows the result in a FilterComp, and turns the tags
    the user picks there into the query design that searches use: every group with a chip on, with exactly those
    chips and the group's Any/All choice.

    The file is read at construction, whenever the sources' groups change, when another editor of the process
    wrote it and, when another instance changed it, at reloadIfFileChanged. Several instances share it, so a save
    writes only this editor's own group edits: under the file's lock it reads the file again, applies the edits and
    replaces it, and when this editor changed no group it writes nothing. A missing file reads as no groups; a
    damaged file is moved aside as ".damaged" (and while it cannot be moved, nothing is written over it); a file the
    user may not read stays and is never written over. Edits that cannot be written (the lock is busy, the folder
    read-only, the disk full) are kept beside the file at once where its folder takes them, so that whoever writes
    the file next applies them in the order they were made, with the edits of other instances; they also stay in the
    pane until written, survive reloads, and are told once (onWriteFailed). Every edit carries the ids of the groups
    it touched, so that it reaches a group another instance renamed meanwhile, and the time it was made, so that the
    edit made last wins. After a write the pane shows what the file then holds, the edits of others included.
    Message thread only.
*/
class FiltersEditor : public juce::Component, private FileWrittenNotice::Listener
{
public:
    /** Reads the file at once, so it draws with the look-and-feel (which must outlive it) from the start: the groups
        it shows read their colours as they are made. */
    FiltersEditor (const juce::File& filterFile, juce::LookAndFeel& lookAndFeel);
    ~FiltersEditor() override;

    /** Re-reads the file and rebuilds the merged design, with this editor's edits that are not written yet applied. */
    void reloadFromFile();

    /** Writes the group edits that instances kept beside the file, when its lock is free now, and shows the file as
        it then is; otherwise the next write of any instance takes them. When they cannot be written for another
        reason than a busy lock, onKeptEditsRefused hears why, once in the process until they are written. */
    void writeKeptEdits();

    /** Re-reads the file when it changed since this editor last read it and shows its groups in place of the user's
        groups shown, with this editor's edits that are not written yet applied; true when it changed. */
    bool reloadIfFileChanged();

    /** Writes the user's group edits that are not written yet, each an edit of the merged design without the
        sources' groups and tags, the unnamed group and author groups. When they cannot be written they are kept, on
        disk where the folder takes them, and onWriteFailed hears of the newest edit if it was not told of it yet. */
    void saveToFile();

    /** Why the last save wrote nothing; none after a save that worked. */
    const WriteProblem& getProblem() const noexcept { return problem; }

    void setSourcesDesign (const FilterDesign& design);
    void setMergedDesign (const FilterDesign& design, bool save);

    /** Drops tags that are no longer shown, and groups left without tags, from the query. */
    void rebuildQuery();

    /** The filter switch: while off, searches get no tag filter. */
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    /** The query design while active, else a design without groups. */
    FilterDesign getActiveFilter() const;

    /** "FiltersEditor" with "active" and the query design as its "Filter" child named "State". */
    juce::ValueTree getState() const;

    /** Ignores trees of another type; a "Filter" child not named "State" restores only "active". */
    void setState (const juce::ValueTree& tree);

    /** The query design a tree of getState holds, whatever tags the pane shows; a design without groups for other
        trees. */
    static FilterDesign getQueryOf (const juce::ValueTree& tree);

    void setLayoutWidth (int newWidth);
    void setFlowLayout (bool shouldFlow);
    bool isFlowLayout() const noexcept { return flowLayout; }

    const FilterDesign& getSourcesDesign() const noexcept { return sourcesDesign; }
    /** The user's own groups: what the file held when last read or written, with the edits not written yet. */
    const FilterDesign& getUserDesign() const noexcept { return userDesign; }
    const FilterDesign& getMergedDesign() const noexcept { return mergedDesign; }
    const FilterDesign& getQueryDesign() const noexcept { return queryDesign; }
    FilterComp& getFilterComp() noexcept { return filterComp; }

    std::function<void()> onDesignReloaded;
    std::function<void()> onFilterChanged;
    /** Edits could not be written now, and why; they stay and go with the next save. */
    std::function<void (const WriteProblem&)> onWriteFailed;
    /** Edits kept beside the file could not be written when this editor opened, and why (the problem, then what
        becomes of them); they stay kept. A kept file that cannot be applied is set aside as damaged and told by
        DamagedFile, not here. */
    std::function<void (const juce::String& reason)> onKeptEditsRefused;
    /** A write applied edits of several instances that clash, as one instance would not have let them (a rename onto
        a name another group took meanwhile, a group removed with a tag another edit put into it): what was not made
        as made, one sentence each. The file holds what the edits came to. */
    std::function<void (const juce::StringArray& clashes)> onEditsClashed;
    /** Asked before every write: while it answers true, nothing is written and nothing told. The owner holds the
        writes this way once the user data on disk were replaced from a backup. */
    std::function<bool()> isWriteHeld;

    //==============================================================================
    void childBoundsChanged (juce::Component* child) override;
    void enablementChanged() override;

private:
    /** One edit of the user's groups: the groups before and after it, with their ids, and the time it was made (0
        when not known, as in files kept before edits had times: the oldest). */
    struct GroupsEdit
    {
        FilterDesign before, after;
        juce::int64 timeMs = 0;
    };

    /** An edit of this editor's own that is not written yet. Once kept on disk, its kept file is what counts: whoever
        writes the file next takes it from there, and then it is done. */
    struct OwnEdit
    {
        GroupsEdit edit;
        bool isKept = false, isTold = false;
    };

    FilterComp filterComp;
    FilterDesign sourcesDesign, userDesign, mergedDesign, queryDesign;
    FilterDesign lastUserGroups;   // the user's part of the merged design as last read or saved: edits start here
    std::vector<OwnEdit> ownEdits; // in the order made
    juce::File filterFile;
    FileStamp readStamp; // the file as last read
    WriteProblem problem;
    bool active = true;
    int layoutWidth = 0;
    bool flowLayout = false;

    FilterDesign userGroupsOf (FilterDesign design) const;
    FilterDesign mergeWithSources (const FilterDesign& userGroups) const;
    /** The user's groups as the file holds them, with this editor's edits that are not written yet applied. */
    FilterDesign readUserGroups();
    /** Shows these as the user's groups, leaving the other groups shown as they are; onDesignReloaded hears of it
        when that changed what is shown. */
    void showUserGroups (const FilterDesign& userGroups);
    /** Shows the design, with its groups' ids; true when more than ids changed. */
    bool showDesign (const FilterDesign& shown);
    /** Reads the file, setting a damaged one aside; false, with the problem, while nothing may go over it. */
    bool readFile (FilterDesign& design, bool isLockHeld);
    /** Writes this editor's edits with those kept beside the file, in the order they were made, under the file's
        lock, and then, with shouldShowFile, shows what the file holds; false with the problem when they stay
        unwritten. Over edits kept beside the file, this editor's own are kept there too before the write. */
    bool writeEdits (int lockTimeoutMs, bool shouldShowFile);
    /** Keeps the own edits that are not on disk yet in a kept file of their own, which goes into written when that is
        given; false, with errno, when they could not be. */
    bool keepOwnEdits (juce::Array<juce::File>* written = nullptr);
    /** The same for edits that could not be written (problem), which it logs. */
    bool keepUnwrittenEdits();
    /** Forgets the own edits whose kept files another writer took: the file holds them, and shown over it again they
        would undo what was written after them. Where kept files are left, writes when the lock is free, so that it
        is known. */
    void forgetTakenEdits();
    void tellKeptEditsUnwritten();

    /** Why the kept changes of one file cannot be applied, as the end of a sentence; empty when they can. A name
        the filter file holds already passes: it was taken once, and every later edit carries it. */
    static juce::String checkKeptEdits (const juce::XmlElement& changes, const juce::StringArray& namesInFile);
    static GroupsEdit readKeptEdit (const juce::XmlElement& element);
    /** What of the edit, applied after others to the groups the file held (inFile), turning was into updated, was not
        made as made: one sentence each into clashes. */
    static void describeClashes (const FilterDesign& inFile, const FilterDesign& was, const FilterDesign& updated,
                                 const GroupsEdit& edit,
                                 const std::vector<std::pair<juce::String, juce::String>>& refusedRenames,
                                 juce::StringArray& clashes);
    /** One side of a kept edit; no groups when it holds none. */
    static FilterDesign readKeptDesign (const juce::XmlElement* side);
    void setQueryDesign (FilterDesign design);
    /** The query's child of a tree of getState, or an invalid tree. */
    static juce::ValueTree findQuery (const juce::ValueTree& tree);
    void pushSelection();
    void updateFilterComp();
    void tagsPicked();
    void fileWritten (const juce::File& file, const void* writer) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiltersEditor)
};
