/*
 * Turns editor actions into small UiEvent records pushed onto the uiEvents ring, and applies them
 * to the engine when drainUiEvents runs. Each push clamps its note and value first, so
 * applyUiEvent passes them on as they are. Panic and release both go through stopPerforming, which
 * turns hold off, stops the phrase and clears the note state before the engine is reset or
 * released.
 */
#include "processor/CorvaneAudioProcessor.h"

#include "processor/MidiValues.h"

namespace
{
// Note 130 becomes 127 and -3 becomes 0.
int clampNote (int note) noexcept { return juce::jlimit (0, 127, note); }
} // namespace

//==================================================================================================
void CorvaneAudioProcessor::pushUiEvent (UiEvent event)
{
    uiEvents.push (event); // a full ring drops the event
}

void CorvaneAudioProcessor::pushNoteOn (int note, float velocity)
{
    pushUiEvent ({ UiEvent::noteOn, clampNote (note), corvane::clampEditorValue (velocity, 0.0f, 1.0f, 0.0f) });
}

void CorvaneAudioProcessor::pushNoteOff (int note) { pushUiEvent ({ UiEvent::noteOff, clampNote (note), 0.0f }); }

void CorvaneAudioProcessor::pushDirectNoteOn (int note, float velocity)
{
    // A direct note's velocity is kept between 0.05 and 1, unlike the 0..1 of pushNoteOn.
    pushUiEvent ({ UiEvent::directNoteOn, clampNote (note), corvane::clampEditorValue (velocity, 0.05f, 1.0f, 0.05f) });
}

void CorvaneAudioProcessor::pushReleaseAll (int note) { pushUiEvent ({ UiEvent::releaseAll, clampNote (note), 0.0f }); }

void CorvaneAudioProcessor::pushPitchBend (float value)
{
    // Pitch bend travels as -1..1 and is converted to a wheel value only when applied.
    pushUiEvent ({ UiEvent::pitchBend, 0, corvane::clampEditorValue (value, -1.0f, 1.0f, 0.0f) });
}

void CorvaneAudioProcessor::pushModWheel (float value)
{
    pushUiEvent ({ UiEvent::modWheel, 0, corvane::clampEditorValue (value, 0.0f, 1.0f, 0.0f) });
}

void CorvaneAudioProcessor::pushPressure (float value)
{
    pushUiEvent ({ UiEvent::pressure, 0, corvane::clampEditorValue (value, 0.0f, 1.0f, 0.0f) });
}

void CorvaneAudioProcessor::pushPanic() { pushUiEvent ({ UiEvent::panic, 0, 0.0f }); }

//==================================================================================================
void CorvaneAudioProcessor::drainUiEvents()
{
    // Only what was queued before the block started; later events wait for the next block.
    uiEvents.drain ([this] (const UiEvent& event) { applyUiEvent (event); });
}

void CorvaneAudioProcessor::applyUiEvent (const UiEvent& event)
{
    switch (event.kind)
    {
        case UiEvent::noteOn:       handleNoteOn (event.note, event.value); break;
        case UiEvent::noteOff:      handleNoteOff (event.note); break;
        // Direct notes go straight to the engine, past handleNoteOn; the velocity is clamped again
        // with the same bounds as the push.
        case UiEvent::directNoteOn: engine.noteOn (event.note, juce::jlimit (0.05f, 1.0f, event.value), false); break;
        // The queued note is not used here; engine.noteOff takes no note.
        case UiEvent::releaseAll:   engine.noteOff(); break;
        case UiEvent::pitchBend:    engine.setPitchBend (corvane::pitchBendToWheel (event.value)); break;
        case UiEvent::modWheel:     engine.setModWheel (event.value); break;
        case UiEvent::pressure:     engine.setChannelPressure (event.value); break;
        case UiEvent::panic:        resetPerformState(); break;
        default:                    break;
    }
}

void CorvaneAudioProcessor::resetPerformState()
{
    // The engine reset silences everything, so no note-off is sent.
    stopPerforming();
    engine.reset();
}

void CorvaneAudioProcessor::releaseAllNotes()
{
    stopPerforming();
    // Unlike resetPerformState, the engine is asked to release its notes rather than being reset.
    engine.noteOff();
}

void CorvaneAudioProcessor::stopPerforming()
{
    // Hold goes off before the phrase stops and the note state is cleared, so nothing is left
    // latched.
    holdNotes.store (false);
    perform.setPhrasePlaying (false);
    clearNoteState();
}
