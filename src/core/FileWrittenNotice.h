#pragma once

#include <juce_events/juce_events.h>

/** Tells whatever shows one of the user's shared files in this process (a store of marks or tags, a folder of presets)
    that another part of the process wrote it: several editors of one host show the same files, and each shows what
    another wrote once it is written, not only after its own next action. Writers tell after each write; listeners
    hear of it later, on the message thread, in one message for all that was told before it. Any thread.
*/
class FileWrittenNotice
{
public:
    /** Hears of the writes of this process. Whoever derives from it adds itself (addListener) and removes itself
        before anything fileWritten reads is destroyed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Message thread. The file was written, or for a folder, a file in it was added, changed or removed; writer
            is the object that wrote it, as it told (so a listener can pass over its own writes). */
        virtual void fileWritten (const juce::File& file, const void* writer) = 0;
    };

    /** Any thread. The file, or a file in the folder, was written by writer (any object that lets its own listener
        know its writes; may be null). */
    static void tell (const juce::File& file, const void* writer);

    /** Any thread. */
    static void addListener (Listener& listener);
    /** Any thread. Once it returns, the listener is not called again. */
    static void removeListener (Listener& listener);

private:
    FileWrittenNotice() = delete;
};
