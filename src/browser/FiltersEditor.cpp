#include "browser/FiltersEditor.h"

#include <algorithm>
#include <cerrno>

#include "browser/TagAndGroupNamesInputFilter.h"
#include "core/AtomicFileWriter.h"
#include "core/DamagedFile.h"
#include "core/FolderListingCache.h"

namespace
{
const juce::Identifier editorType { "FiltersEditor" }, filterType { "Filter" }, activeProperty { "active" },
    nameProperty { "name" };
const juce::Identifier editTag { "Edit" }, beforeTag { "Before" }, afterTag { "After" }, timeAttribute { "time" };
const juce::String queryName { "State" };
constexpr int bottomMargin = 9;
} // namespace

FiltersEditor::FiltersEditor (const juce::File& file) : filterFile (file)
{
    queryDesign.name = queryName;
    reloadFromFile();

    filterComp.onTagStateChanged = [this] { tagsPicked(); };
    filterComp.onOperatorChanged = [this] { tagsPicked(); };

    filterComp.setEditableGroups (true);
    filterComp.configureChips (true, false, {}, {}, {});
    filterComp.setShowOperators (true);
    filterComp.tagMenusEnabled = true;
    addAndMakeVisible (filterComp);
}

FiltersEditor::~FiltersEditor()
{
    // The last chance for edits that could not be written yet; nobody is left to tell. What still cannot be written
    // is kept beside the file for the next start.
    onKeptEditsRefused = nullptr;

    if (! hasUnsavedEdits() || writeEdits() || ! problem.isProblem())
        return;

    juce::XmlElement changes ("changes");
    auto* edit = changes.createNewChildElement (editTag);
    edit->setAttribute (timeAttribute, juce::String (editTimeMs));
    edit->createNewChildElement (beforeTag)->addChildElement (savedUserGroups.toValueTree().createXml().release());
    edit->createNewChildElement (afterTag)->addChildElement (
        userGroupsOf (mergedDesign).toValueTree().createXml().release());

    if (KeptChangesFiles::keep (filterFile, changes))
        juce::Logger::writeToLog ("The filter groups could not be saved (" + problem.describe() +
                                  "); the changes are kept beside \"" + filterFile.getFullPathName() +
                                  "\" for its next write.");
    else
        juce::Logger::writeToLog ("The filter groups could not be saved, nor kept for later: " + problem.describe());
}

void FiltersEditor::writeKeptEdits()
{
    if (KeptChangesFiles::hasAny (filterFile) && writeEdits (0))
        reloadFromFile();
}

void FiltersEditor::reloadFromFile()
{
    reloadKeeping (savedUserGroups, userGroupsOf (mergedDesign));
}

void FiltersEditor::reloadKeeping (FilterDesign editedFrom, FilterDesign edited)
{
    readStamp = FileStamp::of (filterFile);

    // A file that can be neither read nor moved aside shows no groups; saveToFile reads it again and keeps off it.
    // Edits that could not be written yet stay, applied to what the file holds now.
    userDesign = {};
    juce::ignoreUnused (readFile (userDesign, false));
    userDesign.removeGroupsNamed (sourcesDesign.groupNames());
    userDesign.removeTags (sourcesDesign.allTags());
    userDesign.removeAuthorGroups();

    savedUserGroups = userGroupsOf (mergeWithSources (userDesign));
    userDesign.applyChanges (editedFrom, edited);
    setMergedDesign (mergeWithSources (userDesign), false);

    if (onDesignReloaded != nullptr)
        onDesignReloaded();

    updateFilterComp();
}

bool FiltersEditor::reloadIfFileChanged()
{
    if (FileStamp::of (filterFile) == readStamp)
        return false;

    reloadFromFile();
    return true;
}

void FiltersEditor::saveToFile()
{
    const auto edited = userGroupsOf (mergedDesign);

    if (edited.equals (savedUserGroups) || writeEdits())
        return;

    // The user's groups are as edited, written or not: the pane is rebuilt from them.
    userDesign = edited;

    // Told once per edit: a later failure of the same edits, or their last try at the end, says nothing more.
    if (problem.isProblem() && ! edited.equals (toldEdits))
    {
        toldEdits = edited;

        if (onWriteFailed != nullptr)
            onWriteFailed (problem);
    }
}

bool FiltersEditor::hasUnsavedEdits() const
{
    return ! userGroupsOf (mergedDesign).equals (savedUserGroups);
}

bool FiltersEditor::writeEdits (int lockTimeoutMs)
{
    problem = {};
    const auto edited = userGroupsOf (mergedDesign);

    // Nothing of this editor's own nor kept by one that closed: the file stays as the other instances left it.
    if (edited.equals (savedUserGroups) && ! KeptChangesFiles::hasAny (filterFile))
        return true;

    if (isWriteHeld != nullptr && isWriteHeld())
        return false;

    if (! filterFile.getParentDirectory().isDirectory())
    {
        problem = WriteProblem::ofFolder (filterFile.getParentDirectory());
        return false;
    }

    const FileUpdateLock lock (filterFile, lockTimeoutMs);
    FilterDesign current;

    // The pane keeps showing the groups either way, and the edits go with the next save.
    if (! lock.isLocked())
    {
        problem = lock.getProblem();
        return false;
    }

    AtomicFileWriter::removeLeftovers (filterFile);

    if (! readFile (current, true))
        return false;

    // Edits kept by instances that closed go with this one's, all in the order they were made: the user's last wins.
    auto keptElsewhere = KeptChangesFiles::read (filterFile);
    auto edits = readKeptEdits (keptElsewhere);
    edits.push_back ({ savedUserGroups, edited, editTimeMs });
    std::stable_sort (edits.begin(), edits.end(),
                      [] (const GroupsEdit& a, const GroupsEdit& b) { return a.timeMs < b.timeMs; });
    auto updated = current;

    for (const auto& edit : edits)
        updated.applyChanges (edit.before, edit.after);

    if (! updated.equals (current) && ! updated.writeToFile (filterFile))
    {
        problem = WriteProblem::fromErrorNumber (errno, filterFile);
        return false;
    }

    KeptChangesFiles::remove (keptElsewhere);
    userDesign = savedUserGroups = edited;
    return true;
}

std::vector<FiltersEditor::GroupsEdit> FiltersEditor::readKeptEdits (std::vector<KeptChangesFiles::Kept>& keptFiles)
{
    std::vector<GroupsEdit> edits;

    for (auto kept = keptFiles.begin(); kept != keptFiles.end();)
    {
        std::vector<GroupsEdit> read;
        auto isWhole = true;

        for (const auto* keptEdit : kept->changes->getChildWithTagNameIterator (editTag.toString()))
        {
            GroupsEdit edit { readKeptDesign (keptEdit->getChildByName (beforeTag)),
                              readKeptDesign (keptEdit->getChildByName (afterTag)),
                              keptEdit->getStringAttribute (timeAttribute).getLargeIntValue() };
            isWhole = isWhole && isTyped (edit.before) && isTyped (edit.after);
            read.push_back (std::move (edit));
        }

        if (isWhole)
        {
            edits.insert (edits.end(), read.begin(), read.end());
            ++kept;
            continue;
        }

        // Nothing of it is applied: names from a file are held to what a user can type.
        const auto reason = "The file that kept them, \"" + kept->file.getFileName() +
                            "\", holds a group or tag name that cannot be typed; it was set aside as damaged.";

        if (DamagedFile::setAside (kept->file, FileStamp::of (kept->file), reason, true) ==
            DamagedFile::Outcome::setAside)
            FolderListingCache::fileRemoved (kept->file);

        if (onKeptEditsRefused != nullptr)
            onKeptEditsRefused (reason);

        kept = keptFiles.erase (kept);
    }

    return edits;
}

bool FiltersEditor::isTyped (const FilterDesign& design)
{
    for (const auto& group : design.groups)
    {
        if (! TagAndGroupNamesInputFilter::isTypedName (group.name))
            return false;

        for (const auto& tag : group.tags)
            if (! TagAndGroupNamesInputFilter::isTypedTag (tag))
                return false;
    }

    return true;
}

FilterDesign FiltersEditor::readKeptDesign (const juce::XmlElement* side)
{
    const auto* xml = side != nullptr ? side->getFirstChildElement() : nullptr;
    return FilterDesign::fromValueTree (xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree());
}

FilterDesign FiltersEditor::mergeWithSources (const FilterDesign& userGroups) const
{
    auto merged = sourcesDesign;

    for (const auto& group : userGroups.groups)
        merged.addGroupIfNew (group);

    return merged;
}

FilterDesign FiltersEditor::userGroupsOf (FilterDesign design) const
{
    design.removeTags (sourcesDesign.allTags());
    design.removeGroupsNamed (sourcesDesign.groupNames());
    design.removeGroupsNamed ({ juce::String() });
    design.removeAuthorGroups();
    return design;
}

bool FiltersEditor::readFile (FilterDesign& design, bool isLockHeld)
{
    return DamagedFile::read (
        filterFile, isLockHeld,
        [this, &design] (juce::String& error) { return FilterDesign::readFromFile (filterFile, design, error); },
        problem);
}

void FiltersEditor::setSourcesDesign (const FilterDesign& design)
{
    if (design.equals (sourcesDesign))
        return;

    // The edits not yet written are told apart from the sources' groups as they were when they were made.
    const auto edited = userGroupsOf (mergedDesign);
    sourcesDesign = design;
    filterComp.fixedDesign = design;
    reloadKeeping (savedUserGroups, edited);
}

void FiltersEditor::setMergedDesign (const FilterDesign& design, bool save)
{
    if (design.equals (mergedDesign))
        return;

    mergedDesign = design;

    if (save)
    {
        editTimeMs = juce::Time::currentTimeMillis();
        saveToFile();
    }

    rebuildQuery();
    updateFilterComp();
}

void FiltersEditor::setQueryDesign (FilterDesign design)
{
    design.keepOnlyTags (mergedDesign.allTags(), true);

    if (design.equals (queryDesign))
        return;

    queryDesign = design;

    if (onFilterChanged != nullptr)
        onFilterChanged();
}

void FiltersEditor::rebuildQuery()
{
    setQueryDesign (queryDesign);
    pushSelection();
}

void FiltersEditor::pushSelection()
{
    filterComp.configureChips (true, false, queryDesign.allTags(), {}, {});
}

void FiltersEditor::updateFilterComp()
{
    auto shown = mergedDesign;
    shown.copyOperatorsFrom (queryDesign);
    filterComp.setDesign (shown);
}

void FiltersEditor::tagsPicked()
{
    auto picked = filterComp.getSelectionDesign();
    picked.name = queryName;
    setQueryDesign (picked);
}

void FiltersEditor::setActive (bool shouldBeActive)
{
    if (shouldBeActive == active)
        return;

    active = shouldBeActive;
    filterComp.setEnabled (active);

    if (onFilterChanged != nullptr)
        onFilterChanged();
}

FilterDesign FiltersEditor::getActiveFilter() const
{
    return active ? queryDesign : FilterDesign();
}

juce::ValueTree FiltersEditor::getState() const
{
    juce::ValueTree tree (editorType);
    tree.setProperty (activeProperty, active, nullptr);
    tree.appendChild (queryDesign.toValueTree(), nullptr);
    return tree;
}

void FiltersEditor::setState (const juce::ValueTree& tree)
{
    if (! tree.hasType (editorType))
        return;

    for (const auto& child : tree)
    {
        if (child.hasType (filterType) && child[nameProperty].toString() == queryDesign.name)
        {
            setQueryDesign (FilterDesign::fromValueTree (child));
            updateFilterComp();
            pushSelection();
            break;
        }
    }

    setActive (tree.getProperty (activeProperty, true));
}

void FiltersEditor::setLayoutWidth (int newWidth)
{
    if (newWidth == layoutWidth)
        return;

    layoutWidth = newWidth;
    filterComp.setLayoutWidth (layoutWidth);
    filterComp.setTopLeftPosition (0, 0);
    setSize (layoutWidth, filterComp.getBottom() + bottomMargin);
    repaint();
}

void FiltersEditor::setFlowLayout (bool shouldFlow)
{
    flowLayout = shouldFlow;
    filterComp.flowLayout = shouldFlow;
}

void FiltersEditor::childBoundsChanged (juce::Component* child)
{
    if (child == &filterComp)
        setSize (getWidth(), filterComp.getBottom());
}

void FiltersEditor::enablementChanged()
{
    repaint();
}
