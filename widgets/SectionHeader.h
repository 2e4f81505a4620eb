#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace halvet::widgets
{

/** A heading row with an optional action text at its right end (clicked, or Return/Space). */
class SectionHeader : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    std::function<void()> onAction;
    juce::String actionTooltip;

    SectionHeader();

    void setHeading (juce::String text);
    void setActionText (juce::String text);
    void setVariant (int newVariant);
    const juce::String& getHeading() const noexcept { return heading; }
    const juce::String& getActionText() const noexcept { return actionText; }
    int getVariant() const noexcept { return variant; }
    /** Where the action text was last painted (its hit area). */
    juce::Rectangle<int> getActionBounds() const noexcept { return actionBounds; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }

private:
    void setActionHovered (bool hovered);

    juce::String heading;
    juce::String actionText;
    bool actionHovered = false;
    int variant = 2;
    juce::Rectangle<int> actionBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionHeader)
};

/** A toggle button painted as a library surface; variant 1 is the destructive look. */
class Tab : public juce::Button
{
public:
    explicit Tab (const juce::String& label);

    void setVariant (int newVariant);
    int getVariant() const noexcept { return variant; }

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    int variant = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tab)
};

/** A centred icon, heading and message where a list or panel has nothing to show. */
class EmptyState : public juce::Component
{
public:
    using IconPainter = std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)>;

    EmptyState();

    void setHeading (juce::String text);
    void setMessage (juce::String text);
    void setIcon (IconPainter painter);

    /** Where the heading goes for the current size (for layout checks). */
    juce::Rectangle<int> headingBounds() const;
    /** Height of the message wrapped to a width: 22 px per line, 1..3 lines; 0 without a message. */
    int messageHeight (int width) const;

    void paint (juce::Graphics&) override;

private:
    struct Areas
    {
        juce::Rectangle<int> icon, heading, message;
    };
    Areas computeAreas() const;

    juce::String heading;
    juce::String message;
    IconPainter iconPainter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmptyState)
};

} // namespace halvet::widgets
