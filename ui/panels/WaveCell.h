#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::ui::widgets
{
/** The glyph of a wave in a 28 x 9 box, built once and shared; an index outside 1..9 gives the saw's. */
const juce::Path& waveGlyph (int waveIndex);

/** A toggle button showing one oscillator wave; its owner decides what a click does. */
class WaveCell final : public juce::Button
{
public:
    explicit WaveCell (int waveIndex);
    ~WaveCell() override;

    int getWaveIndex() const noexcept { return waveIndex; }

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    int waveIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveCell)
};
} // namespace corvane::ui::widgets
