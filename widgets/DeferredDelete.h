#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace halvet::widgets
{

/** Hides and detaches a component now and deletes it once the current callback has returned, for
    a text editor that ends its own editing from inside one of its callbacks. A message dropped at
    shutdown still deletes it. */
inline void deleteAfterCallback (std::unique_ptr<juce::Component> component)
{
    if (component == nullptr)
        return;
    component->setVisible (false);
    if (auto* parent = component->getParentComponent())
        parent->removeChildComponent (component.get());
    std::shared_ptr<juce::Component> owned (std::move (component));
    juce::MessageManager::callAsync ([owned] {});
}

} // namespace halvet::widgets
