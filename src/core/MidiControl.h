#pragma once

#include <array>
#include <atomic>
#include <functional>

#include <juce_audio_basics/juce_audio_basics.h>

class Parameter;
class ParameterManager;

/** Maps the 128 MIDI controller numbers to parameters, with MIDI learn and map files.

    Controller messages arrive on the audio thread (handleController); assignments, learn and XML run on the
    message thread. The slots and the learn parameter are atomic pointers, so the audio thread never needs a lock.
    Parameters live as long as the plug-in, so a slot never points to a freed parameter.
*/
class MidiControl
{
public:
    /** Hears controller-driven parameter changes. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Audio thread. A controller has just set the parameter. */
        virtual void midiControlChanged (MidiControl& map, Parameter* parameter) = 0;
    };

    explicit MidiControl (ParameterManager& manager);
    ~MidiControl();

    //==============================================================================
    /** Message thread. Puts the parameter on the controller, or removes it from the map with -1; returns the
        controller it held before, or -1. Whatever held the controller loses it. */
    int assign (Parameter* parameter, int controller);

    /** Any thread. The controller holding the parameter, or -1. */
    int findController (const Parameter* parameter) const noexcept;

    /** Any thread. The parameter on a controller, or null. */
    Parameter* getParameterOn (int controller) const noexcept;

    //==============================================================================
    /** Message thread. Starts MIDI learn for the parameter, or retargets the running one. */
    void startLearn (Parameter* parameter);
    /** Message thread. Ends MIDI learn, keeping what was learnt or restoring the map as it was at the start. */
    void endLearn (bool commit);
    Parameter* getLearnParameter() const noexcept { return learnParameter.load(); }

    /** Audio thread. Applies one controller message; other messages and controllers above 127 are ignored. */
    void handleController (const juce::MidiMessage& message);

    //==============================================================================
    /** Message thread. Replaces the map from a MidiControlMap (or MidiCCMap) element of this product;
        returns false and changes nothing for anything else. */
    bool readXml (const juce::XmlElement* element);
    std::unique_ptr<juce::XmlElement> createXml() const;

    [[nodiscard]] bool loadFromFile (const juce::File& file, juce::String& error);
    [[nodiscard]] bool saveToFile (const juce::File& file, juce::String& error) const;

    //==============================================================================
    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& productName) { name = productName; }

    /** Message thread, before audio starts. Listeners are called from the last added to the first. */
    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    /** Called on the message thread with the previous learn parameter when a learn starts. */
    std::function<void (Parameter* previous)> onLearnStarted;
    /** Called on the message thread when a learn ends, with whether it was committed. */
    std::function<void (bool committed)> onLearnEnded;

    static constexpr int numControllers = 128;

private:
    /** What the audio thread remembers of the learn in progress: the controller it moved the parameter to
        and what that controller held before, so moving on to another controller can give it back. */
    struct LearnTracking
    {
        Parameter* parameter = nullptr;
        unsigned int generation = 0;
        int controller = -1;
        Parameter* displaced = nullptr;
    };

    void clearSlots() noexcept;

    ParameterManager& parameterManager;
    std::array<std::atomic<Parameter*>, numControllers> slots {};
    std::array<Parameter*, numControllers> savedSlots {};
    std::atomic<Parameter*> learnParameter { nullptr };
    // Counts learns, so a new learn of the same parameter never inherits an earlier learn's tracking.
    std::atomic<unsigned int> learnGeneration { 0 };
    LearnTracking tracking; // audio thread only
    juce::String name;
    juce::Array<Listener*> listeners; // changed only before audio starts, so the audio thread walks it unlocked

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiControl)
};
