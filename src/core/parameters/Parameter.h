#pragma once

#include <atomic>

#include <juce_events/juce_events.h>

class ValueTextFormatter;

/**
    Base of every plug-in parameter: identity, descriptive flags, display format, unit and the
    notification machinery. The kinds (FloatParameter, IntParameter, BoolParameter, ...) add the
    value storage; every value is an atomic, so any thread may read or set it.

    Synchronous listeners are called at once on the thread that changed the value (the audio
    thread for host automation and MIDI control). Asynchronous listeners are called later on the
    message thread; several changes made before it runs reach them as one call. Listeners are not
    owned and are registered and removed on the message thread.
*/
class Parameter : public juce::AsyncUpdater
{
public:
    //==============================================================================
    /** Receives value changes and gesture brackets of a parameter. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The value changed. Synchronous listeners: on the changing thread, possibly the audio
            thread. Asynchronous listeners: message thread; read the value when called. */
        virtual void parameterChanged (Parameter* parameter) = 0;
        virtual void gestureBegan (Parameter*) {}
        virtual void gestureEnded (Parameter*) {}
    };

    //==============================================================================
    Parameter (int index, const juce::String& name);
    ~Parameter() override;

    //==============================================================================
    int getIndex() const noexcept { return parameterIndex; }
    const juce::String& getName() const noexcept { return parameterName; }

    const juce::String& getUnit() const noexcept { return unitLabel; }
    void setUnit (const juce::String& newUnit) { unitLabel = newUnit; }

    /** The "auto" flag: the parameter may be given a host slot. */
    bool isAuto() const noexcept { return autoFlag; }
    void setAuto (bool shouldBeAuto) noexcept { autoFlag = shouldBeAuto; }

    bool isMeta() const noexcept { return metaFlag; }
    void setMeta (bool shouldBeMeta) noexcept { metaFlag = shouldBeMeta; }

    /** A change makes the plug-in re-send its latency. */
    bool affectsLatency() const noexcept { return affectLatencyFlag; }
    void setAffectsLatency (bool shouldAffectLatency) noexcept { affectLatencyFlag = shouldAffectLatency; }

    /** The display-format code, 0 to 23; see formatValueText(). */
    int getDisplayFormat() const noexcept { return displayFormat; }
    void setDisplayFormat (int newFormat) noexcept { displayFormat = newFormat; }

    /** Not owned; consulted by display format 0 only. */
    ValueTextFormatter* getValueTextFormatter() const noexcept { return valueTextFormatter; }
    void setValueTextFormatter (ValueTextFormatter* newFormatter) noexcept { valueTextFormatter = newFormatter; }

    //==============================================================================
    /** Null is ignored and a listener is registered once. Message thread. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    void addAsyncListener (Listener* listener);
    void removeAsyncListener (Listener* listener);

    //==============================================================================
    /** Any thread. Calls the synchronous listeners now, newest first, and schedules one
        asynchronous delivery when asynchronous listeners exist. Allocates nothing. */
    void notifyValueChanged();

    /** Any thread. Notifies only when a gesture was not already in progress. */
    void beginGesture();

    /** Any thread. Notifies only when a gesture was in progress. */
    void endGesture();

    bool isGestureActive() const noexcept { return gestureActive.load() != 0; }

    //==============================================================================
    /** The text shown to people, chosen by the display-format code; never parsed back. */
    static juce::String formatValueText (const Parameter& parameter);

    //==============================================================================
    /** Message thread. Delivers owed notifications: value, then gesture begin, then gesture end. */
    void handleAsyncUpdate() override;

    /** A new parameter of the same kind, range and value with a new identity and no listeners. */
    virtual std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const = 0;

    virtual float getValue() const = 0;
    virtual float getNormalisedValue() const = 0;
    virtual int getIntValue() const = 0;
    virtual bool getBoolValue() const = 0;

    /** The value as stored in presets, snapshots, undo and the host state. */
    virtual juce::String getValueText() const = 0;
    virtual juce::var getValueVar() const = 0;
    virtual juce::String getPreciseValueText() const { return getValueText(); }

    /** The setters never fail: values are brought into range, and listeners are notified only
        when the stored value really changed and notify is true. Any thread. */
    virtual void setValue (float plainValue, bool notify) = 0;
    virtual void setNormalisedValue (float normalisedValue, bool notify) = 0;
    virtual void setIntValue (int value, bool notify) = 0;
    virtual void setBoolValue (bool value, bool notify) = 0;
    virtual void setValueFromText (const juce::String& text, bool notify) = 0;
    virtual void copyValueFrom (const Parameter& other, bool notify) = 0;

protected:
    /** Copies the description (unit, formatter, flags, display format) of other under a new
        identity; listeners and gesture state start empty. */
    Parameter (const Parameter& other, int newIndex, const juce::String& newName);

private:
    //==============================================================================
    /** Listener list without a lock whose walks only read shared state, so the audio and the
        message thread may walk it at the same time. A removal during a walk leaves a hole
        instead of shifting entries, so the walk neither calls a listener twice nor skips one. */
    class ListenerArray
    {
    public:
        void add (Listener* listener);
        void remove (Listener* listener);
        void clear();
        bool isEmpty() const noexcept { return numListeners.load() == 0; }

        /** Newest first; listeners added during the walk are first called by the next one. */
        template <typename Callback>
        void call (Callback&& callback)
        {
            ++numActiveWalks;

            for (int i = listeners.size(); --i >= 0;)
            {
                i = juce::jmin (i, listeners.size() - 1);

                if (i < 0)
                    break;

                if (auto* listener = listeners.getUnchecked (i))
                    callback (*listener);
            }

            --numActiveWalks;
        }

    private:
        juce::Array<Listener*> listeners;
        std::atomic<int> numListeners { 0 }, numActiveWalks { 0 };
    };

    juce::String parameterName, unitLabel;
    ValueTextFormatter* valueTextFormatter = nullptr;
    int parameterIndex = -1;
    bool autoFlag = false, metaFlag = false, affectLatencyFlag = false;
    int displayFormat = 0;
    ListenerArray listeners, asyncListeners;
    std::atomic<int> gestureActive { 0 }, valueChangePending { 0 }, gestureBeginPending { 0 }, gestureEndPending { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Parameter)
};
