/*
 * Draws the drive stage's transfer curve as a small display and lets the user change the drive
 * amount on it. transferCurve samples one of three shaping formulas at 96 inputs across -1..1.
 * paint reads the current drive and mode parameters, passes them to transferCurve and strokes the
 * result. A parameter listener repaints on drive or mode changes, and mouse drags go to a
 * ParameterDrag bound to the drive parameter. A double-click opens an inline text editor; its
 * commit goes through commitTypedText and then closeEditor, and its cancel goes through
 * closeEditor alone.
 */
#include "ui/panels/DriveThumbnail.h"

#include "dsp/ParameterTable.h"
#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "widgets/InlineValueEditor.h"
#include "widgets/SurfaceStylePainters.h"

namespace corvane::ui::widgets
{
std::array<float, 96> transferCurve (float driveDb, int modeValue)
{
    // The gain is floored at 1, so drive at or below 0 dB draws as unity: 6 dB gives about 2.0,
    // and -6 dB gives 1.
    const auto g = juce::jmax (std::pow (10.0f, driveDb / 20.0f), 1.0f);
    constexpr auto soft = dsp::choiceIndex ("driveMode", "soft"), diode = dsp::choiceIndex ("driveMode", "diode");
    // The index is clamped to the choice count, so an out-of-range value falls on the first or
    // last mode. Every mode other than soft and diode takes the sine branch below.
    const auto mode = juce::jlimit (0, dsp::parameterNamed ("driveMode").choices.count - 1, modeValue);
    std::array<float, 96> curve {};
    for (int i = 0; i < 96; ++i)
    {
        // Maps the index 0..95 onto -1..1: i = 0 gives -1, i = 95 gives 1, and i = 47 gives about
        // -0.011.
        const auto x = 2.0f * (float) i / 95.0f - 1.0f;
        float y = x;
        // Soft mode divides by tanh(g), so x = ±1 always lands on ±1. At unity gain the curve is
        // drawn as the straight line y = x.
        if (mode == soft)
            y = g <= 1.000001f ? x : std::tanh (x * g) / std::tanh (g);
        else if (mode == diode)
        {
            // Two Newton steps towards the diode pair's solution; the 0.7 makes it asymmetric.
            const auto w = 0.5f * x * g;
            auto a = w;
            for (int step = 0; step < 2; ++step)
            {
                // The exponent argument is clamped to ±30, which keeps e and 0.7 / e finite at
                // large drive.
                const auto e = std::exp (juce::jlimit (-30.0f, 30.0f, a * 38.461536f));
                const auto f = 0.7f / e;
                a -= (a - w + 0.1f * (e - f)) / (1.0f + 3.8461537f * (e + f));
            }
            // Undoes the 0.5·g input scaling with 2 / g, then scales by 0.9.
            y = (2.0f / g) * a * 0.9f;
        }
        else
            y = 0.7f * std::sin (((g - 1.0f) * 6.0f + 1.0f) * x);
        // The sine branch above folds harder with gain because its frequency is (g - 1)·6 + 1. So
        // g = 1 gives 0.7·sin(x), and g = 2 gives 0.7·sin(7x).
        curve[(size_t) i] = y;
    }
    return curve;
}

DriveThumbnail::DriveThumbnail (juce::AudioProcessorValueTreeState& tree)
    : parameters (tree), driveParam (tree.getParameter ("drive")), modeParam (tree.getParameter ("driveMode"))
{
    // The listener repaints asynchronously whenever drive or mode changes, whatever set them.
    listener = halvet::widgets::AsyncParamListener::forComponent (tree, { "drive", "driveMode" }, *this, [] (DriveThumbnail& t) { t.repaint(); });
    drag.parameter = driveParam;
    drag.setPixelsPerUnit (200.0);
    setSize (160, 68);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

DriveThumbnail::~DriveThumbnail() = default;

void DriveThumbnail::mouseDown (const juce::MouseEvent& e) { drag.begin (e.getPosition()); }
void DriveThumbnail::mouseDrag (const juce::MouseEvent& e)
{
    drag.drag (e.getPosition());
    // Repaints at once rather than waiting for the listener's asynchronous update.
    repaint();
}
void DriveThumbnail::mouseUp (const juce::MouseEvent&) { drag.end(); }

bool DriveThumbnail::commitTypedText (const juce::String& text)
{
    if (driveParam == nullptr)
        return false;
    const auto& range = driveParam->getNormalisableRange();
    // The text is parsed against the parameter's real range, then converted to 0..1 and clamped
    // before it is sent.
    const auto typed = halvet::widgets::parseTypedValue (text, range.start, range.end);
    if (! typed.has_value())
        return false;
    // The begin/end pair wraps the single set, so it is reported as one gesture.
    driveParam->beginChangeGesture();
    driveParam->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, driveParam->convertTo0to1 ((float) *typed)));
    driveParam->endChangeGesture();
    return true;
}

void DriveThumbnail::closeEditor()
{
    // The editor may be the one calling back: delete it once its callback has returned.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<DriveThumbnail> (this)]
    {
        if (auto* t = safe.getComponent())
        {
            t->inlineEditor.reset();
            t->repaint();
        }
    });
}

void DriveThumbnail::mouseDoubleClick (const juce::MouseEvent&)
{
    if (driveParam == nullptr)
        return;
    halvet::widgets::inline_value_editor::Config config;
    // The editor opens on the current drive in real units with one decimal, e.g. 12.0.
    config.text = juce::String (driveParam->convertFrom0to1 (driveParam->getValue()), 1);
    config.font = fontForRole (FontRole::value);
    config.justification = juce::Justification::centred;
    config.textColour = tokens::control::text;
    config.backgroundColour = tokens::control::fill;
    config.outlineColour = tokens::control::borderHover;
    config.focusedOutlineColour = tokens::border::focus;
    config.border = { 1, 4, 1, 4 };
    // Commit tries the typed value and then closes the editor, whether or not the text parsed.
    config.onCommit = [this] (const juce::String& text)
    {
        commitTypedText (text);
        closeEditor();
    };
    config.onCancel = [this] { closeEditor(); };
    // Assigning to the unique_ptr destroys any editor that is already open.
    inlineEditor = halvet::widgets::inline_value_editor::begin (*this, getLocalBounds().reduced (4, 6), std::move (config));
}

void DriveThumbnail::paint (juce::Graphics& g)
{
    halvet::widgets::paintSurfaceStyle (g, getLocalBounds().toFloat(), halvet::theme::SurfaceRole::surfaceDisplayWell);
    const auto plot = getLocalBounds().toFloat().reduced (4.0f);
    if (plot.isEmpty())
        return;

    g.setColour (tokens::text::tertiary.withMultipliedAlpha (0.4f));
    // A faint line across the plot's vertical middle marks y = 0.
    g.fillRect (plot.getX(), plot.getY() + plot.getHeight() / 2.0f, plot.getWidth(), 0.5f);

    const auto driveDb = driveParam != nullptr ? driveParam->convertFrom0to1 (driveParam->getValue()) : 0.0f;
    // The mode's real value is rounded to a choice index, and transferCurve clamps it.
    const auto mode = modeParam != nullptr ? (int) std::round (modeParam->convertFrom0to1 (modeParam->getValue())) : 0;
    const auto curve = transferCurve (driveDb, mode);
    // -1..1 takes the middle 45 % of the height, so folds and overshoots stay in view.
    constexpr float span = 1.0f / 0.45f;
    juce::Path path;
    for (int i = 0; i < 96; ++i)
    {
        // Values are clamped to ±span (about ±2.22). 0 maps to mid-height, +1 to 0.725 of the
        // height above the bottom, -1 to 0.275, and ±span to the top and bottom edges.
        const auto y = plot.getBottom() - (juce::jlimit (-span, span, curve[(size_t) i]) + span) * 0.225f * plot.getHeight();
        const juce::Point<float> point (plot.getX() + plot.getWidth() * (float) i / 95.0f, y);
        i == 0 ? path.startNewSubPath (point) : path.lineTo (point);
    }
    g.setColour (tokens::accent::ember);
    g.strokePath (path, juce::PathStrokeType (1.5f));
}
} // namespace corvane::ui::widgets
