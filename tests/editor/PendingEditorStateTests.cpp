#include <gtest/gtest.h>

#include "support/EditorTestPlugin.h"

namespace
{
using SkinDesc = BasePluginEditor::SkinDesc;

/** One state element: the skin it names (none when the theme is empty) and, when leftPane is positive, a browser
    state with that left pane and the user source switched off, as an editor writes it. */
struct ElementChoice
{
    const char* theme;
    const char* size;
    int leftPane;
};

struct SequenceCase
{
    const char* name;
    std::vector<ElementChoice> elements;
};

/** Skins in two themes and sizes, and two plug-ins given the same state elements: one whose editor built its GUI
    before them (a window had shown it) and one that builds it after them (the first window opens later). */
class PendingEditorStateTest : public SkinnedPluginTest
{
protected:
    void SetUp() override
    {
        addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
        addSkin ("Default", "2400", SkinPackages::gui (2400, 1000));
        addSkin ("Dark", "1200", SkinPackages::gui (1200, 500));
    }

    /** The element making these choices, built from what a built editor writes. */
    static std::unique_ptr<juce::XmlElement> makeElement (BasePluginEditor& builtEditor, const ElementChoice& choice)
    {
        auto element = builtEditor.createStateXml (false);
        element->deleteAllChildElementsWithTagName ("Skin");
        element->deleteAllChildElementsWithTagName ("Browsers");

        if (juce::String (choice.theme).isNotEmpty())
        {
            auto skin = std::make_unique<juce::XmlElement> ("Skin");
            skin->setAttribute ("theme", choice.theme);
            skin->setAttribute ("name", choice.size);
            element->insertChildElement (skin.release(), 0);
        }

        if (choice.leftPane > 0)
        {
            auto browsers = builtEditor.getBrowsersState();
            auto browser = browsers.getChild (0);
            browser.setProperty ("leftPane", choice.leftPane, nullptr);
            browser.getChildWithName ("SourcesManager").setProperty ("inactiveSources", "User", nullptr);
            element->addChildElement (browsers.createXml().release());
        }

        return element;
    }
};
} // namespace

TEST_F (PendingEditorStateTest, TheLastElementComesBackAsItCameUntilTheGuiIsBuilt)
{
    const auto built = createProcessor();
    const auto light = createLightProcessor();
    auto& editor = plugin (*light).editor();
    EXPECT_FALSE (editor.isGuiBuilt());
    EXPECT_EQ (editor.getNumChildComponents(), 0) << "no tooltip window, browser or alert";

    // A skin that is not installed here: an editor with a GUI would write its fallback instead.
    const auto element = makeElement (plugin (*built).editor(), { "Purple", "1200", 250 });
    editor.setStateXml (*element);

    EXPECT_EQ (editor.createStateXml (false)->toString(), element->toString());
    EXPECT_FALSE (editor.isGuiBuilt());
    EXPECT_EQ (editor.getContentBrowser(), nullptr);

    editor.buildGui();
    EXPECT_EQ (editor.getChosenSkin(), SkinDesc ("Default", "1200")) << "the theme falls back, the size stays";
    ASSERT_NE (editor.getContentBrowser(), nullptr);
    EXPECT_EQ (editor.getContentBrowser()->getLeftPaneWidth(), 250);
    EXPECT_EQ (editor.getSkinPanel(), nullptr) << "no skin loads before a window shows the editor";
}

TEST_F (PendingEditorStateTest, AnEditorBuiltAfterTheStatesEndsAsOneBuiltBefore)
{
    const SequenceCase cases[] = {
        { "one whole element", { { "Dark", "1200", 250 } } },
        { "a later element without a browser state resets the sources", { { "Dark", "1200", 250 }, { "", "", 0 } } },
        { "an uninstalled size leaves the skin", { { "Dark", "1200", 250 }, { "Dark", "999", 0 } } },
        { "an uninstalled theme falls back", { { "Dark", "1200", 0 }, { "Purple", "2400", 0 } } },
        { "a skin named again counts where it was named last",
          { { "Dark", "1200", 0 }, { "Default", "2400", 0 }, { "Dark", "1200", 0 } } },
        { "the last browser state stands", { { "Default", "2400", 300 }, { "Dark", "1200", 220 } } },
    };

    for (const auto& c : cases)
    {
        const auto builtBefore = createProcessor();
        const auto builtAfter = createLightProcessor();
        auto& before = plugin (*builtBefore).editor();
        auto& after = plugin (*builtAfter).editor();

        for (const auto& choice : c.elements)
        {
            const auto element = makeElement (before, choice);
            before.setStateXml (*element);
            after.setStateXml (*element);
        }

        after.buildGui();
        EXPECT_EQ (after.getChosenSkin(), before.getChosenSkin()) << c.name;
        EXPECT_EQ (after.getBrowsersState().toXmlString(), before.getBrowsersState().toXmlString()) << c.name;
    }
}
