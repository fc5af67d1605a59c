/*
 * Hooks into the plug-in's content slots and turns each load that changes something into one
 * undoable action. The hook before a load keeps the old content and opens a transaction; the hook
 * after it compares old with new, performs the action if they differ and closes the transaction.
 * recordGesture puts a parameter change into the same history, and the counters tell a test what
 * was recorded and replayed.
 */
#pragma once

#include <array>
#include <memory>

#include "core/BasePlugin.h"
#include "core/ParameterChangeAction.h"
#include "core/PresetLoadAction.h"
#include "core/parameters/ParameterManager.h"

/** Records content loads and control gestures into the plug-in's undo history the way the editor does,
    for tests that run without an editor.
*/
class ContentLoadRecorder
{
public:
    explicit ContentLoadRecorder (BasePlugin& pluginToUse) : plugin (pluginToUse)
    {
        slots.onBeforeContentLoad = [this] (int slot) { beforeLoad (slot); };
        slots.onAfterContentLoad = [this] (int slot) { afterLoad (slot); };
    }

    /* The hooks capture this recorder, so they must not outlive it. */
    ~ContentLoadRecorder()
    {
        slots.onBeforeContentLoad = nullptr;
        slots.onAfterContentLoad = nullptr;
    }

    /** A control gesture that moves one parameter to a value text. */
    void recordGesture (int index, const juce::String& text)
    {
        auto& manager = plugin.getParameterManager();
        history.flushPendingAction();
        history.beginTransaction();
        history.setGestureRecording (true, index);
        /* The old text has to be read before the parameter moves, or undo would have nothing to go
           back to. */
        const auto old = manager.getParameterText (index);
        manager.setParameterText (index, text);
        history.perform (new ParameterChangeAction (manager, { index, old }, { index, text }));
        history.setGestureRecording (false);
        history.endTransaction();
    }

    int numLoadsRecorded = 0;
    int numReplays = 0;

    /** Runs inside every undo or redo of a recorded load, while the history replays it. */
    std::function<void()> duringReplay;

private:
    BasePlugin& plugin;
    /* Both references are taken from plugin, which must therefore stay declared above them. */
    ContentSlots& slots { plugin.getContentSlots() };
    UndoHistory& history { plugin.getUndoHistory() };
    std::array<std::unique_ptr<Preset>, ContentSlots::numSlots> before;
    std::array<bool, ContentSlots::numSlots> transactionOpen {};

    bool isRecording() const { return plugin.isUndoEnabled() && ! history.isReplaying(); }

    void beforeLoad (int slot)
    {
        /* A load that starts while another slot is still loading records nothing of its own: no
           content is kept and no transaction opens, so afterLoad does nothing for it. */
        for (int other = 0; other < ContentSlots::numSlots; ++other)
            if (other != slot && slots.isLoading (other))
                return;

        if (! isRecording())
            return;

        before[(size_t) slot] = std::make_unique<Preset>();
        slots.storeContent (before[(size_t) slot].get(), slot);
        history.flushPendingAction();
        history.beginTransaction();
        transactionOpen[(size_t) slot] = true;
    }

    void afterLoad (int slot)
    {
        /* Moving the old content out leaves the slot's entry null, so a later load that isn't
           recorded can't find it. */
        auto oldContent = std::move (before[(size_t) slot]);

        if (oldContent != nullptr && isRecording())
        {
            auto newContent = std::make_unique<Preset>();
            slots.storeContent (newContent.get(), slot);
            const auto& manager = plugin.getParameterManager();

            /* Loading the same content again gives equal XML and adds no action; the transaction
               still ends below. */
            if (oldContent->toXmlText (manager) != newContent->toXmlText (manager))
            {
                auto* action = new PresetLoadAction (slots, slot, std::move (oldContent), std::move (newContent), -1);
                /* The action keeps a pointer to this recorder, which must live as long as the
                   action can be replayed. */
                action->onReplay = [this] (int)
                {
                    ++numReplays;

                    if (duringReplay != nullptr)
                        duringReplay();
                };
                history.perform (action);
                ++numLoadsRecorded;
            }
        }

        /* Ends just a transaction that beforeLoad opened for this slot, even if recording has been
           turned off since, and clears the flag in the same step. */
        if (std::exchange (transactionOpen[(size_t) slot], false))
            history.endTransaction();
    }
};
