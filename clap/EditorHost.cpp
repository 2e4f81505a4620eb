#include "clap/EditorHost.h"

#include <cmath>

namespace corvane::clap
{
EditorHost::EditorHost (juce::AudioProcessor& processor, const Host& h)
    : host (h), hostGui (hostExtension<HostGui> (host, extension::gui))
{
    setOpaque (true);
    editor.reset (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return;

    addAndMakeVisible (*editor);
    fitToEditor();
}

EditorHost::~EditorHost()
{
    if (isOnDesktop())
        removeFromDesktop();

    if (editor != nullptr)
    {
        removeChildComponent (editor.get());
        editor->processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
}

void EditorHost::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black); // opaque: covers whatever the editor leaves while it resizes
}

void EditorHost::fitToEditor()
{
    if (editor == nullptr)
        return;

    const auto bounds = editor->getBoundsInParent(); // includes the scale transform
    editor->setTopLeftPosition (0, 0);
    juce::Component::setSize (bounds.getWidth(), bounds.getHeight());
}

void EditorHost::childBoundsChanged (juce::Component* child)
{
    if (child != editor.get())
        return;

    fitToEditor();
    if (! hostIsResizing && hostGui != nullptr && hostGui->requestResize != nullptr)
        hostGui->requestResize (&host, (std::uint32_t) getWidth(), (std::uint32_t) getHeight());
}

bool EditorHost::setScale (double newScale)
{
    if (editor == nullptr || ! std::isfinite (newScale) || newScale < 0.25 || newScale > 8.0)
        return false;

    scale = (float) newScale;
    const juce::ScopedValueSetter<bool> resizing (hostIsResizing, true);
    editor->setScaleFactor (scale);
    fitToEditor();
    return true;
}

void EditorHost::getSize (std::uint32_t& width, std::uint32_t& height) const
{
    width = (std::uint32_t) juce::jmax (0, getWidth());
    height = (std::uint32_t) juce::jmax (0, getHeight());
}

bool EditorHost::canResize() const { return editor != nullptr && editor->isResizable(); }

bool EditorHost::getResizeHints (GuiResizeHints& hints) const
{
    if (! canResize())
        return false;

    hints.canResizeHorizontally = true;
    hints.canResizeVertically = true;
    hints.preserveAspectRatio = false;
    hints.aspectRatioWidth = 0;
    hints.aspectRatioHeight = 0;

    if (auto* constrainer = editor->getConstrainer())
    {
        const auto ratio = constrainer->getFixedAspectRatio();
        if (ratio > 0.0)
        {
            hints.preserveAspectRatio = true;
            hints.aspectRatioWidth = (std::uint32_t) std::lround (ratio * 1000.0);
            hints.aspectRatioHeight = 1000;
        }
    }
    return true;
}

juce::Rectangle<int> EditorHost::editorSizeFor (std::uint32_t width, std::uint32_t height) const
{
    // Host pixels to editor pixels, then through the editor's own limits.
    auto bounds = juce::Rectangle<int> (juce::roundToInt ((float) width / scale), juce::roundToInt ((float) height / scale));
    if (auto* constrainer = editor->getConstrainer())
    {
        const auto limits = juce::Rectangle<int> (0, 0, 1 << 15, 1 << 15);
        constrainer->checkBounds (bounds, editor->getLocalBounds(), limits, false, false, true, true);
    }
    return bounds;
}

bool EditorHost::adjustSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (! canResize())
        return false;

    const auto bounds = editorSizeFor (width, height);
    width = (std::uint32_t) juce::roundToInt ((float) bounds.getWidth() * scale);
    height = (std::uint32_t) juce::roundToInt ((float) bounds.getHeight() * scale);
    return true;
}

bool EditorHost::setSize (std::uint32_t width, std::uint32_t height)
{
    if (editor == nullptr)
        return false;

    if (! canResize())
        return width == (std::uint32_t) getWidth() && height == (std::uint32_t) getHeight();

    const juce::ScopedValueSetter<bool> resizing (hostIsResizing, true);
    const auto bounds = editorSizeFor (width, height);
    editor->setSize (bounds.getWidth(), bounds.getHeight());
    fitToEditor();
    return true;
}

bool EditorHost::setParent (unsigned long x11Window)
{
    if (editor == nullptr || x11Window == 0)
        return false;

    if (isOnDesktop())
        removeFromDesktop();

    addToDesktop (0, reinterpret_cast<void*> (x11Window));
    setVisible (true);
    return isOnDesktop();
}
} // namespace corvane::clap
