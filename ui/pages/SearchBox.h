#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane::ui::views
{
/** The browser's search field. Up, Down, Return and Escape go to the browser first, so the list can be
    driven while typing. */
class SearchBox final : public juce::TextEditor
{
public:
    SearchBox();

    /** Asked first with every navigation key; true when the browser used it. */
    std::function<bool (const juce::KeyPress&)> onNavigationKey;

    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

private:
    /** The library style copies the theme's colours in; a theme chosen later restyles the box. */
    void restyleForCurrentTheme();

    juce::Array<juce::Colour> styledWith;
};
} // namespace corvane::ui::views
