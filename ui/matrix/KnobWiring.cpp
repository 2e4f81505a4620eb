/*
 * Connects a knob or scrub field to the modulation routes of one destination. It registers the
 * control in its editor's ControlRegistry and installs callbacks that read and change route
 * parameters through the ModulationRoutes helpers. Depth drags go through one DepthEdit shared by
 * the four depth callbacks, so the direction and the open gesture carry over between begin, set
 * and end. The describe, overlay and ring-colour functions read the parameter tree again on each
 * call.
 */
#include "ui/matrix/KnobWiring.h"

#include "processor/CorvaneAudioProcessor.h"
#include "ui/ControlRegistry.h"
#include "ui/matrix/DepthGesture.h"
#include "ui/matrix/ModulationRoutes.h"
#include "ui/matrix/ModulationSources.h"
#include "widgets/UnitText.h"

#include <memory>

namespace corvane::ui::matrix
{
namespace
{
    /** The knob's depth edits work on the magnitude; this keeps the route's direction through an
        edit, so only dragging through zero flips it. Gestures end on the parameter they began on. */
    struct DepthEdit
    {
        CorvaneAudioProcessor& processor;
        int destination;
        // The sign put back onto the dragged magnitude; it stays +1 until a route with an audible
        // depth is seen.
        float direction = 1.0f;
        DepthGesture gesture {};

        // Looked up anew on each call, because a route can move to another slot between calls;
        // null when no slot with a source reaches the destination.
        juce::RangedAudioParameter* route() const { return depthParameterForDestination (processor, destination); }

        void takeDirectionFrom (const juce::RangedAudioParameter& depth)
        {
            const auto value = realValueOf (depth);
            // An inaudible depth leaves the last direction in place, so a route dragged down to
            // zero and back keeps its sign. E.g. a depth of -0.4 sets -1, and a drag to 0.6 then
            // writes -0.6.
            if (isAudibleDepth (value))
                direction = value < 0.0f ? -1.0f : 1.0f;
        }

        float get() const
        {
            const auto* depth = route();
            return depth != nullptr ? std::abs (realValueOf (*depth)) : 0.0f;
        }

        void begin()
        {
            // Ends any gesture left open by an earlier drag before opening one on the current
            // route.
            gesture.close();
            if (auto* depth = route())
            {
                takeDirectionFrom (*depth);
                gesture.open (*depth);
            }
        }

        void set (float dragged)
        {
            if (auto* depth = route())
            {
                // With no open gesture, for instance when no route existed at begin, the direction
                // is taken from the current depth on each write.
                if (! gesture.isOpen())
                    takeDirectionFrom (*depth);
                // writeDepth clamps to -1..1 and skips a value the parameter already holds.
                writeDepth (*depth, direction * dragged);
            }
        }

        void end() { gesture.close(); }
    };

    template <typename Control>
    void toggleMidiLearn (CorvaneAudioProcessor& processor, Control& control, const juce::String& paramId)
    {
        // The processor's armed state decides the toggle, and the control's mark is set to match
        // it.
        if (processor.isMidiLearnArmed (paramId))
        {
            processor.cancelMidiLearn();
            control.setMidiLearnArmed (false);
        }
        else
        {
            processor.armMidiLearn (paramId);
            control.setMidiLearnArmed (true);
        }
    }

    template <typename Control>
    std::function<void()> revealInMatrix (Control& control, int destination)
    {
        // The callback can outlive the control; once the control is deleted, the current registry
        // is used instead of the control's own.
        return [safeControl = juce::Component::SafePointer<juce::Component> (&control), destination]
        {
            auto& registry = safeControl != nullptr ? ControlRegistry::forComponent (*safeControl) : ControlRegistry::current();
            registry.callOpenMatrix (destination);
        };
    }

    /** The callbacks knobs and scrub fields share, installed through each control's own setters. */
    template <typename Control>
    void installCommonCallbacks (Control& control, CorvaneAudioProcessor& processor, const juce::String& paramId, int destination)
    {
        auto& p = processor;
        // The processor is captured by reference, so it must outlive the control's callbacks.
        control.setModulationSourceMenu (menuSourceNames(), [&p, destination] (int source) { assignRoute (p, source, destination); });
        control.setModulationSummary ([&p, destination] { return describeModulationFor (p, destination); },
                                      [&p, destination] { clearRoutesToDestination (p, destination); });

        // std::function needs copyable callables; the shared owner lets the four callbacks work on
        // one DepthEdit, which is destroyed with the last of them, and its DepthGesture then ends
        // any open gesture.
        auto edit = std::shared_ptr<DepthEdit> (new DepthEdit { processor, destination });
        control.setModulationDepthCallbacks ([edit] { return edit->get(); },
                                             [edit] { edit->begin(); },
                                             [edit] (float value) { edit->set (value); },
                                             [edit] { edit->end(); });
        control.setModulationColour ([&p, destination] { return ringColourFor (p, destination); });
        // The SafePointer keeps a late MIDI-learn click from touching a deleted control.
        control.setOnMidiLearn ([&p, safeControl = juce::Component::SafePointer<Control> (&control), paramId]
                                {
                                    if (safeControl != nullptr)
                                        toggleMidiLearn (p, *safeControl, paramId);
                                });
        control.setOnRevealInMatrix (revealInMatrix (control, destination));
    }
} // namespace

void pruneKnobRegistrations (ControlRegistry& registry) { ControlRegistry::prune (registry.knobs); }
void pruneScrubFieldRegistrations (ControlRegistry& registry) { ControlRegistry::prune (registry.scrubFields); }
void pruneKnobRegistrations() { pruneKnobRegistrations (ControlRegistry::current()); }
void pruneScrubFieldRegistrations() { pruneScrubFieldRegistrations (ControlRegistry::current()); }

void wireKnob (halvet::widgets::Knob& knob, CorvaneAudioProcessor& processor, const juce::String& paramId, int destination)
{
    // Registers the knob with its own editor's registry, which is where the ring refresh finds it.
    ControlRegistry::add (ControlRegistry::forComponent (knob).knobs, knob, destination);
    knob.setAcceptsModulationDrops (true);
    // Gives the knob its initial modulated mark; the ring refresh keeps the mark up to date
    // afterwards.
    knob.setModulated (hasAudibleRouteTo (processor, destination));

    auto& p = processor;
    // The knob's drop callback returns assignRoute's result, while the scrub field's callback
    // discards it.
    knob.setOnModulationSourceDropped ([&p, destination] (int source) { return assignRoute (p, source, destination); });
    installCommonCallbacks (knob, processor, paramId, destination);
    knob.setModulationOverlays ([&p, destination] { return modulationOverlaysFor (p, destination); });
}

void wireScrubField (halvet::widgets::ScrubField& field, CorvaneAudioProcessor& processor, const juce::String& paramId,
                     int destination)
{
    ControlRegistry::add (ControlRegistry::forComponent (field).scrubFields, field, destination);
    field.setAcceptsModulationDrops (true);

    auto& p = processor;
    field.setOnModulationSourceDropped ([&p, destination] (int source) { assignRoute (p, source, destination); });
    installCommonCallbacks (field, processor, paramId, destination);
}

juce::String describeModulationFor (CorvaneAudioProcessor& processor, int destination)
{
    auto& tree = processor.apvts;
    // Slots are scanned in order and the first one that qualifies gives the text. Its source must
    // lie in firstMenuSource..lastMenuSource, it must reach the destination, and its depth must be
    // audible.
    for (int slot = 1; slot <= slotCount; ++slot)
    {
        const auto source = choiceIndexOf (tree, modSourceParameterId (slot));
        if (source < firstMenuSource || source > lastMenuSource)
            continue;

        const auto target = findTargetForDestination (processor, slot, destination);
        if (target <= 0)
            continue;

        const auto depth = realValueOf (tree, modDepthParameterId (slot, target));
        if (! isAudibleDepth (depth))
            continue;

        // The percent is taken from the magnitude and always printed with a plus, e.g. a depth of
        // -0.42 gives 42.
        const auto percent = juce::roundToInt (std::abs (depth) * 100.0f);
        return "Modulating: " + juce::String (modulationSources[(size_t) source].name)
               + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + halvet::widgets::withUnit ("+" + juce::String (percent), "%");
    }
    return {};
}

std::vector<halvet::widgets::ModulationOverlay> modulationOverlaysFor (CorvaneAudioProcessor& processor, int destination)
{
    auto& tree = processor.apvts;
    std::vector<halvet::widgets::ModulationOverlay> overlays;

    for (int slot = 1; slot <= slotCount; ++slot)
    {
        const auto source = choiceIndexOf (tree, modSourceParameterId (slot));
        // Overlays need only a source and a target on the destination: a zero depth still adds an
        // overlay, and its amount is the magnitude.
        if (source <= 0)
            continue;
        const auto target = findTargetForDestination (processor, slot, destination);
        if (target <= 0)
            continue;
        if (const auto* depth = tree.getParameter (modDepthParameterId (slot, target)))
            overlays.push_back ({ sourceColour (source), std::abs (realValueOf (*depth)), 0, 0 });
    }

    // Each macro target that names the destination adds its own overlay, with the signed depth
    // scaled by the macro's current value. The last field is 1 here and 0 for slot overlays.
    for (int macro = 1; macro <= macroCount; ++macro)
    {
        const auto value = processor.getMacroValue (macro - 1);
        for (int target = 1; target <= targetsPerSlot; ++target)
            if (choiceIndexOf (tree, macroDestParameterId (macro, target)) == destination)
                overlays.push_back ({ sourceColour (12 + macro), realValueOf (tree, macroDepthParameterId (macro, target)) * value, 0, 1 });
    }
    return overlays;
}

juce::Colour ringColourFor (CorvaneAudioProcessor& processor, int destination)
{
    // The colour comes from the first slot with a source that reaches the destination, whatever
    // its depth; when there is none, the colour is transparent.
    const auto slot = findSlotForDestination (processor, destination);
    if (slot > 0)
        if (const auto source = choiceIndexOf (processor.apvts, modSourceParameterId (slot)); source >= 0)
            return sourceColour (source);
    return juce::Colours::transparentBlack;
}
} // namespace corvane::ui::matrix
