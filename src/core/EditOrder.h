#pragma once

#include <juce_core/juce_core.h>

/** Where an edit of the user's shared data stands among the others, as a number that sorts them: each edit made in this
    process gets the wall clock's time then (in milliseconds), or, when that is earlier, the latest number the process
    gave before or has seen written since (seen). So an edit made after another was written, and read here, comes no
    earlier than it whatever the clocks of the two writers say, a clock set back included (where two are equal, the one
    applied later wins); edits made with no sight of each other (both still waiting to be written) come in the order of
    their clocks' times. Any thread.
*/
class EditOrder
{
public:
    /** The place of an edit made now. */
    static juce::int64 next();

    /** An edit of that place was written, and is known here now: every later one comes no earlier. */
    static void seen (juce::int64 order);

private:
    EditOrder() = delete;
};
