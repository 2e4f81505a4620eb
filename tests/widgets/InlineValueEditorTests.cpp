/*
 * Tests the typed-value parser and the inline text editor that controls open for typed entry.
 * parseTypedValue is fed tables of text and ranges, first on its own and then with the control's
 * display formatter and current value, so that a bare number is read in the unit the control
 * shows. The editor tests run inside a DesktopHost so the editor can hold keyboard focus, and each
 * records what the commit and cancel callbacks receive. Several check that a callback may delete
 * the editor that called it, and that losing focus commits exactly once.
 */
#include "GuiTestBench.h"

#include "widgets/DeferredDelete.h"
#include "widgets/InlineValueEditor.h"
#include "widgets/Theme.h"

#include <cmath>

using namespace halvet::widgets;

TEST (ParseTypedValue, Grammar)
{
    // The special characters are built from UTF-8 bytes so the rows can test how the parser
    // handles them.
    const auto minus = juce::String::fromUTF8 ("\xe2\x88\x92");
    const auto cent = juce::String::fromUTF8 ("\xc2\xa2");

    struct Row { juce::String text; double min, max; std::optional<double> expected; };
    // Suffixes scale the number before it is clamped: "2k" is 2000, and "25 khz" is 25000, clamped
    // to 20000. "50%" gives 0.5 in a 0..1 range but 50 in a 0..100 range. Unknown text after the
    // number is ignored ("12abc" is 12), text without a number gives nothing, and an overflow such
    // as "1e999" is clamped to the nearer end of the range.
    const Row rows[] = {
        { "1.5 kHz", 20, 20000, 1500.0 },
        { "2k", 20, 20000, 2000.0 },
        { "25 khz", 20, 20000, 20000.0 },
        { "-6 dB", -24, 24, -6.0 },
        { minus + "6dB", -24, 24, -6.0 },
        { "50%", 0, 1, 0.5 },
        { "50%", 0, 100, 50.0 },
        { "-25%", -1, 1, -0.25 },
        { "1 000", 0, 5000, 1000.0 },
        { "1e3", 0, 5000, 1000.0 },
        { "0", -1, 1, 0.0 },
        { "0.000", -1, 1, 0.0 },
        { "abc", 0, 10, std::nullopt },
        { "", 0, 10, std::nullopt },
        { "  \t ", 0, 10, std::nullopt },
        { "+", 0, 10, std::nullopt },
        { "-", 0, 10, std::nullopt },
        { "dB", -24, 24, std::nullopt },
        { "3 secs", 0, 10, 3.0 },
        { "3sec", 0, 10, 3.0 },
        { "3s", 0, 10, 3.0 },
        { "3" + cent, 0, 10, 3.0 },
        { "12 cents", -100, 100, 12.0 },
        { "12abc", 0, 100, 12.0 },
        { "250ms", 0, 2000, 250.0 },
        { " 440 HZ ", 20, 20000, 440.0 },
        { "-80", -60, 0, -60.0 },
        { "1.2k%", 0, 5000, 1200.0 },
        // The framework's number reader also knows "nan" and "inf"; neither is a typed number.
        { "nan", 0, 10, std::nullopt },
        { "NaN dB", -24, 24, std::nullopt },
        { "inf", 0, 10, std::nullopt },
        { "-inf", -1, 1, std::nullopt },
        { "1e999", 0, 10, 10.0 },
        { "-1e999", -24, 24, -24.0 },
    };

    for (const auto& row : rows)
    {
        const auto value = parseTypedValue (row.text, row.min, row.max);
        // The assertion ends the row at the first mismatch in success, so *row.expected is only
        // read when it holds a value.
        ASSERT_EQ (value.has_value(), row.expected.has_value()) << row.text;
        if (value)
        {
            EXPECT_NEAR (*value, *row.expected, 1e-9) << row.text;
        }
    }
}

TEST (ParseTypedValue, ReadsTextAsTheControlShowsIt)
{
    using Format = std::function<juce::String (double)>;
    const Format percent = [] (double v) { return juce::String (juce::roundToInt (v * 100.0)) + "%"; };
    // Below 1 the display switches to milliseconds, so a bare "89" is read as ms when the current
    // value is 0.089.
    const Format seconds = [] (double v) { return v < 1.0 ? juce::String (juce::roundToInt (v * 1000.0)) + " ms" : juce::String (v, 2) + " s"; };
    // Stores milliseconds but shows seconds, so "0.37 s" reads back as 370.
    const Format millisecondsAsSeconds = [] (double v) { return juce::String (v / 1000.0, 2) + " s"; };
    // Shows the value less 2, so "+1" read through this format is 1 + 2 = 3.
    const Format octave = [] (double v) { return juce::String (juce::roundToInt (v) - 2); };
    const Format decibels = [] (double v) { return juce::String (20.0 * std::log10 (juce::jmax (v, 0.001)), 1) + " dB"; };

    struct Row { juce::String text; double min, max; const Format* format; double current; std::optional<double> expected; };
    const Row rows[] = {
        { "40", 0, 1, &percent, 0.25, 0.4 },          // a bare number is in the unit shown
        { "40%", 0, 1, &percent, 0.25, 0.4 },
        { "0.5", 0, 1, &percent, 0.25, 0.005 },
        { "250 ms", 0.001, 8, &seconds, 2.0, 0.25 },  // a typed unit converts
        { "89", 0.001, 8, &seconds, 0.089, 0.089 },    // shown in ms: a bare number is ms
        { "2", 0.001, 8, &seconds, 2.0, 2.0 },
        { "0.37 s", 1, 2000, &millisecondsAsSeconds, 500, 370.0 },
        { "+1", 0, 4, &octave, 2, 3.0 },               // a shown offset
        { "-6 dB", 0, 2, &decibels, 1, std::nullopt }, // bent display: read without it (clamped to the range)
        { "C4", 0, 4, &octave, 2, std::nullopt },
    };
    for (const auto& row : rows)
    {
        const auto value = parseTypedValue (row.text, row.min, row.max, *row.format, row.current);
        if (! row.expected)
        {
            // Where the format gives no reading, the result must equal the plain parse of the same
            // text and range.
            EXPECT_EQ (value, parseTypedValue (row.text, row.min, row.max)) << row.text;
            continue;
        }
        ASSERT_TRUE (value.has_value()) << row.text;
        // The tolerance is 0.1 % of the range, for example about 0.008 for the range 0.001..8.
        EXPECT_NEAR (*value, *row.expected, 1e-3 * (row.max - row.min)) << row.text; // the ends are read as rounded
    }
}

namespace
{
    // Each test gets a 200 x 60 parent in its own desktop window; commits collects the committed
    // texts and cancels counts Escapes.
    struct EditorFixture : ::testing::Test
    {
        juce::Component parent;
        std::unique_ptr<bench::DesktopHost> host;
        juce::StringArray commits;
        int cancels = 0;
        std::unique_ptr<juce::TextEditor> editor;

        void SetUp() override
        {
            parent.setSize (200, 60);
            host = std::make_unique<bench::DesktopHost> (parent);
        }

        void open (juce::String text)
        {
            inline_value_editor::Config config;
            config.text = std::move (text);
            // Both callbacks reset the editor, so a test can wait for editor to become null as the
            // sign that a callback has run.
            config.onCommit = [this] (const juce::String& t) { commits.add (t); editor.reset(); };
            config.onCancel = [this] { ++cancels; editor.reset(); };
            editor = inline_value_editor::begin (parent, { 10, 10, 120, 24 }, config);
        }
    };
} // namespace

TEST_F (EditorFixture, OpensStyledSelectedAndFocused)
{
    juce::Component other;
    parent.addAndMakeVisible (other);
    open ("440 Hz");

    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getParentComponent(), &parent);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (10, 10, 120, 24));
    // The editor is the last child, so it lies above the sibling that was added before it.
    EXPECT_EQ (parent.getIndexOfChildComponent (editor.get()), parent.getNumChildComponents() - 1);
    EXPECT_TRUE (editor->isVisible());
    EXPECT_EQ (editor->getText(), "440 Hz");
    // All six characters start selected, so typing replaces the whole value.
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 6));
    EXPECT_TRUE (editor->hasKeyboardFocus (false));
    EXPECT_EQ (editor->getJustificationType(), juce::Justification::centred);
    // By default the border is 1 vertically and 8 horizontally, with no left indent;
    // GivenColoursOverrideTheTheme checks that both can be set.
    EXPECT_EQ (editor->getBorder(), juce::BorderSize<int> (1, 8, 1, 8));
    EXPECT_EQ (editor->getLeftIndent(), 0);
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId),
               halvet::theme::current().colour (halvet::theme::ColourRole::textPrimary));
    EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 14.0f);
    parent.removeChildComponent (&other);
}

TEST_F (EditorFixture, ReturnCommitsEscapeCancels)
{
    open ("1");
    editor->setText ("2.5 kHz");
    bench::pressKey (*editor, juce::KeyPress::returnKey);
    EXPECT_TRUE (bench::pumpUntil ([this] { return editor == nullptr; })); // the editor posts its key callbacks
    EXPECT_EQ (commits, juce::StringArray ({ "2.5 kHz" }));
    EXPECT_EQ (editor, nullptr);

    open ("1");
    // Escape cancels without committing: commits still holds only the earlier entry.
    bench::pressKey (*editor, juce::KeyPress::escapeKey);
    EXPECT_TRUE (bench::pumpUntil ([this] { return editor == nullptr; }));
    EXPECT_EQ (cancels, 1);
    EXPECT_EQ (commits.size(), 1);
}

namespace
{
    // Reached only through statics, so the callbacks below touch nothing of their own closure
    // after deleting the editor; what they capture shows whether that closure is still alive.
    std::unique_ptr<juce::TextEditor> closingEditor;
    // Only the callbacks' captures own the token, so it expires exactly when their closure is
    // destroyed.
    std::weak_ptr<int> closureToken;
    bool closureAliveAfterClose = false;
}

TEST_F (EditorFixture, CallbacksMayDeleteTheEditor)
{
    // Captures nothing, so it can still run after the editor is gone, touching statics only.
    auto closeAndLook = [] { closingEditor.reset(); closureAliveAfterClose = ! closureToken.expired(); };

    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        auto token = std::make_shared<int> (0);
        closureToken = token;
        closureAliveAfterClose = false;

        inline_value_editor::Config config;
        config.text = "5";
        config.onCommit = [token, closeAndLook] (const juce::String&) { closeAndLook(); };
        config.onCancel = [token, closeAndLook] { closeAndLook(); };
        // Dropping the local token leaves the captured copies as its only owners, so closureToken
        // reports whether the closure still exists.
        token.reset();
        closingEditor = inline_value_editor::begin (parent, { 10, 10, 120, 24 }, std::move (config));

        bench::pressKey (*closingEditor, key);
        EXPECT_TRUE (bench::pumpUntil ([] { return closingEditor == nullptr; }));
        // Had deleting the editor destroyed the running callback, the token would already have
        // expired when closeAndLook checked it.
        EXPECT_TRUE (closureAliveAfterClose) << "the running callback was destroyed with its editor (key " << key << ")";
    }
}

TEST_F (EditorFixture, AnEditorClosedLaterCommitsOnce)
{
    // Closing by hiding first (the editor goes once the callback has returned) takes its focus
    // away, which must not commit a second time.
    inline_value_editor::Config config;
    config.text = "3";
    // Moving out of the fixture nulls editor at once, while the editor itself is deleted only
    // after the callback returns.
    config.onCommit = [this] (const juce::String& t) { commits.add (t); deleteAfterCallback (std::move (editor)); };
    config.onCancel = [this] { ++cancels; deleteAfterCallback (std::move (editor)); };
    editor = inline_value_editor::begin (parent, { 10, 10, 120, 24 }, std::move (config));

    bench::pressKey (*editor, juce::KeyPress::returnKey);
    // 20 ms gives the deferred deletion, and any focus change it causes, time to run before the
    // counts are checked.
    bench::pumpMessages (20);
    EXPECT_EQ (commits, juce::StringArray ({ "3" }));
    EXPECT_EQ (cancels, 0);
}

TEST_F (EditorFixture, LosingFocusCommitsLikeReturn)
{
    juce::TextButton elsewhere;
    elsewhere.setBounds (150, 10, 40, 20);
    parent.addAndMakeVisible (elsewhere);

    open ("7");
    editor->setText ("-3 dB");
    // Moving focus to another component commits the typed text without any key being pressed.
    elsewhere.grabKeyboardFocus();
    bench::pumpMessages (20);
    EXPECT_EQ (commits, juce::StringArray ({ "-3 dB" }));
    parent.removeChildComponent (&elsewhere);
}

TEST_F (EditorFixture, GivenColoursOverrideTheTheme)
{
    inline_value_editor::Config config;
    config.textColour = juce::Colours::orange;
    config.highlightColour = juce::Colours::blue;
    config.backgroundColour = juce::Colours::green;
    config.border = juce::BorderSize<int> (0, 2, 0, 2);
    config.indentX = 5;
    config.justification = juce::Justification::centredLeft;
    editor = inline_value_editor::begin (parent, { 0, 0, 50, 20 }, config);

    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colours::orange);
    // The given text colour is also used for highlighted text and for the caret.
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightedTextColourId), juce::Colours::orange);
    EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId), juce::Colours::orange);
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), juce::Colours::blue);
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colours::green);
    EXPECT_EQ (editor->getBorder(), juce::BorderSize<int> (0, 2, 0, 2));
    EXPECT_EQ (editor->getLeftIndent(), 5);
    EXPECT_EQ (editor->getJustificationType(), juce::Justification::centredLeft);
    // Reset by hand, since this config has no callbacks that would close the editor.
    editor.reset();
}
