#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class CorvaneAudioProcessor;

namespace corvane::ui
{
class ControlRegistry;
}

namespace corvane::ui::matrix
{
/** One destination on screen, as the source assignment menu lists it. */
struct DestinationOption
{
    int destination;
    juce::String name;
};

/** Every live registered knob, then scrub field, in registry order; unnamed ones are numbered. */
std::vector<DestinationOption> collectDestinations (ControlRegistry& registry);
std::vector<DestinationOption> collectDestinations();

/** The menu a source chip opens: routing mode (for a real source) and every destination on screen. */
void showSourceAssignmentMenu (juce::Component& anchor, juce::AudioProcessorValueTreeState& tree,
                               juce::String sourceKey, juce::String label);

/** Acts on the assignment menu's answer: 199 enters routing mode, 200 + n routes to options[n]. */
void applySourceAssignment (CorvaneAudioProcessor& processor, ControlRegistry& registry, int source,
                            const std::vector<DestinationOption>& options, int menuResult);

/** Every registered knob's drag now sets the depth of the route from source to its destination;
    the first drag creates the route. A source of 0 or less leaves routing mode. */
void enterRoutingMode (CorvaneAudioProcessor& processor, int source, ControlRegistry& registry);
void enterRoutingMode (CorvaneAudioProcessor& processor, int source);
/** Ends a routing drag in progress, then gives every knob back its own parameter. */
void exitRoutingMode (ControlRegistry& registry);
void exitRoutingMode();

/** Lights every registered control while a source is dragged, or clears them all. */
void setDragHighlight (ControlRegistry& registry, bool on, juce::Colour colour);
} // namespace corvane::ui::matrix
