#pragma once

#include <vector>

#include <juce_core/juce_core.h>

class AsyncNotification;

/**
    Saves made under another name than the one typed, once nobody was left to ask: a browser closed while they
    waited, and by the time each was made something else had the name, or the preset it was to replace was renamed or
    deleted. Made at the browser's close, by the process's writer later, or at a next start from what was kept.
    Kept for the process until a browser whose editor is on screen takes them to tell the user; the browsers that
    watch hear of each as it is added. Any thread.
*/
class SavedAtClose
{
public:
    struct Save
    {
        juce::String typedName, savedName;
        bool isTargetGone = false; // the preset it was to replace went meanwhile, rather than another taking the name
    };

    /** Adds the save and tells the watchers. */
    static void add (const Save& save);
    /** Gives back saves taken but not told after all, to be told before those added since. */
    static void putBack (const std::vector<Save>& saves);

    /** The saves added since the last call, oldest first; each is given out once. */
    static std::vector<Save> take();

    /** Message thread. The notification is triggered at each add until it is removed again. */
    static void addWatcher (AsyncNotification& notification);
    static void removeWatcher (AsyncNotification& notification);

private:
    SavedAtClose() = delete;
};
