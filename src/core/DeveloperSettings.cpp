/*
 * Loads an XML settings tree that counts only with the expected passcode, and looks up flags in
 * it. The caller passes the tree from read on to canLogActions and getContentTypeFlag; each
 * refusal is an invalid tree, which both turn into false. read does not look at the branch itself,
 * so areReadOnBranch is for the caller to ask.
 */
#include "core/DeveloperSettings.h"

#include "GeneratedDeveloperPasscode.h"
#include "core/OutsideXmlReader.h"

namespace
{
const juce::Identifier passcodeProperty { "passcode" }, canLogActionsProperty { "canLogActions" };
const juce::Identifier contentTypesTag { "ContentTypes" }, contentTag { "Content" }, nameProperty { "name" };
} // namespace

bool DeveloperSettings::areReadOnBranch (const juce::String& buildBranch)
{
    return ! buildBranch.equalsIgnoreCase ("master");
}

juce::String DeveloperSettings::getExpectedPasscode()
{
    return generatedDeveloperPasscode;
}

juce::ValueTree DeveloperSettings::read (const juce::File& file, const juce::String& expectedPasscode)
{
    if (! file.existsAsFile())
        return {};

    auto settings = OutsideXmlReader::readTreeFromFile (file);

    // An empty expected passcode would let a file without one in.
    if (! settings.isValid() || expectedPasscode.isEmpty() ||
        settings.getProperty (passcodeProperty).toString() != expectedPasscode)
        return {};

    settings.removeProperty (passcodeProperty, nullptr);
    return settings;
}

bool DeveloperSettings::canLogActions (const juce::ValueTree& settings)
{
    return settings.isValid() && (bool) settings.getProperty (canLogActionsProperty, false);
}

bool DeveloperSettings::getContentTypeFlag (const juce::ValueTree& settings, const juce::String& contentTypeName,
                                            const juce::Identifier& key)
{
    if (! settings.isValid())
        return false;

    // Without a "ContentTypes" child this loops over an invalid tree, which has no children. The
    // first entry with the name decides: if it lacks the key, a later duplicate that has it is not
    // looked at.
    for (const auto& entry : settings.getChildWithName (contentTypesTag))
        if (entry.hasType (contentTag) && entry[nameProperty].toString() == contentTypeName)
            return (bool) entry.getProperty (key, false);

    return false;
}
