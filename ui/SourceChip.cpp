/*
 * Adapts the library source chip to the editor. The colour is looked up from the source key,
 * activation runs the chip's own handler or opens the assignment menu, and dragging turns
 * destination highlights on and off in the control registry of this chip's own editor.
 */
#include "ui/SourceChip.h"

#include "ui/ColourTokens.h"
#include "ui/ControlRegistry.h"
#include "ui/matrix/ModulationSources.h"
#include "ui/matrix/RoutingMode.h"

namespace corvane::ui::widgets
{
SourceChip::SourceChip (juce::String key, juce::String chipLabel)
    : halvet::widgets::SourceChip (key, chipLabel)
{
    // The initial details have an empty tooltip and are marked as not empty.
    setSourceDetails (key, chipLabel, {}, colourForKey (key), false);
    setOnActivate ([this] { activate(); });

    // The highlight goes to the registry of this chip's own editor.
    auto safeThis = juce::Component::SafePointer<SourceChip> (this);
    setDragCallbacks ([safeThis] (const juce::String&, juce::Colour highlight)
                      {
                          if (safeThis != nullptr)
                              matrix::setDragHighlight (ControlRegistry::forComponent (*safeThis), true, highlight);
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
    // An unknown key falls back to the primary accent.
    if (const auto* info = matrix::findModulationSource (key))
        return matrix::sourceColour (info->id);
    return tokens::accent::primary;
}

void SourceChip::setSource (juce::String key, juce::String chipLabel, bool isEmpty)
{
    setSourceWithName (std::move (key), std::move (chipLabel), {}, isEmpty);
}

void SourceChip::setSourceWithName (juce::String key, juce::String chipLabel, juce::String tooltip, bool isEmpty)
{
    const auto keyColour = colourForKey (key);
    setSourceDetails (std::move (key), std::move (chipLabel), std::move (tooltip), keyColour, isEmpty);
}

void SourceChip::activate()
{
    // Also in routing mode: another chip's menu switches the routed source; Escape ends routing.
    if (onClick)
    {
        onClick();
        return;
    }

    // With no value tree state set, activation without a handler does nothing.
    if (valueTreeState != nullptr)
        matrix::showSourceAssignmentMenu (*this, *valueTreeState, getSourceKey(), getLabel());
}
} // namespace corvane::ui::widgets
