/*
 * Marks a component as dimmed with a property and an opacity. A component reads as dimmed when it
 * is disabled or when it or any parent carries the mark.
 */
#include "DimmedLook.h"

namespace halvet::widgets
{
namespace
{
    const juce::Identifier dimmedProperty { "halvet.dimmed" };
}

void setDimmed (juce::Component& component, bool dimmed, float normalOpacity)
{
    component.getProperties().set (dimmedProperty, dimmed);
    component.setAlpha (dimmed ? dimmedOpacity : normalOpacity);
}

bool isShownDimmed (const juce::Component& component)
{
    if (! component.isEnabled())
        return true;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if ((bool) c->getProperties()[dimmedProperty])
            return true;
    return false;
}
} // namespace halvet::widgets
