/*
 * Checks how an Include element pulls the first panel of another description into a skin, and how
 * it falls back to a placeholder when it can't. The early tests keep descriptions as texts in a
 * MemorySkin, build an Include from XML and look at its bounds, its content and the skin's name
 * map. The later ones write a signed package to a temporary folder and build a PackageSkin from
 * it, so that sources and images come from package entries. What a build returns is held in a
 * local while its parts are looked up by name.
 */
#include <gtest/gtest.h>

#include "skin/ImgAnim.h"
#include "skin/ImgKnob.h"
#include "skin/Include.h"
#include "skin/PackageSkin.h"
#include "skin/Panel.h"
#include "support/MemorySkin.h"
#include "support/RecordingPlugin.h"
#include "support/TempFolder.h"
#include "support/TestPackages.h"

using namespace TestPackages;

namespace
{
// Builds the element through the skin's own factory and hands it over with its real type. The cast
// comes before the release, so that ownership moves to the new pointer and the object isn't
// deleted with the old one.
std::unique_ptr<Include> makeInclude (Skin& skin, const juce::String& xml)
{
    auto built = skin.createComponent (elementOf (xml));
    auto* include = dynamic_cast<Include*> (built.get());
    EXPECT_NE (include, nullptr) << xml;
    built.release();
    return std::unique_ptr<Include> (include);
}

juce::String description (const juce::String& panelXml)
{
    return "<PluginEditor gui_ver=\"10102\">" + panelXml + "</PluginEditor>";
}

/** Whether the include shows its placeholder: the icon, 100 x 100 at its place, in a black outline. */
void expectPlaceholder (Include& include, const juce::String& what)
{
    EXPECT_EQ (include.getIncluded(), nullptr) << what;
    EXPECT_NE (include.getIcon(), nullptr) << what;
    EXPECT_EQ (include.getWidth(), 100) << what;
    EXPECT_EQ (include.getHeight(), 100) << what;

    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    // Calling paint directly draws the include alone, without child components. Black at the edges
    // and a clear centre therefore mean an outline and not a filled square.
    include.paint (g);
    EXPECT_EQ (image.getPixelAt (0, 50), juce::Colours::black) << what;
    EXPECT_EQ (image.getPixelAt (99, 99), juce::Colours::black) << what;
    EXPECT_EQ (image.getPixelAt (50, 50), juce::Colour()) << what;
}
} // namespace

TEST (Include, PlacesTheFirstPanelOfTheSourceDescription)
{
    MemorySkin skin;
    // The label before the panel is skipped, Block is taken as the first panel and Second is left
    // unbuilt. The size 90 x 30 comes from Block, the position 12, 34 from the include.
    skin.texts["Meters.vq7gui"] = description ("<Label name=\"Stray\"/><Panel name=\"Block\" w=\"90\" h=\"30\">"
                                               "<controls><ImgAnim name=\"LeftVUMeter\"/></controls></Panel>"
                                               "<Panel name=\"Second\"/>");

    const auto include = makeInclude (skin, "<Include name=\"Inc\" x=\"12\" y=\"34\" source=\"Meters\"/>");
    auto* panel = dynamic_cast<Panel*> (include->getIncluded());

    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getName(), "Block");
    EXPECT_EQ (include->getBounds(), juce::Rectangle<int> (12, 34, 90, 30));
    EXPECT_EQ (panel->getParentComponent(), include.get());
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (include->getIcon(), nullptr);

    EXPECT_EQ (skin.findComponent<ImgAnim> ("LeftVUMeter"), panel->getControls()[0]) << "one name map for both";
    EXPECT_EQ (skin.findComponent<Panel> ("Block"), panel);
    EXPECT_EQ (skin.findComponent<Include> ("Inc"), include.get());
    EXPECT_EQ (skin.findComponent<Panel> ("Second"), nullptr);
    EXPECT_EQ (skin.findComponent<juce::Label> ("Stray"), nullptr);
}

TEST (Include, ShowsThePlaceholderWithoutAUsableDescription)
{
    // Tag names are matched with their case, so <panel/> doesn't count as a panel. Panels are
    // sought below the root, so a Panel that is the root itself doesn't count either.
    const struct
    {
        const char* what;
        const char* source;
        const char* text; // null: no resource
    } cases[] = {
        { "missing", "Missing", nullptr },
        { "no source", nullptr, nullptr },
        { "not XML", "Broken", "<PluginEditor><Panel>" },
        { "no panel", "Empty", "<PluginEditor><Label/><panel/></PluginEditor>" },
        { "its own root is no description", "Bare", "<Panel/>" },
    };

    for (const auto& c : cases)
    {
        MemorySkin skin;

        if (c.text != nullptr)
            skin.texts[juce::String (c.source) + ".vq7gui"] = c.text;

        const auto include =
            makeInclude (skin, c.source != nullptr ? "<Include x=\"3\" source=\"" + juce::String (c.source) + "\"/>"
                                                   : juce::String ("<Include x=\"3\"/>"));
        expectPlaceholder (*include, c.what);
        // A failed include keeps the position from its own element; only the size falls back to
        // 100 x 100.
        EXPECT_EQ (include->getX(), 3) << c.what;
    }

    MemorySkin skin;
    Include invalid ({}, skin);
    expectPlaceholder (invalid, "invalid element");
}

TEST (Include, ADescriptionThatIncludesItselfEndsInAPlaceholder)
{
    MemorySkin skin;
    // A holds B, and B holds both A and itself. Building A opens B inside it; there ToA meets A
    // and ToSelf meets B while both are still being built, so each ends as a placeholder instead
    // of recursing without end.
    skin.texts["A.vq7gui"] = description ("<Panel name=\"PanelA\"><controls><Include name=\"ToB\" source=\"B\"/>"
                                          "</controls></Panel>");
    skin.texts["B.vq7gui"] = description ("<Panel name=\"PanelB\"><controls><Include name=\"ToA\" source=\"A\"/>"
                                          "<Include name=\"ToSelf\" source=\"B\"/></controls></Panel>");

    const auto include = makeInclude (skin, "<Include source=\"A\"/>");

    ASSERT_NE (skin.findComponent<Panel> ("PanelB"), nullptr) << "A includes B";
    for (const auto* name : { "ToA", "ToSelf" })
    {
        auto* cycle = skin.findComponent<Include> (name);
        ASSERT_NE (cycle, nullptr) << name;
        expectPlaceholder (*cycle, name);
    }

    // Asks the same skin for B once more after the first build is over, so a source that was
    // refused inside the cycle must be accepted again.
    const auto again = makeInclude (skin, "<Include name=\"Again\" source=\"B\"/>");
    EXPECT_NE (again->getIncluded(), nullptr) << "the guard lasts only while a description is built";
}

//======================================================================================================================
namespace
{
// The picture is plain grey because the tests use its size alone: bounds and frame counts follow
// from it.
PackageWriter::Entry pngEntry (const juce::String& name, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::darkgrey);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream stream (bytes, false);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    // Flushing trims the block to the bytes really written. It has to come before the return,
    // which copies the block while the stream is still alive.
    stream.flush();
    return { name, bytes };
}

/** A skin package written in the test folder, with an outside description next to it that no include may reach. */
class IncludeFromPackage : public TempFolderTest
{
protected:
    // Writes the package to Skins/Large.vq7skin and opens it with the test key's public half. The
    // strips are sized for their frames: 48 x 1536 pixels make 32 knob frames of 48 x 48, and 12 x
    // 1600 make 20 meter frames of 12 x 80.
    std::unique_ptr<PackageSkin> makeSkin()
    {
        const std::vector<PackageWriter::Entry> entries {
            textEntry ("Main.vq7gui",
                       description ("<Panel name=\"Root\" background=\"gfx/back.png\"><controls>"
                                    "<ImgKnob name=\"GainKnob\" x=\"10\" y=\"10\" img=\"gfx/knob_32.png\" "
                                    "param=\"Gain\"/>"
                                    "<Include name=\"Meters\" x=\"100\" source=\"gfx/Meters\"/>"
                                    "<Include name=\"Escape\" source=\"../Outside\"/>"
                                    "<Include name=\"Absolute\" source=\"" +
                                    getFolder().getChildFile ("Outside").getFullPathName() +
                                    "\"/>"
                                    "</controls></Panel>")),
            textEntry ("gfx/Meters.vq7gui", description ("<Panel name=\"MeterBlock\" w=\"50\" h=\"90\"><controls>"
                                                         "<ImgAnim name=\"LeftVUMeter\" img=\"gfx/vu_20.png\"/>"
                                                         "</controls></Panel>")),
            pngEntry ("gfx/back.png", 400, 200),
            pngEntry ("gfx/knob_32.png", 48, 48 * 32),
            pngEntry ("gfx/vu_20.png", 12, 80 * 20),
        };

        // This is a valid description one folder above the package, where ../Outside would lead
        // from there; the absolute source names the same file. A placeholder can then not be put
        // down to a missing or broken file.
        const auto outside = description ("<Panel name=\"Outside\"/>");
        EXPECT_TRUE (getFolder().getChildFile ("Outside.vq7gui").replaceWithText (outside));

        const auto bytes = signedPackage (entries);
        const auto file = getFolder().getChildFile ("Skins").getChildFile ("Large.vq7skin");
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return std::make_unique<PackageSkin> (file, plugin, testKey().publicKey);
    }

    // Shared by the skin and the checks on its parameters. As a fixture member it outlives the
    // skins, which are locals of the tests.
    RecordingPlugin plugin;
};
} // namespace

TEST_F (IncludeFromPackage, BuildsTheEditorsPanelFromItsPackage)
{
    const auto skin = makeSkin();
    const auto root = skin->build ({});
    auto* panel = dynamic_cast<Panel*> (root.get());

    ASSERT_NE (panel, nullptr);
    // Root states no size, so it takes that of its background image, 400 x 200.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 400, 200));

    auto* knob = skin->findComponent<ImgKnob> ("GainKnob");
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (10, 10, 48, 48));
    EXPECT_EQ (knob->getNumFrames(), 32);
    EXPECT_EQ (knob->getParameter(), plugin.getParameterManager().getParameterByName ("Gain"));
    // The knob holds the position within the range, not the decibels: (0 + 10) / 20 = 0.5.
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.5) << "Gain 0 dB of -10 to 10";

    auto* meter = skin->findComponent<ImgAnim> ("LeftVUMeter");
    ASSERT_NE (meter, nullptr) << "widgets of an included description are found by name";
    EXPECT_EQ (meter->getNumFrames(), 20);
    EXPECT_EQ (meter->getBounds(), juce::Rectangle<int> (0, 0, 12, 80));
    EXPECT_EQ (skin->findComponent<Include> ("Meters")->getBounds(), juce::Rectangle<int> (100, 0, 50, 90));
}

TEST_F (IncludeFromPackage, IncludesNeverReachOutsideThePackage)
{
    const auto skin = makeSkin();
    const auto root = skin->build ({});
    ASSERT_NE (root, nullptr);

    for (const auto* name : { "Escape", "Absolute" })
    {
        auto* include = skin->findComponent<Include> (name);
        ASSERT_NE (include, nullptr) << name;
        EXPECT_EQ (include->getIncluded(), nullptr) << name;
        EXPECT_NE (include->getIcon(), nullptr) << name;
    }

    EXPECT_EQ (skin->findComponent<Panel> ("Outside"), nullptr);
}
