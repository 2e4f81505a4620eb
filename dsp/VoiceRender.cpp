#include "dsp/DspUtilities.h"
#include "dsp/ParameterBounds.h"
#include "dsp/Voice.h"

namespace corvane::dsp
{
namespace
{
constexpr float halfPi = 1.5707964f;
constexpr float feedbackKnee = 1.0f, feedbackCeiling = 2.0f;

/** Quarter-circle angle of an equal-power crossfade that has count of length steps left. */
float fadeAngle (int count, int length) noexcept { return (1.0f - (float) count / (float) length) * halfPi; }
} // namespace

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
    frame.ringMode = rawInt (VoiceParam::mode) == 1;
    frame.hertzDetune = rawInt (VoiceParam::detuneMode) != 0;
    frame.follow = oscillatorsFollow();
    frame.autoMakeup = rawSwitch (VoiceParam::driveAutoMakeup);
    frame.reeseLocked = rawSwitch (VoiceParam::reeseLock);
    frame.subOctaves = raw (VoiceParam::subSemitone) / 12.0f + (float) (rawInt (VoiceParam::subOctave) - 2)
                       + raw (VoiceParam::subFine) / 1200.0f;
    for (int macro = 0; macro < (int) frame.macros.size(); ++macro)
        frame.macros[(size_t) macro] = macroValue (macro);

    if (tail)
    {
        workBuffer.clear (0, n);
        std::fill_n (ampGain.begin(), n, 0.0f);
        std::fill_n (postNoiseLeft.begin(), n, 0.0f);
        std::fill_n (postNoiseRight.begin(), n, 0.0f);
    }
    else
    {
        juce::dsp::AudioBlock<float> baseBlock (workBuffer);
        auto block = baseBlock.getSubBlock (0, (size_t) n);
        // The voice writes the oversampled signal itself: the up-sampler only lends its buffer, so it
        // is handed no channels to filter (its input would be silence anyway).
        // Every sample of it is written below, and every sample of the work buffer by the down-sampler.
        auto oversampled = oversampler.processSamplesUp (block.getSubsetChannelBlock (0, 0));
        auto* left = oversampled.getChannelPointer (0);
        auto* right = oversampled.getChannelPointer (1);

        // Sides that came back together (a noise burst or a stereo setting ended and the blocks settled
        // to equal states) run as one chain again.
        if (! shapingMirrored)
            shapingMirrored = rightShapingMatchesLeft();
        plan = planControlStep();
        lastSampleOfChunk = n - 1;
        deferMultiband (left, right);
        controlStep (0, frame);
        if (shapingHoldsForChunk (frame))
        {
            renderStagewise (frame, left, right, n);
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                if (i > 0)
                    controlStep (i, frame);
                oversampledStep (frame, left + 2 * i, right + 2 * i);
                oversampledStep (frame, left + 2 * i + 1, right + 2 * i + 1);
            }
            runDeferredMultiband();
        }

        keepMatrixOutputs();
        decimator.process (left, right, workBuffer.getWritePointer (0), workBuffer.getWritePointer (1), n);
        if (! std::isfinite (workBuffer.getSample (0, n - 1) + workBuffer.getSample (1, n - 1) + feedbackLowpassLeft + feedbackLowpassRight))
            clearSignalPath (n);
        sources.keepSubRightInStep();
    }

    postPath (out, start, n, tail);

    for (auto s : { sFilterAttack, sFilterDecay, sFilterSustain, sFilterRelease })
        linear[(size_t) s].skip (n);
}

void Voice::clearSignalPath (int n) noexcept
{
    // A state that overflowed would keep the voice silent for every later note: start the path afresh.
    workBuffer.clear (0, n);
    resetShapingStages();
    feedbackLeft = feedbackRight = feedbackLowpassLeft = feedbackLowpassRight = 0.0f;
    oversampler.reset();
    decimator.reset();
    shapingMirrored = rightShapingMatchesLeft();
}

//==================================================================================================
float Voice::subRoutingWeights (const ControlFrame& frame, float& send) noexcept
{
    send = frame.subSend;
    auto clean = 1.0f - frame.subSend;
    if (subRoutingFade.count > 0)
    {
        const auto a = fadeAngle (subRoutingFade.count, subRoutingFade.length);
        const auto previous = previousSubRouting == 1 ? 0.0f : frame.unroutedSubSend;
        send = frame.subSend * std::sin (a) + previous * std::cos (a);
        clean = (1.0f - previous) * std::cos (a) + clean * std::sin (a);
        --subRoutingFade.count;
    }
    return clean;
}

float Voice::feedbackPositionWeight() noexcept
{
    auto q = (float) feedbackPosition;
    if (feedbackPositionFade.count > 0)
    {
        const auto a = fadeAngle (feedbackPositionFade.count, feedbackPositionFade.length);
        q = (float) previousFeedbackPosition * std::cos (a) + q * std::sin (a);
        if (feedbackPositionFade.count == 1)
            previousFeedbackPosition = feedbackPosition;
        --feedbackPositionFade.count;
    }
    return q;
}

[[gnu::always_inline]] inline float Voice::driveAndFilterInOrder (int pair, int side, int position, float x, const ControlFrame& frame) noexcept
{
    if (position == 1) // post filter: filter, then drive
    {
        const auto filtered = filterSample (pair, side, x);
        const auto y = x + (filtered - x) * frame.filterMix;
        const auto z = shapeDrive (pair, side, y);
        return y + (z * frame.driveOutGain - y) * frame.driveMix;
    }

    const auto z = shapeDrive (pair, side, x);
    const auto y = x + (z * frame.driveOutGain - x) * frame.driveMix;
    const auto w = filterSample (pair, side, y);
    return y + (w - y) * frame.filterMix;
}

void Voice::finishDrivePositionFade() noexcept
{
    // The spare pair ran the current order: it becomes the main pair.
    exchangeDrivePairs();
    resetSparePair();
    previousDrivePosition = drivePosition;
    drivePositionFade.count = 0;
}

void Voice::oversampledStep (const ControlFrame& frame, float* outLeft, float* outRight) noexcept
{
    const auto in = sources.next (frame);
    const auto inLeft = in.left, inRight = in.right;
    const auto subL = in.sub, subR = in.sub;

    // The sub is mono and the feedback paths agree while mirrored: equal inputs give equal outputs.
    const auto mono = shapingMirrored && inLeft == inRight;
    if (shapingMirrored && ! mono)
        splitShaping();

    const auto left = blockDcOversampled (0, inLeft);
    const auto right = mono ? left : blockDcOversampled (1, inRight);

    float send;
    const auto clean = subRoutingWeights (frame, send);
    const auto cleanL = frame.subGain * subL * clean;

    const auto q = feedbackPositionWeight();
    const auto preL = frame.feedbackAmount * feedbackLeft * (1.0f - q) + send * frame.subGain * subL + left;

    // While the drive position fades, the main pair keeps the old order and the spare pair runs the
    // new one. The two orders shape one input, so they move together: the weights sum to 1, where an
    // equal-power fade would lift the pair by up to 3 dB halfway.
    const auto fading = drivePositionFade.count > 0;
    auto oldWeight = 1.0f, newWeight = 0.0f;
    if (fading)
    {
        newWeight = 1.0f - (float) drivePositionFade.count / (float) drivePositionFade.length;
        oldWeight = 1.0f - newWeight;
    }
    // Kept inline (as is driveAndFilterInOrder): called out of line, the per-sample path costs more.
    const auto shape = [&] (int side, float pre) CORVANE_INLINE_LAMBDA
    {
        return fading ? driveAndFilterInOrder (0, side, previousDrivePosition, pre, frame) * oldWeight
                            + driveAndFilterInOrder (1, side, drivePosition, pre, frame) * newWeight
                      : driveAndFilterInOrder (0, side, drivePosition, pre, frame);
    };
    // Mono sides hold equal states and meet equal inputs: the right side's work is the left's.
    auto shapedL = shape (0, preL);
    auto shapedR = shapedL;
    if (! mono)
        shapedR = shape (1, frame.feedbackAmount * feedbackRight * (1.0f - q) + send * frame.subGain * subR + right);
    if (fading)
    {
        if (drivePositionFade.count == 1)
            finishDrivePositionFade();
        else
            --drivePositionFade.count;
    }

    // Make-up gain can lift the loop's gain above 1: bounding what is fed back lets it saturate there
    // instead of running away. Without feedback nothing is fed back, and the bound is not worth its cost.
    const auto bounded = frame.feedbackAmount != 0.0f;
    shapedL += frame.feedbackAmount * feedbackLeft * q;
    feedbackLowpassLeft += (shapedL - feedbackLowpassLeft) * frame.feedbackCoefficient;
    feedbackLeft = bounded ? kneeLimit (feedbackLowpassLeft, feedbackKnee, feedbackCeiling) : feedbackLowpassLeft;
    if (mono)
    {
        // Mirrored sides hold equal feedback states.
        feedbackLowpassRight = feedbackLowpassLeft;
        feedbackRight = feedbackLeft;
        shapedR = shapedL;
    }
    else
    {
        shapedR += frame.feedbackAmount * feedbackRight * q;
        feedbackLowpassRight += (shapedR - feedbackLowpassRight) * frame.feedbackCoefficient;
        feedbackRight = bounded ? kneeLimit (feedbackLowpassRight, feedbackKnee, feedbackCeiling) : feedbackLowpassRight;
    }

    // The multiband drive and the clean sub come in runDeferredMultiband; the sides' clean subs are equal
    // (the sub is mono).
    const auto k = outLeft - deferredLeft;
    *outLeft = shapedL;
    *outRight = shapedR;
    cleanSubSamples[(size_t) k] = cleanL;
    deferredTo = (int) k + 1;
}

void Voice::deferMultiband (float* left, float* right) noexcept
{
    deferredLeft = left;
    deferredRight = right;
    deferredFrom = deferredTo = 0;
    deferredAmountCount = 0;
}

void Voice::runDeferredMultiband() noexcept
{
    const auto from = deferredFrom, n = deferredTo - deferredFrom;
    if (n <= 0)
        return;
    deferredFrom = deferredTo;
    const auto* clean = cleanSubSamples.data() + from;
    for (size_t side = 0; side < shapingSidesRunning(); ++side)
    {
        auto* x = (side == 0 ? deferredLeft : deferredRight) + from;
        multiband[side].process (x, n, deferredAmounts.data(), deferredAmountCount);
        for (int k = 0; k < n; ++k)
            x[k] += clean[k];
    }
    deferredAmountCount = 0;
    // Mirrored sides were shaped once: the right plays the left.
    if (shapingMirrored)
        std::copy (deferredLeft + from, deferredLeft + from + n, deferredRight + from);
}

//==================================================================================================
bool Voice::shapingHoldsForChunk (const ControlFrame& frame) const noexcept
{
    // The later control steps must not push drive, filter or multiband settings (the drive curve only
    // moves when a pending change comes due), and with no feedback no stage hears a later one.
    const auto settingsHold = ! plan.drive && ! plan.filter && ! plan.multiband && ! plan.feedback && ! filterEnvelopeScaled
                              && ! drives[0][0].pendingChange;
    const auto nothingFades = drivePositionFade.count == 0 && subRoutingFade.count == 0 && feedbackPositionFade.count == 0;
    return settingsHold && nothingFades && frame.feedbackAmount == 0.0f;
}

void Voice::renderStagewise (ControlFrame& frame, float* left, float* right, int n) noexcept
{
    auto* subSend = subSendSamples.data();
    auto* cleanSub = cleanSubSamples.data();
    auto allMono = true;
    const auto resting = controlRestsForChunk (frame);
    if (resting)
    {
        restingControlSteps (frame, 1, n - 1);
        if (n > 1)
            controlStep (n - 1, frame);
        const auto m = 2 * n;
        allMono = sources.renderHeld (frame, left, right, subSend, m);
        // The sub's routing holds for the chunk: only its level moves.
        for (int k = 0; k < m; ++k)
        {
            cleanSub[k] = frame.subGain * subSend[k] * (1.0f - frame.subSend);
            subSend[k] = frame.subSend * frame.subGain * subSend[k];
        }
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
            // The sub's routing holds for the chunk: only its level moves.
            subSend[k] = frame.subSend * frame.subGain * in.sub;
            cleanSub[k] = frame.subGain * in.sub * (1.0f - frame.subSend);
        }
    }

    // Equal inputs into equal states give equal outputs: a mono chunk shapes one side. Sides that part
    // anywhere in the chunk part from its start, which leaves every sample as it would have been.
    if (shapingMirrored && ! allMono)
        splitShaping();
    const auto m = 2 * n;
    shapeSide (0, frame, left, m);
    if (shapingMirrored)
    {
        std::copy (left, left + m, right);
        feedbackLowpassRight = feedbackLowpassLeft;
        feedbackRight = feedbackLeft;
    }
    else
    {
        shapeSide (1, frame, right, m);
    }
}

void Voice::shapeSide (int side, const ControlFrame& frame, float* x, int m) noexcept
{
    const auto* subSend = subSendSamples.data();
    const auto* cleanSub = cleanSubSamples.data();
    auto* dry = shapingScratch.data();

    dcBlockers[(size_t) side].process (x, m);
    // With no feedback, the fed-back terms are zeros: the sub's send is all that joins the signal.
    for (int k = 0; k < m; ++k)
        x[k] += subSend[k];

    const auto driveStage = [&] { drives[0][(size_t) side].processMixed (x, m, frame.driveOutGain, frame.driveMix); };
    const auto filterStage = [&]
    {
        std::copy (x, x + m, dry);
        filters[0][(size_t) side].process (x, m);
        const auto mix = frame.filterMix;
        for (int k = 0; k < m; ++k)
            x[k] = dry[k] + (x[k] - dry[k]) * mix;
    };
    if (drivePosition == 1) // post filter: filter, then drive
    {
        filterStage();
        driveStage();
    }
    else
    {
        driveStage();
        filterStage();
    }

    // The feedback path's low-pass keeps running, so feedback that comes back starts where it would have.
    auto& lowpass = side == 0 ? feedbackLowpassLeft : feedbackLowpassRight;
    auto state = lowpass;
    const auto c = frame.feedbackCoefficient;
    for (int k = 0; k < m; ++k)
        state += (x[k] - state) * c;
    lowpass = state;
    (side == 0 ? feedbackLeft : feedbackRight) = state;

    auto& bands = multiband[(size_t) side];
    if (bands.enabled && bands.mix > 0.0f)
        bands.process (x, m);
    for (int k = 0; k < m; ++k)
        x[k] += cleanSub[k];
}

//==================================================================================================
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
} // namespace corvane::dsp
