/*
    tarnovex_skinmaker: draws the product's skin in code and packs it, signed, in two sizes.

    The design
    ----------
    A hardware faceplate, 1180 x 381 at 1x, over an analyser panel of 1180 x 298 that the editor shows on demand
    (the whole skin is 1180 x 679). The 2360 skin is the same design drawn afresh at twice the resolution.

    - Panel: dark warm charcoal with a faint vertical gradient and a brushed sheen (one random grey per pixel row,
      fixed seed). A darker bar on top carries the logo (the About button), the preset window with previous / next
      / browse / save buttons, and undo, redo and settings; a darker strip at the foot carries the analyser switch.
    - Five sections, LOW, MID LOW, MID HIGH, HIGH and OUTPUT, split by engraved lines, each titled in the display
      face with hairlines running out to its edges.
    - Continuous controls are black knobs with a knurled skirt and a cream pointer over a printed ring of eleven
      ticks (labels 0, 2, ... 10); the output volume's ring is printed in dB (-inf, -24, -12, -6, 0, +6, +12) at
      the knob positions of those levels. Frequency selectors are smaller metal pointer caps with their values
      printed at each 45-degree detent. Two-way choices (mode, amplifier, resolution) are segmented switches with
      both words visible and the chosen one lit amber. On/off functions are push buttons with a lamp; the analyser's
      lamps take the colours of the curves they show.
    - Two needle VU meters, cream faces with a red zone above 0 VU; the needle's deflection follows the amplitude
      (0 VU at 71 %), as a real VU meter's does.
    - Legends in cream, at least 11 px at 1x: the display face (Bebas Neue) for captions, the text face (DejaVu Sans)
      for values. One accent, amber, for everything that is on.

    Only what moves or lights is in an image strip (knob caps, selector caps, needles, switches, buttons); scales
    and legends are printed on the backgrounds, so the strips stay small and quick to decode. All geometry lives in
    FaceplateLayout, read by the painters and the GUI description alike.

    usage: tarnovex_skinmaker <resources folder> <key file> <theme folder> [--images <folder>]
      Writes <theme folder>/1180.vq7skin and 2360.vq7skin, signed with the key file's private key. --images also
      writes every image and the GUI description of both sizes into <folder>/<size>/ for viewing.
*/

#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "PackageWriter.h"
#include "SkinBuilder.h"
#include "content/ContentPackage.h"

namespace
{
int fail (const juce::String& message)
{
    std::cerr << message << std::endl;
    return 1;
}

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::ValueTree packageDescription()
{
    juce::ValueTree description ("Package");
    description.setProperty ("product", "Tarnovex", nullptr);
    description.setProperty ("module", {}, nullptr);
    description.setProperty ("type", "Skin", nullptr);
    description.setProperty ("name", "Default", nullptr);
    description.setProperty ("revision", 1, nullptr);
    description.setProperty ("author", "Vq7 Group", nullptr);
    description.setProperty ("organization", "Vq7 Group", nullptr);
    return description;
}

bool writeImages (const std::vector<PackageWriter::Entry>& entries, const juce::File& folder, juce::String& error)
{
    for (const auto& entry : entries)
    {
        if (entry.name.startsWith ("font-library/"))
            continue;

        const auto file = folder.getChildFile (entry.name);

        if (! file.getParentDirectory().createDirectory() ||
            ! file.replaceWithData (entry.data.getData(), entry.data.getSize()))
        {
            error = "\"" + file.getFullPathName() + "\" cannot be written.";
            return false;
        }
    }

    return true;
}

int run (const juce::StringArray& args)
{
    juce::String error;
    juce::RSAKey publicKey, privateKey;
    SkinResources resources;

    if (! resources.load (fileArgument (args[0]), error) ||
        ! PackageWriter::readKeyFile (fileArgument (args[1]), publicKey, &privateKey, error))
        return fail (error);

    const auto themeFolder = fileArgument (args[2]);
    const auto imagesIndex = args.indexOf ("--images");
    const auto imagesFolder = imagesIndex >= 0 ? fileArgument (args[imagesIndex + 1]) : juce::File();

    for (const auto scale : { 1, 2 })
    {
        const auto size = juce::String (1180 * scale);
        const auto entries = SkinBuilder::createEntries (scale, resources);
        const auto content = PackageWriter::createContentArchive (packageDescription(), entries);
        const auto package = PackageWriter::createPackage (content, PackageWriter::sign (content, privateKey));
        const auto packageFile = themeFolder.getChildFile (size + ".vq7skin");

        if (! themeFolder.createDirectory() || ! packageFile.replaceWithData (package.getData(), package.getSize()))
            return fail ("\"" + packageFile.getFullPathName() + "\" cannot be written.");

        if (const ContentPackage check (packageFile, publicKey); ! check.isValid())
            return fail ("The skin just written does not verify: " + check.getError());

        if (imagesFolder != juce::File() && ! writeImages (entries, imagesFolder.getChildFile (size), error))
            return fail (error);

        std::cout << "Drew and signed " << packageFile.getFullPathName() << std::endl;
    }

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    if (args.size() < 3 || (args.contains ("--images") && args.indexOf ("--images") + 1 >= args.size()))
    {
        std::cerr << "usage: tarnovex_skinmaker <resources folder> <key file> <theme folder> [--images <folder>]"
                  << std::endl;
        return 2;
    }

    // Fonts and drawables want JUCE's GUI side set up; nothing here opens a window.
    juce::ScopedJuceInitialiser_GUI juce;
    return run (args);
}
