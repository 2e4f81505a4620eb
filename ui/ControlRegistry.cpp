/*
 * Tracks which registry is process-wide current and finds the registry that belongs to a given
 * component. The current one is a plain pointer set through setCurrent, and a function-local
 * static registry stands in when none is set. forComponent checks the component itself, then its
 * parents, for an Editor. add and prune keep an entry list free of dead controls, and add never
 * appends a second entry for a control already listed.
 */
#include "ui/ControlRegistry.h"

#include "ui/Editor.h"

#include <algorithm>

namespace corvane::ui
{
namespace
{
// Not owned. Only setCurrent and the destructor of the registry it points at change it.
ControlRegistry* currentRegistry = nullptr;

// Built on first use and kept until the process exits, so current() always has a registry to
// return.
ControlRegistry& fallbackRegistry()
{
    static ControlRegistry fallback;
    return fallback;
}
} // namespace

ControlRegistry::~ControlRegistry()
{
    // Clears the pointer only when it names this registry, so a later current() never returns a
    // destroyed one.
    if (currentRegistry == this)
        currentRegistry = nullptr;
    onDestinationHighlighted = {};
    onOpenMatrix = {};
}

ControlRegistry& ControlRegistry::current()
{
    return currentRegistry != nullptr ? *currentRegistry : fallbackRegistry();
}

void ControlRegistry::setCurrent (ControlRegistry* registry) { currentRegistry = registry; }

ControlRegistry& ControlRegistry::forComponent (const juce::Component& component)
{
    // Checked before the parent search because findParentComponentOfClass starts at the parent, so
    // it would miss a component that is itself the editor.
    if (auto* editor = dynamic_cast<const Editor*> (&component))
        return const_cast<Editor*> (editor)->getControlRegistry();
    if (auto* editor = component.findParentComponentOfClass<Editor>())
        return editor->getControlRegistry();
    return current();
}

void ControlRegistry::add (std::vector<Entry>& list, juce::Component& control, int destination)
{
    prune (list);
    // Entries are matched by pointer identity. Pruning first means a stale entry cannot be matched
    // and updated in place of a new one.
    auto existing = std::find_if (list.begin(), list.end(), [&] (const Entry& e) { return e.control.get() == &control; });
    if (existing != list.end())
        existing->destination = destination;
    else
        list.push_back ({ &control, destination });
}

void ControlRegistry::prune (std::vector<Entry>& list)
{
    list.erase (std::remove_if (list.begin(), list.end(), [] (const Entry& e) { return ! e.isLive(); }), list.end());
}

void ControlRegistry::callOpenMatrix (int destination) const
{
    if (onOpenMatrix)
        onOpenMatrix (destination);
}

void ControlRegistry::callDestinationHighlighted (int destination) const
{
    if (onDestinationHighlighted)
        onDestinationHighlighted (destination);
}
} // namespace corvane::ui
