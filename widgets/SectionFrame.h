#pragma once

#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvet::widgets
{

/** Paints the section frame's look (rounded fill, optional inner border) on any rectangle. */
void paintFrame (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour fill, juce::Colour border,
                 float radius, float borderWidth);

/** The rounded, themed panel cards and pages are built on. Its own body lets clicks through to
    what lies beneath; its children still receive them. Colours are stored as given (roles are
    looked up once, when set). */
class SectionFrame : public juce::Component
{
public:
    SectionFrame();
    ~SectionFrame() override;

    /** Local bounds moved in by the padding on every side. */
    juce::Rectangle<int> getContentBounds() const;

    void setPadding (int padding);
    int getPadding() const noexcept { return padding; }

    void setFillColour (juce::Colour colour);
    void setFillRole (theme::ColourRole role);
    void setBorderColour (juce::Colour colour);
    void setBorderRole (theme::ColourRole role);
    void setCornerRadius (float radius);
    void setBorderWidth (float width);

    juce::Colour getFillColour() const noexcept { return fillColour; }
    juce::Colour getBorderColour() const noexcept { return borderColour; }
    float getCornerRadius() const noexcept { return cornerRadius; }
    float getBorderWidth() const noexcept { return borderWidth; }

    /** A component that `resized` fits into the content area (optional). */
    void setContent (juce::Component* component);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int padding = 12;
    juce::Colour fillColour;
    juce::Colour borderColour;
    float cornerRadius = 8.0f;
    float borderWidth = 0.0f;
    juce::Component::SafePointer<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionFrame)
};

} // namespace halvet::widgets
