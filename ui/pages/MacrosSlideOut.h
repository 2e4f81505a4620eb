#pragma once

#include "ui/StandInFrame.h"

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** The perform page: voice and phrase controls, scope, the four macro cards and their targets. */
class MacrosSlideOut final : public StandInFrame
{
public:
    explicit MacrosSlideOut (CorvaneAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacrosSlideOut)
};
} // namespace corvane::ui::widgets
