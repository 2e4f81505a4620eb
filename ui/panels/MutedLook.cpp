/*
 * Switches a card between its secondary and utility tiers and dims its title and controls with
 * that tier's alphas.
 */
#include "ui/panels/MutedLook.h"

#include "ui/Retheme.h"
#include "widgets/DimmedLook.h"

namespace corvane::ui::widgets
{
void applyMutedLook (halvet::widgets::SectionFrame& card, juce::Component& title,
                     std::initializer_list<juce::Component*> controls, bool muted)
{
    const auto tier = muted ? HierarchyTier::utility : HierarchyTier::secondary;
    applyHierarchyTier (card, tier);
    const auto style = hierarchyTierStyle (tier);
    halvet::widgets::setDimmed (title, muted, style.titleAlpha);
    // Null entries are skipped, so callers may pass controls that are not yet made.
    for (auto* control : controls)
        if (control != nullptr)
            halvet::widgets::setDimmed (*control, muted, style.controlAlpha);
    // Repaints the card so its new tier shows at once.
    card.repaint();
}
} // namespace corvane::ui::widgets
