/*
 * Lays out a row of effect cards under a title and paints the rack's panel, a fading rule under
 * the title, and arrows in the gaps between cards. setCards stores the card pointers, makes them
 * children and lays them out at once. resized and paint both walk that same list, so a null entry
 * leaves an empty slot and no arrow on either side of it.
 */
#include "ui/pages/FxRackSection.h"

#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "ui/ThemedLabel.h"

namespace corvane::ui::widgets
{
FxRackSection::FxRackSection (const juce::String& title)
{
    setThemedLabel (titleLabel, title, fontForRole (FontRole::label), tokenColour ("text.secondary", {}));
    addAndMakeVisible (titleLabel);
    // The rack's own area ignores clicks, while its cards and title still receive them.
    setInterceptsMouseClicks (false, true);
}

void FxRackSection::setCards (std::vector<juce::Component*> cardsToShow)
{
    cards = std::move (cardsToShow);
    for (auto* card : cards)
        if (card != nullptr)
            addAndMakeVisible (card);
    resized();
}

void FxRackSection::resized()
{
    auto inner = getLocalBounds().reduced (16, 4);
    inner.setSize (juce::jmax (0, inner.getWidth()), juce::jmax (0, inner.getHeight()));

    // The title takes up to 22 pixels. The 8-pixel gap below it is taken only when more than 8
    // pixels remain.
    titleLabel.setBounds (inner.isEmpty() ? juce::Rectangle<int>() : inner.removeFromTop (juce::jmin (22, inner.getHeight())));
    if (inner.getHeight() > 8)
        inner.removeFromTop (8);

    const auto n = (int) cards.size();
    if (n == 0 || inner.isEmpty())
        return;

    const auto gap = 16;
    // n cards share the width less n - 1 gaps, and the last card takes whatever is left, so
    // rounding never leaves a strip. Example: 801 pixels and three cards give (801 - 48 + 16) / 3
    // = 256, so the cards are 256, 256 and 257 wide with two 16-pixel gaps.
    const auto cardWidth = (inner.getWidth() - gap * n + gap) / n;
    for (int i = 0; i < n; ++i)
    {
        const auto width = i == n - 1 ? inner.getWidth() : cardWidth;
        const auto slot = inner.removeFromLeft (width);
        if (cards[(size_t) i] != nullptr)
            cards[(size_t) i]->setBounds (slot);
        inner.removeFromLeft (juce::jmin (gap, inner.getWidth()));
    }
}

void FxRackSection::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto hair = tokenColour ("border.hair", {});
    g.setColour (tokenColour ("bg.surface", {}).withMultipliedAlpha (0.46f));
    g.fillRoundedRectangle ({ x, y + 1.0f, w, h - 2.0f }, 12.0f);
    g.setColour (hair.withMultipliedAlpha (0.16f));
    g.drawRoundedRectangle ({ x + 0.5f, y + 1.5f, w - 1.0f, h - 3.0f }, 12.0f, 1.0f);

    // The rule under the title fades in from the left, with an accent stroke fading out over it.
    auto ruleY = y + juce::jmin (h, 22.0f);
    if (y + h - ruleY > 4.0f)
        ruleY += 4.0f;
    // The half-pixel offset centres the 1-pixel line on a pixel row.
    ruleY += 0.5f;
    g.setGradientFill ({ hair.withMultipliedAlpha (0.01f), x, ruleY, hair.withMultipliedAlpha (0.34f), x + 0.42f * w, ruleY, false });
    g.drawLine (x, ruleY, x + w, ruleY, 1.0f);
    const auto display = tokenColour ("accent.display", {});
    g.setGradientFill ({ display.withMultipliedAlpha (0.48f), x, ruleY, display.withMultipliedAlpha (0.01f), x + 132.0f, ruleY, false });
    g.drawLine (x, ruleY, x + 132.0f, ruleY, 1.5f);

    // Signal-flow arrows between neighbouring cards.
    g.setColour (hair.withMultipliedAlpha (0.3f));
    for (size_t i = 1; i < cards.size(); ++i)
    {
        if (cards[i - 1] == nullptr || cards[i] == nullptr)
            continue;
        // The shaft runs from 4 pixels past the left card to 9 pixels before the right one, and
        // the 5-pixel triangle ends 4 pixels short of it. With the 16-pixel gap this leaves a
        // 3-pixel shaft plus the head. Gaps of 8 pixels or less get no arrow.
        const auto t = (float) cards[i - 1]->getRight() + 4.0f;
        const auto o = (float) cards[i]->getX();
        if (t >= o - 4.0f)
            continue;
        // Arrows sit 46 pixels below the top of the left card rather than centred on it.
        const auto yc = (float) cards[i - 1]->getY() + 46.0f;
        g.drawLine (t, yc, o - 9.0f, yc, 1.0f);
        juce::Path arrow;
        arrow.addTriangle (o - 9.0f, yc - 3.0f, o - 4.0f, yc, o - 9.0f, yc + 3.0f);
        g.fillPath (arrow);
    }
}
} // namespace corvane::ui::widgets
