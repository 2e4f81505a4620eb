/*
 * Converts between parameter values and the texts hosts show and users type. Formatting picks the
 * decimals for each unit, and parsing reads a number plus a trailing unit and scales it into the
 * parameter's own unit, so shown texts read back as the values they show. Choice and switch
 * parameters get their own index and text mapping. Numbers always use a point as decimal
 * separator, whatever the user's locale.
 */
#include "processor/ParameterValueText.h"

#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>

namespace corvane
{
namespace
{
// The default stream format gives up to six significant digits, with no trailing zeros, and
// switches to exponent form for very small or very large values, as in "1e-05". splitNumberAndUnit
// reads that form back.
juce::String generalForm (double value)
{
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream << value;
    return stream.str();
}

// Splits a text into the number it shows and the unit written after that number.
struct NumberAndUnit
{
    double number = 0.0;
    juce::String unit;
};

bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

NumberAndUnit splitNumberAndUnit (const juce::String& text)
{
    constexpr juce::juce_wchar unicodeMinus = 0x2212;

    juce::Array<juce::juce_wchar> chars;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        chars.add (p.getAndAdvance());

    // Indices outside the text read as 0, which is neither a digit nor a sign, so the look-behind
    // and look-ahead below need no bounds checks.
    const auto at = [&chars] (int i) { return juce::isPositiveAndBelow (i, chars.size()) ? chars.getUnchecked (i) : 0; };

    juce::String number;
    // unitStart ends just past the last character taken into the number, and everything after it
    // is the unit. For example, "20.0 kHz" gives the number "20.0" and the unit "khz" once it is
    // trimmed and lowered.
    int unitStart = 0;

    for (int i = 0; i < chars.size(); ++i)
    {
        const auto c = chars.getUnchecked (i);

        if (isDigit (c) || c == '.' || c == '-')
        {
            number << juce::String::charToString (c);
            unitStart = i + 1;
        }
        else if (c == unicodeMinus)
        {
            number << "-";
            unitStart = i + 1;
        }
        else if ((c == 'e' || c == 'E') && isDigit (at (i - 1)))
        {
            // An exponent, as in "1e-05 deg"; the "e" of a unit never follows a digit directly
            // and is never followed by one.
            const auto sign = at (i + 1);
            const bool signedExponent = (sign == '-' || sign == '+') && isDigit (at (i + 2));
            // A letter e with no digit after it stays part of the unit text.
            if (! signedExponent && ! isDigit (sign))
                continue;

            number << "e";
            if (signedExponent)
                number << juce::String::charToString (sign);
            i += signedExponent ? 1 : 0;
            unitStart = i + 1;
        }
    }

    juce::String unit;
    for (int i = unitStart; i < chars.size(); ++i)
        unit << juce::String::charToString (chars.getUnchecked (i));

    return { number.getDoubleValue(), unit.trim().toLowerCase() };
}

// Factor that turns a number written in the typed unit into the parameter's own unit.
double unitFactor (dsp::Unit unit, const juce::String& typedUnit)
{
    if (typedUnit.isEmpty())
        return 1.0;

    // Any unit beginning with k counts as kilohertz, so "k" and "khz" both multiply by 1000. Other
    // typed units, such as "hz", leave the number unchanged.
    if (unit == dsp::Unit::hertz && typedUnit.startsWith ("k"))
        return 1000.0;

    if (unit == dsp::Unit::seconds && (typedUnit == "ms" || typedUnit == "msec"))
        return 0.001;

    if (unit == dsp::Unit::milliseconds && (typedUnit == "s" || typedUnit == "sec"))
        return 1000.0;

    if (unit == dsp::Unit::percent && typedUnit == "%")
        return 0.01;

    return 1.0;
}
} // namespace

juce::String unitLabel (dsp::Unit unit)
{
    switch (unit)
    {
        case dsp::Unit::percent:      return "%";
        case dsp::Unit::decibels:     return "dB";
        case dsp::Unit::hertz:        return "Hz";
        case dsp::Unit::milliseconds: return "ms";
        case dsp::Unit::semitones:    return "st";
        case dsp::Unit::cents:        return "ct";
        case dsp::Unit::degrees:      return "deg";
        case dsp::Unit::seconds:      // the text says "ms" or "s" itself
        case dsp::Unit::count:
        case dsp::Unit::plain:        break;
    }
    return {};
}

juce::String formatNumber (float value, int decimals)
{
    // Zero or negative decimals, infinities and NaN all use the general form instead of the
    // fixed-point path.
    if (decimals <= 0 || ! std::isfinite (value))
        return generalForm (value);

    // A single-precision value times a power of ten up to 10^6 is exact in double precision, so the
    // scaled magnitude below holds no rounding error and a tie really is a tie.
    decimals = juce::jmin (decimals, 6);
    const auto scale = std::pow (10.0, decimals);
    const auto scaled = std::abs (value) * scale;
    constexpr double exactIntegerLimit = 4503599627370496.0; // 2^52
    // At 2^52 and above, doubles are already whole numbers and adding 0.5 could be lost in
    // rounding, so such values are used as they are.
    const auto rounded = scaled < exactIntegerLimit ? std::floor (scaled + 0.5) : scaled;

    // Past this size the magnitude could not be cast to a 64-bit unsigned integer, so the stream's
    // fixed-point output is used instead.
    if (rounded >= 9.0e18)
    {
        std::ostringstream stream;
        stream.imbue (std::locale::classic());
        stream.setf (std::ios::fixed);
        stream.precision (decimals);
        stream << value;
        return stream.str();
    }

    const auto units = (std::uint64_t) rounded;
    const auto divisor = (std::uint64_t) scale;
    // The remainder is padded with leading zeros up to the decimal count. For example, 0.05 with 2
    // decimals rounds to 5 units, which gives "05" and then "0.05".
    const auto fraction = juce::String ((juce::uint64) (units % divisor)).paddedLeft ('0', decimals);

    return juce::String (value < 0.0 ? "-" : "") + juce::String ((juce::uint64) (units / divisor)) + "." + fraction;
}

juce::String limitTextLength (const juce::String& text, int maximumLength)
{
    if (maximumLength <= 0 || text.length() <= maximumLength)
        return text;
    return text.substring (0, maximumLength);
}

juce::String formatParameterValue (dsp::Unit unit, float x, int maximumLength)
{
    const auto text = [&]() -> juce::String
    {
        switch (unit)
        {
            case dsp::Unit::semitones:
            case dsp::Unit::count:
                return formatNumber (x, 0);

            case dsp::Unit::hertz:
                if (std::abs (x) >= 1000.0f)
                    return formatNumber (x * 0.001f, x >= 10000.0f ? 1 : 2) + " kHz";
                return formatNumber (x, x >= 100.0f ? 0 : 1) + " Hz";

            case dsp::Unit::milliseconds:
                return formatNumber (x, x >= 10.0f ? 0 : 1) + " ms";

            case dsp::Unit::seconds:
                if (x < 1.0f)
                    return formatNumber (x * 1000.0f, x < 0.01f ? 1 : 0) + " ms";
                return formatNumber (x, x >= 2.0f ? 1 : 2) + " s";

            case dsp::Unit::decibels:
                return formatNumber (x, std::abs (x) >= 10.0f ? 1 : 2) + " dB";

            case dsp::Unit::degrees:
                return formatNumber (x, 0) + " deg";

            case dsp::Unit::cents:
                return formatNumber (x, 1) + " ct";

            case dsp::Unit::percent:
                // The value is a fraction scaled by 100, so 0.5 shows as "50%". Values at or below
                // 0.1, or at or above 0.9, keep one decimal, so 0.05 shows as "5.0%".
                return formatNumber (x * 100.0f, (x <= 0.1f || x >= 0.9f) ? 1 : 0) + "%";

            case dsp::Unit::plain:
                break;
        }
        return formatNumber (x, 2);
    }();

    return limitTextLength (text, maximumLength);
}

float parseParameterText (dsp::Unit unit, const juce::String& text)
{
    const auto parsed = splitNumberAndUnit (text);
    const auto value = parsed.number * unitFactor (unit, parsed.unit);
    // A NaN result reads as 0. Every other value, infinities included, passes through for the
    // caller to clamp.
    return std::isnan (value) ? 0.0f : (float) value;
}

int choiceIndexForText (const juce::StringArray& choices, const juce::String& text)
{
    const auto trimmed = text.trim();
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].equalsIgnoreCase (trimmed))
            return i;

    // With three entries, "7" gives index 2, and text without a leading number reads as 0, the
    // first entry.
    const auto last = choices.size() >= 2 ? choices.size() - 1 : 0;
    return juce::jlimit (0, last, text.getIntValue());
}

juce::String choiceTextForIndex (const juce::StringArray& choices, int index, int maximumLength)
{
    if (choices.isEmpty())
        return {};
    return limitTextLength (choices[juce::jlimit (0, choices.size() - 1, index)], maximumLength);
}

juce::String switchText (bool isOn, int maximumLength)
{
    return limitTextLength (isOn ? "on" : "off", maximumLength);
}

bool switchForText (const juce::String& text)
{
    // "off", "false" and "0" all read as off, because none of them matches and each has the
    // integer value 0.
    return text.equalsIgnoreCase ("on") || text.equalsIgnoreCase ("true") || text.getIntValue() != 0;
}
} // namespace corvane
