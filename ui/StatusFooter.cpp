#include "ui/StatusFooter.h"

#include "ui/ColourTokens.h"
#include "ui/StandInFrame.h"

namespace corvane::ui::widgets
{
namespace
{
constexpr const char* pageNames[mainPageCount] = { "Sound", "Perform", "Pattern", "Effects", "Matrix" };
constexpr int tabWidth = 96, tabTop = 34, tabHeight = 44;
} // namespace

StatusFooter::StatusFooter (juce::AudioProcessorValueTreeState& parameters) { juce::ignoreUnused (parameters); }

juce::Rectangle<int> StatusFooter::tabBounds (int page) const { return { 16 + page * (tabWidth + 4), tabTop, tabWidth, tabHeight }; }
juce::Rectangle<int> StatusFooter::macroBounds (int macro) const { return { 560 + macro * 84, tabTop, 80, tabHeight }; }
juce::Rectangle<int> StatusFooter::readoutBounds() const { return { getWidth() - 200, tabTop, 184, tabHeight }; }

void StatusFooter::setActivePage (MainPage page)
{
    if (page == activePage)
        return;
    repaint (tabBounds ((int) activePage));
    activePage = page;
    repaint (tabBounds ((int) activePage));
}

void StatusFooter::setPageFlag (MainPage page, bool active)
{
    const auto index = (size_t) page;
    if (index >= pageFlags.size() || pageFlags[index] == active)
        return;
    pageFlags[index] = active;
    repaint (tabBounds ((int) index));
}

bool StatusFooter::getPageFlag (MainPage page) const noexcept
{
    const auto index = (size_t) page;
    return index < pageFlags.size() && pageFlags[index];
}

void StatusFooter::setSampleRate (double sampleRate)
{
    if (const auto hz = juce::roundToInt (sampleRate); hz != sampleRateHz)
    {
        sampleRateHz = hz;
        repaint (readoutBounds());
    }
}

void StatusFooter::setCpuLoad (float percent)
{
    // The read-out shows tenths of a percent: finer moves would repaint for nothing.
    if (const auto tenths = juce::roundToInt (percent * 10.0f); tenths != cpuTenths)
    {
        cpuTenths = tenths;
        repaint (readoutBounds());
    }
}

void StatusFooter::setMacroValue (int macro, float value)
{
    if (! juce::isPositiveAndBelow (macro, 4))
        return;
    if (const auto permille = juce::roundToInt (juce::jlimit (0.0f, 1.0f, value) * 1000.0f); permille != macroPermille[(size_t) macro])
    {
        macroPermille[(size_t) macro] = permille;
        repaint (macroBounds (macro));
    }
}

void StatusFooter::setMacroName (int macro, const juce::String& name)
{
    if (! juce::isPositiveAndBelow (macro, 4) || macroNames[(size_t) macro] == name)
        return;
    macroNames[(size_t) macro] = name;
    repaint (macroBounds (macro));
}

void StatusFooter::paint (juce::Graphics& g)
{
    paintStandIn (g, getLocalBounds(), "Footer");
    g.setFont (juce::Font (12.0f));
    for (int page = 0; page < mainPageCount; ++page)
    {
        const auto area = tabBounds (page).toFloat();
        const auto active = page == (int) activePage;
        g.setColour (tokenColour (active ? "control.fillActive" : "control.fill", {}));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (tokenColour (active ? "accent.primary" : "control.border", {}));
        g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);
        g.setColour (tokenColour ("control.text", {}));
        g.drawText (pageNames[page], area, juce::Justification::centred);
        if (pageFlags[(size_t) page])
        {
            g.setColour (tokenColour ("accent.live", {}));
            g.fillEllipse (area.getRight() - 12.0f, area.getY() + 6.0f, 6.0f, 6.0f);
        }
    }
    for (int macro = 0; macro < 4; ++macro)
    {
        const auto area = macroBounds (macro);
        g.setColour (tokenColour ("text.secondary", {}));
        g.drawText (macroNames[(size_t) macro] + " " + juce::String (macroPermille[(size_t) macro] / 10) + "%", area,
                    juce::Justification::centred);
    }
    g.setColour (tokenColour ("text.secondary", {}));
    g.drawText ("CPU " + juce::String (cpuTenths / 10.0, 1) + "%  " + juce::String (sampleRateHz / 1000.0, 1) + " kHz",
                readoutBounds(), juce::Justification::centredRight);
}

void StatusFooter::mouseUp (const juce::MouseEvent& event)
{
    for (int page = 0; page < mainPageCount; ++page)
        if (tabBounds (page).contains (event.getPosition()) && onPageSelected)
            return onPageSelected ((MainPage) page);
}
} // namespace corvane::ui::widgets
