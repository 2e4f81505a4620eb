#pragma once

#include "ui/panels/ControlBinding.h"
#include "ui/panels/UserEdits.h"
#include "widgets/CardParts.h"
#include "widgets/ChoiceControls.h"
#include "widgets/Knob.h"
#include "widgets/ListenerAdaptors.h"
#include "widgets/SectionFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** "Osc Link": oscillator 2's detune (cents or hertz), drift, phase, stereo width, morph and the
    combine mode; mirrors the user's oscillator edits to the other oscillator while the relation
    is "edit". */
class DetuneBar final : public halvet::widgets::SectionFrame,
                        private juce::AudioProcessorParameter::Listener,
                        private juce::ComboBox::Listener
{
public:
    explicit DetuneBar (CorvaneAudioProcessor& processor);
    ~DetuneBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Binds the detune knob to the parameter "detuneMode" selects, carrying the value over when asked. */
    void syncDetuneBinding (bool convert);
    bool isRelationEdit() const;
    bool isRelationFollow() const;
    /** Copies the parameter to the other oscillator's twin while the relation is "edit". */
    void copyToTwin (const juce::String& parameterId);

    const juce::String& getBoundDetuneId() const noexcept { return boundDetuneId; }
    halvet::widgets::Knob& getDetuneKnob() const noexcept { return *knobs[0]; }
    halvet::widgets::HeaderChoice& getDetuneUnitChoice() const noexcept { return *detuneUnitChoice; }

    /** The oscillator parameter suffixes that the relation copies, in copy order. */
    static const juce::StringArray& oscParameterSuffixes();

private:
    void addOscSyncListeners();
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void comboBoxChanged (juce::ComboBox*) override;
    int relationIndex() const;

    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<halvet::widgets::SectionTitle> title;
    std::unique_ptr<halvet::widgets::HeaderChoice> detuneUnitChoice;
    std::vector<std::unique_ptr<halvet::widgets::Knob>> knobs; // detune first, then row by row
    ControlBindings bindings;
    std::unique_ptr<halvet::widgets::AsyncParamListener> detuneModeListener, relationListener;
    juce::StringArray oscSyncIds;
    juce::Array<juce::RangedAudioParameter*> watchedOscParameters;
    juce::String boundDetuneId;
    bool unitChangedByUser = false, copying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetuneBar)
};
} // namespace corvane::ui::widgets
