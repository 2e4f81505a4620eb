#pragma once

#include "FrameTimer.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace halvet::widgets
{

/** A vertical output level bar with a peak-hold line. The owner feeds levels in dB; the meter rises
    at once, falls 36 dB/s, holds peaks for a second and lets them fall 14 dB/s, on a 60 Hz timer that
    runs only while the bar or the peak line still has to move. */
class PeakLevelMeter : public juce::Component,
                       private FrameTimer
{
public:
    static constexpr float scaleFloor = -60.0f;
    static constexpr float scaleTop = 6.0f;
    static constexpr float warningThreshold = -6.0f;
    static constexpr float clipThreshold = -0.5f;
    static constexpr float silence = -120.0f;

    PeakLevelMeter();
    ~PeakLevelMeter() override;

    /** Stores the level to show; a non-finite level counts as silence. */
    void setLevel (float decibels);

    float getTargetLevel() const noexcept { return targetLevel; }
    float getShownLevel() const noexcept { return shownLevel; }
    float getPeakLevel() const noexcept { return peakLevel; }
    int getHoldTicks() const noexcept { return holdTicks; }

    /** Nothing drawn is left to move: the bar shows the level fed (or both are below the scale) and
        no peak line hangs above it. */
    bool isAtRest() const noexcept;

    /** The bar colour for a level: error from the clip threshold, warning from the warning one. */
    static juce::Colour colourForLevel (float decibels);

    /** One ballistics step, as the 60 Hz timer runs it; the timer stops when the meter comes to rest. */
    void timerCallback() override;
    /** The step itself; repaints and returns true only when the drawn bar or peak line moved. */
    bool step();
    void paint (juce::Graphics&) override;

private:
    float targetLevel = silence;
    float shownLevel = silence;
    float peakLevel = silence;
    int holdTicks = 0;
    std::pair<float, float> paintedLevels { scaleFloor, scaleFloor };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakLevelMeter)
};

} // namespace halvet::widgets
