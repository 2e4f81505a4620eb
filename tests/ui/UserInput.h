#pragma once

#include "../widgets/GuiTestBench.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace usertest
{
/** Mouse and keys as the platform layer hands them to a window: through the window's peer, so the
    framework itself finds the component under the pointer and the one with the keyboard focus. */
class PeerInput
{
public:
    /** The window must be on the desktop (it has a peer). */
    explicit PeerInput (juce::Component& windowToUse) : window (windowToUse) {}

    juce::ComponentPeer& peer() const
    {
        auto* p = window.getPeer();
        jassert (p != nullptr);
        return *p;
    }

    /** A point of a component (any depth, any transform) in the peer's coordinates. */
    juce::Point<float> inPeer (juce::Component& component, juce::Point<float> local) const
    {
        return peer().getComponent().getLocalPoint (&component, local);
    }

    static juce::Point<float> centreOf (const juce::Component& component) { return component.getLocalBounds().toFloat().getCentre(); }

    void move (juce::Component& component, juce::Point<float> local) { send (inPeer (component, local), {}); }

    void click (juce::Component& component, juce::Point<float> local, juce::ModifierKeys mods = {})
    {
        time += 1000; // a click of its own, never the second half of a double click
        press (inPeer (component, local), mods);
    }
    void click (juce::Component& component) { click (component, centreOf (component)); }

    void rightClick (juce::Component& component, juce::Point<float> local)
    {
        const auto at = inPeer (component, local);
        send (at, {});
        send (at, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        send (at, {});
    }

    void doubleClick (juce::Component& component, juce::Point<float> local)
    {
        time += 1000;
        const auto at = inPeer (component, local);
        press (at, {});
        press (at, {});
    }
    void doubleClick (juce::Component& component) { doubleClick (component, centreOf (component)); }

    /** Press at `from`, move in steps to `to`, release there. */
    void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to, int steps = 8,
               juce::ModifierKeys mods = {})
    {
        const auto start = inPeer (component, from), end = inPeer (component, to);
        const auto down = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        send (start, mods.withoutMouseButtons());
        send (start, down);
        for (int i = 1; i <= steps; ++i)
            send (start + (end - start) * ((float) i / (float) steps), down);
        send (end, mods.withoutMouseButtons());
    }

    /** One key press, delivered to whatever has the keyboard focus (or the window when nothing has). */
    bool key (const juce::KeyPress& press) { return peer().handleKeyPress (press); }
    bool key (int keyCode, juce::ModifierKeys mods = {}, juce::juce_wchar character = 0)
    {
        return key (juce::KeyPress (keyCode, mods, character));
    }
    bool ctrlKey (juce::juce_wchar letter, juce::ModifierKeys extra = {})
    {
        const auto upper = juce::CharacterFunctions::toUpperCase (letter);
        return key (juce::KeyPress ((int) upper, extra.withFlags (juce::ModifierKeys::ctrlModifier), letter));
    }

    /** Text typed key by key. */
    void type (const juce::String& text)
    {
        for (auto c : text)
            key (juce::KeyPress ((int) c, {}, c));
    }

private:
    void press (juce::Point<float> at, juce::ModifierKeys mods)
    {
        send (at, mods.withoutMouseButtons());
        send (at, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
        showPressedButton();
        send (at, mods.withoutMouseButtons());
    }

    /** A framework button let go before it has painted itself pressed flashes instead, and ends the
        flash at a later paint by asking where the display's own pointer is. That pointer is not where
        these events are, so a second click on the button landing at that moment would be let go
        unclicked. A real press is on screen before it ends: the button under the pointer paints once. */
    static void showPressedButton()
    {
        for (auto* c = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(); c != nullptr; c = c->getParentComponent())
            if (auto* button = dynamic_cast<juce::Button*> (c))
            {
                button->createComponentSnapshot (button->getLocalBounds());
                return;
            }
    }

    void send (juce::Point<float> at, juce::ModifierKeys mods)
    {
        // Each event a little later than the last, as a real pointer's are; a double click needs two
        // clicks close together, which these still are.
        time += 20;
        juce::ModifierKeys::currentModifiers = mods;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, time);
        bench::pumpMessages (1);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace usertest
