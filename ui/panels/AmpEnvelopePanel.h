/*
 * Declares the amp envelope card, a section frame that owns a title, an envelope editor and the
 * control bindings built from the parameter tree and the processor.
 */
#pragma once

#include "ui/panels/AdsrEnvelopeEditor.h"
#include "ui/panels/ControlBinding.h"
#include "widgets/CardParts.h"
#include "widgets/SectionFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A forward declaration is enough because the processor is used here only by reference.
class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Amp envelope card: the envelope editor on the amp quartet. */
class AmpEnvelopePanel final : public halvet::widgets::SectionFrame
{
public:
    AmpEnvelopePanel (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor);
    ~AmpEnvelopePanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    AdsrEnvelopeEditor& getEditor() const noexcept { return *editor; }

private:
    std::unique_ptr<halvet::widgets::SectionTitle> title;
    std::unique_ptr<AdsrEnvelopeEditor> editor;
    // Built in the constructor's initialiser list; the two pointers above stay empty until the
    // constructor body fills them.
    ControlBindings bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpEnvelopePanel)
};
} // namespace corvane::ui::widgets
