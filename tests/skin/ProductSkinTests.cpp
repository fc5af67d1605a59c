/*
 * Builds the product skin at two widths and checks the result against what the editors rely on:
 * proportions, widget names and classes, parameter bindings and art. The fixture makes a
 * processor, reads the package for the size under test and keeps the built component tree in root,
 * so each test starts from a fresh plugin and skin. Widgets are found either by name through the
 * skin or by walking the tree.
 */
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "content/ContentPackage.h"
#include "content/PackageKey.h"
#include "core/BasePlugin.h"
#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"
#include "skin/ImgAnim.h"
#include "skin/ImgButton.h"
#include "skin/ImgKnob.h"
#include "skin/ImgSwitch.h"
#include "skin/Include.h"
#include "skin/PackageSkin.h"
#include "skin/Panel.h"
#include "skin/PresetNameDisplay.h"
#include "skin/WidgetIcon.h"
#include "support/ProductSkins.h"
#include "ui/DefaultLookAndFeel.h"

using ProductSkins::forEachComponent;

namespace
{
/** The skin of one size, read from the bundle with the build's own key and built over the product's parameters. */
class ProductSkin : public ::testing::TestWithParam<int>
{
protected:
    ProductSkin()
    {
        // The editor's look-and-feel, which the preset name's arrows take their colours from.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // A failure here is only recorded, because a constructor cannot end the test. root then
        // stays null, so the tests that use the tree assert on it first.
        root = skin.build ({});

        if (root == nullptr)
            ADD_FAILURE() << "the skin did not build: " << skin.getLastError();
    }

    ~ProductSkin() override
    {
        // The widgets go first, while the skin, processor and look-and-feel they were built over
        // still exist, and the default look-and-feel is withdrawn before the member behind it
        // dies.
        root.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    int size() const { return GetParam(); }

    /** Every widget bound to a parameter, by the parameter's index. */
    std::map<int, std::vector<juce::Component*>> bindings()
    {
        // Needs a built root. An entry is made only when a bound widget is found, so a missing key
        // means that no control has that parameter. The pointers stay owned by the tree.
        std::map<int, std::vector<juce::Component*>> found;
        forEachComponent (*root,
                          [&] (juce::Component& component)
                          {
                              if (auto* controller = dynamic_cast<ParameterController*> (&component))
                                  if (auto* parameter = controller->getParameter())
                                      found[parameter->getIndex()].push_back (&component);
                          });
        return found;
    }

    DefaultLookAndFeel lookAndFeel;
    PluginAudioProcessor processor;
    // Declared after processor because it is built over that processor's plugin.
    PackageSkin skin { ProductSkins::packageFile (GetParam()), processor.getPlugin() };
    std::unique_ptr<juce::Component> root;
};

/** The bounds of a widget in the root panel's coordinates. */
juce::Rectangle<int> boundsInRoot (juce::Component& widget, juce::Component& root)
{
    // getBounds() is relative to the parent, so the parent is the source of the conversion: a
    // widget at 10, 5 in a child panel at 100, 50 comes out at 110, 55.
    return root.getLocalArea (widget.getParentComponent(), widget.getBounds());
}
} // namespace

//======================================================================================================================
TEST_P (ProductSkin, PackageVerifiesWithTheBuildKey)
{
    // Opens the package on its own, apart from the fixture's skin, so a package that fails
    // verification reports its own error text.
    const ContentPackage package (ProductSkins::packageFile (size()), PackageKey::getPublicKey());
    EXPECT_TRUE (package.isValid()) << package.getError();
}

TEST_P (ProductSkin, HasTheProductLinesProportions)
{
    ASSERT_NE (root, nullptr);
    auto* panel = skin.findComponent<Panel> ("Analyzer Panel");
    ASSERT_NE (panel, nullptr);

    // The editor shows the part above the analyser panel, or everything; both follow the product's aspect ratios.
    EXPECT_EQ (root->getWidth(), size());
    // At width 1180 the panel starts near 380.7 and the root is near 679.0 high; at 2360 the
    // values are about 761.5 and 1358.1. The tolerance of one pixel leaves room for rounding to
    // whole pixels.
    EXPECT_NEAR (panel->getY(), size() / 3.099345, 1.0);
    EXPECT_NEAR (root->getHeight(), size() / 1.7377603, 1.0);
    EXPECT_EQ (panel->getParentComponent(), root.get()) << "the panel is a direct child of the root";
    EXPECT_EQ (panel->getBottom(), root->getHeight()) << "nothing lies below the analyser panel";
    EXPECT_EQ (panel->getWidth(), root->getWidth());
}

TEST_P (ProductSkin, NamesEveryWidgetTheEditorsLookUp)
{
    ASSERT_NE (root, nullptr);

    const struct
    {
        const char* name;
        // The expected class is a template argument and cannot be stored as a value, so each row
        // wraps its own typed lookup in a function.
        std::function<bool (const juce::String&)> hasExpectedClass;
    } widgets[] = {
        { "PresetName", [&] (auto& n) { return skin.findComponent<PresetNameDisplay> (n) != nullptr; } },
        { "Settings", [&] (auto& n) { return skin.findComponent<ImgButton> (n) != nullptr; } },
        { "Undo", [&] (auto& n) { return skin.findComponent<ImgButton> (n) != nullptr; } },
        { "Redo", [&] (auto& n) { return skin.findComponent<ImgButton> (n) != nullptr; } },
        { "LeftVUMeter", [&] (auto& n) { return skin.findComponent<ImgAnim> (n) != nullptr; } },
        { "RightVUMeter", [&] (auto& n) { return skin.findComponent<ImgAnim> (n) != nullptr; } },
        { "Analyzer Panel", [&] (auto& n) { return skin.findComponent<Panel> (n) != nullptr; } },
        { "Analyzer Placeholder", [&] (auto& n) { return skin.findComponent<Panel> (n) != nullptr; } },
        { "Analyzer Overlay", [&] (auto& n) { return skin.findComponent<Panel> (n) != nullptr; } },
        { "Open Analyzer Btn", [&] (auto& n) { return skin.findComponent<ImgButton> (n) != nullptr; } },
    };

    for (const auto& widget : widgets)
        EXPECT_TRUE (widget.hasExpectedClass (widget.name)) << widget.name;

    auto* panel = skin.findComponent<Panel> ("Analyzer Panel");
    auto* placeholder = skin.findComponent<Panel> ("Analyzer Placeholder");
    auto* overlay = skin.findComponent<Panel> ("Analyzer Overlay");
    ASSERT_TRUE (panel != nullptr && placeholder != nullptr && overlay != nullptr);
    EXPECT_EQ (placeholder->getParentComponent(), panel);
    EXPECT_EQ (overlay->getNumChildComponents(), 0) << "the overlay takes no clicks, so it may hold no control";
    EXPECT_TRUE (overlay->getBounds().contains (placeholder->getBounds())) << "the overlay frames the analyser";

    auto* openButton = skin.findComponent<ImgButton> ("Open Analyzer Btn");
    ASSERT_NE (openButton, nullptr);
    EXPECT_EQ (openButton->getParameter(), nullptr) << "the editor drives the analyser button";
    // The button may sit inside another panel, so its bounds are converted; the analyser panel is
    // a direct child of the root, so its y already counts from there.
    EXPECT_LE (boundsInRoot (*openButton, *root).getBottom(), panel->getY()) << "the button stays visible";
}

TEST_P (ProductSkin, BindsEveryProductParameterToOneControl)
{
    ASSERT_NE (root, nullptr);
    const auto found = bindings();
    auto& manager = processor.getPlugin().getParameterManager();

    // Covers indices 0 to 20 inclusive. Apart from index 16, exactly one control is asked for, so
    // a parameter bound twice fails as well as an unbound one.
    for (int index = 0; index <= 20; ++index)
    {
        const auto it = found.find (index);
        const auto count = it != found.end() ? it->second.size() : 0u;
        // "Analyzer Visible" has no control of its own: the editor toggles it from the analyser button.
        EXPECT_EQ (count, index == 16 ? 0u : 1u) << manager.getParameter (index)->getName();
    }

    const struct
    {
        const char* parameter;
        std::function<bool (juce::Component*)> isExpectedControl;
    } kinds[] = {
        { "Low Boost", [] (auto* c) { return dynamic_cast<ImgKnob*> (c) != nullptr; } },
        { "Output Volume", [] (auto* c) { return dynamic_cast<ImgKnob*> (c) != nullptr; } },
        { "Mid High Frequency", [] (auto* c) { return dynamic_cast<ImgSwitch*> (c) != nullptr; } },
        { "Amplifier Mode", [] (auto* c) { return dynamic_cast<ImgSwitch*> (c) != nullptr; } },
        { "Active", [] (auto* c) { return dynamic_cast<ImgButton*> (c) != nullptr; } },
        { "RTA Resolution", [] (auto* c) { return dynamic_cast<ImgSwitch*> (c) != nullptr; } },
        { "RTA Response", [] (auto* c) { return dynamic_cast<ImgButton*> (c) != nullptr; } },
        { "Preset Name", [] (auto* c) { return dynamic_cast<PresetNameDisplay*> (c) != nullptr; } },
        { "About", [] (auto* c) { return dynamic_cast<ImgButton*> (c) != nullptr; } },
    };

    for (const auto& kind : kinds)
    {
        const auto it = found.find (manager.getParameterByName (kind.parameter)->getIndex());
        // Checked before use because an unbound parameter has no entry. An entry that exists holds
        // at least one widget, so front() is valid.
        ASSERT_TRUE (it != found.end()) << kind.parameter;
        EXPECT_TRUE (kind.isExpectedControl (it->second.front())) << kind.parameter;
    }

    // count() on the map is 0 or 1 per key: it tells whether the action has a control at all,
    // however many there are.
    for (const auto* action : { "Preset Previous", "Preset Next", "Preset Browse", "Preset Save" })
        EXPECT_EQ (found.count (manager.getParameterByName (action)->getIndex()), 1u) << action;
}

TEST_P (ProductSkin, DrawsEveryWidgetFromItsOwnArt)
{
    ASSERT_NE (root, nullptr);
    // Counts the widgets that can show a placeholder, so the minimum of 30 below fails if the walk
    // finds too few and its checks hardly ran.
    int numImageWidgets = 0;

    forEachComponent (*root,
                      [&] (juce::Component& component)
                      {
                          EXPECT_EQ (dynamic_cast<Include*> (&component), nullptr)
                              << "controls inside an include would escape the editor's undo";

                          if (auto* widget = dynamic_cast<WidgetIcon*> (&component))
                          {
                              ++numImageWidgets;
                              EXPECT_EQ (widget->getIcon(), nullptr) << component.getName() << " shows a placeholder";
                          }

                          // A strip with a single frame would look the same at each value.
                          if (auto* strip = dynamic_cast<ImageStripComponent*> (&component))
                              EXPECT_GT (strip->getNumFrames(), 1) << component.getName();
                      });

    EXPECT_GE (numImageWidgets, 30);

    // The text face of the preset name and the analyser's read-out is embedded, not borrowed from the system.
    EXPECT_EQ (skin.getFont ("font-library/DejaVuSans.ttf").getTypefaceName(), "DejaVu Sans");
}

// Runs each test above once per width. The number selects the package file and is also the root
// width expected of it.
INSTANTIATE_TEST_SUITE_P (Sizes, ProductSkin, ::testing::Values (1180, 2360));
