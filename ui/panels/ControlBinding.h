#pragma once

#include "ui/panels/UserEdits.h"
#include "widgets/Knob.h"
#include "widgets/ScrubField.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
using ValueFormatter = std::function<juce::String (double)>;

/** How a card's knob looks beyond its caption and text. */
namespace controlFlags
{
    enum : int
    {
        none = 0,
        bipolar = 1,        // the arc grows from the centre
        compactCaption = 2,
        largeKnob = 4,      // size class 1 instead of 0
        hidden = 8          // made, bound, but not shown until the card shows it
    };
}

/** One control of a card: what it shows and the parameter it edits. An empty formatter shows a
    choice parameter's own entry in capitals; an empty caption or tooltip leaves the control's own. */
struct ControlSpec
{
    juce::String caption;
    juce::String parameterId;
    ValueFormatter formatter;
    juce::String tooltip;
    int flags = controlFlags::none;
    double snapDeadzone = 0.0; // above 0 the knob snaps to zero within it

    bool has (int flag) const noexcept { return (flags & flag) != 0; }
};

/** A choice parameter's entry, in capitals, for the value a control shows; the ends hold beyond the list. */
ValueFormatter choiceEntryText (std::string_view parameterId);

/** A card knob: size class 0, with its caption and (when given) its value text; for knobs that edit
    no single parameter. Bound knobs come from ControlBindings::makeKnob. */
std::unique_ptr<halvet::widgets::Knob> makeCardKnob (const juce::String& caption, ValueFormatter formatter);

/** Ties a card's controls to their parameters, the one way every card does: caption, value text and
    tooltip, the slider attachment, the matrix and MIDI learn where the table makes the parameter a
    modulation destination, and the user-edit marks. Declare it after the controls it binds, so it
    lets go of them first. Message thread only. */
class ControlBindings
{
public:
    ControlBindings (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor);
    ~ControlBindings();

    /** Binds the control as its row says; binding it again replaces its earlier binding. A parameter
        the tree does not hold is a mistake in the card: it asserts, is listed in unknownParameters()
        and leaves the control unbound. */
    bool bind (halvet::widgets::Knob& knob, const ControlSpec& spec);
    bool bind (halvet::widgets::ScrubField& field, const ControlSpec& spec);

    /** Makes the knob its row's flags describe and binds it. */
    std::unique_ptr<halvet::widgets::Knob> makeKnob (const ControlSpec& spec);

    /** For controls that carry their own attachment (the envelope editors' knobs): the matrix, MIDI
        learn and user-edit marks only. */
    bool wireAttached (halvet::widgets::Knob& knob, const juce::String& parameterId);

    /** Makes and binds a knob for each spec, in order. */
    template <typename Specs>
    std::vector<std::unique_ptr<halvet::widgets::Knob>> makeKnobs (const Specs& specs)
    {
        std::vector<std::unique_ptr<halvet::widgets::Knob>> knobs;
        for (const auto& spec : specs)
            knobs.push_back (makeKnob (spec));
        return knobs;
    }

    /** The knob bound to the parameter, or null. */
    halvet::widgets::Knob* findKnob (const juce::String& parameterId) const;

    const juce::StringArray& unknownParameters() const noexcept { return unknown; }

private:
    struct ControlBinding
    {
        juce::Slider* control = nullptr;
        juce::String parameterId;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
        std::unique_ptr<userEdits::SliderTracker> tracker;
    };

    bool knows (const juce::String& parameterId);
    ValueFormatter formatterFor (const ControlSpec& spec) const;
    void attach (juce::Slider& control, const juce::String& parameterId, bool ownAttachment);
    template <typename Control>
    bool connect (Control& control, const juce::String& parameterId, bool ownAttachment);

    juce::AudioProcessorValueTreeState& parameters;
    CorvaneAudioProcessor& processor;
    std::vector<ControlBinding> bindings;
    juce::StringArray unknown;

    JUCE_DECLARE_NON_COPYABLE (ControlBindings)
};
} // namespace corvane::ui::widgets
