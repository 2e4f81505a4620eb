/*
 * Draws the oscillator-wave toggle cells. Each wave has a small outline glyph in a 28 by 9 unit
 * box, built once on first use and shared. Each WaveCell paints its surface, its state overlays
 * and its face, then strokes its glyph scaled and centred in its bounds. Some glyphs are
 * hand-drawn lines and curves; others are sampled from the engine's wave function. Names come from
 * the engine's waveform table, and out-of-range indices fall back to entry 0 in both lookups.
 */
#include "ui/panels/WaveCell.h"

#include "dsp/PdWave.h"
#include "ui/ColourTokens.h"
#include "widgets/FocusRing.h"
#include "widgets/SurfaceStylePainters.h"

#include <array>

namespace corvane::ui::widgets
{
namespace
{
    // Clamps the index: any value outside 0..numWaveforms-1 reads row 0, so a bad index still
    // yields a name.
    const dsp::WaveformInfo& waveRow (int waveIndex)
    {
        return dsp::waveformTable[(size_t) (juce::isPositiveAndBelow (waveIndex, dsp::numWaveforms) ? waveIndex : 0)];
    }

    // Joins the points with straight segments in one sub-path; an empty list gives an empty path.
    juce::Path polyline (std::initializer_list<juce::Point<float>> points)
    {
        juce::Path p;
        bool first = true;
        for (auto point : points)
        {
            first ? p.startNewSubPath (point) : p.lineTo (point);
            first = false;
        }
        return p;
    }

    // The resonant waves are drawn from the engine's own function at a fixed bend.
    juce::Path sampledGlyph (int wave)
    {
        // Forty evenly spaced samples run from t = 0 to t = 1 inclusive. Each value is clamped to
        // -1..1 and mapped so 1 lands at y 0.5 and -1 at y 8.5, the same band the hand-drawn
        // glyphs use, which keeps a 1-unit stroke inside the 9-unit box.
        juce::Path p;
        for (int i = 0; i < 40; ++i)
        {
            const auto t = (float) i / 39.0f;
            const auto v = juce::jlimit (-1.0f, 1.0f, dsp::pdWaveSample (wave, t, 0.38f, 4.0f));
            const juce::Point<float> point (28.0f * t, 4.5f - 4.0f * v);
            i == 0 ? p.startNewSubPath (point) : p.lineTo (point);
        }
        return p;
    }

    // Indices match the wave numbers: 0 to 3 and 8 are polylines, 4 is two cubic humps, and 5, 6,
    // 7 and 9 are sampled.
    std::array<juce::Path, 10> buildGlyphs()
    {
        std::array<juce::Path, 10> glyphs;
        glyphs[0] = polyline ({ { 0, 0.5f }, { 28, 8.5f }, { 28, 0.5f } });
        glyphs[1] = polyline ({ { 0, 0.5f }, { 14, 0.5f }, { 14, 8.5f }, { 28, 8.5f } });
        glyphs[2] = polyline ({ { 0, 8.5f }, { 7, 8.5f }, { 7, 0.5f }, { 14, 0.5f }, { 14, 8.5f }, { 28, 8.5f } });
        glyphs[3] = polyline ({ { 0, 8.5f }, { 4, 8.5f }, { 4, 0.5f }, { 10, 0.5f }, { 10, 8.5f }, { 18, 8.5f },
                                { 18, 0.5f }, { 24, 0.5f }, { 24, 8.5f }, { 28, 8.5f } });
        auto& half = glyphs[4];
        half.startNewSubPath (0, 8.5f);
        half.lineTo (4, 8.5f);
        half.cubicTo (8, 8.5f, 8, 0.5f, 14, 0.5f);
        half.cubicTo (20, 0.5f, 20, 8.5f, 24, 8.5f);
        half.lineTo (28, 8.5f);
        for (int wave : { 5, 6, 7, 9 })
            glyphs[(size_t) wave] = sampledGlyph (wave);
        glyphs[8] = polyline ({ { 0, 0.5f }, { 10, 0.5f }, { 10, 8.5f }, { 28, 8.5f } });
        return glyphs;
    }
} // namespace

const juce::Path& waveGlyph (int waveIndex)
{
    // A function-local static, so the table is built on the first call only, and its
    // initialisation is thread-safe by the language rules.
    static const auto glyphs = buildGlyphs();
    // Indices outside 0..9 return glyph 0.
    return glyphs[(size_t) (juce::isPositiveAndBelow (waveIndex, 10) ? waveIndex : 0)];
}

// The button's name and tooltip come from the wave's row, but waveIndex keeps the raw index, so an
// out-of-range index shows row 0's name and glyph 0.
WaveCell::WaveCell (int index) : juce::Button (waveRow (index).displayName), waveIndex (index)
{
    setClickingTogglesState (true);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setSize (44, 44);
    setTooltip (waveRow (index).displayName);
}

WaveCell::~WaveCell() = default;

void WaveCell::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    using halvet::theme::SurfaceRole;
    const auto b = getLocalBounds().toFloat();
    const auto on = getToggleState();
    const auto enabled = isEnabled();
    const auto& theme = halvet::theme::current();

    // Layers are painted back to front: themed surface, hover tint, press darkening, a 2 px top
    // bar when on, a disabled veil, the focus ring, then the face and the glyph.
    halvet::widgets::paintSurfaceStyle (g, b, on ? SurfaceRole::surfaceControlActive : SurfaceRole::surfaceControl, 2.0f, 1.0f);
    if (highlighted && enabled && ! down)
    {
        g.setColour (theme.colour (halvet::theme::ColourRole::surfaceOverlay).withMultipliedAlpha (0.07f));
        g.fillRoundedRectangle (b, 2.0f);
    }
    if (down && enabled)
    {
        g.setColour (juce::Colours::black.withAlpha (0.24f));
        g.fillRoundedRectangle (b, 2.0f);
    }
    if (on && enabled)
    {
        g.setColour (theme.colour (halvet::theme::ColourRole::textPrimary));
        g.fillRect (b.getX() + 1.0f, b.getY() + 1.0f, b.getWidth() - 2.0f, 2.0f);
    }
    if (! enabled)
    {
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillRoundedRectangle (b, 2.0f);
    }
    if (hasKeyboardFocus (false) && enabled)
        halvet::widgets::paintFocusRing (g, b, halvet::widgets::focusRingRounded, 2.0f);

    if (enabled)
    {
        // The face is inset half a pixel so its 1 to 1.5 px outline stays inside the bounds; the
        // jmax guards keep a size under 1 px from going negative.
        const juce::Rectangle<float> face (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (0.0f, b.getWidth() - 1.0f),
                                           juce::jmax (0.0f, b.getHeight() - 1.0f));
        juce::Colour fill, outline;
        float outlineWidth = 1.5f;
        if (on)
        {
            fill = tokens::accent::primary.withAlpha (highlighted ? 1.0f : 0.96f);
            outline = tokens::bg::ground.withAlpha (0.7f);
        }
        else if (highlighted)
        {
            fill = tokens::bg::surface2.brighter (0.18f);
            outline = tokens::control::borderHover;
        }
        else
        {
            fill = tokens::bg::surface2.brighter (0.09f);
            outline = tokens::border::hair.brighter (0.12f);
            outlineWidth = 1.0f;
        }
        g.setColour (fill);
        g.fillRoundedRectangle (face, 2.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (face, 2.0f, outlineWidth);
    }

    const auto glyphColour = ! enabled ? tokens::text::disabled
                           : on        ? tokens::bg::ground
                           : highlighted ? tokens::text::primary
                                         : tokens::text::secondary;
    const auto areaW = b.getWidth() - 4.0f, areaH = b.getHeight() - 4.0f;
    // This is a uniform scale that fits the 28 x 9 box into the bounds less 2 px per side. For the
    // default 44 x 44 cell, 40/9 ≈ 4.44 and 40/28 ≈ 1.43, so s ≈ 1.43 and the glyph is about 40 x
    // 12.9 px.
    const auto s = juce::jmin (areaH / 9.0f, areaW / 28.0f);
    // Bounds of 4 px or less leave no room, so nothing is stroked.
    if (s <= 0.0f)
        return;
    // auto deduces juce::Path, so this is a copy, and the transform leaves the shared glyph
    // untouched.
    auto glyph = waveGlyph (waveIndex);
    // Scales, then moves the box centre (14, 4.5) to the area centre. In the 44 x 44 example x
    // starts at 2 + 20 − 20 = 2, so the glyph spans 2..42.
    glyph.applyTransform (juce::AffineTransform::scale (s).translated (b.getX() + 2.0f + areaW / 2.0f - 14.0f * s,
                                                                       b.getY() + 2.0f + areaH / 2.0f - 4.5f * s));
    g.setColour (glyphColour);
    g.strokePath (glyph, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace corvane::ui::widgets
