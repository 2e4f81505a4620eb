#pragma once

#include "dsp/MacroValueSource.h"
#include "dsp/VoiceParameterSource.h"

#include <array>
#include <map>
#include <memory>

namespace corvane::test
{
/** A parameter source over plain atomics: the voice sees exactly the parameters a test sets. */
class FakeParameterSource final : public dsp::VoiceParameterSource
{
public:
    /** Starts with the values of a fresh instrument for every parameter the voice reads. */
    FakeParameterSource()
    {
        for (const auto& [id, value] : freshValues())
            set (id, value);
    }

    void set (const juce::String& id, float value)
    {
        auto& slot = values[id];
        if (slot == nullptr)
            slot = std::make_unique<std::atomic<float>> (0.0f);
        slot->store (value);
    }

    void set (std::initializer_list<std::pair<const char*, float>> idsAndValues)
    {
        for (const auto& [id, value] : idsAndValues)
            set (id, value);
    }

    void remove (const juce::String& id) { values.erase (id); }

    /** Every parameter there is and its value, for restore. */
    std::map<juce::String, float> snapshot() const
    {
        std::map<juce::String, float> taken;
        for (const auto& [id, value] : values)
            taken[id] = value->load();
        return taken;
    }

    /** Puts back what snapshot took: its values, and no parameter it did not have, so a voice prepared
        afterwards binds what one prepared then did. */
    void restore (const std::map<juce::String, float>& taken)
    {
        for (auto it = values.begin(); it != values.end();)
            it = taken.count (it->first) > 0 ? std::next (it) : values.erase (it);
        for (const auto& [id, value] : taken)
            set (id, value);
    }
    void setRange (const juce::String& id, juce::NormalisableRange<float> range) { ranges[id] = range; }

    std::atomic<float>* getRawParameterValue (const juce::String& id) const override
    {
        const auto found = values.find (id);
        return found != values.end() ? found->second.get() : nullptr;
    }

    juce::NormalisableRange<float> getParameterRange (const juce::String& id, juce::NormalisableRange<float> fallback) const override
    {
        const auto found = ranges.find (id);
        return found != ranges.end() ? found->second : fallback;
    }

private:
    static std::map<juce::String, float> freshValues()
    {
        return { { "osc1Level", 0.0f }, { "osc2Level", -90.0f }, { "subLevel", -90.0f }, { "noiseLevel", -90.0f },
                 { "osc1PulseWidth", 0.5f }, { "osc2PulseWidth", 0.5f }, { "subOctave", 1.0f }, { "subDriveSend", 1.0f },
                 { "driveMix", 1.0f }, { "filterEnabled", 1.0f }, { "filterCutoff", 20000.0f }, { "phaseMix", 0.5f },
                 { "phaseNotch", 1.0f }, { "phaseMode", 2.0f }, { "octave", 2.0f }, { "monoLowEnabled", 1.0f },
                 { "monoLowFreq", 120.0f }, { "lfo1Rate", 1.0f }, { "feedbackTone", 2500.0f }, { "outputGain", -6.0f },
                 { "mbdMix", 1.0f }, { "mbdLowCross", 200.0f }, { "mbdHighCross", 2200.0f }, { "modFxRate", 0.6f },
                 { "modFxDepth", 0.5f }, { "modFxMix", 0.5f }, { "postEqNotchHz", 800.0f },
                 { "osc1DcwAttack", 0.005f }, { "osc1DcwDecay", 0.5f }, { "osc1DcwSustain", 0.8f }, { "osc1DcwRelease", 0.3f },
                 { "osc2DcwAttack", 0.005f }, { "osc2DcwDecay", 0.5f }, { "osc2DcwSustain", 0.8f }, { "osc2DcwRelease", 0.3f },
                 { "filterAttack", 0.005f }, { "filterDecay", 0.5f }, { "filterSustain", 0.6f }, { "filterRelease", 0.3f },
                 { "ampAttack", 0.005f }, { "ampDecay", 0.1f }, { "ampSustain", 1.0f }, { "ampRelease", 0.2f } };
    }

    std::map<juce::String, std::unique_ptr<std::atomic<float>>> values;
    std::map<juce::String, juce::NormalisableRange<float>> ranges;
};
/** Macro values a test sets, all at rest until then: the voice needs no processor to read them. */
class FakeMacroValues final : public dsp::MacroValueSource
{
public:
    void set (int index, float value) { values.at ((size_t) index) = value; }

    float getMacroValue (int index) const override
    {
        return index >= 0 && index < (int) values.size() ? values[(size_t) index] : 0.0f;
    }

private:
    std::array<float, 4> values {};
};
} // namespace corvane::test
