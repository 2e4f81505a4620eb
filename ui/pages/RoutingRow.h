/*
 * Declares the row component for one matrix slot, which shows the slot's source chip, destination
 * dropdown, depth bar, optional mode and curve controls and a clear button. Its state is the
 * parameter tree, the fixed slot index, the accent colour and the active and hovered flags. A
 * nested HoverRelay, a MouseListener owned by the row, forwards mouse move, enter and exit to the
 * row. Two async parameter listeners are held for the source and for the depth.
 */
#pragma once

#include "ui/SourceChip.h"
#include "ui/matrix/DepthGesture.h"
#include "widgets/Buttons.h"
#include "widgets/CardParts.h"
#include "widgets/ChoiceControls.h"
#include "widgets/ListenerAdaptors.h"

#include <memory>

namespace corvane::ui::widgets
{
/** One matrix slot on the matrix page: source chip, first target's destination and depth, mode,
    curve and a clear button. Hovering it reports the destination it routes to. */
class RoutingRow final : public juce::Component
{
public:
    RoutingRow (juce::AudioProcessorValueTreeState& tree, int slot);
    ~RoutingRow() override;

    // Takes a destination index; it is left empty until the owner assigns it.
    std::function<void (int destination)> onActivated;

    void refreshSource();
    void refreshDepth();
    void showSourceMenu();
    void clearSlot();

    bool isActive() const noexcept { return active; }
    bool isHovered() const noexcept { return hovered; }
    juce::Colour getAccentColour() const noexcept { return accentColour; }

    SourceChip& getSourceChip() { return *sourceChip; }
    halvet::widgets::ChoiceDropdown& getDestinationBox() { return *destinationBox; }
    halvet::widgets::BipolarBar& getDepthBar() { return depthBar; }
    // These may return null because each control is a unique_ptr whose raw pointer is passed
    // through as it is.
    halvet::widgets::SegmentedControl* getModeControl() { return modeControl.get(); }
    halvet::widgets::SegmentedControl* getCurveControl() { return curveControl.get(); }
    juce::Button& getClearButton() { return clearButton; }
    // Returned as a plain juce::MouseListener so that it can be attached to other components with
    // addMouseListener.
    juce::MouseListener& getHoverRelay() { return hoverRelay; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    class HoverRelay final : public juce::MouseListener
    {
    public:
        // Holds a raw pointer to its owner; as a member of that row it cannot outlive it.
        explicit HoverRelay (RoutingRow& owner) : row (&owner) {}
        // A move is handled like an enter, so hover is reported again whenever the pointer moves
        // inside.
        void mouseMove (const juce::MouseEvent&) override { enter(); }
        void mouseEnter (const juce::MouseEvent&) override { enter(); }
        void mouseExit (const juce::MouseEvent&) override;

    private:
        void enter();
        void reportDestination();
        RoutingRow* row;
    };

    juce::RangedAudioParameter* depthParameter() const;
    void setHovered (bool shouldBeHovered);
    float clearButtonAlpha() const;

    juce::AudioProcessorValueTreeState& tree;
    // Fixed at construction, so a row stays bound to a single slot for its whole life.
    const int slot;
    const juce::String slotText;
    std::unique_ptr<SourceChip> sourceChip;
    std::unique_ptr<halvet::widgets::ChoiceDropdown> destinationBox;
    halvet::widgets::BipolarBar depthBar;
    std::unique_ptr<halvet::widgets::SegmentedControl> modeControl, curveControl;
    halvet::widgets::IconButton clearButton;
    matrix::DepthGesture depthGesture;
    // Built from *this in the member initialiser, so the relay is ready before the constructor
    // body runs.
    HoverRelay hoverRelay { *this };
    std::unique_ptr<halvet::widgets::AsyncParamListener> sourceListener, depthListener;
    juce::Colour accentColour;
    bool active = false, hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingRow)
};
} // namespace corvane::ui::widgets
