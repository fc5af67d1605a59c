/*
 * Draws the images of one skin at the given scale and gathers them with the GUI description and
 * two fonts into a list of named entries. Images are first collected in a map under the names that
 * the GUI description refers to, so a control added there needs its strip drawn here too. Encoding
 * to PNG comes last, once per distinct name.
 */
#include "SkinBuilder.h"

#include <map>

#include "ControlStrips.h"
#include "FaceplateLayout.h"
#include "FaceplatePainter.h"
#include "GuiDescription.h"

using namespace FaceplateLayout;

namespace SkinBuilder
{
namespace
{
juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryBlock data;
    juce::MemoryOutputStream stream (data, false);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    // Trims the block to the bytes actually written. The stream may have grown it further, and its
    // destructor runs only after the return value has been made.
    stream.flush();
    return data;
}

juce::MemoryBlock textData (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}
} // namespace

std::vector<PackageWriter::Entry> createEntries (int scale, const SkinResources& resources)
{
    const auto s = (float) scale;
    const auto& fonts = resources.fonts;

    // Keyed by entry name: controls that look alike share one strip, which the skin then decodes once.
    std::map<juce::String, juce::Image> images;
    images[faceplateImage] = FaceplatePainter::faceplate (fonts, s);
    images[analyserImage] = FaceplatePainter::analyserPanel (fonts, s);
    images[knobStrip()] = ControlStrips::knob (s);
    images[meterStrip()] = ControlStrips::meterNeedle (meters().front(), s);
    // SkinResources::load() must have succeeded before this, since the logo is dereferenced here.
    images[logoStrip()] = ControlStrips::logoButton (*resources.logo, s);

    for (const auto& rotary : rotarySwitches())
        images[switchStrip (rotary.labels.size())] = ControlStrips::selector (rotary.labels.size(), s);

    auto segments = segmentSwitches();
    segments.push_back (analyserResolutionSwitch());
    for (const auto& segment : segments)
        images[segmentStrip (segment)] = ControlStrips::segmentSwitch (segment, fonts, s);

    auto lamps = lampButtons();
    lamps.insert (lamps.end(), analyserLampButtons().begin(), analyserLampButtons().end());
    for (const auto& lamp : lamps)
        images[lampStrip (lamp)] = ControlStrips::lampButton (lamp, fonts, s);

    for (const auto& button : barButtons())
        images[barButtonStrip (button)] = ControlStrips::barButton (button, s);

    std::vector<PackageWriter::Entry> entries;
    entries.push_back ({ guiEntry, textData (GuiDescription::create (scale)) });

    // The map iterates in name order, so the order of the images in the package does not depend on
    // the order of drawing above.
    for (const auto& [name, image] : images)
        entries.push_back ({ name, encodePng (image) });

    entries.push_back ({ displayFontEntry, resources.displayFontData });
    entries.push_back ({ textFontEntry, resources.textFontData });
    return entries;
}
} // namespace SkinBuilder
