#pragma once

#include "widgets/Buttons.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::ui::views
{
/** The browser's colour of a theme token by its dotted name. */
juce::Colour browserColour (const char* token);

/** The five-pointed star of favourites. */
void drawStar (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool filled);

/** False without a settings file, else the stored flag of "fav_" + the identifier. */
bool isFavourite (juce::PropertySet* settings, const juce::String& xml);

/** A slim scroll bar down `track` for a list of `contentHeight` pixels showing `visibleHeight` of
    them from `scroll` on, so a list that runs past its card shows that it scrolls; nothing when
    everything fits. */
void paintScrollIndicator (juce::Graphics& g, juce::Rectangle<int> track, int scroll, int contentHeight, int visibleHeight);

/** The browser's surface of a row, card or chip (the library's row surface). */
void paintRowSurface (juce::Graphics& g, juce::Rectangle<float> area, bool hovered, bool selected, bool enabled);

/** A command button from a caption and an icon. */
class TextButton final : public halvet::widgets::CommandButton
{
public:
    TextButton (const juce::String& caption, int iconId);
};

/** An icon button whose painter reads one int of display state. */
class StatefulIconButton : public halvet::widgets::IconButton
{
public:
    using StatePainter = std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour, int)>;
    StatefulIconButton (const juce::String& name, StatePainter painter);

    void setDisplayState (int state);
    int getDisplayState() const noexcept { return displayState; }

private:
    int displayState = 0;
};

class FavouriteButton final : public StatefulIconButton
{
public:
    FavouriteButton();
};

/** The search icon over the search box; clicks fall through to the box. */
class SearchIcon final : public juce::Component
{
public:
    SearchIcon();
    void paint (juce::Graphics& g) override;
};
} // namespace corvane::ui::views
