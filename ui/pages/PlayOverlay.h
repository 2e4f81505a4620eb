#pragma once

#include "ui/StandInFrame.h"

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** The pattern page: the 128-step phrase grid, keyboard and performance strips. */
class PlayOverlay final : public StandInFrame
{
public:
    explicit PlayOverlay (CorvaneAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayOverlay)
};
} // namespace corvane::ui::widgets
