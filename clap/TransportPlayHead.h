#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane::clap
{
/** The host's transport, as the framework's play head, for the block being processed. */
class TransportPlayHead final : public juce::AudioPlayHead
{
public:
    void setTransport (const TransportEvent* transport) noexcept
    {
        hasTransport = transport != nullptr;
        if (hasTransport)
            current = *transport;
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasTransport)
            return {};

        PositionInfo info;
        const auto flags = current.flags;
        if ((flags & transport::hasTempo) != 0 && std::isfinite (current.tempo) && current.tempo > 0.0)
            info.setBpm (current.tempo);
        if ((flags & transport::hasBeatsTimeline) != 0)
        {
            info.setPpqPosition ((double) current.songPositionBeats / beatTimeFactor);
            info.setPpqPositionOfLastBarStart ((double) current.barStart / beatTimeFactor);
            info.setBarCount (current.barNumber);
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { (double) current.loopStartBeats / beatTimeFactor,
                                                                  (double) current.loopEndBeats / beatTimeFactor });
        }
        if ((flags & transport::hasSecondsTimeline) != 0)
            info.setTimeInSeconds ((double) current.songPositionSeconds / secondsTimeFactor);
        if ((flags & transport::hasTimeSignature) != 0 && current.timeSignatureNumerator > 0 && current.timeSignatureDenominator > 0)
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature { current.timeSignatureNumerator, current.timeSignatureDenominator });

        info.setIsPlaying ((flags & transport::isPlaying) != 0);
        info.setIsRecording ((flags & transport::isRecording) != 0);
        info.setIsLooping ((flags & transport::isLoopActive) != 0);
        return info;
    }

private:
    TransportEvent current {};
    bool hasTransport = false;
};
} // namespace corvane::clap
