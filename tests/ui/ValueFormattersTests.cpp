/*
 * Checks the value formatters, time text and RowSlicer against fixed expected strings and
 * rectangles. Most cases sit at the points where rounding changes the text or the unit.
 */
#include "ui/RowSlicer.h"
#include "ui/TimeText.h"
#include "ui/ValueFormatters.h"

#include <gtest/gtest.h>

using namespace corvane::ui::widgets;

namespace
{
// Built from UTF-8 bytes. One case expects this string in place of the ASCII hyphen.
const juce::String unicodeMinus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));

TEST (ValueFormatters, TextsAtTheirBoundaries)
{
    struct Case { juce::String text, expected; };
    // Rounding is half to even: 0.125 gives 12%, -2.5 st gives -2 and 12.5 ms gives 12. The unit
    // switch is decided after rounding, so 999.6 Hz rounds to 1000 and prints as 1.0 kHz, and 99.5
    // ms prints as 0.10 s. A small negative decibel value prints without a minus sign.
    const Case cases[] = {
        { formatPercent (0.35), "35%" },
        { formatPercent (0.125), "12%" }, // half to even
        { formatPercent (0.135), "14%" },
        { formatIntWithUnit (219.6, "Hz"), "220 Hz" },
        { formatSignedInt (0, true, false), "0" },
        { formatSignedInt (7, true, false), "+7" },
        { formatSignedInt (7, false, false), "7" },
        { formatSignedInt (-5, true, false), "-5" },
        { formatSignedInt (-5, true, true), unicodeMinus + "5" },
        { formatSignedIntWithUnit (12, "ct", true, false), "+12 ct" },
        { formatSignedIntWithUnit (-2.5, "st", false, false), "-2 st" },
        { formatHertzOrKilohertz (440), "440 Hz" },
        { formatHertzOrKilohertz (999.4), "999 Hz" },
        { formatHertzOrKilohertz (999.6), "1.0 kHz" }, // rounds into kilohertz
        { formatHertzOrKilohertz (1000), "1.0 kHz" },
        { formatHertzOrKilohertz (12500), "12.5 kHz" },
        { formatHertzOrKilohertz (-1500), "-1.5 kHz" },
        { formatMillisecondsOrSeconds (85), "85 ms" },
        { formatMillisecondsOrSeconds (99.4), "99 ms" },
        { formatMillisecondsOrSeconds (99.5), "0.10 s" }, // rounds into seconds
        { formatMillisecondsOrSeconds (100), "0.10 s" },
        { formatMillisecondsOrSeconds (1250), "1.25 s" },
        { formatMillisecondsOrSeconds (2500), "2.50 s" },
        { formatWholeMilliseconds (0), "0 ms" },
        { formatWholeMilliseconds (12.5), "12 ms" },
        { formatWholeHertz (2400), "2400 Hz" },
        { formatDecibelsOneDecimal (-0.3), "-0.3 dB" },
        { formatSignedDecibels (-3.5), "-3.5 dB" },
        { formatSignedDecibels (2), "2.0 dB" },
        { formatSignedDecibels (-0.04), "0.0 dB" }, // never "-0.0 dB"
        { formatDecibelsOneDecimal (-0.04), "0.0 dB" },
        { formatSignedDecibels (0), "0.0 dB" },
        { formatHertzTwoDecimals (0.35), "0.35 Hz" },
        { formatHertzTwoDecimals (5), "5.00 Hz" },
        { formatBitDepth (8), "8.0 b" },
        { formatBitDepth (12), "12.0 b" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text, c.expected);
}

TEST (TimeText, MillisecondsBelowASecondSecondsFromThere)
{
    // Both option sets give 0 ms for 0.0004 s.
    const TimeTextOptions none, zeroBelowHalfMs { 0.0005, true };
    struct Case { double seconds; int decimals; TimeTextOptions options; const char* expected; };
    // Below a second the text is whole milliseconds whatever the decimals: 0.0125 s with one
    // decimal gives 12 ms. 0.9996 s rounds to 1000 ms and so switches to seconds, printed with the
    // given decimals.
    const Case cases[] = {
        { 0.25, 2, none, "250 ms" },
        { 0.0004, 1, zeroBelowHalfMs, "0 ms" },
        { 0.0004, 1, none, "0 ms" },
        { 0.0125, 1, none, "12 ms" },
        { 0.9994, 2, none, "999 ms" },
        { 0.9996, 2, none, "1.00 s" }, // never "1000 ms"
        { 1.5, 1, none, "1.5 s" },
        { 1.5, 2, none, "1.50 s" },
        { 2.0, 1, none, "2.0 s" },
        { 2.4, 0, none, "2 s" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatTimeText (c.seconds, c.decimals, c.options), c.expected) << c.seconds;
}

TEST (RowSlicer, SlicesWithGapsFromEitherSide)
{
    juce::Component a, b, c;
    juce::Rectangle<int> row (10, 5, 100, 20);
    RowSlicer left { &row, {}, 6 };
    // a takes x 10 to 40. The null take of width 0 places nothing and adds no gap, since b starts
    // at 40 + 6 = 46. c asks for 500 but gets the 38 left after 66 + 6 = 72.
    left.take (&a, 30).take (nullptr, 0).take (&b, 20).take (&c, 500);
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (10, 5, 30, 20)); // the first slice takes no gap
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (46, 5, 20, 20));
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (72, 5, 38, 20)); // whatever is left
    EXPECT_TRUE (row.isEmpty());
    EXPECT_EQ (left.last, c.getBounds());

    juce::Rectangle<int> other (0, 0, 100, 10);
    // The fourth field makes it take from the right. a ends at 100; b ends at 90 - 4 = 86 and
    // starts at 76; the row shrinks to the 76 on the left.
    RowSlicer right { &other, {}, 4, true };
    right.take (&a, 10).take (&b, 10);
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (90, 0, 10, 10));
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (76, 0, 10, 10));
    EXPECT_EQ (other, juce::Rectangle<int> (0, 0, 76, 10));

    // A gap as wide as what is left is not taken.
    juce::Rectangle<int> narrow (0, 0, 14, 10);
    RowSlicer tight { &narrow, {}, 4 };
    tight.take (&a, 10).take (&b, 10);
    // After a, 4 remain. A gap of 4 would leave nothing, so b gets all 4 at x 10 with no gap.
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (10, 0, 4, 10));
}
} // namespace
