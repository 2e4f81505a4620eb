#pragma once

#include "widgets/SurfacePainting.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::ui
{
/** Which library surface a control paints, chosen by the component property
    "corvane.surfaceVariant" (a string, see LookAndFeel::surfaceVariantOf). The library's own surface
    kinds, value for value, so both paint from one table. */
using SurfaceVariant = halvet::widgets::SurfaceKind;

/** The editor's look-and-feel: plain buttons, combo boxes, labels and popup menus drawn with the
    library's surfaces, the colour tokens and the font roles. Stateless: every call reads the
    current tokens and library theme, so a theme change shows at the next repaint. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    static inline const juce::Identifier surfaceVariantProperty { "corvane.surfaceVariant" };
    static inline const juce::Identifier halvetCompactChoiceProperty { "halvet.compactChoice" };
    static inline const juce::Identifier corvaneCompactChoiceProperty { "corvane.compactChoice" };

    LookAndFeel() = default;

    /** The variant named by the component's "corvane.surfaceVariant" (exact, with case); fallback
        when it is missing, empty or unknown. */
    static SurfaceVariant surfaceVariantOf (const juce::Component& c, SurfaceVariant fallback);

    /** "halvet.compactChoice" when true, else "corvane.compactChoice" (false when missing). */
    static bool isCompactChoice (const juce::Component& c);

    /** A control surface in the variant: surface, hover wash or press shade, toggle mark, disabled
        veil, focus ring. */
    static void paintVariantSurface (juce::Graphics& g, juce::Rectangle<float> bounds, bool highlighted, bool down,
                                     bool toggled, bool focused, bool enabled, SurfaceVariant variant);

    // Button
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    // AlertWindow
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    // PopupMenu
    juce::Font getPopupMenuFont() override;

    // ComboBox
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label& labelToPosition) override;

    // Label
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    // Slider
    juce::Font getSliderPopupFont (juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace corvane::ui
