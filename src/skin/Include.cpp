/*
 * Builds the panel of another description and shows it as a child, taking over its size; when that
 * fails, an icon and an outline appear instead. A per-thread list holds the names of the
 * descriptions under construction, which is how a cycle is noticed and cut.
 */
#include "skin/Include.h"

#include <algorithm>
#include <vector>

#include "core/OutsideXmlReader.h"
#include "skin/PlaceholderIcons.h"
#include "skin/Skin.h"

namespace
{
const juce::Identifier nameAttribute { "name" }, xAttribute { "x" }, yAttribute { "y" }, sourceAttribute { "source" },
    panelType { "Panel" };

/** The descriptions being included on this thread, outermost first. A description that includes itself, directly
    or through others, would otherwise recurse until the stack overflows. */
std::vector<juce::String>& getSourcesBeingBuilt()
{
    thread_local std::vector<juce::String> sources;
    return sources;
}

std::unique_ptr<juce::Component> buildIncludedPanel (const juce::String& resourceName, Skin& skin)
{
    auto& sources = getSourcesBeingBuilt();

    // If A includes B and B includes A, the inner A ends here, and only that place inside B gets
    // the placeholder.
    if (std::find (sources.begin(), sources.end(), resourceName) != sources.end())
        return nullptr;

    juce::MemoryBlock bytes;
    skin.readResource (resourceName, bytes);
    std::unique_ptr<juce::XmlElement> xml;
    juce::String error;

    if (! OutsideXmlReader::parse (bytes.getData(), bytes.getSize(), "\"" + resourceName + "\"", xml, error))
        return nullptr;

    const auto panel = juce::ValueTree::fromXml (*xml).getChildWithName (panelType);

    if (! panel.isValid())
        return nullptr;

    // Includes nested in this panel look the name up while createComponent() runs, so it must be
    // listed before the call. Removing it afterwards lets the same description be placed several
    // times side by side.
    sources.push_back (resourceName);
    auto built = skin.createComponent (panel);
    sources.pop_back();
    return built;
}
} // namespace

Include::Include (const juce::ValueTree& element, Skin& skin)
{
    setName (element[nameAttribute].toString());

    if (element.isValid())
    {
        setTopLeftPosition (element[xAttribute], element[yAttribute]);
        included = buildIncludedPanel (element[sourceAttribute].toString() + ".vq7gui", skin);

        if (included != nullptr)
        {
            addAndMakeVisible (*included);
            setSize (included->getWidth(), included->getHeight());
        }
    }

    // Covers an invalid element as well as a failed build.
    if (included == nullptr)
        setIcon (this, createIcon (PlaceholderIcon::include), 100, 100);
}

Include::~Include() = default;

void Include::paint (juce::Graphics& g)
{
    if (included != nullptr)
        return;

    g.setColour (juce::Colour (0xff000000));
    g.drawRect (getLocalBounds(), 1);
}
