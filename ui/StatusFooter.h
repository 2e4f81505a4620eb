#pragma once

#include "ui/MainPage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace corvane::ui::widgets
{
/** The strip along the bottom: page tabs with activity flags, macro dials, modulation source chips
    and the audio readout. Setters repaint only what changed. */
class StatusFooter final : public juce::Component
{
public:
    explicit StatusFooter (juce::AudioProcessorValueTreeState& parameters);

    std::function<void (MainPage)> onPageSelected;
    std::function<void (int macro)> onMacroGestureBegin;
    std::function<void (int macro, float value)> onMacroValueChanged;
    std::function<void (int macro)> onMacroGestureEnd;

    void setActivePage (MainPage page);
    void setPageFlag (MainPage page, bool active);
    void setSampleRate (double sampleRate);
    void setCpuLoad (float percent);
    void setMacroValue (int macro, float value);
    void setMacroName (int macro, const juce::String& name);

    MainPage getActivePage() const noexcept { return activePage; }
    bool getPageFlag (MainPage page) const noexcept;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    juce::Rectangle<int> tabBounds (int page) const;
    juce::Rectangle<int> readoutBounds() const;
    juce::Rectangle<int> macroBounds (int macro) const;

    MainPage activePage = MainPage::sound;
    std::array<bool, mainPageCount> pageFlags {};
    int sampleRateHz = 0;
    int cpuTenths = 0;
    std::array<int, 4> macroPermille {};
    std::array<juce::String, 4> macroNames { "M1", "M2", "M3", "M4" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusFooter)
};
} // namespace corvane::ui::widgets
