/*
 * Connects source chips to the controls on screen. collectDestinations gathers the live registered
 * knobs and scrub fields; showSourceAssignmentMenu lists them, and once the asynchronous menu
 * closes, applySourceAssignment either routes the source to the chosen destination or calls
 * enterRoutingMode. Routing mode gives every live knob four callbacks bound to one shared
 * RoutingEdit, so dragging that knob sets the depth of the source's route to the knob's
 * destination and creates the route on the first move. exitRoutingMode and setDragHighlight act on
 * the same registry, whose routingSource holds the active source, 0 when none.
 */
#include "ui/matrix/RoutingMode.h"

#include "processor/CorvaneAudioProcessor.h"
#include "ui/ControlRegistry.h"
#include "ui/matrix/DepthGesture.h"
#include "ui/matrix/KnobWiring.h"
#include "ui/matrix/ModulationRoutes.h"
#include "ui/matrix/ModulationSources.h"

#include <memory>

namespace corvane::ui::matrix
{
namespace
{
    // Menu item ids: 199 is the routing mode entry and destination n gets 200 + n, both clear of
    // the 0 a dismissed menu returns.
    constexpr int routingModeItem = 199;
    constexpr int firstDestinationItem = 200;

    /** One knob's routing drag. The gesture it opens is the one it closes, also when the first
        movement had to create the route (whose own writes are separate gestures). */
    struct RoutingEdit
    {
        CorvaneAudioProcessor& processor;
        int source, destination;
        DepthGesture gesture {};

        // The route is looked up afresh on every call because it may not exist yet or may be
        // created mid-drag; a null parameter is treated as no route.
        juce::RangedAudioParameter* route() const
        {
            return routeDepthParameter (processor, findRouteSlot (processor, source, destination), destination);
        }

        float get() const
        {
            const auto* depth = route();
            // With no route yet the knob shows a depth of 0.
            return depth != nullptr ? realValueOf (*depth) : 0.0f;
        }

        void begin()
        {
            // Closes any gesture left open, then opens one only when the route already exists; a
            // missing route is created later, in set.
            gesture.close();
            if (auto* depth = route())
                gesture.open (*depth);
        }

        void set (float value)
        {
            // The first movement with no route calls assignRoute, whose writes are gestures of
            // their own; when the matrix has no room it writes nothing, route() stays null and the
            // value is dropped.
            if (findRouteSlot (processor, source, destination) == 0)
                assignRoute (processor, source, destination);

            if (auto* depth = route())
            {
                // Opened on each move so that a route created just above also gets a gesture
                // before its depth is written.
                gesture.open (*depth);
                writeDepth (*depth, value);
            }
        }

        void end() { gesture.close(); }
    };

    template <typename Function>
    void forEachKnob (ControlRegistry& registry, Function&& fn)
    {
        // forEachLive passes each registered control with its destination; the dynamic_cast skips
        // entries that are not knobs.
        ControlRegistry::forEachLive (registry.knobs, [&] (juce::Component& control, int destination)
        {
            if (auto* knob = dynamic_cast<halvet::widgets::Knob*> (&control))
                fn (*knob, destination);
        });
    }

    template <typename Function>
    void forEachScrubField (ControlRegistry& registry, Function&& fn)
    {
        ControlRegistry::forEachLive (registry.scrubFields, [&] (juce::Component& control, int destination)
        {
            if (auto* field = dynamic_cast<halvet::widgets::ScrubField*> (&control))
                fn (*field, destination);
        });
    }
} // namespace

std::vector<DestinationOption> collectDestinations (ControlRegistry& registry)
{
    // Pruning first keeps controls that no longer exist out of the list, and the reserve is sized
    // after pruning.
    pruneKnobRegistrations (registry);
    pruneScrubFieldRegistrations (registry);

    std::vector<DestinationOption> options;
    options.reserve (registry.knobs.size() + registry.scrubFields.size());
    const auto add = [&options] (const juce::Component& control, int destination)
    {
        auto name = control.getTitle();
        // The fallback number is the option's 1-based position across knobs then scrub fields, so
        // the third collected control without a title becomes "Destination 3".
        if (name.isEmpty())
            name = "Destination " + juce::String ((int) options.size() + 1);
        options.push_back ({ destination, name });
    };
    forEachKnob (registry, add);
    forEachScrubField (registry, add);
    return options;
}

std::vector<DestinationOption> collectDestinations() { return collectDestinations (ControlRegistry::current()); }

void showSourceAssignmentMenu (juce::Component& anchor, juce::AudioProcessorValueTreeState& tree,
                               juce::String sourceKey, juce::String label)
{
    auto& registry = ControlRegistry::forComponent (anchor);
    auto options = collectDestinations (registry);
    // With no destinations on screen no menu opens at all.
    if (options.empty())
        return;

    const auto* info = findModulationSource (sourceKey);
    // An unknown key becomes source 0: the destinations are still listed but the routing mode item
    // is hidden, and applySourceAssignment ignores any choice.
    const auto source = info != nullptr ? info->id : 0;

    juce::PopupMenu menu;
    menu.addSectionHeader ("Assign " + label);
    if (source > 0)
    {
        menu.addItem (routingModeItem, "Routing mode - click destinations to set depth");
        menu.addSeparator();
    }
    for (size_t n = 0; n < options.size(); ++n)
        menu.addItem (firstDestinationItem + (int) n, options[n].name);

    // The menu answers later, so the callback holds a SafePointer to the anchor and its own copy
    // of the options, and looks the registry up from the anchor only when it runs.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor),
                        [safeAnchor = juce::Component::SafePointer<juce::Component> (&anchor), &tree, source,
                         options = std::move (options)] (int result)
                        {
                            if (safeAnchor == nullptr)
                                return;
                            // Routing needs the concrete processor; a tree owned by another
                            // processor type does nothing.
                            if (auto* processor = dynamic_cast<CorvaneAudioProcessor*> (&tree.processor))
                                applySourceAssignment (*processor, ControlRegistry::forComponent (*safeAnchor), source, options, result);
                        });
}

void applySourceAssignment (CorvaneAudioProcessor& processor, ControlRegistry& registry, int source,
                            const std::vector<DestinationOption>& options, int menuResult)
{
    if (menuResult == routingModeItem && source > 0)
        enterRoutingMode (processor, source, registry);
    else if (const auto n = menuResult - firstDestinationItem; source > 0 && n >= 0 && n < (int) options.size())
        assignRoute (processor, source, options[(size_t) n].destination);
}

void enterRoutingMode (CorvaneAudioProcessor& processor, int source, ControlRegistry& registry)
{
    if (source <= 0)
    {
        exitRoutingMode (registry);
        return;
    }

    // Stays set until exitRoutingMode or a source of 0 clears it.
    registry.routingSource = source;
    const auto colour = sourceColour (source);
    pruneKnobRegistrations (registry);

    forEachKnob (registry, [&] (halvet::widgets::Knob& knob, int destination)
    {
        // A drag in progress under the previous source ends before its callbacks go.
        if (knob.isRoutingActive())
            knob.exitRoutingMode();

        // One RoutingEdit per knob, shared by its four callbacks through shared_ptr, so the edit
        // and its open gesture live as long as the knob keeps any of them.
        auto edit = std::shared_ptr<RoutingEdit> (new RoutingEdit { processor, source, destination });
        knob.enterRoutingMode (source, colour,
                               [edit] { return edit->get(); },
                               [edit] { edit->begin(); },
                               [edit] (float value) { edit->set (value); },
                               [edit] { edit->end(); });
    });
}

void enterRoutingMode (CorvaneAudioProcessor& processor, int source) { enterRoutingMode (processor, source, ControlRegistry::current()); }

void exitRoutingMode (ControlRegistry& registry)
{
    // Cleared before the knobs are released; every live knob is sent exitRoutingMode, whether or
    // not it was routing.
    registry.routingSource = 0;
    pruneKnobRegistrations (registry);
    forEachKnob (registry, [] (halvet::widgets::Knob& knob, int) { knob.exitRoutingMode(); });
}

void exitRoutingMode() { exitRoutingMode (ControlRegistry::current()); }

void setDragHighlight (ControlRegistry& registry, bool on, juce::Colour colour)
{
    // Only switching on prunes; clearing walks the current registrations and passes transparent
    // black.
    if (on)
    {
        pruneKnobRegistrations (registry);
        pruneScrubFieldRegistrations (registry);
    }
    const auto shown = on ? colour : juce::Colours::transparentBlack;
    forEachKnob (registry, [&] (halvet::widgets::Knob& knob, int) { knob.setDragHighlight (on, shown); });
    forEachScrubField (registry, [&] (halvet::widgets::ScrubField& field, int) { field.setDragHighlight (on, shown); });
}
} // namespace corvane::ui::matrix
