/*
 * Tests the editor's LookAndFeel by rendering with bench::render and comparing pixels, fonts and
 * bounds. The fixture switches to the built-in dark theme and offers helpers that paint a button
 * background, a bare variant surface or a combo box into an image the size of the control. Tests
 * cover how the surface-variant and compact-choice properties are read, state blends measured at
 * one pixel, font sizes and text placement, and a gallery sheet with one strip per built-in theme.
 */
#include "ThemeStateGuard.h"

#include "ui/BuiltInThemes.h"
#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "ui/LookAndFeel.h"

#include "../widgets/GuiTestBench.h"

#include <gtest/gtest.h>

using namespace corvane::ui;
using halvet::theme::ColourRole;

namespace
{
class LookAndFeelTest : public ::testing::Test
{
protected:
    // The guard is a member and is built before this body runs, so the switch to dark happens
    // inside its lifetime; expected colours are then read from the theme through themeRole.
    LookAndFeelTest()
    {
        switchToBuiltInTheme ("dark");
    }

    corvane::testsupport::ThemeStateGuard guard;
    LookAndFeel lookAndFeel;

    /** The button's background as the framework would paint it. */
    juce::Image buttonBackground (juce::TextButton& button, bool highlighted, bool down)
    {
        return bench::render (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g) {
            lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
        });
    }

    juce::Image surface (int w, int h, bool highlighted, bool down, bool toggled, bool enabled, SurfaceVariant variant)
    {
        return bench::render (w, h, [&] (juce::Graphics& g) {
            LookAndFeel::paintVariantSurface (g, { 0.0f, 0.0f, (float) w, (float) h }, highlighted, down, toggled, false,
                                              enabled, variant);
        });
    }

    // The whole box is passed as the button area, so the arrow zone found at column 72 or 82 below
    // is placed by the LookAndFeel, not by these arguments.
    juce::Image comboBox (juce::ComboBox& box)
    {
        return bench::render (box.getWidth(), box.getHeight(), [&] (juce::Graphics& g) {
            lookAndFeel.drawComboBox (g, box.getWidth(), box.getHeight(), false, 0, 0, box.getWidth(), box.getHeight(), box);
        });
    }
};

juce::Colour themeRole (ColourRole role) { return halvet::theme::current().colour (role); }
} // namespace

TEST_F (LookAndFeelTest, VariantFromProperty)
{
    // Names match exactly: choiceField, valueField, iconButton and plotPanel are aliases, while a
    // different case, a leading space, the empty string and even "command" all return the
    // fallback, here stepper.
    const std::pair<const char*, SurfaceVariant> cases[] = {
        { "destructiveCommand", SurfaceVariant::destructiveCommand }, { "iconCommand", SurfaceVariant::iconCommand },
        { "choice", SurfaceVariant::choice },         { "choiceField", SurfaceVariant::choice },
        { "menuChoice", SurfaceVariant::menuChoice }, { "stepper", SurfaceVariant::stepper },
        { "toggle", SurfaceVariant::toggle },         { "textInput", SurfaceVariant::textInput },
        { "valueInput", SurfaceVariant::valueInput }, { "valueField", SurfaceVariant::valueInput },
        { "scrubValue", SurfaceVariant::scrubValue }, { "readout", SurfaceVariant::readout },
        { "value", SurfaceVariant::value },           { "icon", SurfaceVariant::icon },
        { "iconButton", SurfaceVariant::icon },       { "waveCell", SurfaceVariant::waveCell },
        { "statusChip", SurfaceVariant::statusChip }, { "row", SurfaceVariant::row },
        { "macro", SurfaceVariant::macro },           { "plot", SurfaceVariant::plot },
        { "plotPanel", SurfaceVariant::plot },
        // Anything else falls back.
        { "Choice", SurfaceVariant::stepper },        { "command", SurfaceVariant::stepper },
        { "", SurfaceVariant::stepper },              { " choice", SurfaceVariant::stepper },
    };
    for (const auto& [name, variant] : cases)
    {
        juce::Component c;
        c.getProperties().set ("corvane.surfaceVariant", name);
        EXPECT_EQ (LookAndFeel::surfaceVariantOf (c, SurfaceVariant::stepper), variant) << name;
    }
    // With no property at all the fallback is returned too; this is checked with plot so it cannot
    // pass by matching stepper.
    juce::Component bare;
    EXPECT_EQ (LookAndFeel::surfaceVariantOf (bare, SurfaceVariant::plot), SurfaceVariant::plot);
}

TEST_F (LookAndFeelTest, CompactChoiceProperties)
{
    struct Case
    {
        juce::var halvet, corvane;
        bool compact;
    };
    // A true in either property makes the box compact whatever the other holds; void entries are
    // never set, so an absent property and false both leave it plain.
    const Case cases[] = {
        { {}, {}, false },         { true, {}, true },     { {}, true, true },
        { false, true, true },     { true, false, true },  { false, false, false },
    };
    for (const auto& c : cases)
    {
        juce::ComboBox box;
        if (! c.halvet.isVoid())
            box.getProperties().set ("halvet.compactChoice", c.halvet);
        if (! c.corvane.isVoid())
            box.getProperties().set ("corvane.compactChoice", c.corvane);
        EXPECT_EQ (LookAndFeel::isCompactChoice (box), c.compact)
            << c.halvet.toString() << " / " << c.corvane.toString();
    }
}

TEST_F (LookAndFeelTest, ButtonsPaintAsCommandUnlessTheyNameAVariant)
{
    juce::TextButton plain ("Save"), misspelt ("Save"), choice ("Save");
    for (auto* b : { &plain, &misspelt, &choice })
        b->setSize (80, 24);
    // Differs from "choice" only in case, so it falls back to the command surface like the unnamed
    // button.
    misspelt.getProperties().set (LookAndFeel::surfaceVariantProperty, "Choice");
    choice.getProperties().set (LookAndFeel::surfaceVariantProperty, "choice");

    const auto command = surface (80, 24, false, false, false, true, SurfaceVariant::command);
    EXPECT_TRUE (bench::samePixels (buttonBackground (plain, false, false), command));
    EXPECT_TRUE (bench::samePixels (buttonBackground (misspelt, false, false), command));
    EXPECT_FALSE (bench::samePixels (buttonBackground (choice, false, false), command));
}

TEST_F (LookAndFeelTest, SurfaceStates)
{
    // Fills are sampled at (40, 14), inside the 80 by 24 surface and away from the top rows where
    // the marks are drawn.
    const int w = 80, h = 24, cx = 40, cy = 14;
    const auto idle = surface (w, h, false, false, false, true, SurfaceVariant::command);
    const auto toggled = surface (w, h, false, false, true, true, SurfaceVariant::command);
    const auto idlePixel = idle.getPixelAt (cx, cy);

    // Hover washes, a press shades, and a pressed hovered control shows only the shade.
    EXPECT_TRUE (bench::pixelNear (surface (w, h, true, false, false, true, SurfaceVariant::command), cx, cy,
                                   bench::blend (idlePixel, themeRole (ColourRole::surfaceOverlay), 0.07f)));
    // A press blends the idle pixel toward black with weight 0.24; the pressed and hovered case
    // expects the same pixel, so hover adds nothing on top of a press.
    const auto shaded = bench::blend (idlePixel, juce::Colours::black, 0.24f);
    EXPECT_TRUE (bench::pixelNear (surface (w, h, false, true, false, true, SurfaceVariant::command), cx, cy, shaded));
    EXPECT_TRUE (bench::pixelNear (surface (w, h, true, true, false, true, SurfaceVariant::command), cx, cy, shaded));

    // A toggled command carries its mark along the full top edge; a disabled one shows the
    // active surface under the veil and no mark.
    EXPECT_TRUE (bench::pixelNear (toggled, cx, 0, themeRole (ColourRole::accentPrimary)));
    EXPECT_TRUE (bench::pixelNear (toggled, 2, 1, themeRole (ColourRole::accentPrimary)));
    const auto disabledToggled = surface (w, h, false, false, true, false, SurfaceVariant::command);
    // The veil is measured against the toggled fill, blended toward black with weight 0.4, so a
    // disabled control keeps its active surface underneath.
    EXPECT_TRUE (bench::pixelNear (disabledToggled, cx, cy, bench::blend (toggled.getPixelAt (cx, cy), juce::Colours::black, 0.4f)));
    EXPECT_FALSE (bench::pixelNear (disabledToggled, cx, 1, themeRole (ColourRole::accentPrimary), 40));

    // The toggle variant insets its mark by one pixel.
    const auto toggle = surface (w, h, false, false, true, true, SurfaceVariant::toggle);
    EXPECT_TRUE (bench::pixelNear (toggle, cx, 1, themeRole (ColourRole::accentPrimary)));
    EXPECT_FALSE (bench::pixelNear (toggle, cx, 0, themeRole (ColourRole::accentPrimary), 40));
}

TEST_F (LookAndFeelTest, TextButtonFontShrinksOnlyOnLowButtonsAndNeverBelowTheMicroLabel)
{
    // Heights 20 and 24 give 13.0, and every lower height tried, from 19 down to 12, gives 12.5:
    // one step down below 20 and no further.
    const std::pair<int, float> cases[] = { { 16, 12.5f }, { 18, 12.5f }, { 12, 12.5f }, { 19, 12.5f }, { 20, 13.0f }, { 24, 13.0f } };
    juce::TextButton button ("Go");
    for (const auto& [height, fontHeight] : cases)
        EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, height).getHeight(), fontHeight) << height;
    EXPECT_EQ (lookAndFeel.getTextButtonFont (button, 24).getTypefacePtr(), getEmbeddedTypeface (5));
}

TEST_F (LookAndFeelTest, ComboBoxTextPlacement)
{
    struct Case
    {
        bool compact;
        juce::Rectangle<int> label;
    };
    // In the 100 by 24 box the label keeps one pixel above and below; the compact one starts 3
    // pixels further left and is 10 wider, so it ends at 81 instead of 74.
    for (const auto& c : { Case { false, { 8, 1, 66, 22 } }, Case { true, { 5, 1, 76, 22 } } })
    {
        juce::ComboBox box;
        box.setSize (100, 24);
        box.setJustificationType (juce::Justification::centredRight);
        box.getProperties().set (LookAndFeel::halvetCompactChoiceProperty, c.compact);
        juce::Label label;
        lookAndFeel.positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), c.label) << c.compact;
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centredRight);
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), fontRoleSpec (FontRole::value).size);
        EXPECT_EQ (label.getFont().getTypefacePtr(), getEmbeddedTypeface (4));
    }
}

TEST_F (LookAndFeelTest, ComboBoxArrowZone)
{
    struct Case
    {
        bool compact;
        int lastPlainColumn, firstZoneColumn, chevronX;
    };
    // The arrow zone is 28 columns wide in the plain box (72 to 99) and 18 in the compact one (82
    // to 99).
    for (const auto& c : { Case { false, 71, 72, 85 }, Case { true, 81, 82, 91 } })
    {
        SCOPED_TRACE (c.compact);
        juce::ComboBox box;
        box.setSize (100, 24);
        // Set through the corvane property, where ComboBoxTextPlacement uses the halvet one;
        // either makes the box compact.
        box.getProperties().set (LookAndFeel::corvaneCompactChoiceProperty, c.compact);
        const auto painted = comboBox (box);
        const auto plain = surface (100, 24, false, false, false, true, SurfaceVariant::choice);
        bench::savePng (painted, c.compact ? "ui-combo-compact" : "ui-combo");

        // Left of the zone the surface is untouched (the divider sits at the zone's first column);
        // inside it the zone's fill shows.
        for (int y = 0; y < 24; ++y)
            ASSERT_EQ (painted.getPixelAt (c.lastPlainColumn - 1, y), plain.getPixelAt (c.lastPlainColumn - 1, y)) << y;
        // Row 20, two columns into the zone, differs from the plain surface while row 0 matches,
        // so the zone's fill stops below the top edge.
        EXPECT_NE (painted.getPixelAt (c.firstZoneColumn + 2, 20), plain.getPixelAt (c.firstZoneColumn + 2, 20));
        EXPECT_EQ (painted.getPixelAt (c.firstZoneColumn + 2, 0), plain.getPixelAt (c.firstZoneColumn + 2, 0));

        // The chevron's tip lies at (cx, h / 2 + 2) in the mark colour.
        const auto tip = painted.getPixelAt (c.chevronX, 13);
        EXPECT_GT (tip.getBrightness(), 0.6f);
        EXPECT_LT (painted.getPixelAt (c.chevronX, 18).getBrightness(), 0.4f);
    }
}

TEST_F (LookAndFeelTest, LabelsDrawInCapitals)
{
    const auto draw = [this] (const juce::String& text) {
        juce::Label label ({}, text);
        label.setSize (80, 20);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setFont (fontForRole (FontRole::caption));
        return bench::render (80, 20, [&] (juce::Graphics& g) { lookAndFeel.drawLabel (g, label); });
    };
    const auto scale = draw ("Scale");
    // "Scale" and "SCALE" must draw the same pixels, so drawLabel upper-cases the text; "Scala"
    // must differ, so the match cannot come from drawing nothing.
    EXPECT_TRUE (bench::samePixels (scale, draw ("SCALE")));
    EXPECT_FALSE (bench::samePixels (scale, draw ("Scala")));

    juce::Label label;
    label.setFont (juce::Font (17.0f));
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (label).getHeight(), 17.0f);
}

TEST_F (LookAndFeelTest, FontsOfOtherControls)
{
    juce::ComboBox box;
    juce::Slider slider;
    const std::pair<juce::Font, FontRole> cases[] = {
        { lookAndFeel.getAlertWindowTitleFont(), FontRole::dialogTitle },
        { lookAndFeel.getAlertWindowMessageFont(), FontRole::body },
        { lookAndFeel.getAlertWindowFont(), FontRole::body },
        { lookAndFeel.getPopupMenuFont(), FontRole::body },
        { lookAndFeel.getComboBoxFont (box), FontRole::value },
        { lookAndFeel.getSliderPopupFont (slider), FontRole::value },
    };
    for (const auto& [font, role] : cases)
        EXPECT_EQ (font, fontForRole (role)) << static_cast<int> (role);
}

TEST_F (LookAndFeelTest, GalleryUnderEveryBuiltInTheme)
{
    // One row per built-in theme ("untitled" repeats "dark"): buttons idle, hovered, toggled, disabled, a destructive toggle,
    // and plain and compact combo boxes. Written for review.
    juce::Component gallery;
    // Set on the parent only; the controls added below use it, as JUCE components without their
    // own LookAndFeel take their parent's.
    gallery.setLookAndFeel (&lookAndFeel);
    gallery.setSize (680, 5 * 40 + 8);

    // Owns the controls: add hands each one to parts before parenting it, and parts goes out of
    // scope before gallery.
    std::vector<std::unique_ptr<juce::Component>> parts;
    for (int row = 0; row < 5; ++row)
    {
        const auto y = 8 + row * 40;
        auto add = [&] (juce::Component* c, juce::Rectangle<int> bounds) {
            parts.emplace_back (c);
            c->setBounds (bounds);
            gallery.addAndMakeVisible (c);
        };
        auto* idle = new juce::TextButton ("Init");
        add (idle, { 8, y, 80, 24 });
        auto* toggled = new juce::TextButton ("Arp");
        toggled->setToggleState (true, juce::dontSendNotification);
        add (toggled, { 96, y, 80, 24 });
        auto* disabled = new juce::TextButton ("Undo");
        disabled->setEnabled (false);
        add (disabled, { 184, y, 80, 24 });
        auto* destructive = new juce::TextButton ("Delete");
        destructive->getProperties().set (LookAndFeel::surfaceVariantProperty, "destructiveCommand");
        destructive->setToggleState (true, juce::dontSendNotification);
        add (destructive, { 272, y, 80, 24 });
        // Only 16 pixels high, so it shows the 12.5 button font used below a height of 20.
        auto* low = new juce::TextButton ("Low");
        add (low, { 360, y + 4, 60, 16 });
        for (const auto compact : { false, true })
        {
            auto* box = new juce::ComboBox();
            box->addItem ("Ladder", 1);
            box->setSelectedId (1, juce::dontSendNotification);
            box->getProperties().set (LookAndFeel::halvetCompactChoiceProperty, compact);
            add (box, { compact ? 560 : 430, y, compact ? 100 : 120, 24 });
        }
    }

    juce::Image sheet (juce::Image::ARGB, gallery.getWidth(), gallery.getHeight(), true);
    // Each pass renders the whole gallery under one theme but keeps only that theme's 40-pixel
    // band: for theme 2, y is 8 + 80 - 4 = 84, so rows 84 to 123 take row 2, whose controls span
    // 88 to 111.
    for (size_t theme = 0; theme < 5; ++theme)
    {
        switchToBuiltInTheme (builtInThemes[theme].id);
        const auto strip = bench::render (gallery);
        juce::Graphics g (sheet);
        const auto y = 8 + (int) theme * 40 - 4;
        // The sheet starts transparent, so each band is first filled with the theme's ground
        // colour.
        g.setColour (tokens::bg::ground);
        g.fillRect (0, y, sheet.getWidth(), 40);
        g.drawImage (strip, 0, y, sheet.getWidth(), 40, 0, y, sheet.getWidth(), 40);
    }
    // Detaches the LookAndFeel before the gallery and its controls are destroyed.
    gallery.setLookAndFeel (nullptr);
    EXPECT_TRUE (bench::savePng (sheet, "ui-look-and-feel-gallery").existsAsFile());
}
