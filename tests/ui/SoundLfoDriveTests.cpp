/*
 * Tests the LFO and drive cards of the sound page. The LFO preview strip's speed is checked in
 * free and synced modes, along with its sample-and-hold levels and the rate text. Drive's transfer
 * curves are checked per mode, together with typed-value parsing and the enable chip's tie to the
 * mix.
 */
#include "processor/CorvaneAudioProcessor.h"
#include "ui/ControlRegistry.h"
#include "ui/panels/DriveCard.h"
#include "ui/panels/LfoCard.h"
#include "../widgets/GuiTestBench.h"

using namespace corvane::ui::widgets;
using corvane::ui::ControlRegistry;

namespace
{
struct SoundCardFixture : ::testing::Test
{
    CorvaneAudioProcessor processor;
    ControlRegistry registry;
    SoundCardFixture() { ControlRegistry::setCurrent (&registry); }
    ~SoundCardFixture() override { ControlRegistry::setCurrent (nullptr); }

    juce::RangedAudioParameter& param (const char* id) { return *processor.apvts.getParameter (id); }
    // Real values are converted through the parameter's own range to the normalised value the host
    // would send.
    void setReal (const char* id, float v) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (v)); }
    float real (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }
    /** The rate's normalised position that picks a sync division row. */
    void pickDivision (int row) { param ("lfo1Rate").setValueNotifyingHost ((float) row / 9.0f); }
};
} // namespace

TEST_F (SoundCardFixture, LfoPreviewCyclesPerTickFreeAndSynced)
{
    LfoPreviewStrip strip (processor.apvts);
    struct Case { int sync; float rateHz; int division; float bpm; float cyclesPerSecond; };
    // In free mode cycles per second equal the rate in Hz. Synced at 120 bpm, 1/4 gives 2 cycles
    // per second and 1/1 gives 0.5; at 60 bpm, 1/32 gives 8. The "per tick" notes assume 30 ticks
    // a second, so 20 Hz is 20/30 of a cycle per tick.
    const Case cases[] = {
        { 0, 20.0f, 0, 120.0f, 20.0f },  // 2/3 of a cycle per tick
        { 0, 0.05f, 0, 120.0f, 0.05f },  // one cycle in 20 s
        { 1, 0.0f, 3, 120.0f, 2.0f },    // 1/4 at 120 bpm: one cycle in 15 ticks
        { 1, 0.0f, 0, 120.0f, 0.5f },    // 1/1: one cycle every 2 s
        { 1, 0.0f, 9, 60.0f, 8.0f },     // 1/32 at 60 bpm
    };
    for (const auto& c : cases)
    {
        param ("lfo1Sync").setValueNotifyingHost ((float) c.sync);
        setReal ("lfoSyncBpm", c.bpm);
        if (c.sync == 1)
            pickDivision (c.division);
        else
            setReal ("lfo1Rate", c.rateHz);
        EXPECT_NEAR (strip.cyclesPerSecond(), c.cyclesPerSecond, c.cyclesPerSecond * 1e-3f) << c.sync << " " << c.division;
    }

    // The loop left the strip at 8 cycles per second, so one advance adds 8/30 to the phase.
    const auto before = strip.getPhase();
    strip.advance();
    EXPECT_NEAR (strip.getPhase() - before, 8.0f / 30.0f, 1e-5f);
}

TEST (LfoPreview, HeldLevelsChangeAtWholeCyclesAndRepeat)
{
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        // Shape 3 must hold one level within a cycle, stay inside −1 to 1, and differ between
        // cycles 0 and 1.
        const auto level = lfoPreviewValue (3, (float) cycle + 0.1f);
        EXPECT_EQ (lfoPreviewValue (3, (float) cycle + 0.9f), level) << "held through cycle " << cycle;
        EXPECT_GE (level, -1.0f);
        EXPECT_LE (level, 1.0f);
    }
    EXPECT_NE (lfoPreviewValue (3, 0.5f), lfoPreviewValue (3, 1.5f));
    EXPECT_FLOAT_EQ (lfoPreviewValue (1, 0.0f), 1.0f) << "the triangle starts at the top";
    EXPECT_FLOAT_EQ (lfoPreviewValue (2, 0.75f), -1.0f);
}

TEST_F (SoundCardFixture, LfoRateTextFollowsTheMode)
{
    LfoCard card (processor.apvts, processor);
    struct Case { int sync; float hz; const char* text; };
    // Free rates show two decimals at 0.35 and 2, but one decimal at 12.5.
    for (const auto& c : { Case { 0, 0.35f, "0.35 Hz" }, Case { 0, 2.0f, "2.00 Hz" }, Case { 0, 12.5f, "12.5 Hz" } })
    {
        param ("lfo1Sync").setValueNotifyingHost ((float) c.sync);
        EXPECT_EQ (formatLfoRate (processor.apvts, c.hz), c.text);
    }
    param ("lfo1Sync").setValueNotifyingHost (1.0f);
    // In sync mode the rate prints as a division, and row 7 is expected to read "1/16".
    pickDivision (7);
    EXPECT_EQ (formatLfoRate (processor.apvts, real ("lfo1Rate")), "1/16");
    EXPECT_EQ (choiceEntryText ("lfo1Shape") (3.0), "S&H");
}

TEST (DriveTransferCurve, ShapesPerMode)
{
    // Each curve has 96 points spanning input −1 to 1. At 0 dB the soft mode is the diagonal, so
    // point 60 is 2 × 60 / 95 − 1 ≈ 0.263.
    const auto soft0 = transferCurve (0.0f, 0);
    for (int i = 0; i < 96; i += 5)
        EXPECT_FLOAT_EQ (soft0[(size_t) i], 2.0f * (float) i / 95.0f - 1.0f) << "0 dB soft is the diagonal";

    const auto soft24 = transferCurve (24.0f, 0);
    EXPECT_NEAR (soft24[95], 1.0f, 1e-5f);
    EXPECT_GT (soft24[60], soft0[60]) << "drive bends the curve up";

    const auto diode = transferCurve (12.0f, 1);
    float largestMismatch = 0.0f;
    // A symmetric curve would have each point cancel its mirror; a sum above 0.001 anywhere shows
    // asymmetry.
    for (size_t i = 0; i < 48; ++i)
        largestMismatch = std::max (largestMismatch, std::abs (diode[i] + diode[95 - i]));
    EXPECT_GT (largestMismatch, 0.001f) << "the diode is asymmetric";

    const auto fold = transferCurve (24.0f, 2);
    int signChanges = 0;
    for (size_t i = 1; i < fold.size(); ++i)
        signChanges += (fold[i] >= 0.0f) != (fold[i - 1] >= 0.0f);
    EXPECT_GT (signChanges, 20) << "about 90 radians per unit folds many times";
    // Mode 7 must give the same curve as mode 2.
    EXPECT_EQ (transferCurve (0.0f, 7), transferCurve (0.0f, 2)) << "modes clamp to 0..2";
}

TEST_F (SoundCardFixture, DriveTypedValues)
{
    DriveCard card (processor.apvts, processor);
    auto& thumbnail = card.getThumbnail();
    struct Case { const char* text; bool accepted; float db; };
    // "40" is clamped to 24 dB and "6 dB" is read as 6. Empty and non-numeric text are rejected
    // and leave the value at 6.
    const Case cases[] = { { "12", true, 12.0f }, { "40", true, 24.0f }, { "6 dB", true, 6.0f }, { "", false, 6.0f }, { "abc", false, 6.0f } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (thumbnail.commitTypedText (c.text), c.accepted) << c.text;
        EXPECT_NEAR (real ("drive"), c.db, 1e-3f) << c.text;
    }
}

TEST_F (SoundCardFixture, DriveChipIsBoundToTheMix)
{
    DriveCard card (processor.apvts, processor);
    setReal ("driveMix", 0.7f);
    // The chip follows the mix parameter, so messages are pumped until it shows the change.
    bench::pumpUntil ([&] { return card.getEnableChip().getToggleState(); });
    EXPECT_TRUE (card.getEnableChip().getToggleState());
    card.getEnableChip().triggerClick();
    bench::pumpMessages (50);
    card.getEnableChip().triggerClick();
    bench::pumpMessages (50);
    // Turning the chip off and on again sets the mix to 1.0 rather than restoring 0.7.
    EXPECT_EQ (real ("driveMix"), 1.0f) << "twice from 0.7 leaves the mix full, not 0.7";
}
