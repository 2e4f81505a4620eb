/*
 * Tests PeakLevelMeter, a dB display with a falling bar and a held peak line. setLevel only stores
 * a clamped target. Each timerCallback or step advances the bar and peak by one tick, and step
 * also reports whether anything moved and so needs a repaint. The tests cover clamping and
 * non-finite input, the fall and hold rates tick by tick, repainting only while something moves,
 * and the colour bands checked on rendered images.
 */
#include "GuiTestBench.h"

#include "widgets/PeakLevelMeter.h"
#include "widgets/ThemeColour.h"

using halvet::widgets::PeakLevelMeter;
using halvet::widgets::themeColour;
using halvet::theme::ColourRole;

TEST (PeakLevelMeter, SetLevelClampsAndTreatsNonFiniteAsSilence)
{
    PeakLevelMeter meter;
    bool self = true, children = true;
    // The meter takes no mouse clicks for itself or its children, so it never blocks controls
    // beneath it.
    meter.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    struct Row { float in, stored; };
    // Levels clamp to -120..+6 dB, and NaN and both infinities become the -120 floor.
    for (const auto& row : { Row { -200.0f, -120.0f }, Row { 12.0f, 6.0f }, Row { -3.0f, -3.0f }, Row { -120.0f, -120.0f },
                             Row { std::numeric_limits<float>::quiet_NaN(), -120.0f },
                             Row { std::numeric_limits<float>::infinity(), -120.0f },
                             Row { -std::numeric_limits<float>::infinity(), -120.0f } })
    {
        // Set to -10 first, so a row's result cannot be left over from the previous row.
        meter.setLevel (-10.0f);
        meter.setLevel (row.in);
        EXPECT_EQ (meter.getTargetLevel(), row.stored) << row.in;
    }

    meter.setLevel (std::numeric_limits<float>::quiet_NaN());
    meter.timerCallback();
    EXPECT_EQ (meter.getShownLevel(), -120.0f);
    EXPECT_EQ (meter.getPeakLevel(), -120.0f);
}

TEST (PeakLevelMeter, Ballistics)
{
    PeakLevelMeter meter;
    meter.setLevel (-3.0f);
    meter.timerCallback();
    EXPECT_EQ (meter.getShownLevel(), -3.0f); // instant rise
    EXPECT_EQ (meter.getPeakLevel(), -3.0f);
    // A new peak restarts the hold at 60 ticks.
    EXPECT_EQ (meter.getHoldTicks(), 60);

    meter.setLevel (-120.0f);
    struct Tick { int tick; float shown, peak; };
    // The bar falls 0.6 dB a tick; the peak holds for 60 ticks (counting down from the 2nd tick),
    // then falls 14/60 dB a tick.
    const Tick expected[] = { { 1, -3.6f, -3.0f }, { 60, -39.0f, -3.0f }, { 61, -39.6f, -3.0f - 14.0f / 60.0f },
                              { 91, -57.6f, -3.0f - 31.0f * 14.0f / 60.0f } };
    // By tick 60 the bar has fallen 60 × 0.6 = 36 dB, from -3 to -39. At tick 91 the peak has
    // fallen for 31 ticks at 14/60 dB each, about 7.23 dB, reaching about -10.23.
    int tick = 0;
    for (const auto& row : expected)
    {
        while (tick < row.tick)
        {
            meter.timerCallback();
            ++tick;
        }
        EXPECT_NEAR (meter.getShownLevel(), row.shown, 1.0e-3f) << "tick " << row.tick;
        EXPECT_NEAR (meter.getPeakLevel(), row.peak, 1.0e-3f) << "tick " << row.tick;
    }

    // After 600 more ticks both values rest at the -120 floor.
    for (int i = 0; i < 600; ++i)
    {
        meter.timerCallback();
        ASSERT_GE (meter.getPeakLevel(), meter.getShownLevel()); // never below the bar
    }
    EXPECT_EQ (meter.getShownLevel(), -120.0f);
    EXPECT_EQ (meter.getPeakLevel(), -120.0f);
}

TEST (PeakLevelMeter, RepaintsOnlyWhileTheBarOrPeakMoves)
{
    PeakLevelMeter meter;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (meter.step()) << "a silent meter is still";

    meter.setLevel (-20.0f);
    // Rising to -20 moves once; the next step at the same level moves nothing.
    EXPECT_TRUE (meter.step());
    EXPECT_FALSE (meter.step()) << "a steady level is still";

    meter.setLevel (-120.0f);
    int moving = 0;
    for (int i = 0; i < 600; ++i)
        moving += meter.step() ? 1 : 0;
    // The bar falls 40 dB to the floor in 67 ticks while the peak holds 60 ticks, then falls 40 dB in 172.
    EXPECT_GE (moving, 230);
    EXPECT_LE (moving, 245);
    EXPECT_FALSE (meter.step()) << "back below the floor, still again";

    meter.setLevel (-70.0f);
    // -70 lies below the scale's bottom, so no visible movement results.
    EXPECT_FALSE (meter.step()) << "a level below the scale draws nothing";
}

TEST (PeakLevelMeter, Colours)
{
    struct Row { float level; ColourRole role; };
    // Each band edge is tested on both sides: -0.5 and above is semantic.error, -0.51 down to -6
    // is semantic.warn, and below -6 is accent.display.
    for (const auto& row : { Row { -0.5f, ColourRole::semanticError }, Row { 6.0f, ColourRole::semanticError },
                             Row { -0.51f, ColourRole::semanticWarn }, Row { -6.0f, ColourRole::semanticWarn },
                             Row { -6.01f, ColourRole::accentDisplay } })
        EXPECT_EQ (PeakLevelMeter::colourForLevel (row.level), themeColour (row.role)) << row.level;

    // Painted: a -3 dB bar reaches 57/66 of the height in semantic.warn; a peak held at -3 after a
    // fall; a quiet level's peak line in accent.display brightened by 0.2.
    PeakLevelMeter meter;
    meter.setSize (12, 132);
    meter.setLevel (-3.0f);
    meter.timerCallback();
    auto image = bench::render (meter);
    bench::savePng (image, "peak-meter-warn");
    // The scale spans 66 dB with +6 at the top. -3 sits 9 dB below the top, so the bar top is at
    // 132 × 9/66 = 18.
    const auto barTop = 132.0f * (1.0f - 57.0f / 66.0f); // 18
    EXPECT_TRUE (bench::pixelNear (image, 6, juce::roundToInt (barTop) + 4, themeColour (ColourRole::semanticWarn)));
    EXPECT_TRUE (bench::pixelNear (image, 6, 120, themeColour (ColourRole::semanticWarn)));
    // 4 pixels above the bar top must differ from the warn colour by more than the tolerance of
    // 20.
    EXPECT_FALSE (bench::pixelNear (image, 6, juce::roundToInt (barTop) - 4, themeColour (ColourRole::semanticWarn), 20));

    meter.setLevel (0.0f);
    meter.timerCallback();
    image = bench::render (meter);
    bench::savePng (image, "peak-meter-clip");
    // 0 dB lies in the error band, so the bar is drawn in semantic.error at y 60.
    EXPECT_TRUE (bench::pixelNear (image, 6, 60, themeColour (ColourRole::semanticError)));

    PeakLevelMeter quiet;
    quiet.setSize (12, 132);
    quiet.setLevel (-30.0f);
    quiet.timerCallback();
    quiet.setLevel (-120.0f);
    // Over 20 ticks the bar falls 12 dB, from -30 to -42, while the peak's 60-tick hold keeps it
    // at -30.
    for (int i = 0; i < 20; ++i)
        quiet.timerCallback(); // bar at -42, peak held at -30
    image = bench::render (quiet);
    bench::savePng (image, "peak-meter-quiet");
    const auto peakY = 132.0f * (1.0f - 30.0f / 66.0f); // 72: the line covers 71.5..73.5
    EXPECT_TRUE (bench::pixelNear (image, 6, juce::roundToInt (peakY), themeColour (ColourRole::accentDisplay).brighter (0.2f)));
    // The bar at -42 reaches up to y 132 × 48/66 = 96, so y 120 lies inside it, in the colour for
    // a level below -6.
    EXPECT_TRUE (bench::pixelNear (image, 6, 120, themeColour (ColourRole::accentDisplay)));
}
