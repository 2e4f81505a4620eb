#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace corvane::test
{
/** FNV-1a over the bit patterns of every channel, so any change in any sample shows. */
inline std::uint64_t fingerprint (const juce::AudioBuffer<float>& buffer)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            std::uint32_t bits;
            const auto sample = buffer.getSample (ch, i);
            std::memcpy (&bits, &sample, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        }
    return hash;
}

/** Passes when two renders hold the same bits in every sample. Otherwise it says where they first part,
    what each holds there, how many samples differ and the largest difference, so a failure shows whether
    a rounding step drifted late in the render or the sound broke at once. */
inline ::testing::AssertionResult sameRender (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& actual)
{
    if (expected.getNumChannels() != actual.getNumChannels() || expected.getNumSamples() != actual.getNumSamples())
        return ::testing::AssertionFailure() << "renders of " << expected.getNumChannels() << " x " << expected.getNumSamples() << " and "
                                             << actual.getNumChannels() << " x " << actual.getNumSamples() << " samples";

    const auto sameBits = [] (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; };
    int firstIndex = -1, firstChannel = 0, largestIndex = 0, largestChannel = 0, differing = 0;
    double largest = 0.0;
    for (int i = 0; i < expected.getNumSamples(); ++i)
        for (int ch = 0; ch < expected.getNumChannels(); ++ch)
        {
            const auto e = expected.getSample (ch, i), a = actual.getSample (ch, i);
            if (sameBits (e, a))
                continue;
            ++differing;
            if (firstIndex < 0)
                firstIndex = i, firstChannel = ch;
            const auto difference = std::isfinite (e) && std::isfinite (a) ? std::abs ((double) e - (double) a) : HUGE_VAL;
            if (difference > largest)
                largest = difference, largestIndex = i, largestChannel = ch;
        }
    if (differing == 0)
        return ::testing::AssertionSuccess();

    std::ostringstream text;
    text << std::setprecision (9) << "first differs at sample " << firstIndex << " of channel " << firstChannel << ": expected "
         << expected.getSample (firstChannel, firstIndex) << ", rendered " << actual.getSample (firstChannel, firstIndex)
         << "; largest difference " << largest << " at sample " << largestIndex << " of channel " << largestChannel << "; " << differing
         << " of " << expected.getNumChannels() * expected.getNumSamples() << " samples differ";
    return ::testing::AssertionFailure() << text.str();
}

/** Passes when a render equals its plain form (the voice with every speed-up off) sample for sample, and
    its fingerprint is the recorded one. The plain form is the reference a failure is told against: where a
    sped-up stage parts from it, the first differing sample and the largest difference show; where both
    changed alike, the arithmetic itself changed. */
inline ::testing::AssertionResult rendersAsRecorded (const juce::AudioBuffer<float>& rendered, const juce::AudioBuffer<float>& plain,
                                                     std::uint64_t recorded)
{
    const auto print = fingerprint (rendered);
    std::ostringstream prints;
    prints << std::hex << "fingerprint 0x" << print << ", recorded 0x" << recorded;
    if (const auto same = sameRender (plain, rendered); ! same)
        return ::testing::AssertionFailure() << "the sped-up render parts from its plain form (expected here): " << same.message() << " ("
                                             << prints.str() << ")";
    if (print == recorded)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the render and its plain form agree, but not with the recording (" << prints.str()
                                         << "): the arithmetic itself changed; record the new fingerprint if that is meant";
}
} // namespace corvane::test
