/*
 * Builds one oscillator's card from its wave cells, knobs, DCW envelope and picture, and keeps the
 * card in step with the parameters. Listeners resync the wave cells and the follow state. A 15 Hz
 * timer refreshes the route chip by polling the modulation slots. For oscillator 2, the "follow"
 * relation veils the card, dims its controls and disables most of them. The chip then names
 * oscillator 1 instead of a route. Parameter ids are the "osc1" or "osc2" prefix plus a suffix.
 */
#include "ui/panels/OscCard.h"

#include "dsp/ModulationIds.h"
#include "dsp/ModulationTables.h"
#include "dsp/ParameterTable.h"
#include "dsp/WaveformTable.h"
#include "processor/CorvaneAudioProcessor.h"
#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "ui/Icons.h"
#include "ui/Retheme.h"
#include "ui/ValueFormatters.h"
#include "ui/matrix/ModulationRoutes.h"
#include "ui/panels/DetuneBar.h"
#include "ui/panels/EnvelopeWiring.h"
#include "ui/panels/SoundFormatters.h"
#include "widgets/DimmedLook.h"

namespace corvane::ui::widgets
{
namespace
{
    // Each card's wave cells form a radio group of their own.
    int nextRadioGroup()
    {
        // The counter is shared by every card, so the first card gets group 4001, the next 4002,
        // and so on.
        static int counter = 4000;
        return ++counter;
    }

    // Matches the upper-cased source name by substring, in this order, and the first match wins. A
    // name with DCW and both digits gives dcw1Env, and an unknown name falls back to lfo1.
    juce::String sourceKeyFor (juce::String name)
    {
        name = name.toUpperCase();
        if (name.contains ("LFO")) return "lfo1";
        if (name.contains ("VEL")) return "velocity";
        if (name.contains ("KEY")) return "key";
        if (name.contains ("WHEEL")) return "modwheel";
        if (name.contains ("AFTER")) return "aftertouch";
        if (name.contains ("DCW") && name.contains ("1")) return "dcw1Env";
        if (name.contains ("DCW") && name.contains ("2")) return "dcw2Env";
        return "lfo1";
    }

    // Depth as signed whole percent: 0.35 gives "+35", -0.2 gives "-20", and 0 gives "+0".
    juce::String depthLabel (float depth)
    {
        const auto n = juce::roundToInt (depth * 100.0f);
        return (n >= 0 ? "+" : "") + juce::String (n);
    }

    // Gives the component the whole cell.
    void placeCentred (juce::Component& c, juce::Rectangle<int> cell) { c.setBounds (cell); }
} // namespace

OscCard::OscCard (CorvaneAudioProcessor& owner, int oscillator)
    : parameters (owner.apvts), oscIndex (oscillator), prefix ("osc" + juce::String (oscillator)),
      bindings (owner.apvts, owner)
{
    applyHierarchyTier (*this, HierarchyTier::primary);
    waveRadioGroup = nextRadioGroup();
    // Oscillator 1's card copies from 2; any other index copies from 1.
    const auto other = juce::String (oscIndex == 1 ? 2 : 1), self = juce::String (oscIndex);

    title = std::make_unique<halvet::widgets::SectionTitle> ("Osc " + self);
    addAndMakeVisible (*title);

    // Only oscillator 2 gets a relation selector; relationChoice stays null for oscillator 1.
    if (oscIndex == 2)
    {
        relationChoice = std::make_unique<halvet::widgets::HeaderChoice> (parameters, "oscRelation", "Osc relation");
        relationChoice->getComboBox().setTooltip ("Oscillator relationship");
        addAndMakeVisible (*relationChoice);
    }

    sourceChip = std::make_unique<SourceChip> ("off", "");
    sourceChip->setDraggable (false);
    sourceChip->setCompact (true);
    sourceChip->setEmpty (true);
    // Added hidden; refreshSourceChip decides when it shows.
    addChildComponent (*sourceChip);

    copyButton = std::make_unique<halvet::widgets::IconButton> ("Copy OSC " + other + " to OSC " + self, iconPainter (IconId::copy, 14));
    copyButton->setTooltip ("Copy OSC " + other + " settings to OSC " + self);
    copyButton->onClick = [this] { copyFromOther(); };
    addAndMakeVisible (*copyButton);

    dcwVisualiser = std::make_unique<DcwVisualiser> (parameters, oscIndex);
    addAndMakeVisible (*dcwVisualiser);

    for (int i = 0; i < dsp::numWaveforms; ++i)
    {
        auto& cell = waveCells[(size_t) i];
        cell = std::make_unique<WaveCell> (i);
        cell->setRadioGroupId (waveRadioGroup, juce::dontSendNotification);
        cell->setClickingTogglesState (true);
        // A click goes through selectWave, which writes the parameter and resyncs every cell.
        cell->onClick = [this, i] { selectWave (i); };
        addAndMakeVisible (*cell);
    }

    using namespace controlFlags;
    // The row order fixes knob indices: 0 to 2 form the pitch row, 3 is shape and 4 is level.
    // resized and getLevelKnob rely on this order.
    const ControlSpec rows[] = {
        { "SEMI", id ("Semitone"), semitoneLabel, "Osc " + self + " semitone", bipolar | compactCaption, 0.5 },
        { "FINE", id ("Fine"), formatFineCents, "Osc " + self + " fine pitch", bipolar | compactCaption, 1.0 },
        { "PW", id ("PulseWidth"), formatPercent, "Osc " + self + " pulse width", compactCaption },
        { "SHAPE", id ("DcwDepth"), formatPercent, "Phase distortion", compactCaption | largeKnob },
        { "OSC LVL", id ("Level"), formatLevelDecibels, "Osc " + self + " mix level", compactCaption | largeKnob, 0.5 },
    };
    knobs = bindings.makeKnobs (rows);
    for (auto& knob : knobs)
        addAndMakeVisible (*knob);

    dcwEnvelope = std::make_unique<AdsrEnvelopeEditor> (parameters, id ("DcwAttack"), id ("DcwDecay"), id ("DcwSustain"), id ("DcwRelease"));
    dcwEnvelope->setCaptions ({ "A", "D", "S", "R" });
    dcwEnvelope->setGraphHeight (36, 44);
    for (auto* knob : dcwEnvelope->knobs())
        knob->setCompactCaption (true);
    addAndMakeVisible (*dcwEnvelope);
    wireEnvelopeKnobs (*dcwEnvelope, bindings, prefix + "Dcw");

    waveListener = halvet::widgets::AsyncParamListener::forComponent (parameters, { id ("Wave") }, *this, [] (OscCard& c) { c.syncWaveCells(); });
    relationListener = halvet::widgets::AsyncParamListener::forComponent (parameters, { "oscRelation" }, *this,
                                                                         [] (OscCard& c) { c.refreshFollowState(); });
    // Sets the initial state, because the listeners fire only on later changes.
    syncWaveCells();
    refreshSourceChip();
    refreshFollowState();
    // Polls the routes, since no listener here covers the modulation slots.
    startTimerHz (15);
}

// Stops the poll before members are destroyed.
OscCard::~OscCard() { stopTimer(); }

void OscCard::syncWaveCells()
{
    auto* wave = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (id ("Wave")));
    // A missing wave parameter, or one that is not a choice, highlights cell 0.
    const auto index = wave != nullptr ? wave->getIndex() : 0;
    for (int i = 0; i < dsp::numWaveforms; ++i)
        waveCells[(size_t) i]->setToggleState (i == index, juce::dontSendNotification);
}

void OscCard::selectWave (int index)
{
    auto* wave = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (id ("Wave")));
    // A click on the current wave, or with no parameter, only restores the radio highlight.
    if (wave == nullptr || wave->getIndex() == index)
    {
        syncWaveCells();
        return;
    }
    const userEdits::Scope userEdit (parameters, wave->paramID);
    // Wrapping the write in a gesture lets the host record it as one edit.
    wave->beginChangeGesture();
    wave->setValueNotifyingHost (wave->convertTo0to1 ((float) index));
    wave->endChangeGesture();
    syncWaveCells();
}

void OscCard::copyFromOther()
{
    const auto source = juce::String ("osc") + (oscIndex == 1 ? "2" : "1");
    // Copies normalised values suffix by suffix and skips any suffix that lacks either parameter.
    for (const auto& suffix : DetuneBar::oscParameterSuffixes())
    {
        auto* from = parameters.getParameter (source + suffix);
        auto* to = parameters.getParameter (id (suffix));
        if (from == nullptr || to == nullptr)
            continue;
        to->beginChangeGesture();
        to->setValueNotifyingHost (from->getValue());
        to->endChangeGesture();
    }
}

void OscCard::refreshFollowState()
{
    auto* relation = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("oscRelation"));
    // Only oscillator 2 follows, and only while the relation selects "follow".
    setFollowing (oscIndex == 2 && relation != nullptr && relation->getIndex() == dsp::choiceIndex ("oscRelation", "follow"));
}

void OscCard::setFollowing (bool shouldFollow)
{
    // Returns when the state is unchanged, so repeated refreshes neither re-tier nor repaint.
    if (shouldFollow == following)
        return;
    following = shouldFollow;
    applyHierarchyTier (*this, following ? HierarchyTier::utility : HierarchyTier::primary);
    // The veil below says who controls the card; the title keeps its room for "OSC 2".
    halvet::widgets::setDimmed (*dcwVisualiser, following);
    halvet::widgets::setDimmed (*sourceChip, following);
    std::vector<juce::Component*> disabled { copyButton.get(), dcwEnvelope.get() };
    for (auto& knob : knobs)
        disabled.push_back (knob.get());
    for (auto& cell : waveCells)
        disabled.push_back (cell.get());
    for (auto* c : disabled)
    {
        halvet::widgets::setDimmed (*c, following);
        c->setEnabled (! following);
    }
    // Puts the "OSC1" chip up on entry and restores the route chip on exit.
    refreshSourceChip();
    repaint();
}

OscCard::RouteInfo OscCard::describeRoute (int destination)
{
    // The first slot with a source that reaches the destination, through its first target there.
    for (size_t slot = 0; slot < routes.sources.size(); ++slot)
    {
        const auto* source = routes.sources[slot];
        if (source == nullptr || source->getIndex() == dsp::ModSource::off)
            continue;
        for (size_t target = 0; target < routes.slots.dests[slot].size(); ++target)
            if (const auto* dest = routes.slots.dests[slot][target]; dest != nullptr && dest->getIndex() == destination)
            {
                const auto* depth = routes.slots.depths[slot][target];
                // A matching target without a depth parameter returns empty info, even if later
                // slots would match.
                if (depth == nullptr)
                    return {};
                // Pairs the source's choice name with the real depth.
                return { source->choices[source->getIndex()], depth->convertFrom0to1 (depth->getValue()) };
            }
    }
    return {};
}

void OscCard::showChip (bool shouldShow)
{
    if (sourceChip->isVisible() == shouldShow)
        return;
    sourceChip->setVisible (shouldShow);
    // Lays out again, because the detail row's layout depends on whether the chip shows.
    resized();
}

void OscCard::refreshSourceChip()
{
    juce::String key, label;
    if (following)
    {
        key = "osc1Follow";
        label = "OSC1";
    }
    else
    {
        const auto level = describeRoute (dsp::destinationIndexForParameter (id ("Level")));
        const auto dcw = describeRoute (dsp::destinationIndexForParameter (id ("DcwDepth")));
        const RouteInfo* chosen = nullptr;
        // Level wins ties. With level at -0.3 and DCW at 0.5, DCW is chosen; an empty route has
        // depth 0.
        if (level.sourceName.isNotEmpty() && std::abs (level.depth) >= std::abs (dcw.depth))
            chosen = &level;
        else if (dcw.sourceName.isNotEmpty())
            chosen = &dcw;
        if (chosen == nullptr)
        {
            showChip (false);
            chipKey.clear();
            chipLabel.clear();
            return;
        }
        key = sourceKeyFor (chosen->sourceName);
        label = depthLabel (chosen->depth);
    }
    // Calls setSource only on a change, so the 15 Hz poll does not reset the chip each tick.
    if (key != chipKey || label != chipLabel)
    {
        sourceChip->setSource (key, label, false);
        chipKey = key;
        chipLabel = label;
    }
    showChip (true);
}

void OscCard::paint (juce::Graphics& g) { SectionFrame::paint (g); }

void OscCard::paintOverChildren (juce::Graphics& g)
{
    if (! following)
        return;
    // Below the detail row, whose relation selector leaves the follow mode.
    const juce::Rectangle<float> veil (8.0f, 58.0f, (float) juce::jmax (0, getWidth() - 16), (float) juce::jmax (0, getHeight() - 66));
    if (veil.isEmpty())
        return;

    g.setColour (tokens::bg::ground.withMultipliedAlpha (0.34f));
    g.fillRoundedRectangle (veil, 2.0f);
    g.setColour (tokens::accent::primary.withMultipliedAlpha (0.22f));
    g.drawRoundedRectangle (veil.reduced (0.5f), 2.0f, 1.0f);

    // The notice sits on a rule in the gap between the DCW picture and the wave cells, where it
    // covers no control.
    const auto dcw = dcwVisualiser->getBounds().toFloat();
    // Halfway between the picture's bottom (62 + 126 = 188) and the wave cells' top (232), which
    // gives y = 210.
    const auto lineY = (dcw.getBottom() + (float) waveCells.front()->getY()) / 2.0f;
    g.setColour (tokens::accent::primary.withMultipliedAlpha (0.72f));
    g.drawLine (dcw.getX(), lineY, dcw.getRight(), lineY, 1.0f);

    const juce::String text ("CONTROLLED BY OSC 1");
    const auto font = fontForRole (FontRole::microLabel);
    // Text width plus 16 px of padding, capped at the picture's width.
    const auto pillWidth = juce::jmin (dcw.getWidth(), std::ceil (font.getStringWidthFloat (text)) + 16.0f);
    const juce::Rectangle<float> pill (dcw.getCentreX() - pillWidth / 2.0f, lineY - 9.0f, pillWidth, 18.0f);
    g.setColour (tokens::bg::surface2.withMultipliedAlpha (0.94f));
    g.fillRoundedRectangle (pill, 2.0f);
    g.setColour (tokens::accent::primary.withMultipliedAlpha (0.62f));
    g.drawRoundedRectangle (pill.reduced (0.5f), 2.0f, 1.0f);
    g.setFont (font);
    g.setColour (tokens::accent::primaryText);
    g.drawText (text, pill.toNearestInt(), juce::Justification::centred, false);
}

void OscCard::resized()
{
    // The title row holds the title and the copy button; the row below it the route chip on the
    // left and oscillator 2's relation selector on the right, so the title is never cut short.
    const juce::Rectangle<int> titleRow (20, 8, 164, 22), detailRow (20, 34, 164, 22);
    // Empty rectangles are skipped, so no child is given a zero size.
    const auto place = [] (juce::Component& c, juce::Rectangle<int> r) { if (! r.isEmpty()) c.setBounds (r); };

    auto rest = titleRow;
    place (*copyButton, rest.removeFromRight (22));
    rest.removeFromRight (8);
    // The title gets the 164 px row minus the 22 px button and an 8 px gap, 134 px.
    place (*title, rest);

    auto details = detailRow;
    if (sourceChip->isVisible())
        place (*sourceChip, details.removeFromLeft (52).withSizeKeepingCentre (52, 18));
    if (relationChoice != nullptr)
    {
        details.removeFromLeft (8);
        // After the 52 px chip and an 8 px gap, 104 px remain. The selector takes its ideal width,
        // limited to between 62 px and that space.
        place (*relationChoice, details.removeFromRight (juce::jlimit (62, details.getWidth(), relationChoice->getIdealWidth())));
    }

    dcwVisualiser->setBounds (16, 62, 172, 126);
    dcwEnvelope->setBounds (232, 16, 172, 120);

    const juce::Rectangle<int> grid (16, 232, 172, 56);
    // (172 - 32) / 5 = 28 px wide and (56 - 8) / 2 = 24 px high, with 8 px gaps between cells.
    const auto cellW = (grid.getWidth() - 32) / 5, cellH = (grid.getHeight() - 8) / 2;
    for (int i = 0; i < 10; ++i)
    {
        const auto col = i % 5, rowIndex = i / 5;
        const auto x = grid.getX() + col * (cellW + 8), y = grid.getY() + rowIndex * (cellH + 8);
        // The last column and row stretch to the grid edge to absorb rounding.
        const auto w = col == 4 ? grid.getRight() - x : cellW, h = rowIndex == 1 ? grid.getBottom() - y : cellH;
        waveCells[(size_t) i]->setBounds (x, y, w, h);
    }

    const juce::Rectangle<int> block (232, 136, 172, 159);
    // Three 39 px knobs with 11 px gaps make 139 px, centred at x = 248.
    const auto firstRow = juce::Rectangle<int> (block.getX() + (block.getWidth() - 139) / 2, block.getY(), 139, 69);
    auto r1 = firstRow;
    for (size_t i = 0; i < 3; ++i)
    {
        placeCentred (*knobs[i], r1.removeFromLeft (39));
        r1.removeFromLeft (11);
    }
    // Two 55 px knobs with an 18 px gap make 128 px. The height is capped by the block: 295 - 205
    // - 12 = 78.
    auto r2 = juce::Rectangle<int> (block.getX() + (block.getWidth() - 128) / 2, firstRow.getBottom() + 12, 128,
                                    juce::jmin (78, block.getBottom() - firstRow.getBottom() - 12));
    placeCentred (*knobs[3], r2.removeFromLeft (55));
    r2.removeFromLeft (18);
    placeCentred (*knobs[4], r2.removeFromLeft (55));
}
} // namespace corvane::ui::widgets
