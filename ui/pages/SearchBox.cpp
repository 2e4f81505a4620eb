/*
 * Implements the browser's search field. It styles itself from the current theme and keeps a
 * snapshot of the colours that style used. Paint compares that snapshot with the theme and
 * restyles when a later theme differs. Up, Down, Return and Escape are offered to onNavigationKey
 * before normal editing handles them.
 */
#include "ui/pages/SearchBox.h"

#include "ui/pages/BrowserParts.h"
#include "widgets/Theme.h"
#include "widgets/Typography.h"

namespace corvane::ui::views
{
namespace
{
    // The colours the style depends on, in a fixed order, so two snapshots compare element by
    // element.
    juce::Array<juce::Colour> themeColours()
    {
        const auto& theme = halvet::theme::current();
        return { theme.colour (theme.surface (halvet::theme::SurfaceRole::controlValue).fill),
                 theme.colour (halvet::theme::ColourRole::textPrimary), theme.colour (halvet::theme::ColourRole::borderSubtle),
                 theme.colour (halvet::theme::ColourRole::accentPrimary), browserColour ("text.tertiary") };
    }
} // namespace

SearchBox::SearchBox()
{
    restyleForCurrentTheme();
    // Return and Escape are not swallowed by the editor, so they can reach the parent when nothing
    // handles them.
    setEscapeAndReturnKeysConsumed (false);
}

void SearchBox::restyleForCurrentTheme()
{
    styledWith = themeColours();
    halvet::typography::styleTextEditor (*this, 0);
    setTextToShowWhenEmpty ("search presets", browserColour ("text.tertiary"));
    setIndents (40, 8);
}

void SearchBox::paint (juce::Graphics& g)
{
    // The snapshot is rebuilt on every paint, so a theme switch shows on the next repaint without
    // any listener.
    if (themeColours() != styledWith)
        restyleForCurrentTheme();
    juce::TextEditor::paint (g);
}

bool SearchBox::keyPressed (const juce::KeyPress& key)
{
    const bool navigation = key == juce::KeyPress::upKey || key == juce::KeyPress::downKey
                            || key == juce::KeyPress::returnKey || key == juce::KeyPress::escapeKey;
    // When no callback is set or it returns false, the key falls through to normal TextEditor
    // handling.
    if (navigation && onNavigationKey && onNavigationKey (key))
        return true;
    return juce::TextEditor::keyPressed (key);
}
} // namespace corvane::ui::views
