/*
 * Keeps a message-thread registry of open user edits, keyed by tree address and parameter ID, with
 * a count per key. begin and end raise and lower the count. Scope pairs them over an object's
 * life, and SliderTracker pairs them over slider drags.
 */
#include "ui/panels/UserEdits.h"

#include <map>

namespace corvane::ui::widgets::userEdits
{
namespace
{
    // Open edits per tree and parameter; a count, because two controls may share a parameter.
    std::map<std::pair<const void*, juce::String>, int>& openEdits()
    {
        static std::map<std::pair<const void*, juce::String>, int> edits;
        return edits;
    }
} // namespace

void begin (const juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++openEdits()[{ &tree, parameterId }];
}

void end (const juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& edits = openEdits();
    const auto found = edits.find ({ &tree, parameterId });
    // An end with no open edit is ignored, and the entry is erased at zero so isEditing turns
    // false.
    if (found != edits.end() && --found->second <= 0)
        edits.erase (found);
}

bool isEditing (const juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    // Off the message thread the map is not touched and the answer is false.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return false;
    return openEdits().count ({ &tree, parameterId }) > 0;
}

Scope::Scope (const juce::AudioProcessorValueTreeState& t, juce::String id) : tree (t), parameterId (std::move (id))
{
    begin (tree, parameterId);
}

Scope::~Scope() { end (tree, parameterId); }

SliderTracker::SliderTracker (juce::Slider& s, const juce::AudioProcessorValueTreeState& t, juce::String id)
    : slider (&s), tree (t), parameterId (std::move (id))
{
    s.addListener (this);
}

SliderTracker::~SliderTracker()
{
    if (auto* s = slider.getComponent())
        s->removeListener (this);
    // Closes an edit still open when the tracker dies mid-drag, so its count does not stay raised.
    if (active)
        end (tree, parameterId);
}

void SliderTracker::sliderDragStarted (juce::Slider*)
{
    // The active flag keeps repeated drag starts from counting more than once.
    if (! std::exchange (active, true))
        begin (tree, parameterId);
}

void SliderTracker::sliderDragEnded (juce::Slider*)
{
    if (std::exchange (active, false))
        end (tree, parameterId);
}
} // namespace corvane::ui::widgets::userEdits
