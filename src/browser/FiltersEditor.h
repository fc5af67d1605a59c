#pragma once

#include <functional>

#include "browser/FilterComp.h"
#include "core/FileStamp.h"

/**
    The Filter pane of the content browser. It merges the groups that the content sources define (shown, never
    edited) with the user's own groups kept in a filter file, shows the result in a FilterComp, and turns the tags
    the user picks there into the query design that searches use: every group with a chip on, with exactly those
    chips and the group's Any/All choice.

    The file is read at construction, whenever the sources' groups change and, when another instance changed it,
    at reloadIfFileChanged. Several instances share it, so a save writes only this editor's own group edits: under
    the file's lock it reads the file again, applies the edits and replaces it, and when this editor changed no
    group it writes nothing. A missing file reads as no groups; a file that cannot be read is moved aside as
    ".damaged" (and while it cannot be moved, nothing is written over it); a failed write is silent.
    Message thread only.
*/
class FiltersEditor : public juce::Component
{
public:
    explicit FiltersEditor (const juce::File& filterFile);
    ~FiltersEditor() override;

    /** Re-reads the file and rebuilds the merged design. */
    void reloadFromFile();

    /** Re-reads the file when it changed since this editor last read it; true when it did. */
    bool reloadIfFileChanged();

    /** Writes the user's group edits: the merged design without the sources' groups and tags, the unnamed group
        and author groups, compared with what the file held when this editor last read or wrote it. */
    void saveToFile();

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

    void setLayoutWidth (int newWidth);
    void setFlowLayout (bool shouldFlow);
    bool isFlowLayout() const noexcept { return flowLayout; }

    const FilterDesign& getSourcesDesign() const noexcept { return sourcesDesign; }
    const FilterDesign& getUserDesign() const noexcept { return userDesign; }
    const FilterDesign& getMergedDesign() const noexcept { return mergedDesign; }
    const FilterDesign& getQueryDesign() const noexcept { return queryDesign; }
    FilterComp& getFilterComp() noexcept { return filterComp; }

    std::function<void()> onDesignReloaded;
    std::function<void()> onFilterChanged;

    //==============================================================================
    void childBoundsChanged (juce::Component* child) override;
    void enablementChanged() override;

private:
    FilterComp filterComp;
    FilterDesign sourcesDesign, userDesign, mergedDesign, queryDesign;
    FilterDesign savedUserGroups; // the user's part of the merged design as last read or written: edits start here
    juce::File filterFile;
    FileStamp readStamp; // the file as last read
    bool active = true;
    int layoutWidth = 0;
    bool flowLayout = false;

    FilterDesign userGroupsOf (FilterDesign design) const;
    bool readFile (FilterDesign& design) const;
    void setQueryDesign (FilterDesign design);
    void pushSelection();
    void updateFilterComp();
    void tagsPicked();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiltersEditor)
};
