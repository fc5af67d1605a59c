#pragma once

#include <functional>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterGroup.h"

class Preset;
class ValueTextFormatter;
struct PresetDescription;

/**
    The parameter table of one plug-in instance. Owns every Parameter, finds them by index and by
    name, keeps the parameter groups, the definition defaults and the start-up defaults, applies
    presets to ranges of parameters and holds the policy hooks (locks, editing, typed values) that
    a product may override.

    The constructor creates the framework's common parameters (100000 to 100008); initialise()
    then reads the embedded definition document. Registration happens only during construction and
    initialisation; afterwards lookups and setters may run on any thread, the audio thread
    included, and take a read lock that no writer holds.
*/
class ParameterManager : public Parameter::Listener
{
public:
    //==============================================================================
    /** Indices of the common parameters. */
    enum CommonIndex
    {
        presetNameIndex = 100000,
        settingsIndex,
        aboutIndex,
        presetPreviousIndex,
        presetNextIndex,
        presetBrowseIndex,
        presetInitIndex,
        presetReloadIndex,
        presetSaveIndex,
        samplePreviewIndex = 100100,
        sampleAutoLoadIndex,
        samplePreviewVolumeIndex
    };

    /** Decides whether a linked pair is in force right now. */
    class LinkCondition
    {
    public:
        virtual ~LinkCondition() = default;
        virtual bool isLinked() const = 0;
    };

    /** What a value field accepts: a maximum length (0: any) and the allowed characters (empty: any). */
    struct InputRestriction
    {
        int maxLength = 0;
        juce::String allowedCharacters;
    };

    //==============================================================================
    /** Keeps a pointer to the UTF-8 definition text (not owned; it must outlive the manager) and
        creates the common parameters. */
    ParameterManager (const char* definitionText, int sizeInBytes);
    ~ParameterManager() override;

    /** Reads the definition document, then records every parameter's value text as its default. */
    void initialise();

    /** Records every parameter's current value text as its definition default. */
    void storeDefaultValues();

    /** Records every parameter's current normalised value as the host's default. */
    void storeStartupDefaults();

    /** Takes ownership and registers the parameter. An index or a name already in use deletes the
        newcomer; the same object registered again stays as it is. Returns false in both cases. */
    bool addParameter (std::unique_ptr<Parameter> parameter);

    /** Adds the sample browser's parameters 100100 to 100102 and their group. */
    void addSampleParameters();

    //==============================================================================
    /** Any thread. Null when there is no such parameter. */
    Parameter* getParameter (int index) const;
    Parameter* getParameterByName (const juce::String& name) const;
    int getIndexByName (const juce::String& name) const;
    juce::String getParameterName (int index) const;
    juce::String getParameterText (int index) const;
    bool getParameterBool (int index) const;
    int getNumParameters() const;

    /** The parameter at a position in registration order; null outside 0..count-1. */
    Parameter* getParameterAt (int position) const noexcept { return parameters[position]; }

    int getNumGroups() const noexcept { return groups.size(); }

    /** A copy of group i; an empty name and range when i is out of range. */
    ParameterGroup getGroup (int i) const { return groups[i]; }

    /** The position of the first group whose range holds the index; -1 if none. */
    int findGroupOf (int index) const;

    /** The normalised value recorded by storeStartupDefaults(); 0 when there is none. */
    float getStartupDefaultValue (int index) const { return startupDefaults[index]; }

    /** The value text recorded by storeDefaultValues(); empty when there is none. */
    juce::String getDefaultText (int index) const { return defaultTexts[index]; }

    /** The definition document's "application" attribute. */
    const juce::String& getApplication() const noexcept { return application; }

    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    //==============================================================================
    /** Any thread. Set with notification; an unknown index does nothing. */
    void setParameterText (int index, const juce::String& text);
    void setParameterBool (int index, bool value);
    void toggleParameter (int index);

    //==============================================================================
    /** Message thread. */
    void addListenerToAll (Parameter::Listener* listener);
    void removeListenerFromAll (Parameter::Listener* listener);
    void addAsyncListenerToAll (Parameter::Listener* listener);
    void removeAsyncListenerFromAll (Parameter::Listener* listener);
    void addListenerToRanges (const juce::SparseSet<int>& ranges, Parameter::Listener* listener, bool synchronous);

    /** Calls the function for every existing parameter of the ranges, in index order. */
    void forEachParameterInRanges (const juce::SparseSet<int>& ranges,
                                   const std::function<void (Parameter*)>& function);

    /** Replaces the preset's values by the current value texts of the ranges' parameters, in index order. */
    void storePresetValues (Preset& preset, const juce::SparseSet<int>& ranges);

    //==============================================================================
    /** Raised while a host state document is applied; locks are not honoured then. */
    void setApplyingState (bool isApplying) noexcept { applyingState = isApplying; }
    bool isApplyingState() const noexcept { return applyingState.load(); }

    /** isLocked(), except while a state document is applied. */
    bool isParameterLocked (int index) const;

    //==============================================================================
    /** The partner of a linked parameter while its link is in force; null otherwise. */
    Parameter* getLinkedParameter (int index) const;

    /** Copies the parameter's value to its linked partner, with notification. */
    void syncLinkedParameter (int index);

    //==============================================================================
    /** Reads a definition document of the given size in bytes; a null text, a size of 0 or a
        document that does not parse changes nothing. */
    void loadParameterXml (const char* text, int sizeInBytes);

    /** Reads the parameters and groups of a PluginParameters element, then calls onParametersLoaded(). */
    void readParameterList (const juce::XmlElement& root);

    /** Creates and registers the parameter of one "param" element; null when the element is
        skipped or the parameter was rejected as a duplicate. */
    Parameter* createParameterFromXml (const juce::XmlElement& element);

    //==============================================================================
    void parameterChanged (Parameter*) override {}

    /** Begins a gesture on the linked partner, when there is one. */
    void gestureBegan (Parameter* parameter) override;

    /** Ends the gesture on the linked partner, when there is one. */
    void gestureEnded (Parameter* parameter) override;

    /** Sets the parameters of the description's ranges from the preset's value texts; with resetMissing,
        those the preset lacks go back to their definition defaults. Locked parameters keep their values.
    */
    virtual void applyPreset (const Preset& preset, const PresetDescription& description, bool resetMissing);

    virtual bool isLocked (int index) const;
    virtual bool isAutomatable (const Parameter* parameter) const;
    virtual bool isValueEditable (const Parameter* parameter) const;

    /** Whether the value field of the parameter's pop-up may be typed into. */
    virtual bool acceptsTypedValue (const Parameter* parameter) const;

    /** A float parameter with a time format whose unit is "s" or "sec"; typed and shown in ms. */
    virtual bool isUnitSeconds (const Parameter* parameter) const;

    /** A hint such as "0 ÷ 10" or "-320 ÷ 12 [dB]"; empty for kinds not typed as numbers. */
    virtual juce::String getRangeText (const Parameter* parameter) const;

    /** The text to put into the value field. */
    virtual juce::String getEditableValueText (const Parameter* parameter) const;

    /** Tidies a typed text; a text without digits gives the parameter's precise value text. */
    virtual juce::String filterTypedText (const Parameter* parameter, const juce::String& typed) const;

    /** Sets the parameter from a typed text, with notification. */
    virtual void setValueFromTypedText (Parameter* parameter, const juce::String& typed);

    /** A filter that replaces getInputRestriction(); none by default. */
    virtual std::unique_ptr<juce::TextEditor::InputFilter> createInputFilter (const Parameter* parameter) const;
    virtual InputRestriction getInputRestriction (const Parameter* parameter) const;
    virtual bool isFloatParameter (const Parameter* parameter) const;

    /** The parameter whose pop-up the editor shows for this one. */
    virtual Parameter* getPopupParameter (Parameter* parameter) const { return parameter; }

    /** The parameter whose change the editor records when a control's gesture or wheel turn edits this one. */
    virtual Parameter* getUndoParameter (Parameter* parameter) const { return parameter; }

    /** The parameter the editor sets back to its content value when the user resets a control of this one. */
    virtual Parameter* getResetParameter (Parameter* parameter) const { return parameter; }

    /** The float kind named by subtype: "OutputVolume" (always -320..12 dB), "AttDec1To500",
        "AttDec1To1000", "Freq2To22kHz", or the linear kind for anything else. */
    virtual std::unique_ptr<Parameter> createFloatParameter (int index, const juce::String& name,
                                                             const juce::String& subtype, float minimum, float maximum,
                                                             float value);
    virtual std::unique_ptr<Parameter> createEnumParameter (int index, const juce::String& name,
                                                            const juce::String& listText, const juce::String& valueText,
                                                            const juce::String& subtype);

    /** The display-text provider given to the parameter of that index; none by default. */
    virtual ValueTextFormatter* getValueTextFormatter (int index);

    /** Called once after the definition document was read. */
    virtual void onParametersLoaded() {}

protected:
    /** Links two registered parameters while the condition holds; either index finds the other. */
    void addLinkedPair (int firstIndex, int secondIndex, std::unique_ptr<LinkCondition> condition);

private:
    //==============================================================================
    struct LinkRecord
    {
        Parameter* first = nullptr;
        Parameter* second = nullptr;
        std::unique_ptr<LinkCondition> condition;
    };

    std::atomic<bool> applyingState { false };
    juce::OwnedArray<Parameter> parameters; // deleted last registered first
    juce::String application;
    juce::HashMap<int, Parameter*> indexMap;
    juce::HashMap<juce::String, Parameter*> nameMap;
    juce::HashMap<int, float> startupDefaults;
    juce::HashMap<int, juce::String> defaultTexts;
    juce::Array<ParameterGroup> groups;
    juce::OwnedArray<LinkRecord> linkRecords;
    juce::HashMap<int, LinkRecord*> linkMap;
    const char* definitionText;
    int definitionSize;
    juce::ReadWriteLock lock;
    juce::MidiKeyboardState keyboardState;

    void addCommonParameters();
    void addGroup (const juce::String& name, juce::Range<int> indices);
    std::unique_ptr<Parameter> makeParameterFromXml (const juce::XmlElement& element);
    juce::Array<Parameter*> getParametersInRanges (const juce::SparseSet<int>& ranges) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterManager)
};
