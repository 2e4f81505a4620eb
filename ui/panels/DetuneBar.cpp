/*
 * Builds the oscillator link panel: a title, six bound knobs and a detune unit selector in two
 * rows. The detune knob is rebound between the cents and hertz detune parameters whenever
 * detuneMode changes; the value is converted only when the user picked the unit in the selector.
 * The panel also listens to both oscillators' parameters. While oscRelation is "edit", it copies
 * each user-made change to the matching parameter of the other oscillator, and a copying flag
 * keeps that copy from echoing back. The relation also chooses the accent line painted under the
 * title.
 */
#include "ui/panels/DetuneBar.h"

#include "dsp/ParameterTable.h"
#include "processor/CorvaneAudioProcessor.h"
#include "ui/ColourTokens.h"
#include "ui/Retheme.h"
#include "ui/ValueFormatters.h"
#include "ui/matrix/ModulationRoutes.h"
#include "ui/panels/SoundFormatters.h"

namespace corvane::ui::widgets
{
namespace
{
    // Centres the knob at most 44 wide in the cell, pins it to the cell's top and caps its height
    // at 96. For example, a 60 by 118 cell gives a 44 by 96 knob at x plus 8.
    void placeKnob (juce::Component& knob, juce::Rectangle<int> cell)
    {
        knob.setBounds (cell.withSizeKeepingCentre (juce::jmin (44, cell.getWidth()), cell.getHeight())
                            .withY (cell.getY())
                            .withHeight (juce::jmin (96, cell.getHeight())));
    }

    // Splits a row in three: the first cell takes a third, the second takes the same width if it
    // fits, and the third takes the rest, so leftover pixels go to the last cell. A 100 wide row
    // gives 33, 33 and 34.
    std::array<juce::Rectangle<int>, 3> threeCells (juce::Rectangle<int> row)
    {
        auto first = row.removeFromLeft (row.getWidth() / 3);
        auto second = row.removeFromLeft (juce::jmin (row.getWidth(), first.getWidth()));
        return { first, second, row };
    }
} // namespace

const juce::StringArray& DetuneBar::oscParameterSuffixes()
{
    // Each suffix is joined to osc1 and osc2 in addOscSyncListeners.
    static const juce::StringArray suffixes { "Wave", "DcwDepth", "DcwAttack", "DcwDecay", "DcwSustain",
                                              "DcwRelease", "Level", "PulseWidth", "Semitone", "Fine" };
    return suffixes;
}

DetuneBar::DetuneBar (CorvaneAudioProcessor& owner)
    : parameters (owner.apvts), bindings (owner.apvts, owner)
{
    applyHierarchyTier (*this, HierarchyTier::secondary);
    title = std::make_unique<halvet::widgets::SectionTitle> ("Osc Link");
    addAndMakeVisible (*title);

    // The detune knob follows "detuneMode" between its two parameters; see syncDetuneBinding.
    const ControlSpec rows[] = {
        { "DETUNE", "osc2Detune", formatDetuneCents, "Osc 2 detune" },
        { "DRIFT", "oscDrift", formatPercent, "Oscillator drift" },
        { "PHASE", "osc2PhaseOffset", formatPhaseDegrees, "Osc 2 phase offset" },
        { "STEREO", "stereoWidth", formatPercent, "Stereo width" },
        { "MORPH", "pdMorphAmount", formatPercent, "Wave morph" },
        { "MODE", "mode", {}, "Osc combine mode" },
    };
    // knobs follows rows. Index 0 is the detune knob that syncDetuneBinding rebinds, and resized
    // relies on this order; MODE's empty formatter falls back to the choice's entry text.
    knobs = bindings.makeKnobs (rows);
    for (auto& knob : knobs)
        addAndMakeVisible (*knob);

    detuneUnitChoice = std::make_unique<halvet::widgets::HeaderChoice> (parameters, "detuneMode", "Detune unit");
    detuneUnitChoice->getComboBox().setTooltip ("Detune unit");
    // The bar listens to the combo box itself, so comboBoxChanged can tell a user's pick from a
    // change pushed from the parameter.
    detuneUnitChoice->getComboBox().addListener (this);
    addAndMakeVisible (*detuneUnitChoice);

    // Units convert only when the user picks them here; a preset or the host changing the unit
    // rebinds the knob and leaves both detune values as stored.
    detuneModeListener = halvet::widgets::AsyncParamListener::forComponent (
        parameters, { "detuneMode" }, *this, [] (DetuneBar& bar) { bar.syncDetuneBinding (std::exchange (bar.unitChangedByUser, false)); });
    // A relation change needs only a repaint, since paint reads the relation directly.
    relationListener = halvet::widgets::AsyncParamListener::forComponent (parameters, { "oscRelation" }, *this,
                                                                         [] (DetuneBar& bar) { bar.repaint(); });
    addOscSyncListeners();
    // boundDetuneId starts empty, so this first call always binds the knob, and it binds without
    // converting.
    syncDetuneBinding (false);
}

// The parameter listeners were added directly, so they are removed by hand here, along with the
// combo box listener.
DetuneBar::~DetuneBar()
{
    for (auto* p : watchedOscParameters)
        p->removeListener (this);
    watchedOscParameters.clear();
    detuneUnitChoice->getComboBox().removeListener (this);
}

void DetuneBar::addOscSyncListeners()
{
    // Builds ids such as osc1Wave and osc2Fine: 2 oscillators times 10 suffixes gives 20 ids.
    for (const auto* oscillator : { "osc1", "osc2" })
        for (const auto& suffix : oscParameterSuffixes())
            oscSyncIds.add (oscillator + suffix);

    // Only parameters the tree holds are listened to and stored, so the destructor removes exactly
    // those.
    for (const auto& id : oscSyncIds)
        if (auto* p = parameters.getParameter (id))
        {
            p->addListener (this);
            watchedOscParameters.add (p);
        }
}

// Only the user's own edits in the editor are mirrored: preset and state loads, undo, morphs,
// randomising, auditions and automation never open a user edit, so they reach the oscillators as stored.
void DetuneBar::parameterValueChanged (int parameterIndex, float)
{
    // Automation may call from the audio thread; the user's edits arrive on the message thread only.
    if (! juce::MessageManager::existsAndIsCurrentThread() || copying)
        return;
    // Finds the changed parameter by index and copies it only while that parameter has an open
    // user edit; any other change reaches the oscillator without being mirrored.
    for (auto* p : watchedOscParameters)
        if (p->getParameterIndex() == parameterIndex && userEdits::isEditing (parameters, p->paramID))
        {
            copyToTwin (p->paramID);
            return;
        }
}

// The selector also reports the parameter's own changes (preset loads, the host); only a choice that
// differs from the parameter, made before the parameter follows it, is the user's.
void DetuneBar::comboBoxChanged (juce::ComboBox* box)
{
    if (auto* mode = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("detuneMode")))
        if (box->getSelectedItemIndex() != mode->getIndex())
            unitChangedByUser = true;
}

// Returns -1 when oscRelation is missing or is not a choice parameter.
int DetuneBar::relationIndex() const
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("oscRelation")))
        return choice->getIndex();
    return -1;
}

bool DetuneBar::isRelationEdit() const { return relationIndex() == dsp::choiceIndex ("oscRelation", "edit"); }
bool DetuneBar::isRelationFollow() const { return relationIndex() == dsp::choiceIndex ("oscRelation", "follow"); }

void DetuneBar::copyToTwin (const juce::String& parameterId)
{
    if (! isRelationEdit())
        return;

    // Swaps the four-character oscillator prefix, so osc1Level becomes osc2Level; an id with
    // neither prefix is ignored.
    juce::String twinId;
    if (parameterId.startsWith ("osc1"))
        twinId = "osc2" + parameterId.substring (4);
    else if (parameterId.startsWith ("osc2"))
        twinId = "osc1" + parameterId.substring (4);
    else
        return;

    auto* source = parameters.getParameter (parameterId);
    auto* twin = parameters.getParameter (twinId);
    // Normalised values within 0.000001 of each other count as equal, which skips needless writes.
    if (source == nullptr || twin == nullptr || std::abs (source->getValue() - twin->getValue()) <= 0.000001f)
        return;

    // copying stays true during the write, so the parameterValueChanged call that the twin's
    // change triggers returns without copying back.
    const juce::ScopedValueSetter<bool> guard (copying, true);
    // The copy is wrapped in its own begin and end gesture around the host notification.
    twin->beginChangeGesture();
    twin->setValueNotifyingHost (source->getValue());
    twin->endChangeGesture();
}

void DetuneBar::syncDetuneBinding (bool convert)
{
    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("detuneMode"));
    // A missing or non-choice detuneMode falls back to cents.
    const auto inCents = mode == nullptr || mode->getIndex() == dsp::choiceIndex ("detuneMode", "ct");
    const juce::String target = inCents ? "osc2Detune" : "osc2DetuneHz";
    // Rebinding only when the target changes means repeated notifications for the same unit leave
    // the knob alone.
    if (target == boundDetuneId)
        return;

    // Converts only on a user pick, and only after a first binding when both parameters exist. The
    // real value is read from the old parameter and written to the new one through
    // detuneCentsToHertz or detuneHertzToCents.
    if (convert && boundDetuneId.isNotEmpty() && parameters.getParameter (target) != nullptr
        && parameters.getParameter (boundDetuneId) != nullptr)
    {
        const auto current = (double) matrix::realValueOf (parameters, boundDetuneId);
        const auto carried = target == "osc2DetuneHz" ? detuneCentsToHertz (current) : detuneHertzToCents (current);
        matrix::setRealValue (parameters, target, (float) carried);
    }

    boundDetuneId = target;
    // The empty caption and tooltip keep the knob's DETUNE caption and tooltip, so only the value
    // text follows the unit; binding again replaces the knob's earlier attachment.
    bindings.bind (getDetuneKnob(), { {}, target, inCents ? formatDetuneCents : formatDetuneHertz, {} });
}

void DetuneBar::paint (juce::Graphics& g)
{
    SectionFrame::paint (g);
    // Any relation other than follow or edit draws no line.
    const auto follow = isRelationFollow();
    if (! follow && ! isRelationEdit())
        return;

    const auto x0 = 8.0f, x1 = 8.0f + (float) juce::jmax (0, getWidth() - 16);
    g.setColour (tokens::accent::primary.withMultipliedAlpha (follow ? 0.34f : 0.2f));
    g.drawLine (x0, 34.0f, x1, 34.0f, 1.0f);
    g.setColour (tokens::accent::primary.withMultipliedAlpha (follow ? 0.9f : 0.72f));
    g.fillRoundedRectangle (x0, 33.0f, 10.0f, 2.0f, 1.0f);
    g.fillRoundedRectangle (x1 - 10.0f, 33.0f, 10.0f, 2.0f, 1.0f);
}

void DetuneBar::resized()
{
    const auto w = getWidth(), h = getHeight();
    title->setBounds (20, 8, juce::jmax (0, w - 40), juce::jmax (0, juce::jmin (22, h - 8)));

    // The body has 16-pixel margins, and its first 38 pixels are given up to the title strip.
    juce::Rectangle<int> body (16, 16, juce::jmax (0, w - 32), juce::jmax (0, h - 32));
    body.removeFromTop (juce::jmin (38, body.getHeight()));
    // The two rows plus the gap between them total 230 pixels. Half of any spare height is removed
    // above them to centre the block; for example, a 300-high body leaves 70 spare and removes 35.
    constexpr int block = 118 + 16 + 96;
    if (body.getHeight() > block)
        body.removeFromTop ((body.getHeight() - block) / 2);

    auto rowA = body.removeFromTop (juce::jmin (118, body.getHeight()));
    if (body.getHeight() > 16)
        body.removeFromTop (16);
    auto rowB = body.removeFromTop (juce::jmin (96, body.getHeight()));

    const auto a = threeCells (rowA);
    auto detuneCell = a[0];
    placeKnob (getDetuneKnob(), detuneCell);
    // The unit selector sits in whatever height of the first cell is left under the detune knob,
    // at most 52 by 22.
    detuneCell.removeFromTop (getDetuneKnob().getHeight());
    detuneUnitChoice->setBounds (detuneCell.withSizeKeepingCentre (juce::jmin (52, detuneCell.getWidth()),
                                                                   juce::jmin (22, detuneCell.getHeight())));
    const auto b = threeCells (rowB);
    // The other five knobs fill row A's last two cells and then row B's three, in knobs order
    // after detune.
    const juce::Rectangle<int> cells[] = { a[1], a[2], b[0], b[1], b[2] };
    for (size_t i = 1; i < knobs.size(); ++i)
        placeKnob (*knobs[i], cells[i - 1]);
}
} // namespace corvane::ui::widgets
