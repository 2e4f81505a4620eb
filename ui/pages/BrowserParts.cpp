/*
 * Drawing helpers and small widgets shared by the preset browser's columns: token colours, a
 * scroll indicator, the favourite star, the stored favourite flag and the row surface, plus
 * captioned and stateful icon buttons. StatefulIconButton keeps one int that its painter reads at
 * paint time, so a new state shows on the next repaint. FavouriteButton draws any non-zero state
 * as a filled star and zero as an outline.
 */
#include "ui/pages/BrowserParts.h"

#include "ui/ColourTokens.h"
#include "ui/Icons.h"
#include "ui/SettingsFile.h"
#include "widgets/SurfacePainting.h"

#include <cmath>

namespace corvane::ui::views
{
juce::Colour browserColour (const char* token) { return tokenColour (token, juce::Colours::magenta); }

void paintScrollIndicator (juce::Graphics& g, juce::Rectangle<int> track, int scroll, int contentHeight, int visibleHeight)
{
    // Nothing is drawn when everything fits or the track is empty; this also keeps the divisions
    // below from dividing by zero.
    if (contentHeight <= visibleHeight || track.isEmpty() || contentHeight <= 0)
        return;
    const auto area = track.toFloat();
    const auto radius = area.getWidth() / 2.0f;
    g.setColour (browserColour ("border.hair").withMultipliedAlpha (0.35f));
    g.fillRoundedRectangle (area, radius);
    // The thumb takes the visible share of the track but is never shorter than four track widths.
    // A 3 px track 300 px high, for 600 px of content showing 300, gets a 150 px thumb; 6000 px of
    // content gives 15 px.
    const auto length = juce::jmax (area.getWidth() * 4.0f, area.getHeight() * (float) visibleHeight / (float) contentHeight);
    const auto travel = area.getHeight() - length;
    // Scroll is clamped to its range, so position runs from 0 to 1. Scroll 150 of a 300 px range
    // puts the thumb halfway down its 150 px of travel.
    const auto position = (float) juce::jlimit (0, contentHeight - visibleHeight, scroll) / (float) (contentHeight - visibleHeight);
    g.setColour (browserColour ("text.tertiary"));
    g.fillRoundedRectangle (area.withHeight (length).withY (area.getY() + travel * position), radius);
}

void drawStar (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool filled)
{
    const auto centre = area.getCentre();
    const auto outer = 0.24f * juce::jmin (area.getWidth(), area.getHeight());
    juce::Path star;
    // Ten vertices alternate between the outer radius and 0.42 of it, 36 degrees apart, starting
    // straight up. A 20 px area gives tips 4.8 px from the centre and inner corners about 2 px
    // from it.
    for (int i = 0; i < 10; ++i)
    {
        const auto radius = (i % 2 == 0) ? outer : 0.42f * outer;
        const auto angle = (0.2f * (float) i - 0.5f) * juce::MathConstants<float>::pi;
        const juce::Point<float> point (centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle));
        if (i == 0)
            star.startNewSubPath (point);
        else
            star.lineTo (point);
    }
    star.closeSubPath();

    g.setColour (colour);
    if (filled)
        g.fillPath (star);
    else
        g.strokePath (star, juce::PathStrokeType (1.4f));
}

bool isFavourite (juce::PropertySet* settings, const juce::String& xml)
{
    return settings != nullptr && readSettingBool (*settings, favouriteKey (xml), false);
}

void paintRowSurface (juce::Graphics& g, juce::Rectangle<float> area, bool hovered, bool selected, bool enabled)
{
    halvet::widgets::SurfaceState state;
    state.kind = static_cast<halvet::widgets::SurfaceKind> (15);
    state.hovered = hovered;
    state.selected = selected;
    state.enabled = enabled;
    halvet::widgets::paintSurface (g, area, state);
}

TextButton::TextButton (const juce::String& caption, int iconId) : CommandButton (caption)
{
    setIcon (ui::iconPainter (static_cast<IconId> (iconId), 16), 16);
}

StatefulIconButton::StatefulIconButton (const juce::String& name, StatePainter painter)
    : IconButton (name, [this, painter] (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
                  { painter (g, area, colour, displayState); })
{
    setTooltip (name);
}

void StatefulIconButton::setDisplayState (int state)
{
    if (state == displayState)
        return;
    displayState = state;
    repaint();
}

FavouriteButton::FavouriteButton()
    : StatefulIconButton ("Favourite", [] (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, int on)
                          { drawStar (g, area, colour, on != 0); })
{
}

SearchIcon::SearchIcon() { setInterceptsMouseClicks (false, false); }

void SearchIcon::paint (juce::Graphics& g)
{
    drawIcon (g, IconId::search, getLocalBounds().toFloat(), browserColour ("text.tertiary"), 4.0f);
}
} // namespace corvane::ui::views
