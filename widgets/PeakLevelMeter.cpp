#include "PeakLevelMeter.h"

#include "SurfaceStylePainters.h"
#include "ThemeColour.h"

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;

    constexpr int ticksPerSecond = 60;
    constexpr float fallPerTick = 0.6f;               // 36 dB per second
    constexpr float peakFallPerTick = 14.0f / 60.0f;  // 14 dB per second
    constexpr int holdTicksAfterPeak = 60;            // one second

    float proportionOfScale (float level)
    {
        constexpr auto span = PeakLevelMeter::scaleTop - PeakLevelMeter::scaleFloor;
        return juce::jlimit (0.0f, 1.0f, (level - PeakLevelMeter::scaleFloor) / span);
    }
} // namespace

PeakLevelMeter::PeakLevelMeter()
{
    setInterceptsMouseClicks (false, false);
}

PeakLevelMeter::~PeakLevelMeter()
{
    stopTimer();
}

void PeakLevelMeter::setLevel (float decibels)
{
    if (! std::isfinite (decibels) || decibels < silence)
        targetLevel = silence;
    else
        targetLevel = std::min (decibels, scaleTop);
    // The ballistics run only while something moves: a meter at rest costs no timer.
    if (! isTimerRunning() && ! isAtRest())
        startTimerHz (ticksPerSecond);
}

bool PeakLevelMeter::isAtRest() const noexcept
{
    // What is drawn stops at the scale floor; the step settles the bar on exactly the level fed.
    const auto bar = std::max (shownLevel, scaleFloor), target = std::max (targetLevel, scaleFloor);
    return ! (bar < target) && ! (target < bar) && std::max (peakLevel, scaleFloor) <= bar;
}

void PeakLevelMeter::timerCallback()
{
    step();
    if (isAtRest())
        stopTimer();
}

bool PeakLevelMeter::step()
{
    if (shownLevel <= targetLevel)
        shownLevel = targetLevel;
    else
        shownLevel = std::max (targetLevel, shownLevel - fallPerTick);

    if (peakLevel <= shownLevel)
    {
        peakLevel = shownLevel;
        holdTicks = holdTicksAfterPeak;
    }
    else if (holdTicks > 0)
    {
        --holdTicks;
    }
    else
    {
        peakLevel = std::max (shownLevel, peakLevel - peakFallPerTick);
    }

    // Below the scale floor neither the bar nor the peak line is drawn, so a silent meter stays still.
    const auto drawn = std::make_pair (std::max (shownLevel, scaleFloor), std::max (peakLevel, scaleFloor));
    if (drawn == paintedLevels)
        return false;
    paintedLevels = drawn;
    repaint();
    return true;
}

juce::Colour PeakLevelMeter::colourForLevel (float decibels)
{
    if (decibels >= clipThreshold)
        return themeColour (ColourRole::semanticError);
    if (decibels >= warningThreshold)
        return themeColour (ColourRole::semanticWarn);
    return themeColour (ColourRole::accentDisplay);
}

void PeakLevelMeter::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // An outlined track, so a silent meter still reads as a meter.
    paintSurfaceForColourRole (g, bounds, ColourRole::surfacePanel, 2.0f, ColourRole::borderSubtle, 1.0f);

    const auto p = proportionOfScale (shownLevel);
    if (p > 0.0f)
    {
        const auto top = bounds.getY() + (1.0f - p) * bounds.getHeight();
        g.setColour (colourForLevel (shownLevel));
        g.fillRoundedRectangle (bounds.getX(), top, bounds.getWidth(), std::max (bounds.getBottom() - top, 0.0f), 2.0f);
    }

    if (peakLevel > scaleFloor)
    {
        const auto q = proportionOfScale (peakLevel);
        auto colour = colourForLevel (peakLevel);
        if (peakLevel < warningThreshold)
            colour = colour.brighter (0.2f);
        g.setColour (colour);
        g.fillRect (bounds.getX(), bounds.getY() + (1.0f - q) * bounds.getHeight() - 0.5f, bounds.getWidth(), 2.0f);
    }
}

} // namespace halvet::widgets
