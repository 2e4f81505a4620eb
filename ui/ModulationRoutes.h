#pragma once

class CorvaneAudioProcessor;

namespace corvane::ui::matrix
{
/** The matrix slots that modulate something: a source set and at least one target with a destination
    and a depth above 0.001 in magnitude. Each slot counts once. */
int countActiveRoutes (CorvaneAudioProcessor& processor);
} // namespace corvane::ui::matrix
