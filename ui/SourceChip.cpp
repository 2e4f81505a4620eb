#include "ui/SourceChip.h"

#include "ui/ColourTokens.h"
#include "ui/ControlRegistry.h"
#include "ui/matrix/ModulationSources.h"
#include "ui/matrix/RoutingMode.h"

namespace corvane::ui::widgets
{
SourceChip::SourceChip (juce::String sourceKey, juce::String label)
    : halvet::widgets::SourceChip (sourceKey, label)
{
    setSourceDetails (sourceKey, label, {}, colourForKey (sourceKey), false);
    setOnActivate ([this] { activate(); });

    // The highlight goes to the registry of this chip's own editor.
    auto safeThis = juce::Component::SafePointer<SourceChip> (this);
    setDragCallbacks ([safeThis] (const juce::String&, juce::Colour colour)
                      {
                          if (safeThis != nullptr)
                              matrix::setDragHighlight (ControlRegistry::forComponent (*safeThis), true, colour);
                      },
                      [safeThis] (const juce::MouseEvent&)
                      {
                          if (safeThis != nullptr)
                              matrix::setDragHighlight (ControlRegistry::forComponent (*safeThis), false, {});
                      });
}

SourceChip::~SourceChip() { onClick = nullptr; }

juce::Colour SourceChip::colourForKey (const juce::String& key)
{
    if (const auto* info = matrix::findModulationSource (key))
        return matrix::sourceColour (info->id);
    return tokens::accent::primary;
}

void SourceChip::setSource (juce::String key, juce::String label, bool empty)
{
    setSourceWithName (std::move (key), std::move (label), {}, empty);
}

void SourceChip::setSourceWithName (juce::String key, juce::String label, juce::String tooltipName, bool empty)
{
    const auto colour = colourForKey (key);
    setSourceDetails (std::move (key), std::move (label), std::move (tooltipName), colour, empty);
}

void SourceChip::activate()
{
    // A click on any chip is the way out of routing mode, as Escape is.
    if (auto& registry = ControlRegistry::forComponent (*this); registry.routingSource > 0)
    {
        matrix::exitRoutingMode (registry);
        return;
    }

    if (onClick)
    {
        onClick();
        return;
    }

    if (valueTreeState != nullptr)
        matrix::showSourceAssignmentMenu (*this, *valueTreeState, getSourceKey(), getLabel());
}
} // namespace corvane::ui::widgets
