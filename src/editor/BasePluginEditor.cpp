#include "editor/BasePluginEditor.h"

#include "core/BasePlugin.h"
#include "core/ContentSlots.h"
#include "core/parameters/ParameterManager.h"

BasePluginEditor::BasePluginEditor (BasePlugin& owner) : plugin (owner)
{
    setSize (defaultWidth, defaultHeight);
    plugin.getParameterManager().addAsyncListenerToAll (this);
}

BasePluginEditor::~BasePluginEditor()
{
    plugin.getParameterManager().removeAsyncListenerFromAll (this);
}

void BasePluginEditor::initializeEditor()
{
    editorInitialized();
}

void BasePluginEditor::editorAttached()
{
    if (isAttached)
        return;

    isAttached = true;
    startTimer (timerIntervalMs);
}

bool BasePluginEditor::setDisplayScale (float scale)
{
    if (juce::approximatelyEqual (scale, displayScale))
        return false;

    displayScale = scale;
    return true;
}

void BasePluginEditor::applyGuiScale (float scale)
{
    guiScale = juce::jlimit (1.0f, 4.0f, scale);
    setTransform (juce::AffineTransform::scale (1.0f / guiScale));
}

void BasePluginEditor::setEditorSize (int width, int height)
{
    if (width != getWidth() || height != getHeight())
        setSize (width, height);

    editorSizeChanged();
}

void BasePluginEditor::refreshParameter (int index)
{
    if (auto* parameter = plugin.getParameterManager().getParameter (index))
        onParameterChanged (*parameter);
}

ContentBrowser::Options BasePluginEditor::getBrowserOptions (int) const
{
    return {};
}

void BasePluginEditor::editorInitialized() {}

void BasePluginEditor::editorSizeChanged() {}

void BasePluginEditor::guiTick (bool) {}

void BasePluginEditor::onParameterChanged (Parameter&) {}

void BasePluginEditor::timerCallback()
{
    guiTick (isShowing());
}

//==============================================================================
juce::String BasePluginEditor::getStateTagName() const
{
    return "Editor";
}

bool BasePluginEditor::isStateElement (const juce::XmlElement& element) const
{
    return element.hasTagName (getStateTagName());
}

std::unique_ptr<juce::XmlElement> BasePluginEditor::createStateXml (bool)
{
    auto element = std::make_unique<juce::XmlElement> (getStateTagName());
    element->addChildElement (plugin.createContentStateXml (ContentSlots::editorStateSlot).release());
    return element;
}

void BasePluginEditor::setStateXml (const juce::XmlElement& element)
{
    if (! isStateElement (element))
        return;

    applyGuiScale (displayScale);

    // A "Skin" or "Browsers" child is passed over: this editor shows neither skins nor content browsers.
    plugin.applyContentStateXml (element.getChildByName ("Preset"), ContentSlots::editorStateSlot);
    stateRestored();
}

void BasePluginEditor::stateRestored() {}

//==============================================================================
juce::String BasePluginEditor::getTooltipText (Parameter& parameter)
{
    return Parameter::formatValueText (parameter);
}

juce::Colour BasePluginEditor::getTooltipBackgroundColour()
{
    return juce::Colours::black;
}

juce::Colour BasePluginEditor::getTooltipTextColour()
{
    return juce::Colours::white;
}

juce::Colour BasePluginEditor::getTooltipOutlineColour()
{
    return juce::Colour (0xff808080);
}

int BasePluginEditor::getTooltipPlacement (int)
{
    return juce::Justification::top | juce::Justification::horizontallyCentred;
}

juce::Point<int> BasePluginEditor::getTooltipOffset (int)
{
    return {};
}

std::unique_ptr<juce::Drawable> BasePluginEditor::getAboutLogo() const
{
    return nullptr;
}

void BasePluginEditor::parameterChanged (Parameter* parameter)
{
    if (parameter != nullptr)
        onParameterChanged (*parameter);
}
