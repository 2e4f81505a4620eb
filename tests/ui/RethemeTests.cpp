/*
 * Tests that switching the theme recolours components. Each test picks a built-in theme first,
 * then calls `rethemeComponent`, `rethemeTree` or `rethemeAllThemeRoots`, because the restyling
 * reads whichever theme is in force at that moment. Tier tags and colour tokens travel as named
 * component properties, and untagged components fall back to a style chosen from their kind or
 * their text. Colours are checked as packed ARGB integers against fixed values per theme. The
 * fixture holds a `ThemeStateGuard` for the length of every test.
 */
#include "EditorTestSupport.h"
#include "ThemeStateGuard.h"

#include "ui/BuiltInThemes.h"
#include "ui/ColourTokens.h"
#include "ui/Retheme.h"
#include "ui/pages/MacrosSlideOut.h"
#include "widgets/SectionFrame.h"

#include <gtest/gtest.h>

using namespace corvane::ui;
using halvet::theme::ColourRole;

namespace
{
class Retheme : public ::testing::Test
{
protected:
    // Built before each test body and destroyed after it, so it spans every theme switch the test
    // makes.
    corvane::testsupport::ThemeStateGuard guard;

    // A component with no tier property yields an empty var, which converts to "", so untagged
    // frames read as an empty name.
    static juce::String tierOf (const juce::Component& c)
    {
        return c.getProperties()[theme_property::hierarchyTier].toString();
    }
};

// Packing the colour into one integer lets `EXPECT_EQ` print a readable number when a check fails.
juce::uint32 argb (juce::Colour c) { return c.getARGB(); }
} // namespace

// Tier values 3 and -1 lie outside the enum and are expected to get the same style as secondary,
// not an error.
TEST_F (Retheme, TierStylesFollowTheThemeInForce)
{
    struct Case
    {
        HierarchyTier tier;
        // ARGB, with the alpha in the top byte. For example, utility fill 0x94051b1e is the
        // secondary fill 0xff051b1e with its alpha lowered to 0x94.
        juce::uint32 darkFill, darkBorder, velvetFill, velvetBorder;
        float titleAlpha, controlAlpha, mutedAlpha;
    };
    // Alphas: accent.display at 0.34 = 0x57, border.hair at 0.54 = 0x8a and 0.28 = 0x47, bg.surface at 0.58 = 0x94.
    const Case cases[] = {
        { HierarchyTier::primary, 0xff0d2a2f, 0x579abb29, 0xff2c2510, 0x57bf4b75, 1.0f, 1.0f, 0.6f },
        { HierarchyTier::secondary, 0xff051b1e, 0x8a487784, 0xff1d1608, 0x8a786f49, 0.88f, 0.92f, 0.6f },
        { HierarchyTier::utility, 0x94051b1e, 0x47487784, 0x941d1608, 0x47786f49, 0.7f, 0.76f, 0.6f },
        { static_cast<HierarchyTier> (3), 0xff051b1e, 0x8a487784, 0xff1d1608, 0x8a786f49, 0.88f, 0.92f, 0.6f },
        { static_cast<HierarchyTier> (-1), 0xff051b1e, 0x8a487784, 0xff1d1608, 0x8a786f49, 0.88f, 0.92f, 0.6f },
    };
    for (const auto& c : cases)
    {
        // Tags each failure with the tier's number, so a miss in the loop names its row.
        SCOPED_TRACE (static_cast<int> (c.tier));
        applyBuiltInTheme ("dark");
        // `hierarchyTierStyle` reads the theme in force when it is called, so each call has to
        // follow its own `applyBuiltInTheme`.
        const auto dark = hierarchyTierStyle (c.tier);
        applyBuiltInTheme ("velvetReactor");
        const auto velvet = hierarchyTierStyle (c.tier);

        EXPECT_EQ (argb (dark.fill), c.darkFill);
        EXPECT_EQ (argb (dark.border), c.darkBorder);
        EXPECT_EQ (argb (velvet.fill), c.velvetFill);
        EXPECT_EQ (argb (velvet.border), c.velvetBorder);
        // Width, title, control and muted values do not vary by theme here, so only the dark
        // result is checked for them.
        EXPECT_FLOAT_EQ (dark.borderWidth, 1.0f);
        EXPECT_FLOAT_EQ (dark.titleAlpha, c.titleAlpha);
        EXPECT_FLOAT_EQ (dark.controlAlpha, c.controlAlpha);
        EXPECT_FLOAT_EQ (dark.mutedAlpha, c.mutedAlpha);
    }
}

TEST_F (Retheme, ApplyingATierTagsAndStylesTheFrame)
{
    // An out-of-range tier (7) is expected to be tagged with the name "secondary".
    const std::pair<HierarchyTier, const char*> cases[] = {
        { HierarchyTier::primary, "primary" },
        { HierarchyTier::secondary, "secondary" },
        { HierarchyTier::utility, "utility" },
        { static_cast<HierarchyTier> (7), "secondary" },
    };
    for (const auto& [tier, name] : cases)
    {
        // A fresh frame on every pass keeps one tier's tag or colours from leaking into the next.
        halvet::widgets::SectionFrame frame;
        applyHierarchyTier (frame, tier);
        // Computed after `applyHierarchyTier` under the same theme, so the frame must match it
        // exactly.
        const auto style = hierarchyTierStyle (tier);
        EXPECT_EQ (tierOf (frame), name);
        EXPECT_EQ (argb (frame.getFillColour()), argb (style.fill)) << name;
        EXPECT_EQ (argb (frame.getBorderColour()), argb (style.border)) << name;
        EXPECT_FLOAT_EQ (frame.getBorderWidth(), 1.0f);
    }
}

TEST_F (Retheme, FramesTakeTheirTierUnderTheNewTheme)
{
    halvet::widgets::SectionFrame primary, misspelt, untagged;
    applyHierarchyTier (primary, HierarchyTier::primary);
    // The tag is written by hand with a capital letter, so it matches no tier name and is expected
    // to be rewritten to "secondary".
    misspelt.getProperties().set (theme_property::hierarchyTier, "Primary");
    // A width of 2.5 shows whether rethemeing an untagged frame keeps its own width; tagged frames
    // are reset to 1.
    untagged.setBorderWidth (2.5f);

    switchToBuiltInTheme ("emberCircuit");
    for (auto* frame : { &primary, &misspelt, &untagged })
        rethemeComponent (*frame);

    EXPECT_EQ (argb (primary.getFillColour()), 0xff132b20u);
    EXPECT_EQ (tierOf (misspelt), "secondary");
    // Under this theme the secondary fill equals the library's raised surface checked for the
    // untagged frame below.
    EXPECT_EQ (argb (misspelt.getFillColour()), 0xff0b1b12u);
    EXPECT_FLOAT_EQ (misspelt.getBorderWidth(), 1.0f);

    // Untagged: the library's raised surface and subtle border, width kept.
    EXPECT_EQ (tierOf (untagged), "");
    EXPECT_EQ (argb (untagged.getFillColour()), 0xff0b1b12u);
    EXPECT_EQ (argb (untagged.getBorderColour()), 0xff4e7968u);
    EXPECT_FLOAT_EQ (untagged.getBorderWidth(), 2.5f);
}

TEST_F (Retheme, LabelsTakeTheirTokenOrTheColourOfTheirCase)
{
    juce::Label tagged, unknownToken, untaggedCaps, untaggedDigits, untaggedMixed, untaggedEmpty;
    // Tagged with the token name of `accent::primary`, so rethemeing should give that token's
    // colour under the new theme.
    tagged.getProperties().set (theme_property::label, tokenNameForColour (tokens::accent::primary));
    // An unknown token name leaves the label's own colour in place.
    unknownToken.getProperties().set (theme_property::label, "accent.nothing");
    untaggedCaps.setText ("RATE", juce::dontSendNotification);
    // Spaces and digits count as capitals here: with no lowercase letter this label is treated
    // like "RATE".
    untaggedDigits.setText (" OSC 2 ", juce::dontSendNotification);
    // Any lowercase letter selects `text.tertiary` instead of `text.secondary`.
    untaggedMixed.setText ("Rate", juce::dontSendNotification);
    // Every label starts with this colour, so any change shows the retheme touched it.
    const juce::Colour own (0xff336699);
    for (auto* label : { &tagged, &unknownToken, &untaggedCaps, &untaggedDigits, &untaggedMixed, &untaggedEmpty })
        label->setColour (juce::Label::textColourId, own);

    applyBuiltInTheme ("blueCurrent");
    for (auto* label : { &tagged, &unknownToken, &untaggedCaps, &untaggedDigits, &untaggedMixed, &untaggedEmpty })
        rethemeComponent (*label);

    const auto colourOf = [] (const juce::Label& label) { return argb (label.findColour (juce::Label::textColourId)); };
    EXPECT_EQ (colourOf (tagged), 0xff39d4feu);
    EXPECT_EQ (colourOf (unknownToken), argb (own));
    for (auto* label : { &untaggedCaps, &untaggedDigits, &untaggedEmpty })
        EXPECT_EQ (colourOf (*label), 0xffc8ccdfu) << label->getText(); // text.secondary
    EXPECT_EQ (colourOf (untaggedMixed), 0xffa79db4u);                   // text.tertiary
}

// Combo boxes and sliders hold their text as child Labels, which `rethemeTree` reaches but must
// leave in their owners' colours.
TEST_F (Retheme, TextBoxesOfCombosAndSlidersKeepTheirOwnersColours)
{
    juce::Component root;
    juce::ComboBox combo;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft);
    combo.addItem ("SAW", 1);
    combo.setSelectedId (1, juce::dontSendNotification);
    const juce::Colour comboText (0xff112233), sliderText (0xff445566);
    combo.setColour (juce::ComboBox::textColourId, comboText);
    slider.setColour (juce::Slider::textBoxTextColourId, sliderText);
    root.addAndMakeVisible (combo);
    root.addAndMakeVisible (slider);

    const auto colourOfTextBoxes = [&] {
        std::vector<juce::uint32> colours;
        for (auto* owner : { static_cast<juce::Component*> (&combo), static_cast<juce::Component*> (&slider) })
            for (auto* child : owner->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    colours.push_back (argb (label->findColour (juce::Label::textColourId)));
        return colours;
    };
    const auto before = colourOfTextBoxes();
    // Exactly one text-box label per owner must be found, or comparing empty lists would pass
    // without checking anything.
    ASSERT_EQ (before.size(), 2u);

    applyBuiltInTheme ("violetPhase");
    rethemeTree (root);
    EXPECT_EQ (colourOfTextBoxes(), before);
}

TEST_F (Retheme, TaggedTextEditorColours)
{
    juce::TextEditor editor, untagged;
    auto& p = editor.getProperties();
    p.set (theme_property::editorBg, "bg.panel");
    p.set (theme_property::editorOutline, "border.hair");
    p.set (theme_property::editorFocus, "border.focus");
    p.set (theme_property::editorText, "text.primary");
    const juce::Colour own (0xff010203);
    untagged.setColour (juce::TextEditor::textColourId, own);

    applyBuiltInTheme ("emberCircuit");
    rethemeComponent (editor);
    rethemeComponent (untagged);

    // The caret follows the focus outline colour, and highlighted text follows the text colour.
    const std::pair<int, juce::uint32> expected[] = {
        { juce::TextEditor::backgroundColourId, 0xff050502 },
        { juce::TextEditor::outlineColourId, 0xff4e7968 },
        { juce::TextEditor::focusedOutlineColourId, 0xffffe7ca },
        { juce::CaretComponent::caretColourId, 0xffffe7ca },
        { juce::TextEditor::textColourId, 0xfffff1e8 },
        { juce::TextEditor::highlightedTextColourId, 0xfffff1e8 },
    };
    for (const auto& [id, colour] : expected)
        EXPECT_EQ (argb (editor.findColour (id)), colour) << std::hex << id;
    EXPECT_EQ (argb (untagged.findColour (juce::TextEditor::textColourId)), argb (own));
}

TEST_F (Retheme, TreeReachesEveryDescendant)
{
    juce::Component root, middle;
    halvet::widgets::SectionFrame frame;
    juce::Label deepLabel;
    deepLabel.getProperties().set (theme_property::label, "semantic.warn");
    applyHierarchyTier (frame, HierarchyTier::utility);
    // Added hidden, so the walk must reach components whether or not they are visible.
    root.addChildComponent (middle);
    middle.addChildComponent (frame);
    frame.addChildComponent (deepLabel);

    applyBuiltInTheme ("velvetReactor");
    rethemeTree (root);
    EXPECT_EQ (argb (deepLabel.findColour (juce::Label::textColourId)), 0xffdfabffu);
    // Matches the utility fill for velvetReactor in the first test's table.
    EXPECT_EQ (argb (frame.getFillColour()), 0x941d1608u);
}

TEST_F (Retheme, ThemeChangeReachesEveryRegisteredEditor)
{
    struct FakeEditor
    {
        juce::Component content;
        juce::Label label;
        // Declared after `content`, so it registers after `content` exists and is destroyed before
        // it.
        ScopedThemeRoot registration { content };

        FakeEditor()
        {
            label.getProperties().set (theme_property::label, "accent.primary");
            content.addAndMakeVisible (label);
        }
        juce::uint32 labelColour() const { return argb (label.findColour (juce::Label::textColourId)); }
    };

    // Counts relative to the starting size, since other roots may already be registered.
    const auto rootsBefore = registeredThemeRoots().size();
    auto first = std::make_unique<FakeEditor>();
    FakeEditor second;
    EXPECT_EQ (registeredThemeRoots().size(), rootsBefore + 2);

    // The theme switch alone does not recolour the labels; `rethemeAllThemeRoots` must follow.
    switchToBuiltInTheme ("blueCurrent");
    rethemeAllThemeRoots();
    EXPECT_EQ (first->labelColour(), 0xff39d4feu);
    EXPECT_EQ (second.labelColour(), 0xff39d4feu);

    // A closed editor leaves the list and is never visited again.
    first.reset();
    EXPECT_EQ (registeredThemeRoots().size(), rootsBefore + 1);
    switchToBuiltInTheme ("emberCircuit");
    rethemeAllThemeRoots();
    EXPECT_EQ (second.labelColour(), 0xffffb23eu);

    // A root destroyed while still registered is skipped, not touched.
    auto early = std::make_unique<juce::Component>();
    // Registered after `early` but outlives it, so the list holds a root that has already been
    // destroyed.
    ScopedThemeRoot lingering (*early);
    early.reset();
    rethemeAllThemeRoots();
    // Only the other editor is expected to be counted; the destroyed root is not.
    EXPECT_EQ (registeredThemeRoots().size(), rootsBefore + 1);
}

TEST_F (Retheme, TagPropertyNames)
{
    // Components built elsewhere (and stored layouts) write these names literally.
    const std::pair<const juce::Identifier*, const char*> names[] = {
        { &theme_property::label, "corvane.theme.label" },
        { &theme_property::editorBg, "corvane.theme.editor.bg" },
        { &theme_property::editorOutline, "corvane.theme.editor.outline" },
        { &theme_property::editorFocus, "corvane.theme.editor.focus" },
        { &theme_property::editorText, "corvane.theme.editor.text" },
        { &theme_property::hierarchyTier, "corvaneHierarchyTier" },
    };
    // The identifiers must keep these exact strings, or stored tags stop matching.
    for (const auto& [identifier, name] : names)
        EXPECT_EQ (identifier->toString(), name);
}

// Choosing a theme in the real editor recolours what the editor built with the old one: the macro
// names on the perform page (untagged before) and every choice field's arrow.
TEST_F (Retheme, AChosenThemeRecoloursMacroNamesAndChoiceArrows)
{
    // Keeps the editor's settings in a home of the test's own while the real editor is built.
    editortest::SettingsHome home;
    CorvaneAudioProcessor processor;
    corvane::ui::Editor editor (processor);
    // The perform page is fetched by its enum index and must be a `MacrosSlideOut` for the checks
    // below.
    auto* perform = dynamic_cast<corvane::ui::widgets::MacrosSlideOut*> (editor.getWorkspace().getPage ((int) MainPage::perform));
    ASSERT_NE (perform, nullptr);

    // Goes through the settings panel's own handler, so the whole theme-change path in the editor
    // is covered.
    editor.getSettingsPanel().onThemeChosen ("violetPhase");
    const auto violetText = 0xfff2f3ffu;
    EXPECT_EQ (argb (perform->getCard (0).getNameLabel().findColour (juce::Label::textColourId)), violetText);
    EXPECT_EQ (argb (perform->getInspector().getRow (3).getNameField().findColour (juce::Label::textColourId)), violetText);
    // Tokens are globals the new theme rewrites, so the dropdown mark is checked on the token
    // itself rather than on a widget.
    EXPECT_EQ (argb (tokens::control::dropdownMark), violetText);
    EXPECT_EQ (argb (tokens::control::dropdownBgActive), 0xff4b2929u);
}
