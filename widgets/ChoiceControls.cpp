/*
 * Builds two controls bound to audio choice parameters. The dropdown fills a combo box with the
 * choice names and leaves syncing to the framework's attachment; its compact flag lives in combo
 * box properties for the width calculation and the look-and-feel. The segmented control writes its
 * parameter in a host gesture and follows outside changes through a nested listener, which moves
 * them onto the message thread with an atomic flag that an async update or a polling timer picks
 * up.
 */
#include "ChoiceControls.h"

#include "Typography.h"


namespace halvet::widgets
{
namespace
{
    // Each segmented control takes the next radio group ID, starting at 2001; the atomic keeps IDs
    // distinct across threads.
    std::atomic<int> radioGroupCounter { 2000 };
    constexpr int pollIntervalMs = 33;
} // namespace

const juce::Identifier ChoiceDropdown::compactProperty { "halvet.compactChoice" };
const juce::Identifier ChoiceDropdown::compactPropertyForEditor { "corvane.compactChoice" };

ChoiceDropdown::ChoiceDropdown (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId,
                                const juce::String& name)
{
    comboBox.setWantsKeyboardFocus (true);
    comboBox.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    comboBox.setTitle (name);
    comboBox.setTooltip (name);
    comboBox.setHelpText ("Choose " + name.toLowerCase() + ".");
    comboBox.setJustificationType (juce::Justification::centredLeft);
    // With the wheel off, scrolling over the box never changes the parameter.
    comboBox.setScrollWheelEnabled (false);

    // Item IDs start at 1 because a combo box reserves 0 for no selection; an id that is not a
    // choice parameter leaves the box empty.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (paramId)))
        for (int i = 0; i < choice->choices.size(); ++i)
            comboBox.addItem (choice->choices[i].toUpperCase(), i + 1);

    addAndMakeVisible (comboBox);
    if (tree.getParameter (paramId) != nullptr) // an unknown id leaves the box unattached instead of asserting
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, paramId, comboBox);
}

ChoiceDropdown::~ChoiceDropdown()
{
    attachment.reset();
}

void ChoiceDropdown::setCompact (bool compact)
{
    comboBox.getProperties().set (compactProperty, compact);
    comboBox.getProperties().set (compactPropertyForEditor, compact);
    resized();
    repaint();
}

void ChoiceDropdown::setJustificationType (juce::Justification justification)
{
    comboBox.setJustificationType (justification);
}

int ChoiceDropdown::getIdealWidth() const
{
    const auto compact = (bool) comboBox.getProperties().getWithDefault (compactProperty, false);
    const auto font = typography::font (5);
    // For example, a widest item of 50 px gives max(88, 94) = 94 regular or max(56, 84) = 84
    // compact.
    int widest = 0;
    for (int i = 0; i < comboBox.getNumItems(); ++i)
        widest = std::max (widest, (int) std::ceil (typography::measureTextWidth (font, comboBox.getItemText (i))));
    // The text's margins: the arrow zone and inset of the field (24 compact, 34 regular) and the
    // label's own border of 5 a side.
    return compact ? std::max (56, widest + 34) : std::max (88, widest + 44);
}

void ChoiceDropdown::resized()
{
    comboBox.setBounds (getLocalBounds());
}

HeaderChoice::HeaderChoice (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId, const juce::String& name)
    : ChoiceDropdown (tree, paramId, name)
{
    setCompact (true);
    setJustificationType (juce::Justification::centredLeft);
}

//==============================================================================
SegmentedControl::ParamListener::ParamListener (juce::AudioProcessorParameter& p, std::function<void()> cb)
    : parameter (p), callback (std::move (cb))
{
    parameter.addListener (this);
    startTimer (pollIntervalMs);
}

SegmentedControl::ParamListener::~ParamListener()
{
    // Teardown removes every delivery source, so no callback reaches the control after this.
    parameter.removeListener (this);
    stopTimer();
    cancelPendingUpdate();
}

void SegmentedControl::ParamListener::parameterValueChanged (int, float)
{
    // The flag can be raised on any thread. Only the message thread also posts an async update;
    // other threads wait for the next timer tick.
    pending.store (true);
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
}

void SegmentedControl::ParamListener::deliver()
{
    // exchange clears the flag as it reads it, so several changes between deliveries cause one
    // refresh.
    if (pending.exchange (false) && callback)
        callback();
}

SegmentedControl::SegmentedControl (juce::AudioParameterChoice& p, juce::StringArray labels)
    : parameter (p), radioGroup (++radioGroupCounter)
{
    for (int i = 0; i < labels.size(); ++i)
    {
        auto* cell = cells.add (new SegmentCell (labels[i]));
        cell->setRadioGroupId (radioGroup, juce::sendNotification);
        cell->setClickingTogglesState (true);
        // A click writes the parameter through select, and the cells' toggles are then set from
        // the parameter by refresh.
        cell->onClick = [this, i] { select (i); };
        addAndMakeVisible (cell);
        cellWidths.add (cell->getWidth());
    }

    // The listener is owned by the control and delivers on the message thread only, so a refresh
    // can never reach a control that has gone.
    listener = std::make_unique<ParamListener> (parameter, [this] { refresh(); });
    refresh();

    for (auto width : cellWidths)
        totalWidth += width;
    totalWidth += gap * std::max (0, cells.size() - 1);
    setSize (totalWidth, 44);
}

SegmentedControl::~SegmentedControl()
{
    listener.reset();
}

int SegmentedControl::currentIndex() const
{
    return parameter.getIndex();
}

void SegmentedControl::select (int index)
{
    if (index == currentIndex())
        return;
    parameter.beginChangeGesture();
    // The index goes to the host in normalised form inside one begin/end gesture.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) index));
    parameter.endChangeGesture();
    if (onSelectionChange)
        onSelectionChange (index);
}

void SegmentedControl::refresh()
{
    const auto index = currentIndex();
    for (int i = 0; i < cells.size(); ++i)
        cells[i]->setToggleState (i == index, juce::dontSendNotification);
}

void SegmentedControl::resized()
{
    const auto n = cells.size();
    if (n == 0)
        return;

    const auto bounds = getLocalBounds();
    const auto available = std::max (0, bounds.getWidth() - (n - 1) * gap);
    const auto base = available / n;
    // Spare pixels go one each to the first cells: 100 px over three cells with no gap gives 34,
    // 33 and 33.
    const auto extra = available % n;
    auto x = bounds.getX();
    for (int i = 0; i < n; ++i)
    {
        const auto width = base + (i < extra ? 1 : 0);
        cells[i]->setBounds (x, bounds.getY(), width, bounds.getHeight());
        x += width + gap;
    }
}

} // namespace halvet::widgets
