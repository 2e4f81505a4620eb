#pragma once

class CorvaneAudioProcessor;

namespace corvane::ui
{
class ControlRegistry;
}

namespace corvane::ui::matrix
{
/** Slots with a source and at least one destination reached with a depth that counts. */
int countActiveRoutes (CorvaneAudioProcessor& processor);

/** Sets every registered knob's ring from the live slot outputs and macro values, and its
    modulated mark; repaints only knobs whose ring moved visibly or whose mark changed. */
void refreshModulationRings (CorvaneAudioProcessor& processor, ControlRegistry& registry);
void refreshModulationRings (CorvaneAudioProcessor& processor);
} // namespace corvane::ui::matrix
