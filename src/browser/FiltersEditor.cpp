#include "browser/FiltersEditor.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "browser/SavePresetWindow.h"
#include "browser/TagAndGroupNamesInputFilter.h"
#include "core/AtomicFileWriter.h"
#include "core/DamagedFile.h"
#include "core/EditOrder.h"
#include "core/FileWrittenNotice.h"
#include "ui/TextHelpers.h"

namespace
{
const juce::Identifier editorType { "FiltersEditor" }, filterType { "Filter" }, activeProperty { "active" },
    nameProperty { "name" };
const juce::Identifier editTag { "Edit" }, beforeTag { "Before" }, afterTag { "After" }, timeAttribute { "time" };
const juce::String queryName { "State" };
constexpr int bottomMargin = 9;

/** Whether one of the editor's own edits waits in a kept file. */
const auto isKeptOnDisk = [] (const auto& own) { return own.isKept; };

/** The filter files whose kept edits the user was told cannot be written: told again only once they were written. */
juce::StringArray& filesToldKeptUnwritten()
{
    static juce::StringArray files;
    return files;
}
} // namespace

FiltersEditor::FiltersEditor (const juce::File& file, juce::LookAndFeel& lookAndFeel) : filterFile (file)
{
    // The groups read from the file are drawn with this look from the start.
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (filterComp);
    queryDesign.name = queryName;
    reloadFromFile();

    filterComp.onTagStateChanged = [this] { tagsPicked(); };
    filterComp.onOperatorChanged = [this] { tagsPicked(); };

    filterComp.setEditableGroups (true);
    filterComp.configureChips (true, false, {}, {}, {});
    filterComp.setShowOperators (true);
    filterComp.tagMenusEnabled = true;
    FileWrittenNotice::addListener (*this);
}

FiltersEditor::~FiltersEditor()
{
    FileWrittenNotice::removeListener (*this);

    // The last chance for edits that are not on disk yet; nobody is left to tell. Edits already kept wait for
    // whoever writes next, so for them alone the lock is only tried, not waited for.
    const auto isAllKept = std::all_of (ownEdits.begin(), ownEdits.end(), isKeptOnDisk);

    if (ownEdits.empty() || writeEdits (isAllKept ? 0 : FileUpdateLock::defaultTimeoutMs, false) ||
        ! problem.isProblem() || keepUnwrittenEdits())
        return;

    juce::Logger::writeToLog ("The filter groups could not be saved, nor kept for later: " + problem.describe());
}

void FiltersEditor::writeKeptEdits()
{
    if (KeptChangesFiles::hasAny (filterFile) && ! writeEdits (0, true))
        tellKeptEditsUnwritten();
}

void FiltersEditor::tellKeptEditsUnwritten()
{
    // A busy lock is another writer's, who takes them.
    const auto isBusy = problem.kind == WriteProblem::Kind::busy || problem.kind == WriteProblem::Kind::stillBusy ||
                        problem.kind == WriteProblem::Kind::busyWithJob;
    auto& told = filesToldKeptUnwritten();

    if (! problem.isProblem() || isBusy || told.contains (filterFile.getFullPathName()) ||
        onKeptEditsRefused == nullptr)
        return;

    told.add (filterFile.getFullPathName());
    onKeptEditsRefused (problem.describe() +
                        "\n\nThey stay kept, and are saved with the next change to the filter groups in any instance "
                        "of the plug-in, or else the next time it starts.");
}

void FiltersEditor::forgetTakenEdits()
{
    if (std::none_of (ownEdits.begin(), ownEdits.end(), isKeptOnDisk))
        return;

    if (KeptChangesFiles::hasAny (filterFile))
    {
        // Which kept files are left can only be told under the lock; a write clears them all.
        juce::ignoreUnused (writeEdits (0, false));
        return;
    }

    ownEdits.erase (std::remove_if (ownEdits.begin(), ownEdits.end(), isKeptOnDisk), ownEdits.end());
}

void FiltersEditor::reloadFromFile()
{
    userDesign = readUserGroups();
    showDesign (mergeWithSources (userDesign));

    if (onDesignReloaded != nullptr)
        onDesignReloaded();
}

FilterDesign FiltersEditor::readUserGroups()
{
    forgetTakenEdits();
    readStamp = FileStamp::of (filterFile);

    // A file that can be neither read nor moved aside shows no groups; saveToFile reads it again and keeps off it.
    // Edits that could not be written yet stay, applied to what the file holds now.
    FilterDesign design;
    juce::ignoreUnused (readFile (design, false));
    design.removeGroupsNamed (sourcesDesign.groupNames());
    design.removeTags (sourcesDesign.allTags());
    design.removeAuthorGroups();

    for (const auto& own : ownEdits)
        design.applyChanges (own.edit.before, own.edit.after);

    return design;
}

void FiltersEditor::showUserGroups (const FilterDesign& userGroups)
{
    // The sources' groups stay, and so does what the owner added from the items (the unnamed group, author groups),
    // less the tags that the user's groups took.
    auto shown = mergedDesign;
    shown.applyChanges (userGroupsOf (mergedDesign), userGroupsOf (userGroups));

    if (showDesign (shown) && onDesignReloaded != nullptr)
        onDesignReloaded();
}

bool FiltersEditor::showDesign (const FilterDesign& shown)
{
    // A design equal to the shown one may still bring the ids that the file gave its groups: the next edits carry
    // them.
    const auto isChanged = ! shown.equals (mergedDesign);

    if (isChanged)
        setMergedDesign (shown, false);
    else
        mergedDesign = shown;

    lastUserGroups = userGroupsOf (mergedDesign);
    updateFilterComp();
    return isChanged;
}

bool FiltersEditor::reloadIfFileChanged()
{
    if (FileStamp::of (filterFile) == readStamp)
        return false;

    userDesign = readUserGroups();
    showUserGroups (userDesign);
    return true;
}

void FiltersEditor::fileWritten (const juce::File& file, const void* writer)
{
    if (writer != this && file == filterFile)
        reloadIfFileChanged();
}

void FiltersEditor::saveToFile()
{
    if (ownEdits.empty() || writeEdits (FileUpdateLock::defaultTimeoutMs, true))
        return;

    // The user's groups are as edited, written or not: the pane is rebuilt from them.
    userDesign = userGroupsOf (mergedDesign);

    if (! problem.isProblem())
        return;

    juce::ignoreUnused (keepUnwrittenEdits());

    // Told once per edit: a later failure of the same edits, or their last try at the end, says nothing more.
    if (! ownEdits.back().isTold)
    {
        for (auto& own : ownEdits)
            own.isTold = true;

        if (onWriteFailed != nullptr)
            onWriteFailed (problem);
    }
}

bool FiltersEditor::keepUnwrittenEdits()
{
    if (! keepOwnEdits())
        return false;

    juce::Logger::writeToLog ("The filter groups could not be saved (" + problem.describe() +
                              "); the changes are kept beside \"" + filterFile.getFullPathName() +
                              "\" for its next write.");
    return true;
}

bool FiltersEditor::keepOwnEdits (juce::Array<juce::File>* written)
{
    juce::XmlElement changes ("changes");

    for (const auto& own : ownEdits)
    {
        if (own.isKept)
            continue;

        auto* edit = changes.createNewChildElement (editTag);
        edit->setAttribute (timeAttribute, juce::String (own.edit.timeMs));
        edit->createNewChildElement (beforeTag)->addChildElement (own.edit.before.toValueTree().createXml().release());
        edit->createNewChildElement (afterTag)->addChildElement (own.edit.after.toValueTree().createXml().release());
    }

    if (changes.getNumChildElements() == 0)
        return true;

    // Kept files go beside the file: a folder that is gone (an unmounted drive) is not made again for them.
    if (! filterFile.getParentDirectory().isDirectory() || ! KeptChangesFiles::keep (filterFile, changes, written))
        return false;

    for (auto& own : ownEdits)
        own.isKept = true;

    return true;
}

bool FiltersEditor::writeEdits (int lockTimeoutMs, bool shouldShowFile)
{
    problem = {};

    // Nothing of this editor's own nor kept by another: the file stays as the other instances left it.
    if (ownEdits.empty() && ! KeptChangesFiles::hasAny (filterFile))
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

    auto namesInFile = current.groupNames();
    namesInFile.addArray (current.allTags());
    const auto keptFiles = KeptChangesFiles::read (filterFile, [&namesInFile] (const juce::XmlElement& changes)
                                                   { return checkKeptEdits (changes, namesInFile); });

    // This editor's edits that are kept come from their files, or were written by whoever took those; all go in
    // the order they were made, so that the edit made last wins.
    std::vector<GroupsEdit> edits;

    for (const auto& kept : keptFiles)
        for (const auto* element : kept.changes->getChildWithTagNameIterator (editTag.toString()))
            edits.push_back (readKeptEdit (*element));

    for (const auto& own : ownEdits)
        if (! own.isKept)
            edits.push_back (own.edit);

    // Written over edits others kept, this editor's own are kept beside those first: killed right after the write,
    // the next writer applies them after the older ones, never the older ones alone over them.
    juce::Array<juce::File> ownKept;

    if (! keptFiles.empty() && ! keepOwnEdits (&ownKept))
    {
        problem = WriteProblem::fromErrorNumber (errno, filterFile);
        return false;
    }

    std::stable_sort (edits.begin(), edits.end(),
                      [] (const GroupsEdit& a, const GroupsEdit& b) { return a.timeMs < b.timeMs; });
    auto updated = current;
    juce::StringArray clashes;

    for (const auto& edit : edits)
    {
        const auto was = updated;
        std::vector<std::pair<juce::String, juce::String>> refusedRenames;
        updated.applyChanges (edit.before, edit.after, &refusedRenames);
        describeClashes (current, was, updated, edit, refusedRenames, clashes);
    }

    if (! updated.equals (current))
    {
        if (! updated.writeToFile (filterFile))
        {
            problem = WriteProblem::fromErrorNumber (errno, filterFile);
            return false;
        }

        FileWrittenNotice::tell (filterFile, this);
    }

    // The newest last, so that a kill in between leaves no older edit alone.
    KeptChangesFiles::remove (keptFiles);
    KeptChangesFiles::remove (ownKept);
    filesToldKeptUnwritten().removeString (filterFile.getFullPathName());
    ownEdits.clear();

    if (! clashes.isEmpty() && onEditsClashed != nullptr)
        onEditsClashed (clashes);

    // What others kept is in the file now too, and an edit of this editor may have found its group renamed: the pane
    // shows what the file holds.
    if (shouldShowFile)
    {
        readStamp = FileStamp::of (filterFile);
        userDesign = userGroupsOf (updated);
        showUserGroups (userDesign);
    }

    return true;
}

void FiltersEditor::describeClashes (const FilterDesign& inFile, const FilterDesign& was, const FilterDesign& updated,
                                     const GroupsEdit& edit,
                                     const std::vector<std::pair<juce::String, juce::String>>& refusedRenames,
                                     juce::StringArray& clashes)
{
    const auto quoted = [] (const juce::String& name)
    { return "\"" + abbreviateEnd (showControlCharacters (name), SavePresetWindow::maxShownNameLength) + "\""; };

    // As one instance refuses a rename onto a name another group has.
    for (const auto& [from, to] : refusedRenames)
        clashes.add ("The group " + quoted (from) + " could not be renamed to " + quoted (to) +
                     ": Group already exists.");

    // A tag an earlier edit put into a group goes with that group when a later one removes it, where the later edit
    // kept the tag or never saw it.
    const auto tagsAfter = updated.allTags();

    for (const auto& tag : was.allTags())
    {
        const auto group = was.findGroupOf (tag);
        const auto wasRemoved = edit.before.allTags().contains (tag) && ! edit.after.allTags().contains (tag);

        if (! tagsAfter.contains (tag) && ! wasRemoved && group != inFile.findGroupOf (tag))
            clashes.add ("The tag " + quoted (tag) + " went with the group " + quoted (group) +
                         ", which was removed after another instance of the plug-in had put the tag into it.");
    }
}

juce::String FiltersEditor::checkKeptEdits (const juce::XmlElement& changes, const juce::StringArray& namesInFile)
{
    const auto problemOf = [&namesInFile] (const juce::String& name, const char* what)
    {
        const auto problem =
            namesInFile.contains (name) ? juce::String() : TagAndGroupNamesInputFilter::getProblem (name);

        if (problem.isEmpty())
            return problem;

        return "the " + juce::String (what) + " \"" +
               abbreviateEnd (showControlCharacters (name), SavePresetWindow::maxShownNameLength) +
               "\" in its changes to the filter groups " + problem + ".";
    };

    for (const auto* element : changes.getChildWithTagNameIterator (editTag.toString()))
    {
        const auto edit = readKeptEdit (*element);

        for (const auto* design : { &edit.before, &edit.after })
        {
            for (const auto& group : design->groups)
            {
                if (auto problem = problemOf (group.name, "group name"); problem.isNotEmpty())
                    return problem;

                for (const auto& tag : group.tags)
                    if (auto problem = problemOf (tag, "tag"); problem.isNotEmpty())
                        return problem;
            }
        }
    }

    return {};
}

FiltersEditor::GroupsEdit FiltersEditor::readKeptEdit (const juce::XmlElement& element)
{
    // Whatever clock dated it (another machine's, or one set back since): what the user does from here on goes after
    // it.
    const auto order = element.getStringAttribute (timeAttribute).getLargeIntValue();
    EditOrder::seen (order);
    return { readKeptDesign (element.getChildByName (beforeTag)), readKeptDesign (element.getChildByName (afterTag)),
             order };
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
    const auto isRead = DamagedFile::read (
        filterFile, isLockHeld,
        [this, &design] (juce::String& error) { return FilterDesign::readFromFile (filterFile, design, error); },
        problem);
    design.identifyGroups();
    return isRead;
}

void FiltersEditor::setSourcesDesign (const FilterDesign& design)
{
    if (design.equals (sourcesDesign))
        return;

    // The edits not yet written hold the user's groups as they were told apart from the sources' when made.
    sourcesDesign = design;
    filterComp.fixedDesign = design;
    reloadFromFile();
}

void FiltersEditor::setMergedDesign (const FilterDesign& design, bool save)
{
    if (design.equals (mergedDesign))
        return;

    mergedDesign = design;

    // Each edit is kept as made, so that one taken back counts as an edit of its own time.
    if (auto edited = userGroupsOf (mergedDesign); save && ! edited.equals (lastUserGroups))
    {
        ownEdits.push_back ({ { std::exchange (lastUserGroups, edited), edited, EditOrder::next() } });
        saveToFile();
    }

    rebuildQuery();
    updateFilterComp();
}

void FiltersEditor::setQueryDesign (FilterDesign design)
{
    design.keepOnlyTags (mergedDesign.allTags(), true);

    // The query is the host's state, where the ids of the user's groups have no use.
    for (auto& group : design.groups)
        group.id.clear();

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

    if (const auto query = findQuery (tree); query.isValid())
    {
        setQueryDesign (FilterDesign::fromValueTree (query));
        updateFilterComp();
        pushSelection();
    }

    setActive (tree.getProperty (activeProperty, true));
}

FilterDesign FiltersEditor::getQueryOf (const juce::ValueTree& tree)
{
    const auto query = tree.hasType (editorType) ? findQuery (tree) : juce::ValueTree();
    return query.isValid() ? FilterDesign::fromValueTree (query) : FilterDesign();
}

juce::ValueTree FiltersEditor::findQuery (const juce::ValueTree& tree)
{
    for (const auto& child : tree)
        if (child.hasType (filterType) && child[nameProperty].toString() == queryName)
            return child;

    return {};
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
