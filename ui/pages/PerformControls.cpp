/*
 * Builds and lays out the perform page's strip of voice and phrase controls, and keeps its buttons
 * in step with the processor. The constructor configures the chips, the button row and the choice
 * boxes, refreshes once and starts a 24 Hz timer. Each tick re-reads phrase playback, hold,
 * performance mode and retrigger into the buttons, but only while the page is not hidden. Mode and
 * retrigger clicks write a parameter inside a change gesture and then refresh, so the tabs show
 * the stored value rather than their own toggled state. resized records six title areas that paint
 * later fills with the group titles.
 */
#include "ui/pages/PerformControls.h"
#include "ui/HiddenPage.h"

#include "ui/RowSlicer.h"
#include "ui/TimeText.h"
#include "widgets/Theme.h"
#include "widgets/Typography.h"

namespace corvane::ui::widgets
{
namespace
{
// Indexed like groupTitleAreas: entries 0, 1, 2 and 5 sit on the first title row, and 3 and 4 on
// the second.
const char* const groupTitles[] { "VOICE", "PHRASE", "MODE", "KEY", "ARP", "RELEASE" };

// Cuts a group of `count` members across `width` pixels with gaps of 8; the last takes the rest.
std::vector<juce::Rectangle<int>> splitGroup (juce::Rectangle<int>& row, int width, int count)
{
    // The group is never wider than what is left of the row, so a narrow row squeezes its members
    // instead of overrunning.
    auto group = row.removeFromLeft (juce::jmin (width, row.getWidth()));
    // The member width comes from the requested width, not the clamped one: 304 over 3 gives (304
    // - 16) / 3 = 96 each.
    const auto member = (width - 8 * (count - 1)) / count;
    std::vector<juce::Rectangle<int>> members;
    for (int i = 0; i < count; ++i)
    {
        // The last member takes whatever remains and so absorbs rounding. Earlier members are
        // clamped to the group's remaining width.
        members.push_back (i + 1 == count ? group : group.removeFromLeft (juce::jmin (member, group.getWidth())));
        group.removeFromLeft (juce::jmin (8, group.getWidth()));
    }
    return members;
}


// Removes up to `gap` pixels and never more than the row still holds.
void skip (juce::Rectangle<int>& row, int gap) { row.removeFromLeft (juce::jmin (gap, row.getWidth())); }
} // namespace

// tree points at the processor's parameter state. refresh runs before the timer starts so the
// buttons are right from the first paint.
PerformControls::PerformControls (CorvaneAudioProcessor& p) : processor (p), tree (&p.apvts)
{
    configureVoiceControls();
    configurePhraseControls();
    configurePhraseChoices();
    refresh();
    startTimerHz (24);
}

PerformControls::~PerformControls() = default;

// A blank name gives "0". A name starting with "oct" keeps only the text after its first space, so
// "oct +1" gives "+1", and with no space the result is empty. Any other name is returned
// unchanged.
juce::String PerformControls::octaveText (const juce::String& choiceName)
{
    const auto name = choiceName.trim();
    if (name.isEmpty())
        return "0";
    if (name.startsWith ("oct"))
        return name.fromFirstOccurrenceOf (" ", false, false);
    return name;
}

juce::String PerformControls::glideText (double seconds)
{
    TimeTextOptions options;
    // Durations below 0.0005 s are shown as zero.
    options.zeroThreshold = 0.0005;
    options.useZeroThreshold = true;
    return formatTimeText (seconds, 2, options);
}

void PerformControls::configureVoiceControls()
{
    for (auto* chip : { &octaveChip, &glideChip })
    {
        chip->setValueTextStyle (6);
        chip->setVariant (1);
    }
    octaveChip.attachToParameter (*tree, "octave");
    octaveChip.setTooltip ("Octave offset");
    // The text of the value asked for, not of the parameter's: typed entry reads values through it.
    octaveChip.setValueFormatter ([this] (double value)
    {
        // The parameter is looked up on every call. The value is rounded and clamped into the
        // list, so 7.6 with five choices shows the last one. A missing or empty choice list shows
        // "0".
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree->getParameter ("octave"));
        if (choice == nullptr || choice->choices.isEmpty())
            return juce::String ("0");
        return octaveText (choice->choices[juce::jlimit (0, choice->choices.size() - 1, juce::roundToInt (value))]);
    });
    glideChip.attachToParameter (*tree, "glideTime");
    glideChip.setTooltip ("Portamento time");
    glideChip.setValueFormatter ([] (double seconds) { return glideText (seconds); });
    legatoToggle.setValueTextStyle (6);
    legatoToggle.attachToParameter (*tree, "legato");
    legatoToggle.setTooltip ("Legato mode");
    // The casts give the initializer list a single element type.
    for (juce::Component* c : { (juce::Component*) &octaveChip, (juce::Component*) &glideChip, (juce::Component*) &legatoToggle })
        addAndMakeVisible (c);
}

void PerformControls::configureButton (juce::Button& button, const juce::String& tooltip, std::function<void()> onClick)
{
    // With click toggling on, getToggleState inside onClick already reads the new state.
    button.setClickingTogglesState (true);
    button.setTooltip (tooltip);
    button.onClick = std::move (onClick);
    addAndMakeVisible (button);
}

void PerformControls::configurePhraseControls()
{
    // Play and hold go through processor setters rather than parameters, and the next timer
    // refresh re-reads them.
    configureButton (playTab, "Phrase playback", [this] { processor.setPhrasePlaying (playTab.getToggleState()); });
    configureButton (holdTab, "Hold notes", [this] { processor.setHoldNotes (holdTab.getToggleState()); });
    // Clicking the lit mode tab toggles it off, but setPerformMode's refresh relights it, so
    // exactly one mode tab stays on.
    configureButton (modeOffTab, "Performance mode off", [this] { setPerformMode (0); });
    configureButton (modeSeqTab, "Sequencer mode", [this] { setPerformMode (1); });
    configureButton (modeArpTab, "Arpeggiator mode", [this] { setPerformMode (2); });
    configureButton (retrigTab, "Restart sequencer on new held note", [this] { setRetrigger (retrigTab.getToggleState()); });
}

void PerformControls::configurePhraseChoices()
{
    struct Choices
    {
        halvet::widgets::ComboBox& box;
        juce::StringArray items;
        const char* tooltip;
        const char* parameterId;
    };
    // The root shows its notes capitalised; the other boxes list their parameter's own entries.
    const Choices choices[] {
        { rootBox, { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, "Scale root", "keyRoot" },
        { scaleBox, {}, "Scale lock", "keyScale" },
        { arpPatternBox, {}, "Arpeggiator pattern", "arpMode" },
        { arpRateBox, {}, "Arpeggiator rate", "arpRate" },
        { releaseModeBox, {}, "Release mode", "holdReleaseMode" },
    };
    for (const auto& c : choices)
    {
        const auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (tree->getParameter (c.parameterId));
        // The root box keeps its own note names. Every other box takes its parameter's choices, or
        // gets no items if the parameter is missing. Item IDs start at 1.
        c.box.addItemList (c.items.isEmpty() && parameter != nullptr ? parameter->choices : c.items, 1);
        c.box.setTooltip (c.tooltip);
        c.box.attachToParameter (*tree, c.parameterId);
        addAndMakeVisible (c.box);
    }
}

void PerformControls::setPerformMode (int mode)
{
    // Writes only when the index differs, so clicking the current mode sends the host no gesture.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree->getParameter ("performMode")); choice != nullptr
                                                                                                     && choice->getIndex() != mode)
    {
        choice->beginChangeGesture();
        *choice = mode;
        choice->endChangeGesture();
    }
    // Refreshes even when nothing changed, so the tab states are put back.
    refresh();
}

void PerformControls::setRetrigger (bool shouldRetrigger)
{
    if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (tree->getParameter ("seqRetrigger")); toggle != nullptr
                                                                                                     && toggle->get() != shouldRetrigger)
    {
        toggle->beginChangeGesture();
        *toggle = shouldRetrigger;
        toggle->endChangeGesture();
    }
    refresh();
}

void PerformControls::refresh()
{
    playTab.setToggleState (processor.isPhrasePlaying(), juce::dontSendNotification);
    holdTab.setToggleState (processor.holdNotes.load(), juce::dontSendNotification);
    // Mode defaults to 0 (off) when the parameter is missing and is clamped to 0..2, so exactly
    // one tab lights.
    auto mode = 0;
    if (auto* raw = tree->getRawParameterValue ("performMode"))
        mode = juce::jlimit (0, 2, (int) raw->load());
    modeOffTab.setToggleState (mode == 0, juce::dontSendNotification);
    modeSeqTab.setToggleState (mode == 1, juce::dontSendNotification);
    modeArpTab.setToggleState (mode == 2, juce::dontSendNotification);
    // The retrigger tab can be used only in sequencer mode.
    retrigTab.setEnabled (mode == 1);
    if (auto* raw = tree->getRawParameterValue ("seqRetrigger"))
        retrigTab.setToggleState (raw->load() > 0.5f, juce::dontSendNotification);
}

void PerformControls::timerCallback()
{
    // Polling stops while the page is hidden.
    if (! isOnHiddenPage (*this))
        refresh();
}

void PerformControls::resized()
{
    auto area = getLocalBounds();
    auto titles1 = sliceTop (area, 22, 4);
    auto controls = sliceTop (area, 44, 8);
    auto titles2 = sliceTop (area, 22, 4);
    auto choiceRow = sliceTop (area, 44, 0);

    // These title widths match the control groups below: 304 for voice, 200 for phrase and 148 for
    // mode, each followed by 16. RELEASE takes the rest. On the second row, KEY's 252 covers root
    // 96 + 8 + scale 148.
    groupTitleAreas[0] = titles1.removeFromLeft (juce::jmin (304, titles1.getWidth()));
    skip (titles1, 16);
    groupTitleAreas[1] = titles1.removeFromLeft (juce::jmin (200, titles1.getWidth()));
    skip (titles1, 16);
    groupTitleAreas[2] = titles1.removeFromLeft (juce::jmin (148, titles1.getWidth()));
    skip (titles1, 16);
    groupTitleAreas[5] = titles1;
    groupTitleAreas[3] = titles2.removeFromLeft (juce::jmin (252, titles2.getWidth()));
    skip (titles2, 16);
    groupTitleAreas[4] = titles2;

    // Bounds are assigned in order. splitGroup returns one rectangle per member, so the indices
    // line up.
    const auto place = [] (std::initializer_list<juce::Component*> members, const std::vector<juce::Rectangle<int>>& bounds)
    {
        size_t i = 0;
        for (auto* member : members)
            member->setBounds (bounds[i++]);
    };
    place ({ &octaveChip, &glideChip, &legatoToggle }, splitGroup (controls, 304, 3));
    skip (controls, 16);
    place ({ &playTab, &holdTab }, splitGroup (controls, 200, 2));
    skip (controls, 16);
    place ({ &modeOffTab, &modeSeqTab, &modeArpTab }, splitGroup (controls, 148, 3));
    skip (controls, 16);
    RowSlicer slicer { &controls, {}, 8 };
    // Retrigger and release mode share the space after the mode group, which puts the release box
    // under the RELEASE title.
    slicer.take (&retrigTab, 96).take (&releaseModeBox, 148);

    RowSlicer choices { &choiceRow, {}, 8 };
    choices.take (&rootBox, 96).take (&scaleBox, 148);
    // The skip works because the slicer holds a pointer to choiceRow, so its next take starts
    // after these extra 8 pixels.
    skip (choiceRow, 8);
    choices.take (&arpPatternBox, 148).take (&arpRateBox, 96);
}

void PerformControls::paint (juce::Graphics& g)
{
    const auto colour = halvet::theme::current().colour (halvet::theme::ColourRole::textMuted);
    // A title whose area came out empty on a narrow component is skipped.
    for (size_t i = 0; i < groupTitleAreas.size(); ++i)
        if (! groupTitleAreas[i].isEmpty())
            halvet::typography::drawText (g, 4, groupTitles[i], groupTitleAreas[i], colour, juce::Justification::centredLeft);
}
} // namespace corvane::ui::widgets
