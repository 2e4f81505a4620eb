#pragma once

#include "ui/StandInFrame.h"

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** The matrix page: the eight modulation slots and their routes. */
class MatrixPage final : public StandInFrame
{
public:
    explicit MatrixPage (CorvaneAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatrixPage)
};
} // namespace corvane::ui::widgets
