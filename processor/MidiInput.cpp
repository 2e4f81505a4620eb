#include "processor/CorvaneAudioProcessor.h"

#include <cmath>

//==================================================================================================
namespace
{
// Any wrapper may hand over bytes it did not check; a data byte with its top bit set would index past
// the note, controller and learn tables.
bool hasValidDataBytes (const juce::MidiMessage& message) noexcept
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();
    if (size < 1 || data[0] < 0x80)
        return false;
    if (data[0] >= 0xf0)
        return true; // system messages carry nothing we read

    for (int i = 1; i < juce::jmin (size, 3); ++i)
        if (data[i] >= 0x80)
            return false;
    return true;
}
} // namespace

void CorvaneAudioProcessor::handleMidiMessage (const juce::MidiMessage& message)
{
    if (! hasValidDataBytes (message))
        return;

    if (message.isNoteOn())
        handleNoteOn (message.getNoteNumber(), (float) message.getVelocity() / 127.0f);
    else if (message.isNoteOff (true))
        handleNoteOff (message.getNoteNumber());
    else if (message.isAllSoundOff())
        resetPerformState();
    else if (message.isAllNotesOff())
        releaseAllNotes();
    else if (message.isPitchWheel())
        engine.setPitchBend (message.getPitchWheelValue());
    else if (message.isController())
        handleController (message.getControllerNumber(), message.getControllerValue());
    else if (message.isChannelPressure())
        engine.setChannelPressure ((float) message.getChannelPressureValue() / 127.0f);
}

bool CorvaneAudioProcessor::isPatternEngaged() const
{
    const auto* mode = performValues[corvane::dsp::param<corvane::dsp::parameterIndex ("performMode")>];
    if (mode != nullptr && (int) mode->load (std::memory_order_relaxed) != 0)
        return true;
    // PLAY over a phrase without a note would only swallow the keys: they play the voice instead.
    return perform.isPhrasePlaying() && pattern.holdsANote();
}

void CorvaneAudioProcessor::handleNoteOn (int note, float velocity)
{
    const auto legatoMode = legatoValue != nullptr && legatoValue->load (std::memory_order_relaxed) > 0.5f;
    const auto command = heldNotes.press (note, velocity, legatoMode);
    publishHeldNotes();

    if (! isPatternEngaged())
        applyVoiceCommand (command);
}

void CorvaneAudioProcessor::handleNoteOff (int note)
{
    if (holdNotes.load())
        return;

    const auto command = heldNotes.release (note, engine.getCurrentNote());
    publishHeldNotes();

    if (! isPatternEngaged())
        applyVoiceCommand (command);
}

void CorvaneAudioProcessor::applyVoiceCommand (const corvane::VoiceCommand& command)
{
    if (command.kind == corvane::VoiceCommand::noteOn)
    {
        engine.noteOn (command.note, command.velocity, command.legato);
        keysOwnVoice = true;
    }
    else if (command.kind == corvane::VoiceCommand::noteOff)
    {
        engine.noteOff();
        keysOwnVoice = false;
    }
}

void CorvaneAudioProcessor::publishHeldNotes()
{
    lastNote.store (heldNotes.topNote(), std::memory_order_relaxed);
    heldMask[0].store (heldNotes.maskWord (0), std::memory_order_relaxed);
    heldMask[1].store (heldNotes.maskWord (1), std::memory_order_relaxed);
}

bool CorvaneAudioProcessor::isNoteHeld (int note) const
{
    if (! juce::isPositiveAndBelow (note, 128))
        return false;

    return (heldMask[(size_t) (note >> 6)].load (std::memory_order_relaxed) >> (note & 63) & 1) != 0;
}

void CorvaneAudioProcessor::setHoldNotes (bool shouldHold)
{
    // Letting go of HOLD releases everything it kept, on the next block.
    if (holdNotes.exchange (shouldHold) && ! shouldHold)
        pushPanic();
}

//==================================================================================================
void CorvaneAudioProcessor::handleController (int controller, int value)
{
    if (! juce::isPositiveAndBelow (controller, 128))
        return;

    const auto position = juce::jlimit (0.0f, 1.0f, (float) value / 127.0f);
    const auto numParameters = (int) parameters.size();

    const auto index = midiLearn.learnAndFind (controller, numParameters);
    if (juce::isPositiveAndBelow (index, numParameters) && parameters[(size_t) index] != nullptr
        && rawValues[(size_t) index] != nullptr)
    {
        auto* parameter = parameters[(size_t) index];
        const auto real = parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, position));

        // The sound answers in this block; the timer tells the host and the tree's listeners later.
        rawValues[(size_t) index]->store (real, std::memory_order_relaxed);
        if (pendingLearnValue != nullptr && pendingLearnFlag != nullptr)
        {
            pendingLearnValue[(size_t) index].store (parameter->convertTo0to1 (real), std::memory_order_relaxed);
            pendingLearnFlag[(size_t) index].store (1, std::memory_order_release);
        }
    }

    if (controller == 1)
        engine.setModWheel (position);
}

int CorvaneAudioProcessor::armMidiLearn (const juce::String& parameterId)
{
    const auto index = indexOfParameter (parameterId);
    midiLearn.arm (index);
    return index;
}

void CorvaneAudioProcessor::cancelMidiLearn() { midiLearn.cancel(); }

bool CorvaneAudioProcessor::isMidiLearnArmed (const juce::String& parameterId) const
{
    const auto index = indexOfParameter (parameterId);
    return index >= 0 && index == midiLearn.armedIndex();
}

void CorvaneAudioProcessor::reportLearnedParameterChanges()
{
    if (pendingLearnValue == nullptr || pendingLearnFlag == nullptr)
        return;

    for (size_t i = 0; i < parameters.size(); ++i)
        if (pendingLearnFlag[i].exchange (0, std::memory_order_acquire) != 0 && parameters[i] != nullptr)
            notifyLearnedChange (i, juce::jlimit (0.0f, 1.0f, pendingLearnValue[i].load (std::memory_order_relaxed)));
}

void CorvaneAudioProcessor::discardLearnedParameterReports()
{
    if (pendingLearnFlag == nullptr)
        return;

    for (size_t i = 0; i < parameters.size(); ++i)
        pendingLearnFlag[i].store (0, std::memory_order_relaxed);
}

void CorvaneAudioProcessor::notifyLearnedChange (size_t index, float normalisedValue)
{
    // The controller already wrote the raw value, and the tree's adapter treats a notification that
    // matches the raw value as no change: the saved state, the dirty mark and the tree's listeners would
    // never hear of it. Moving the raw value off by an inaudible step first makes the adapter take the
    // notification and write the exact value back. A newer value from the audio thread is left alone.
    if (auto* raw = rawValues[index])
    {
        auto current = raw->load();
        const auto step = std::copysign (juce::jmax (std::abs (current) * 1.0e-6f, 1.0e-6f), current);
        raw->compare_exchange_strong (current, current + step);
    }

    parameters[index]->setValueNotifyingHost (normalisedValue);
}
