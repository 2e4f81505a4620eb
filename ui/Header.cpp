/*
 * Builds the editor's top bar and keeps its read-outs current. The constructor passes navigator
 * and menu-button clicks on to the public callbacks, attaches the chips to their parameters when
 * those exist, and subscribes to the sync and tempo parameters so that refreshBpm runs on a
 * change. Level, preset position and name are pushed in from outside. Each setter compares with
 * what is shown, so a repeated call does no work. Children sit at fixed design-pixel positions on
 * a vertically centred 44-pixel row.
 */
#include "ui/Header.h"

#include "dsp/ParameterTable.h"
#include "processor/CorvaneAudioProcessor.h"
#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "ui/Icons.h"
#include "widgets/SurfaceStylePainters.h"
#include "widgets/UnitText.h"

namespace corvane::ui
{
namespace
{
constexpr int rowHeight = 44;
constexpr int chipValueStyle = 6;

// Reads the parameter's atomic raw value. An unknown id gives the fallback.
float rawValueOr (juce::AudioProcessorValueTreeState& parameters, const char* id, float fallback)
{
    auto* raw = parameters.getRawParameterValue (id);
    return raw != nullptr ? raw->load() : fallback;
}

bool isLfoSynced (juce::AudioProcessorValueTreeState& parameters)
{
    // A choice parameter is compared by its index with the "sync" entry. Otherwise the raw value
    // is tested, which is 0 when the parameter is absent.
    constexpr auto syncEntry = dsp::choiceIndex ("lfo1Sync", "sync");
    auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("lfo1Sync"));
    if (parameter != nullptr)
        return parameter->getIndex() == syncEntry;
    return dsp::selectsEntry (rawValueOr (parameters, "lfo1Sync", 0.0f), syncEntry);
}
} // namespace

Header::MenuButton::MenuButton()
    : halvet::widgets::IconButton ("menu", [] (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
                                   {
                                       // Keeps the glyph about 18 px wide. A 44-px area gives an
                                       // inset of (44 - 18) / 2 = 13, and an area narrower than 18
                                       // px gets none.
                                       drawIcon (g, IconId::menu, area, colour, juce::jmax (0.0f, (area.getWidth() - 18.0f) / 2.0f));
                                   })
{
    setSize (44, 44);
    setTitle ("Workflow & settings");
    setTooltip ("Workflow menu");
}

// For example, 99.54 gives "99.5" and 128.6 gives "129".
juce::String Header::formatTempo (double bpm) { return bpm < 100.0 ? juce::String (bpm, 1) : juce::String (juce::roundToInt (bpm)); }

juce::String Header::formatLevel (double decibels)
{
    if (decibels <= -59.5)
        return juce::String::fromUTF8 ("\xe2\x88\x92\xe2\x88\x9e dB");
    // Uses a plain hyphen for negatives, and a value that rounds to zero, such as -0.04, reads as
    // zero.
    return halvet::widgets::withUnit (formatSignedValue (decibels, 1, false, false, false), "dB");
}

float Header::meterLevelFor (float decibels)
{
    // Levels under the meter's silence floor pin to the floor and levels above its top pin to the
    // top; anything between passes unchanged.
    return decibels < halvet::widgets::PeakLevelMeter::silence ? halvet::widgets::PeakLevelMeter::silence
                                                              : juce::jmin (decibels, halvet::widgets::PeakLevelMeter::scaleTop);
}

Header::Header (CorvaneAudioProcessor& p) : processor (p), parameters (p.apvts)
{
    addAndMakeVisible (navigator);
    navigator.onPrevious = [this] { if (onPrevious) onPrevious(); };
    navigator.onNext = [this] { if (onNext) onNext(); };
    navigator.onBrowse = [this] { if (onBrowse) onBrowse(); };

    addAndMakeVisible (bpmChip);
    bpmChip.setValueTextStyle (chipValueStyle);
    if (parameters.getParameter ("lfoSyncBpm") != nullptr)
        bpmChip.attachToParameter (parameters, "lfoSyncBpm");
    // refreshBpm replaces this formatter whenever the sync state changes.
    bpmChip.setValueFormatter ([] (double value) { return formatTempo (value); });

    addAndMakeVisible (masterChip);
    masterChip.setValueTextStyle (chipValueStyle);
    if (parameters.getParameter ("outputGain") != nullptr)
        masterChip.attachToParameter (parameters, "outputGain");
    masterChip.setTooltip ("Master output");
    masterChip.setValueFormatter ([] (double value) { return formatLevel (value); });

    addAndMakeVisible (meter);
    addAndMakeVisible (menuButton);
    menuButton.onClick = [this] { if (onMenu) onMenu(); };

    // Bound to this component; it calls refreshBpm asynchronously when either parameter changes.
    tempoListener = halvet::widgets::AsyncParamListener::forComponent (parameters, { "lfo1Sync", "lfoSyncBpm" }, *this,
                                                                       [] (Header& header) { header.refreshBpm(); });
    // An empty shown label never equals "SYNC" or "BPM", so the first refreshBpm always sets the
    // label, formatter and tooltip.
    tempoLabel = {};
    refreshBpm();
}

Header::~Header()
{
    // The listener is dropped first, so no tempo refresh can arrive while the members are being
    // destroyed.
    tempoListener.reset();
    onMenu = {};
    onBrowse = {};
    onNext = {};
    onPrevious = {};
}

void Header::refreshBpm()
{
    const auto synced = isLfoSynced (parameters);
    const juce::String label = synced ? "SYNC" : "BPM";
    // The audio thread publishes the host tempo it ran at (falling back to the modulation tempo, then 120).
    const auto syncedTempo = synced ? (double) processor.getPublishedTempo() : 0.0;
    // In free mode only the label matters, because the attached chip follows the value itself. In
    // sync mode the published tempo must also match the shown one.
    if (label == tempoLabel && (! synced || juce::approximatelyEqual (syncedTempo, shownSyncedTempo)))
        return; // the timer calls this 20 times a second: repaint only on a change

    tempoLabel = label;
    shownSyncedTempo = syncedTempo;
    bpmChip.setLabel (label);
    // While synced, the chip is disabled and its formatter ignores the slider value, showing the
    // captured tempo instead.
    bpmChip.setEnabled (! synced);
    if (synced)
        bpmChip.setValueFormatter ([syncedTempo] (double) { return formatTempo (syncedTempo); });
    else
        bpmChip.setValueFormatter ([] (double value) { return formatTempo (value); });
    bpmChip.setTooltip (synced ? "Host tempo" : "Modulation tempo");
    bpmChip.repaint();
}

juce::String Header::getTempoText() const
{
    // Built from the chip's shown state, so label "SYNC" with tempo 120 gives "SYNC 120".
    const auto state = bpmChip.currentState();
    return state.label + " " + state.value;
}

void Header::setOutputLevel (float decibels) { meter.setLevel (meterLevelFor (decibels)); }

// The editor's timer feeds these 20 times a second: the navigator repaints only on a change.
void Header::setPresetPosition (int index, int count)
{
    if (index == shownIndex && count == shownCount)
        return;
    shownIndex = index;
    shownCount = count;
    // A preset outside the factory list (a user preset) has no position in it.
    navigator.setPositionLabel (index < 1 ? "USER" : "");
    // For a user preset setPosition is not called, so the index and count are not passed to the
    // navigator.
    if (index >= 1)
        navigator.setPosition (index, count);
}

void Header::setPresetName (juce::String name)
{
    if (name != navigator.getPresetName())
        navigator.setPresetName (std::move (name));
}

void Header::paint (juce::Graphics& g)
{
    halvet::widgets::paintRail (g, getLocalBounds(), halvet::theme::SurfaceRole::railHeader);
    // Centres the 44-px row, so a 60-px-tall header gives rowY = 8.
    const auto rowY = (getHeight() - rowHeight) / 2;
    const auto brand = tokenColour ("accent.brand", {});
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (16.0f, (float) rowY, 44.0f, 44.0f, 12.0f);
        g.reduceClipRegion (clip);
        // The 36-px logo sits 4 px inside the 44-px rounded clip on every side.
        drawIcon (g, IconId::logo, juce::Rectangle<float> (20.0f, (float) rowY + 4.0f, 36.0f, 36.0f), brand, 0.0f);
    }
    drawRoleText (g, FontRole::heading, "CORVANE", juce::Rectangle<int> (68, rowY, 84, rowHeight), brand,
                  juce::Justification::centredLeft);
}

void Header::resized()
{
    const auto rowY = (getHeight() - rowHeight) / 2;
    // Leaves 12-px gaps between the menu, navigator, tempo chip and master chip (204 to 216, 744
    // to 756, 960 to 972), and 8 px before the meter.
    menuButton.setBounds (160, rowY, 44, rowHeight);
    navigator.setBounds (216, rowY, 528, rowHeight);
    bpmChip.setBounds (756, rowY, 204, rowHeight);
    // The meter keeps the margin the logo keeps on the left.
    masterChip.setBounds (972, rowY, 272, rowHeight);
    meter.setBounds (1252, rowY, 16, rowHeight);
}
} // namespace corvane::ui
