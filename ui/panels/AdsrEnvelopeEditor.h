#pragma once

#include "widgets/FrameTimer.h"
#include "widgets/Knob.h"
#include "widgets/KnobRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace corvane::ui::widgets
{
juce::String formatEnvelopeTime (double seconds);

/** Where an envelope's curve runs and its four handles sit in a graph rectangle, from the
    normalised attack, decay, sustain and release; the sustain plateau is one unit wide. */
struct EnvelopeGeometry
{
    std::array<juce::Point<float>, 5> points; // start, attack peak, decay corner, sustain end, release end

    EnvelopeGeometry (juce::Rectangle<float> graph, const std::array<float, 4>& values);
    /** 1..4 for the handle nearest the point within 12 px (the lower number on a tie), 0 for none. */
    int handleAt (juce::Point<float> position) const;
};

/** An envelope's curve with four draggable handles over a row of its four knobs. */
class AdsrRow final : public juce::Component,
                      private halvet::widgets::FrameTimer
{
public:
    AdsrRow (juce::AudioProcessorValueTreeState& tree, const juce::String& attackId, const juce::String& decayId,
             const juce::String& sustainId, const juce::String& releaseId);
    ~AdsrRow() override;

    void setCaptions (const juce::StringArray& newCaptions);
    void setGraphOnly (bool shouldBeGraphOnly);
    void setShowGraph (bool shouldShowGraph);
    void setGraphHeightRange (int minHeight, int maxHeight);
    juce::Rectangle<float> graphArea() const;
    /** The values the curve uses: those read by the last tick, or the stand-ins before the first. */
    std::array<float, 4> drawnValues() const;
    /** Reads the parameters; true when a drawn value changed. */
    bool refreshShownValues();
    int getDragHandle() const noexcept { return dragHandle; }

    halvet::widgets::Knob& getKnob (int index) const { return *knobs[(size_t) index]; }
    halvet::widgets::KnobRow& getKnobRow() const noexcept { return *knobRow; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override { refreshShownValues(); }
    void endDrag();
    bool graphShownAt (int height) const;
    /** The parameters a handle moves: bit i for parameter i. */
    static int parametersOfHandle (int handle);
    void forEachParameterOfHandle (int handle, const std::function<void (juce::RangedAudioParameter&)>& action);

    juce::AudioProcessorValueTreeState& parameters;
    std::array<juce::RangedAudioParameter*, 4> params {};
    std::array<std::unique_ptr<halvet::widgets::Knob>, 4> knobs;
    std::unique_ptr<halvet::widgets::KnobRow> knobRow;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, 4> attachments;
    juce::StringArray captions { "ATTACK", "DECAY", "SUSTAIN", "RELEASE" };
    std::array<float, 4> shownValues { -1.0f, -1.0f, -1.0f, -1.0f };
    bool showGraph = true, graphOnly = false;
    int minGraphHeight = 48, maxGraphHeight = 72;
    int dragHandle = 0;
    juce::Point<float> dragStart;
    std::array<float, 4> dragStartValues {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdsrRow)
};

/** An envelope editor: the curve on top, the four knobs below with room for one extra control at their left. */
class AdsrEnvelopeEditor final : public juce::Component
{
public:
    AdsrEnvelopeEditor (juce::AudioProcessorValueTreeState& tree, const juce::String& attackId, const juce::String& decayId,
                        const juce::String& sustainId, const juce::String& releaseId);
    ~AdsrEnvelopeEditor() override;

    halvet::widgets::Knob* attackKnob() const { return &knobRow->getKnob (0); }
    halvet::widgets::Knob* decayKnob() const { return &knobRow->getKnob (1); }
    halvet::widgets::Knob* sustainKnob() const { return &knobRow->getKnob (2); }
    halvet::widgets::Knob* releaseKnob() const { return &knobRow->getKnob (3); }
    std::array<halvet::widgets::Knob*, 4> knobs() const { return { attackKnob(), decayKnob(), sustainKnob(), releaseKnob() }; }

    void setCaptions (const juce::StringArray& captions) { knobRow->setCaptions (captions); }
    void setAccessory (juce::Component* newAccessory);
    void setGraphHeight (int minHeight, int maxHeight);
    void setDefaultAdsrFormatters();

    AdsrRow& getGraphRow() const noexcept { return *graphRow; }
    AdsrRow& getKnobRow() const noexcept { return *knobRow; }

    void resized() override;

private:
    std::unique_ptr<AdsrRow> graphRow, knobRow;
    juce::Component* accessory = nullptr;
    static constexpr int gap = 8;
    int minGraphHeight = 44, maxGraphHeight = 204;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdsrEnvelopeEditor)
};
} // namespace corvane::ui::widgets
