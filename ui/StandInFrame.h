#pragma once

#include "widgets/SectionFrame.h"

namespace corvane::ui
{
/** Draws the quiet frame and name of a part of the editor that is still to come, so that the layout shows. */
void paintStandIn (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& name);

/** A card or page whose content is still to come: a section frame that shows its name. */
class StandInFrame : public halvet::widgets::SectionFrame
{
public:
    explicit StandInFrame (juce::String name);

    void paint (juce::Graphics& g) override;

private:
    juce::String standInName;
};
} // namespace corvane::ui
