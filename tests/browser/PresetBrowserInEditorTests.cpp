/*
 * Runs the plugin's real editor and checks that the preset browser's selection, the undo history
 * and the saved state agree. The fixture installs the factory package, creates a processor and
 * then builds the GUI, and the browser can be used only after that last step. The state tests save
 * XML from this processor, change it by hand and load it into a second one, so a restored value
 * can only come from the document.
 */
#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "editor/BasePluginEditor.h"
#include "support/MessageLoop.h"
#include "support/TarnovexBundleTest.h"

namespace
{
/** The editor's own preset browser over the built factory package. */
class PresetBrowserInEditor : public TarnovexBundleTest
{
protected:
    // The order counts: the package is installed before the processor is created, and buildGui()
    // makes the browser that the tests use.
    void SetUp() override
    {
        TarnovexBundleTest::SetUp();
        installFactoryPackage();
        processor = createProcessor();
        editor().buildGui();
        MessageLoop::pump();
    }

    BasePlugin& plugin() { return processor->getPlugin(); }
    BasePluginEditor& editor() { return *plugin().getEditor(); }
    // Valid only after buildGui(), because getContentBrowser() returns null until then.
    ContentBrowser& browser() { return *editor().getContentBrowser(); }

    // The name is kept as a parameter text, so undo and the saved state are expected to bring it
    // back with the other parameters.
    juce::String presetName()
    {
        return plugin().getParameterManager().getParameterText (ParameterManager::presetNameIndex);
    }

    // Gives an empty string when nothing is selected, so tests can compare without a null check.
    juce::String selectedName()
    {
        auto* item = browser().getSelectedItem();
        return item != nullptr ? item->name : juce::String();
    }

    /** Picks the result as a click on it does. */
    void pick (const juce::String& name)
    {
        // A name that is not among the results leaves the selection as it was.
        for (auto* item : browser().getResultsList().getResults())
        {
            if (item->name == name)
            {
                ASSERT_TRUE (browser().getResultsList().selectItem (item, true, true));
            }
        }
    }

    // Owns the plugin and its editor, so the references returned above live only as long as this.
    std::unique_ptr<PluginAudioProcessor> processor;
};
} // namespace

TEST_F (PresetBrowserInEditor, EachPickedResultIsOneUndoStepAndUndoSelectsWhatWasLoaded)
{
    auto& history = plugin().getUndoHistory();
    ASSERT_FALSE (history.canUndo());

    pick ("Kick Weight");
    EXPECT_EQ (presetName(), "Kick Weight");
    // A value from the preset itself, checked again after the undo to show that the content comes
    // back and not just the name.
    EXPECT_EQ (plugin().getParameterManager().getParameterText (0), "5");
    pick ("Piano Clarity");
    EXPECT_EQ (presetName(), "Piano Clarity");

    history.undo();
    EXPECT_EQ (presetName(), "Kick Weight");
    EXPECT_EQ (plugin().getParameterManager().getParameterText (0), "5");
    EXPECT_EQ (selectedName(), "Kick Weight");

    history.undo();
    EXPECT_EQ (presetName(), "- Init -");
    EXPECT_EQ (selectedName(), "") << "the start content came from the default state, not from a result";
    EXPECT_FALSE (history.canUndo()) << "one step per load";
}

TEST_F (PresetBrowserInEditor, StateSelectsTheLoadedPresetAndKeepsTheBrowserLayout)
{
    pick ("Kick Weight");
    auto state = plugin().createStateXml (false);
    ASSERT_NE (state, nullptr);
    auto* browsers = state->getChildByName ("Editor")->getChildByName ("Browsers");
    ASSERT_NE (browsers, nullptr);
    auto* element = browsers->getChildByName ("ContentBrowser");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("name"), browser().getBrowserName());
    // Changed in the document only, so finding 280 in the second browser proves that the width was
    // read from it.
    element->setAttribute ("leftPane", 280);

    const auto second = createProcessor();
    second->getPlugin().getEditor()->buildGui();
    // Here the GUI exists before the state is loaded. The next test covers the opposite order.
    second->getPlugin().setStateXml (*state);
    auto& restored = *second->getPlugin().getEditor()->getContentBrowser();

    EXPECT_EQ (restored.getLeftPaneWidth(), 280);
    ASSERT_NE (restored.getSelectedItem(), nullptr);
    EXPECT_EQ (restored.getSelectedItem()->name, "Kick Weight") << "the loaded preset, selected after the load";

    // A document without "Browsers" leaves the layout as it was.
    state->getChildByName ("Editor")->removeChildElement (browsers, true);
    // The call above also deleted the element, so neither "browsers" nor "element" may be used
    // from here on.
    second->getPlugin().setStateXml (*state);
    EXPECT_EQ (restored.getLeftPaneWidth(), 280);
}

TEST_F (PresetBrowserInEditor, AStateAppliedBeforeTheGuiExistsComesBackAsItCameAndShowsWhenTheGuiIsBuilt)
{
    pick ("Kick Weight");
    auto state = plugin().createStateXml (false);
    auto* browserElement =
        state->getChildByName ("Editor")->getChildByName ("Browsers")->getChildByName ("ContentBrowser");
    browserElement->setAttribute ("leftPane", 280);
    // A rival to the loaded preset: the document now names "Piano Clarity" as the last selection
    // while its parameters hold "Kick Weight".
    browserElement->getChildByName ("Results")->setAttribute ("lastSelected", "Factory/Piano Clarity");

    const auto second = createProcessor();
    auto& secondEditor = *second->getPlugin().getEditor();
    second->getPlugin().setStateXml (*state);
    // With no browser to read the layout from, the editor has to keep the element it was given and
    // write it back unchanged, with the edited width and selection.
    EXPECT_EQ (second->getPlugin().createStateXml (false)->getChildByName ("Editor")->toString(),
               state->getChildByName ("Editor")->toString());
    EXPECT_EQ (secondEditor.getContentBrowser(), nullptr);

    // The kept state has to be applied now, without another call to setStateXml.
    secondEditor.buildGui();
    auto& restored = *secondEditor.getContentBrowser();
    EXPECT_EQ (restored.getLeftPaneWidth(), 280);
    ASSERT_NE (restored.getSelectedItem(), nullptr);
    EXPECT_EQ (restored.getSelectedItem()->name, "Kick Weight") << "the loaded preset, not the last selection";
}
