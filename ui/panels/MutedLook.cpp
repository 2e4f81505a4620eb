#include "ui/panels/MutedLook.h"

#include "ui/Retheme.h"

namespace corvane::ui::widgets
{
void applyMutedLook (halvet::widgets::SectionFrame& card, juce::Component& title,
                     std::initializer_list<juce::Component*> controls, bool muted)
{
    const auto tier = muted ? HierarchyTier::utility : HierarchyTier::secondary;
    applyHierarchyTier (card, tier);
    const auto style = hierarchyTierStyle (tier);
    title.setAlpha (muted ? style.mutedAlpha : style.titleAlpha);
    for (auto* control : controls)
        if (control != nullptr)
            control->setAlpha (muted ? style.mutedAlpha : style.controlAlpha);
    card.repaint();
}
} // namespace corvane::ui::widgets
