#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include <juce_data_structures/juce_data_structures.h>

#include "content/ItemAttributes.h"
#include "content/SampleDesc.h"
#include "core/parameters/ParameterSnapshot.h"

class ContentGroup;
class ContentGroupList;
class ParameterManager;
class SampleBuffer;
class UndoHistory;

/** The plug-in's sample slots: one SampleDesc per slot, saved with presets as a "Samples" list, and a flag per
    slot telling whether it holds a decoded buffer. Loads samples from files and from the factory sample bank
    and hands the buffers to the product, recording undo steps for loads the user made. Products without
    samples have no slots, and every load is refused. Message thread; the loaded flags are read from any thread.
*/
class SampleSlots
{
public:
    /** The product's side of the feature; the defaults switch it off. */
    class Product
    {
    public:
        virtual ~Product() = default;

        virtual bool usesSamples() const { return false; }
        virtual bool presetsCarrySamples() const { return true; }
        virtual int getNumSampleSlots() const { return 0; }
        /** The slot a caller means by -1. */
        virtual int getCurrentSampleSlot() const { return 0; }
        virtual juce::String getSampleSlotName (int) const { return {}; }
        /** -1 for an unknown name. */
        virtual int getSampleSlotIndex (const juce::String&) const { return -1; }
        /** The parameters whose values belong to the slot's sample. */
        virtual juce::Array<int> getSampleSlotParameters (int) const { return {}; }
        /** Takes the buffer (null when nothing could be decoded); without commit it may be a preview. */
        virtual void setSampleBuffer (int, std::unique_ptr<SampleBuffer>, bool) {}
        /** The content holding the bank behind "Factory/" sample ids; null when the product has none. */
        virtual const ContentGroup* getFactorySampleContent() const { return nullptr; }
        /** The expansions behind "exp/" sample ids; null when the product has none. */
        virtual const ContentGroupList* getContentGroups() const { return nullptr; }
        /** The sample buffer settings: length limit in seconds (0: none), loop reading, padding in samples. */
        virtual float getSampleMaxSeconds() const { return 0.0f; }
        virtual bool shouldReadSampleLoops() const { return false; }
        virtual int getSamplePadding() const { return 0; }
        /** True while any content slot is loading: samples that come with a preset are not undo steps. */
        virtual bool isLoadingContent() const { return false; }
    };

    static constexpr int maxSampleSlots = 1024;
    static constexpr int sampleAutoLoadIndex = 100101;

    /** undoHistory may be null: nothing is recorded then. */
    SampleSlots (Product& product, ParameterManager& parameterManager, UndoHistory* undoHistory);
    ~SampleSlots();

    /** Start-up: sizes the list to the product's slots when it uses samples (at most maxSampleSlots). */
    void initialise();

    int getNumSlots() const noexcept { return descs.size(); }
    SampleDesc getDesc (int slot) const { return descs[slot]; }
    /** Any thread. */
    bool isLoaded (int slot) const noexcept;

    //==============================================================================
    /** "Samples" with one "Sample" per slot of the set (all slots when empty) that has a location. */
    juce::ValueTree writeSamplesList (const juce::SparseSet<int>& slots) const;
    /** Empties every slot of the set (all when empty), then fills those the tree names. */
    void readSamplesList (const juce::ValueTree& samples, const juce::SparseSet<int>& slots);

    //==============================================================================
    /** Called after a recorded load, with the slot, its old and new descriptions and the old values of its
        parameters; the editor turns it into an undo step.
    */
    std::function<void (int slot, const SampleDesc& oldDesc, const SampleDesc& newDesc,
                        const juce::Array<ParameterSnapshot>& oldValues)>
        onSampleLoaded;

    /** Loads the sample at the attributes' location into the slot (-1: the current one) and hands the buffer
        to the product; with commit the slot's description changes too. False, touching nothing and decoding
        nothing, for a slot outside the list.
    */
    bool loadSample (int slot, const ItemAttributes& attributes, bool commit, const SampleDesc& desc);

    /** loadSample, committing when "Sample Auto Load" is on; a product without that parameter never commits. */
    bool loadSampleWithAutoLoad (int slot, const ItemAttributes& attributes, const SampleDesc& desc);

    /** Reloads every slot without a buffer whose location is a key of the map from the new path. */
    void relinkSamples (const juce::StringPairArray& newPathsByOldPath);

    /** Decodes the sample of an id: "Factory/" + bank entry, "exp/" + expansion name + "/" + entry of that
        expansion's bank, or an absolute file path ("/" first) of a regular file. Null for anything else or when
        nothing can be read.
    */
    std::unique_ptr<SampleBuffer> createSampleBuffer (const juce::String& id) const;

private:
    Product& product;
    ParameterManager& parameterManager;
    UndoHistory* undoHistory; // the plug-in's; outlives this
    juce::Array<SampleDesc> descs;
    std::array<std::atomic<bool>, maxSampleSlots> loaded {};

    /** The stream of a "Factory/" or "exp/" id's bank entry; null when the bank or the entry is missing. */
    std::unique_ptr<juce::InputStream> openBankEntry (const juce::String& id) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleSlots)
};
