#pragma once

#include <memory>

#include <juce_core/juce_core.h>

#include "core/AtomicFileWriter.h"
#include "core/OutsideXmlReader.h"

/** The changes that the writers of a file several plug-in instances share applied to it lately, each with the time
    it was made, in a hidden file beside it ("." + the file's name + ".recent"). A writer whose own changes waited
    (in memory until a job's thread wrote them, or for the lock) applies those of them made after its oldest one again,
    in the order they were made: a change another instance wrote meanwhile is not undone by an older one. What a
    change is, is the owner's: an XML element that carries the time it was made. Read and written only under the
    file's update lock (FileUpdateLock). Any thread.
*/
class RecentChangesFile
{
public:
    /** How long a change stays: longer than any writer keeps one in memory before it writes or keeps it. */
    static constexpr juce::int64 keptForMs = 30000;

    static juce::File of (const juce::File& target)
    {
        return target.getSiblingFile ("." + target.getFileName() + ".recent");
    }

    /** The changes kept for the target, in the order they were made; none when there is no such file or it cannot be
        read as one (it only helps: the next write replaces it). */
    static std::unique_ptr<juce::XmlElement> read (const juce::File& target)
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

    /** Replaces the file with the changes, in the order they were made (the owner leaves out those older than
        keptForMs); without any, removes it. False, with errno, when it could not be written. */
    [[nodiscard]] static bool write (const juce::File& target, const juce::XmlElement& changes)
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

private:
    static juce::String tag() { return "RecentChanges"; }

    RecentChangesFile() = delete;
};
