#pragma once

#include "Theme.h"

namespace juce
{
class Button;
}

namespace halvet::widgets
{

enum class SurfaceKind : int
{
    command = 0,
    destructiveCommand,
    iconCommand,
    choice,
    menuChoice,
    stepper,
    toggle,
    textInput,
    valueInput,
    scrubValue,
    readout,
    value,
    icon,
    waveCell,
    statusChip,
    row,
    macro,
    plot
};

/** What a painted control looks like this frame; filled by the control for each paint. */
struct SurfaceState
{
    bool hovered = false;
    bool pressed = false;
    bool selected = false;
    bool toggled = false;
    bool focused = false;
    bool enabled = true;
    bool dimmed = false;
    bool targetHighlight = false;
    bool targetOutline = false;
    bool live = false;
    bool liveAlternate = false;
    bool hasError = false;
    bool hasWarning = false;
    SurfaceKind kind = SurfaceKind::command;

    /** One number for the state, by priority (disabled 6, pressed 2, focused 3, ... idle 0). */
    int resolve() const;
    /** Toggled, selected or live: the control shows its active surface and indicator bar. */
    bool isActive() const { return toggled || selected || live || liveAlternate; }
};

struct SurfacePalette
{
    theme::SurfaceRole surface;
    theme::SurfaceRole activeSurface;
    theme::ColourRole indicator;
    float radius;
    bool insetBar;
};

SurfacePalette surfacePaletteFor (SurfaceKind kind);

/** What a button shows of its pointer, keyboard focus and enabled state; the caller adds how its
    toggle state shows (toggled or selected). */
SurfaceState buttonSurfaceState (const juce::Button& button, SurfaceKind kind, bool highlighted, bool down);

/** Paints the control's surface and layers its state decorations on top. */
void paintSurface (juce::Graphics& g, juce::Rectangle<float> area, const SurfaceState& state);

} // namespace halvet::widgets
