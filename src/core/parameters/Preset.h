#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "content/ItemAttributes.h"
#include "core/parameters/ParameterSnapshot.h"

class Parameter;
class ParameterManager;

/** The record in which a content slot's state moves around: parameter values as text keyed by parameter
    index, a few header texts, the item attributes and the optional samples and nested-content trees.
    Reads and writes the XML element "Preset"; a preset file is that element alone. The record never
    touches a parameter: capturing and applying values is the ParameterManager's job.
*/
class Preset
{
public:
    Preset() = default;

    /** Reads the file as loadFromFile does. */
    Preset (const juce::File& file, const ParameterManager& manager, bool headerOnly);

    /** Parses the XML text (only the outer element with headerOnly), then takes the given name whatever
        the element said.
    */
    Preset (const juce::String& xmlText, const ParameterManager& manager, bool headerOnly,
            const juce::String& nameToUse);

    /** Reads the whole stream from its start as XML text, as the text constructor does. */
    Preset (juce::InputStream& stream, const ParameterManager& manager, bool headerOnly, const juce::String& nameToUse);

    virtual ~Preset() = default;

    Preset (const Preset&) = default;
    Preset& operator= (const Preset&) = default;

    //==============================================================================
    /** Removes every value record; header texts, attributes and trees stay. */
    virtual void clear();

    /** Reads the file (a missing or damaged file gives no values) and always takes the file's name
        without extension as the name.
    */
    virtual void loadFromFile (const juce::File& file, const ParameterManager& manager, bool headerOnly);

    /** Reads the file as loadFromFile does, but a missing file or one that is not a readable "Preset" element
        changes nothing and fills error with one sentence.
    */
    [[nodiscard]] bool readFile (const juce::File& file, const ParameterManager& manager, bool headerOnly,
                                 juce::String& error);

    /** Reads the stream from its current position to its end; input that is not a readable "Preset" element
        changes nothing and fills error with one sentence naming `what`. The name stays as it is.
    */
    [[nodiscard]] bool readStream (juce::InputStream& stream, const juce::String& what, const ParameterManager& manager,
                                   bool headerOnly, juce::String& error);

    /** Writes the element without name and path, with "\r\n" line ends, replacing the file through a
        temporary file. Returns false when the file could not be replaced.
    */
    virtual bool saveToFile (const juce::File& file, const ParameterManager& manager) const;

    /** Hooks for derived records; the base does nothing. */
    virtual void readExtraData (const juce::XmlElement& extraData, const ParameterManager& manager);
    virtual void writeExtraData (juce::XmlElement& extraData, const ParameterManager& manager) const;
    virtual void onRead (const ParameterManager& manager);

    //==============================================================================
    /** Appends the parameter's index and current value text; nothing for null. */
    void addParameterValue (const Parameter* parameter);

    int getNumValues() const noexcept { return values.size(); }
    const ParameterSnapshot& getValueRecord (int position) const { return values.getReference (position); }
    const juce::Array<ParameterSnapshot>& getValues() const noexcept { return values; }
    const juce::SparseSet<int>& getIndices() const noexcept { return indices; }

    /** Sorts the values by parameter index; records with equal indices keep no defined order. */
    void sortValues();

    /** Replaces the record's contents from a "Preset" element (tag compared ignoring case). A null element
        or another tag leaves the record without values. Parameter names the manager does not know are
        skipped; with headerOnly only the attributes are read.
    */
    void readFromXml (const juce::XmlElement* element, const ParameterManager& manager, bool headerOnly);

    /** The "Preset" element; records whose index names no parameter are left out. */
    std::unique_ptr<juce::XmlElement> createXml (const ParameterManager& manager, bool withName, bool withPath) const;

    /** The element without name and path as XML text with declaration and "\r\n" line ends. */
    juce::String toXmlText (const ParameterManager& manager) const;

    /** Splits a tag text; see ItemAttributes::parseTags. */
    static juce::StringArray parseTags (const juce::String& text);

    /** Reads only the item attributes (tags, author, description, location) of a preset file, needing no parameter
        manager; false, with the reason in error, when the file is not a readable "Preset" element. Any thread. */
    [[nodiscard]] static bool readItemAttributes (const juce::File& file, ItemAttributes& attributes,
                                                  juce::String& error);

    /** Gives a "Preset" element the author, description, location (withPath) and tags, removing those that are
        empty, as createXml writes them. */
    static void writeItemAttributes (juce::XmlElement& element, const ItemAttributes& attributes, bool withPath);

    //==============================================================================
    struct Comparator
    {
        static int compareElements (const ParameterSnapshot& a, const ParameterSnapshot& b) noexcept;
    };

    ItemAttributes attributes;
    juce::String name;
    juce::String application;
    juce::String category;
    juce::String dependency;
    juce::String version;
    juce::ValueTree samples;       // type "Samples"; invalid when absent
    juce::ValueTree nestedContent; // type "NestedContent"; invalid when absent

private:
    juce::Array<ParameterSnapshot> values; // in insertion order: file order when read, index order after a sort
    juce::SparseSet<int> indices;          // the indices present in values

    bool readPresetElement (const juce::XmlElement& element, const juce::String& what, const ParameterManager& manager,
                            bool headerOnly, juce::String& error);

    JUCE_LEAK_DETECTOR (Preset)
};
