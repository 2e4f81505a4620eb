#include "dsp/Voice.h"

#include <cstring>
#include <type_traits>

namespace corvane::dsp
{
namespace
{
constexpr float oversampledDcCutoffHz = 15.0f;
} // namespace

void Voice::prepareShapingStages (double baseRate)
{
    // Prepared, the blocks start from their first settings, as a new voice's do: a setting that the last
    // session left within a setter's tolerance of the next one would otherwise stand, and a bounce would
    // depend on what was played before it.
    drives = {};
    filters = {};
    multiband = {};

    const auto oversampledRate = 2.0 * baseRate;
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

        auto& oversampledBlocker = dcBlockers[side];
        oversampledBlocker.sampleRate = oversampledRate;
        oversampledBlocker.setCutoff (oversampledDcCutoffHz);
    }
    for (auto& blocker : dcBlockers)
        blocker.clear();

    forgetPushedSettings();
}

void Voice::resetShapingStages() noexcept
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
    post.clearEffects();
    matrix.reset();
    forgetPushedSettings();
}

//==================================================================================================
void Voice::evaluateMatrix (const ModulationMatrix::SourceValues& values, bool follow) noexcept
{
    matrix.evaluate (values, follow);
}

void Voice::keepMatrixOutputs() noexcept
{
    // Read only between chunks: the monitor by the editor, the phase offset by the next note-on and
    // the envelope offsets by the next chunk's envelope set-up. So the chunk's last sample is enough.
    matrix.publish (monitor);
    osc2PhaseOffsetDegrees = modulation.offset (ModDestination::osc2Phase);
    for (size_t i = 0; i < envelopeOffsets.size(); ++i)
        envelopeOffsets[i] = modulation.offset (ModDestination::osc1DcwAttack + (int) i);
}

void Voice::readShapingSwitches() noexcept
{
    switches.multibandOn = rawSwitch (VoiceParam::mbdEnable);
    switches.lowBandMode = rawInt (VoiceParam::mbdLowMode);
    switches.midBandMode = rawInt (VoiceParam::mbdMidMode);
    switches.highBandMode = rawInt (VoiceParam::mbdHighMode);
    post.setSwitches (rawSwitch (VoiceParam::modFxEnable), rawInt (VoiceParam::modFxMode), rawSwitch (VoiceParam::postEqEnable));
}

void Voice::pushDriveSettings (float driveDb) noexcept
{
    // Pushed every sample, moving far less often: the setting itself is kept out of line, so the
    // comparison alone costs no register saves.
    const auto set = [this] (float db, size_t pairs) __attribute__ ((noinline))
    {
        // One power for all the running shapers that stood at one drive.
        auto& leader = drives[0][0];
        const auto leaderDbBefore = leader.driveDb;
        leader.setDriveDb (db);
        if (pairs == 1 && shapingMirrored)
            return;
        for (size_t pair = 0; pair < pairs; ++pair)
            for (size_t side = pair == 0 ? 1 : 0; side < shapingSidesRunning(); ++side)
                drives[pair][side].followDriveDb (db, leader, leaderDbBefore);
    };
    const auto pairs = drivePairsRunning();
    if (pushedDriveSettings.changed ({ driveDb, (float) pairs }))
        set (driveDb, pairs);
}

void Voice::forgetPushedSettings() noexcept
{
    pushedDriveSettings.forget();
    pushedCutoff.forget();
    pushedResonance.forget();
    pushedPhaser.forget();
    pushedPhaseSpread.forget();
    pushedMultibandSettings.forget();
}

// The pushes below run every sample: values that stood still since the last push are skipped here,
// in one comparison, rather than by every block's setters on both sides.

void Voice::pushFilterSettings (float cutoff, float resonance, float phaseMix, float phaseNotch, float phaseStereo) noexcept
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
    if (shapingMirrored && phaseStereo != 0.0f)
        splitShaping();
    auto& leader = filters[0][0];
    leader.setCutoff (cutoff);
    for (size_t pair = 0; pair < pairs; ++pair)
    {
        for (size_t side = 0; side < shapingSidesRunning(); ++side)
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

void Voice::pushFilterCutoff (float cutoff) noexcept
{
    const auto pairs = drivePairsRunning();
    if (! pushedCutoff.changed ({ cutoff, (float) pairs }))
        return;
    auto& leader = filters[0][0];
    leader.setCutoff (cutoff);
    for (size_t pair = 0; pair < pairs; ++pair)
        for (size_t side = pair == 0 ? 1 : 0; side < shapingSidesRunning(); ++side)
            filters[pair][side].followCutoff (leader);
}

void Voice::pushMultibandSettings (float lowDb, float midDb, float highDb, float mix, float lowCross, float highCross) noexcept
{
    const auto on = switches.multibandOn;
    const auto others = pushedMultibandSettings.changed ({ on ? 1.0f : 0.0f, mix, lowCross, highCross, (float) switches.lowBandMode,
                                                           (float) switches.midBandMode, (float) switches.highBandMode,
                                                           (float) currentDriveCurve() });
    if (! others)
    {
        pushMultibandAmounts (lowDb, midDb, highDb);
        return;
    }
    // Samples still waiting for the multiband drive take it with the settings they were made under.
    runDeferredMultiband();
    for (size_t side = 0; side < shapingSidesRunning(); ++side)
    {
        auto& drive = multiband[side];
        drive.setEnabled (on);
        if (! on)
            continue;
        drive.setMix (mix);
        drive.setLowCrossover (lowCross);
        drive.setHighCrossover (highCross);
        drive.setBandModes (switches.lowBandMode, switches.midBandMode, switches.highBandMode, currentDriveCurve());
        drive.setBandAmounts (lowDb, midDb, highDb);
    }
}

void Voice::pushMultibandAmounts (float lowDb, float midDb, float highDb) noexcept
{
    // A block that is off takes its settings when it is switched on.
    if (! switches.multibandOn)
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
    for (size_t side = 0; side < shapingSidesRunning(); ++side)
        multiband[side].setBandAmounts (lowDb, midDb, highDb);
}

//==================================================================================================
void Voice::requestDriveCurve (int curve) noexcept
{
    for (auto& pair : drives)
        for (auto& shaper : pair)
            shaper.requestMode (curve);
}

void Voice::requestFilterModel (int model) noexcept
{
    for (auto& pair : filters)
        for (auto& filter : pair)
            filter.requestModel (model);
}

void Voice::snapDriveCurveAndFilterModel() noexcept
{
    const auto curve = rawInt (VoiceParam::driveMode);
    const auto model = rawInt (VoiceParam::filterModel);
    for (auto& pair : drives)
        for (auto& shaper : pair)
            shaper.snapToMode (curve);
    for (auto& pair : filters)
        for (auto& filter : pair)
            filter.snapToModel (model);
    // The bands too, a following one to the curve just snapped: a fresh note never fades in from the curves
    // of what played before.
    for (auto& drive : multiband)
        drive.snapBandModes (rawInt (VoiceParam::mbdLowMode), rawInt (VoiceParam::mbdMidMode), rawInt (VoiceParam::mbdHighMode), curve);
}

namespace
{
template <typename Block>
bool sameBytes (const Block& a, const Block& b) noexcept
{
    static_assert (std::is_trivially_copyable_v<Block>, "compared byte for byte");
    return std::memcmp (&a, &b, sizeof (Block)) == 0;
}
} // namespace

bool Voice::rightShapingMatchesLeft() const noexcept
{
    for (size_t pair = 0; pair < drives.size(); ++pair)
        if (! sameBytes (drives[pair][1], drives[pair][0]) || ! sameBytes (filters[pair][1], filters[pair][0]))
            return false;
    return sameBytes (dcBlockers[1], dcBlockers[0]) && sameBytes (multiband[1], multiband[0])
           && sameBytes (feedbackRight, feedbackLeft) && sameBytes (feedbackLowpassRight, feedbackLowpassLeft);
}

void Voice::splitShaping() noexcept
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
    shapingMirrored = false;
}

void Voice::exchangeDrivePairs() noexcept
{
    std::swap (drives[0], drives[1]);
    std::swap (filters[0], filters[1]);
    forgetPushedSettings();
}

void Voice::resetSparePair() noexcept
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
} // namespace corvane::dsp
