/*
 * Moves preset records between memory and XML. The ways in parse a file, a stream or text through
 * OutsideXmlReader and end in readFromXml, which empties the value list, takes the header texts
 * and then, unless only the header is wanted, the values, trees and derived data. createXml is the
 * way back, and saveToFile writes its text. Values are stored by parameter name in XML but by
 * index in memory, so both directions need the ParameterManager. The list of values and the set of
 * indices describe the same parameters and must be changed together.
 */
#include "core/parameters/Preset.h"

#include "core/AtomicFileWriter.h"
#include "core/OutsideXmlReader.h"
#include "core/parameters/ParameterManager.h"

namespace
{
const juce::String presetTag { "Preset" }, parametersTag { "Parameters" }, paramTag { "param" },
    extraDataTag { "ExtraData" }, samplesTag { "Samples" }, nestedContentTag { "NestedContent" };

const juce::Identifier nameAttribute { "name" }, valueAttribute { "value" }, pathAttribute { "path" },
    applicationAttribute { "application" }, categoryAttribute { "category" }, versionAttribute { "version" },
    dependencyAttribute { "dependency" }, authorAttribute { "author" }, descAttribute { "desc" },
    tagsAttribute { "tags" };

// Tags are matched ignoring case, as older files were written by hand; XmlElement::hasTagName would
// assert on such files.
bool hasTag (const juce::XmlElement& element, const juce::String& tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

// Looks at direct children only and returns the first match, so a second element with the same tag
// is ignored. The result points into the parent and lives no longer than it does.
const juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& tag)
{
    for (const auto* child : parent.getChildIterator())
        if (hasTag (*child, tag))
            return child;

    return nullptr;
}

void setIfNotEmpty (juce::XmlElement& element, const juce::Identifier& attribute, const juce::String& text)
{
    if (text.isNotEmpty())
        element.setAttribute (attribute, text);
}

/** Sets the attribute to the text, or removes it for an empty text. */
void setOrRemove (juce::XmlElement& element, const juce::Identifier& attribute, const juce::String& text)
{
    if (text.isNotEmpty())
        element.setAttribute (attribute, text);
    else
        element.removeAttribute (attribute);
}

// An absent attribute reads as an empty text, so each field is overwritten and nothing of the
// earlier attributes remains.
void readAttributesFrom (const juce::XmlElement& element, ItemAttributes& attributes)
{
    attributes.location = element.getStringAttribute (pathAttribute);
    attributes.author = element.getStringAttribute (authorAttribute);
    attributes.desc = element.getStringAttribute (descAttribute);
    attributes.tags = Preset::parseTags (element.getStringAttribute (tagsAttribute));
}
} // namespace

Preset::Preset (const juce::File& file, const ParameterManager& manager, bool headerOnly)
{
    loadFromFile (file, manager, headerOnly);
}

Preset::Preset (const juce::String& xmlText, const ParameterManager& manager, bool headerOnly,
                const juce::String& nameToUse)
{
    // Text that does not parse leaves the record without values, like a null element.
    std::unique_ptr<juce::XmlElement> xml;
    juce::String error;
    // A constructor has no way to report failure, so result and message are dropped here;
    // readStream and readFile are the calls that report one.
    juce::ignoreUnused (OutsideXmlReader::parseText (xmlText, "The preset", xml, error, headerOnly));
    // During construction the virtual calls inside readFromXml reach Preset's own versions, so a
    // derived record's hooks do not run on this path.
    readFromXml (xml.get(), manager, headerOnly);
    // Comes after the read, because readFromXml sets the name from the element's attribute.
    name = nameToUse;
}

Preset::Preset (juce::InputStream& stream, const ParameterManager& manager, bool headerOnly,
                const juce::String& nameToUse)
{
    stream.setPosition (0);
    std::unique_ptr<juce::XmlElement> xml;
    juce::String error;
    juce::ignoreUnused (OutsideXmlReader::parseStream (stream, "The preset", xml, error, headerOnly));
    readFromXml (xml.get(), manager, headerOnly);
    name = nameToUse;
}

void Preset::clear()
{
    // Keeps the array's storage, so a record that is read again need not allocate anew.
    values.clearQuick();
    indices.clear();
}

void Preset::loadFromFile (const juce::File& file, const ParameterManager& manager, bool headerOnly)
{
    juce::String error;

    // On success readFile has already set the name, so only the failure case is left to do here.
    if (! readFile (file, manager, headerOnly, error))
        name = file.getFileNameWithoutExtension();
}

bool Preset::readFile (const juce::File& file, const ParameterManager& manager, bool headerOnly, juce::String& error)
{
    std::unique_ptr<juce::XmlElement> xml;

    // The order matters: the element may be dereferenced only once parsing has succeeded.
    if (! OutsideXmlReader::parseFile (file, xml, error, headerOnly) ||
        ! readPresetElement (*xml, "\"" + file.getFileName() + "\"", manager, headerOnly, error))
        return false;

    name = file.getFileNameWithoutExtension();
    return true;
}

bool Preset::readStream (juce::InputStream& stream, const juce::String& what, const ParameterManager& manager,
                         bool headerOnly, juce::String& error)
{
    std::unique_ptr<juce::XmlElement> xml;
    return OutsideXmlReader::parseStream (stream, what, xml, error, headerOnly) &&
           readPresetElement (*xml, what, manager, headerOnly, error);
}

bool Preset::saveToFile (const juce::File& file, const ParameterManager& manager) const
{
    // The text carries no name, since readFile takes the name from the file; renaming a file
    // therefore renames its preset.
    return AtomicFileWriter::replaceWithText (file, toXmlText (manager));
}

void Preset::readExtraData (const juce::XmlElement&, const ParameterManager&) {}

void Preset::writeExtraData (juce::XmlElement&, const ParameterManager&) const {}

void Preset::onRead (const ParameterManager&) {}

void Preset::addParameterValue (const Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    // Appends without looking for an earlier record of the same parameter, so adding one twice
    // gives two records but a single entry in the index set.
    values.add ({ parameter->getIndex(), parameter->getValueText() });
    // The end of a range is exclusive: index 7 adds the range from 7 to 8, which holds just 7.
    indices.addRange ({ parameter->getIndex(), parameter->getIndex() + 1 });
}

void Preset::sortValues()
{
    // Array::sort takes the comparator by non-const reference, so a named object is needed
    // although its method is static.
    Comparator comparator;
    values.sort (comparator, false);
}

int Preset::Comparator::compareElements (const ParameterSnapshot& a, const ParameterSnapshot& b) noexcept
{
    // Negative puts a first: indices 3 and 10 give -7. The subtraction cannot overflow for
    // non-negative indices.
    return a.index - b.index;
}

void Preset::readFromXml (const juce::XmlElement* element, const ParameterManager& manager, bool headerOnly)
{
    // Comes before the tag check, so that a null or foreign element also ends with no values.
    clear();

    if (element == nullptr || ! hasTag (*element, presetTag))
        return;

    name = element->getStringAttribute (nameAttribute);
    application = element->getStringAttribute (applicationAttribute);
    category = element->getStringAttribute (categoryAttribute);
    version = element->getStringAttribute (versionAttribute);
    dependency = element->getStringAttribute (dependencyAttribute);
    readAttributesFrom (*element, attributes);

    // The trees, the extra data and onRead are all skipped in this case, so a derived record must
    // not count on onRead after a header read.
    if (headerOnly)
        return;

    // Older files keep the "param" elements directly under "Preset".
    const auto* parameters = findChild (*element, parametersTag);

    // Inside "Parameters" each child counts as a value whatever its tag. Directly under "Preset"
    // the tag has to be checked, because the values share that level with elements such as
    // "Samples".
    for (const auto* child : (parameters != nullptr ? parameters : element)->getChildIterator())
    {
        if (parameters == nullptr && ! hasTag (*child, paramTag))
            continue;

        // The name is looked up in the present manager, so a file still loads after parameters
        // have been given other indices.
        const auto index = manager.getIndexByName (child->getStringAttribute (nameAttribute));

        if (index < 0)
            continue;

        values.add ({ index, child->getStringAttribute (valueAttribute) });
        indices.addRange ({ index, index + 1 });
    }

    if (const auto* samplesElement = findChild (*element, samplesTag))
        samples = juce::ValueTree::fromXml (*samplesElement);

    if (const auto* nestedElement = findChild (*element, nestedContentTag))
        nestedContent = juce::ValueTree::fromXml (*nestedElement);

    // Runs after values and trees are in place, so a derived record can consult them here.
    if (const auto* extraData = findChild (*element, extraDataTag))
        readExtraData (*extraData, manager);

    // Last step of a full read, reached even when there is no "ExtraData" element.
    onRead (manager);
}

std::unique_ptr<juce::XmlElement> Preset::createXml (const ParameterManager& manager, bool withName,
                                                     bool withPath) const
{
    auto xml = std::make_unique<juce::XmlElement> (presetTag);

    if (withName)
        setIfNotEmpty (*xml, nameAttribute, name);

    setIfNotEmpty (*xml, applicationAttribute, application);
    setIfNotEmpty (*xml, categoryAttribute, category);
    setIfNotEmpty (*xml, versionAttribute, version);
    setIfNotEmpty (*xml, dependencyAttribute, dependency);
    writeItemAttributes (*xml, attributes, withPath);

    // Created even when there are no values. Its presence makes readFromXml look for values here
    // and not among the children of "Preset".
    auto* parameters = xml->createNewChildElement (parametersTag);

    for (const auto& record : values)
    {
        const auto parameterName = manager.getParameterName (record.index);

        if (parameterName.isEmpty())
            continue;

        auto* param = parameters->createNewChildElement (paramTag);
        param->setAttribute (nameAttribute, parameterName);
        param->setAttribute (valueAttribute, record.valueText);
    }

    // The tree's type becomes the tag, so it has to be "Samples" for readFromXml to find it again.
    // addChildElement takes ownership of the raw pointer, hence the release.
    if (samples.isValid())
        xml->addChildElement (samples.createXml().release());

    if (nestedContent.isValid())
        xml->addChildElement (nestedContent.createXml().release());

    // Built apart from the result, so that a hook that adds nothing leaves no empty element
    // behind. Only child elements count: attributes alone do not get "ExtraData" written.
    auto extraData = std::make_unique<juce::XmlElement> (extraDataTag);
    writeExtraData (*extraData, manager);

    if (extraData->getNumChildElements() > 0)
        xml->addChildElement (extraData.release());

    return xml;
}

juce::String Preset::toXmlText (const ParameterManager& manager) const
{
    return createXml (manager, false, false)->toString();
}

juce::StringArray Preset::parseTags (const juce::String& text)
{
    return ItemAttributes::parseTags (text);
}

bool Preset::readItemAttributes (const juce::File& file, ItemAttributes& attributes, juce::String& error)
{
    std::unique_ptr<juce::XmlElement> xml;

    // Parsing the outer element is enough, as the item attributes all sit on it.
    if (! OutsideXmlReader::parseFile (file, xml, error, true))
        return false;

    if (! hasTag (*xml, presetTag))
    {
        error = "\"" + file.getFileName() + "\" is not a preset.";
        return false;
    }

    readAttributesFrom (*xml, attributes);
    return true;
}

// Works on a new element and on one that already has attributes. Without withPath an existing path
// attribute is left as it is, neither updated nor removed.
void Preset::writeItemAttributes (juce::XmlElement& element, const ItemAttributes& attributes, bool withPath)
{
    setOrRemove (element, authorAttribute, attributes.author);
    setOrRemove (element, descAttribute, attributes.desc);

    if (withPath)
        setOrRemove (element, pathAttribute, attributes.location);

    // The tags "Bass" and "Warm" become "Bass|Warm"; an empty list joins to an empty text, which
    // removes the attribute.
    setOrRemove (element, tagsAttribute, attributes.tags.joinIntoString ("|"));
}

bool Preset::readPresetElement (const juce::XmlElement& element, const juce::String& what,
                                const ParameterManager& manager, bool headerOnly, juce::String& error)
{
    // Checked before readFromXml is called, since that would clear the values for a foreign tag,
    // and a failed read must leave the record unchanged.
    if (! hasTag (element, presetTag))
    {
        error = what + " is not a preset.";
        return false;
    }

    readFromXml (&element, manager, headerOnly);
    return true;
}
