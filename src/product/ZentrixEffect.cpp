/*
 * Splits host blocks at MIDI events and passes the pieces to a replaceable DSP core. process()
 * counts samples until an event is due, processSubBlock() runs the core over them, and the event
 * is handled before counting resumes. createDsp() must have run for the core to exist; until then
 * audio passes through the sub-blocks unprocessed. processLock keeps parameter changes and
 * prepare() from overlapping the core's processing.
 */
#include "product/ZentrixEffect.h"

#include <cmath>

#include "core/MidiControl.h"
#include "core/parameters/ParameterManager.h"
#include "product/ZentrixEffectCore.h"
#include "product/ZentrixEffectEditor.h"

ZentrixEffect::ZentrixEffect (std::unique_ptr<ParameterManager> manager) : BasePlugin (std::move (manager)) {}

ZentrixEffect::~ZentrixEffect() = default;

//==============================================================================
void ZentrixEffect::parameterChanged (Parameter* parameter)
{
    if (core != nullptr)
    {
        // The lock covers the core alone and is released before the base class is told.
        const juce::ScopedLock lock (processLock);
        core->parameterChanged (parameter);
    }

    BasePlugin::parameterChanged (parameter);
}

bool ZentrixEffect::isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const
{
    // Only the first bus in each direction counts; a layout without one has zero channels.
    const auto numIn = layout.inputBuses.isEmpty() ? 0 : layout.getNumChannels (true, 0);
    const auto numOut = layout.outputBuses.isEmpty() ? 0 : layout.getNumChannels (false, 0);

    if (numIn == 0)
        return false;
    // Mono to stereo and stereo to stereo pass. Mono to mono depends on allowsMonoProcessing(),
    // and stereo to mono is refused.
    if ((numIn == 1 || numIn == 2) && numOut == 2)
        return true;
    if (numIn == 1 && numOut == 1)
        return allowsMonoProcessing();
    return false;
}

bool ZentrixEffect::hasPresets() const
{
    return true;
}

bool ZentrixEffect::isUndoEnabled() const
{
    return true;
}

void ZentrixEffect::createDsp()
{
    // Runs once at start-up, before audio, so the swap needs no lock.
    auto previous = std::move (core);
    // The old core lives in previous until the function ends, so it is destroyed after its
    // replacement is in place.
    core = createCore();
}

void ZentrixEffect::prepare (bool sampleRateChanged, bool blockSizeChanged)
{
    {
        // Prepare rebuilds filter state the audio thread reads, so it must not
        // overlap a sub-block.
        const juce::ScopedLock lock (processLock);
        if (core != nullptr)
            core->prepare (sampleRateChanged, blockSizeChanged);
    }

    // Events left from before the change would carry positions that no longer fit the new stream.
    midiQueue.clear();
}

BasePluginCore* ZentrixEffect::getCore() const
{
    return core.get();
}

std::unique_ptr<BasePluginEditor> ZentrixEffect::createEditor()
{
    return std::make_unique<ZentrixEffectEditor> (*this);
}

//==============================================================================
bool ZentrixEffect::allowsMonoProcessing() const
{
    return true;
}

void ZentrixEffect::handleMidiEvent (const juce::MidiMessage&) {}

std::unique_ptr<ZentrixEffectCore> ZentrixEffect::createCore()
{
    return std::make_unique<ZentrixEffectCore> (*this);
}

bool ZentrixEffect::wantsPlayHead() const
{
    return false;
}

void ZentrixEffect::tempoChanged (float, float) {}

//==============================================================================
void ZentrixEffect::process (ProcessContext& context)
{
    if (wantsPlayHead() && context.playHead != nullptr)
        forwardTransport (context.playHead);

    auto& buffer = *context.buffer;
    const auto numSamples = buffer.getNumSamples();
    stereoInput = context.numInputChannels == 2;
    stereoOutput = context.numOutputChannels == 2;

    // Output channels without an input may hold leftovers; with mono in and stereo out, channel 1
    // is zeroed. A buffer already flagged as cleared needs no work.
    if (! buffer.hasBeenCleared())
        for (auto channel = context.numInputChannels; channel < context.numOutputChannels; ++channel)
            buffer.clear (channel, 0, numSamples);

    channelPointers[0] = buffer.getWritePointer (0);
    // Mono to mono has no second channel to point at.
    channelPointers[1] = (stereoInput || stereoOutput) ? buffer.getWritePointer (1) : nullptr;

    midiQueue.addBlock (*context.midi);
    pendingSamples = 0;

    for (int position = 0; position < numSamples; ++position)
    {
        if (midiQueue.getNextEventAt (pendingEvent, position))
        {
            // Samples before the event are processed with the old settings. Events at 10 and 300
            // in a block of 512 give sub-blocks of 10, 290 and 212 samples.
            processSubBlock (context.isBypassed);

            // The first event is already fetched; the loop then takes others at the same position,
            // so they share one split.
            do
            {
                handleMidiEvent (pendingEvent);
                if (pendingEvent.isController())
                    getMidiControl().handleController (pendingEvent);
            } while (midiQueue.getNextEventAt (pendingEvent, position));
        }

        ++pendingSamples;
    }

    // Runs the samples after the last event, or the whole block if there was none.
    processSubBlock (context.isBypassed);
    midiQueue.advance (numSamples);
}

void ZentrixEffect::processSubBlock (bool isBypassedBlock)
{
    // Happens when an event falls on the block's first sample, or when the block is empty.
    if (pendingSamples == 0)
        return;

    if (core != nullptr)
    {
        // Taken per sub-block, so a parameter change from another thread can land between two of
        // them.
        const juce::ScopedLock lock (processLock);
        core->processBlock (channelPointers, pendingSamples, stereoInput, stereoOutput, isBypassedBlock);
    }

    // Moves on even without a core, so the pointers stay in step with the position in the block.
    channelPointers[0] += pendingSamples;
    if (stereoInput || stereoOutput)
        channelPointers[1] += pendingSamples;

    pendingSamples = 0;
}

void ZentrixEffect::forwardTransport (juce::AudioPlayHead* playHead)
{
    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return;

    const auto bpm = position->getBpm();
    // Without a tempo the play state and position are not forwarded either.
    if (! bpm.hasValue())
        return;

    const auto newTempo = (float) *bpm;
    // The exchange stores the new tempo and yields the old one in a single atomic step. The hook
    // runs outside processLock, and even when there is no core.
    const auto oldTempo = hostTempo.exchange (newTempo);
    if (newTempo != oldTempo || std::isnan (newTempo) || std::isnan (oldTempo))
        tempoChanged (newTempo, oldTempo);

    if (core == nullptr)
        return;

    const juce::ScopedLock lock (processLock);
    core->setTempo (*bpm);

    const auto playing = position->getIsPlaying();
    const auto ppq = position->getPpqPosition();
    // The core hears of starts and stops, not of every block; a missing position is reported as 0.
    if (playing != hostPlaying)
    {
        hostPlaying = playing;
        core->setPlaying (playing, ppq.hasValue() ? *ppq : 0.0);
    }

    if (playing && ppq.hasValue())
        core->setPpqPosition (*ppq);
}
