/*
 * Tests the editor window: the scale steps and their window sizes, snapping of arbitrary sizes and
 * of dragged bounds, startup values read from the settings file, and the shell layout in design
 * units. It also covers the environment flags, theme and tooltip settings, and the header tempo.
 * In these tests the content keeps a 1332x878 size and is scaled by a transform, so window size
 * and scale move together. Settings tests write to the fixture's temporary settings file before
 * open(), because the editor reads it when constructed.
 */
#include "EditorTestSupport.h"

#include "ui/ColourTokens.h"
#include "ui/EnvironmentFlag.h"

using corvane::ui::Editor;
using corvane::ui::MainPage;
using editortest::EditorFixture;

namespace
{
struct ScaleCase
{
    float scale;
    int width, height;
};

// Each size is the 1332x878 design size times the scale, e.g. 1332 × 1.25 = 1665 and 878 × 1.5 =
// 1317.
constexpr ScaleCase scaleTable[] = { { 0.75f, 999, 658 }, { 1.0f, 1332, 878 }, { 1.25f, 1665, 1098 }, { 1.5f, 1998, 1317 } };
} // namespace

TEST (EditorScale, EachStepHasItsWindowSizeAndSnapsBackFromIt)
{
    for (const auto& c : scaleTable)
    {
        EXPECT_EQ (Editor::windowSizeForScale (c.scale), juce::Rectangle<int> (c.width, c.height)) << c.scale;
        // Each listed size maps back exactly to its own scale.
        EXPECT_EQ (Editor::snapScaleForSize (c.width, c.height), c.scale);
    }
}

TEST (EditorScale, NearestStepKeepsTheSmallerOnATie)
{
    // Midpoints between steps (0.875, 1.125 and 1.375) go to the lower step, and values past
    // either end clamp to 0.75 or 1.5.
    const std::pair<float, float> cases[] = { { 0.875f, 0.75f }, { 1.125f, 1.0f }, { 1.375f, 1.25f }, { 1.1f, 1.0f },
                                              { 0.0f, 0.75f },   { 9.0f, 1.5f },   { 1.3f, 1.25f } };
    for (const auto& [value, step] : cases)
        EXPECT_EQ (Editor::nearestScaleStep (value), step) << value;

    // Sizes between steps snap too: both ratios of 1550x1022 to the design size are about 1.164,
    // above the 1.125 midpoint, so the result is 1.25.
    EXPECT_EQ (Editor::snapScaleForSize (1400, 922), 1.0f);
    EXPECT_EQ (Editor::snapScaleForSize (1550, 1022), 1.25f);
}

TEST (EditorScale, ConstrainerSnapsAndKeepsTheEdgeThatIsNotDragged)
{
    // The limits are the smallest and largest rows of the scale table, and the aspect ratio is the
    // 1.0 size.
    Editor::SnapScaleConstrainer constrainer;
    constrainer.setSizeLimits (999, 658, 1998, 1317);
    constrainer.setFixedAspectRatio (1332.0 / 878.0);
    const juce::Rectangle<int> previous { 100, 50, 1332, 878 };

    // A right-edge drag to 1560 wide snaps up to the 1.25 size and keeps the top-left corner.
    auto fromRightEdge = juce::Rectangle<int> (100, 50, 1560, 1028);
    constrainer.checkBounds (fromRightEdge, previous, {}, false, false, false, true);
    EXPECT_EQ (fromRightEdge, juce::Rectangle<int> (100, 50, 1665, 1098));

    // A left-edge drag snaps to the 1.0 size and moves x so that the right edge stays at
    // previous.getRight().
    auto fromLeftEdge = juce::Rectangle<int> (0, 50, 1432, 944);
    constrainer.checkBounds (fromLeftEdge, previous, {}, false, true, false, false);
    EXPECT_EQ (fromLeftEdge, juce::Rectangle<int> (previous.getRight() - 1332, 50, 1332, 878));

    // A top-edge drag to 1000x528 snaps to the 0.75 size and keeps the bottom edge in place.
    auto fromTopEdge = juce::Rectangle<int> (100, 400, 1000, 528);
    constrainer.checkBounds (fromTopEdge, previous, {}, true, false, false, false);
    EXPECT_EQ (fromTopEdge, juce::Rectangle<int> (100, previous.getBottom() - 658, 999, 658));
}

TEST_F (EditorFixture, FirstStartUsesTheDefaultsAndTheProcessorsPage)
{
    auto& e = open();
    // Without stored settings the editor opens at scale 1.0 with tooltips on, the dark theme, the
    // processor's page and no overlay.
    EXPECT_EQ (e.getWidth(), 1332);
    EXPECT_EQ (e.getHeight(), 878);
    EXPECT_TRUE (e.areTooltipsEnabled());
    EXPECT_EQ (e.getThemeName(), "dark");
    EXPECT_EQ (e.getCurrentPage(), MainPage::sound);
    EXPECT_EQ (e.getOverlay(), Editor::Overlay::none);
}

TEST_F (EditorFixture, OpensAtTheStoredScaleSnappedToAStep)
{
    // Stored values between steps follow the nearest-step rule: 1.1 and 1.125 go to 1.0 and 1.4
    // goes to 1.5, while text that is not a number falls back to 1.0.
    const std::pair<juce::String, ScaleCase> cases[] = {
        { "0.75", scaleTable[0] }, { "1", scaleTable[1] },    { "1.25", scaleTable[2] },
        { "1.5", scaleTable[3] },  { "1.1", scaleTable[1] },  { "1.125", scaleTable[1] },
        { "1.4", scaleTable[3] },  { "nonsense", scaleTable[1] },
    };
    for (const auto& [stored, expected] : cases)
    {
        home.write ("displayScale", stored);
        auto& e = open();
        EXPECT_EQ (e.getDisplayScale(), expected.scale) << stored;
        EXPECT_EQ (e.getLocalBounds(), juce::Rectangle<int> (expected.width, expected.height)) << stored;
        // Only the transform changes with the scale; the content's own bounds stay at the design
        // size.
        EXPECT_EQ (e.getContent().getTransform(), juce::AffineTransform::scale (expected.scale)) << stored;
        EXPECT_EQ (e.getContent().getBounds(), juce::Rectangle<int> (1332, 878)) << stored;
        close();
        // Opening alone leaves a stored value that is not a step as it was.
        EXPECT_EQ (home.read()->getValue ("displayScale"), stored);
    }
}

TEST_F (EditorFixture, SetDisplayScaleResizesAndStoresTheStep)
{
    auto& e = open();
    for (const auto& c : scaleTable)
    {
        // Adding 0.05 to each step checks that setDisplayScale rounds to the nearest step before
        // it resizes and stores.
        e.setDisplayScale (c.scale + 0.05f);
        EXPECT_EQ (e.getLocalBounds(), juce::Rectangle<int> (c.width, c.height));
        EXPECT_EQ (e.getSettingsPanel().getDisplayScale(), c.scale);
        EXPECT_EQ ((float) home.read()->getDoubleValue ("displayScale"), c.scale);
    }
}

TEST_F (EditorFixture, AForcedSizeIsCorrectedAfterTheResize)
{
    auto& e = open();
    // The scale snaps to 1.25 at once, but the resize to that step's exact size happens only after
    // messages are pumped.
    e.setSize (1700, 1000);
    EXPECT_EQ (e.getDisplayScale(), 1.25f);
    editortest::pumpMessages (50);
    EXPECT_EQ (e.getLocalBounds(), juce::Rectangle<int> (1665, 1098));

    // A correction still pending when the editor closes must not touch it.
    e.setSize (1000, 700);
    close();
    editortest::pumpMessages (50);
}

TEST_F (EditorFixture, LayoutPlacesTheShellInDesignUnits)
{
    auto& e = open();
    e.showOverlay (Editor::Overlay::settings);
    // Header and footer sit 24 units in from the edges. The browser shares the workspace's area,
    // and the settings panel takes its right 420 units (888 + 420 = 1308, the workspace's right
    // edge).
    EXPECT_EQ (e.getHeader().getBoundsInParent(), juce::Rectangle<int> (24, 24, 1284, 82));
    EXPECT_EQ (e.getWorkspace().getBoundsInParent(), juce::Rectangle<int> (24, 114, 1284, 636));
    EXPECT_EQ (e.getBrowser().getBoundsInParent(), juce::Rectangle<int> (24, 114, 1284, 636));
    EXPECT_EQ (e.getSettingsPanel().getBoundsInParent(), juce::Rectangle<int> (888, 114, 420, 636));
    EXPECT_EQ (e.getFooter().getBoundsInParent(), juce::Rectangle<int> (24, 758, 1284, 96));

    // Bottom to top: header, footer, workspace, browser, settings panel.
    auto& content = e.getContent();
    const juce::Component* order[] = { &e.getHeader(), &e.getFooter(), &e.getWorkspace(), &e.getBrowser(), &e.getSettingsPanel() };
    // Exactly five children, in the order given above, so the settings panel is painted over the
    // browser and the workspace.
    ASSERT_EQ (content.getNumChildComponents(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (content.getChildComponent (i), order[i]) << i;
}

TEST (EditorEnvironmentFlag, AcceptsTheYesWordsOnly)
{
    // Spaces around the value and letter case are ignored; only the yes words count, and any other
    // text, empty included, is false.
    const std::pair<const char*, bool> cases[] = { { " YES ", true }, { "1", true },  { "True", true }, { "on", true },
                                                   { "2", false },    { "no", false }, { "", false },    { "yes please", false } };
    for (const auto& [value, expected] : cases)
    {
        ::setenv ("CORVANE_TEST_FLAG", value, 1);
        EXPECT_EQ (corvane::ui::environmentFlag ("CORVANE_TEST_FLAG"), expected) << '"' << value << '"';
    }
    ::unsetenv ("CORVANE_TEST_FLAG");
    EXPECT_FALSE (corvane::ui::environmentFlag ("CORVANE_TEST_FLAG"));
}

TEST_F (EditorFixture, DebugGridFollowsTheEnvironmentAtStart)
{
    ::setenv ("CORVANE_DEBUG_GRID", " YES ", 1);
    EXPECT_TRUE (open().isDebugGridEnabled());
    ::setenv ("CORVANE_DEBUG_GRID", "2", 1);
    auto& e = open();
    EXPECT_FALSE (e.isDebugGridEnabled());
    ::unsetenv ("CORVANE_DEBUG_GRID");

    const auto ctrlShift = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier;
    // Ctrl G without shift is not handled and leaves the grid off.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('G', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('G', ctrlShift, 0)));
    EXPECT_TRUE (e.isDebugGridEnabled());
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('g', ctrlShift, 0)));
    EXPECT_FALSE (e.isDebugGridEnabled());
}

TEST_F (EditorFixture, UnknownThemeStoresDarkAndKeepsTheImportedText)
{
    // An unknown theme name falls back to dark, while imported theme text stored beforehand stays
    // in the file untouched.
    home.write ("themeJson", "{\"imported\": true}");
    auto& e = open();
    e.getSettingsPanel().onThemeChosen ("Velvet Reactor");
    EXPECT_EQ (e.getThemeName(), "dark");
    e.getSettingsPanel().onThemeChosen ("emberCircuit");
    EXPECT_EQ (e.getSettingsPanel().getThemeName(), "emberCircuit");
    const auto stored = home.read();
    EXPECT_EQ (stored->getValue ("themeName"), "emberCircuit");
    EXPECT_EQ (stored->getValue ("themeJson"), "{\"imported\": true}");
    e.getSettingsPanel().onThemeChosen ("dark"); // the tokens are the process's: leave them as found
}

TEST_F (EditorFixture, TooltipsToggleTheLayerAndTheStoredFlag)
{
    auto& e = open();
    // Turning tooltips off is written to the settings file, so the next editor also opens with
    // them off.
    e.getSettingsPanel().onTooltipsChanged (false);
    EXPECT_FALSE (e.areTooltipsEnabled());
    EXPECT_FALSE (home.read()->getBoolValue ("showTooltips", true));
    close();
    EXPECT_FALSE (open().areTooltipsEnabled());
}

TEST (EditorThemes, AThemeChosenInOneEditorRethemesEveryOpenEditor)
{
    // Two editors share one settings home; a theme chosen in the first must recolour the
    // components of the second.
    editortest::SettingsHome home;
    CorvaneAudioProcessor firstProcessor, secondProcessor;
    Editor first (firstProcessor), second (secondProcessor);

    // The effects page's title is a tagged label whose colour comes from the tokens.
    auto& secondTitle = dynamic_cast<juce::Label&> (*second.getWorkspace().getPage ((int) MainPage::effects)->getChildComponent (0));
    const auto darkColour = secondTitle.findColour (juce::Label::textColourId);

    first.getSettingsPanel().onThemeChosen ("emberCircuit");
    const auto emberColour = secondTitle.findColour (juce::Label::textColourId);
    EXPECT_NE (emberColour, darkColour);
    // After the switch, the label's colour equals the text.secondary token.
    EXPECT_EQ (emberColour, corvane::ui::tokenColour ("text.secondary", {}));

    // Choosing dark again restores the label's original colour.
    first.getSettingsPanel().onThemeChosen ("dark");
    EXPECT_EQ (secondTitle.findColour (juce::Label::textColourId), darkColour);
}

TEST_F (EditorFixture, HeaderTempoIsTheModulationTempoOrWhileSyncedThePublishedOne)
{
    auto& e = open();
    auto* sync = processor.apvts.getParameter ("lfo1Sync");
    auto* bpm = processor.apvts.getParameter ("lfoSyncBpm");
    // Unsynced, the header shows lfoSyncBpm with a BPM prefix and one decimal.
    bpm->setValueNotifyingHost (bpm->convertTo0to1 (99.5f));
    e.refreshReadouts();
    EXPECT_EQ (e.getHeader().getTempoText(), "BPM 99.5");

    // Synced, the header shows the tempo the audio thread ran at (here the modulation tempo, no host).
    sync->setValueNotifyingHost (1.0f);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // One processBlock publishes the tempo it ran at. Raising lfoSyncBpm to 140 afterwards leaves
    // the synced text at 99.5, since no further block has been processed.
    processor.prepareToPlay (48000.0, 256);
    processor.processBlock (buffer, midi);
    bpm->setValueNotifyingHost (bpm->convertTo0to1 (140.0f));
    e.refreshReadouts();
    EXPECT_EQ (e.getHeader().getTempoText(), "SYNC 99.5");
}
