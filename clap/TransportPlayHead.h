#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace corvane::clap
{
/** The host's transport, as the framework's play head.

    A block is rendered in stretches between events, and each stretch asks for the position where
    it begins: the host's figures hold at the sample they were given for, and a playing transport
    moves on from there at its tempo. */
class TransportPlayHead final : public juce::AudioPlayHead
{
public:
    void setSampleRate (double rate) noexcept { sampleRate = rate; }

    /** The host's transport as it stands at `sample` of the block; null when the host gives none. */
    void setTransport (const TransportEvent* transport, int sample) noexcept
    {
        hasTransport = transport != nullptr;
        if (hasTransport)
            current = *transport;
        transportSample = sample;
        position = sample;
    }

    /** The sample of the block the next stretch begins at. */
    void moveTo (int sample) noexcept { position = sample; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasTransport)
            return {};

        PositionInfo info;
        const auto flags = current.flags;
        const auto playing = (flags & transport::isPlaying) != 0;
        const auto elapsedSeconds = playing && sampleRate > 0.0 ? (double) (position - transportSample) / sampleRate : 0.0;
        const auto hasTempo = (flags & transport::hasTempo) != 0 && std::isfinite (current.tempo) && current.tempo > 0.0;
        const auto hasTimeSignature = (flags & transport::hasTimeSignature) != 0 && current.timeSignatureNumerator > 0
                                      && current.timeSignatureDenominator > 0;

        if (hasTempo)
            info.setBpm (current.tempo);
        if ((flags & transport::hasBeatsTimeline) != 0)
        {
            const auto beats = (double) current.songPositionBeats / beatTimeFactor + (hasTempo ? elapsedSeconds * current.tempo / 60.0 : 0.0);
            auto barStart = (double) current.barStart / beatTimeFactor;
            auto barNumber = (std::int64_t) current.barNumber;
            if (hasTimeSignature)
            {
                // Whole bars passed since the host's figures, in quarter notes.
                const auto barLength = 4.0 * current.timeSignatureNumerator / current.timeSignatureDenominator;
                const auto barsPassed = std::floor ((beats - barStart) / barLength);
                if (barsPassed > 0.0)
                {
                    barStart += barsPassed * barLength;
                    barNumber += (std::int64_t) barsPassed;
                }
            }
            info.setPpqPosition (beats);
            info.setPpqPositionOfLastBarStart (barStart);
            info.setBarCount (barNumber);
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { (double) current.loopStartBeats / beatTimeFactor,
                                                                  (double) current.loopEndBeats / beatTimeFactor });
        }
        if ((flags & transport::hasSecondsTimeline) != 0)
            info.setTimeInSeconds ((double) current.songPositionSeconds / secondsTimeFactor + elapsedSeconds);
        if (hasTimeSignature)
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature { current.timeSignatureNumerator, current.timeSignatureDenominator });

        info.setIsPlaying (playing);
        info.setIsRecording ((flags & transport::isRecording) != 0);
        info.setIsLooping ((flags & transport::isLoopActive) != 0);
        return info;
    }

private:
    TransportEvent current {};
    bool hasTransport = false;
    double sampleRate = 0.0;
    int transportSample = 0, position = 0;
};
} // namespace corvane::clap
