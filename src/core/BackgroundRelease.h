#pragma once

#include <memory>

#include "core/WorkThread.h"

/** Lets go of what it is given on a thread of its own: a list of a hundred thousand items or a folder's listing takes
    tens of milliseconds to free, which the host's thread, that runs the plug-in's messages in some hosts, should not
    wait for. What it is given must need nobody else's thread when it goes; strings shared with values still in use are
    fine, as their counts are atomic.

    Shared by the users of the process (juce::SharedResourcePointer); its thread starts with the first value given, and
    lets go of all that is left before the last user ends. Message thread, or a thread that holds it off.
*/
class BackgroundRelease
{
public:
    /** Lets go of the value on the release thread, unless another owner holds it still. */
    void add (std::shared_ptr<const void> value);

private:
    WorkThread thread { "Background release" };
};
