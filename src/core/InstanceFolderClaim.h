#pragma once

#include <juce_core/juce_core.h>

/**
    Marks plug-in instances' temporary folders as in use while the instances run: an advisory lock on a file inside
    each folder, which the system lets go when the process ends, however it ends. An instance deletes its folder when
    it closes; deleteUnused clears, at a later start, the folders of instances that could not (a host that was
    killed), with the copies dragged out of them. Any thread.
*/
class InstanceFolderClaim
{
public:
    /** Claims the folder for this process until release; false when its lock file cannot be created or locked (an
        instance, of this process or another, holds it). */
    static bool claim (const juce::File& instanceFolder);

    /** Lets the claim go; call after the folder is deleted. */
    static void release (const juce::File& instanceFolder);

    /** Deletes the instance folders directly in productFolder whose claim no instance holds, in this process or
        another, and that have not changed for minAge. A folder without a claim file (one being created, or of a
        build that did not claim its folder), a link, and anything not named as an instance folder are left. */
    static void deleteUnused (const juce::File& productFolder, juce::RelativeTime minAge);

    /** The claim's lock file inside an instance folder. */
    static juce::File getClaimFile (const juce::File& instanceFolder);
};
