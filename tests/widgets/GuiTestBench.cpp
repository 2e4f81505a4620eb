#include "GuiTestBench.h"

#include <dlfcn.h>

// The framework's own dispatcher, declared by it for hosted message threads on Linux.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace bench
{
namespace
{
    /** A bare X server (Xvfb without a window manager) lacks the window-manager atoms the framework
        looks up without creating them, and it then fails to open windows. Creating them before the
        framework starts, on a connection kept open so the server keeps them, makes windows work. */
    struct WindowManagerAtoms
    {
        WindowManagerAtoms()
        {
            auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            if (x11 == nullptr)
                return;
            using OpenDisplay = void* (*) (const char*);
            using InternAtom = unsigned long (*) (void*, const char*, int);
            auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
            auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
            if (openDisplay == nullptr || internAtom == nullptr)
                return;
            display = openDisplay (nullptr);
            if (display == nullptr)
                return;
            for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                      "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                                      "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_MOTIF_WM_HINTS",
                                      "_NET_WM_ALLOWED_ACTIONS" })
                internAtom (display, name, 0);
        }

        void* display = nullptr;
    };

    const WindowManagerAtoms windowManagerAtoms;
} // namespace

void pumpMessages (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (timeoutMs, 0);
    for (;;)
    {
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, bool wasDragged,
                             juce::Point<float> downPosition)
{
    const auto now = juce::Time::getCurrentTime();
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
    component.mouseDrag (mouseEvent (component, to, true, from));
    component.mouseUp (mouseEvent (component, to, true, from));
}

bool pressKey (juce::Component& component, int keyCode, juce::ModifierKeys modifiers)
{
    return component.keyPressed (juce::KeyPress (keyCode, modifiers, 0));
}

DesktopHost::DesktopHost (juce::Component& content, juce::Rectangle<int> bounds)
{
    host.setBounds (bounds);
    host.addAndMakeVisible (content);
    host.setOpaque (true);
    host.addToDesktop (0);
    host.setVisible (true);
}

DesktopHost::~DesktopHost()
{
    host.removeAllChildren();
    host.removeFromDesktop();
}

juce::Image render (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& paint, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    if (auto stream = file.createOutputStream())
        return juce::PNGImageFormat().writeImageToStream (image, *stream);
    return false;
}

juce::File savePng (const juce::Image& image, const juce::String& name)
{
    auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("widget-snapshots").getChildFile (name + ".png");
    writePng (image, file);
    return file;
}

juce::Colour blend (juce::Colour under, juce::Colour over, float alpha)
{
    return under.overlaidWith (over.withAlpha (alpha));
}

} // namespace bench
