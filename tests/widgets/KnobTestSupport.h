#pragma once

// Shared fixtures of the knob family's tests: a parameter tree with the ranges the controls
// meet in the synth, mouse events with chosen modifiers, a call log and a flat menu listing.

#include "GuiTestBench.h"
#include "ParameterTreeProcessor.h"

#include <memory>
#include <vector>

namespace knobtest
{

/** "amount" 0..1 (default 0.5), "semi" -24..24 (0), "cutoff" 20..20000 (1000),
    "range5k" 0..5000 (0) and the on/off "switch" (off). */
inline std::unique_ptr<bench::ParameterTreeProcessor> makeTree()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto addFloat = [&layout] (const char* id, float lo, float hi, float def)
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                 juce::NormalisableRange<float> (lo, hi), def));
    };
    addFloat ("amount", 0.0f, 1.0f, 0.5f);
    addFloat ("semi", -24.0f, 24.0f, 0.0f);
    addFloat ("cutoff", 20.0f, 20000.0f, 1000.0f);
    addFloat ("range5k", 0.0f, 5000.0f, 0.0f);
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "switch", 1 }, "switch", false));
    return std::make_unique<bench::ParameterTreeProcessor> (std::move (layout));
}

inline void resetToDefault (bench::ParameterTreeProcessor& processor, const char* parameterId)
{
    auto* parameter = processor.tree.getParameter (parameterId);
    parameter->setValueNotifyingHost (parameter->getDefaultValue());
}

/** A mouse event with the given modifiers (buttons included) at a local position. */
inline juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods,
                                 bool wasDragged = false, juce::Point<float> downPosition = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &c, &c, now, wasDragged ? downPosition : position, now, 1, wasDragged };
}

inline juce::ModifierKeys left (int extra = 0)
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra);
}

/** Press at `from`, drag to `to` and release, with the modifiers held throughout. */
inline void dragWith (juce::Component& c, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods)
{
    c.mouseDown (eventAt (c, from, mods));
    c.mouseDrag (eventAt (c, to, mods, true, from));
    c.mouseUp (eventAt (c, to, mods, true, from));
}

/** Types into an open inline editor, then presses Return (commit) or Escape. */
inline void finishTyping (juce::TextEditor& editor, const juce::String& text, bool commit)
{
    editor.setText (text, false);
    if (commit)
        editor.onReturnKey();
    else
        editor.onEscapeKey();
}

/** Calls of installed callbacks, in order, as short texts ("begin", "set 0.5", ...). */
struct CallLog
{
    std::vector<juce::String> calls;

    std::function<void()> action (juce::String name)
    {
        return [this, name] { calls.push_back (name); };
    }

    std::function<void (float)> setter (juce::String name)
    {
        return [this, name] (float v) { calls.push_back (name + " " + juce::String (v, 4)); };
    }

    std::function<void (int)> indexed (juce::String name)
    {
        return [this, name] (int i) { calls.push_back (name + " " + juce::String (i)); };
    }

    juce::String joined() const
    {
        juce::StringArray a;
        for (const auto& c : calls)
            a.add (c);
        return a.joinIntoString (", ");
    }
};

/** A menu as lines: "3 Reset to default", "header: text", "custom 300", "---",
    "sub Modulate from: 101 Velocity | 102 Key". */
inline juce::StringArray describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add ("---");
        else if (item.isSectionHeader)
            lines.add ("header: " + item.text);
        else if (item.customComponent != nullptr)
            lines.add ("custom " + juce::String (item.itemID));
        else if (item.subMenu != nullptr)
            lines.add ("sub " + item.text + ": " + describeMenu (*item.subMenu).joinIntoString (" | "));
        else
            lines.add (juce::String (item.itemID) + " " + item.text);
    }
    return lines;
}

/** The custom component of the first custom item of a menu. */
inline juce::PopupMenu::CustomComponent* findCustomItem (const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (auto* c = it.getItem().customComponent.get())
            return c;
    return nullptr;
}

/** A component with the id anywhere in the windows on the desktop (an open menu's rows). */
inline juce::Component* findOnDesktop (const juce::String& componentId)
{
    std::function<juce::Component* (juce::Component&)> search = [&] (juce::Component& c) -> juce::Component*
    {
        if (c.getComponentID() == componentId)
            return &c;
        for (auto* child : c.getChildren())
            if (auto* found = search (*child))
                return found;
        return nullptr;
    };

    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* found = search (*desktop.getComponent (i)))
            return found;
    return nullptr;
}

inline int openModalCount()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

/** Closes any menu a test opened and lets its windows go. */
inline void closeMenus()
{
    juce::PopupMenu::dismissAllActiveMenus();
    bench::pumpUntil ([] { return openModalCount() == 0; });
}

} // namespace knobtest
