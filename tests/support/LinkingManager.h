/*
 * Lets a test switch the link between two parameters on and off through a plain flag, which the
 * link condition reads whenever it is asked.
 */
#pragma once

#include "core/parameters/ParameterManager.h"
#include "support/RecordingPlugin.h"

/** The recording product's parameters with "Gain" and "Delay" linked while the flag is up. */
struct LinkingManager : public ParameterManager
{
    struct Link : public LinkCondition
    {
        explicit Link (const bool& flag) : isOn (flag) {}
        bool isLinked() const override { return isOn; }
        /* A reference, so later changes of the manager's flag show; the flag must outlive its use. */
        const bool& isOn;
    };

    LinkingManager()
        : ParameterManager (RecordingPlugin::definition,
                            (int) std::char_traits<char>::length (RecordingPlugin::definition))
    {
    }

    void onParametersLoaded() override
    {
        addLinkedPair (RecordingPlugin::gainIndex, RecordingPlugin::delayIndex, std::make_unique<Link> (linked));
    }

    bool linked = false;
};
