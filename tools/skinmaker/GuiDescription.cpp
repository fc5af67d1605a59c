/*
 * Builds the skin's GUI description as an XML tree and returns it as text. Controls and their
 * bounds come from FaceplateLayout in 1x pixels, and one ElementWriter multiplies them by the
 * scale as it adds elements, so no caller scales a position itself. create() sets up the root
 * panel with the faceplate and analyser panels inside, then one function fills each panel's list
 * of controls. Image names come from the same layout functions that SkinBuilder uses to name its
 * strips, which keeps the two in step.
 */
#include "GuiDescription.h"

#include "FaceplateLayout.h"
#include "SkinStyle.h"

using namespace FaceplateLayout;

namespace GuiDescription
{
namespace
{
// Eight upper-case hex digits, alpha first. The padding restores leading zeros that toHexString
// drops: SkinColours::well gives "FF0F0E0D" as it is, while transparentBlack comes out as a bare
// "0" and becomes "00000000".
juce::String colourText (juce::Colour colour)
{
    return juce::String::toHexString ((int) colour.getARGB()).paddedLeft ('0', 8).toUpperCase();
}

/** Adds elements at one scale: every position and size given in 1x pixels is multiplied on the way out. */
class ElementWriter
{
public:
    explicit ElementWriter (int scaleToUse) : scale (scaleToUse) {}

    // The new element belongs to the list it is added to; the returned pointer is only for setting
    // further attributes. At scale 2 a position of (10, 20) is written as x 20, y 40.
    juce::XmlElement* add (juce::XmlElement& controls, const juce::String& type, const juce::String& name,
                           juce::Point<int> position)
    {
        auto* element = controls.createNewChildElement (type);
        element->setAttribute ("name", name);
        element->setAttribute ("x", position.x * scale);
        element->setAttribute ("y", position.y * scale);
        return element;
    }

    void setSize (juce::XmlElement& element, juce::Rectangle<int> bounds) const
    {
        element.setAttribute ("w", bounds.getWidth() * scale);
        element.setAttribute ("h", bounds.getHeight() * scale);
    }

    /** A panel sized by its background image, or by the bounds when it has none. */
    juce::XmlElement& addPanel (juce::XmlElement& controls, const juce::String& name, juce::Rectangle<int> bounds,
                                const juce::String& background)
    {
        auto* panel = add (controls, "Panel", name, bounds.getPosition());

        if (background.isNotEmpty())
            panel->setAttribute ("background", background);
        else
            setSize (*panel, bounds);

        return *panel;
    }

    /** The list a panel's widgets go into. */
    static juce::XmlElement& controlsOf (juce::XmlElement& panel)
    {
        // Created on the first request and found again after that, so a panel never gets a second
        // list.
        if (auto* controls = panel.getChildByName ("controls"))
            return *controls;

        return *panel.createNewChildElement ("controls");
    }

    // For lengths that callers write as attributes themselves and that would otherwise stay at 1x:
    // the 2 px overlay border becomes 4 at scale 2.
    int scaled (int pixels) const noexcept { return pixels * scale; }

    void addButton (juce::XmlElement& controls, const juce::String& name, const juce::String& parameter, bool isToggle,
                    juce::Point<int> position, const juce::String& image)
    {
        auto* button = add (controls, "ImgButton", name, position);
        button->setAttribute ("toggle", isToggle ? 1 : 0);
        button->setAttribute ("img", image);

        // A button without a parameter gets no param attribute at all, rather than an empty one.
        if (parameter.isNotEmpty())
            button->setAttribute ("param", parameter);
    }

    // The parameter doubles as the element's name. The position is the top left corner, so a
    // switch laid out by its centre needs half a frame subtracted first.
    void addSwitch (juce::XmlElement& controls, const juce::String& parameter, juce::Point<int> position,
                    const juce::String& image, const juce::String& style)
    {
        auto* element = add (controls, "ImgSwitch", parameter, position);
        element->setAttribute ("img", image);
        element->setAttribute ("style", style);
        element->setAttribute ("param", parameter);
    }

    void addPresetName (juce::XmlElement& controls)
    {
        auto* display = add (controls, "PresetNameDisplay", "PresetName", presetDisplay.getPosition());
        setSize (*display, presetDisplay);
        display->setAttribute ("justification", "centred");
        display->setAttribute ("txtCol", colourText (SkinColours::legend));
        display->setAttribute ("bkgCol", colourText (juce::Colours::transparentBlack));
        display->setAttribute ("param", "Preset Name");
        display->setAttribute ("showPrevNext", 0);

        auto* font = display->createNewChildElement ("font");
        // The font is referred to by the entry name under which SkinBuilder packs the text face,
        // so both have to use textFontEntry.
        font->setAttribute ("name", textFontEntry);
        font->setAttribute ("height", 15 * scale);
    }

private:
    const int scale;
};

void addFaceplateControls (juce::XmlElement& controls, ElementWriter& writer)
{
    writer.addButton (controls, "About", "About", false, logoButton.getPosition(), logoStrip());
    writer.addPresetName (controls);

    for (const auto& button : barButtons())
        writer.addButton (controls, button.name, button.parameter, false, button.bounds.getPosition(),
                          barButtonStrip (button));

    // Knobs are laid out by centre but placed by their top left corner. The subtraction is done in
    // 1x pixels, before add() scales, so a knob at scale 2 lands at exactly twice its 1x position.
    const auto knobOffset = juce::Point<int> (knobFrameSize, knobFrameSize) / 2;
    for (const auto& knob : knobs())
    {
        auto* element = writer.add (controls, "ImgKnob", knob.parameter, knob.centre - knobOffset);
        element->setAttribute ("img", knobStrip());
        element->setAttribute ("param", knob.parameter);
    }

    const auto switchOffset = juce::Point<int> (switchFrameSize, switchFrameSize) / 2;
    // The strip is chosen by the number of labels alone, so selectors with equally many positions
    // use the same image.
    for (const auto& rotary : rotarySwitches())
        writer.addSwitch (controls, rotary.parameter, rotary.centre - switchOffset, switchStrip (rotary.labels.size()),
                          "Rotary");

    for (const auto& segment : segmentSwitches())
        writer.addSwitch (controls, segment.parameter, segment.bounds.getPosition(), segmentStrip (segment),
                          "Horizontal");

    for (const auto& button : lampButtons())
        writer.addButton (controls, button.name, button.parameter, true, button.bounds.getPosition(),
                          lampStrip (button));

    // The meters share one needle strip and differ only in name and position; no parameter is
    // bound here.
    for (const auto& meter : meters())
        writer.add (controls, "ImgAnim", meter.name, meter.bounds.getPosition())->setAttribute ("img", meterStrip());
}

void addAnalyserControls (juce::XmlElement& controls, ElementWriter& writer)
{
    writer.addPanel (controls, "Analyzer Placeholder", analyserPlot, {})
        .setAttribute ("bkgCol", colourText (SkinColours::analyserBackground));

    // Drawn over the analyser: a bezel at the edge of its window. It holds no controls, so it may take no clicks.
    auto& overlay = writer.addPanel (controls, "Analyzer Overlay", analyserPlot, {});
    overlay.setAttribute ("bkgCol", colourText (juce::Colours::transparentBlack));
    overlay.setAttribute ("border", writer.scaled (2));
    overlay.setAttribute ("borderCol", colourText (SkinColours::well));

    for (const auto& button : analyserLampButtons())
        writer.addButton (controls, button.name, button.parameter, true, button.bounds.getPosition(),
                          lampStrip (button));

    const auto& resolution = analyserResolutionSwitch();
    writer.addSwitch (controls, resolution.parameter, resolution.bounds.getPosition(), segmentStrip (resolution),
                      "Horizontal");
}
} // namespace

juce::String create (int scale)
{
    juce::XmlElement document ("PluginEditor");
    // The scale supplies the last digit of the id, so the two sizes get different ids, ending in
    // e31 and e32. The final group has its twelve digits only while the scale is a single digit.
    document.setAttribute ("id", "5c2f9e1a-7d3b-4a68-b1e4-0f9a2c6d8e3" + juce::String (scale));
    document.setAttribute ("gui_ver", "10102");
    document.setAttribute ("application", "Tarnovex");

    ElementWriter writer (scale);
    // The root panel goes straight under the document, not into a list of controls. It has no
    // background image to take its size from, so width and height are written out.
    auto& root = writer.addPanel (document, "Editor", { 0, 0, width, totalHeight }, {});
    root.setAttribute ("bkgCol", colourText (SkinColours::bar));
    auto& rootControls = ElementWriter::controlsOf (root);

    auto& faceplate = writer.addPanel (rootControls, "Faceplate", { 0, 0, width, mainHeight }, faceplateImage);
    addFaceplateControls (ElementWriter::controlsOf (faceplate), writer);

    auto& analyser =
        writer.addPanel (rootControls, "Analyzer Panel", { 0, mainHeight, width, analyserHeight }, analyserImage);
    addAnalyserControls (ElementWriter::controlsOf (analyser), writer);

    return document.toString();
}
} // namespace GuiDescription
