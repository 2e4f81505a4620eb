// The voice's render, chunk by chunk, as the signal path drawn in Voice.h runs.

#include "dsp/ParameterBounds.h"
#include "dsp/Voice.h"

namespace corvane::dsp
{
void Voice::render (juce::AudioBuffer<float>& out, int startSample, int numSamples)
{
    if (numSamples <= 0 || out.getNumChannels() < 1 || (! ampEnvelope().isActive() && ! post.rings()))
        return;

    const auto maxChunk = workBuffer.getNumSamples();
    if (maxChunk <= 0)
        return;

    for (int done = 0; done < numSamples;)
    {
        const auto n = juce::jmin (numSamples - done, maxChunk);
        renderChunk (out, startSample + done, n);
        done += n;
    }
}

void Voice::renderChunk (juce::AudioBuffer<float>& out, int start, int n)
{
    const auto ampIdle = ! ampEnvelope().isActive();
    const auto tail = ampIdle && post.rings();
    if ((ampIdle && ! tail) || n < 1)
        return;

    auto frame = setUpChunk (tail);
    if (tail)
    {
        // Only the modulation effect rings on: nothing is controlled or oversampled.
        workBuffer.clear (0, n);
        std::fill_n (ampGain.begin(), n, 0.0f);
        std::fill_n (postNoiseLeft.begin(), n, 0.0f);
        std::fill_n (postNoiseRight.begin(), n, 0.0f);
    }
    else
    {
        renderOversampled (frame, n);
    }
    postPath (out, start, n, tail);

    for (auto s : { sFilterAttack, sFilterDecay, sFilterSustain, sFilterRelease })
        linear[(size_t) s].skip (n);
}

ControlFrame Voice::setUpChunk (bool tail) noexcept
{
    applySelections();
    readShapingSwitches();
    updateParameterTargets();

    if (! tail)
    {
        updateMatrixSlots();
        updateEnvelopeParameters();
        if (currentMidiNote >= 0)
        {
            updateNoteTarget (currentMidiNote);
            updateGlideCoefficient();
        }
        if (noteGlide.count <= 0)
            heardNote = noteValues(); // the key follows an octave change
    }

    lfo.tempoBpm = tempoBpm > 0.0f ? tempoBpm : 120.0f;
    if (lfo.synced)
        lfo.updateIncrement();
    const auto lfoRate = linear[sLfoRate].getCurrentValue();
    updateLfo (lfoRate, lfoRate, linear[sLfoPhase].getCurrentValue());

    ControlFrame frame;
    frame.ringMode = rawInt (param<parameterIndex ("mode")>) == 1;
    frame.hertzDetune = rawInt (param<parameterIndex ("detuneMode")>) != 0;
    frame.follow = oscillatorsFollow();
    frame.autoMakeup = rawSwitch (param<parameterIndex ("driveAutoMakeup")>);
    frame.reeseLocked = rawSwitch (param<parameterIndex ("reeseLock")>);
    frame.subOctaves = raw (param<parameterIndex ("subSemitone")>) / 12.0f + (float) (rawInt (param<parameterIndex ("subOctave")>) - 2)
                       + raw (param<parameterIndex ("subFine")>) / 1200.0f;
    for (int macro = 0; macro < (int) frame.macros.size(); ++macro)
        frame.macros[(size_t) macro] = macroValue (macro);
    return frame;
}

void Voice::renderOversampled (ControlFrame& frame, int n) noexcept
{
    // The voice writes the oversampled signal itself: the up-sampler only lends its buffer, so it is
    // handed no channels to filter (its input would be silence anyway). Every sample of it is written
    // below, and every sample of the work buffer by the down-sampler.
    juce::dsp::AudioBlock<float> baseBlock (workBuffer);
    auto block = baseBlock.getSubBlock (0, (size_t) n);
    auto oversampled = oversampler.processSamplesUp (block.getSubsetChannelBlock (0, 0));
    auto* left = oversampled.getChannelPointer (0);
    auto* right = oversampled.getChannelPointer (1);

    shaping.beginChunk (left, right);
    plan = planControlStep (frame);
    lastSampleOfChunk = n - 1;
    // Whether the chunk can be held depends on what its first control step works out.
    controlStep (0, frame);
    if (shapingHoldsForChunk (frame))
        renderStagewise (frame, left, right, n);
    else
        renderSampleBySample (frame, left, right, n);
    keepMatrixOutputs();

    decimator.process (left, right, workBuffer.getWritePointer (0), workBuffer.getWritePointer (1), n);
    if (! std::isfinite (workBuffer.getSample (0, n - 1) + workBuffer.getSample (1, n - 1) + shaping.feedbackLowpassLeft + shaping.feedbackLowpassRight))
        clearSignalPath (n);
    sources.keepSubRightInStep();
}

//==================================================================================================
// Sample by sample: each base-rate sample's control step, then its two oversampled steps through the
// sources and the shaping. Under the plain forms (every setting worked out every sample, both sides run,
// the multiband drive as each sample comes) it is the reference every speed-up must equal.

void Voice::renderSampleBySample (ControlFrame& frame, float* left, float* right, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        if (i > 0) // the chunk's first control step has run
            controlStep (i, frame);
        oversampledStep (frame, left + 2 * i, right + 2 * i);
        oversampledStep (frame, left + 2 * i + 1, right + 2 * i + 1);
        if (plainForms)
            shaping.runDeferredMultiband(); // then the multiband drive runs a sample at a time
    }
    shaping.runDeferredMultiband();
}

void Voice::oversampledStep (const ControlFrame& frame, float* left, float* right) noexcept
{
    shaping.step (frame, sources.next (frame), left, right);
}

//==================================================================================================
// A held chunk, the speed-up of renderSampleBySample for chunks whose shaping takes no new settings: the
// control steps and sources first, then each shaping stage over the whole chunk.

bool Voice::shapingHoldsForChunk (const ControlFrame& frame) const noexcept
{
    // The later control steps must not push drive, filter or multiband settings, and with no feedback no
    // stage hears a later one.
    const auto settingsHold = ! plan.drive && ! plan.filter && ! plan.multiband && ! plan.feedback && ! filterEnvelopeMovesCutoff();
    return ! plainForms && settingsHold && shaping.steady() && frame.feedbackAmount == 0.0f;
}

void Voice::renderStagewise (ControlFrame& frame, float* left, float* right, int n) noexcept
{
    const auto m = 2 * n;
    auto allMono = true;
    const auto resting = controlRestsForChunk (frame);
    if (resting)
    {
        restingControlSteps (frame, 1, n - 1);
        if (n > 1)
            controlStep (n - 1, frame);
        auto* sub = shaping.heldSub();
        allMono = sources.renderHeld (frame, left, right, sub, m);
        for (int k = 0; k < m; ++k)
            shaping.routeHeldSub (frame, k, sub[k]);
    }
    for (int i = 0; i < n && ! resting; ++i)
    {
        if (i > 0)
            controlStep (i, frame);
        for (auto k = 2 * i; k < 2 * i + 2; ++k)
        {
            const auto in = sources.next (frame);
            left[k] = in.left;
            right[k] = in.right;
            allMono = allMono && in.left == in.right;
            shaping.routeHeldSub (frame, k, in.sub);
        }
    }
    shaping.shapeHeld (frame, left, right, m, allMono);
}

//==================================================================================================
// Back at the base rate

void Voice::postPath (juce::AudioBuffer<float>& out, int start, int n, bool tail) noexcept
{
    out.setNotClear();
    // The chunk's down-sampled voice is not needed again: the base-rate stages work in place on it.
    auto* voiceLeft = workBuffer.getWritePointer (0);
    auto* voiceRight = workBuffer.getWritePointer (1);
    post.applyAmpGain (voiceLeft, voiceRight, ampGain.data(), postNoiseLeft.data(), postNoiseRight.data(), n);

    if (! tail)
        post.runEffects (voiceLeft, voiceRight, 0, n);
    else
        for (int i = 0; i < n; ++i)
        {
            // No control step runs in a tail: the effect settings follow their smoothers alone, a sample at a time.
            const auto next = [this] (Smoother s) { return linear[(size_t) s].getNextValue(); };
            post.pushModulationEffectSettings (Bounds::modFxRate.clamp (next (sModFxRate)), Bounds::modFxDepth.clamp (next (sModFxDepth)),
                                               Bounds::modFxFeedback.clamp (next (sModFxFeedback)), Bounds::modFxMix.clamp (next (sModFxMix)));
            post.pushPostEqSettings (Bounds::postEqTilt.clamp (next (sTilt)), juce::jlimit (50.0f, 12000.0f, multiplicative[mNotchHz].getNextValue()),
                                     Bounds::postEqNotchDepth.clamp (next (sNotchDepth)));
            post.runEffects (voiceLeft, voiceRight, i, 1);
        }

    post.addToOutput (out, start, voiceLeft, voiceRight, n, linear[sMonoLowEnable], linear[sMonoLowFreq]);
}

void Voice::clearSignalPath (int n) noexcept
{
    // A state that overflowed would keep the voice silent for every later note: start the path afresh.
    workBuffer.clear (0, n);
    shaping.clear();
    post.clearEffects();
    matrix.reset();
    oversampler.reset();
    decimator.reset();
}
} // namespace corvane::dsp
