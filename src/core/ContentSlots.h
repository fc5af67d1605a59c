#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include <juce_events/juce_events.h>

#include "content/ItemAttributes.h"
#include "core/parameters/Preset.h"

class BasePlugin;
class ContentGroupList;
class ContentSource;
struct ContentItem;
class ParameterManager;
class PresetChangeDetector;
class UndoHistory;

/** The plug-in's content slots 0 to 31: the attributes and dependency of the content each shows, the
    three-step content load with its skip rule, the slot's current content, and the modified and clean
    bookkeeping shared with the PresetChangeDetector and the UndoHistory. The slots' descriptions (ranges and
    name parameter) are the plug-in's.

    The slots reach each other's steps through the plug-in's virtual content operations (BasePlugin), so a product
    that replaces one of them changes it for every load, store and lookup.

    Message thread, except where a function says otherwise: parameters of a slot may change on any thread,
    and the loading flags and the change hook are safe there.
*/
class ContentSlots
{
public:
    static constexpr int numSlots = 32;
    static constexpr int notPresetableSlot = 29; // parameters kept out of presets
    static constexpr int editorStateSlot = 30;   // the editor's own state

    /** Both must outlive this object. Hooks the clean-state refresh into the history's undo, redo and
        clear.
    */
    ContentSlots (BasePlugin& plugin, UndoHistory& undoHistory);
    ~ContentSlots();

    /** Creates slot 0's change detector, with its change hook in place before any audio can run, and
        captures slot 0 into a new current content record. Called once during start-up, after slot 0 is described.
    */
    void createPresetSlot();

    //==============================================================================
    /** The text of the slot's name parameter; empty when the slot has none. */
    juce::String getContentName (int slot) const;

    /** Sets the slot's name parameter, with notification; nothing when the slot has none. */
    void setContentName (const juce::String& name, int slot);

    /** After an item was given a new name: when the slot shows that source's item of the old name (ignoring case),
        its location and shown name follow the new one, keeping a modified mark; any other rename changes nothing.
    */
    void contentItemRenamed (const ContentSource* source, const juce::String& oldName, const juce::String& newName,
                             int slot);

    ItemAttributes getItemAttributes (int slot) const;
    void setItemAttributes (int slot, const ItemAttributes& attributes);
    juce::String getDependency (int slot) const;

    /** Slot 0's last captured content when the product has presets; null for other slots. */
    Preset* getCurrentContent (int slot);

    /** 0 when the index lies in slot 0's ranges, else -1. */
    int findContentSlotOfParameter (int index) const;

    //==============================================================================
    /** Fills the preset with the slot's values, name, version, attributes, dependency and nested content, and slot
        0's with the sample slots when presets carry samples. */
    void storeContent (Preset* preset, int slot);

    /** Loads slot 0's sample slots from the preset when presets carry samples, sets the slot's parameters from it
        (parameters it lacks go back to their defaults, locked ones stay), then its attributes, name, dependency and
        nested slots.
    */
    void applyContentToSlot (const Preset* preset, int slot);

    void beginContentLoad (int slot);
    void endContentLoad (const Preset* preset, int slot, bool capture);

    /** Loads in three steps: begin, apply, end. Nothing for null. */
    void applyContent (const Preset* preset, int slot, bool capture);

    /** As applyContent(); with skipIfUnchanged nothing happens when the slot already shows that very item,
        unmodified.
    */
    void loadPresetIntoSlot (const Preset* preset, int slot, bool capture, bool skipIfUnchanged);

    void captureCurrentContent (int slot);
    void reloadCurrentContent (int slot);

    /** Sets the parameter back to its value in its slot's current content, unless it is locked. */
    void resetParameterToContentValue (int index);

    /** Any thread. True between the start and the end of a content load of the slot. */
    bool isLoading (int slot) const;

    /** Any thread. Schedules one onContentChanged call for the slot. */
    void signalContentChanged (int slot);

    //==============================================================================
    /** Resets the slot's detector and, outside loads and replays, marks the slot clean in the history. */
    void setPresetClean (int slot);

    /** After an undo or redo: slots that are clean again lose their "*". */
    void refreshCleanStatesAfterUndo();

    /** Removes the "*" the slot's detector added, if the name shows it. */
    void stripModifiedMark (int slot);

    PresetChangeDetector* getPresetChangeDetector (int slot) const;

    ParameterManager& getParameterManager() const noexcept;

    //==============================================================================
    /** Takes the preset sources of content type 0: "User" and, when a factory package exists, "Factory". */
    void setPresetSources (std::unique_ptr<ContentSource> userSource, std::unique_ptr<ContentSource> factorySource);

    /** Null for other types than 0 and while the source does not exist. */
    ContentSource* getFactoryContentSource (int type) const;
    ContentSource* getUserContentSource (int type) const;

    /** Takes the groups of expansion sources with their sample banks; null removes them. Products without
        expansions never set any.
    */
    void setContentGroups (std::unique_ptr<ContentGroupList> groups);

    /** Null while there are no groups. */
    ContentGroupList* getContentGroups() const noexcept { return contentGroups.get(); }

    /** The expansion sources of the type, group by group; empty without groups. */
    juce::Array<ContentSource*> getExpansionContentSources (int type) const;

    /** The source an item id names: "Factory/" or no "/" at all the factory source, "dir/" the user source,
        "exp/" the expansion source of the type named (ignoring case) between the id's first and last "/"; null
        for an empty id, any other prefix and an expansion that does not exist.
    */
    ContentSource* getContentSourceForId (const juce::String& id, int type) const;

    /** The item of the id's source named by the text after the id's last "/"; null when either is missing. */
    ContentItem* findContentItem (const juce::String& id, int type) const;

    /** Loads the id's item again through its source; a successful load also signals the slot's change. */
    bool reloadContentItem (const juce::String& id, int slot);

    //==============================================================================
    /** Message thread; each is called with the slot, when set. */
    std::function<void (int)> onContentChanged;    // after a load or an item reload, coalesced
    std::function<void (int)> onBeforeContentLoad; // before a load's first change
    std::function<void (int)> onAfterContentLoad;  // after a load's last change

private:
    /** Coalesces content-change signals into one call per slot on the message thread. */
    class ContentChangeNotificator : public juce::AsyncUpdater
    {
    public:
        explicit ContentChangeNotificator (ContentSlots& owner);
        ~ContentChangeNotificator() override;

        /** Any thread. */
        void signal (int slot);
        void handleAsyncUpdate() override;

    private:
        ContentSlots& owner;
        std::array<std::atomic<int>, numSlots> flags {};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentChangeNotificator)
    };

    BasePlugin& plugin;
    UndoHistory& undoHistory;
    std::array<ItemAttributes, numSlots> attributes;
    std::array<juce::String, numSlots> dependencies;
    std::array<std::atomic<bool>, numSlots> loading {};
    std::unique_ptr<Preset> currentContent; // slot 0's, made by the plug-in's createContent(); null without presets
    std::unique_ptr<ContentSource> userContentSource;
    std::unique_ptr<PresetChangeDetector> presetChangeDetector; // slot 0's; null without presets
    std::unique_ptr<ContentSource> factoryContentSource;        // null without a factory package
    std::unique_ptr<ContentGroupList> contentGroups;            // null without expansions
    ContentChangeNotificator notificator { *this };

    bool isValidSlot (int slot) const noexcept { return juce::isPositiveAndBelow (slot, numSlots); }

    /** Only slot 0 carries the sample slots, and only in a product whose presets carry samples. */
    bool carriesSamples (int slot) const;

    /** Reads the sample slots from a "Samples" tree and loads every one of them, emptied ones included. */
    void loadSamples (const juce::ValueTree& samples);
    bool shouldTouchCleanMarks() const;
    void markCleanSlotsAfterClear();
    void handleDetectedChange (int slot, Parameter& changed);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentSlots)
};
