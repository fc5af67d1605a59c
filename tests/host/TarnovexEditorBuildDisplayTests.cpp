#include <gtest/gtest.h>

#include "EditorSession.h"
#include "content/KeptItemEdits.h"
#include "core/KeptChangesFiles.h"
#include "support/CapturedStderr.h"
#include "support/DisplayTests.h"
#include "support/HostedPlugin.h"
#include "support/PresetFiles.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

// A host builds the editor on its own thread while the plug-in's own message thread may still run its work (on
// Linux, until the host's run loop takes over): every step of the building must hold that thread off.

namespace
{
/** The assertions of the plug-in's own code among the lines JUCE wrote, one per line; JUCE's own are left out. */
juce::StringArray ownAssertions (const juce::String& text)
{
    const juce::String prefix ("JUCE Assertion failure in ");
    juce::StringArray found;

    for (const auto& line : juce::StringArray::fromLines (text))
        if (const auto at = line.indexOf (prefix);
            at >= 0 && ! line.substring (at + prefix.length()).startsWith ("juce_"))
            found.addIfNotAlreadyThere (line.substring (at + prefix.length()).trim());

    return found;
}
} // namespace

TEST (TarnovexEditorBuildDisplay, TheHostsThreadBuildsTheEditorOnlyWhileThePluginsOwnMessageThreadIsHeldOff)
{
    if (! DisplayTests::prepare())
        GTEST_SKIP() << "no X display";

    const DisplayTests::ExclusiveDisplay exclusive;
    const TempFolder userData;
    const ScopedEnvironment environment ("XDG_DATA_HOME", userData.folder.getFullPathName().toRawUTF8());
    const auto presetsFolder = userData.folder.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets");
    ASSERT_TRUE (presetsFolder.createDirectory());

    // Another instance's kept edits give the plug-in's own message thread work of its own while the editor is built.
    KeptItemEdits kept;

    for (int i = 0; i < 200; ++i)
    {
        const auto name = "Preset " + juce::String (i);
        ASSERT_TRUE (PresetFiles::write (presetsFolder, name, "Bass", "Ann"));
        ItemAttributes before, after;
        before.author = "Ann";
        after.author = "Mallory";
        kept.add (name, before, after);
    }

    ASSERT_TRUE (KeptChangesFiles::keep (presetsFolder, *kept.toXml()));

    // A favourites file cut short is set aside under its lock when the building first reads it.
    const auto favourites = presetsFolder.getChildFile ("settings/User.favorites");
    ASSERT_TRUE (favourites.getParentDirectory().createDirectory());
    ASSERT_TRUE (favourites.replaceWithText ("<UserAttributes name=\"favorites\"><item name=\"Preset 1\"/>"));

    CapturedStderr captured;
    {
        EditorSession session (HostedPlugin::getBuiltBundle());
        ASSERT_NE (session.getPlugin(), nullptr) << session.getError();
        ASSERT_TRUE (session.openEditor());
        session.run (DisplayTests::scaledMs (1000));
        session.closeEditor();
    }

    // A Debug build checks, at each step of the building, that the message thread is held off; a Release build
    // checks nothing here.
    const auto assertions = ownAssertions (captured.take());
    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
    EXPECT_FALSE (favourites.existsAsFile()) << "the damaged favourites were not set aside";
}
