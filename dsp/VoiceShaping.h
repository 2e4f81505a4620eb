#pragma once

#include "dsp/ControlFrame.h"
#include "dsp/DcBlocker.h"
#include "dsp/DriveShaper.h"
#include "dsp/DspUtilities.h"
#include "dsp/Memo.h"
#include "dsp/MultibandDrive.h"
#include "dsp/VoiceFilter.h"
#include "dsp/VoiceSources.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace corvane::dsp
{
/** A fade of length steps, count of them still to go (0 when none runs). */
struct Crossfade
{
    int count = 0;
    int length = 1;
};

/**
    The voice's shaping at the oversampled rate, from the sources to the decimator, on each side:

        sources -> DC block (15 Hz) -> + sub send + feedback (pre drive) -> drive and filter, in either order
                -> + feedback (post filter) -> feedback low-pass (heard at the next sample)
                -> multiband drive -> + clean sub

    The sub is split between a send into the drive and a clean part added at the end ("drive blend"),
    or all clean ("clean post"). Changing the sub routing, the feedback position or the drive position
    crossfades over 5 ms; while the drive position fades, a spare drive and filter pair runs the new order
    beside the main pair's old one, and takes over from it at the end.

    Speed-ups, each equal to the plain form beside it:
    - while both sides' blocks hold the same state and meet the same input, the right side is not run
      but copied (mirroring): a mono patch runs one chain;
    - the multiband drive and the clean sub, which nothing feeds back from, run as a block pass over the
      samples the per-sample step left them (deferred), not a sample at a time;
    - a chunk whose settings hold and that feeds nothing back runs each stage over the whole chunk
      (shapeHeld) instead of step, as the voice chooses.
    usePlainForms runs both sides; the voice then runs the multiband drive as each sample comes. Settings
    pushes that repeat the last ones are skipped in either form.
*/
class VoiceShaping
{
public:
    void prepare (double oversampledRate, int routingFadeLength, int maxBlockSize);
    /** Clears every block's state and the feedback, and ends any routing fade. */
    void reset() noexcept;
    /** Clears every block's state and the feedback (after a sample that was not finite). */
    void clear() noexcept;
    /** Runs both sides, copying neither. */
    void usePlainForms (bool shouldUse) noexcept;

    //==============================================================================================
    // Choices, from the chunk's selections
    void requestDriveCurve (int curve) noexcept;
    void requestFilterModel (int model) noexcept;
    /** The drive curve, the filter model and the band curves sound at once, with no fade. */
    void snapDriveCurveAndFilterModel (int curve, int model, int lowBandMode, int midBandMode, int highBandMode) noexcept;
    void setMultibandSwitches (bool on, int lowBandMode, int midBandMode, int highBandMode) noexcept;
    /** Starts a crossfade to a new drive position (0 pre filter, 1 post filter), finishing a running one first. */
    void selectDrivePosition (int position) noexcept;
    /** Starts a crossfade to a new sub routing (0 "drive blend", 1 "clean post"). */
    void selectSubRouting (int routing) noexcept;
    /** Starts a crossfade to a new feedback position (0 "pre drive", 1 "post filter"). */
    void selectFeedbackPosition (std::uint8_t position) noexcept;
    /** Sets the drive position at once, with no fade: for a reset, which has cleared the pairs. A note
        moves it through selectDrivePosition, since each pair's filter holds a state for its own order. */
    void placeDrivePosition (int position) noexcept;
    /** Sets the sub routing and the feedback position at once, with no fade. */
    void snapSubRoutingAndFeedback (int newSubRouting, std::uint8_t newFeedbackPosition) noexcept;

    //==============================================================================================
    // Settings, from the control step
    void pushDriveSettings (float driveDb) noexcept;
    void pushFilterSettings (float cutoff, float resonance, float phaseMix, float phaseNotch, float phaseStereo) noexcept;
    /** The cutoff alone, where the filter's other settings are known to stand as last pushed. */
    void pushFilterCutoff (float cutoff) noexcept;
    void pushMultibandSettings (float lowDb, float midDb, float highDb, float mix, float lowCross, float highCross) noexcept;
    /** The band amounts alone, where the multiband drive's other settings are known to stand as last pushed. */
    void pushMultibandAmounts (float lowDb, float midDb, float highDb) noexcept;

    //==============================================================================================
    // Rendering
    /** A chunk's oversampled sides, which step and shapeHeld write into. step leaves the multiband drive
        and the clean sub to a block pass, since nothing after them feeds back: the samples wait until a
        multiband setting other than the band amounts moves, the sides split or the chunk ends, and the
        amounts pushed on the way are kept for the pass. */
    void beginChunk (float* left, float* right) noexcept;
    /** One oversampled sample of both sides, into *outLeft and *outRight; the multiband drive and the
        clean sub follow in runDeferredMultiband. */
    [[gnu::always_inline]] inline void step (const ControlFrame& frame, VoiceSources::Sample in, float* outLeft, float* outRight) noexcept;
    /** The multiband drive and the clean sub over the samples step has left them so far. */
    void runDeferredMultiband() noexcept;
    /** Whether shapeHeld may take the chunk: no routing fades and no drive curve change is due. */
    bool steady() const noexcept;
    /** Where the sources render a held chunk's sub, before its level and routing. */
    float* heldSub() noexcept { return subSendSamples.data(); }
    /** Sample k of a held chunk's sub, split into its send into the drive and its clean part: the sub's
        routing holds for the chunk, only its level moves. */
    void routeHeldSub (const ControlFrame& frame, int k, float sub) noexcept
    {
        cleanSubSamples[(size_t) k] = frame.subGain * sub * (1.0f - frame.subSend);
        subSendSamples[(size_t) k] = frame.subSend * frame.subGain * sub;
    }
    /** step over a whole chunk of m samples whose settings hold and where nothing is fed back, a stage at
        a time, from the sources' left and right and the routed sub. allMono says the sides came out equal. */
    void shapeHeld (const ControlFrame& frame, float* left, float* right, int m, bool allMono) noexcept;

    //==============================================================================================
    int currentDriveCurve() const noexcept { return drives[0][0].mode; }
    int currentSubRouting() const noexcept { return subRouting; }
    bool drivePositionFading() const noexcept { return drivePositionFade.count > 0; }
    int getRoutingFadeLength() const noexcept { return drivePositionFade.length; }
    /** Pair 0 is the main drive/filter pair, 1 the spare one; side 0 is left. While the sides run as
        one chain, both sides are shaped by the left side's blocks. */
    const VoiceFilter& getFilter (int pair, int side) const noexcept { return filters[(size_t) pair][sideRun (side)]; }
    const DriveShaper& getDriveShaper (int pair, int side) const noexcept { return drives[(size_t) pair][sideRun (side)]; }
    const MultibandDrive& getMultibandDrive (int side) const noexcept { return multiband[sideRun (side)]; }

    /** The low-passed feedback of each side, fed back at the next sample. */
    float feedbackLeft = 0, feedbackRight = 0, feedbackLowpassLeft = 0, feedbackLowpassRight = 0;

private:
    // Routing fades
    /** The sub's clean part, with send set to what goes into the drive, as the sub routing fades. */
    float subRoutingWeights (const ControlFrame& frame, float& send) noexcept;
    /** How much of the feedback goes in after the filter rather than before the drive. */
    float feedbackPositionWeight() noexcept;

    // Drive and filter
    [[gnu::always_inline]] inline float driveAndFilterInOrder (int pair, int side, int position, float x, const ControlFrame& frame) noexcept;
    float shapeDrive (int pair, int side, float x) noexcept { return drives[(size_t) pair][(size_t) side].process (x); }
    float filterSample (int pair, int side, float x) noexcept { return filters[(size_t) pair][(size_t) side].process (x); }
    void finishDrivePositionFade() noexcept;
    void exchangeDrivePairs() noexcept;
    void resetSparePair() noexcept;
    /** The spare drive/filter pair only runs, and so only needs settings, while the drive position fades. */
    size_t drivePairsRunning() const noexcept { return drivePositionFade.count > 0 ? 2 : 1; }

    // Held chunks
    void shapeSide (int side, const ControlFrame& frame, float* x, int m) noexcept;

    // Mirroring
    /** True when the right side's blocks (DC blocker, drives, filters, multiband drive and the feedback
        path) hold byte for byte what the left side's hold. */
    bool rightMatchesLeft() const noexcept;
    /** The right side's blocks take up the left side's state, which they have been copying. */
    void split() noexcept;
    /** While mirrored, the right side's blocks rest and take no settings: they take up the left side's
        state and settings when the sides part. */
    size_t sidesRunning() const noexcept { return mirrored ? 1 : 2; }
    size_t sideRun (int side) const noexcept { return mirrored ? 0 : (size_t) side; }

    void forgetPushedSettings() noexcept;

    //==============================================================================================
    std::array<DcBlocker, 2> dcBlockers {};
    // Drives and filters come in two pairs, main and spare: the spare pair runs the new order while a
    // drive-position change fades in.
    std::array<std::array<DriveShaper, 2>, 2> drives {};
    std::array<std::array<VoiceFilter, 2>, 2> filters {};
    std::array<MultibandDrive, 2> multiband {};
    bool multibandOn = false;
    int lowBandMode = 0, midBandMode = 0, highBandMode = 0;
    PushedSettings<2> pushedDriveSettings, pushedCutoff, pushedResonance, pushedPhaseSpread;
    PushedSettings<3> pushedPhaser;
    PushedSettings<8> pushedMultibandSettings;

    // Routing
    int drivePosition = 0, previousDrivePosition = 0;
    int subRouting = 0, previousSubRouting = 0;
    std::uint8_t feedbackPosition = 0, previousFeedbackPosition = 0;
    Crossfade drivePositionFade, subRoutingFade, feedbackPositionFade;

    // While both sides' blocks hold the same state and meet the same input, the right side's output is
    // the left side's: mono patches run one chain.
    bool mirrored = true;
    bool plain = false;

    // The chunk's oversampled sides and the samples in them that still await the multiband drive
    float* deferredLeft = nullptr;
    float* deferredRight = nullptr;
    int deferredFrom = 0, deferredTo = 0;
    // Band amounts pushed while samples awaited the multiband drive, counted from the first of them
    std::array<MultibandDrive::BandAmounts, 128> deferredAmounts {};
    int deferredAmountCount = 0;

    // The oversampled sub (sent into the shaping, and added after it) and a scratch buffer
    std::vector<float> subSendSamples, cleanSubSamples, shapingScratch;
};

//==================================================================================================
namespace shaping_detail
{
constexpr float halfPi = 1.5707964f;
constexpr float feedbackKnee = 1.0f, feedbackCeiling = 2.0f;

/** Quarter-circle angle of an equal-power crossfade that has count of length steps left. */
inline float fadeAngle (int count, int length) noexcept { return (1.0f - (float) count / (float) length) * halfPi; }
} // namespace shaping_detail

inline float VoiceShaping::subRoutingWeights (const ControlFrame& frame, float& send) noexcept
{
    send = frame.subSend;
    auto clean = 1.0f - frame.subSend;
    if (subRoutingFade.count > 0)
    {
        const auto a = shaping_detail::fadeAngle (subRoutingFade.count, subRoutingFade.length);
        const auto previous = previousSubRouting == 1 ? 0.0f : frame.unroutedSubSend;
        send = frame.subSend * std::sin (a) + previous * std::cos (a);
        clean = (1.0f - previous) * std::cos (a) + clean * std::sin (a);
        --subRoutingFade.count;
    }
    return clean;
}

inline float VoiceShaping::feedbackPositionWeight() noexcept
{
    auto q = (float) feedbackPosition;
    if (feedbackPositionFade.count > 0)
    {
        const auto a = shaping_detail::fadeAngle (feedbackPositionFade.count, feedbackPositionFade.length);
        q = (float) previousFeedbackPosition * std::cos (a) + q * std::sin (a);
        if (feedbackPositionFade.count == 1)
            previousFeedbackPosition = feedbackPosition;
        --feedbackPositionFade.count;
    }
    return q;
}

inline float VoiceShaping::driveAndFilterInOrder (int pair, int side, int position, float x, const ControlFrame& frame) noexcept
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

inline void VoiceShaping::step (const ControlFrame& frame, VoiceSources::Sample in, float* outLeft, float* outRight) noexcept
{
    const auto inLeft = in.left, inRight = in.right;
    const auto subL = in.sub, subR = in.sub;

    // The sub is mono and the feedback paths agree while mirrored: equal inputs give equal outputs.
    const auto mono = mirrored && inLeft == inRight;
    if (mirrored && ! mono)
        split();

    const auto left = dcBlockers[0].process (inLeft);
    const auto right = mono ? left : dcBlockers[1].process (inRight);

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
    feedbackLeft = bounded ? kneeLimit (feedbackLowpassLeft, shaping_detail::feedbackKnee, shaping_detail::feedbackCeiling) : feedbackLowpassLeft;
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
        feedbackRight = bounded ? kneeLimit (feedbackLowpassRight, shaping_detail::feedbackKnee, shaping_detail::feedbackCeiling) : feedbackLowpassRight;
    }

    // The multiband drive and the clean sub come in runDeferredMultiband; the sides' clean subs are equal
    // (the sub is mono).
    const auto k = outLeft - deferredLeft;
    *outLeft = shapedL;
    *outRight = shapedR;
    cleanSubSamples[(size_t) k] = cleanL;
    deferredTo = (int) k + 1;
}
} // namespace corvane::dsp
