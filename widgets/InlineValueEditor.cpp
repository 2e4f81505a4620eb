#include "InlineValueEditor.h"
#include "Theme.h"
#include "Typography.h"

namespace halvet::widgets
{

std::unique_ptr<juce::TextEditor> inline_value_editor::begin (juce::Component& parent, juce::Rectangle<int> bounds,
                                                              Config config)
{
    using theme::ColourRole;
    const auto& t = theme::current();

    auto editor = std::make_unique<juce::TextEditor> (juce::String(), (juce::juce_wchar) 0);
    typography::styleTextEditor (*editor, 2);

    editor->setMultiLine (false, true);
    editor->setReturnKeyStartsNewLine (false);
    editor->setEscapeAndReturnKeysConsumed (true);

    editor->setBorder (config.border);
    editor->setIndents (config.indentX, config.indentY);
    editor->setJustification (config.justification);
    editor->applyFontToAllText (config.font);

    if (config.backgroundColour)     editor->setColour (juce::TextEditor::backgroundColourId, *config.backgroundColour);
    if (config.outlineColour)        editor->setColour (juce::TextEditor::outlineColourId, *config.outlineColour);
    if (config.focusedOutlineColour) editor->setColour (juce::TextEditor::focusedOutlineColourId, *config.focusedOutlineColour);

    const auto text = config.textColour.value_or (t.colour (ColourRole::textPrimary));
    editor->setColour (juce::TextEditor::textColourId, text);
    editor->setColour (juce::TextEditor::highlightedTextColourId, text);
    editor->setColour (juce::CaretComponent::caretColourId, text);
    editor->setColour (juce::TextEditor::highlightColourId,
                       config.highlightColour.value_or (t.colour (ColourRole::accentPrimary).withAlpha (0.35f)));

    editor->setText (config.text, juce::dontSendNotification);
    editor->selectAll();

    parent.addAndMakeVisible (*editor);
    editor->toFront (false);
    editor->setBounds (bounds);

    // The callers close the editor from inside these callbacks, which destroys the editor's own
    // copies of them: each runs from a local copy that outlives the editor. An editor already
    // closed (hidden and detached, waiting to be deleted) still hears of the focus it lost on
    // closing; that must not commit again.
    auto* raw = editor.get();
    auto isOpen = [raw] { return raw->isVisible() && raw->getParentComponent() != nullptr; };
    // A text editor that goes gives the keyboard focus away to nothing: the control's window would
    // then hear no keys (no shortcut) until the next click. The nearest owner that takes keys gets it back.
    auto giveFocusBack = [owner = juce::Component::SafePointer<juce::Component> (&parent)]
    {
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && focused->isShowing())
            return;
        for (auto* c = owner.getComponent(); c != nullptr; c = c->getParentComponent())
            if (c->getWantsKeyboardFocus() && c->isShowing())
                return c->grabKeyboardFocus();
    };
    auto commit = [raw, isOpen, giveFocusBack, onCommit = config.onCommit]
    {
        if (auto callback = onCommit; callback && isOpen())
        {
            const auto thenGiveFocusBack = giveFocusBack; // this lambda goes with the editor
            callback (raw->getText());
            thenGiveFocusBack();
        }
    };
    editor->onReturnKey = commit;
    editor->onFocusLost = [raw, isOpen, onCommit = config.onCommit]
    {
        // Focus went elsewhere on purpose: it stays there.
        if (auto callback = onCommit; callback && isOpen())
            callback (raw->getText());
    };
    editor->onEscapeKey = [isOpen, giveFocusBack, onCancel = config.onCancel]
    {
        if (auto callback = onCancel; callback && isOpen())
        {
            const auto thenGiveFocusBack = giveFocusBack;
            callback();
            thenGiveFocusBack();
        }
    };

    if (editor->isShowing()) // focus can only go to a component on screen
        editor->grabKeyboardFocus();
    return editor;
}

namespace
{
    /** Removes `suffix` from the end of `s` when it is there. */
    bool takeSuffix (juce::String& s, const juce::String& suffix)
    {
        if (! s.endsWith (suffix))
            return false;
        s = s.dropLastCharacters (suffix.length());
        return true;
    }

    /** A number as written, with what its unit multiplies it by (milliseconds, kilohertz, percent
        and a "k" against the base units seconds, hertz and one). */
    struct TypedNumber
    {
        double number = 0.0;
        double unitFactor = 1.0;
        bool hasUnit = false;
        bool percent = false;
        bool milliseconds = false;

        double inBaseUnits() const noexcept { return number * unitFactor; }
    };

    std::optional<TypedNumber> readTypedNumber (const juce::String& text)
    {
        auto s = text.trim().toLowerCase()
                     .replace (juce::String::charToString ((juce::juce_wchar) 0x2212), "-")
                     .removeCharacters (" \t\r\n");
        if (s.isEmpty())
            return {};

        TypedNumber typed;
        const auto unit = [&] (const char* suffix, double factor)
        {
            if (typed.hasUnit || ! takeSuffix (s, suffix))
                return;
            typed.hasUnit = true;
            typed.unitFactor = factor;
        };
        unit ("khz", 1000.0);
        if (! typed.hasUnit && takeSuffix (s, "ms"))
            typed.hasUnit = typed.milliseconds = true, typed.unitFactor = 0.001;
        for (const auto* plain : { "hz", "db", "cents", "secs", "sec", "s", "st" })
            unit (plain, 1.0);
        unit (juce::String::charToString ((juce::juce_wchar) 0x00a2).toRawUTF8(), 1.0); // cent sign
        if (takeSuffix (s, "%"))
        {
            typed.percent = typed.hasUnit = true;
            typed.unitFactor *= 0.01;
        }
        if (takeSuffix (s, "k"))
            typed.unitFactor *= 1000.0;

        if (s.isEmpty() || s == "+" || s == "-")
            return {};

        // The framework's reader also takes "nan" and "inf" as numbers; typed values are digits only
        // (an overflowing exponent still reads as infinite and clamps to the range).
        const auto unsignedText = s.startsWithChar ('-') || s.startsWithChar ('+') ? s.substring (1) : s;
        if (unsignedText.startsWith ("nan") || unsignedText.startsWith ("inf"))
            return {};

        typed.number = s.getDoubleValue();
        if (typed.number == 0.0 && ! s.containsChar ('0'))
            return {};
        return typed;
    }

    /** How a control's values read on screen, when they read as a straight line over its range:
        the value at a shown (base-unit) number. */
    struct ShownScale
    {
        double minimum, maximum, shownAtMinimum, shownAtMaximum;

        double valueFor (double shown) const
        {
            return minimum + (maximum - minimum) * (shown - shownAtMinimum) / (shownAtMaximum - shownAtMinimum);
        }
    };

    std::optional<ShownScale> shownScale (double minimum, double maximum, const std::function<juce::String (double)>& shownAs)
    {
        const auto shownAt = [&] (double value) -> std::optional<double>
        {
            const auto typed = readTypedNumber (shownAs (value));
            return typed ? std::optional<double> (typed->inBaseUnits()) : std::nullopt;
        };

        // The ends, or just inside them where an end reads as a word (off, -inf).
        for (const auto inset : { 0.0, 0.05 })
        {
            const auto low = minimum + (maximum - minimum) * inset, high = maximum - (maximum - minimum) * inset;
            const auto atLow = shownAt (low), atHigh = shownAt (high), atMiddle = shownAt ((low + high) / 2.0);
            if (! atLow || ! atHigh || ! atMiddle || juce::approximatelyEqual (*atLow, *atHigh))
                continue;
            // A display that bends (decibels of a gain, a curve) is no straight line: not used.
            const auto span = std::abs (*atHigh - *atLow);
            if (std::abs (*atMiddle - (*atLow + *atHigh) / 2.0) > 0.02 * span)
                return std::nullopt;
            return ShownScale { low, high, *atLow, *atHigh };
        }
        return std::nullopt;
    }
} // namespace

std::optional<double> parseTypedValue (juce::String text, double minimum, double maximum)
{
    const auto typed = readTypedNumber (text);
    if (! typed)
        return {};

    // Without knowing the control's unit, milliseconds and percent stay the numbers typed, except that
    // percent of a range within -1..1 is a fraction of it.
    auto v = typed->number * typed->unitFactor * (typed->percent ? 100.0 : 1.0) * (typed->milliseconds ? 1000.0 : 1.0);
    if (typed->percent && minimum >= -1.0 && maximum <= 1.0)
        v *= 0.01;
    return juce::jlimit (minimum, maximum, v);
}

std::optional<double> parseTypedValue (juce::String text, double minimum, double maximum,
                                       const std::function<juce::String (double)>& shownAs, double current)
{
    auto typed = readTypedNumber (text);
    if (! typed || ! shownAs)
        return parseTypedValue (text, minimum, maximum);

    // A bare number is in the unit the control shows now: "40" on a control that reads "25%" is 40 %.
    const auto shownNow = readTypedNumber (shownAs (current));
    if (! typed->hasUnit && shownNow && shownNow->hasUnit)
    {
        typed->unitFactor = shownNow->unitFactor;
        typed->percent = shownNow->percent;
    }
    // Percent typed where the control shows none keeps the reading without a display.
    if (typed->percent && ! (shownNow && shownNow->percent))
        return parseTypedValue (text, minimum, maximum);

    if (const auto scale = shownScale (minimum, maximum, shownAs))
        return juce::jlimit (minimum, maximum, scale->valueFor (typed->inBaseUnits()));
    return parseTypedValue (text, minimum, maximum);
}

} // namespace halvet::widgets
