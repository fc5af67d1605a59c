#include "browser/FiltersEditor.h"

#include "core/DamagedFile.h"
#include "core/FileUpdateLock.h"

namespace
{
const juce::Identifier editorType { "FiltersEditor" }, filterType { "Filter" }, activeProperty { "active" },
    nameProperty { "name" };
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

FiltersEditor::~FiltersEditor() = default;

void FiltersEditor::reloadFromFile()
{
    readStamp = FileStamp::of (filterFile);

    // A file that can be neither read nor moved aside shows no groups; saveToFile reads it again and keeps off it.
    juce::ignoreUnused (readFile (userDesign));
    userDesign.removeGroupsNamed (sourcesDesign.groupNames());
    userDesign.removeTags (sourcesDesign.allTags());
    userDesign.removeAuthorGroups();

    auto merged = sourcesDesign;

    for (const auto& group : userDesign.groups)
        merged.addGroupIfNew (group);

    setMergedDesign (merged, false);
    savedUserGroups = userGroupsOf (mergedDesign);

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

    // Nothing of this editor's own: the file stays as the other instances left it.
    if (edited.equals (savedUserGroups) || ! filterFile.getParentDirectory().isDirectory())
        return;

    const FileUpdateLock lock (filterFile);
    FilterDesign current;

    // The pane keeps showing the groups either way; the next reload shows what the file kept.
    if (! lock.isLocked() || ! readFile (current))
        return;

    auto updated = current;
    updated.applyChanges (savedUserGroups, edited);

    if (! updated.equals (current) && ! updated.writeToFile (filterFile))
        return;

    userDesign = savedUserGroups = edited;
}

FilterDesign FiltersEditor::userGroupsOf (FilterDesign design) const
{
    design.removeTags (sourcesDesign.allTags());
    design.removeGroupsNamed (sourcesDesign.groupNames());
    design.removeGroupsNamed ({ juce::String() });
    design.removeAuthorGroups();
    return design;
}

bool FiltersEditor::readFile (FilterDesign& design) const
{
    juce::String error;

    if (FilterDesign::readFromFile (filterFile, design, error))
        return true;

    design = {};
    return filterFile.existsAsFile() && DamagedFile::moveAside (filterFile, error);
}

void FiltersEditor::setSourcesDesign (const FilterDesign& design)
{
    if (design.equals (sourcesDesign))
        return;

    sourcesDesign = design;
    filterComp.fixedDesign = design;
    reloadFromFile();
}

void FiltersEditor::setMergedDesign (const FilterDesign& design, bool save)
{
    if (design.equals (mergedDesign))
        return;

    mergedDesign = design;

    if (save)
        saveToFile();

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
