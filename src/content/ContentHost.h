#pragma once

#include <juce_core/juce_core.h>

/** What a content source needs of the plug-in that owns it. The plug-in implements it; tests give a small
    stand-in so that sources run without a whole plug-in. Message thread.
*/
class ContentHost
{
public:
    virtual ~ContentHost() = default;

    /** The folder that holds the user-data files of one content type, or an empty File when the type has none.
        Creates nothing.
    */
    virtual juce::File getSettingsDirectory (int contentType) const = 0;

    /** True once the user data were restored from a backup since the plug-in was loaded; from then on a source
        that is destroyed no longer writes its tag and favourite files over the restored ones.
    */
    virtual bool isRestoredFromBackup() const = 0;
};
