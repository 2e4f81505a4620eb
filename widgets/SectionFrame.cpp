/*
 * Paints a rounded fill with an optional inset border, and provides a frame component that stores
 * its colours, radius and border width and repaints only when one really changes. On each resize,
 * the frame also fits one optional content component into its padded inner area.
 */
#include "SectionFrame.h"

#include <cmath>

namespace halvet::widgets
{
namespace
{
    // NaN becomes 0 and negatives clamp to 0, so the stored radius and width are never negative.
    float nonNegative (float value)
    {
        return std::isnan (value) ? 0.0f : juce::jmax (value, 0.0f);
    }

    // Compares the packed ARGB values, so setting the same colour again skips the repaint; returns
    // whether the stored colour changed.
    bool storeIfChanged (juce::Colour& stored, juce::Colour colour)
    {
        if (colour.getARGB() == stored.getARGB())
            return false;
        stored = colour;
        return true;
    }

    /** Stores `value` when it moved by 0.001 or more; tells whether it did. */
    bool storeIfMoved (float& stored, float value)
    {
        value = nonNegative (value);
        // The value is clamped before comparing, so -3 becomes 0. Example: stored 8.0 and new
        // 8.0004 differ by 0.0004, so nothing is stored and no repaint follows.
        if (std::abs (value - stored) < 0.001f)
            return false;
        stored = value;
        return true;
    }
} // namespace

void paintFrame (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour fill, juce::Colour border,
                 float radius, float borderWidth)
{
    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return;

    g.setColour (fill);
    g.fillRoundedRectangle (bounds, radius);

    if (borderWidth > 0.0f && border.getAlpha() != 0)
    {
        g.setColour (border);
        // The stroke rectangle is inset half a pixel and shrunk by one, so it stays inside the
        // bounds. Example: bounds (0,0,100,40) give (0.5,0.5,99,39). Bounds under 1 px clamp to
        // zero size.
        g.drawRoundedRectangle ({ bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                                  juce::jmax (bounds.getWidth() - 1.0f, 0.0f), juce::jmax (bounds.getHeight() - 1.0f, 0.0f) },
                                radius, borderWidth);
    }
}

SectionFrame::SectionFrame()
    : fillColour (theme::current().colour (theme::ColourRole::surfaceRaised)),
      borderColour (theme::current().colour (theme::ColourRole::borderSubtle))
{
    setInterceptsMouseClicks (false, true);
}

SectionFrame::~SectionFrame()
{
    // Only drops the reference; a SafePointer does not own or delete the component.
    content = nullptr;
}

juce::Rectangle<int> SectionFrame::getContentBounds() const
{
    // Example: a 200×100 frame with padding 12 gives (12,12,176,76). A frame narrower than twice
    // the padding gets zero width.
    return { padding, padding, juce::jmax (getWidth() - 2 * padding, 0), juce::jmax (getHeight() - 2 * padding, 0) };
}

void SectionFrame::setPadding (int newPadding)
{
    newPadding = juce::jmax (newPadding, 0);
    if (newPadding == padding)
        return;
    padding = newPadding;
    resized();
    repaint();
}

void SectionFrame::setFillColour (juce::Colour colour)
{
    if (storeIfChanged (fillColour, colour))
        repaint();
}

void SectionFrame::setFillRole (theme::ColourRole role)     { setFillColour (theme::current().colour (role)); }

void SectionFrame::setBorderColour (juce::Colour colour)
{
    if (storeIfChanged (borderColour, colour))
        repaint();
}

void SectionFrame::setBorderRole (theme::ColourRole role)   { setBorderColour (theme::current().colour (role)); }

void SectionFrame::setCornerRadius (float radius)
{
    if (storeIfMoved (cornerRadius, radius))
        repaint();
}

void SectionFrame::setBorderWidth (float width)
{
    if (storeIfMoved (borderWidth, width))
        repaint();
}

void SectionFrame::setContent (juce::Component* component)
{
    content = component;
    resized();
}

void SectionFrame::paint (juce::Graphics& g)
{
    paintFrame (g, getLocalBounds().toFloat(), fillColour, borderColour, cornerRadius, borderWidth);
}

void SectionFrame::resized()
{
    // The SafePointer reads null once the content is deleted, so a deleted component is skipped.
    if (auto* c = content.getComponent())
        c->setBounds (getContentBounds());
}

} // namespace halvet::widgets
