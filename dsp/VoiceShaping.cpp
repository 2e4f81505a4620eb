#include "dsp/VoiceShaping.h"

#include <cstring>
#include <type_traits>

namespace corvane::dsp
{
namespace
{
constexpr float dcCutoffHz = 15.0f;

template <typename Block>
bool sameBytes (const Block& a, const Block& b) noexcept
{
    static_assert (std::is_trivially_copyable_v<Block>, "compared byte for byte");
    return std::memcmp (&a, &b, sizeof (Block)) == 0;
}
} // namespace

void VoiceShaping::prepare (double oversampledRate, int routingFadeLength, int maxBlockSize)
{
    // Prepared, the blocks start from their first settings, as a new voice's do: a setting that the last
    // session left within a setter's tolerance of the next one would otherwise stand, and a bounce would
    // depend on what was played before it.
    drives = {};
    filters = {};
    multiband = {};

    for (size_t side = 0; side < 2; ++side)
    {
        for (auto& pair : drives)
        {
            pair[side].prepare (oversampledRate);
            pair[side].reset();
        }
        for (auto& pair : filters)
            pair[side].prepare (oversampledRate);
        multiband[side].prepare (oversampledRate);

        dcBlockers[side].sampleRate = oversampledRate;
        dcBlockers[side].setCutoff (dcCutoffHz);
        dcBlockers[side].clear();
    }
    forgetPushedSettings();

    for (auto* fade : { &drivePositionFade, &subRoutingFade, &feedbackPositionFade })
        *fade = { 0, routingFadeLength };

    for (auto* buffer : { &subSendSamples, &cleanSubSamples, &shapingScratch })
        buffer->assign (2 * (size_t) maxBlockSize, 0.0f);
}

void VoiceShaping::clear() noexcept
{
    for (auto& pair : drives)
        for (auto& shaper : pair)
            shaper.reset();
    for (auto& pair : filters)
        for (auto& filter : pair)
            filter.clear();
    for (auto& blocker : dcBlockers)
        blocker.clear();
    for (auto& drive : multiband)
        drive.reset();
    forgetPushedSettings();
    feedbackLeft = feedbackRight = feedbackLowpassLeft = feedbackLowpassRight = 0.0f;
    mirrored = ! plain && rightMatchesLeft();
}

void VoiceShaping::usePlainForms (bool shouldUse) noexcept
{
    plain = shouldUse;
    if (plain && mirrored)
        split();
}

void VoiceShaping::reset() noexcept
{
    clear();
    previousDrivePosition = drivePosition;
    previousSubRouting = subRouting;
    previousFeedbackPosition = feedbackPosition;
    drivePositionFade.count = subRoutingFade.count = feedbackPositionFade.count = 0;
}

void VoiceShaping::forgetPushedSettings() noexcept
{
    pushedDriveSettings.forget();
    pushedCutoff.forget();
    pushedResonance.forget();
    pushedPhaser.forget();
    pushedPhaseSpread.forget();
    pushedMultibandSettings.forget();
}

//==================================================================================================
// Choices

void VoiceShaping::requestDriveCurve (int curve) noexcept
{
    for (auto& pair : drives)
        for (auto& shaper : pair)
            shaper.requestMode (curve);
}

void VoiceShaping::requestFilterModel (int model) noexcept
{
    for (auto& pair : filters)
        for (auto& filter : pair)
            filter.requestModel (model);
}

void VoiceShaping::snapDriveCurveAndFilterModel (int curve, int model, int lowBand, int midBand, int highBand) noexcept
{
    for (auto& pair : drives)
        for (auto& shaper : pair)
            shaper.snapToMode (curve);
    for (auto& pair : filters)
        for (auto& filter : pair)
            filter.snapToModel (model);
    // The bands too, a following one to the curve just snapped: a fresh note never fades in from the curves
    // of what played before.
    for (auto& drive : multiband)
        drive.snapBandModes (lowBand, midBand, highBand, curve);
}

void VoiceShaping::setMultibandSwitches (bool on, int lowMode, int midMode, int highMode) noexcept
{
    multibandOn = on;
    lowBandMode = lowMode;
    midBandMode = midMode;
    highBandMode = highMode;
}

void VoiceShaping::selectDrivePosition (int position) noexcept
{
    if (position == drivePosition)
        return;
    if (drivePositionFade.count > 0)
        finishDrivePositionFade();
    previousDrivePosition = drivePosition;
    drivePosition = position;
    drivePositionFade.count = drivePositionFade.length;
}

void VoiceShaping::selectSubRouting (int routing) noexcept
{
    if (routing == subRouting)
        return;
    previousSubRouting = subRouting;
    subRouting = routing;
    subRoutingFade.count = subRoutingFade.length;
}

void VoiceShaping::selectFeedbackPosition (std::uint8_t position) noexcept
{
    if (position == feedbackPosition)
        return;
    previousFeedbackPosition = feedbackPosition;
    feedbackPosition = position;
    feedbackPositionFade.count = feedbackPositionFade.length;
}

void VoiceShaping::placeDrivePosition (int position) noexcept
{
    drivePosition = previousDrivePosition = position;
}

void VoiceShaping::snapSubRoutingAndFeedback (int newSubRouting, std::uint8_t newFeedbackPosition) noexcept
{
    subRouting = previousSubRouting = newSubRouting;
    feedbackPosition = previousFeedbackPosition = newFeedbackPosition;
    subRoutingFade.count = feedbackPositionFade.count = 0;
}

//==================================================================================================
// Settings. The pushes run every sample: values that stood still since the last push are skipped here,
// in one comparison, rather than by every block's setters on both sides.

void VoiceShaping::pushDriveSettings (float driveDb) noexcept
{
    // Pushed every sample, moving far less often: the setting itself is kept out of line, so the
    // comparison alone costs no register saves.
    const auto set = [this] (float db, size_t pairs) __attribute__ ((noinline))
    {
        // One power for all the running shapers that stood at one drive.
        auto& leader = drives[0][0];
        const auto leaderDbBefore = leader.driveDb;
        leader.setDriveDb (db);
        if (pairs == 1 && mirrored)
            return;
        for (size_t pair = 0; pair < pairs; ++pair)
            for (size_t side = pair == 0 ? 1 : 0; side < sidesRunning(); ++side)
                drives[pair][side].followDriveDb (db, leader, leaderDbBefore);
    };
    const auto pairs = drivePairsRunning();
    if (pushedDriveSettings.changed ({ driveDb, (float) pairs }))
        set (driveDb, pairs);
}

void VoiceShaping::pushFilterSettings (float cutoff, float resonance, float phaseMix, float phaseNotch, float phaseStereo) noexcept
{
    // Each setting is compared apart, so one that moves (the cutoff, the phase mix) does not resend the others.
    const auto pairs = drivePairsRunning();
    const auto cutoffMoved = pushedCutoff.changed ({ cutoff, (float) pairs });
    const auto resonanceMoved = pushedResonance.changed ({ resonance, (float) pairs });
    const auto phaserMoved = pushedPhaser.changed ({ phaseMix, phaseNotch, (float) pairs });
    const auto spreadMoved = pushedPhaseSpread.changed ({ phaseStereo, (float) pairs });
    if (! (cutoffMoved || resonanceMoved || phaserMoved || spreadMoved))
        return;
    // Phase stereo is the one setting that differs between the sides: they split before it arrives.
    if (mirrored && phaseStereo != 0.0f)
        split();
    auto& leader = filters[0][0];
    leader.setCutoff (cutoff);
    for (size_t pair = 0; pair < pairs; ++pair)
    {
        for (size_t side = 0; side < sidesRunning(); ++side)
        {
            auto& filter = filters[pair][side];
            if (&filter != &leader)
                filter.followCutoff (leader);
            if (resonanceMoved)
                filter.setResonance (resonance);
            if (phaserMoved)
            {
                filter.phase.mix = phaseMix;
                filter.phase.depth = phaseNotch;
            }
            if (spreadMoved)
                filter.setPhaseSpread (side == 0 ? 0.0f - phaseStereo : phaseStereo); // +0, not -0, for no stereo
        }
    }
}

void VoiceShaping::pushFilterCutoff (float cutoff) noexcept
{
    const auto pairs = drivePairsRunning();
    if (! pushedCutoff.changed ({ cutoff, (float) pairs }))
        return;
    auto& leader = filters[0][0];
    leader.setCutoff (cutoff);
    for (size_t pair = 0; pair < pairs; ++pair)
        for (size_t side = pair == 0 ? 1 : 0; side < sidesRunning(); ++side)
            filters[pair][side].followCutoff (leader);
}

void VoiceShaping::pushMultibandSettings (float lowDb, float midDb, float highDb, float mix, float lowCross, float highCross) noexcept
{
    const auto on = multibandOn;
    const auto others = pushedMultibandSettings.changed ({ on ? 1.0f : 0.0f, mix, lowCross, highCross, (float) lowBandMode,
                                                           (float) midBandMode, (float) highBandMode, (float) currentDriveCurve() });
    if (! others)
    {
        pushMultibandAmounts (lowDb, midDb, highDb);
        return;
    }
    // Samples still waiting for the multiband drive take it with the settings they were made under.
    runDeferredMultiband();
    for (size_t side = 0; side < sidesRunning(); ++side)
    {
        auto& drive = multiband[side];
        drive.setEnabled (on);
        if (! on)
            continue;
        drive.setMix (mix);
        drive.setLowCrossover (lowCross);
        drive.setHighCrossover (highCross);
        drive.setBandModes (lowBandMode, midBandMode, highBandMode, currentDriveCurve());
        drive.setBandAmounts (lowDb, midDb, highDb);
    }
}

void VoiceShaping::pushMultibandAmounts (float lowDb, float midDb, float highDb) noexcept
{
    // A block that is off takes its settings when it is switched on.
    if (! multibandOn)
        return;
    // Samples still waiting for the multiband drive take the amounts, which move most, from where they were pushed.
    const auto pending = deferredTo - deferredFrom;
    if (pending > 0)
    {
        const auto& last = deferredAmountCount > 0 ? deferredAmounts[(size_t) deferredAmountCount - 1] : MultibandDrive::BandAmounts {};
        if (deferredAmountCount > 0 && last.lowDb == lowDb && last.midDb == midDb && last.highDb == highDb)
            return;
        if (deferredAmountCount == (int) deferredAmounts.size())
            runDeferredMultiband();
        else
        {
            deferredAmounts[(size_t) deferredAmountCount++] = { pending, lowDb, midDb, highDb };
            return;
        }
    }
    for (size_t side = 0; side < sidesRunning(); ++side)
        multiband[side].setBandAmounts (lowDb, midDb, highDb);
}

//==================================================================================================
// Drive and filter pairs

void VoiceShaping::finishDrivePositionFade() noexcept
{
    // The spare pair ran the current order: it becomes the main pair.
    exchangeDrivePairs();
    resetSparePair();
    previousDrivePosition = drivePosition;
    drivePositionFade.count = 0;
}

void VoiceShaping::exchangeDrivePairs() noexcept
{
    std::swap (drives[0], drives[1]);
    std::swap (filters[0], filters[1]);
    forgetPushedSettings();
}

void VoiceShaping::resetSparePair() noexcept
{
    for (auto& shaper : drives[1])
        shaper.reset();
    for (auto& filter : filters[1])
    {
        filter.clear();
        filter.snapToModel (filter.model);
    }
    forgetPushedSettings();
}

//==================================================================================================
// Rendering

void VoiceShaping::beginChunk (float* left, float* right) noexcept
{
    // Sides that came back together (a noise burst or a stereo setting ended and the blocks settled
    // to equal states) run as one chain again.
    if (! mirrored && ! plain)
        mirrored = rightMatchesLeft();
    deferredLeft = left;
    deferredRight = right;
    deferredFrom = deferredTo = 0;
    deferredAmountCount = 0;
}

void VoiceShaping::runDeferredMultiband() noexcept
{
    const auto from = deferredFrom, n = deferredTo - deferredFrom;
    if (n <= 0)
        return;
    deferredFrom = deferredTo;
    const auto* clean = cleanSubSamples.data() + from;
    for (size_t side = 0; side < sidesRunning(); ++side)
    {
        auto* x = (side == 0 ? deferredLeft : deferredRight) + from;
        multiband[side].process (x, n, deferredAmounts.data(), deferredAmountCount);
        for (int k = 0; k < n; ++k)
            x[k] += clean[k];
    }
    deferredAmountCount = 0;
    // Mirrored sides were shaped once: the right plays the left.
    if (mirrored)
        std::copy (deferredLeft + from, deferredLeft + from + n, deferredRight + from);
}

bool VoiceShaping::steady() const noexcept
{
    // A drive curve changes only when a pending request comes due.
    const auto nothingFades = drivePositionFade.count == 0 && subRoutingFade.count == 0 && feedbackPositionFade.count == 0;
    return nothingFades && ! drives[0][0].pendingChange;
}

void VoiceShaping::shapeHeld (const ControlFrame& frame, float* left, float* right, int m, bool allMono) noexcept
{
    // Equal inputs into equal states give equal outputs: a mono chunk shapes one side. Sides that part
    // anywhere in the chunk part from its start, which leaves every sample as it would have been.
    if (mirrored && ! allMono)
        split();
    shapeSide (0, frame, left, m);
    if (mirrored)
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

void VoiceShaping::shapeSide (int side, const ControlFrame& frame, float* x, int m) noexcept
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
// Mirroring

bool VoiceShaping::rightMatchesLeft() const noexcept
{
    for (size_t pair = 0; pair < drives.size(); ++pair)
        if (! sameBytes (drives[pair][1], drives[pair][0]) || ! sameBytes (filters[pair][1], filters[pair][0]))
            return false;
    return sameBytes (dcBlockers[1], dcBlockers[0]) && sameBytes (multiband[1], multiband[0])
           && sameBytes (feedbackRight, feedbackLeft) && sameBytes (feedbackLowpassRight, feedbackLowpassLeft);
}

void VoiceShaping::split() noexcept
{
    runDeferredMultiband(); // the right side takes up the left's multiband state as it stands here
    for (size_t pair = 0; pair < drives.size(); ++pair)
    {
        drives[pair][1] = drives[pair][0];
        filters[pair][1] = filters[pair][0];
    }
    dcBlockers[1] = dcBlockers[0];
    multiband[1] = multiband[0];
    feedbackRight = feedbackLeft;
    feedbackLowpassRight = feedbackLowpassLeft;
    mirrored = false;
}
} // namespace corvane::dsp
