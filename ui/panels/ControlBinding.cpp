/*
 * Ties card controls to their parameters in one place. bind sets up how a control looks (caption,
 * value text, tooltip, knob styling). It then calls connect, which checks that the tree holds the
 * parameter, attaches the slider and its user-edit tracker through attach, and wires modulation
 * destinations into the matrix. ControlBindings keeps one record per control in a vector, so
 * binding a control again reuses and replaces its record instead of adding another. Parameter ids
 * the tree lacks are collected in unknown rather than bound.
 */
#include "ui/panels/ControlBinding.h"

#include "dsp/ModulationTables.h"
#include "dsp/ParameterTable.h"
#include "ui/matrix/KnobWiring.h"

namespace corvane::ui::widgets
{
// Looks the row up once and captures it in the formatter; the lambda checks the row again, so in a
// build without assertions an id with no choice row yields empty text instead of a null
// dereference.
ValueFormatter choiceEntryText (std::string_view parameterId)
{
    const auto* row = dsp::findParameter (parameterId);
    jassert (row != nullptr && row->choices.count > 0);
    return [row] (double value)
    {
        if (row == nullptr || row->choices.count <= 0)
            return juce::String();
        // The value is rounded, then clamped to the list. For a three-entry choice, 2.6 and 7.0
        // both show entry 2, and -1 shows entry 0.
        const auto entry = dsp::choiceEntry (*row, juce::jlimit (0, row->choices.count - 1, juce::roundToInt (value)));
        return juce::String::fromUTF8 (entry.data(), (int) entry.size()).toUpperCase();
    };
}

std::unique_ptr<halvet::widgets::Knob> makeCardKnob (const juce::String& caption, ValueFormatter formatter)
{
    // Passes the same constructor arguments makeKnob uses for a spec with no flags set.
    auto knob = std::make_unique<halvet::widgets::Knob> (0, false, false);
    knob->setCaption (caption);
    if (formatter)
        knob->setValueFormatter (std::move (formatter));
    return knob;
}

ControlBindings::ControlBindings (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& owner)
    : parameters (tree), processor (owner)
{
}

ControlBindings::~ControlBindings()
{
    // Trackers and attachments hold their controls; they go first.
    bindings.clear();
}

// Returns true when the tree holds the id. Otherwise it records the id once in unknown
// (addIfNotAlreadyThere drops duplicates) and asserts, so a card with a bad id still runs in
// release with that control left unbound.
bool ControlBindings::knows (const juce::String& parameterId)
{
    if (parameters.getParameter (parameterId) != nullptr)
        return true;
    unknown.addIfNotAlreadyThere (parameterId);
    jassertfalse; // a card binds a parameter the tree does not hold
    return false;
}

// Picks the value text in order: the spec's own formatter, then a choice parameter's entry text,
// then an empty formatter, which present skips so the control keeps its own text.
ValueFormatter ControlBindings::formatterFor (const ControlSpec& spec) const
{
    if (spec.formatter)
        return spec.formatter;
    // The parameter table decides whether a parameter is a choice; a row with no choices falls
    // through to no formatter.
    if (const auto* row = dsp::findParameter (spec.parameterId.toStdString()); row != nullptr && row->choices.count > 0)
        return choiceEntryText (row->id.view());
    return {};
}

void ControlBindings::attach (juce::Slider& control, const juce::String& parameterId, bool ownAttachment)
{
    // Controls are matched by address, so binding the same slider again finds its existing record.
    auto found = std::find_if (bindings.begin(), bindings.end(), [&control] (const auto& b) { return b.control == &control; });
    // A control bound for the first time gets a fresh, empty record at the end of the vector.
    auto& binding = found != bindings.end() ? *found : bindings.emplace_back();
    // The old attachment goes first: while it listens, the new one's first update would write its parameter.
    binding.tracker.reset();
    binding.attachment.reset();
    binding.control = &control;
    binding.parameterId = parameterId;
    // With ownAttachment false (the wireAttached path), the control's own attachment is left to
    // its owner, and the record holds none.
    if (ownAttachment)
        binding.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, parameterId, control);
    // The tracker is made whether or not this record owns the attachment, so controls with their
    // own attachment still get user-edit marks.
    binding.tracker = std::make_unique<userEdits::SliderTracker> (control, parameters, parameterId);
}

namespace
{
    // Applies only what the spec supplies. An empty caption or tooltip, an empty formatter, a
    // missing compactCaption flag and a zero deadzone each leave the knob's current setting.
    void present (halvet::widgets::Knob& knob, const ControlSpec& spec, ValueFormatter formatter)
    {
        if (spec.caption.isNotEmpty())
            knob.setCaption (spec.caption);
        if (formatter)
            knob.setValueFormatter (std::move (formatter));
        if (spec.tooltip.isNotEmpty())
            knob.setTooltip (spec.tooltip);
        if (spec.has (controlFlags::compactCaption))
            knob.setCompactCaption (true);
        if (spec.snapDeadzone > 0.0)
            knob.setSnapToZero (true, spec.snapDeadzone);
    }

    // Scrub fields take only the caption, value text and tooltip; flags and the snap deadzone do
    // not apply to them.
    void present (halvet::widgets::ScrubField& field, const ControlSpec& spec, ValueFormatter formatter)
    {
        if (spec.caption.isNotEmpty())
            field.setLabel (spec.caption);
        if (formatter)
            field.setValueFormatter (std::move (formatter));
        if (spec.tooltip.isNotEmpty())
            field.setTooltipText (spec.tooltip);
    }

    // These overloads let the connect template pick the matrix wiring for its control type at
    // compile time.
    void wireToMatrix (halvet::widgets::Knob& knob, CorvaneAudioProcessor& processor, const juce::String& id, int destination)
    {
        matrix::wireKnob (knob, processor, id, destination);
    }

    void wireToMatrix (halvet::widgets::ScrubField& field, CorvaneAudioProcessor& processor, const juce::String& id, int destination)
    {
        matrix::wireScrubField (field, processor, id, destination);
    }
} // namespace

// Runs the steps shared by both control types: refuse an unknown parameter, attach the slider and
// tracker, then wire any modulation destination.
template <typename Control>
bool ControlBindings::connect (Control& control, const juce::String& parameterId, bool ownAttachment)
{
    // An unknown id returns before attach runs, so the attachment and tracker from any earlier
    // binding of this control stay as they were.
    if (! knows (parameterId))
        return false;
    attach (control, parameterId, ownAttachment);
    // The table decides: destinations join the matrix and MIDI learn, other parameters do not.
    if (const auto destination = dsp::destinationIndexForParameter (parameterId); destination > 0)
        wireToMatrix (control, processor, parameterId, destination);
    return true;
}

// Presentation comes first and is applied even when the parameter turns out to be unknown.
bool ControlBindings::bind (halvet::widgets::Knob& knob, const ControlSpec& spec)
{
    present (knob, spec, formatterFor (spec));
    return connect (knob, spec.parameterId, true);
}

bool ControlBindings::bind (halvet::widgets::ScrubField& field, const ControlSpec& spec)
{
    present (field, spec, formatterFor (spec));
    return connect (field, spec.parameterId, true);
}

// The largeKnob flag picks size class 1, and the bipolar flag sets the second argument. The knob
// is returned even when binding fails; it is then simply unattached.
std::unique_ptr<halvet::widgets::Knob> ControlBindings::makeKnob (const ControlSpec& spec)
{
    auto knob = std::make_unique<halvet::widgets::Knob> (spec.has (controlFlags::largeKnob) ? 1 : 0,
                                                         spec.has (controlFlags::bipolar), false);
    bind (*knob, spec);
    return knob;
}

// Returns the first Knob bound to the id, in binding order; a scrub field bound to the same id is
// skipped by the dynamic_cast.
halvet::widgets::Knob* ControlBindings::findKnob (const juce::String& parameterId) const
{
    for (const auto& binding : bindings)
        if (binding.parameterId == parameterId)
            if (auto* knob = dynamic_cast<halvet::widgets::Knob*> (binding.control))
                return knob;
    return nullptr;
}

// Goes straight to connect with ownAttachment false, so no caption, formatter or tooltip is
// applied and the knob keeps its own attachment.
bool ControlBindings::wireAttached (halvet::widgets::Knob& knob, const juce::String& parameterId)
{
    return connect (knob, parameterId, false);
}
} // namespace corvane::ui::widgets
