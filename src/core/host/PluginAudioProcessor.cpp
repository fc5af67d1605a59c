/*
 * Presents the plug-in to the host as a JUCE audio processor. Audio, state, latency and bus
 * questions are passed on to the one plug-in object owned here, while a few answers, such as the
 * single program, are fixed. Host parameters are thin objects that know only a slot number and ask
 * the plug-in for value, name and text each time. They are created once, during construction,
 * between the plug-in's initialisation and the making of its DSP.
 */
#include "core/host/PluginAudioProcessor.h"

#include "core/BasePlugin.h"
#include "core/WorkerMessageLock.h"
#include "core/host/AudioProcessorEditorWrapper.h"
#include "core/parameters/ParameterManager.h"
#include "product/Tarnovex.h"
#include "ui/DisplayErrorHandler.h"

namespace
{
// Hosts that give no maximum length still expect a bounded text.
constexpr int defaultMaximumTextLength = 256;
} // namespace

PluginAudioProcessor::PluginAudioProcessor() : PluginAudioProcessor (createPluginInstance()) {}

// The plug-in must not be null: every step of the construction uses it. Tests of the wrapper or
// other callers can hand in their own, while the default constructor makes one.
PluginAudioProcessor::PluginAudioProcessor (std::unique_ptr<BasePlugin> pluginToUse)
    : juce::AudioProcessor (createBusesProperties()), plugin (std::move (pluginToUse))
{
    jassert (plugin != nullptr);

    // A host may build an instance on a thread of its own while the plug-in's message thread runs (on Linux the
    // plug-in keeps one until an editor is attached), and the editor's components are built here. An instance is
    // built even by a thread asked to stop before the lock came.
    const WorkerMessageLock messageThreadHeldOff;

    // On Linux the plug-in's message thread opened JUCE's display before the first instance was made: its errors
    // are kept from the host from here on.
    DisplayErrorHandler::coverJuceDisplay();

    // The order matters: the plug-in knows its processor before it initialises, the host
    // parameters are built from the slots and groups it reports after that, and the latency is
    // read last, when the DSP exists.
    plugin->setAudioProcessor (this);
    plugin->initialise();
    createHostParameters();
    plugin->createDsp();
    plugin->postInitialise();
    plugin->afterDspCreated();
    setLatencySamples (plugin->getLatencySamples());
}

PluginAudioProcessor::~PluginAudioProcessor() noexcept
{
    // Held to the end of the body. The plug-in is reset explicitly so that it goes while the
    // message thread is still held off; as a plain member it would be destroyed after the lock.
    // The parameters belong to the base class and outlive the plug-in they refer to, so their
    // destruction must not touch it.
    const WorkerMessageLock messageThreadHeldOff;

    plugin->shutdown();
    plugin->destroyEditor();
    plugin.reset();
}

// Runs while the base class is being constructed, before the plug-in member exists, so it cannot
// ask the plug-in for its layout.
juce::AudioProcessor::BusesProperties PluginAudioProcessor::createBusesProperties()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

// Makes one parameter per active slot, then sorts them into the plug-in's groups and hands
// everything to the base class, which owns it from then on.
void PluginAudioProcessor::createHostParameters()
{
    // The host stays the same while the process runs, and finding it reads the file system.
    static const auto hostIsLogic = juce::PluginHostType().isLogic();
    const auto& manager = plugin->getParameterManager();

    juce::Array<juce::AudioProcessorParameter*> slotParameters;
    std::vector<std::unique_ptr<PluginAudioProcessorParameter>> created;

    for (int slot = 0; slot < plugin->getNumActiveHostSlots(); ++slot)
    {
        created.push_back (std::make_unique<PluginAudioProcessorParameter> (*plugin, slot, hostIsLogic));
        slotParameters.add (created.back().get());
    }

    // The plug-in gets plain pointers in slot order. They stay valid below, where only the
    // ownership moves and not the objects.
    plugin->setHostParameters (slotParameters);

    std::vector<std::unique_ptr<juce::AudioProcessorParameterGroup>> groups;
    std::vector<bool> groupIsUsed;

    for (int i = 0; i < manager.getNumGroups(); ++i)
    {
        const auto group = manager.getGroup (i);
        // The group's id comes from its position, so the first is "g0"; a changed group order
        // changes the ids.
        groups.push_back (
            std::make_unique<juce::AudioProcessorParameterGroup> ("g" + juce::String (i), group.name, juce::String()));
        groupIsUsed.push_back (false);
    }

    for (size_t slot = 0; slot < created.size(); ++slot)
    {
        // A slot without a parameter gets position -1 and stays outside the groups, as does a
        // parameter whose position is out of range: with three groups, only 0 to 2 are accepted.
        auto* parameter = plugin->getHostSlotParameter ((int) slot);
        const auto groupPosition = parameter != nullptr ? manager.findGroupOf (parameter->getIndex()) : -1;

        if (juce::isPositiveAndBelow (groupPosition, (int) groups.size()))
        {
            groups[(size_t) groupPosition]->addChild (std::move (created[slot]));
            groupIsUsed[(size_t) groupPosition] = true;
        }
        else
        {
            // Added at once, whereas the groups follow after the loop. The host's list therefore
            // starts with the ungrouped parameters and can differ from slot order: with slot 0 in
            // a group and slot 1 in none, slot 1 comes first.
            addParameter (created[slot].release());
        }
    }

    // A group none of whose parameters has a host slot would show up empty in the host, so it is dropped.
    for (size_t i = 0; i < groups.size(); ++i)
        if (groupIsUsed[i])
            addParameterGroup (std::move (groups[i]));
}

//==============================================================================
const juce::String PluginAudioProcessor::getName() const
{
    return plugin->getName();
}

void PluginAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    plugin->prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
}

void PluginAudioProcessor::releaseResources()
{
    // The prepared state is reset before the resources are released.
    plugin->resetPrepared();
    plugin->releaseResources();
}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    plugin->processBlock (buffer, midi, false);
}

void PluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // A bypassed block still goes through the plug-in, marked by the last argument, instead of
    // JUCE's default bypass.
    plugin->processBlock (buffer, midi, true);
}

double PluginAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool PluginAudioProcessor::acceptsMidi() const
{
    return true;
}

bool PluginAudioProcessor::producesMidi() const
{
    return plugin->producesMidi();
}

juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    // The host owns and deletes the wrapper, while the editor inside stays the plug-in's. A null
    // editor gives an empty window.
    return new AudioProcessorEditorWrapper (*this, plugin->getEditor());
}

bool PluginAudioProcessor::hasEditor() const
{
    return true;
}

int PluginAudioProcessor::getNumPrograms()
{
    // One rather than none, because some hosts cope badly with a plug-in that reports no programs.
    return 1;
}

int PluginAudioProcessor::getCurrentProgram()
{
    return 0;
}

void PluginAudioProcessor::setCurrentProgram (int) {}

const juce::String PluginAudioProcessor::getProgramName (int)
{
    return {};
}

void PluginAudioProcessor::changeProgramName (int, const juce::String&) {}

void PluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    plugin->getStateInformation (destData);
}

void PluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    plugin->setStateInformation (data, sizeInBytes);
}

bool PluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return plugin->isBusesLayoutSupported (layout);
}

//==============================================================================
PluginAudioProcessor::PluginAudioProcessorParameter::PluginAudioProcessorParameter (BasePlugin& owner, int slotToUse,
                                                                                    bool isLogic)
    : juce::HostedAudioProcessorParameter (0), plugin (owner), slot (slotToUse), hostIsLogic (isLogic)
{
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getValue() const
{
    return plugin.getHostSlotValue (slot);
}

void PluginAudioProcessor::PluginAudioProcessorParameter::setValue (float newValue)
{
    plugin.setHostSlotValue (slot, newValue);
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getDefaultValue() const
{
    return plugin.getHostSlotDefaultValue (slot);
}

juce::String PluginAudioProcessor::PluginAudioProcessorParameter::getName (int maximumStringLength) const
{
    // Unlike in getText, the limit is taken as it is: a length of 0 gives an empty name.
    return plugin.getHostSlotName (slot).substring (0, maximumStringLength);
}

juce::String PluginAudioProcessor::PluginAudioProcessorParameter::getLabel() const
{
    return {};
}

juce::String PluginAudioProcessor::PluginAudioProcessorParameter::getText (float normalisedValue,
                                                                           int maximumStringLength) const
{
    // In Logic the text is JUCE's generic one for the value, and the plug-in's own wording is not
    // asked for.
    if (hostIsLogic)
        return juce::HostedAudioProcessorParameter::getText (normalisedValue, maximumStringLength);

    // A limit of 0 or -1 becomes 256, while a limit of 8 keeps the first eight characters.
    const auto length = maximumStringLength < 1 ? defaultMaximumTextLength : maximumStringLength;
    return plugin.getHostSlotTextForValue (slot, normalisedValue).substring (0, length);
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getValueForText (const juce::String& text) const
{
    return plugin.getHostSlotValueForText (slot, text);
}

bool PluginAudioProcessor::PluginAudioProcessorParameter::isAutomatable() const
{
    return true;
}

bool PluginAudioProcessor::PluginAudioProcessorParameter::isMetaParameter() const
{
    return plugin.isHostSlotMeta (slot);
}

juce::String PluginAudioProcessor::PluginAudioProcessorParameter::getParameterID() const
{
    // The slot number is the identity, so slot 12 is "12" whatever parameter it carries. Hosts can
    // keep automation under this id, so renumbering slots would detach it.
    return juce::String (slot);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The entry point through which JUCE's plug-in client makes each instance; the caller takes
    // ownership.
    return new PluginAudioProcessor();
}
