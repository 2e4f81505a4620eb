#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace corvane::ui
{
/** The controls that can be modulation targets, with the destination each edits, the two hooks back
    to the editor and the routing-mode source. Each editor owns one; controls find their own editor's
    registry through `forComponent`. Message thread only. */
class ControlRegistry
{
public:
    struct Entry
    {
        juce::WeakReference<juce::Component> control; // null once the control is gone
        int destination = 0;

        bool isLive() const { return control != nullptr && destination > 0; }
    };

    ControlRegistry() = default;
    ~ControlRegistry();

    std::vector<Entry> knobs;
    std::vector<Entry> scrubFields;
    std::function<void (int destination)> onOpenMatrix;
    std::function<void (int destination)> onDestinationHighlighted;
    int routingSource = 0;

    /** The registry last made current while it lives, else the process's fallback. */
    static ControlRegistry& current();
    static void setCurrent (ControlRegistry* registry);

    /** The registry of the editor that contains the component; `current` for one outside an editor
        (or not yet added to one, as while its editor builds it). */
    static ControlRegistry& forComponent (const juce::Component& component);

    /** Prunes the list, then gives the control the destination: replaced when it has an entry, else appended. */
    static void add (std::vector<Entry>& list, juce::Component& control, int destination);
    /** Drops the entries whose control is gone or whose destination is 0 or less, keeping the order. */
    static void prune (std::vector<Entry>& list);

    /** Calls fn (component, destination) for every live entry, in order. */
    template <typename Function>
    static void forEachLive (const std::vector<Entry>& list, Function&& fn)
    {
        for (const auto& entry : list)
            if (entry.isLive())
                fn (*entry.control.get(), entry.destination);
    }

    void callOpenMatrix (int destination) const;
    void callDestinationHighlighted (int destination) const;

private:
    JUCE_DECLARE_NON_COPYABLE (ControlRegistry)
};
} // namespace corvane::ui
