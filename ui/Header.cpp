#include "ui/Header.h"

#include "processor/CorvaneAudioProcessor.h"
#include "ui/ColourTokens.h"
#include "ui/StandInFrame.h"

namespace corvane::ui
{
namespace
{
juce::String formatTempo (float bpm) { return bpm < 100.0f ? juce::String (bpm, 1) : juce::String (juce::roundToInt (bpm)); }

float rawValueOr (juce::AudioProcessorValueTreeState& parameters, const char* id, float fallback)
{
    auto* raw = parameters.getRawParameterValue (id);
    return raw != nullptr ? raw->load() : fallback;
}
} // namespace

Header::Header (CorvaneAudioProcessor& p) : processor (p), parameters (p.apvts)
{
    addAndMakeVisible (navigator);
    navigator.onPrevious = [this] { if (onPrevious) onPrevious(); };
    navigator.onNext = [this] { if (onNext) onNext(); };
    navigator.onBrowse = [this] { if (onBrowse) onBrowse(); };
    refreshBpm();
}

Header::~Header() = default;

void Header::refreshBpm()
{
    const auto synced = juce::roundToInt (rawValueOr (parameters, "lfo1Sync", 0.0f)) != 0;
    // The audio thread publishes the tempo it ran at; the play head belongs to the audio thread.
    const auto tempo = synced ? processor.getPublishedTempo() : rawValueOr (parameters, "lfoSyncBpm", 120.0f);
    const auto text = (synced ? "SYNC " : "BPM ") + formatTempo (tempo);
    if (text == tempoText)
        return;
    tempoText = text;
    repaint();
}

void Header::setOutputLevel (float decibels)
{
    const auto level = decibels < -120.0f ? -120.0f : juce::jmin (decibels, 6.0f);
    // The read-out shows whole decibels, so smaller moves need no repaint.
    if (juce::roundToInt (level) == juce::roundToInt (outputLevelDb))
        return;
    outputLevelDb = level;
    repaint();
}

void Header::setPresetPosition (int index, int count) { navigator.setPosition (index, count); }

void Header::setPresetName (juce::String name) { navigator.setPresetName (std::move (name)); }

void Header::paint (juce::Graphics& g)
{
    paintStandIn (g, getLocalBounds(), "Header");
    g.setColour (tokenColour ("text.secondary", {}));
    const auto readout = tempoText + "    OUT " + (outputLevelDb <= -59.5f ? juce::String ("-inf") : juce::String (juce::roundToInt (outputLevelDb))) + " dB";
    g.drawText (readout, getLocalBounds().reduced (16, 0), juce::Justification::centredRight, false);
}

void Header::resized()
{
    // The navigator's place in the finished header: a 44-unit row, centred vertically.
    navigator.setBounds (180, (getHeight() - 44) / 2, 560, 44);
}
} // namespace corvane::ui
