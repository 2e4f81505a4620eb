/*
 * Tests the voice filter's four models (ladder, diode, state, phase) against small-signal z-domain
 * responses built from each filter's own coefficients, and checks its parameter clamps and
 * coefficient scaling, DC gains, resonance peaks, model-change queueing, equal-power crossfade,
 * recovery from non-finite input, cutoff following, and how a model that comes back picks up the
 * present sound. The helpers build a prepared filter, predict its response from the fields it
 * exposes, and measure the gain of a sine driven through process. The tests read and write the
 * filter's public fields directly, so they depend on those field names and scalings.
 */
#include "dsp/VoiceFilter.h"

#include "SignalMeasurement.h"

#include <gtest/gtest.h>

using namespace corvane;
using dsp::FilterModel::diode;
using dsp::FilterModel::ladder;
using dsp::FilterModel::phase;
using dsp::FilterModel::state;

namespace
{
constexpr double rate = 96000.0; // the voice runs its filters at twice the host rate
using Complex = std::complex<double>;

// prepare comes first because the coefficients the setters derive depend on the sample rate, as
// the clamp test's tan(pi·fc/rate) shows.
dsp::VoiceFilter makeFilter (int model, float cutoff, float resonance, double sampleRate = rate)
{
    dsp::VoiceFilter filter;
    filter.prepare (sampleRate);
    filter.snapToModel (model);
    filter.setCutoff (cutoff);
    filter.setResonance (resonance);
    return filter;
}

/** Small-signal response of each model, derived in the z domain from the filters' equations. */
Complex expectedResponse (int model, const dsp::VoiceFilter& f, double frequency, double sampleRate = rate)
{
    // zInv is e^(-jω) with ω = 2π·f/rate; at 1000 Hz and 96 kHz, ω ≈ 0.0654 rad.
    const auto zInv = std::polar (1.0, -test::twoPi * frequency / sampleRate);
    const double g = f.ladder.g;
    // G is the delay-free gain of one stage and G4 that of four; subtracting G4 in the loop
    // denominators means at DC (cascade = 1) each model reduces to the formulas the DC test uses.
    const auto G = g / (1.0 + g);
    // A bilinear one-pole: at DC zInv = 1 gives 2g/2g = 1, and at Nyquist zInv = -1 gives 0.
    const auto stage = g * (1.0 + zInv) / ((1.0 + g) + (g - 1.0) * zInv); // one zero-delay one-pole
    const auto cascade = stage * stage * stage * stage;
    const auto G4 = G * G * G * G;

    switch (model)
    {
        case ladder:
            // With k = 0 this is the plain cascade, four stages at -3 dB each, hence the -12.04 dB
            // anchor at the cutoff.
            return (1.0 + f.ladder.k / 2.0) * cascade / (1.0 + (double) f.ladder.k * (cascade - G4));
        case diode:
        {
            const auto y4 = cascade / (1.0 + (double) f.diode.k * (cascade - G4));
            const double c = f.lowCutCoefficient;
            // A one-pole low-pass of the diode output; subtracting 0.6 of it leaves 0.4 of the DC,
            // and the whole is scaled by 0.95.
            const auto lowCut = c / (1.0 - (1.0 - c) * zInv);
            return 0.95 * (y4 - 0.6 * lowCut * y4);
        }
        case state:
            // At DC the feedback term is 2k·1·1/(1+1) = k, giving 0.85/(1+k).
            return 0.85 * cascade / (1.0 + 2.0 * (double) f.state.k * zInv * cascade / (1.0 + zInv));
        default:
        {
            // The default branch covers the phase model: an all-pass chain with one-sample-delayed
            // feedback, blended with the dry signal by depth·mix; a blend of 0 is flat, and 0.5
            // gives (1+o6)/2, which notches where the chain's phase reaches π.
            Complex allpass = 1.0;
            for (auto c : f.phase.coefficients)
                allpass *= (zInv - (double) c) / (1.0 - (double) c * zInv);
            const auto o6 = allpass / (1.0 + (double) f.phase.feedback * zInv * allpass);
            return 1.0 + (o6 - 1.0) * (double) f.phase.depth * (double) f.phase.mix;
        }
    }
}

// f is captured by reference, so repeated measurements on one filter carry its state forward.
double measuredDb (dsp::VoiceFilter& f, double frequency)
{
    return test::sineGainDb ([&f] (float x) { return f.process (x); }, rate, frequency);
}
} // namespace

TEST (VoiceFilter, CutoffAndResonanceClamps)
{
    struct Case { double sampleRate; float requestedHz; float usedHz; };
    // 10 Hz is lifted to 20 Hz; 50000 Hz is capped at 43200 Hz, which is 0.45 of 96 kHz; 1000 Hz
    // at 44.1 kHz passes unchanged.
    for (const auto& c : { Case { rate, 10.0f, 20.0f }, Case { rate, 50000.0f, 43200.0f },
                           Case { 44100.0, 1000.0f, 1000.0f } })
    {
        auto f = makeFilter (ladder, c.requestedHz, 0.0f, c.sampleRate);
        // For example, 1000 Hz at 44.1 kHz gives tan(0.0712) ≈ 0.0714.
        const auto expectedG = (float) std::tan (M_PI * c.usedHz / c.sampleRate);
        EXPECT_NEAR (f.ladder.g, expectedG, expectedG * 1e-5f) << c.requestedHz;
        // The diode and state models share the ladder's g exactly.
        EXPECT_EQ (f.diode.g, f.ladder.g);
        EXPECT_EQ (f.state.g, f.ladder.g);
    }

    struct ResonanceCase { float requested, stored; };
    // Resonance is clamped to 0..1 and then scaled separately for each model's feedback.
    for (const auto& c : { ResonanceCase { 1.7f, 1.0f }, ResonanceCase { -2.0f, 0.0f }, ResonanceCase { 0.5f, 0.5f } })
    {
        auto f = makeFilter (ladder, 1000.0f, c.requested);
        EXPECT_FLOAT_EQ (f.resonance, c.stored);
        EXPECT_FLOAT_EQ (f.ladder.k, 3.95f * c.stored);
        EXPECT_FLOAT_EQ (f.diode.k, 4.2f * c.stored);
        EXPECT_FLOAT_EQ (f.state.k, 0.95f * c.stored);
        EXPECT_FLOAT_EQ (f.phase.feedback, 0.95f * c.stored);
    }
}

TEST (VoiceFilter, DcGainsFollowEachModelsFeedback)
{
    struct Case { int model; float resonance; };
    for (const auto& c : { Case { ladder, 0.0f }, Case { ladder, 1.0f }, Case { diode, 0.0f }, Case { diode, 0.7f },
                           Case { state, 0.0f }, Case { state, 1.0f } })
    {
        auto f = makeFilter (c.model, 500.0f, c.resonance);
        float y = 0.0f;
        // One second of a small constant input lets the output settle at its DC gain while staying
        // in the small-signal range.
        for (int n = 0; n < (int) rate; ++n)
            y = f.process (0.001f);

        const double G = f.ladder.g / (1.0 + f.ladder.g), G4 = G * G * G * G;
        double expected = 0.0;
        // For example, the ladder at 500 Hz with k = 3.95: G4 ≈ 7e-8, so the expected gain is
        // 2.975/4.95 ≈ 0.601.
        if (c.model == ladder)
            expected = (1.0 + f.ladder.k / 2.0) / (1.0 + f.ladder.k * (1.0 - G4));
        else if (c.model == diode)
            expected = 0.4 * 0.95 / (1.0 + f.diode.k * (1.0 - G4)); // the low-cut leaves 0.4 of the DC
        else
            expected = 0.85 / (1.0 + f.state.k);
        // The output is divided by the 0.001 input to give the gain.
        EXPECT_NEAR (y / 0.001, expected, 0.002) << "model " << c.model << " resonance " << c.resonance;
    }
}

TEST (VoiceFilter, SineResponseMatchesEachModel)
{
    struct Case { int model; float cutoff; float resonance; double frequency; };
    const Case cases[] = {
        { ladder, 1000.0f, 0.0f, 100.0 }, { ladder, 1000.0f, 0.0f, 1000.0 }, { ladder, 1000.0f, 0.0f, 4000.0 },
        { ladder, 1000.0f, 0.9f, 1000.0 }, { ladder, 5000.0f, 0.5f, 2500.0 }, { ladder, 200.0f, 1.0f, 200.0 },
        { diode, 1000.0f, 0.0f, 1000.0 }, { diode, 1000.0f, 0.8f, 900.0 }, { diode, 2000.0f, 0.3f, 40.0 },
        { state, 1000.0f, 0.0f, 1000.0 }, { state, 1000.0f, 1.0f, 700.0 }, { state, 8000.0f, 0.5f, 12000.0 },
        { phase, 1000.0f, 0.0f, 500.0 }, { phase, 1000.0f, 0.0f, 1000.0 }, { phase, 1000.0f, 0.8f, 1500.0 },
    };
    for (const auto& c : cases)
    {
        auto f = makeFilter (c.model, c.cutoff, c.resonance);
        const auto expected = test::toDb (std::abs (expectedResponse (c.model, f, c.frequency)));
        EXPECT_NEAR (measuredDb (f, c.frequency), expected, 0.1)
            << "model " << c.model << " fc " << c.cutoff << " r " << c.resonance << " f " << c.frequency;
    }

    // Anchors of the plain four-pole low-pass: 0 dB in the pass band, -12 dB at the cutoff, 24 dB an octave.
    auto plain = makeFilter (ladder, 1000.0f, 0.0f);
    EXPECT_NEAR (measuredDb (plain, 50.0), 0.0, 0.05);
    EXPECT_NEAR (measuredDb (plain, 1000.0), -12.04, 0.05);
    // 4000 Hz and 8000 Hz lie one octave apart, far enough above the cutoff for the slope to reach
    // 24 dB.
    EXPECT_NEAR (measuredDb (plain, 4000.0) - measuredDb (plain, 8000.0), 24.0, 1.0);
}

TEST (VoiceFilter, ResonancePeaksAtTheCutoff)
{
    // The state model's feedback stops at 0.95, so it only leans into the cutoff.
    struct Case { int model; double minimumRiseDb; };
    // The minimum rise is measured at the cutoff, between resonance 0.9 and resonance 0.
    for (const auto& c : { Case { ladder, 6.0 }, Case { diode, 6.0 }, Case { state, 1.5 } })
    {
        auto open = makeFilter (c.model, 1000.0f, 0.0f);
        auto resonant = makeFilter (c.model, 1000.0f, 0.9f);
        EXPECT_GT (measuredDb (resonant, 1000.0) - measuredDb (open, 1000.0), c.minimumRiseDb) << "model " << c.model;
    }
}

TEST (VoiceFilter, PhaseNetworkNotchesAtHalfMixAndIsFlatWithoutMix)
{
    auto f = makeFilter (phase, 1000.0f, 0.0f);
    // mix is written directly here, bypassing the setters; expectedResponse reads the same field.
    f.phase.mix = 0.0f;
    EXPECT_NEAR (measuredDb (f, 800.0), 0.0, 0.01);

    f.phase.mix = 0.5f;
    double deepest = 0.0;
    // The sweep runs from 200 Hz to 5 kHz in 2% steps (about 163 points) and searches the
    // predicted response, not a measured one.
    for (double hz = 200.0; hz < 5000.0; hz *= 1.02)
        deepest = std::min (deepest, test::toDb (std::abs (expectedResponse (phase, f, hz))));
    EXPECT_LT (deepest, -20.0);
}

TEST (VoiceFilter, PhaseNetworkCornersStayAboveTwentyHertz)
{
    auto f = makeFilter (phase, 20.0f, 0.0f);
    f.setPhaseSpread (-1.0f);
    // (1-t)/(1+t) is the first-order all-pass coefficient for a 20 Hz corner; lower corners lie
    // closer to 1, so each coefficient must stay at or below this value.
    const auto twentyHz = [] { const auto t = std::tan (M_PI * 20.0 / rate); return (float) ((1 - t) / (1 + t)); }();
    for (auto c : f.phase.coefficients)
        EXPECT_LE (c, twentyHz + 1e-6f);
}

TEST (VoiceFilter, PhaseCoefficientsCatchUpWhenThePhaseModelIsChosen)
{
    // The cutoff and spread change while the ladder is sounding, so the phase coefficients must be
    // recomputed when the phase model is requested.
    auto f = makeFilter (ladder, 1000.0f, 0.0f);
    f.setCutoff (3000.0f);
    f.setPhaseSpread (0.5f);
    f.requestModel (phase);

    auto reference = makeFilter (phase, 3000.0f, 0.0f);
    reference.setPhaseSpread (0.5f);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (f.phase.coefficients[i], reference.phase.coefficients[i]);
}

TEST (VoiceFilter, ModelRequestsQueueBehindARunningFade)
{
    auto f = makeFilter (ladder, 1000.0f, 0.0f);
    // 480 samples is 5 ms at 96 kHz.
    ASSERT_EQ (f.fadeLength, 480);

    // With no fade running, a request starts its fade at once.
    f.requestModel (diode);
    EXPECT_EQ (f.model, diode);
    EXPECT_EQ (f.previousModel, ladder);
    EXPECT_EQ (f.fadeRemaining, 480);

    f.requestModel (state);
    f.requestModel (phase); // the later request replaces the earlier one
    EXPECT_TRUE (f.pendingChange);
    EXPECT_EQ (f.pendingModel, phase);

    // When the first fade ends, the queued request starts its own fade.
    for (int n = 0; n < 480; ++n)
        f.process (0.0f);
    EXPECT_EQ (f.model, phase); // a second 5 ms fade starts from the first one's end
    EXPECT_EQ (f.previousModel, diode);
    EXPECT_EQ (f.fadeRemaining, 480);

    // Queuing ladder and then asking for the model already sounding leaves nothing pending.
    f.requestModel (ladder);
    f.requestModel (phase); // back to the sounding model cancels the queued one
    EXPECT_FALSE (f.pendingChange);

    f.snapToModel (state); // a note-on switches at once, even during a fade
    EXPECT_EQ (f.model, state);
    EXPECT_EQ (f.fadeRemaining, 0);
}

TEST (VoiceFilter, CrossfadeKeepsEqualPowerAndUnknownModelsPassThrough)
{
    // At a 20 kHz cutoff the ladder passes the constant input flat, and 1000 samples let it
    // settle.
    auto f = makeFilter (ladder, 20000.0f, 0.0f);
    // An index outside the four models returns the input unchanged.
    EXPECT_FLOAT_EQ (f.processModel (7, 0.25f), 0.25f);

    // Two pass-band-flat models crossfaded with sine and cosine: the level never dips by 3 dB.
    for (int n = 0; n < 1000; ++n)
        f.process (0.5f);
    f.requestModel (phase);
    f.phase.mix = 0.0f;
    float lowest = 1.0f;
    for (int n = 0; n < f.fadeLength; ++n)
        lowest = std::min (lowest, f.process (0.5f) / 0.5f);
    // Both sides give the same output, so the sum is sin+cos of the fade angle, which never falls
    // below 1 between 0 and π/2.
    EXPECT_GT (lowest, 0.99f);
}

TEST (VoiceFilter, RecoversFromANonFiniteSample)
{
    for (int model : { ladder, diode, state, phase })
    {
        auto f = makeFilter (model, 1000.0f, 0.8f);
        // A NaN yields 0; after the infinity that follows, the response must again match the
        // prediction, so the state has to recover.
        EXPECT_EQ (f.process (std::numeric_limits<float>::quiet_NaN()), 0.0f);
        f.process (std::numeric_limits<float>::infinity());
        EXPECT_NEAR (measuredDb (f, 200.0), test::toDb (std::abs (expectedResponse (model, f, 200.0))), 0.1)
            << "model " << model;
    }
}

TEST (VoiceFilter, FollowedCutoffSoundsLikeOneSetDirectly)
{
    // A follower may sit on another phase spread (the right side) or on another model (a fade's spare pair).
    for (const auto model : { ladder, diode, state, phase })
    {
        // followCutoff must reproduce setCutoff bit for bit even on another model, while the
        // follower keeps its own phase spread.
        auto leader = makeFilter (ladder, 20000.0f, 0.5f);
        auto follower = makeFilter (model, 20000.0f, 0.5f);
        auto direct = makeFilter (model, 20000.0f, 0.5f);
        follower.setPhaseSpread (0.3f);
        direct.setPhaseSpread (0.3f);
        for (int i = 0; i < 2000; ++i)
        {
            // The cutoff sweeps from 200 Hz to 6197 Hz in 3 Hz steps.
            const auto cutoff = 200.0f + 3.0f * (float) i;
            leader.setCutoff (cutoff);
            follower.followCutoff (leader);
            direct.setCutoff (cutoff);
            const auto x = std::sin (0.05f * (float) i);
            ASSERT_EQ (follower.process (x), direct.process (x)) << model << " " << i;
        }
    }
}

// A model that comes back takes up the sound as it is now, not the note it last heard: it fades in as a
// filter of its kind that had been running all along would.
TEST (VoiceFilter, ReturningModelStartsFromThePresentSound)
{
    constexpr double rate = 96000.0;
    const auto sine = [] (double hz, float amplitude, int i) { return amplitude * (float) std::sin (2.0 * 3.141592653589793 * hz * i / rate); };

    for (const auto returning : { ladder, diode, state })
        for (const auto between : { ladder, diode, state, phase })
        {
            if (between == returning)
                continue;
            // Only filter changes model; the two references hear only the quiet note, standing for
            // filters of each kind that ran all along.
            dsp::VoiceFilter filter, stayedReturning, stayedBetween;
            for (auto* f : { &filter, &stayedReturning, &stayedBetween })
            {
                f->prepare (rate);
                f->setCutoff (300.0f);
                f->setResonance (0.3f);
            }
            filter.snapToModel (returning);
            stayedReturning.snapToModel (returning);
            stayedBetween.snapToModel (between);

            // A loud note on the returning model, then a quiet one on another model.
            for (int i = 0; i < 20000; ++i)
                filter.process (sine (210.0, 1.0f, i));
            filter.requestModel (between);
            for (int i = 0; i < 40000; ++i)
                for (auto* f : { &filter, &stayedReturning, &stayedBetween })
                    f->process (sine (65.0, 0.1f, i));

            filter.requestModel (returning);
            const auto fade = filter.fadeLength;
            float worst = 0.0f, peak = 0.0f;
            for (int i = 0; i < 2000; ++i)
            {
                const auto x = sine (65.0, 0.1f, 40000 + i);
                // The angle ramps from 0 to about π/2 across the fade; halfway it is π/4, and each
                // reference is weighted by about 0.707.
                const auto angle = i < fade ? (1.0f - (float) (fade - i) / (float) fade) * 1.5707964f : 1.5707964f;
                const auto expected = stayedBetween.process (x) * std::cos (angle) + stayedReturning.process (x) * std::sin (angle);
                worst = std::max (worst, std::abs (filter.process (x) - expected));
                peak = std::max (peak, std::abs (expected));
            }
            // From the phase network there is no cascade state to take up: the model starts from rest.
            const auto allowed = between == phase ? 0.2f : 0.15f;
            // The error is bounded relative to the reference's peak, so the bound scales with the
            // level of the quiet note.
            EXPECT_LT (worst, allowed * peak) << "back to " << returning << " from " << between;
        }
}
