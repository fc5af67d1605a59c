/*
 * Exercises Skin from a GUI description to finished widgets: the version check, the id, the choice
 * of the panel to build, the name lookup, the attributes of the standard widgets, and fonts made
 * from resource bytes. The tests put XML and font bytes into the maps of an in-memory skin, call
 * loadGui, build, createComponent or getFont, and check what comes back and what findComponent
 * then finds. The skin keeps state between calls, such as the last error, the name map and the
 * loaded fonts, so a test that needs a clean start makes a new one. Widgets are held in locals
 * while they are looked up by name.
 */
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "BinaryData.h"
#include "skin/Panel.h"
#include "skin/Skin.h"
#include "ui/ColourEditor.h"

namespace
{
/** A skin whose GUI descriptions and resources are held in memory; it counts the resource reads. */
class ResourceSkin : public Skin
{
public:
    ResourceSkin() : Skin (nullptr) {}

    juce::Image getImage (const juce::String&) override { return {}; }
    // Uses count() because operator[] would add an empty entry, and the next query for the same
    // name would then answer true.
    bool hasResource (const juce::String& name) override { return resources.count (name) > 0; }
    juce::String getResourceText (const juce::String& name) override { return resources[name].toString(); }

    juce::ValueTree getGuiTree (const juce::String& guiName) override
    {
        // An empty name stands for the main description, which is why the tests pass {}. A name
        // that was not set yields an empty string, which does not parse and so ends as an invalid
        // tree, the same result as for malformed XML.
        const auto xml = juce::parseXML (guis[guiName.isEmpty() ? "Main.vq7gui" : guiName]);
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    void readResource (const juce::String& name, juce::MemoryBlock& destination) override
    {
        // Counted before the lookup, so a request for a missing resource would show up in the
        // count too. The font tests rely on this to prove that no such request is made.
        ++numReads;
        if (hasResource (name))
            destination.append (resources[name].getData(), resources[name].getSize());
    }

    // Keeps names in call order rather than pointers, so the list can still be checked after the
    // widgets are gone.
    void componentCreated (juce::Component& widget) override { created.add (widget.getName()); }

    std::map<juce::String, juce::String> guis;
    std::map<juce::String, juce::MemoryBlock> resources;
    int numReads = 0;
    juce::StringArray created;
};

// Text that does not parse gives an invalid tree instead of failing here, so a typo in a test's
// XML shows up as a widget that was not made.
juce::ValueTree element (const juce::String& xml)
{
    const auto parsed = juce::parseXML (xml);
    return parsed != nullptr ? juce::ValueTree::fromXml (*parsed) : juce::ValueTree();
}

// Makes a minimal description whose single panel can be built. A null version leaves the gui_ver
// attribute out altogether, which differs from giving it an empty value.
juce::String withVersion (const char* guiVersion)
{
    return juce::String ("<PluginEditor application=\"Tests\"") +
           (guiVersion != nullptr ? juce::String (" gui_ver=\"") + guiVersion + "\"" : juce::String()) +
           "><Panel name=\"Root\"/></PluginEditor>";
}

// The block holds its own copy of the font file. Raw bytes can be a global here, whereas a
// juce::Font built this early would reach the typeface cache before it exists.
const juce::MemoryBlock dejaVuBytes (BinaryData::DejaVuSans_ttf, (size_t) BinaryData::DejaVuSans_ttfSize);
} // namespace

//======================================================================================================================
TEST (Skin, AcceptsOnlyTheCodesGuiVersion)
{
    // The attribute is read as hexadecimal digits with other characters skipped: "0x0001 0102"
    // gives 0x00010102, which matches the code. The dots of "1.1.2" vanish as well, leaving 0x112,
    // which is smaller than 0x10102 and so counts as older. A missing attribute reads as 0 and is
    // older for the same reason.
    const struct
    {
        const char* guiVersion; // null: no attribute
        int readsAs;
        const char* error;
    } cases[] = {
        { "10102", 0x10102, "" },
        { "1.1.2", 0x112, "Skin is not compatible. Skin is older than current code." },
        { "10103", 0x10103, "Skin is not compatible. Current code is older than skin." },
        { "0x0001 0102", 0x10102, "" },
        { nullptr, 0, "Skin is not compatible. Skin is older than current code." },
    };

    for (const auto& c : cases)
    {
        // Streaming a null char pointer is undefined, so the case without a version needs a
        // printable name for the failure messages.
        const auto name = c.guiVersion != nullptr ? c.guiVersion : "none";
        ResourceSkin skin;
        skin.guis["Main.vq7gui"] = withVersion (c.guiVersion);

        EXPECT_EQ (skin.loadGui ({}).isValid(), juce::String (c.error).isEmpty()) << name;
        // Version, error and application are checked for the rejected cases too: a refused
        // description still leaves its details readable, although loadGui returns an invalid tree.
        EXPECT_EQ (skin.getGuiVersion(), c.readsAs) << name;
        EXPECT_EQ (skin.getLastError(), c.error) << name;
        EXPECT_EQ (skin.getApplication(), "Tests") << name;

        if (juce::String (c.error).isNotEmpty())
        {
            EXPECT_EQ (skin.build ({}), nullptr) << name;
        }
    }

    // parseGuiVersion treats dotted text differently from the attribute: each part is a decimal
    // number that fills one byte. In "2.300.17", 2 gives 0x02, 300 is 0x12c and keeps 0x2c, and 17
    // gives 0x11, together 0x022c11.
    EXPECT_EQ (Skin::getCodeGuiVersion(), 0x010102);
    EXPECT_EQ (Skin::parseGuiVersion ("2.300.17"), 0x022c11) << "each part keeps its low byte";
}

TEST (Skin, AMissingDescriptionLeavesTheLastErrorAlone)
{
    // An outdated description first produces an error, then a malformed and an absent one are
    // tried. Both must return nothing without clearing or replacing that error.
    ResourceSkin skin;
    skin.guis["Old.vq7gui"] = withVersion ("10101");
    skin.guis["Main.vq7gui"] = "<PluginEditor";

    EXPECT_EQ (skin.build ("Old.vq7gui"), nullptr);
    // Copied now, so the later comparison is against the text as it stood before the other two
    // builds.
    const auto error = skin.getLastError();
    EXPECT_TRUE (error.isNotEmpty());

    EXPECT_EQ (skin.build ({}), nullptr) << "not XML";
    EXPECT_EQ (skin.build ("Missing.vq7gui"), nullptr);
    EXPECT_EQ (skin.getLastError(), error);

    // With no earlier error to keep, a missing description must leave the error empty, which shows
    // that it reports none of its own.
    ResourceSkin fresh;
    EXPECT_EQ (fresh.build ({}), nullptr);
    EXPECT_EQ (fresh.getLastError(), "");
}

TEST (Skin, BuildsTheFirstPanelOnly)
{
    ResourceSkin skin;
    // The label before the panel and the second panel are siblings of the first one, so they must
    // be skipped, while the label inside the first panel's controls element must be made.
    skin.guis["Main.vq7gui"] = "<PluginEditor gui_ver=\"10102\"><Label name=\"Before\"/>"
                               "<Panel name=\"First\"><controls><Label name=\"Inner\"/></controls></Panel>"
                               "<Panel name=\"Second\"/></PluginEditor>";

    // Kept in a local so that the panel is still alive during the lookups below.
    const auto root = skin.build ({});
    ASSERT_NE (dynamic_cast<Panel*> (root.get()), nullptr);
    EXPECT_EQ (skin.findComponent<Panel> ("First"), root.get());
    EXPECT_NE (skin.findComponent<juce::Label> ("Inner"), nullptr);
    EXPECT_EQ (skin.findComponent<juce::Component> ("Second"), nullptr);
    EXPECT_EQ (skin.findComponent<juce::Component> ("Before"), nullptr);
}

TEST (Skin, BuildsNothingButAPanel)
{
    ResourceSkin skin;
    // Element names are case-sensitive, so "panel" does not count as a Panel, and a top-level
    // label is not built in its place. The version matches, hence the empty error at the end.
    skin.guis["Main.vq7gui"] = "<PluginEditor gui_ver=\"10102\"><Label name=\"L\"/><panel name=\"P\"/></PluginEditor>";

    EXPECT_EQ (skin.build ({}), nullptr);
    EXPECT_EQ (skin.findComponent<juce::Component> ("L"), nullptr);
    EXPECT_EQ (skin.getLastError(), "");
}

TEST (Skin, ReadsTheIdFromItsFixedDigitPlaces)
{
    // Digits are taken from character places 0-7, 9-12, 14-17, 19-22 and 24-35. What stands in the
    // four gaps does not matter, and text after place 35 is ignored. A place that is missing or
    // holds no hexadecimal digit reads as 0: the "g" at place 7 turns 01234567 into 01234560 and
    // shifts nothing after it.
    const struct
    {
        const char* text;
        const char* uuid;
    } cases[] = {
        { "01234567-89ab-cdef-0123-456789ABCDEF", "0123456789abcdef0123456789abcdef" },
        { "01234567x89abZcdef 0123{456789ABCDEF", "0123456789abcdef0123456789abcdef" },
        { "01234567-89ab-cdef-0123-456789ABCDEF-and-more", "0123456789abcdef0123456789abcdef" },
        { "01234567-89ab", "0123456789ab00000000000000000000" },
        { "0123456g-89ab-cdef-0123-456789ABCDEF", "0123456089abcdef0123456789abcdef" },
        { "", "00000000000000000000000000000000" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Skin::parseId (c.text).toString(), c.uuid) << "\"" << c.text << "\"";

    ResourceSkin skin;
    skin.guis["Main.vq7gui"] = "<PluginEditor gui_ver=\"10102\" id=\"01234567-89ab-cdef-0123-456789abcdef\"/>";
    ASSERT_TRUE (skin.loadGui ({}).isValid());
    EXPECT_EQ (skin.getId().toString(), "0123456789abcdef0123456789abcdef");

    // The same skin loads again without an id, so this also proves that the id of the previous
    // load does not linger. A description without a panel is still valid for loadGui.
    skin.guis["Main.vq7gui"] = "<PluginEditor gui_ver=\"10102\"/>";
    ASSERT_TRUE (skin.loadGui ({}).isValid());
    EXPECT_TRUE (skin.getId().isNull()) << "a missing id is the null id";
}

//======================================================================================================================
TEST (Skin, TheFirstWidgetOfANameKeepsIt)
{
    // The widgets stay in locals to the end of the test, so a lookup that finds nothing is due to
    // the map and not to a destroyed widget. The list box loses to the tree view because both are
    // registered under the empty name.
    ResourceSkin skin;
    const auto first = skin.createComponent (element ("<Label name=\"Level\" text=\"first\"/>"));
    const auto second = skin.createComponent (element ("<Label name=\"Level\" text=\"second\"/>"));
    const auto button = skin.createComponent (element ("<TextButton name=\"Go\"/>"));
    const auto unnamed = skin.createComponent (element ("<TreeView/>"));
    const auto unnamedToo = skin.createComponent (element ("<ListBox/>"));

    ASSERT_NE (second, nullptr);
    EXPECT_EQ (skin.findComponent<juce::Label> ("Level"), first.get());
    EXPECT_EQ (second->getName(), "Level") << "it keeps the name it was made with";
    EXPECT_EQ (skin.findComponent<juce::TreeView> (""), unnamed.get()) << "the empty name is a name";
    EXPECT_EQ (skin.findComponent<juce::ListBox> (""), nullptr);
    EXPECT_EQ (skin.findComponent<juce::TextButton> ("Level"), nullptr) << "a label is no button";
    // The lookup accepts a base class of the widget as well as its exact type, while the label
    // above is refused as a TextButton.
    EXPECT_EQ (skin.findComponent<juce::Button> ("Go"), button.get());
    EXPECT_EQ (skin.findComponent<juce::Component> ("level"), nullptr) << "names match exactly";
    EXPECT_EQ (skin.findComponent<juce::Component> ("Nothing"), nullptr);

    // The first two labels are still alive here, so "Level" can disappear only because loading
    // reset the map. The name is then free for the third label.
    skin.guis["Main.vq7gui"] = withVersion ("10102");
    skin.loadGui ({});
    EXPECT_EQ (skin.findComponent<juce::Component> ("Level"), nullptr) << "every load starts a new map";
    const auto third = skin.createComponent (element ("<Label name=\"Level\"/>"));
    EXPECT_EQ (skin.findComponent<juce::Label> ("Level"), third.get());
}

TEST (Skin, EveryWidgetMadeIsHandedToTheHookRegisteredOrNot)
{
    ResourceSkin skin;
    // The second "Level" loses the name but is still reported, while the unknown Knob is never
    // made and so adds nothing to the list.
    skin.guis["Main.vq7gui"] = "<PluginEditor gui_ver=\"10102\"><Panel name=\"Root\"><controls><Label name=\"Level\"/>"
                               "<Label name=\"Level\"/><Knob name=\"Unknown\"/></controls></Panel></PluginEditor>";

    // The built panel is destroyed at the end of this statement. The check below needs just the
    // recorded names.
    ASSERT_NE (skin.build ({}), nullptr);
    EXPECT_EQ (skin.created, juce::StringArray ("Level", "Level", "Root")) << "the panel's widgets come first";
}

TEST (Skin, UnknownTypesAndInvalidElementsMakeNothing)
{
    ResourceSkin skin;
    // The lower-case "label" shows that types match exactly. "font" and "Container" have a meaning
    // as children of a widget's element but make no widget themselves.
    const char* unknown[] = { "<label name=\"A\"/>", "<Knob name=\"A\"/>", "<font name=\"A\"/>", "<Container/>" };

    for (const auto* xml : unknown)
        EXPECT_EQ (skin.createComponent (element (xml)), nullptr) << xml;

    // A default-constructed tree is invalid, as is the result of a failed parse, and must be
    // tolerated.
    EXPECT_EQ (skin.createComponent ({}), nullptr);
    EXPECT_EQ (skin.findComponent<juce::Component> ("A"), nullptr) << "nothing was registered";
}

//======================================================================================================================
TEST (Skin, StandardWidgetsAreNamedAndPlaced)
{
    // The kind is tested by a cast, so a derived class passes too: a juce::TableListBox would also
    // satisfy the "ListBox" row.
    const struct
    {
        const char* type;
        std::function<bool (juce::Component*)> isRightKind;
    } cases[] = {
        { "ComboBox", [] (auto* c) { return dynamic_cast<juce::ComboBox*> (c) != nullptr; } },
        { "Label", [] (auto* c) { return dynamic_cast<juce::Label*> (c) != nullptr; } },
        { "ListBox", [] (auto* c) { return dynamic_cast<juce::ListBox*> (c) != nullptr; } },
        { "Table", [] (auto* c) { return dynamic_cast<juce::TableListBox*> (c) != nullptr; } },
        { "TextButton", [] (auto* c) { return dynamic_cast<juce::TextButton*> (c) != nullptr; } },
        { "TextEditor", [] (auto* c) { return dynamic_cast<juce::TextEditor*> (c) != nullptr; } },
        { "TreeView", [] (auto* c) { return dynamic_cast<juce::TreeView*> (c) != nullptr; } },
    };

    for (const auto& c : cases)
    {
        ResourceSkin skin;
        const auto widget = skin.createComponent (
            element (juce::String ("<") + c.type + " name=\"W\" x=\"5\" y=\"6\" w=\"70\" h=\"20\"/>"));

        ASSERT_NE (widget, nullptr) << c.type;
        EXPECT_TRUE (c.isRightKind (widget.get())) << c.type;
        EXPECT_EQ (widget->getName(), "W") << c.type;
        EXPECT_EQ (widget->getBounds(), juce::Rectangle<int> (5, 6, 70, 20)) << c.type;
    }

    ResourceSkin skin;
    // The position comes from the element, but the width of 1 is ignored and the missing height
    // does not matter.
    const auto colourEditor = skin.createComponent (element ("<ColourEditor name=\"C\" x=\"5\" y=\"6\" w=\"1\"/>"));
    ASSERT_NE (dynamic_cast<ColourEditor*> (colourEditor.get()), nullptr);
    EXPECT_EQ (colourEditor->getBounds(), juce::Rectangle<int> (5, 6, 100, 20)) << "it keeps its own size";

    // The element gives no colour, yet the background must be white.
    const auto tree = skin.createComponent (element ("<TreeView/>"));
    EXPECT_EQ (tree->findColour (juce::TreeView::backgroundColourId), juce::Colours::white);
}

TEST (Skin, LabelTakesOnlyTheLooksItIsGiven)
{
    ResourceSkin skin;
    const auto plain = skin.createComponent (element ("<Label text=\"Gain\"/>"));
    const auto styled = skin.createComponent (
        element ("<Label name=\"S\" text=\"Out\" justification=\"centredBottom\" txtCol=\"FF00FF00\" "
                 "bkgCol=\"80000000\" bold=\"1\" italic=\"yes\" underline=\"0\"/>"));

    const auto& label = dynamic_cast<juce::Label&> (*plain);
    // A plain juce::Label supplies the expected justification, so the test does not fix JUCE's
    // default as a number.
    const juce::Label reference;
    EXPECT_EQ (label.getText(), "Gain");
    EXPECT_EQ (label.getJustificationType(), reference.getJustificationType());
    // isColourSpecified looks at colours set on the label itself, so it tells an untouched label
    // from one given the same colour as the look-and-feel.
    EXPECT_FALSE (label.isColourSpecified (juce::Label::textColourId));
    EXPECT_FALSE (label.isColourSpecified (juce::Label::backgroundColourId));
    EXPECT_FALSE (label.getFont().isBold());

    const auto& s = dynamic_cast<juce::Label&> (*styled);
    EXPECT_EQ (s.getText(), "Out");
    // centredBottom combines horizontallyCentred, 4, with bottom, 16.
    EXPECT_EQ (s.getJustificationType().getFlags(), 20);
    EXPECT_EQ (s.findColour (juce::Label::textColourId), juce::Colour (0xff00ff00));
    EXPECT_EQ (s.findColour (juce::Label::backgroundColourId), juce::Colour (0x80000000));
    EXPECT_TRUE (s.getFont().isBold());
    EXPECT_TRUE (s.getFont().isItalic());
    EXPECT_FALSE (s.getFont().isUnderlined());
}

TEST (Skin, TextButtonReadsItsBooleans)
{
    // Case and surrounding spaces do not matter, as "  TRUE " shows, and a number other than zero
    // counts as true. Empty text is false. Each text goes into two attributes, so both are checked
    // for reading it the same way.
    const struct
    {
        const char* text;
        bool value;
    } cases[] = {
        { "1", true },  { "true", true },   { "  TRUE ", true }, { "yes", true }, { "2", true },
        { "0", false }, { "false", false }, { "no", false },     { "", false },
    };

    for (const auto& c : cases)
    {
        ResourceSkin skin;
        const auto widget = skin.createComponent (element (juce::String ("<TextButton text=\"Go\" toggleState=\"") +
                                                           c.text + "\" keyboardFocus=\"" + c.text + "\"/>"));
        const auto& button = dynamic_cast<juce::TextButton&> (*widget);
        EXPECT_EQ (button.getButtonText(), "Go");
        EXPECT_EQ (button.isToggleable(), c.value) << "\"" << c.text << "\"";
        EXPECT_EQ (button.getWantsKeyboardFocus(), c.value) << "\"" << c.text << "\"";
    }
}

TEST (Skin, TextEditorSettings)
{
    ResourceSkin skin;
    const auto editable = skin.createComponent (element ("<TextEditor name=\"E\" text=\"abc\" placeholder=\"Type\"/>"));
    const auto restricted = skin.createComponent (
        element ("<TextEditor readOnly=\"true\" multiline=\"1\" inputLen=\"3\" inputChars=\"0123456789\" "
                 "selectAll=\"1\"/>"));

    auto& e = dynamic_cast<juce::TextEditor&> (*editable);
    EXPECT_EQ (e.getText(), "abc");
    EXPECT_EQ (e.getTextToShowWhenEmpty(), "Type");
    EXPECT_FALSE (e.isReadOnly());
    EXPECT_TRUE (e.isCaretVisible());
    EXPECT_FALSE (e.isColourSpecified (juce::TextEditor::backgroundColourId));
    EXPECT_FALSE (e.isMultiLine());
    // The result also shows that the caret stands behind the initial text, since the insertion
    // lands at the end.
    e.insertTextAtCaret ("-xyz");
    EXPECT_EQ (e.getText(), "abc-xyz") << "no restriction without inputLen and inputChars";

    auto& r = dynamic_cast<juce::TextEditor&> (*restricted);
    EXPECT_TRUE (r.isReadOnly());
    EXPECT_FALSE (r.isCaretVisible());
    EXPECT_EQ (r.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xffd3d3d3));
    EXPECT_TRUE (r.isMultiLine());
    EXPECT_TRUE (r.getReturnKeyStartsNewLine());
    // Read-only is lifted so that just the input limits shape the insertion. The disallowed "a" is
    // removed first and the rest cut to three: "12a345" becomes "12345", then "123". Cutting first
    // would have left "12".
    r.setReadOnly (false);
    r.insertTextAtCaret ("12a345");
    EXPECT_EQ (r.getText(), "123");
}

//======================================================================================================================
TEST (Skin, FontsAreMadeOncePerResource)
{
    ResourceSkin skin;
    skin.resources["Face.ttf"] = dejaVuBytes;

    const auto face = skin.getFont ("Face.ttf");
    EXPECT_EQ (face.getTypefaceName(), "DejaVu Sans");
    // The same typeface pointer, and not merely the same name, shows that the loaded face is
    // shared. The read count confirms that the second request did not go back to the resource.
    EXPECT_EQ (skin.getFont ("Face.ttf").getTypefacePtr(), face.getTypefacePtr());
    EXPECT_EQ (skin.numReads, 1);

    EXPECT_EQ (skin.getFont ("Missing.ttf").getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_EQ (skin.numReads, 1) << "a missing resource is never read";
}

TEST (Skin, BytesThatAreNoFontGiveTheDefaultFont)
{
    // Each entry exists in the resource map, even the empty one, so it does get read and the
    // failure comes from the bytes. The last two are cut from a real font, so they begin correctly
    // and break off later.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "text", juce::MemoryBlock ("not a font", 10) },
        { "empty", juce::MemoryBlock() },
        { "truncated", juce::MemoryBlock (dejaVuBytes.getData(), 2000) },
        { "header only", juce::MemoryBlock (dejaVuBytes.getData(), 12) },
    };

    for (const auto& c : cases)
    {
        ResourceSkin skin;
        skin.resources["Bad.ttf"] = c.bytes;
        EXPECT_EQ (skin.getFont ("Bad.ttf").getTypefaceName(), juce::Font().getTypefaceName()) << c.what;
        // Asked a second time on purpose: without a remembered failure, the read count below would
        // be 2.
        EXPECT_EQ (skin.getFont ("Bad.ttf").getTypefaceName(), juce::Font().getTypefaceName()) << c.what;
        EXPECT_EQ (skin.numReads, 1) << c.what << ": the failure is remembered";
    }
}

TEST (Skin, FontChildDescribesTheElementsFont)
{
    ResourceSkin skin;
    skin.resources["Face.ttf"] = dejaVuBytes;
    // An unusual height and style, so that a result equal to this font can only have come from it.
    const juce::Font ownFont (31.0f, juce::Font::bold);

    const auto withoutChild = skin.getElementFont (element ("<TextDisplay/>"), ownFont);
    EXPECT_EQ (withoutChild, ownFont);

    // Once a font child is present, the widget's own font plays no part: the attributes left out
    // take fixed defaults, not the 31 points or the bold style passed in.
    const auto heightOnly = skin.getElementFont (element ("<TextDisplay><font height=\"20\"/></TextDisplay>"), ownFont);
    EXPECT_EQ (heightOnly.getTypefaceName(), juce::Font().getTypefaceName()) << "no \"Tahoma\" resource";
    EXPECT_FLOAT_EQ (heightOnly.getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (heightOnly.getExtraKerningFactor(), 0.0f);

    const auto defaults = skin.getElementFont (element ("<TextDisplay><font/></TextDisplay>"), ownFont);
    EXPECT_FLOAT_EQ (defaults.getHeight(), 13.0f);

    // Kerning is a proportion of the font height, so -0.05 at height 9.5 draws the characters
    // together by 0.475 units.
    const auto full = skin.getElementFont (
        element ("<TextDisplay><font name=\"Face.ttf\" height=\"9.5\" kerning=\"-0.05\"/></TextDisplay>"), ownFont);
    EXPECT_EQ (full.getTypefaceName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ (full.getHeight(), 9.5f);
    EXPECT_FLOAT_EQ (full.getExtraKerningFactor(), -0.05f);
}
