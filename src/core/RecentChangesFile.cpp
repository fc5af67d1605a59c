#include "core/RecentChangesFile.h"

#include "core/AtomicFileWriter.h"
#include "core/OutsideXmlReader.h"

juce::File RecentChangesFile::of (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + ".recent");
}

std::unique_ptr<juce::XmlElement> RecentChangesFile::read (const juce::File& target)
{
    const auto file = of (target);
    std::unique_ptr<juce::XmlElement> xml;
    juce::String error;

    // Outside input, as any file beside the user's.
    if (! file.exists() || ! OutsideXmlReader::parseFile (file, xml, error) || ! xml->hasTagName (tag()) ||
        xml->getStringAttribute ("file") != target.getFileName())
        return nullptr;

    return xml;
}

bool RecentChangesFile::write (const juce::File& target, const juce::XmlElement& changes)
{
    const auto file = of (target);

    if (changes.getNumChildElements() == 0)
        return file.deleteFile();

    AtomicFileWriter::removeLeftovers (file);
    juce::XmlElement root (tag());
    root.setAttribute ("file", target.getFileName());

    for (const auto* change : changes.getChildIterator())
        root.addChildElement (new juce::XmlElement (*change));

    const auto text = root.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
    return AtomicFileWriter::replaceWithText (file, text, false, false, "\n");
}
