#pragma once

#include <array>
#include <atomic>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "content/PresetContentHost.h"
#include "core/ContentSlots.h"
#include "core/DataFolders.h"
#include "core/MidiControl.h"
#include "core/NestedContentList.h"
#include "core/ProcessContext.h"
#include "core/RememberedFolders.h"
#include "core/SampleRateConstants.h"
#include "core/SampleSlots.h"
#include "core/SoftwareDesignation.h"
#include "core/UndoHistory.h"
#include "core/parameters/Parameter.h"
#include "core/parameters/PresetDescription.h"

class BasePluginCore;
class BasePluginEditor;
class ContentSource;
class EnumParameter;
class ParameterManager;
class PresetChangeDetector;
class UserContentPaths;
struct ContentItem;

/** The framework's central plug-in object and the base of every product. The host bridge
    (PluginAudioProcessor) owns it and forwards every host call to it. It owns the parameter manager, the host
    slots that map parameters to host parameters, the single editor, and hands audio to the product's DSP core.

    Built, initialised and destroyed on the message thread. Host-slot reads and writes may come from any thread;
    processBlock() runs on the audio thread.
*/
class BasePlugin : public Parameter::Listener,
                   public MidiControl::Listener,
                   public SoftwareDesignation,
                   public PresetContentHost,
                   public SampleSlots::Product,
                   public NestedContentList::Slots
{
public:
    static constexpr int maxHostSlots = 512;
    static constexpr int numContentSlots = 32;
    static constexpr int realtimeQualityIndex = 100009, offlineQualityIndex = 100010;

    /** Takes ownership of the manager and reads its parameter definition. */
    explicit BasePlugin (std::unique_ptr<ParameterManager> parameterManager);
    ~BasePlugin() override;

    //==============================================================================
    /** Any thread: the thread that changed the parameter. Tells the host about the parameter's new value unless
        the host itself is writing the parameter's slot, and re-sends the latency when the parameter asks. */
    void parameterChanged (Parameter* parameter) override;
    void gestureBegan (Parameter* parameter) override;
    void gestureEnded (Parameter* parameter) override;

    /** Audio thread. A MIDI controller moved the parameter: its linked partner follows, as after an editor edit. */
    void midiControlChanged (MidiControl& map, Parameter* parameter) override;

    virtual bool producesMidi() const;
    virtual int getLatencySamples() const;

    /** The parameter indices that get host slots at start-up; by default those of content slot 0. */
    virtual juce::SparseSet<int> getHostAutomatedRanges() const;
    virtual bool supportsHostAutomationMap() const;
    virtual bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const;
    virtual juce::String getPresetContentName() const;
    virtual bool hasPresets() const = 0;

    /** Whether the editor records undo steps. */
    virtual bool isUndoEnabled() const;

    /** Parameters outside the slot's ranges that a content load of the slot may change; the editor records their
        changes with the load. None by default. */
    virtual juce::Array<int> getContentLoadParameters (int slot) const;
    virtual int getNumPresetParameters() const;
    virtual juce::SparseSet<int> getPresetParameterRanges() const;

    /** The version text of content captured from slot 0. */
    virtual juce::String getPresetSlotName() const;
    virtual int getNumContentSlots() const;

    /** A content type is the number of the content slot that carries it. */
    juce::String getContentTypeName (int type) const override;
    int getContentTypeByName (const juce::String& name) const override;

    /** Whether parameters of the slot that a loaded preset lacks return to their defaults. */
    virtual bool resetMissingParameters (int slot) const;
    virtual juce::String getInitPresetName() const;

    /** The file extension of the type's items, with its dot; empty when the type has no files. */
    virtual juce::String getContentFileExtension (int type) const;
    virtual int getContentNameParameterIndex (int type) const;

    virtual void createDsp();
    virtual void afterDspCreated();

    /** Called from prepareToPlay(), before audio runs, with what changed since the last prepare. */
    virtual void prepare (bool sampleRateChanged, bool blockSizeChanged);
    virtual void releaseResources();

    /** Audio thread. Processes one host block; the context is filled by processBlock(). */
    virtual void process (ProcessContext& context);

    /** Whether the plug-in writes its state dump at shutdown and applies it at start-up, whatever the host. */
    virtual bool isStateDumpEnabled() const;

    virtual juce::String getDisplayName() const;
    juce::String getBuildCommit() const override;
    juce::String getBuildBranch() const override;
    juce::String getVersionNumber() const override;
    /** The plug-in's binary inside its bundle; "AppData" is the bundle's Resources folder beside it. */
    juce::String getPluginFilePath() const override;
    virtual juce::String getArchitectureName() const;

    /** Message thread. Creates the plug-in's single editor; called once by postInitialise(). */
    virtual std::unique_ptr<BasePluginEditor> createEditor();
    virtual juce::String getName() const;

    /** The two-letter product code that forms the map file extensions. */
    virtual juce::String getShortName() const;
    virtual juce::String getParameterName (int index) const;
    virtual BasePluginCore* getCore() const = 0;

    /** Message thread as a rule; called from another thread, it writes the editor's element with the message
        thread locked. The whole state as one PluginState document; null when there is nothing to save.
        forDefaultState only reaches the editor's part: true when writing the user default state. */
    virtual std::unique_ptr<juce::XmlElement> createStateXml (bool forDefaultState);

    /** Message thread as a rule; called from another thread, it applies the editor's element with the message
        thread locked. Applies a state document through the content-slot road; the editor, when there is one,
        always receives its element (an empty one when the document has none). A document of another kind or
        another product changes nothing; either way the undo history is cleared. */
    virtual void setStateXml (const juce::XmlElement& xml);

    /** The embedded factory default state document as UTF-8 XML text; null and 0 when the product has none. */
    virtual const void* getDefaultStateData() const;
    virtual int getDefaultStateSize() const;

    /** Message thread. Applies the embedded factory default state, then calls onFactoryDefaultStateLoaded();
        nothing when there is none or it does not parse. */
    void loadFactoryDefaultState();

    /** Message thread. Applies the user default state file, then calls onUserDefaultStateLoaded(); nothing when
        it is missing. A file that does not read as a default state is set aside and logged (DamagedFile). */
    void loadUserDefaultState();

    /** Called after the factory default state was applied (at start-up and by "Restore factory"); empty. */
    virtual void onFactoryDefaultStateLoaded();

    /** Called after the user default state file was applied at start-up; empty. */
    virtual void onUserDefaultStateLoaded();

    /** "UserData"/P + ".ini". */
    juce::File getDefaultStateFile() const;

    /** Message thread. Writes the current state as the user default state, replacing the file through a temporary
        file; a damaged file there is set aside first. False when nothing could be written, or a damaged file could
        not be moved away. */
    bool saveDefaultState();

    /** Message thread. Deletes the user default state and applies the factory default state. False when the file
        could not be deleted (the factory state is applied either way). */
    bool restoreFactoryDefaultState();

    /** "UserData"/P + ".dump". */
    juce::File getStateDumpFile() const;

    /** Message thread. Writes the state as the host would get it to the dump file, replacing the file through a
        temporary file. False when nothing could be written. */
    bool dumpState();

    /** Message thread. Applies the dump file; nothing when it is missing or does not parse. */
    void loadStateDump();

    bool isValidStateXml (const juce::XmlElement& xml) const;

    /** True when the element exists, has the tag (ignoring case) and its "application" is this product's name
        (ignoring case). */
    bool isRootTagFor (const juce::XmlElement* xml, const juce::String& tag) const;

    /** The content of a content slot as a "Preset" element with name and path. */
    std::unique_ptr<juce::XmlElement> createContentStateXml (int type);

    /** Loads a "Preset" element into a content slot (begin, apply, end, capture); nothing for null. */
    void applyContentStateXml (const juce::XmlElement* xml, int type);
    /** Content slot 0 as the state document's "Preset" element, and back. */
    virtual std::unique_ptr<juce::XmlElement> createParametersStateXml() { return createContentStateXml (0); }
    virtual void setParametersStateXml (const juce::XmlElement* xml) { applyContentStateXml (xml, 0); }

    //==============================================================================
    juce::String getProductName() const override { return getName(); }
    juce::String getArchitecture() const override { return getArchitectureName(); }

    //==============================================================================
    /** Message thread, called once by the processor right after construction: hooks the plug-in to its
        parameters and assigns the host slots. */
    void initialise();

    /** Message thread, called once by the processor after the host parameters and the DSP core exist: pushes
        every value into the core, creates the editor and records the values the host sees as defaults. */
    void postInitialise();

    /** Message thread, called once by the processor's destructor while the editor still exists: writes the state
        dump when dump mode is on. */
    void shutdown();

    /** Dump mode for the host: true when the host application's file name is "host.exe" in any letter case. */
    bool isDumpHost() const;
    static bool isDumpHostPath (const juce::String& hostPath);

    /** The developer settings tree; invalid unless an accepted "superpowers.xml" was read at start-up. */
    const juce::ValueTree& getDeveloperSettings() const noexcept { return developerSettings; }
    bool canLogActions() const;

    /** The developer log, null unless the developer settings allow it. Never written from the audio thread: a
        file write blocks. */
    juce::FileLogger* getLogger() const noexcept { return logger.get(); }

    /** Registers a named folder; false for an empty key or path and for a key already registered (the first
        registration wins). With create, a missing folder is made; a failure is kept in getFolderErrors(). */
    bool addFolder (const juce::String& key, const juce::String& path, bool create);

    /** The registered path; empty for an unknown key. */
    juce::String getUserFolder (const juce::String& key) const;

    /** The folders that could not be created during start-up, with their reasons. */
    const juce::StringArray& getFolderErrors() const noexcept { return folderErrors; }

    /** This plug-in object's private temporary folder; deleted with the plug-in. */
    const juce::File& getInstanceFolder() const noexcept { return instanceFolder; }

    /** The folders last picked in file choosers, kept in "UserData"/P + ".lastpaths". */
    RememberedFolders& getRememberedFolders() noexcept { return rememberedFolders; }

    void setAudioProcessor (juce::AudioProcessor* newProcessor) noexcept { processor = newProcessor; }
    juce::AudioProcessor* getAudioProcessor() const noexcept { return processor; }

    ParameterManager& getParameterManager() const noexcept override { return *parameterManager; }
    UndoHistory& getUndoHistory() noexcept { return undoHistory; }
    ContentSlots& getContentSlots() noexcept { return contentSlots; }

    /** Held around every audio sub-block and every hand-over to the DSP core; keep it short. */
    juce::CriticalSection& getProcessLock() noexcept { return processLock; }

    /** The MIDI controller map: controller messages from the audio road, learn and map files from the editor. */
    MidiControl& getMidiControl() noexcept { return midiControl; }
    BasePluginEditor* getEditor() const noexcept { return editor.get(); }

    /** Stops the editor's timer and deletes the editor; nothing else uses it afterwards. */
    void destroyEditor();
    bool isEditorDestroyed() const noexcept { return editorDestroyed; }

    juce::String getWrapperTypeName() const;
    juce::String getOperatingSystemName() const;
    juce::String getProcessorName() const;

    /** Branch or version, wrapper, architecture, build date and commit, joined by " | ". */
    juce::String getVersionText() const;

    /** Whether the product restricts the parameter of that index (or the content slot of that number, as the
        editor asks it): a search of restrictedParameters, which only a product fills. */
    bool isParameterRestricted (int index) const { return restrictedParameters.contains (index); }

    /** Whether the about window rolls a credits text, and that text; none by default. */
    virtual bool hasCredits() const;
    virtual juce::String getCreditsText() const;

    /** Message thread as a rule; see createStateXml() for other threads. The state document packed for the
        host; one zero byte when there is none. */
    void getStateInformation (juce::MemoryBlock& block);

    /** Message thread as a rule; see setStateXml() for other threads. Blocks shorter than 2 bytes and blocks
        that do not unpack are ignored. */
    void setStateInformation (const void* data, int sizeInBytes);

    int getStateGetCount() const noexcept { return stateGetCount.load(); }
    int getStateSetCount() const noexcept { return stateSetCount.load(); }

    //==============================================================================
    /** Message thread. Called from the processor's prepareToPlay(). */
    void prepareToPlay (double sampleRate, int newBlockSize);

    /** Audio thread. Called from the processor's processBlock() and processBlockBypassed(); never allocates. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool isBypassedBlock);

    /** Called from the processor's releaseResources(). */
    void resetPrepared() noexcept { prepared.exchange (false); }

    bool isPrepared() const noexcept { return prepared.load(); }
    bool isBypassed() const noexcept { return bypassed.load(); }
    bool isRenderingOffline() const noexcept { return renderMode.load(); }
    int getBlockSize() const noexcept { return blockSize; }
    const SampleRateConstants& getSampleRateConstants() const noexcept { return sampleRateConstants; }

    /** The product's "Processing Quality" and its two copies, one per render mode; null without one. */
    EnumParameter* getQualityParameter() const noexcept { return qualityParameter; }
    Parameter* getRealtimeQualityParameter() const noexcept { return realtimeQuality; }
    Parameter* getOfflineQualityParameter() const noexcept { return offlineQuality; }

    //==============================================================================
    /** Host slots: each of the first getNumActiveHostSlots() slots is one host parameter; a slot holds at most
        one parameter. Any thread; each call takes the table's lock only for single lookups. */
    Parameter* getHostSlotParameter (int slot) const;
    float getHostSlotValue (int slot) const;

    /** Any thread, the audio thread included. A host write: updates the parameter without echoing the change
        back to the host. */
    void setHostSlotValue (int slot, float value);
    float getHostSlotDefaultValue (int slot) const;
    juce::String getHostSlotName (int slot) const;

    /** The display text of the slot's current value; for an unmapped slot its stored value. */
    juce::String getHostSlotText (int slot) const;

    /** The display text the slot's parameter would show at the given normalised value; the parameter itself
        is not touched. */
    juce::String getHostSlotTextForValue (int slot, float normalisedValue) const;

    /** The normalised value the slot's parameter would take from a typed text, read as the parameter reads
        its own texts; the current value when the text gives no value. */
    float getHostSlotValueForText (int slot, const juce::String& text) const;
    bool isHostSlotMeta (int slot) const;

    /** Places a parameter on a slot. Refused, without notice, for a null parameter, one without the auto flag, a
        parameter that already has a slot, an occupied slot or a slot outside the active range. */
    void assignHostSlot (int slot, Parameter* parameter, bool updateHost);
    void assignParameterToFreeHostSlot (Parameter* parameter, bool updateHost);
    bool isParameterOnHostSlot (Parameter* parameter) const;
    int getHostSlotOfParameter (Parameter* parameter) const;
    void clearHostSlot (int slot, bool updateHost);
    void removeParameterFromHostSlot (Parameter* parameter);
    void clearAllHostSlots();
    int getNumActiveHostSlots() const noexcept { return numActiveHostSlots; }

    //==============================================================================
    /** The host-automation map of a product that supportsHostAutomationMap(): which parameter sits on which host
        slot, carried in the state document and in template files. Message thread as a rule. */
    juce::ValueTree createHostAutomationMap() const;

    /** Refills the host slots from a map of this product and tells the host the slots' new names and changed
        values. False, changing nothing, for a tree that is not a map of this product. */
    bool readHostAutomationMap (const juce::ValueTree& map);

    /** Writes the map as a template file, replacing it whole or not at all; false with a sentence when it fails. */
    [[nodiscard]] bool saveHostAutomationMap (const juce::File& file, juce::String& error) const;

    /** Reads a template file; a file that is damaged or not a map of this product changes nothing and gives false
        with a sentence naming it. */
    [[nodiscard]] bool loadHostAutomationMap (const juce::File& file, juce::String& error);

    //==============================================================================
    /** Content slots 0 to 31: the parameters whose values travel together as one preset. Message thread. */
    void setContentSlotDescription (const juce::SparseSet<int>& ranges, int nameParameterIndex, int slot,
                                    const juce::String& version);
    const PresetDescription& getContentSlotDescription (int slot) const override;
    const juce::SparseSet<int>& getContentSlotRanges (int slot) const;

    /** Describes slot 29, the parameters kept out of presets: no name parameter, version "1.0". */
    void setNotPresetableRanges (const juce::SparseSet<int>& ranges);

    /** Loads in three steps: beginContentLoad(), applyContentToSlot(), endContentLoad(). */
    void applyContent (Preset* preset, int slot, bool capture) override;
    void loadPresetIntoSlot (Preset* preset, int slot, bool capture, bool skipIfUnchanged) override;

    //==============================================================================
    /** The content-slot operations a product may replace. Each default runs the ContentSlots behaviour, and the
        framework reaches them only through these, so an override is what every load, store, undo and lookup uses.
        Message thread.
    */
    void storeContent (Preset* preset, int slot) override;
    virtual void applyContentToSlot (const Preset* preset, int slot);
    void setContentName (const juce::String& name, int slot) override;
    virtual void beginContentLoad (int slot);
    virtual void endContentLoad (const Preset* preset, int slot, bool capture);
    juce::String getContentName (int slot) const override;

    /** A new empty record for a slot's content, owned by the caller. */
    virtual std::unique_ptr<Preset> createContent() const;

    /** Slot 0's last captured content when the product has presets; null for other slots. */
    virtual Preset* getCurrentContent (int slot);
    virtual void captureCurrentContent (int slot);
    virtual void reloadCurrentContent (int slot);

    /** 0 when the index lies in slot 0's ranges, else -1. */
    virtual int findContentSlotOfParameter (int index) const;
    virtual void resetParameterToContentValue (int index);
    virtual PresetChangeDetector* getPresetChangeDetector (int slot) const;
    virtual ContentSource* getFactoryContentSource (int type) const;
    virtual ContentSource* getUserContentSource (int type) const;
    virtual juce::Array<ContentSource*> getExpansionContentSources (int type) const;
    virtual ContentSource* getContentSourceForId (const juce::String& id, int type) const;
    virtual ContentItem* findContentItem (const juce::String& id, int type) const;
    virtual bool reloadContentItem (const juce::String& id, int slot);

    ItemAttributes getItemAttributes (int slot) const override;
    void setItemAttributes (int slot, const ItemAttributes& attributes) override;

    /** The default text of the type's name parameter. */
    juce::String getDefaultContentName (int slot) const override;

    /** The folder of the type's user items: "UserPresets" for presets when the product has them, else an empty
        File. Creates nothing. */
    juce::File getUserContentDirectory (int type) const;

    /** "settings" inside the type's user folder; an empty File when the type has none. Creates nothing. */
    juce::File getSettingsDirectory (int type) const override;

    /** The folders the user added as content sources; made during start-up. */
    UserContentPaths& getUserContentPaths() const noexcept { return *userContentPaths; }
    SampleSlots& getSampleSlots() noexcept { return sampleSlots; }

    /** True while any content slot is loading. */
    bool isLoadingContent() const override;

    /** The expansions' groups of sources and sample banks; null in a product without expansions. */
    const ContentGroupList* getContentGroups() const override { return contentSlots.getContentGroups(); }

    /** Any thread. Set once the user data on disk are being replaced from a backup: from then until the plug-in
        is loaded again, the sources, the default state and the list of user folders write nothing to them. A
        restore that fails and puts the old files back lowers it again. */
    bool isRestoredFromBackup() const override { return restoredFromBackup.load(); }
    void setRestoredFromBackup (bool isRestored) noexcept { restoredFromBackup.store (isRestored); }

    /** Called once by the processor constructor: entry n is the host parameter of slot n. */
    void setHostParameters (const juce::Array<juce::AudioProcessorParameter*>& parameters);

protected:
    /** Held around every audio sub-block and every hand-over to the DSP core; every holder keeps it short. */
    juce::CriticalSection processLock;

    /** Sorted; empty unless the product fills it. */
    juce::SortedSet<int> restrictedParameters;

private:
    //==============================================================================
    std::atomic<int> stateGetCount { 0 }, stateSetCount { 0 };
    std::atomic<bool> renderMode { false }, restoredFromBackup { false };
    std::unique_ptr<BasePluginEditor> editor;
    bool editorDestroyed = false;
    juce::File pluginFile { DataFolders::getPluginFile() };
    std::unique_ptr<ParameterManager> parameterManager;
    MidiControl midiControl { *parameterManager };
    juce::File instanceFolder;
    juce::StringPairArray folders { true };
    juce::StringArray folderErrors;
    RememberedFolders rememberedFolders;
    juce::ValueTree developerSettings;
    std::unique_ptr<juce::FileLogger> logger;

    juce::Array<Parameter*, juce::CriticalSection> hostSlots;
    int numActiveHostSlots = 0;
    juce::HashMap<int, int, juce::DefaultHashFunctions, juce::CriticalSection> slotOfParameter { 101 };
    juce::Array<juce::AudioProcessorParameter*> hostParameters;
    std::array<std::atomic<float>, maxHostSlots> storedSlotValues {};
    std::array<std::atomic<int>, maxHostSlots> setByHostGuards {};

    std::atomic<bool> prepared { false }, bypassed { false };
    std::array<PresetDescription, numContentSlots> contentSlotDescriptions;
    UndoHistory undoHistory;
    ContentSlots contentSlots { *this, undoHistory };
    SampleSlots sampleSlots { *this, *parameterManager, &undoHistory };
    std::unique_ptr<UserContentPaths> userContentPaths;
    EnumParameter* qualityParameter = nullptr; // the manager owns all three
    Parameter* realtimeQuality = nullptr;
    Parameter* offlineQuality = nullptr;
    SampleRateConstants sampleRateConstants;
    int blockSize = 0;
    bool preparedOnce = false;
    juce::AudioProcessor* processor = nullptr; // owns this plug-in
    ProcessContext processContext;

    void createQualityCopies();
    void setUpFolders();

    /** Applies the state document in the file; false, doing nothing, when it is missing or does not parse. */
    bool applyStateFile (const juce::File& file);

    /** Reads the user default state file into xml, which stays empty when there is none. A damaged file is set
        aside and logged, once (DamagedFile::read); false while it stays in place, so that nothing is written over
        it. */
    bool readDefaultStateFile (std::unique_ptr<juce::XmlElement>& xml);

    /** Writes the state document through a temporary file; false when nothing could be written. */
    bool writeStateFile (const juce::File& file, bool forDefaultState);
    void createPresetSources();
    void readDeveloperSettings();
    Parameter* getQualityCopyForRenderMode() const noexcept;
    void assignInitialHostSlots (const juce::SparseSet<int>& ranges);
    void tellHostParameterInfoChanged();

    /** Reports the slot's value to the host when a change of its parameter moved it from the previous one. */
    void tellHostSlotValue (int slot, float previousValue);
    void updateLatency();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePlugin)
};
