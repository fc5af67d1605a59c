/*
 * Fills a product's sample slots from the factory bank, expansion banks or files, and keeps each
 * slot's description (location and digest) beside a flag that says whether its buffer was made.
 * Loads go through loadSample, which stores the description, builds the buffer, hands it to the
 * product and reports the change for undo. The list functions only move descriptions to and from a
 * ValueTree and load nothing. initialise must run first, because the size of descs decides which
 * slots exist.
 */
#include "core/SampleSlots.h"

#include "content/ContentGroup.h"
#include "content/ContentGroupList.h"
#include "content/SampleBuffer.h"
#include "core/RegularFile.h"
#include "core/UndoHistory.h"
#include "core/parameters/ParameterManager.h"
#include "ui/SourceNames.h"

namespace
{
const juce::Identifier samplesTag { "Samples" }, sampleTag { "Sample" }, slotProperty { "slot" },
    pathProperty { "path" }, crcProperty { "crc" };
const juce::String factoryPrefix { "Factory/" }, expansionPrefix { "exp/" };

bool isInSet (const juce::SparseSet<int>& slots, int slot)
{
    // An empty set stands for all slots, not for none.
    return slots.isEmpty() || slots.contains (slot);
}
} // namespace

SampleSlots::SampleSlots (Product& productToUse, ParameterManager& manager, UndoHistory* history)
    : product (productToUse), parameterManager (manager), undoHistory (history)
{
}

SampleSlots::~SampleSlots() = default;

void SampleSlots::initialise()
{
    // Cleared first, so that resize gives each slot a blank description even on a second call. A
    // product without samples keeps an empty array, and loadSample then refuses every slot.
    descs.clearQuick();

    if (product.usesSamples())
        descs.resize (juce::jlimit (0, maxSampleSlots, product.getNumSampleSlots()));
}

bool SampleSlots::isLoaded (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, maxSampleSlots) && loaded[(size_t) slot].load();
}

//==============================================================================
juce::ValueTree SampleSlots::writeSamplesList (const juce::SparseSet<int>& slots) const
{
    juce::ValueTree samples (samplesTag);

    for (int slot = 0; slot < descs.size(); ++slot)
    {
        const auto& desc = descs.getReference (slot);

        if (! isInSet (slots, slot) || desc.location.isEmpty())
            continue;

        juce::ValueTree sample (sampleTag);
        // Stored by name, not by index; readSamplesList turns the name back into an index.
        sample.setProperty (slotProperty, product.getSampleSlotName (slot), nullptr);
        sample.setProperty (pathProperty, desc.location, nullptr);

        if (desc.digest.isNotEmpty())
            sample.setProperty (crcProperty, desc.digest, nullptr);

        samples.appendChild (sample, nullptr);
    }

    return samples;
}

void SampleSlots::readSamplesList (const juce::ValueTree& samples, const juce::SparseSet<int>& slots)
{
    // Emptied before the type is checked, so a tree of another type clears the chosen slots. Slots
    // without an entry end up empty too, which matches writeSamplesList leaving empty ones out.
    for (int slot = 0; slot < descs.size(); ++slot)
        if (isInSet (slots, slot))
            descs.set (slot, {});

    if (! samples.hasType (samplesTag))
        return;

    for (const auto& sample : samples)
    {
        if (! sample.hasType (sampleTag))
            continue;

        const auto slot = product.getSampleSlotIndex (sample[slotProperty].toString());

        // Entries for slots outside descs or the set are skipped; of two entries for one slot, the
        // later wins.
        if (juce::isPositiveAndBelow (slot, descs.size()) && isInSet (slots, slot))
            descs.set (slot, SampleDesc (sample[pathProperty].toString(), sample[crcProperty].toString()));
    }
}

//==============================================================================
bool SampleSlots::loadSample (int slot, const ItemAttributes& attributes, bool commit, const SampleDesc& desc)
{
    // Resolved before the range check, so that onSampleLoaded also gets the real index and not -1.
    if (slot == -1)
        slot = product.getCurrentSampleSlot();

    // A product without sample slots still gets files from user folders: there is no slot to fill.
    if (! juce::isPositiveAndBelow (slot, descs.size()))
        return false;

    const auto replaying = undoHistory != nullptr && undoHistory->isReplaying();
    const auto recording =
        commit && undoHistory != nullptr && ! product.isLoadingContent() && onSampleLoaded != nullptr;
    // A load made by an undo or redo opens no transaction of its own, though onSampleLoaded is
    // still called.
    const auto opensTransaction = recording && ! replaying;

    if (opensTransaction)
    {
        undoHistory->flushPendingAction();
        undoHistory->beginTransaction();
    }

    // A copy, taken before descs changes. The parameter texts below must also be read before the
    // product gets the new buffer.
    const auto oldDesc = descs[slot];
    juce::Array<ParameterSnapshot> oldValues;

    // Precise texts, so that an undo restores the exact values.
    if (recording)
        for (const auto index : product.getSampleSlotParameters (slot))
            if (const auto* parameter = parameterManager.getParameter (index))
                oldValues.add ({ index, parameter->getPreciseValueText() });

    // Without commit the product gets the new buffer but the description stays, so
    // writeSamplesList still gives the earlier location. A description passed in wins over the
    // attributes, and brings its digest along.
    if (commit)
        descs.set (slot, desc.location.isNotEmpty() ? desc : SampleDesc (attributes.location, {}));

    auto buffer = createSampleBuffer (attributes.location);
    // Tested before the move below empties the pointer. When no buffer could be made the product
    // is handed null, and the slot keeps its description with the flag false, the state
    // relinkSamples looks for.
    loaded[(size_t) slot] = buffer != nullptr;
    product.setSampleBuffer (slot, std::move (buffer), commit);

    // Called before the transaction ends, so that what the callback records belongs to this load's
    // step.
    if (recording)
        onSampleLoaded (slot, oldDesc, descs[slot], oldValues);

    if (opensTransaction)
        undoHistory->endTransaction();

    // True means that the slot exists, not that a sample was read; isLoaded tells that.
    return true;
}

bool SampleSlots::loadSampleWithAutoLoad (int slot, const ItemAttributes& attributes, const SampleDesc& desc)
{
    // Products without sample slots lack the parameter; the read gives false then.
    return loadSample (slot, attributes, parameterManager.getParameterBool (sampleAutoLoadIndex), desc);
}

void SampleSlots::relinkSamples (const juce::StringPairArray& newPathsByOldPath)
{
    for (int slot = 0; slot < descs.size(); ++slot)
    {
        const auto location = descs[slot].location;

        // Only a slot with a location but no buffer is relinked, so one that loaded keeps its
        // sample even if its path is in the list.
        if (location.isEmpty() || isLoaded (slot) || ! newPathsByOldPath.containsKey (location))
            continue;

        const auto newPath = newPathsByOldPath[location];
        loadSampleWithAutoLoad (slot, ItemAttributes::forFile (juce::File (newPath)), SampleDesc (newPath, {}));
    }
}

std::unique_ptr<SampleBuffer> SampleSlots::createSampleBuffer (const juce::String& id) const
{
    const auto readLoops = product.shouldReadSampleLoops();
    const auto padding = product.getSamplePadding();
    const auto maxSeconds = product.getSampleMaxSeconds();

    // The prefix alone chooses between a bank entry and a file on disk. Each failure to find a
    // source returns null, which loadSample takes as not loaded.
    if (id.startsWith (factoryPrefix) || id.startsWith (expansionPrefix))
    {
        auto stream = openBankEntry (id);

        if (stream == nullptr)
            return nullptr;

        return std::make_unique<SampleBuffer> (std::move (stream), readLoops, padding, maxSeconds);
    }

    // A path from a preset must be absolute as written: no "~" expansion, and no FIFO or device that would block
    // the read.
    if (! id.startsWithChar ('/') || id.contains ("/../"))
        return nullptr;

    const juce::File file (id);

    if (! RegularFile::exists (file))
        return nullptr;

    return std::make_unique<SampleBuffer> (file, readLoops, padding, maxSeconds);
}

std::unique_ptr<juce::InputStream> SampleSlots::openBankEntry (const juce::String& id) const
{
    // Only the prefix is removed, so "Factory/Drums/Kick.wav" asks for "Drums/Kick.wav".
    if (id.startsWith (factoryPrefix))
        return createFactorySampleStream (product.getFactorySampleContent(), id.substring (factoryPrefix.length()));

    // "exp/", the expansion's name, "/" and the entry of its bank.
    const auto* groups = product.getContentGroups();
    // Here only the text after the last "/" names the entry: "exp/Set/Kick.wav" asks for
    // "Kick.wav".
    return groups != nullptr ? groups->openEntry (extractSourceName (id), id.fromLastOccurrenceOf ("/", false, false))
                             : nullptr;
}
