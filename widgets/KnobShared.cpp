/*
 * Shared pieces of the knob and scrub-field controls: the context menu built from a
 * ModulationHooks set, the mapping of a chosen result back to a source entry or a common action,
 * and small helpers for attachments, drag sensitivity, drop descriptions and tooltips.
 * buildModulationMenu decides which rows appear from which hooks are set. A caller passes the
 * result to sourceEntryForMenuResult and performSharedMenuAction, and handles itself what neither
 * claims (paste, enter value, remove modulation). The depth row is a custom menu item that reports
 * drags through the hooks' begin, set and end callbacks and closes the menu on release.
 */
#include "KnobShared.h"
#include "Typography.h"

#include <cmath>

namespace halvet::widgets
{
namespace
{
    /** The menu's depth row: drag along it to set the depth of the first route. It closes the
        menu itself when the button is released. */
    class DepthSliderItem : public juce::PopupMenu::CustomComponent
    {
    public:
        // Passing false keeps the menu open on a click so a drag can run, and mouseUp closes it
        // instead. A transparent colour falls back to white, and the starting depth is clamped to
        // -1..1 so the thumb starts on the track.
        DepthSliderItem (juce::Colour colourToUse, float initialDepth, std::function<void()> begin,
                         std::function<void (float)> set, std::function<void()> end)
            : juce::PopupMenu::CustomComponent (false),
              colour (colourToUse.isTransparent() ? juce::Colours::white : colourToUse),
              depth (juce::jlimit (-1.0f, 1.0f, initialDepth)),
              onBegin (std::move (begin)),
              onSet (std::move (set)),
              onEnd (std::move (end))
        {
            setComponentID ("depthSlider");
            setSize (depth_slider::width, depth_slider::height);
        }

        void getIdealSize (int& idealWidth, int& idealHeight) override
        {
            idealWidth = depth_slider::width;
            idealHeight = depth_slider::height;
        }

        // dragging records that onBegin ran, so mouseUp calls onEnd only after a matching begin.
        // The press itself already sets a depth.
        void mouseDown (const juce::MouseEvent& e) override
        {
            dragging = true;
            if (onBegin)
                onBegin();
            updateFrom (e.position.x);
        }

        void mouseDrag (const juce::MouseEvent& e) override { updateFrom (e.position.x); }

        void mouseUp (const juce::MouseEvent&) override
        {
            if (dragging && onEnd)
                onEnd();
            dragging = false;

            // Only a row inside an open menu can close it.
            if (getParentComponent() != nullptr)
                triggerMenuItem();
        }

        // The track runs 8 px in from each side, with depth 0 at its centre, and the fill spans
        // from the centre to the thumb. For the 200 px width, half is 92 and x0 is 100, so depth
        // -0.5 puts the thumb at 54 and the fill over 54..100.
        void paint (juce::Graphics& g) override
        {
            const auto b = getLocalBounds().toFloat();
            const auto trackWidth = juce::jmax (b.getWidth() - 16.0f, 0.0f);
            const auto half = trackWidth / 2.0f;
            const auto x0 = b.getX() + 8.0f + half;
            const auto yc = b.getY() + 8.0f + juce::jmax (b.getHeight() - 16.0f, 0.0f) / 2.0f;
            const auto thumbX = x0 + half * depth;

            g.setColour (juce::Colours::white.withAlpha (0.18f));
            g.fillRoundedRectangle ({ b.getX() + 8.0f, yc - 1.0f, trackWidth, 2.0f }, 1.0f);
            g.setColour (juce::Colours::white.withAlpha (0.35f));
            g.fillRect (juce::Rectangle<float> (x0 - 0.5f, yc - 4.0f, 1.0f, 8.0f));

            g.setColour (colour.withAlpha (dragging ? 1.0f : 0.85f));
            g.fillRoundedRectangle ({ juce::jmin (x0, thumbX), yc - 2.0f, std::abs (thumbX - x0), 4.0f }, 2.0f);
            g.setColour (colour);
            g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ thumbX, yc }));

            g.setColour (juce::Colours::white.withAlpha (0.8f));
            g.setFont (typography::font (5));
            g.drawText (depth_slider::text (depth), getLocalBounds(), juce::Justification::centredRight, false);
        }

    private:
        // Each press or drag position sets the depth absolutely, not relative to where the drag
        // began, then reports it and repaints.
        void updateFrom (float x)
        {
            depth = depth_slider::depthAt (x, (float) getWidth());
            if (onSet)
                onSet (depth);
            repaint();
        }

        juce::Colour colour;
        float depth;
        bool dragging = false;
        std::function<void()> onBegin;
        std::function<void (float)> onSet;
        std::function<void()> onEnd;
    };
} // namespace

juce::String twoDecimalText (double value)
{
    return juce::String (value, 2);
}

juce::String ModulationHooks::description() const
{
    return describeModulation ? describeModulation() : juce::String();
}

juce::Colour ModulationHooks::ringColour() const
{
    return ringColourProvider ? ringColourProvider() : juce::Colours::transparentBlack;
}

// The sources submenu appears only when there are names and onSourceChosen is set. A non-empty
// description adds a header, the depth row when depthGet and depthSet exist, and Remove modulation
// when clearModulation is set. The four value rows are added unconditionally.
juce::PopupMenu buildModulationMenu (const ModulationHooks& hooks, bool midiLearnArmed)
{
    juce::PopupMenu menu;

    if (! hooks.sourceNames.isEmpty() && hooks.onSourceChosen)
    {
        juce::PopupMenu sources;
        // Entry i gets id menuFirstSource + i, so the first name is 101; sourceEntryForMenuResult
        // reverses this.
        for (int i = 0; i < hooks.sourceNames.size(); ++i)
            sources.addItem (menuFirstSource + i, hooks.sourceNames[i], true, false);

        const auto description = hooks.description();
        if (description.isNotEmpty())
        {
            menu.addSectionHeader (description);
            if (hooks.canEditDepth())
            {
                menu.addCustomItem (menuDepthSlider,
                                    std::make_unique<DepthSliderItem> (hooks.ringColour(), hooks.depthGet(),
                                                                       hooks.depthBegin, hooks.depthSet, hooks.depthEnd));
                menu.addSeparator();
            }
            menu.addSubMenu ("Modulate from", sources, true);
            if (hooks.clearModulation)
                menu.addItem (menuRemoveModulation, "Remove modulation");
            menu.addSeparator();
        }
        else
        {
            menu.addSubMenu ("Modulate from", sources, true);
        }
    }

    if (hooks.onMidiLearn)
        menu.addItem (menuMidiLearn, midiLearnArmed ? "Cancel MIDI learn" : "MIDI learn");

    menu.addItem (menuResetToDefault, "Reset to default");
    menu.addItem (menuCopyValue, "Copy value");
    menu.addItem (menuPasteValue, "Paste value");
    menu.addItem (menuEnterValue, "Enter value...");

    if (hooks.onRevealInMatrix)
    {
        menu.addSeparator();
        menu.addItem (menuRevealInMatrix, "Reveal in matrix");
    }
    return menu;
}

// Example: 101 gives entry 1, and 103 gives 3 when there are three names. A result of 0 gives
// -100, and any id past the list gives 0.
int sourceEntryForMenuResult (const ModulationHooks& hooks, int result)
{
    const auto entry = result - menuFirstSource + 1;
    return entry >= 1 && entry <= hooks.sourceNames.size() ? entry : 0;
}

// Returns false for paste, enter value, remove modulation, depth and source results, which the
// caller handles.
bool performSharedMenuAction (const ModulationHooks& hooks, juce::Slider& slider, int result)
{
    switch (result)
    {
        case menuMidiLearn:
            if (hooks.onMidiLearn)
                hooks.onMidiLearn();
            return true;
        case menuResetToDefault:
        {
            // The drag notification brackets the change like a user drag, so listeners see one
            // complete edit. The double-click return value serves as the default.
            const juce::Slider::ScopedDragNotification userEdit (slider);
            slider.setValue (slider.getDoubleClickReturnValue(), juce::sendNotificationSync);
            return true;
        }
        case menuCopyValue:
            juce::SystemClipboard::copyTextToClipboard (juce::String (slider.getValue()));
            return true;
        case menuRevealInMatrix:
            if (hooks.onRevealInMatrix)
                hooks.onRevealInMatrix();
            return true;
        default:
            return false;
    }
}

ContextMenuGuard::~ContextMenuGuard()
{
    // Only one menu is open at a time: when this control's is open, it is the active one.
    if (*open)
        juce::PopupMenu::dismissAllActiveMenus();
}

// Checks the parameter first, so an unknown id yields null instead of an attachment.
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    attachSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& slider)
{
    if (state.getParameter (parameterId) == nullptr)
        return nullptr;
    return std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider);
}

// Uses a 1 px threshold and no offset. The false argument stops the user from switching between
// velocity and normal dragging with a key.
void applyVelocityParameters (juce::Slider& slider, bool fine)
{
    slider.setVelocityModeParameters (fine ? 0.1 : 1.0, 1, 0.0, false,
                                      (juce::ModifierKeys::Flags) (juce::ModifierKeys::ctrlModifier
                                                                   | juce::ModifierKeys::altModifier));
}

// Ints pass through unchecked, so callers test the result with isModulationSourceId. A string key
// maps to its position plus one (lfo1 gives 5). Other types and unknown keys give 0.
int sourceIdFromDescription (const juce::var& description)
{
    if (description.isInt() || description.isInt64())
        return (int) description;

    if (description.isString())
    {
        static const char* const keys[] = { "velocity", "key", "modwheel", "aftertouch", "lfo1", "dcw1Env", "dcw2Env" };
        const auto text = description.toString();
        for (int i = 0; i < (int) std::size (keys); ++i)
            if (text == keys[i])
                return i + 1;
    }
    return 0;
}

bool isModulationSourceId (int id)
{
    return id >= 1 && id <= 7;
}

juce::String composeTooltip (const juce::String& base, const juce::String& extra)
{
    if (extra.isEmpty())
        return base;
    return base.isEmpty() ? extra : base + "\n" + extra;
}

// This inverts the thumb placement in paint. For width 200, half is 92, so x 146 gives (146 - 100)
// / 92 = 0.5, and x 0 clamps to -1. The divisor is at least 1, so a narrow item never divides by
// zero.
float depth_slider::depthAt (float x, float itemWidth)
{
    const auto half = juce::jmax (itemWidth - 16.0f, 0.0f) / 2.0f;
    return juce::jlimit (-1.0f, 1.0f, (x - (8.0f + half)) / juce::jmax (half, 1.0f));
}

// std::nearbyint rounds in the current rounding mode (to nearest, ties to even, by default). So
// 0.354 shows +35%, and -0.004 rounds to 0 and shows +0%.
juce::String depth_slider::text (float depth)
{
    const auto percent = (int) std::nearbyint (depth * 100.0f);
    return (percent >= 0 ? "+" : "") + juce::String (percent) + "%";
}

} // namespace halvet::widgets
