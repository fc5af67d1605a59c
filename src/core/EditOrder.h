#pragma once

#include <juce_core/juce_core.h>

/** Where an edit of the user's shared data stands among the others, as a number that sorts them: each edit made in this
    process gets the wall clock's time then (in milliseconds), or, when that is earlier, the least number after every
    one the process has seen written (seen), and never one below a number it gave before. So an edit made after another
    was written, and read here, comes after it whatever the clocks of the two writers say, a clock set back included;
    edits made with no sight of each other (both still waiting to be written) come in the order of their clocks' times,
    and a burst of this process's own edits may share a number (the one applied later wins). Any thread.
*/
class EditOrder
{
public:
    /** The place of an edit made now. */
    static juce::int64 next();

    /** An edit of that place was written, and is known here now: every later one comes after it. */
    static void seen (juce::int64 order);

private:
    EditOrder() = delete;
};
