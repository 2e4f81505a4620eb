/*
 * Builds, refreshes and lays out the perform page. The constructor wires four buttons from one
 * table, creates the perform controls, the scope and one card per macro, and then starts two
 * refresh paths: a 24 Hz timer and an async listener on the processor's macrosChanged, which both
 * run timerCallback. setEditingTargets swaps the scope for the hidden assignment inspector and
 * lays the page out again. resized reads editTargets to decide which of the two gets space. The
 * variation amount lives on this page, and showVariationAmount pushes it into every card each time
 * it changes.
 */
#include "ui/pages/MacrosSlideOut.h"
#include "ui/HiddenPage.h"

#include "processor/CorvaneAudioProcessor.h"
#include "ui/ColourTokens.h"
#include "ui/RowSlicer.h"
#include "ui/FontRoles.h"
#include "ui/Icons.h"
#include "ui/Retheme.h"
#include "ui/ThemedLabel.h"
#include "widgets/Typography.h"

namespace corvane::ui::widgets
{
namespace
{

// Takes a slot of at most `width` from the right of `row` and centres the button in it at most 44
// tall. It then drops a gap of up to 8, so the next call places its button further left. Every
// removal is clamped to what remains, so a narrow row gives empty slots rather than negative
// sizes.
void placeFromRight (juce::Rectangle<int>& row, juce::Component& button, int width)
{
    const auto slot = row.removeFromRight (juce::jmin (width, row.getWidth()));
    button.setBounds (slot.withSizeKeepingCentre (slot.getWidth(), juce::jmin (44, slot.getHeight())));
    row.removeFromRight (juce::jmin (8, row.getWidth()));
}
} // namespace

MacrosSlideOut::MacrosSlideOut (CorvaneAudioProcessor& p)
    : processor (p), variateButton ("Variate all macros", iconPainter (IconId::dice5, 16)), scope (p), inspector (p)
{
    applyHierarchyTier (*this, HierarchyTier::primary);

    const auto secondary = tokenColour ("text.secondary", {});
    setThemedLabel (titleLabel, "PERFORM", fontForRole (FontRole::sectionTitle), secondary);
    setThemedLabel (macrosLabel, "MACROS", fontForRole (FontRole::label), secondary);
    setThemedLabel (inspectorLabel, "WHAT THIS CHANGES", fontForRole (FontRole::label), secondary);
    for (auto* label : { &titleLabel, &macrosLabel, &inspectorLabel })
        addAndMakeVisible (*label);

    // Each entry holds a reference to a member button. The table lives only for the constructor,
    // and each action is copied into that button's onClick.
    struct ButtonSetup
    {
        juce::Button& button;
        const char* title;
        const char* tooltip;
        std::function<void()> action;
    };
    const ButtonSetup buttons[] {
        { editTargetsButton, "Show macro target editing", "Show or hide the macro target assignments",
          [this] { setEditingTargets (! editTargets); } },
        { variateButton, "Variate all macros", "Move all macro values within the selected variation amount",
          [this] { processor.randomiseAllMacros (variationAmount); } },
        { variationAmountButton, "Variate amount", "Cycle how far dice variation can move each macro",
          [this]
          {
              // Steps through the cycle, for example 0.3 to 0.6 to 0.15 and back to 0.3.
              // showVariationAmount must run afterwards so the caption and every card pick up the
              // new amount.
              variationAmount = nextVariationAmount (variationAmount);
              showVariationAmount();
          } },
        { resetButton, "Reset macro values", "Snap all four macros back to zero", [this] { processor.resetMacros(); } },
    };
    for (const auto& b : buttons)
    {
        b.button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        b.button.setTitle (b.title);
        b.button.setTooltip (b.tooltip);
        b.button.onClick = b.action;
        addAndMakeVisible (b.button);
    }
    editTargetsButton.setIcon (iconPainter (IconId::pencilLine, 16), 16);
    resetButton.setIcon (iconPainter (IconId::refreshCcw, 16), 16);
    resetButton.setHelpText ("Set every macro value to zero. Routing and depth are preserved.");

    performControls = std::make_unique<PerformControls> (processor);
    addAndMakeVisible (*performControls);
    addAndMakeVisible (scope);
    for (int macro = 0; macro < (int) cards.size(); ++macro)
    {
        cards[(size_t) macro] = std::make_unique<MacroPerformanceCard> (processor, macro);
        addAndMakeVisible (*cards[(size_t) macro]);
    }
    // addChildComponent leaves the inspector hidden, and setEditingTargets (false) below keeps it
    // hidden until editing is switched on.
    addChildComponent (inspector);

    // Must run after the cards are created, because it dereferences every card pointer.
    showVariationAmount();
    setEditingTargets (false);

    // The listener can fire after this page has been deleted. The SafePointer then reads null, so
    // the callback does nothing.
    juce::Component::SafePointer<MacrosSlideOut> safe (this);
    macroListener = std::make_unique<halvet::widgets::AsyncChangeListener> (processor.macrosChanged, [safe]
    {
        if (safe != nullptr)
            safe->timerCallback();
    });
    // The timer refreshes the cards at 24 Hz in addition to the listener's change callbacks.
    startTimerHz (24);
    setWantsKeyboardFocus (true);
}

MacrosSlideOut::~MacrosSlideOut() = default;

float MacrosSlideOut::nextVariationAmount (float amount)
{
    // The thresholds sit between the cycle's values, so a value that is slightly off still moves
    // forward: 0.1 gives 0.3, 0.25 gives 0.6 and 0.6 gives 0.15.
    if (amount < 0.2f)
        return 0.3f;
    if (amount < 0.45f)
        return 0.6f;
    return 0.15f; // also for a value that is not a number
}

void MacrosSlideOut::showVariationAmount()
{
    // Shows the amount as a whole percentage, for example 0.3 shows as "30%", and hands the same
    // value to each card.
    variationAmountButton.setButtonText (juce::String (juce::roundToInt (variationAmount * 100.0f)) + "%");
    for (auto& card : cards)
        card->setVariationAmount (variationAmount);
}

void MacrosSlideOut::setEditingTargets (bool shouldEdit)
{
    editTargets = shouldEdit;
    editTargetsButton.setButtonText (editTargets ? "HIDE EDIT" : "EDIT TARGETS");
    scope.setVisible (! editTargets);
    inspectorLabel.setVisible (editTargets);
    inspector.setVisible (editTargets);
    if (editTargets)
        inspector.refresh();
    // Switching modes does not change this component's bounds, so the layout is rerun by hand to
    // give space to the scope or the inspector.
    resized();
    repaint();
}

void MacrosSlideOut::timerCallback()
{
    // Skips all work while the page sits on a hidden page.
    if (isOnHiddenPage (*this))
        return;
    for (auto& card : cards)
        card->refresh();
    // The rows follow the processor only while they can be seen.
    if (editTargets)
        inspector.refresh();
}

void MacrosSlideOut::visibilityChanged()
{
    scope.followVisibility();
    if (isVisible())
    {
        // On becoming visible, the page pulls the current state at once instead of waiting for the
        // next tick. The perform controls are refreshed only here, never from the timer.
        timerCallback();
        performControls->refresh();
    }
}

void MacrosSlideOut::paint (juce::Graphics& g)
{
    SectionFrame::paint (g);
}

void MacrosSlideOut::resized()
{
    auto area = getContentBounds();
    auto titleRow = sliceTop (area, 44, 16);
    placeFromRight (titleRow, resetButton, 96);
    // Wide enough for its longer caption with the icon.
    placeFromRight (titleRow, editTargetsButton, halvet::typography::chipWidthForText ("Edit targets", true));
    titleLabel.setBounds (titleRow);

    performControls->setBounds (sliceTop (area, 148, 16));
    // The scope takes the remaining height minus 261, but at least 96 and never more than what is
    // left. With 500 left it gets 239; with 300 left it gets 96.
    scope.setBounds (editTargets ? juce::Rectangle<int>()
                                 : sliceTop (area, juce::jmin (area.getHeight(), juce::jmax (area.getHeight() - 261, 96)), 16));

    auto macrosRow = sliceTop (area, 44, 8);
    placeFromRight (macrosRow, variationAmountButton, 44);
    placeFromRight (macrosRow, variateButton, 44);
    macrosLabel.setBounds (macrosRow);

    // While editing, the cards are 145 tall so the inspector fits below them. Otherwise they fill
    // the rest of the page.
    auto cardsRow = sliceTop (area, editTargets ? 145 : area.getHeight(), 16);
    // The 36 covers the three 12-pixel gaps between four cards, so a width of 436 gives cards 100
    // wide.
    const auto cardWidth = juce::jmax (0, (cardsRow.getWidth() - 36) / 4);
    for (size_t i = 0; i < cards.size(); ++i)
    {
        const auto last = i + 1 == cards.size();
        // The last card takes whatever width remains, so the rounding in cardWidth never leaves a
        // strip at the right edge.
        cards[i]->setBounds (last ? cardsRow : cardsRow.removeFromLeft (juce::jmin (cardWidth, cardsRow.getWidth())));
        cardsRow.removeFromLeft (juce::jmin (12, cardsRow.getWidth()));
    }

    if (editTargets)
    {
        inspectorLabel.setBounds (sliceTop (area, 22, 8));
        inspector.setBounds (area.removeFromTop (juce::jmin (area.getHeight(), 282)));
    }
    else
    {
        // Hidden components get empty bounds so they hold no space.
        inspectorLabel.setBounds ({});
        inspector.setBounds ({});
    }
}
} // namespace corvane::ui::widgets
