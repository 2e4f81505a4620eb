#include "dsp/Envelope.h"

#include <gtest/gtest.h>

using corvane::dsp::Envelope;

namespace
{
const Envelope::Parameters settingsTable[] = {
    { 0.005f, 1.6f, 0.0f, 0.25f }, { 0.0f, 0.1f, 0.5f, 0.1f }, { 0.0f, 0.0f, 0.7f, 0.0f },
    { 0.01f, 0.0f, 1.0f, 0.35f },  { 0.1f, 0.1f, 1.0f, 0.1f },
};
} // namespace

// Where nothing changes during a release it is the framework's envelope, sample for sample: note-on,
// note-off, retrigger from the release.
TEST (Envelope, MatchesTheFrameworkEnvelopeWhenSettingsHold)
{
    for (const auto& settings : settingsTable)
    {
        Envelope ours;
        juce::ADSR theirs;
        ours.setSampleRate (48000.0);
        theirs.setSampleRate (48000.0);
        ours.setParameters (settings);
        theirs.setParameters (settings);

        for (int phase = 0; phase < 4; ++phase)
        {
            if (phase % 2 == 0)
            {
                ours.noteOn();
                theirs.noteOn();
            }
            else
            {
                ours.noteOff();
                theirs.noteOff();
            }
            for (int i = 0; i < 6000; ++i)
                ASSERT_EQ (ours.getNextSample(), theirs.getNextSample()) << "sustain " << settings.sustain << ", stage " << phase << ", sample " << i;
            ASSERT_EQ (ours.isActive(), theirs.isActive());
        }
    }
}

// Settings applied during a release (every note-on re-applies them) keep the release running from the
// level it reached, in the new release time; the framework's drops to 0 at once when the sustain is 0.
TEST (Envelope, SettingsDuringTheReleaseContinueItFromItsLevel)
{
    for (const auto& settings : settingsTable)
    {
        if (settings.release <= 0.0f)
            continue;
        Envelope envelope;
        envelope.setSampleRate (48000.0);
        envelope.setParameters (settings);
        envelope.noteOn();
        float level = 0.0f;
        for (int i = 0; i < 2400; ++i)
            level = envelope.getNextSample();
        envelope.noteOff();
        level = envelope.getNextSample();
        ASSERT_GT (level, 0.0f);

        auto longer = settings;
        longer.release *= 2.0f;
        envelope.setParameters (longer);
        const auto next = envelope.getNextSample();
        EXPECT_LT (next, level) << "sustain " << settings.sustain;
        EXPECT_NEAR (level - next, level / (longer.release * 48000.0f), 1e-6f) << "sustain " << settings.sustain;

        int samplesToSilence = 1;
        while (envelope.isActive() && samplesToSilence < 100000)
        {
            envelope.getNextSample();
            ++samplesToSilence;
        }
        // Float steps add up: a few samples either way.
        EXPECT_NEAR ((float) samplesToSilence, longer.release * 48000.0f, 20.0f) << "sustain " << settings.sustain;
    }
}
