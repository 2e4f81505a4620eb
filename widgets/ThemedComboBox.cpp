#include "ThemedComboBox.h"

#include "FocusRing.h"
#include "SurfaceStylePainters.h"
#include "ThemeColour.h"

namespace halvet::widgets
{

ComboBox::ComboBox() : juce::ComboBox (juce::String())
{
    setWantsKeyboardFocus (true);
}

ComboBox::~ComboBox()
{
    attachment.reset();
}

void ComboBox::attachToParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId)
{
    // The old attachment goes first: the new one sets the selection, which the old one would
    // otherwise write into the parameter the box is leaving.
    attachment.reset();
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, paramId, *this);
}

void ComboBox::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    paintSurfaceStyle (g, area, theme::SurfaceRole::controlChoice, 2.0f, 1.0f);

    const auto enabled = isEnabled();
    if (isMouseOver (true) && enabled)
    {
        g.setColour (themeColour (theme::ColourRole::surfaceOverlay, 0.07f));
        g.fillRoundedRectangle (area, 2.0f);
    }
    // The chevron says the field opens a list; the text stays clear of it (the look-and-feel places it).
    const auto compact = (bool) getProperties()["halvet.compactChoice"];
    paintChoiceChevron (g, { area.getRight() - (compact ? 9.0f : 15.0f), area.getCentreY() },
                        themeColour (enabled ? theme::ColourRole::textMuted : theme::ColourRole::textDisabled));
    if (! enabled)
    {
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillRoundedRectangle (area, 2.0f);
    }
    if (hasKeyboardFocus (false) && enabled)
        paintFocusRing (g, area, focusRingRounded, 2.0f);
}

} // namespace halvet::widgets

namespace halvet::apvts
{

void populateChoiceMenu (juce::PopupMenu& menu, juce::AudioProcessorValueTreeState& tree, const juce::String& paramId,
                         const juce::StringArray& labels)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (paramId));
    if (choice == nullptr)
        return;
    const auto count = choice->choices.size();
    if (! labels.isEmpty() && labels.size() != count)
        return;

    const auto current = choice->getIndex();
    for (int i = 0; i < count; ++i)
    {
        // The action looks the parameter up again: it runs later, when the user picks the item.
        auto action = [&tree, paramId, i]
        {
            auto* p = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (paramId));
            if (p == nullptr || p->choices.size() < 2 || i == p->getIndex())
                return;
            p->beginChangeGesture();
            p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, (float) i / (float) (p->choices.size() - 1)));
            p->endChangeGesture();
        };
        menu.addItem (labels.isEmpty() ? choice->choices[i] : labels[i], true, i == current, std::move (action));
    }
}

} // namespace halvet::apvts
