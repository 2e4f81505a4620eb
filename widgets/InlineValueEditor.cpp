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
    auto commit = [raw, isOpen, onCommit = config.onCommit]
    {
        if (auto callback = onCommit; callback && isOpen())
            callback (raw->getText());
    };
    editor->onReturnKey = commit;
    editor->onFocusLost = commit;
    editor->onEscapeKey = [isOpen, onCancel = config.onCancel]
    {
        if (auto callback = onCancel; callback && isOpen())
            callback();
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

    double unitFactor (juce::String& s)
    {
        if (takeSuffix (s, "khz"))
            return 1000.0;
        for (const auto* unit : { "hz", "db", "cents", "secs", "sec", "s" })
            if (takeSuffix (s, unit))
                return 1.0;
        takeSuffix (s, juce::String::charToString ((juce::juce_wchar) 0x00a2)); // cent sign
        return 1.0;
    }
} // namespace

std::optional<double> parseTypedValue (juce::String text, double minimum, double maximum)
{
    auto s = text.trim().toLowerCase()
                 .replace (juce::String::charToString ((juce::juce_wchar) 0x2212), "-")
                 .removeCharacters (" \t\r\n");
    if (s.isEmpty())
        return {};

    auto factor = unitFactor (s);
    const auto percent = takeSuffix (s, "%");
    if (takeSuffix (s, "k"))
        factor *= 1000.0;

    if (s.isEmpty() || s == "+" || s == "-")
        return {};

    // The framework's reader also takes "nan" and "inf" as numbers; typed values are digits only
    // (an overflowing exponent still reads as infinite and clamps to the range).
    const auto unsignedText = s.startsWithChar ('-') || s.startsWithChar ('+') ? s.substring (1) : s;
    if (unsignedText.startsWith ("nan") || unsignedText.startsWith ("inf"))
        return {};

    auto v = s.getDoubleValue();
    if (v == 0.0 && ! s.containsChar ('0'))
        return {};

    v *= factor;
    if (percent && minimum >= -1.0 && maximum <= 1.0)
        v *= 0.01;

    return juce::jlimit (minimum, maximum, v);
}

} // namespace halvet::widgets
