#include "ui/SettingsPanel.h"

#include "ui/ColourTokens.h"
#include "ui/StandInFrame.h"

namespace corvane::ui::widgets
{
namespace
{
bool isThemeFile (const juce::String& path) { return juce::File (path).hasFileExtension (".json"); }
} // namespace

SettingsPanel::SettingsPanel() { setWantsKeyboardFocus (true); }

void SettingsPanel::setDisplayScale (float scale)
{
    displayScale = scale;
    repaint();
}

void SettingsPanel::setTooltipsEnabled (bool on)
{
    tooltipsEnabled = on;
    repaint();
}

void SettingsPanel::setThemeName (const juce::String& name)
{
    themeName = name;
    repaint();
}

bool SettingsPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    return std::any_of (files.begin(), files.end(), isThemeFile);
}

void SettingsPanel::filesDropped (const juce::StringArray& files, int, int)
{
    for (const auto& path : files)
        if (isThemeFile (path))
        {
            if (onThemeFileDropped)
                onThemeFileDropped (juce::File (path));
            return;
        }
}

void SettingsPanel::paint (juce::Graphics& g)
{
    g.fillAll (tokenColour ("bg.panel", {}));
    paintStandIn (g, getLocalBounds(), "Settings");
    g.setColour (tokenColour ("text.secondary", {}));
    g.setFont (juce::Font (13.0f));
    const auto lines = "Scale " + juce::String (juce::roundToInt (displayScale * 100.0f)) + "%\nTooltips "
                       + (tooltipsEnabled ? "on" : "off") + "\nTheme " + themeName;
    g.drawFittedText (lines, getLocalBounds().reduced (16, 40), juce::Justification::topLeft, 3);
}
} // namespace corvane::ui::widgets
