#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane::ui::matrix
{
/** The one gesture a depth edit holds open: it ends on the parameter it began on, whatever the
    route looks like by then, so begins and ends always pair. */
class DepthGesture
{
public:
    DepthGesture() = default;
    ~DepthGesture() { close(); }

    bool isOpen() const noexcept { return parameter != nullptr; }

    void open (juce::RangedAudioParameter& depth)
    {
        if (parameter == &depth)
            return;
        close();
        parameter = &depth;
        depth.beginChangeGesture();
    }

    void close()
    {
        if (auto* depth = std::exchange (parameter, nullptr))
            depth->endChangeGesture();
    }

private:
    juce::RangedAudioParameter* parameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DepthGesture)
};

/** Writes a real depth (clamped to -1..1), nothing when the parameter already holds it. */
inline void writeDepth (juce::RangedAudioParameter& depth, float value)
{
    const auto normalised = depth.convertTo0to1 (juce::jlimit (-1.0f, 1.0f, value));
    if (depth.getValue() != normalised)
        depth.setValueNotifyingHost (normalised);
}
} // namespace corvane::ui::matrix
