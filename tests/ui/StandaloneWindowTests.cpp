// The standalone's window stays on screen when the editor's scale grows it, and when it starts from a
// stored scale or position: the framework's own window with the real editor, on the test display.

#include "SettingsTestSupport.h"
#include "UserInput.h"

#include "ui/Editor.h"
#include "ui/SettingsFile.h"
#include "ui/SettingsPanel.h"
#include "ui/WindowPlacement.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

#include <optional>

using corvane::ui::Editor;

// Cases for positionInsideWorkArea, which moves a window only as far as it must. A window that
// fits keeps any coordinate already inside the area, while one larger in either direction goes to
// the area's top-left.
TEST (WindowPlacement, KeepsTheWindowInsideTheWorkArea)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> window;
        juce::Point<int> expected;
    };
    // A work area below a 30-pixel panel and right of a 40-pixel dock.
    const juce::Rectangle<int> area { 40, 30, 1880, 1050 };
    // The area spans x 40 to 1920 and y 30 to 1080. Off the right gives 1920 − 1340 = 580, off the
    // bottom gives 1080 − 912 = 168, and both give 913 and 388. The 2006 px wide window exceeds
    // 1880, so it goes to the top-left although its 700 px height fits.
    const Case cases[] = {
        { "inside", { 100, 80, 1340, 912 }, { 100, 80 } },
        { "filling the area exactly", { 40, 30, 1880, 1050 }, { 40, 30 } },
        { "off the right", { 700, 80, 1340, 912 }, { 580, 80 } },
        { "off the bottom", { 100, 300, 1340, 912 }, { 100, 168 } },
        { "off the right and the bottom", { 1500, 900, 1007, 692 }, { 913, 388 } },
        { "partly left of the area", { -200, 80, 1340, 912 }, { 40, 80 } },
        { "partly above the area", { 100, 0, 1340, 912 }, { 100, 30 } },
        { "left of and above the area", { -50, -20, 1007, 692 }, { 40, 30 } },
        { "wider than the area", { 300, 100, 2006, 700 }, { 40, 30 } },
        { "taller than the area", { 300, 100, 1340, 1132 }, { 40, 30 } },
        { "larger both ways", { 600, 400, 2006, 1351 }, { 40, 30 } },
        { "larger both ways, above and left", { -43, -135, 2006, 1351 }, { 40, 30 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (corvane::ui::positionInsideWorkArea (c.window, area).toString(), c.expected.toString()) << c.what;
}

namespace
{
/** The standalone's window as the application makes it, on a sandboxed settings file that may hold a
    stored scale and window position from an earlier session. */
struct StandaloneWindow : ::testing::Test
{
    // Keeps the settings file away from the user's own for the test's life.
    testsupport::SettingsSandbox sandbox;
    // Holds the settings-home environment variable at no value while the fixture lives.
    testsupport::ScopedEnvironmentVariable sameFile { "HALVET_SETTINGS_HOME", std::nullopt };
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    // Built on the window, and reset before it in TearDown.
    std::unique_ptr<corvane::ui::WorkAreaKeeper> keeper;

    // Writes the stored scale and position, or removes the position, and saves before the window
    // is built, so the window reads them at startup. The window takes ownership of its settings
    // file through release.
    void open (const juce::String& storedScale, std::optional<juce::Point<int>> storedPosition = std::nullopt)
    {
        const auto file = corvane::ui::defaultSettingsFile ("Corvane", "settings");
        {
            auto stored = corvane::ui::openSharedSettingsFile (file);
            stored->setValue (corvane::ui::settings_keys::displayScale, storedScale);
            if (storedPosition)
            {
                stored->setValue ("windowX", storedPosition->x);
                stored->setValue ("windowY", storedPosition->y);
            }
            else
            {
                stored->removeValue ("windowX");
                stored->removeValue ("windowY");
            }
            stored->saveIfNeeded();
        }
        window = std::make_unique<juce::StandaloneFilterWindow> ("Corvane", juce::Colours::black,
                                                                 corvane::ui::openSharedSettingsFile (file).release(), true);
        keeper = std::make_unique<corvane::ui::WorkAreaKeeper> (*window);
        window->setVisible (true);
        // A peer shows the window is really on the desktop; outerBounds and onScreen depend on it.
        ASSERT_NE (window->getPeer(), nullptr);
    }

    void TearDown() override
    {
        keeper.reset();
        window.reset();
    }

    // The active editor must be an Editor, because the cast result is dereferenced unchecked.
    Editor& editor() { return *dynamic_cast<Editor*> (window->getAudioProcessor()->getActiveEditor()); }

    /** The window with its native frame, if it has one. */
    juce::Rectangle<int> outerBounds() const
    {
        juce::BorderSize<int> frame;
        // Without a reported frame the border stays zero, and the outer bounds equal the window's
        // own.
        if (const auto size = window->getPeer()->getFrameSizeIfPresent())
            frame = *size;
        return frame.addedTo (window->getBounds());
    }

    /** Inside the work area of its display, or at its top-left when it is too large to fit. */
    ::testing::AssertionResult onScreen() const
    {
        const auto outer = outerBounds();
        // The work area comes from the display holding the window, which need not be the primary
        // one.
        const auto area = juce::Desktop::getInstance().getDisplays().getDisplayForRect (outer)->userArea;
        const bool fits = outer.getWidth() <= area.getWidth() && outer.getHeight() <= area.getHeight();
        // Same rule as positionInsideWorkArea: contained when it fits, pinned to the top-left when
        // it does not.
        if (fits ? area.contains (outer) : outer.getTopLeft() == area.getTopLeft())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "window " << outer.toString() << " in the work area " << area.toString();
    }

    static juce::Rectangle<int> workArea() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea; }
};
} // namespace

TEST_F (StandaloneWindow, ChoosingALargerScaleKeepsTheWindowOnScreen)
{
    // At 75 % near the work area's bottom-right corner, as a user may have left it.
    const auto small = Editor::windowSizeForScale (0.75f);
    // The window's top-left leaves only 60 px and 80 px spare beyond its 75 % size before the
    // bottom-right corner, so every larger scale overruns the edge unless the window moves.
    open ("0.75", workArea().getBottomRight() - juce::Point<int> (small.getWidth() + 60, small.getHeight() + 80));
    ASSERT_TRUE (onScreen());

    usertest::PeerInput user (*window);
    auto& e = editor();
    e.showOverlay (Editor::Overlay::settings);
    const float scales[] = { 1.0f, 1.25f, 1.5f, 0.75f };
    for (int step = 0; step < 4; ++step)
    {
        const auto scale = scales[step];
        SCOPED_TRACE (scale);
        // Steps 0 to 2 click tabs 1 to 3 for 1, 1.25 and 1.5, and the last step clicks tab 0 for
        // 0.75.
        user.click (e.getSettingsPanel().getScaleTab (step == 3 ? 0 : step + 1));
        // The scale applies asynchronously: first wait for the editor's new size, then drain
        // posted messages so any repositioning has run before the check.
        ASSERT_TRUE (bench::pumpUntil ([&] { return e.getBounds() == Editor::windowSizeForScale (scale); }));
        ASSERT_TRUE (bench::pumpPostedMessages());
        EXPECT_TRUE (onScreen());
    }
}

TEST_F (StandaloneWindow, StartsOnScreenFromAStoredScaleAndPosition)
{
    struct Case
    {
        const char* scale;
        std::optional<juce::Point<int>> position;
    };
    const auto area = workArea();
    // Without a position the window starts centred. The stored positions are 300 × 200 px short of
    // the bottom-right, or 500 × 400 px above and left of the top-left, and either needs moving.
    const Case cases[] = {
        { "1.5", std::nullopt },
        { "1.25", std::nullopt },
        { "1.5", area.getBottomRight() - juce::Point<int> (300, 200) },
        { "1", area.getBottomRight() - juce::Point<int> (300, 200) },
        { "1", area.getTopLeft() - juce::Point<int> (500, 400) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + (c.position ? " at " + c.position->toString() : " centred"));
        open (c.scale, c.position);
        ASSERT_TRUE (bench::pumpPostedMessages());
        EXPECT_EQ (editor().getBounds(), Editor::windowSizeForScale ((float) juce::String (c.scale).getDoubleValue()));
        EXPECT_TRUE (onScreen());
        // Tearing down by hand closes this window before the next case opens another; the
        // fixture's own TearDown later resets already empty pointers.
        TearDown();
    }
}
