#pragma once

#include <juce_core/juce_core.h>

#include "support/TestPackages.h"

/** Skin packages written into real folders, signed with a test key, for tests of the editor. */
namespace SkinPackages
{
/** A GUI description whose root panel, named "Root", is width x height and holds the controls (XML text). */
inline juce::String gui (int width, int height, const juce::String& controls = {})
{
    return "<?xml version=\"1.0\"?>\n<PluginEditor gui_ver=\"10102\" application=\"Tests\"><Panel name=\"Root\" w=\"" +
           juce::String (width) + "\" h=\"" + juce::String (height) + "\"><controls>" + controls +
           "</controls></Panel></PluginEditor>";
}

/** Writes a package holding the one GUI description "Main.vq7gui", signed with test key keyIndex. */
inline void write (const juce::File& file, const juce::String& guiText, int keyIndex = 0)
{
    const auto bytes = TestPackages::signedPackage ({ TestPackages::textEntry ("Main.vq7gui", guiText) }, keyIndex);
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << file.getFullPathName();
}
} // namespace SkinPackages
