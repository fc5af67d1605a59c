#include <gtest/gtest.h>

#include "support/HostedPlugin.h"

namespace
{
/** The plug-in's own state document inside the hosted instance's state; JUCE's VST3 host wraps the plug-in's block,
    base64-encoded and after a header of its own, as the "IComponent" of its document. */
std::unique_ptr<juce::XmlElement> stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostBlock;
    plugin.getStateInformation (hostBlock);
    const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());

    if (wrapper == nullptr || wrapper->getChildByName ("IComponent") == nullptr)
        return nullptr;

    juce::MemoryBlock component;
    component.fromBase64Encoding (wrapper->getChildByName ("IComponent")->getAllSubText());
    const auto* data = static_cast<const char*> (component.getData());

    for (size_t offset = 0; offset + 8 < component.getSize(); ++offset)
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (data + offset, (int) (component.getSize() - offset)))
            if (xml->hasTagName ("PluginState"))
                return xml;

    return nullptr;
}

void setState (juce::AudioPluginInstance& plugin, const juce::XmlElement& pluginState)
{
    juce::MemoryBlock pluginBlock;
    juce::AudioProcessor::copyXmlToBinary (pluginState, pluginBlock);
    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement ("IComponent")->addTextElement (pluginBlock.toBase64Encoding());
    juce::MemoryBlock hostBlock;
    juce::AudioProcessor::copyXmlToBinary (wrapper, hostBlock);
    plugin.setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
}

juce::XmlElement* browserElementOf (juce::XmlElement& state)
{
    auto* editor = state.getChildByName ("Editor");
    auto* browsers = editor != nullptr ? editor->getChildByName ("Browsers") : nullptr;
    return browsers != nullptr ? browsers->getChildByName ("ContentBrowser") : nullptr;
}

juce::String presetNameOf (juce::XmlElement& state)
{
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

    auto state = stateOf (*plugin);
    ASSERT_NE (state, nullptr);
    auto* browser = browserElementOf (*state);
    ASSERT_NE (browser, nullptr) << state->toString();
    EXPECT_EQ (browser->getIntAttribute ("leftPane"), 200);
    EXPECT_TRUE (browser->getBoolAttribute ("sourcesExpanded"));
    EXPECT_FALSE (browser->hasAttribute ("search")) << "the host state never keeps the search text";
    ASSERT_NE (browser->getChildByName ("SourcesManager"), nullptr);
    const auto initName = presetNameOf (*state);

    browser->setAttribute ("leftPane", 1000);
    browser->setAttribute ("rightPane", 50);
    browser->setAttribute ("sourcesExpanded", false);
    browser->removeAttribute ("filtersExpanded");
    browser->setAttribute ("search", "kick");
    auto* results = browser->getChildByName ("Results");
    ASSERT_NE (results, nullptr);
    results->setAttribute ("lastSelected", "Factory/Kick Weight");
    setState (*plugin, *state);

    const auto restored = stateOf (*plugin);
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
}
