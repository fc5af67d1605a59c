#pragma once

#include <vector>

#include <juce_core/juce_core.h>

/**
    Saves that a browser made as it closed under another name than the one typed: a preset had that name, and nobody
    was left to ask whether it may go. Kept for the process until a browser whose editor is on screen takes them to
    tell the user. Any thread.
*/
class SavedAtClose
{
public:
    struct Save
    {
        juce::String typedName, savedName;
    };

    static void add (const Save& save);

    /** The saves added since the last call, oldest first; each is given out once. */
    static std::vector<Save> take();

private:
    SavedAtClose() = delete;
};
