#pragma once

#include <atomic>
#include <functional>

#include "core/parameters/Parameter.h"
#include "ui/AsyncNotification.h"

class ParameterManager;
class StringParameter;
struct PresetDescription;

/** Marks one content slot modified: when a parameter of the slot's ranges changes outside a content load,
    the slot's name parameter gets one "*" appended on the message thread, and the change hook runs at once
    on the changing thread.

    A name that already ends with "*" gets no second one, whoever put it there: host states and default states
    store the name as shown, mark included, and load it back as it was.
*/
class PresetChangeDetector : public Parameter::Listener
{
public:
    /** Message thread. Listens to every parameter of the description's ranges. */
    PresetChangeDetector (const PresetDescription& description, ParameterManager& manager);
    ~PresetChangeDetector() override;

    /** Any thread: the thread that changed the parameter. */
    void parameterChanged (Parameter* parameter) override;

    //==============================================================================
    /** Any thread. Changes are ignored until reset(). */
    void suspend() noexcept { state.store (suspended); }

    /** Message thread. Cancels a pending mark and watches again. */
    void reset();

    bool isSuspended() const noexcept { return state.load() == suspended; }

    /** Whether a "*" is still to be added. */
    bool isMarkPending() const { return nameMarker.isUpdatePending(); }

    /** Message thread. Whether the name ends with the "*" of a modification. */
    bool isMarkedModified() const;

    /** Any thread: the thread that changed the parameter. Runs for every change the detector accepts; set
        it before any audio can run and leave it alone afterwards.
    */
    std::function<void (Parameter& changed)> onChange;

private:
    enum State
    {
        watching = 0,
        suspended = 1
    };

    ParameterManager& manager;
    StringParameter* nameParameter = nullptr; // owned by the manager; null when the slot has no text name
    std::atomic<int> state { watching };
    AsyncNotification nameMarker;

    void markName();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetChangeDetector)
};
