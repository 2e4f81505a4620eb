#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace halvet::widgets
{

/** The default readout of the knob family: the value with two decimals. */
juce::String twoDecimalText (double value);

/** What the editor's modulation wiring installs on a knob or scrub field. The control holds no
    processor: it reaches the modulation matrix only through these. Any of them may be empty. */
struct ModulationHooks
{
    juce::StringArray sourceNames;                     // entries of "Modulate from"
    std::function<void (int)> onSourceChosen;          // 1-based entry index
    std::function<juce::String()> describeModulation;  // one line; empty: nothing to show
    std::function<void()> clearModulation;
    std::function<float()> depthGet;                   // first routed depth
    std::function<void()> depthBegin;
    std::function<void (float)> depthSet;              // -1..1
    std::function<void()> depthEnd;
    std::function<juce::Colour()> ringColourProvider;  // transparent: the theme's ring colour
    std::function<void()> onMidiLearn;
    std::function<void()> onRevealInMatrix;

    /** `describeModulation`'s text, empty when it is not set. */
    juce::String description() const;
    /** The provider's colour, transparent black when it is not set. */
    juce::Colour ringColour() const;
    bool canEditDepth() const { return depthGet && depthSet; }
};

/** Item ids of the knob's and scrub field's context menu. */
enum ModulationMenuId : int
{
    menuMidiLearn = 2,
    menuResetToDefault = 3,
    menuCopyValue = 4,
    menuPasteValue = 5,
    menuEnterValue = 6,
    menuRevealInMatrix = 7,
    menuRemoveModulation = 8,
    menuFirstSource = 101,
    menuDepthSlider = 300
};

/** The context menu for the hooks' current state; building it calls `describeModulation` and,
    for the depth slider, `depthGet` and `ringColourProvider`. */
juce::PopupMenu buildModulationMenu (const ModulationHooks& hooks, bool midiLearnArmed);

/** The 1-based source entry a menu result stands for, 0 when it is not a source entry. */
int sourceEntryForMenuResult (const ModulationHooks& hooks, int result);

/** Acts on the results every such control treats alike (MIDI learn, reset, copy, reveal) and
    tells whether the result was one of them. */
bool performSharedMenuAction (const ModulationHooks& hooks, juce::Slider& slider, int result);

/** Shows a control's context menu asynchronously. The result reaches the control only while it
    exists, and a menu still open when the control goes (a card rebuilt meanwhile) is closed. */
class ContextMenuGuard
{
public:
    ContextMenuGuard() = default;
    ~ContextMenuGuard();

    template <typename Control>
    void show (Control& control, juce::PopupMenu menu, void (Control::*onResult) (int))
    {
        *open = true;
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control),
                            [safe = juce::Component::SafePointer<Control> (&control), onResult, flag = open] (int result)
                            {
                                *flag = false;
                                if (auto* c = safe.getComponent())
                                    (c->*onResult) (result);
                            });
    }

    bool isOpen() const noexcept { return *open; }

private:
    std::shared_ptr<bool> open = std::make_shared<bool> (false);

    JUCE_DECLARE_NON_COPYABLE (ContextMenuGuard)
};

/** A slider attachment for the parameter, or none when the tree has no such parameter. Make the
    new one before dropping the old, so the control is never left unbound in between. */
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    attachSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& slider);

/** The velocity-drag settings of a press: sensitivity 0.1 when fine, else 1.0; modes never swap
    by key. */
void applyVelocityParameters (juce::Slider& slider, bool fine);

/** Calls a copy of `callback`, so that the owner may delete the control inside it, and tells
    whether the control still exists afterwards. */
template <typename Callback, typename... Args>
bool invokeGuarded (juce::Component& control, Callback callback, Args&&... args)
{
    juce::Component::SafePointer<juce::Component> alive (&control);
    if (callback)
        callback (std::forward<Args> (args)...);
    return alive != nullptr;
}

/** Runs `action` on the control from the message loop, unless the control is gone by then. */
template <typename Control>
void postToControl (Control& control, std::function<void (Control&)> action)
{
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<Control> (&control),
                                      action = std::move (action)]
                                     {
                                         if (auto* c = safe.getComponent())
                                             action (*c);
                                     });
}

/** The source id 1..7 a modulation drag carries: an int as it is, a source key by name,
    anything else 0. */
int sourceIdFromDescription (const juce::var& description);
bool isModulationSourceId (int id);

/** The owner's tooltip, then the extra text on its own line (no line feed after an empty base). */
juce::String composeTooltip (const juce::String& base, const juce::String& extra);

/** The menu's depth slider row: geometry and text, shared with its tests. */
namespace depth_slider
{
    constexpr int width = 200, height = 24;

    /** Depth -1..1 at an x position of an item of the given width (left end -1, centre 0). */
    float depthAt (float x, float itemWidth);
    /** "+0%", "+35%", "-35%": the rounded percentage, ties to even, "+" when not negative. */
    juce::String text (float depth);
} // namespace depth_slider

} // namespace halvet::widgets
