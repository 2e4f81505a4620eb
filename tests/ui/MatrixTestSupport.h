/*
 * Shared support for the matrix tests: GestureCounter listens to a processor and tallies, per
 * parameter id, the gesture begins, ends and value changes the host would hear. MatrixFixture owns
 * a processor, empties every slot and macro target on construction, and offers helpers that write
 * and read them through the matrix parameter functions. Tests arrange state through the fixture
 * first and create a counter afterwards, so only the call under test is counted.
 */
#pragma once

#include "processor/CorvaneAudioProcessor.h"
#include "ui/matrix/ModulationRoutes.h"

#include <gtest/gtest.h>

#include <map>

namespace matrixtest
{
using namespace corvane::ui::matrix;

/** What the host hears per parameter id: gestures begun and ended, and value changes. */
struct GestureCounter final : juce::AudioProcessorListener
{
    // Starts at zero, so the first callback for an id creates its entry through the map's
    // operator[].
    struct Counts
    {
        int begins = 0, ends = 0, changes = 0;
    };

    // Registers on construction and unregisters on destruction, so a counter must live within the
    // processor's lifetime, usually as a local in a test.
    explicit GestureCounter (CorvaneAudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++counts[idOf (index)].changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++counts[idOf (index)].begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++counts[idOf (index)].ends; }

    // Maps a callback's parameter index to its string id; parameters without an id are counted
    // under an empty string.
    juce::String idOf (int index) const
    {
        if (auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
            return p->paramID;
        return {};
    }

    /** Every parameter's begins equal its ends. */
    void expectBalanced() const
    {
        for (const auto& [id, c] : counts)
            EXPECT_EQ (c.begins, c.ends) << id;
    }
    // Sums value changes across every id; zero means the call wrote no parameter.
    int totalChanges() const
    {
        int total = 0;
        for (const auto& entry : counts)
            total += entry.second.changes;
        return total;
    }

    CorvaneAudioProcessor& processor;
    std::map<juce::String, Counts> counts;
};

/** A processor whose matrix the tests fill by hand. */
struct MatrixFixture : ::testing::Test
{
    CorvaneAudioProcessor processor;

    // Clears before any derived constructor or test body runs, so members built afterwards, such
    // as a page, start from an empty matrix.
    MatrixFixture() { clearMatrix(); }

    /** No slot source, no slot or macro target: a fresh instrument has default routes. */
    void clearMatrix()
    {
        for (int slot = 1; slot <= slotCount; ++slot)
        {
            setSource (slot, 0);
            for (int target = 1; target <= targetsPerSlot; ++target)
                setTarget (slot, target, 0, 0.0f);
        }
        for (int macro = 1; macro <= macroCount; ++macro)
            for (int target = 1; target <= targetsPerSlot; ++target)
                setMacroTarget (macro, target, 0, 0.0f);
    }

    void setSource (int slot, int source) { setChoiceIndex (processor.apvts, modSourceParameterId (slot), source); }
    void setTarget (int slot, int target, int destination, float depth)
    {
        setChoiceIndex (processor.apvts, modDestParameterId (slot, target), destination);
        setRealValue (processor.apvts, modDepthParameterId (slot, target), depth);
    }
    void setMacroTarget (int macro, int target, int destination, float depth)
    {
        setChoiceIndex (processor.apvts, macroDestParameterId (macro, target), destination);
        setRealValue (processor.apvts, macroDepthParameterId (macro, target), depth);
    }
    int source (int slot) { return choiceIndexOf (processor.apvts, modSourceParameterId (slot)); }
    int dest (int slot, int target) { return choiceIndexOf (processor.apvts, modDestParameterId (slot, target)); }
    float depth (int slot, int target) { return realValueOf (processor, modDepthParameterId (slot, target)); }
};
} // namespace matrixtest
