/*
 * Reads the plug-in's state as a host would, edits the browser's part of the XML, sets it back and
 * reads it again. The second reading shows which values are limited, defaulted, kept or dropped,
 * and that restoring a selection leaves the current preset alone.
 */
#include <gtest/gtest.h>

#include "support/HostedPlugin.h"
#include "support/MessageLoop.h"

namespace
{
// Returns null if any level of Editor, Browsers, ContentBrowser is missing. The element belongs to
// the given state and is valid only as long as that is.
juce::XmlElement* browserElementOf (juce::XmlElement& state)
{
    auto* editor = state.getChildByName ("Editor");
    auto* browsers = editor != nullptr ? editor->getChildByName ("Browsers") : nullptr;
    return browsers != nullptr ? browsers->getChildByName ("ContentBrowser") : nullptr;
}

juce::String presetNameOf (juce::XmlElement& state)
{
    // Returns at the first Preset element; without one the name is empty.
    for (auto* preset : state.getChildWithTagNameIterator ("Preset"))
        return preset->getStringAttribute ("name");

    return {};
}
} // namespace

TEST (BuiltBundleBrowserState, LayoutAndSelectionTravelThroughTheHostStateWithoutLoading)
{
    juce::String error;
    const auto plugin = HostedPlugin::load (44100.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    // The browser is built with the editor, which the host asks for here.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    auto state = HostedPlugin::readPluginState (*plugin);
    ASSERT_NE (state, nullptr);
    auto* browser = browserElementOf (*state);
    ASSERT_NE (browser, nullptr) << state->toString();
    EXPECT_EQ (browser->getIntAttribute ("leftPane"), 200);
    EXPECT_TRUE (browser->getBoolAttribute ("sourcesExpanded"));
    EXPECT_FALSE (browser->hasAttribute ("search")) << "the host state never keeps the search text";
    ASSERT_NE (browser->getChildByName ("SourcesManager"), nullptr);
    const auto initName = presetNameOf (*state);

    // Both widths are out of range on purpose: 1000 comes back as 300 and 50 as 200.
    browser->setAttribute ("leftPane", 1000);
    browser->setAttribute ("rightPane", 50);
    browser->setAttribute ("sourcesExpanded", false);
    browser->removeAttribute ("filtersExpanded");
    // Planted to show that a search text arriving in a state is not written out again.
    browser->setAttribute ("search", "kick");
    auto* results = browser->getChildByName ("Results");
    ASSERT_NE (results, nullptr);
    // Only the selection names this preset; the state's Preset element is left as read, so its
    // name must still equal initName afterwards.
    results->setAttribute ("lastSelected", "Factory/Kick Weight");
    HostedPlugin::setPluginState (*plugin, *state);

    const auto restored = HostedPlugin::readPluginState (*plugin);
    ASSERT_NE (restored, nullptr);
    auto* again = browserElementOf (*restored);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getIntAttribute ("leftPane"), 300);
    EXPECT_EQ (again->getIntAttribute ("rightPane"), 200);
    EXPECT_FALSE (again->getBoolAttribute ("sourcesExpanded"));
    EXPECT_TRUE (again->getBoolAttribute ("filtersExpanded")) << "a missing expand flag expands";
    EXPECT_FALSE (again->hasAttribute ("search"));
    ASSERT_NE (again->getChildByName ("Results"), nullptr);
    EXPECT_EQ (again->getChildByName ("Results")->getStringAttribute ("lastSelected"), "Factory/Kick Weight");
    EXPECT_EQ (presetNameOf (*restored), initName) << "the selection is restored without loading it";

    // An editor must go before its processor. The loop then runs briefly while the plug-in still
    // exists, so messages left pending can be delivered.
    editor.reset();
    MessageLoop::pump (50);
}
