#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace corvane::ui::widgets
{
/** A titled rack of effect cards, left to right in signal order, with arrows between them.
    The rack shows the cards; the page owns them. */
class FxRackSection final : public juce::Component
{
public:
    explicit FxRackSection (const juce::String& title);

    void setCards (std::vector<juce::Component*> cardsToShow);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Label titleLabel;
    std::vector<juce::Component*> cards;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxRackSection)
};
} // namespace corvane::ui::widgets
