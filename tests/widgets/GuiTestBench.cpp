/*
 * Drives the framework's message loop and fakes input for GUI tests. pumpUntil is the single loop
 * that dispatches queued messages until a condition holds or a deadline passes, and pumpMessages
 * and pumpPostedMessages are built on it. The mouse and key helpers call a component's handlers
 * directly with events made by mouseEvent, so no real pointer is involved. DesktopHost puts
 * content in a desktop window so that it can take keyboard focus. The render, PNG and pixel
 * helpers turn painting into images that tests compare.
 */
#include "GuiTestBench.h"

// The framework's own dispatcher, declared by it for hosted message threads on Linux.
namespace juce
{
// Declared by hand so that pumpUntil can dispatch one message at a time; pumpUntil treats a false
// result as an idle queue and sleeps 1 ms.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace bench
{
void pumpMessages (int milliseconds)
{
    // A condition that never holds makes pumpUntil run to its deadline, so this dispatches for the
    // whole time given.
    pumpUntil ([] { return false; }, milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // A negative timeout is clamped to 0, which makes the deadline now: the condition is still
    // tested once before false is returned.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (timeoutMs, 0);
    for (;;)
    {
        // The condition is tested before the deadline, so one that already holds returns true even
        // with a zero timeout.
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        // Sleeping only when nothing was dispatched keeps the loop from spinning on an idle queue
        // and still drains a busy one without pause.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
}

bool pumpPostedMessages (int timeoutMs)
{
    // Shared ownership keeps the flag alive if the posted callback runs after this function has
    // already returned on a timeout.
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    // The queue delivers in order, so seeing this marker means everything posted before it has
    // been dispatched.
    return pumpUntil ([delivered] { return *delivered; }, timeoutMs);
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, bool wasDragged,
                             juce::Point<float> downPosition)
{
    const auto now = juce::Time::getCurrentTime();
    // The event time and the mouse-down time are the same moment and the click count is 1; the
    // down position is downPosition only for a drag, otherwise the event's own position.
    return { juce::Desktop::getInstance().getMainMouseSource(), position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now,
             wasDragged ? downPosition : position, now, 1, wasDragged };
}

void click (juce::Component& component, juce::Point<float> position)
{
    component.mouseDown (mouseEvent (component, position));
    component.mouseUp (mouseEvent (component, position));
}

void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to)
{
    component.mouseDown (mouseEvent (component, from));
    // The drag and its mouse-up both carry `from` as the down position, so the component sees the
    // whole offset: from (10, 10) to (30, 10) is a 20-pixel move.
    component.mouseDrag (mouseEvent (component, to, true, from));
    component.mouseUp (mouseEvent (component, to, true, from));
}

bool pressKey (juce::Component& component, int keyCode, juce::ModifierKeys modifiers)
{
    // Returns the component's own keyPressed result, so true means it handled the key; the text
    // character is 0.
    return component.keyPressed (juce::KeyPress (keyCode, modifiers, 0));
}

DesktopHost::DesktopHost (juce::Component& content, juce::Rectangle<int> bounds)
{
    host.setBounds (bounds);
    host.addAndMakeVisible (content);
    host.setOpaque (true);
    // No style flags are passed; the window has to be on the desktop before it can take keyboard
    // focus.
    host.addToDesktop (0);
    host.setVisible (true);
}

bool DesktopHost::takeFocus()
{
    host.toFront (true);
    // Waits, up to the default timeout, for any component at all to hold focus.
    return pumpUntil ([] { return juce::Component::getCurrentlyFocusedComponent() != nullptr; });
}

DesktopHost::~DesktopHost()
{
    // The content is detached first, as the host only displays it and does not own it, and only
    // then does the window leave the desktop.
    host.removeAllChildren();
    host.removeFromDesktop();
}

juce::Image render (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& paint, juce::Colour background)
{
    // The image starts cleared; fillAll then gives it the background colour before the painter
    // runs.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // The parent folder is created and any old file removed, because a stream opened on an
    // existing file would write after its old contents.
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    if (auto stream = file.createOutputStream())
        return juce::PNGImageFormat().writeImageToStream (image, *stream);
    return false;
}

juce::File savePng (const juce::Image& image, const juce::String& name)
{
    // The path is relative to the working directory, and the file is returned whatever writePng
    // reports.
    auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("widget-snapshots").getChildFile (name + ".png");
    writePng (image, file);
    return file;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Images of different bounds, which includes different sizes, fail before any pixel is read.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

juce::Colour blend (juce::Colour under, juce::Colour over, float alpha)
{
    // For an opaque `under`, each channel becomes under * (1 - alpha) + over * alpha; black at 0.4
    // leaves 60 % of every channel.
    return under.overlaidWith (over.withAlpha (alpha));
}

} // namespace bench
