#include "ui/Editor.h"

#include "processor/CorvaneAudioProcessor.h"

namespace corvane::ui
{
Editor::Editor (CorvaneAudioProcessor& p) : juce::AudioProcessorEditor (p), corvaneProcessor (p)
{
    setSize (designWidth, designHeight);
}

void Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff14161a));
    g.setColour (juce::Colour (0xffe8e6e1));
    g.setFont (juce::Font (48.0f));
    g.drawText ("Corvane", getLocalBounds(), juce::Justification::centred);
}
} // namespace corvane::ui
