/*
 * Turns controller messages on the audio thread into parameter changes through a table of atomic
 * slots, one per controller, which is filled by direct assignment, by MIDI learn or from XML.
 * startLearn() saves the table, handleController() then moves the learnt parameter to whichever
 * controller sends, and endLearn() keeps the result or puts the saved table back. Both threads
 * write the slots, and the learn parameter with its generation tells the audio thread when to
 * begin its tracking afresh.
 */
#include "core/MidiControl.h"

#include "core/OutsideXmlReader.h"
#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"

namespace
{
// The legacy tag and the application attribute are accepted when reading; createXml() writes
// neither.
const juce::Identifier mapTag { "MidiControlMap" }, legacyMapTag { "MidiCCMap" }, assignTag { "assign" };
const juce::Identifier nameAttribute { "name" }, applicationAttribute { "application" }, ccAttribute { "CC" },
    paramAttribute { "param" };

bool isController (int controller) noexcept
{
    return juce::isPositiveAndBelow (controller, MidiControl::numControllers);
}
} // namespace

MidiControl::MidiControl (ParameterManager& manager) : parameterManager (manager)
{
    clearSlots();
}

MidiControl::~MidiControl() = default;

//==============================================================================
int MidiControl::assign (Parameter* parameter, int controller)
{
    jassert (controller == -1 || isController (controller));
    if (parameter == nullptr || ! (controller == -1 || isController (controller)))
        return -1;

    // With the parameter on controller 7, assigning it to 74 empties slot 7, overwrites slot 74
    // and returns 7. The old slot is emptied first, so that this call never leaves the parameter
    // on two controllers.
    const auto previous = findController (parameter);
    if (previous == controller)
        return controller;

    if (previous >= 0)
        slots[(size_t) previous].exchange (nullptr);

    if (controller >= 0)
        slots[(size_t) controller].exchange (parameter);

    return previous;
}

int MidiControl::findController (const Parameter* parameter) const noexcept
{
    // Empty slots hold null, so a search for null would report the first free controller as a
    // match.
    if (parameter == nullptr)
        return -1;

    for (int c = 0; c < numControllers; ++c)
        if (slots[(size_t) c].load() == parameter)
            return c;

    return -1;
}

Parameter* MidiControl::getParameterOn (int controller) const noexcept
{
    return isController (controller) ? slots[(size_t) controller].load() : nullptr;
}

//==============================================================================
void MidiControl::startLearn (Parameter* parameter)
{
    ++learnGeneration;
    auto* previous = learnParameter.exchange (parameter);

    // Saved only when no learn was running: retargeting keeps the first snapshot, so cancelling
    // undoes the whole chain of learns.
    if (previous == nullptr)
        for (int c = 0; c < numControllers; ++c)
            savedSlots[(size_t) c] = slots[(size_t) c].load();

    if (onLearnStarted)
        onLearnStarted (previous);
}

void MidiControl::endLearn (bool commit)
{
    // Without a running learn nothing may be restored, as the saved slots are only those of the
    // last learn's start.
    if (learnParameter.load() == nullptr)
        return;

    // The learn stops before the slots are restored, so that a message whose handling begins after
    // this no longer moves the parameter.
    learnParameter.exchange (nullptr);
    ++learnGeneration;

    if (! commit)
        for (int c = 0; c < numControllers; ++c)
            slots[(size_t) c].exchange (savedSlots[(size_t) c]);

    if (onLearnEnded)
        onLearnEnded (commit);
}

void MidiControl::handleController (const juce::MidiMessage& message)
{
    if (! message.isController())
        return;

    const auto controller = message.getControllerNumber();
    if (! isController (controller))
        return;

    // Read the generation first: a learn that starts after this read gets a fresh tracking next time.
    const auto generation = learnGeneration.load();
    auto* learning = learnParameter.load();

    // Tracking starts from the controller the parameter already has, with nothing displaced, so
    // the first move away leaves that slot empty.
    if (learning != tracking.parameter || generation != tracking.generation)
        tracking = { learning, generation, findController (learning), nullptr };

    if (learning != nullptr && controller != tracking.controller)
    {
        // Suppose the learnt parameter sits on 7 and Q on 10. A message from 10 empties 7, puts
        // the parameter on 10 and remembers Q; one from 11 gives 10 back to Q and moves the
        // parameter on to 11.
        if (tracking.controller >= 0)
            slots[(size_t) tracking.controller].exchange (tracking.displaced);

        tracking.displaced = slots[(size_t) controller].exchange (learning);
        tracking.controller = controller;
    }

    // Read after the learn step, so the message that moves the learnt parameter also sets its
    // value: 0 gives 0.0 and 127 gives 1.0.
    if (auto* parameter = slots[(size_t) controller].load())
    {
        parameter->setNormalisedValue ((float) message.getControllerValue() / 127.0f, true);
        for (int i = listeners.size(); --i >= 0;)
            listeners.getUnchecked (i)->midiControlChanged (*this, parameter);
    }
}

//==============================================================================
bool MidiControl::readXml (const juce::XmlElement* element)
{
    if (element == nullptr)
        return false;

    const auto tag = element->getTagName();
    if (! tag.equalsIgnoreCase (mapTag.toString()) && ! tag.equalsIgnoreCase (legacyMapTag.toString()))
        return false;

    // A map with no name set accepts any product's element; otherwise a match in either attribute
    // is enough.
    if (name.isNotEmpty() && ! element->getStringAttribute (nameAttribute).equalsIgnoreCase (name) &&
        ! element->getStringAttribute (applicationAttribute).equalsIgnoreCase (name))
        return false;

    // Cleared only once the element is accepted. Entries skipped below do not make the read fail,
    // and where entries share a controller the last one wins.
    clearSlots();

    for (auto* child : element->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase (assignTag.toString()))
            continue;

        auto* parameter = parameterManager.getParameterByName (child->getStringAttribute (paramAttribute));
        if (parameter == nullptr || ! parameterManager.isAutomatable (parameter))
            continue;

        // A missing CC attribute counts as controller 0, which is a valid one.
        const auto controller = child->getIntAttribute (ccAttribute, 0);
        if (isController (controller))
            assign (parameter, controller);
    }

    return true;
}

std::unique_ptr<juce::XmlElement> MidiControl::createXml() const
{
    auto element = std::make_unique<juce::XmlElement> (mapTag);
    element->setAttribute (nameAttribute, name);

    for (int c = 0; c < numControllers; ++c)
    {
        if (auto* parameter = slots[(size_t) c].load())
        {
            auto* assignment = element->createNewChildElement (assignTag);
            assignment->setAttribute (ccAttribute, c);
            assignment->setAttribute (paramAttribute, parameter->getName());
        }
    }

    return element;
}

bool MidiControl::loadFromFile (const juce::File& file, juce::String& error)
{
    std::unique_ptr<juce::XmlElement> root;

    // The reader fills in the error itself here; a readable file with the wrong content gets its
    // message below.
    if (! OutsideXmlReader::parseFile (file, root, error))
        return false;

    if (! readXml (root.get()))
    {
        error = "\"" + file.getFileName() + "\" is not a MIDI controller map of " + name + " or is damaged.";
        return false;
    }
    return true;
}

bool MidiControl::saveToFile (const juce::File& file, juce::String& error) const
{
    // writeTo() goes through a temporary file, so a failed write leaves the old map intact.
    if (! createXml()->writeTo (file))
    {
        error = "The MIDI controller map could not be written to \"" + file.getFullPathName() + "\".";
        return false;
    }
    return true;
}

void MidiControl::clearSlots() noexcept
{
    for (auto& slot : slots)
        slot.exchange (nullptr);
}
