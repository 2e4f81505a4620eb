/*
 * Builds the sub oscillator card, where one SHAPE knob from 1 to 11 stands for two choice
 * parameters: 1 is the sine mode, and 2 to 11 select the "pd" mode with subWave 0 to 9. A user
 * turn writes both choices. Asynchronous listeners on subMode and subWave move the knob back
 * without writing, guarded by updatingShape. A listener on subLevel dims the card while the level
 * sits at or below the sub floor.
 */
#include "ui/panels/SubCard.h"

#include "dsp/ParameterTable.h"
#include "processor/CorvaneAudioProcessor.h"
#include "ui/Retheme.h"
#include "ui/ValueFormatters.h"
#include "ui/matrix/ModulationRoutes.h"
#include "ui/panels/MutedLook.h"
#include "ui/panels/SoundFormatters.h"

namespace corvane::ui::widgets
{
namespace
{
    // Returns a choice parameter's index, or the fallback when the ID is missing or is not a
    // choice.
    int choiceIndexOr (juce::AudioProcessorValueTreeState& tree, const char* id, int fallback)
    {
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id)))
            return choice->getIndex();
        return fallback;
    }
} // namespace

SubCard::SubCard (CorvaneAudioProcessor& owner)
    : parameters (owner.apvts), bindings (owner.apvts, owner)
{
    applyHierarchyTier (*this, HierarchyTier::utility);
    title = std::make_unique<halvet::widgets::SectionTitle> ("Sub");
    addAndMakeVisible (*title);

    // The SHAPE knob is not bound to one parameter; shapeChangedByUser and syncShapeKnob map it by
    // hand.
    shapeKnob = makeCardKnob ("SHAPE", subShapeLabel);
    shapeKnob->setTooltip ("Sub wave");
    shapeKnob->setRange (1.0, 11.0, 1.0);
    shapeKnob->onValueChange = [this] { shapeChangedByUser(); };

    const ControlSpec rows[] = {
        { "LEVEL", "subLevel", formatSubLevelDecibels, "Sub level" },
        { "DIRT", "subDriveSend", formatPercent, "Sub dirt" },
    };
    boundKnobs = bindings.makeKnobs (rows);

    knobRow = std::make_unique<halvet::widgets::KnobRow> (0);
    knobRow->setSpacing (6);
    juce::Array<juce::Component*> items { shapeKnob.get() };
    for (auto& knob : boundKnobs)
        items.add (knob.get());
    knobRow->setItems (items);
    addAndMakeVisible (*knobRow);

    levelListener = halvet::widgets::AsyncParamListener::forComponent (parameters, { "subLevel" }, *this,
                                                                      [] (SubCard& card) { card.refreshMutedLook(); });
    shapeListener = halvet::widgets::AsyncParamListener::forComponent (parameters, { "subMode", "subWave" }, *this,
                                                                      [] (SubCard& card) { card.syncShapeKnob(); });
    syncShapeKnob();
    refreshMutedLook();
}

SubCard::~SubCard() = default;

void SubCard::syncShapeKnob()
{
    constexpr auto sine = dsp::choiceIndex ("subMode", "sine");
    // A missing subMode yields a fallback that is not the sine, so the knob then follows subWave.
    // For example, any non-sine mode with subWave 3 sets the knob to 5.
    const auto value = choiceIndexOr (parameters, "subMode", sine + 1) == sine ? 1 : 2 + choiceIndexOr (parameters, "subWave", 0);
    // While this flag is set, shapeChangedByUser ignores the knob, so syncing never writes the
    // choices back.
    const juce::ScopedValueSetter<bool> guard (updatingShape, true);
    shapeKnob->setValue (value, juce::dontSendNotification);
    repaint();
}

void SubCard::shapeChangedByUser()
{
    if (updatingShape)
        return;
    const auto n = juce::roundToInt (shapeKnob->getValue());
    if (n <= 0)
        return;
    // The sine leaves the stored wave alone, so turning back finds it again.
    matrix::setChoiceIndex (parameters, "subMode", n == 1 ? dsp::choiceIndex ("subMode", "sine") : dsp::choiceIndex ("subMode", "pd"));
    if (n >= 2)
        matrix::setChoiceIndex (parameters, "subWave", n - 2);
    // Reads the stored choices back so the knob shows what the tree now holds.
    syncShapeKnob();
}

void SubCard::refreshMutedLook()
{
    auto* level = parameters.getParameter ("subLevel");
    if (level == nullptr)
        return;
    // Compares in decibels rather than the normalised value; a level exactly at the floor counts
    // as muted.
    muted = level->convertFrom0to1 (level->getValue()) <= subLevelFloorDb;
    applyMutedLook (*this, *title, { knobRow.get() }, muted);
}

void SubCard::resized()
{
    SectionFrame::resized();
    const auto w = getWidth(), h = getHeight();
    title->setBounds (20, 8, juce::jmax (0, w - 40), juce::jmax (0, juce::jmin (22, h - 8)));
    juce::Rectangle<int> body (8, 38, juce::jmax (0, w - 16), juce::jmax (0, h - 38));
    // The knob row takes up to 96 px at the bottom of the body, below the 38 px header.
    knobRow->setBounds (body.removeFromBottom (juce::jmin (96, body.getHeight())));
}
} // namespace corvane::ui::widgets
