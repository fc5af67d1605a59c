/*
 * Loads, stores and restores the content of the plug-in's slots, and keeps the modified mark, the
 * history's clean marks and the change signal in step with it. A load runs begin, apply, end:
 * begin raises the loading flag and suspends the detector, apply writes parameters and side data,
 * and end captures the result, resets the detector and lowers the flag. These steps are called
 * through the plug-in, so an override takes part in each load. Item ids are resolved to a source
 * first and then to an item by the text after the last slash.
 */
#include "core/ContentSlots.h"

#include "content/ContentGroupList.h"
#include "content/ContentSource.h"
#include "core/BasePlugin.h"
#include "core/BasePluginCore.h"
#include "core/LetterCase.h"
#include "core/NestedContentList.h"
#include "core/UndoHistory.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/PresetChangeDetector.h"
#include "ui/SourceNames.h"

ContentSlots::ContentSlots (BasePlugin& pluginToUse, UndoHistory& undoHistoryToUse)
    : plugin (pluginToUse), undoHistory (undoHistoryToUse)
{
    undoHistory.onUndoOrRedo = [this] { refreshCleanStatesAfterUndo(); };
    undoHistory.onCleared = [this] { markCleanSlotsAfterClear(); };
}

ContentSlots::~ContentSlots()
{
    // The history outlives this object and both callbacks capture this, so leaving them set would
    // let a later undo or clear call into a destroyed object.
    undoHistory.onUndoOrRedo = nullptr;
    undoHistory.onCleared = nullptr;
}

void ContentSlots::createPresetSlot()
{
    presetChangeDetector =
        std::make_unique<PresetChangeDetector> (plugin.getContentSlotDescription (0), plugin.getParameterManager());
    presetChangeDetector->onChange = [this] (Parameter& changed) { handleDetectedChange (0, changed); };
    currentContent = plugin.createContent();
    // Capturing stores into the record getCurrentContent() returns, so the record has to exist
    // before this call; storeContent() ignores a null one.
    plugin.captureCurrentContent (0);
}

//==============================================================================
juce::String ContentSlots::getContentName (int slot) const
{
    if (! isValidSlot (slot))
        return {};

    return plugin.getParameterManager().getParameterText (plugin.getContentSlotDescription (slot).nameParameterIndex);
}

void ContentSlots::setContentName (const juce::String& name, int slot)
{
    if (isValidSlot (slot))
        plugin.getParameterManager().setParameterText (plugin.getContentSlotDescription (slot).nameParameterIndex,
                                                       name);
}

void ContentSlots::contentItemRenamed (const ContentSource* source, const juce::String& oldName,
                                       const juce::String& newName, int slot)
{
    if (source == nullptr || ! isValidSlot (slot))
        return;

    auto& location = attributes[(size_t) slot].location;
    const auto hasFolder = location.containsChar ('/');
    // For "dir/Bass/Pad" the loaded name is "Pad"; a location without a slash is the name itself.
    const auto loadedName = hasFolder ? location.fromLastOccurrenceOf ("/", false, false) : location;

    // Another item may have the loaded name in other letters: the loaded one is the item spelled so, or the renamed one
    // when no item has that spelling any more.
    const auto isLoaded = loadedName == oldName || (LetterCase::isSameIgnoringCase (loadedName, oldName) &&
                                                    ! source->getAllItemNames().contains (loadedName));

    // Comparing the source as well as the name matters because two sources can hold items of the
    // same name. The lookup uses the old location, so it has to come before the assignment below.
    if (plugin.getContentSourceForId (location, slot) != source || ! isLoaded)
        return;

    // Everything through the last slash is kept: renaming "Pad" to "Lead" turns "dir/Bass/Pad"
    // into "dir/Bass/Lead", and a bare "Pad" into "Lead".
    location = (hasFolder ? location.upToLastOccurrenceOf ("/", true, false) : juce::String()) + newName;

    auto* detector = plugin.getPresetChangeDetector (slot);
    // The mark is part of the name text. If it were dropped here while the detector still reports
    // the slot as marked, stripModifiedMark() would later cut off a letter of the real name.
    plugin.setContentName (detector != nullptr && detector->isMarkedModified() ? newName + "*" : newName, slot);
}

ItemAttributes ContentSlots::getItemAttributes (int slot) const
{
    return isValidSlot (slot) ? attributes[(size_t) slot] : ItemAttributes();
}

void ContentSlots::setItemAttributes (int slot, const ItemAttributes& newAttributes)
{
    if (isValidSlot (slot))
        attributes[(size_t) slot] = newAttributes;
}

juce::String ContentSlots::getDependency (int slot) const
{
    return isValidSlot (slot) ? dependencies[(size_t) slot] : juce::String();
}

Preset* ContentSlots::getCurrentContent (int slot)
{
    return slot == 0 ? currentContent.get() : nullptr;
}

int ContentSlots::findContentSlotOfParameter (int index) const
{
    for (const auto& range : plugin.getContentSlotRanges (0).getRanges())
    {
        // Stopping here relies on the ranges being in ascending order. With ranges 0 to 10 and 20
        // to 30, index 15 stops at the second one and gives -1.
        if (range.getStart() > index)
            break;

        if (range.contains (index))
            return 0;
    }

    return -1;
}

//==============================================================================
void ContentSlots::storeContent (Preset* preset, int slot)
{
    if (preset == nullptr || ! isValidSlot (slot))
        return;

    const auto& description = plugin.getContentSlotDescription (slot);
    plugin.getParameterManager().storePresetValues (*preset, description.ranges);
    preset->name = plugin.getContentName (slot);

    // A slot described without a version leaves the preset's own version as it was.
    if (description.version.isNotEmpty())
        preset->version = description.version;

    preset->attributes = attributes[(size_t) slot];
    preset->dependency = dependencies[(size_t) slot];
    preset->nestedContent = NestedContentList::write (plugin, slot);

    if (carriesSamples (slot))
        preset->samples = plugin.getSampleSlots().writeSamplesList ({});
}

void ContentSlots::applyContentToSlot (const Preset* preset, int slot)
{
    if (preset == nullptr || ! isValidSlot (slot))
        return;

    if (carriesSamples (slot))
        loadSamples (preset->samples);

    plugin.getParameterManager().applyPreset (*preset, plugin.getContentSlotDescription (slot),
                                              plugin.resetMissingParameters (slot));
    // Attributes, dependency and nested content are the same fields storeContent() fills; a field
    // added to one function needs its counterpart in the other, or it is lost between store and
    // load.
    attributes[(size_t) slot] = preset->attributes;
    plugin.setContentName (preset->name, slot);
    dependencies[(size_t) slot] = preset->dependency;
    NestedContentList::read (plugin, preset->nestedContent, slot);
}

void ContentSlots::beginContentLoad (int slot)
{
    if (! isValidSlot (slot))
        return;

    // Runs before the flag is raised and the detector suspended, so the hook still sees the slot
    // as it was before the load.
    if (onBeforeContentLoad != nullptr)
        onBeforeContentLoad (slot);

    loading[(size_t) slot].store (true);

    if (auto* core = plugin.getCore())
    {
        // Scoped to the core's call, so this function does not hold the lock while it runs the
        // hook or suspends the detector.
        const juce::ScopedLock lock (plugin.getProcessLock());
        core->beginContentLoad (slot);
    }

    // Keeps the load's own parameter writes from counting as edits. The end step calls reset() on
    // the same detector.
    if (auto* detector = plugin.getPresetChangeDetector (slot))
        detector->suspend();
}

void ContentSlots::endContentLoad (const Preset*, int slot, bool capture)
{
    if (! isValidSlot (slot))
        return;

    if (auto* core = plugin.getCore())
    {
        const juce::ScopedLock lock (plugin.getProcessLock());
        core->endContentLoad (slot);
    }

    // Has to follow the apply step, as it reads the slot's present values. Without capture the
    // record keeps its earlier values, and resetParameterToContentValue() goes on restoring those.
    if (capture)
        plugin.captureCurrentContent (slot);

    // The loading flag is still up, so this resets the detector but leaves the history alone; the
    // clean mark is set further down.
    setPresetClean (slot);
    signalContentChanged (slot);

    if (onAfterContentLoad != nullptr)
        onAfterContentLoad (slot);

    // Clean at the position that now includes the load's own step.
    if (shouldTouchCleanMarks())
        undoHistory.markClean (slot);

    // Lowered last, so isLoading() is still true inside the after-load hook.
    loading[(size_t) slot].store (false);
}

void ContentSlots::applyContent (const Preset* preset, int slot, bool capture)
{
    loadPresetIntoSlot (preset, slot, capture, false);
}

void ContentSlots::loadPresetIntoSlot (const Preset* preset, int slot, bool capture, bool skipIfUnchanged)
{
    if (preset == nullptr || ! isValidSlot (slot))
        return;

    if (skipIfUnchanged)
    {
        const auto* detector = plugin.getPresetChangeDetector (slot);
        // A mark that is still pending counts as a modification, just like one already shown. A
        // slot without a detector always counts as unmodified.
        const auto unmodified = detector == nullptr || ! (detector->isMarkPending() || detector->isMarkedModified());

        // Both must match: a slot showing "Pad" from "dir/Pad" still loads "Factory/Pad", because
        // the locations differ.
        if (unmodified && preset->name == plugin.getContentName (slot) &&
            preset->attributes.location == attributes[(size_t) slot].location)
            return;
    }

    plugin.beginContentLoad (slot);
    plugin.applyContentToSlot (preset, slot);
    plugin.endContentLoad (preset, slot, capture);
}

void ContentSlots::captureCurrentContent (int slot)
{
    // Overwrites the existing record in place instead of making a new one. A slot without a record
    // is left alone, since storeContent() returns on null.
    plugin.storeContent (plugin.getCurrentContent (slot), slot);
}

void ContentSlots::reloadCurrentContent (int slot)
{
    if (auto* content = plugin.getCurrentContent (slot))
    {
        // Applying and capturing the same record: apply from a copy, made through the record's own XML so that a
        // product's record keeps what it adds.
        auto& manager = plugin.getParameterManager();
        const auto copy = plugin.createContent();
        copy->readFromXml (content->createXml (manager, true, true).get(), manager, false);
        // The skip rule is off because the copy can carry the very name and location the slot
        // already shows, which would turn the reload into nothing.
        loadPresetIntoSlot (copy.get(), slot, true, false);
    }
}

void ContentSlots::resetParameterToContentValue (int index)
{
    auto& manager = plugin.getParameterManager();

    if (manager.isParameterLocked (index))
        return;

    const auto slot = plugin.findContentSlotOfParameter (index);
    const auto* content = slot >= 0 ? plugin.getCurrentContent (slot) : nullptr;

    if (content == nullptr)
        return;

    // The first record with this index wins, and its stored text goes back in through the manager.
    // A parameter the content has no record for keeps its present value.
    for (const auto& record : content->getValues())
    {
        if (record.index == index)
        {
            manager.setParameterText (index, record.valueText);
            return;
        }
    }
}

bool ContentSlots::isLoading (int slot) const
{
    return isValidSlot (slot) && loading[(size_t) slot].load();
}

void ContentSlots::signalContentChanged (int slot)
{
    notificator.signal (slot);
}

//==============================================================================
void ContentSlots::setPresetClean (int slot)
{
    auto* detector = plugin.getPresetChangeDetector (slot);

    if (detector == nullptr)
        return;

    detector->reset();

    // During a load the mark is left to endContentLoad(), which sets it once the load's own step
    // is in the history.
    if (shouldTouchCleanMarks() && ! isLoading (slot))
        undoHistory.markClean (slot);
}

void ContentSlots::refreshCleanStatesAfterUndo()
{
    if (! plugin.isUndoEnabled())
        return;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (auto* detector = plugin.getPresetChangeDetector (slot); detector != nullptr && undoHistory.isClean (slot))
        {
            // Comes before reset() because stripping depends on the detector still reporting its
            // mark.
            stripModifiedMark (slot);
            detector->reset();
        }
    }
}

void ContentSlots::stripModifiedMark (int slot)
{
    // Goes by the detector's state and not by the text: "Pad*" becomes "Pad" when marked, while an
    // unmarked slot whose own name ends in "*" keeps it.
    if (auto* detector = plugin.getPresetChangeDetector (slot); detector != nullptr && detector->isMarkedModified())
        plugin.setContentName (plugin.getContentName (slot).dropLastCharacters (1), slot);
}

PresetChangeDetector* ContentSlots::getPresetChangeDetector (int slot) const
{
    return slot == 0 ? presetChangeDetector.get() : nullptr;
}

//==============================================================================
void ContentSlots::setPresetSources (std::unique_ptr<ContentSource> userSource,
                                     std::unique_ptr<ContentSource> factorySource)
{
    // Ownership moves here and the sources held until now are destroyed, so pointers obtained
    // earlier from the getters must not be used afterwards.
    userContentSource = std::move (userSource);
    factoryContentSource = std::move (factorySource);
}

ContentSource* ContentSlots::getFactoryContentSource (int type) const
{
    return type == 0 ? factoryContentSource.get() : nullptr;
}

ContentSource* ContentSlots::getUserContentSource (int type) const
{
    return type == 0 ? userContentSource.get() : nullptr;
}

ContentSource* ContentSlots::getContentSourceForId (const juce::String& id, int type) const
{
    if (id.isEmpty())
        return nullptr;

    // Prefixes are compared with case, so "factory/Pad" matches none of them and ends in null,
    // although expansion names further down are compared without case.
    if (! id.containsChar ('/') || id.startsWith ("Factory/"))
        return plugin.getFactoryContentSource (type);

    if (id.startsWith ("dir/"))
        return plugin.getUserContentSource (type);

    if (id.startsWith ("exp/"))
    {
        const auto sourceName = extractSourceName (id);

        // For "exp/Strings/Pad" this looks for a source named "Strings"; if several names differ
        // only in case, the first one in group order is taken.
        for (auto* source : plugin.getExpansionContentSources (type))
            if (source->getName().equalsIgnoreCase (sourceName))
                return source;
    }

    return nullptr;
}

void ContentSlots::setContentGroups (std::unique_ptr<ContentGroupList> groups)
{
    contentGroups = std::move (groups);
}

juce::Array<ContentSource*> ContentSlots::getExpansionContentSources (int type) const
{
    return contentGroups != nullptr ? contentGroups->getSourcesOfKind (type) : juce::Array<ContentSource*>();
}

ContentItem* ContentSlots::findContentItem (const juce::String& id, int type) const
{
    auto* source = plugin.getContentSourceForId (id, type);
    // JUCE returns the whole string when there is no slash, so a bare factory id such as "Pad"
    // needs no special case.
    return source != nullptr ? source->findItem (id.fromLastOccurrenceOf ("/", false, false)) : nullptr;
}

bool ContentSlots::reloadContentItem (const juce::String& id, int slot)
{
    // The slot number is passed on as the content type. A missing source or a failed load returns
    // false without signalling.
    auto* source = plugin.getContentSourceForId (id, slot);

    if (source == nullptr || ! source->loadItem (id.fromLastOccurrenceOf ("/", false, false)))
        return false;

    signalContentChanged (slot);
    return true;
}

ParameterManager& ContentSlots::getParameterManager() const noexcept
{
    return plugin.getParameterManager();
}

//==============================================================================
bool ContentSlots::carriesSamples (int slot) const
{
    return slot == 0 && plugin.usesSamples() && plugin.presetsCarrySamples();
}

void ContentSlots::loadSamples (const juce::ValueTree& samples)
{
    auto& sampleSlots = plugin.getSampleSlots();
    sampleSlots.readSamplesList (samples, {});

    for (int sampleSlot = 0; sampleSlot < sampleSlots.getNumSlots(); ++sampleSlot)
    {
        // Held as a local copy, so the description passed to loadSample() does not depend on what
        // that call changes in the slot.
        const auto desc = sampleSlots.getDesc (sampleSlot);
        sampleSlots.loadSample (sampleSlot, { {}, {}, {}, desc.location }, true, desc);
    }
}

bool ContentSlots::shouldTouchCleanMarks() const
{
    // After a replay, refreshCleanStatesAfterUndo() goes by the marks already in the history, so
    // none may be set while it is still running.
    return plugin.isUndoEnabled() && ! undoHistory.isReplaying();
}

void ContentSlots::markCleanSlotsAfterClear()
{
    // Gives each unmodified slot a mark in the emptied history, so that undoing a later edit can
    // bring it back to clean. A modified slot gets none, because its unmodified state can no
    // longer be reached by undo.
    for (int slot = 0; slot < numSlots; ++slot)
        if (auto* detector = plugin.getPresetChangeDetector (slot);
            detector != nullptr && ! detector->isMarkPending() && ! detector->isMarkedModified())
            undoHistory.markClean (slot);
}

void ContentSlots::handleDetectedChange (int slot, Parameter& changed)
{
    // The replay's own changes on the message thread leave the marks alone; a host change arriving on the
    // audio thread meanwhile still counts.
    if (undoHistory.isReplaying() && juce::MessageManager::existsAndIsCurrentThread())
        return;

    // An undoable change can be taken back, so the slot may become clean again. Any other change
    // survives every undo, so no earlier history position may count as clean any more.
    if (undoHistory.isUndoableChange (changed.getIndex()))
        undoHistory.markDirty (slot);
    else
        undoHistory.clearCleanMarks (slot);
}

//==============================================================================
ContentSlots::ContentChangeNotificator::ContentChangeNotificator (ContentSlots& ownerToUse) : owner (ownerToUse) {}

ContentSlots::ContentChangeNotificator::~ContentChangeNotificator()
{
    // A pending update must not be delivered to a destroyed object, and JUCE expects it to be
    // cancelled before the base class goes.
    cancelPendingUpdate();
}

void ContentSlots::ContentChangeNotificator::signal (int slot)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    // The flag goes up before the trigger; the other way round, the update could run in between,
    // find nothing and lose the signal.
    flags[(size_t) slot].store (1);
    triggerAsyncUpdate();
}

void ContentSlots::ContentChangeNotificator::handleAsyncUpdate()
{
    for (int slot = 0; slot < numSlots; ++slot)
        if (flags[(size_t) slot].exchange (0) == 1 && owner.onContentChanged != nullptr)
            owner.onContentChanged (slot);
}
