#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Helpers for GUI tests on a real message thread (the test program's main thread, with the
// framework initialised). They run under Xvfb in CI. The widget gallery tool uses them too, so
// the source file needs no test library.
namespace bench
{

/** Dispatches pending messages (posted callbacks, timers) for the given time. */
void pumpMessages (int milliseconds);

/** How long a wait for an event may take before a test gives up: long enough for a sanitizer build
    on a busy machine, and free for a wait that succeeds, which returns as soon as the event is seen. */
constexpr int eventTimeoutMs = 30000;

/** Dispatches messages until the condition holds or the time runs out; tells whether it held. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = eventTimeoutMs);

/** Dispatches until every message posted before the call has been delivered (the queue keeps order),
    so a test can tell that something posted did not happen without guessing at a delay. */
bool pumpPostedMessages (int timeoutMs = eventTimeoutMs);

/** A mouse event at a local position of the component, as the framework would deliver it. */
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                             bool wasDragged = false, juce::Point<float> downPosition = {});

/** Simulated input: a click is down then up at one point; a drag moves between the two. */
void click (juce::Component& component, juce::Point<float> position);
void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to);
bool pressKey (juce::Component& component, int keyCode, juce::ModifierKeys modifiers = {});

/** Puts a component in an on-screen window (needed for keyboard focus). */
class DesktopHost
{
public:
    explicit DesktopHost (juce::Component& content, juce::Rectangle<int> bounds = { 0, 0, 400, 300 });
    ~DesktopHost();

    juce::Component& window() { return host; }

    /** Brings the window to the front and waits until it holds the keyboard focus. The focus arrives
        as an event of its own: landing after a menu has opened, it counts as a click beside the menu
        and closes it, so a test that opens a menu from a posted message waits for it first. */
    bool takeFocus();

private:
    /** An opaque window has to paint its whole area. */
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };
    Window host;
};

/** Renders the component at a scale (a snapshot, as the framework paints it). */
juce::Image render (juce::Component& component, float scale = 1.0f);
/** Renders a painting function on an image of the given size, starting from opaque black. */
juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& paint,
                    juce::Colour background = juce::Colours::black);

/** Writes the image as a PNG file (replacing it); tells whether it worked. */
bool writePng (const juce::Image& image, const juce::File& file);
/** Writes the image as PNG under "widget-snapshots" in the working folder, for review. */
juce::File savePng (const juce::Image& image, const juce::String& name);

/** The pixel matches the colour within a tolerance per channel (0..255). */
inline ::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 3)
{
    const auto actual = image.getPixelAt (x, y);
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is #"
                                         << actual.toDisplayString (true) << ", expected #"
                                         << expected.toDisplayString (true) << " within " << tolerance;
}

/** Both images have the same size and every pixel alike. */
bool samePixels (const juce::Image& a, const juce::Image& b);

/** The colour that `over` at `alpha` gives when painted over the opaque `under`. */
juce::Colour blend (juce::Colour under, juce::Colour over, float alpha);

} // namespace bench
