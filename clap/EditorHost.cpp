/*
 * Wraps the processor's editor in an opaque component that the CLAP gui extension drives: sizing,
 * scaling, resize hints and embedding into an X11 parent window. The component always takes the
 * editor's bounds in parent, scale transform included, so every size the host sees is in scaled
 * pixels, and fitToEditor keeps the two in step. Changes the host starts (setScale, setSize) set
 * hostIsResizing, so childBoundsChanged does not answer them with a requestResize; resizes the
 * editor makes itself do ask the host. Destruction leaves the desktop first and tells the
 * processor the editor is going before deleting it.
 */
#include "clap/EditorHost.h"

#include <cmath>

namespace corvane::clap
{
EditorHost::EditorHost (juce::AudioProcessor& processor, const Host& h)
    : host (h), hostGui (hostExtension<HostGui> (host, extension::gui))
{
    setOpaque (true);
    // createEditorIfNeeded may give null; the host-facing methods below then return false and the
    // component stays empty.
    editor.reset (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return;

    addAndMakeVisible (*editor);
    fitToEditor();
}

EditorHost::~EditorHost()
{
    // Leaves the host's parent window before the editor is taken apart.
    if (isOnDesktop())
        removeFromDesktop();

    if (editor != nullptr)
    {
        removeChildComponent (editor.get());
        // Lets the processor drop its pointer to the editor before the unique_ptr deletes it.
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
    // Qualified because EditorHost's own setSize takes host sizes and goes through the
    // constrainer; here the editor's scaled bounds are copied as they are.
    editor->setTopLeftPosition (0, 0);
    juce::Component::setSize (bounds.getWidth(), bounds.getHeight());
}

void EditorHost::childBoundsChanged (juce::Component* child)
{
    if (child != editor.get())
        return;

    fitToEditor();
    // Without this guard a host-driven resize or scale would be echoed back to the host as a new
    // request.
    if (! hostIsResizing && hostGui != nullptr && hostGui->requestResize != nullptr)
        hostGui->requestResize (&host, (std::uint32_t) getWidth(), (std::uint32_t) getHeight());
}

bool EditorHost::setScale (double newScale)
{
    // Scales outside 0.25 to 8, or NaN and infinity, are refused without touching the editor.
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

namespace
{
/** The fraction with the smallest denominator that gives the ratio to within float precision
    (1332 / 878 gives 666 : 439), found by continued fractions; hosts keep the aspect in integers. */
std::pair<std::uint32_t, std::uint32_t> aspectAsFraction (double ratio)
{
    constexpr std::uint64_t largestTerm = 1u << 20;
    // Example, ratio 1.5: first term 1 gives 1/1, remainder 0.5 becomes 2, then 2·1+1 over 2·1+0
    // gives 3/2, which matches exactly and stops.
    std::uint64_t p = 1, q = 0, previousP = 0, previousQ = 1; // convergents p/q
    auto rest = ratio;
    for (int term = 0; term < 32; ++term)
    {
        const auto whole = std::floor (rest);
        if (whole > (double) largestTerm)
            break;

        const auto a = (std::uint64_t) whole;
        const auto nextP = a * p + previousP, nextQ = a * q + previousQ;
        // Terms and convergents stay at or below 2^20, so the result fits uint32 and the last good
        // convergent is kept.
        if (nextP > largestTerm || nextQ > largestTerm)
            break;

        previousP = p, previousQ = q, p = nextP, q = nextQ;
        // The remainder check also prevents dividing by zero when the ratio is exactly reached.
        if (std::abs ((double) p / (double) q - ratio) <= ratio * 1.0e-9 || rest - whole < 1.0e-12)
            break;
        rest = 1.0 / (rest - whole);
    }
    // The denominator is kept at least 1 so a host never gets a zero height.
    return { (std::uint32_t) p, (std::uint32_t) juce::jmax<std::uint64_t> (q, 1) };
}
} // namespace

bool EditorHost::getResizeHints (GuiResizeHints& hints) const
{
    // A fixed-size editor still answers: the hints then say that it cannot be resized.
    if (editor == nullptr)
        return false;

    const auto resizable = canResize();
    hints.canResizeHorizontally = resizable;
    hints.canResizeVertically = resizable;
    hints.preserveAspectRatio = false;
    hints.aspectRatioWidth = 0;
    hints.aspectRatioHeight = 0;

    if (auto* constrainer = editor->getConstrainer(); resizable && constrainer != nullptr)
    {
        if (const auto ratio = constrainer->getFixedAspectRatio(); ratio > 0.0 && std::isfinite (ratio))
        {
            const auto [width, height] = aspectAsFraction (ratio);
            hints.preserveAspectRatio = true;
            hints.aspectRatioWidth = width;
            hints.aspectRatioHeight = height;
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
        // Flags say the bottom and right edges are being dragged, so the constrainer adjusts size
        // while keeping the top-left fixed, within 32768 square.
        constrainer->checkBounds (bounds, editor->getLocalBounds(), limits, false, false, true, true);
    }
    return bounds;
}

bool EditorHost::adjustSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (! canResize())
        return false;

    // Scaled as fitToEditor scales it, so the answer is exactly the size the host then gets.
    const auto bounds = editorSizeFor (width, height).transformedBy (editor->getTransform());
    width = (std::uint32_t) bounds.getWidth();
    height = (std::uint32_t) bounds.getHeight();
    return true;
}

bool EditorHost::setSize (std::uint32_t width, std::uint32_t height)
{
    if (editor == nullptr)
        return false;

    // A fixed-size editor accepts only its current size.
    if (! canResize())
        return width == (std::uint32_t) getWidth() && height == (std::uint32_t) getHeight();

    const juce::ScopedValueSetter<bool> resizing (hostIsResizing, true);
    const auto bounds = editorSizeFor (width, height);
    // Sized in editor pixels; fitToEditor then turns it back into scaled host pixels.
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

    // Style flags 0 and the X11 handle as native parent embed the component in the host's window.
    addToDesktop (0, reinterpret_cast<void*> (x11Window));
    setVisible (true);
    // Reports whether a peer was actually created.
    return isOnDesktop();
}
} // namespace corvane::clap
