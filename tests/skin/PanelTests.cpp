/*
 * Builds panels from XML snippets through an in-memory skin and checks their size, painting,
 * ownership of widgets, name registration and listener wiring. Widgets are created while their
 * panel is being built, land in its control list and its child components, and enter the skin's
 * name map, where findComponent() looks them up. The skin, and any parameters behind it, are
 * declared before the panel in each test so that they outlive it.
 */
#include <gtest/gtest.h>

#include "skin/ImgAnim.h"
#include "skin/ImgKnob.h"
#include "skin/Include.h"
#include "skin/Panel.h"
#include "support/JucePrinters.h"
#include "support/MemorySkin.h"

namespace
{
// The skin returns a general component, so the pointer is cast and ownership moves over: the first
// owner releases it, leaving the returned one as the only one to delete it. Another type of
// component fails the test and gives null.
std::unique_ptr<Panel> makePanel (Skin& skin, const juce::String& xml)
{
    auto built = skin.createComponent (elementOf (xml));
    auto* panel = dynamic_cast<Panel*> (built.get());
    EXPECT_NE (panel, nullptr) << xml;
    built.release();
    return std::unique_ptr<Panel> (panel);
}

/** Writes its name into a log when it is destroyed. */
struct Tracked : public juce::Component
{
    Tracked (const juce::String& name, juce::StringArray& log) : juce::Component (name), deaths (log) {}
    ~Tracked() override { deaths.add (getName()); }

    juce::StringArray& deaths;
};

// Keeps one entry per call, repeats included, so a listener registered twice would show up as a
// size of 2.
struct Counter : public ParameterController::Listener
{
    void controllerValueChanged (ParameterController* controller) override { heard.add (controller); }

    juce::Array<ParameterController*> heard;
};
} // namespace

TEST (Panel, TakesItsSizeFromTheBackgroundOrItsAttributes)
{
    struct Case
    {
        const char* attributes;
        juce::Rectangle<int> bounds;
        bool paintsBackground;
    };

    // A background image that is found decides the size: 300 by 120 wins over w=500. Without one,
    // w and h count only if both are given and positive, as in 500 by 40; a zero, negative or
    // absent value drops both and gives 200 by 200.
    const Case cases[] = {
        { "x=\"7\" y=\"9\" background=\"back.png\" w=\"500\"", { 7, 9, 300, 120 }, false },
        { "background=\"missing.png\" w=\"500\" h=\"40\"", { 0, 0, 500, 40 }, true },
        { "w=\"0\" h=\"50\"", { 0, 0, 200, 200 }, true },
        { "w=\"80\"", { 0, 0, 200, 200 }, true },
        { "w=\"80\" h=\"-3\"", { 0, 0, 200, 200 }, true },
        { "w=\"80\" h=\"30\"", { 0, 0, 80, 30 }, true },
    };

    for (const auto& c : cases)
    {
        MemorySkin skin;
        skin.images["back.png"] = juce::Image (juce::Image::RGB, 300, 120, true);
        // The single blue pixel lies in the bottom right corner of the image, the very pixel
        // sampled below. Blue there means the image was drawn, red means the bkgCol fill was.
        skin.images["back.png"].setPixelAt (299, 119, juce::Colours::blue);

        const auto panel = makePanel (skin, juce::String ("<Panel bkgCol=\"FFFF0000\" ") + c.attributes + "/>");
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getBounds(), c.bounds) << c.attributes;

        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        juce::Graphics g (image);
        panel->paint (g);
        const auto corner = image.getPixelAt (panel->getWidth() - 1, panel->getHeight() - 1);
        EXPECT_EQ (corner, c.paintsBackground ? juce::Colours::red : juce::Colours::blue) << c.attributes;
    }

    MemorySkin skin;
    // An invalid element gives empty bounds, not the 200 by 200 that a valid element without a
    // size gets.
    const Panel invalid ({}, skin);
    EXPECT_EQ (invalid.getBounds(), juce::Rectangle<int>());
}

TEST (Panel, OwnsTheWidgetsItBuildsAndSkipsUnknownOnes)
{
    MemorySkin skin;
    const auto panel = makePanel (skin, "<Panel name=\"Root\"><controls>"
                                        "<Knob name=\"Unknown\"/><Label name=\"A\" x=\"5\"/><ImgAnim name=\"B\"/>"
                                        "<Panel name=\"Inner\" w=\"10\" h=\"10\"/></controls></Panel>");

    ASSERT_EQ (panel->getControls().size(), 3);
    EXPECT_EQ (panel->getNumChildComponents(), 3);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (panel->getChildComponent (i), panel->getControls()[i]) << "in document order, last on top";
        EXPECT_TRUE (panel->getControls()[i]->isVisible());
    }

    EXPECT_EQ (panel->getControls()[0]->getName(), "A");
    EXPECT_EQ (panel->getControls()[0]->getX(), 5);
    EXPECT_EQ (skin.findComponent<Panel> ("Inner"), panel->getControls()[2]);
}

TEST (Panel, AddControlTakesEachWidgetOnceAndDeletesLastFirst)
{
    // Declared outside the block because the widgets write into it while the panel is being
    // destroyed.
    juce::StringArray deaths;
    {
        MemorySkin skin;
        Panel panel (elementOf ("<Panel/>"), skin);
        auto* first = new Tracked ("first", deaths);
        auto* second = new Tracked ("second", deaths);

        panel.addControl (nullptr);
        panel.addControl (first);
        panel.addControl (second);
        panel.addControl (first);

        EXPECT_EQ (panel.getControls().size(), 2);
        EXPECT_EQ (panel.getChildComponent (1), first) << "added again: brought to the top";
        EXPECT_TRUE (deaths.isEmpty());
    }

    // Adding "first" again raised it among the child components but did not move it in the control
    // list, which is still first, second. Deleting from the end of that list gives second, first;
    // had it moved, the order would be reversed.
    EXPECT_EQ (deaths, juce::StringArray ({ "second", "first" }));
}

TEST (Panel, WidgetsRegisterTheirNamesBeforeTheirPanel)
{
    MemorySkin skin;
    skin.texts["Main.vq7gui"] = "<PluginEditor gui_ver=\"10102\"><Panel name=\"Meter\"><controls>"
                                "<ImgAnim name=\"Meter\"/><Panel name=\"Box\"><controls><ImgAnim name=\"Box\"/>"
                                "<ImgKnob name=\"LeftVUMeter\"/><ImgAnim name=\"LeftVUMeter\"/></controls></Panel>"
                                "</controls></Panel></PluginEditor>";

    // In both Meter and Box a panel shares its name with a widget inside it, and the inner widget
    // keeps the name. The two LeftVUMeter widgets are siblings, so there document order decides
    // and the knob wins.
    const auto root = skin.build ({});
    ASSERT_NE (dynamic_cast<Panel*> (root.get()), nullptr);
    EXPECT_EQ (root->getName(), "Meter") << "keeps the name it was built with";

    EXPECT_EQ (skin.findComponent<Panel> ("Meter"), nullptr) << "its widget took the name first";
    EXPECT_NE (skin.findComponent<ImgAnim> ("Meter"), nullptr);
    EXPECT_NE (skin.findComponent<ImgAnim> ("Box"), nullptr);
    EXPECT_NE (skin.findComponent<ImgKnob> ("LeftVUMeter"), nullptr);
    EXPECT_EQ (skin.findComponent<ImgAnim> ("LeftVUMeter"), nullptr) << "the first of a name keeps it";
}

TEST (Panel, AddControllerListenerReachesEveryBoundWidgetOnceButNotIncludedOnes)
{
    SkinTestParameters parameters;
    MemorySkin skin (&parameters.manager);
    skin.texts["Shared.vq7gui"] = "<PluginEditor><Panel><controls><ImgKnob name=\"Included\" param=\"Gain\"/>"
                                  "</controls></Panel></PluginEditor>";

    const auto root = makePanel (
        skin, "<Panel><controls>"
              "<ImgKnob name=\"Plain\" param=\"Gain\"/>"
              "<ImgKnob name=\"Captioned\" param=\"Level\"><Container type=\"Label\" label=\"Level\"/></ImgKnob>"
              "<Panel><controls><Panel><controls><ImgAnim name=\"Deep\"/></controls></Panel></controls></Panel>"
              "<Label name=\"Text\"/>"
              "<Include name=\"Inc\" source=\"Shared\"/>"
              "</controls></Panel>");

    auto* captioned = skin.findComponent<ImgKnob> ("Captioned");
    ASSERT_NE (captioned, nullptr);
    ASSERT_NE (captioned->getContainer(), nullptr);
    // The knob is therefore not a direct child of the panel, and the listener has to reach it
    // through its container.
    ASSERT_EQ (captioned->getParentComponent(), captioned->getContainer()) << "the container holds the knob";

    Counter counter;
    Panel::addControllerListener (root.get(), &counter);
    Panel::addControllerListener (root.get(), &counter);

    // Deep sits two panels further down and has no param attribute, so being reached does not
    // depend on a bound parameter.
    const char* reached[] = { "Plain", "Captioned", "Deep" };

    for (const auto* name : reached)
    {
        auto* controller = skin.findComponent<ParameterController> (name);
        ASSERT_NE (controller, nullptr) << name;
        controller->notifyValueChanged();
        EXPECT_EQ (counter.heard.size(), 1) << name << " hears the listener exactly once";
        EXPECT_EQ (counter.heard.getFirst(), controller) << name;
        counter.heard.clear();
    }

    auto* included = skin.findComponent<ParameterController> ("Included");
    ASSERT_NE (included, nullptr) << "the included panel's widgets are in the skin's map";
    EXPECT_FALSE (included->hasListener (&counter));

    // A null root must be accepted and do nothing.
    Panel::addControllerListener (nullptr, &counter);
}
