#pragma once

#include "widgets/SectionFrame.h"

namespace corvane::ui::widgets
{
/** Dims a source card whose level sits where the voice makes it silent: utility tier and the tier's
    muted alpha on title and controls; otherwise the secondary tier's alphas. The controls stay enabled. */
void applyMutedLook (halvet::widgets::SectionFrame& card, juce::Component& title,
                     std::initializer_list<juce::Component*> controls, bool muted);
} // namespace corvane::ui::widgets
