/*
 * Implements an overlay that covers its parent, draws a popup surface inset in the middle with a
 * scrim around it, and acts as a modal dialog; the file also paints the toggle button used as a
 * segment cell. show fits the overlay to its parent, remembers focus, animates in, goes modal and
 * moves focus inside. dismiss undoes these steps and runs onDismiss. The rectangle from
 * panelBounds drives content placement, painting, the scrim and the outside-click test.
 */
#include "FloatingPanel.h"

#include "ChildSlot.h"
#include "SurfacePainting.h"
#include "SurfaceStylePainters.h"
#include "ThemeColour.h"
#include "Typography.h"

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;
    constexpr int contentInset = 12;
    // If the inset is smaller than this in either direction, the panel fills the whole overlay
    // instead.
    constexpr int minimumPanelSize = 96;
} // namespace

//==============================================================================
TrappedKeyboardFocusTraverser::TrappedKeyboardFocusTraverser (FloatingPanel& p) : panel (&p) {}

// The panel is held through a safe pointer, so once it is deleted nothing counts as inside and the
// traverser yields no components.
bool TrappedKeyboardFocusTraverser::isInside (const juce::Component* component) const
{
    auto* p = panel.getComponent();
    return p != nullptr && component != nullptr && (component == p || p->isParentOf (component));
}

juce::Component* TrappedKeyboardFocusTraverser::rootFor (juce::Component* parent) const
{
    return isInside (parent) ? parent : panel.getComponent();
}

std::vector<juce::Component*> TrappedKeyboardFocusTraverser::getAllComponents (juce::Component* parent)
{
    if (panel == nullptr)
        return {};
    auto all = juce::KeyboardFocusTraverser::getAllComponents (rootFor (parent));
    all.erase (std::remove_if (all.begin(), all.end(), [this] (auto* c) { return ! isInside (c); }), all.end());
    return all;
}

juce::Component* TrappedKeyboardFocusTraverser::getDefaultComponent (juce::Component* parent)
{
    if (panel == nullptr)
        return nullptr;
    auto* root = rootFor (parent);
    // The base default is kept only when it lies inside the panel; otherwise the first focusable
    // component in the panel is used.
    if (auto* def = juce::KeyboardFocusTraverser::getDefaultComponent (root); isInside (def))
        return def;
    const auto all = getAllComponents (root);
    return all.empty() ? nullptr : all.front();
}

juce::Component* TrappedKeyboardFocusTraverser::neighbour (juce::Component* current, int direction)
{
    if (panel == nullptr)
        return nullptr;
    // The whole panel is the cycle, so Tab also leaves a group nested in the content.
    const auto all = getAllComponents (panel.getComponent());
    if (all.empty())
        return nullptr;

    // A component not in the list restarts at the first. Otherwise the index wraps: with three
    // components, going back from the first gives (0 - 1 + 3) % 3 = 2.
    const auto it = std::find (all.begin(), all.end(), current);
    if (it == all.end())
        return all.front();
    const auto count = (int) all.size();
    const auto index = (int) std::distance (all.begin(), it);
    return all[(size_t) ((index + direction + count) % count)];
}

juce::Component* TrappedKeyboardFocusTraverser::getNextComponent (juce::Component* current) { return neighbour (current, 1); }
juce::Component* TrappedKeyboardFocusTraverser::getPreviousComponent (juce::Component* current) { return neighbour (current, -1); }

//==============================================================================
FloatingPanel::FloatingPanel()
{
    setOpaque (false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);
    setVisible (false);
    setAlpha (0.0f);
    setTitle (title);
}

FloatingPanel::~FloatingPanel()
{
    if (isCurrentlyModal (false))
        exitModalState (0);
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
    previousFocus = nullptr;
}

void FloatingPanel::setContent (juce::Component* newContent)
{
    if (replaceChild (*this, content, newContent) && content != nullptr)
        placeContent();
}

// Entrance 0 to 3 slides in from above, below, left or right, and 4 fades; other values clamp into
// that range.
void FloatingPanel::setEntrance (int newEntrance) { entrance = juce::jlimit (0, 4, newEntrance); }

void FloatingPanel::setPanelTitle (juce::String newTitle)
{
    title = std::move (newTitle);
    setTitle (title);
}

void FloatingPanel::setContentSize (juce::Point<int> size)
{
    // A size positive in both directions shrinks the panel around the content; otherwise the panel
    // fills the inset area.
    contentSize = size;
    placeContent();
    repaint();
}

juce::Rectangle<int> FloatingPanel::panelBounds() const
{
    const auto bounds = getLocalBounds();
    const auto w = bounds.getWidth(), h = bounds.getHeight();
    if (w > 0 && h > 0)
    {
        // The margin is capped at a quarter of the shorter side, e.g. 75 for a 400 x 300 overlay.
        // With m = 75 the inset is 250 x 150, and a 200 x 100 content size gives a centred 224 x
        // 124 panel.
        const auto m = std::min (margin, std::min (w, h) / 4);
        const juce::Rectangle<int> inset (bounds.getX() + m, bounds.getY() + m, std::max (w - 2 * m, 0), std::max (h - 2 * m, 0));
        if (inset.getWidth() >= minimumPanelSize && inset.getHeight() >= minimumPanelSize)
        {
            if (contentSize.x > 0 && contentSize.y > 0)
                return inset.withSizeKeepingCentre (std::min (contentSize.x + 2 * contentInset, inset.getWidth()),
                                                    std::min (contentSize.y + 2 * contentInset, inset.getHeight()));
            return inset;
        }
    }
    return bounds;
}

void FloatingPanel::placeContent()
{
    if (content == nullptr)
        return;
    const auto p = panelBounds();
    content->setBounds (p.getX() + contentInset, p.getY() + contentInset,
                        std::max (p.getWidth() - 2 * contentInset, 0), std::max (p.getHeight() - 2 * contentInset, 0));
}

bool FloatingPanel::isInWindow()
{
    return getPeer() != nullptr || isOnDesktop();
}

void FloatingPanel::show()
{
    // Repeated calls while open do nothing, so the remembered focus is never overwritten by a
    // component inside the panel.
    if (open)
        return;
    open = true;

    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
    const auto finalBounds = getBounds();

    previousFocus = juce::Component::getCurrentlyFocusedComponent();

    setVisible (true);
    const auto inWindow = isInWindow();
    toFront (inWindow);

    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.cancelAnimation (this, false);
    // Only the fade starts transparent. Slides begin opaque one full size off their place, then
    // animate to the parent-sized bounds at full opacity.
    setAlpha (entrance == 4 ? 0.0f : 1.0f);

    switch (entrance)
    {
        case 0: setTopLeftPosition (finalBounds.getX(), -getHeight()); break;
        case 1: setTopLeftPosition (finalBounds.getX(), getHeight()); break;
        case 2: setTopLeftPosition (-getWidth(), finalBounds.getY()); break;
        case 3: setTopLeftPosition (getWidth(), finalBounds.getY()); break;
        default: break;
    }
    animator.animateComponent (this, finalBounds, 1.0f, animationMs, false, 1.0, 0.0);

    // Keyboard capture and the focus grab happen only when the panel is in a window; focus goes to
    // the content if there is any.
    enterModalState (inWindow, nullptr, false);
    if (inWindow)
    {
        if (content != nullptr)
            content->grabKeyboardFocus();
        else
            grabKeyboardFocus();
    }
}

void FloatingPanel::dismiss()
{
    if (! open)
        return;
    open = false;

    // Modal state ends before focus is handed back to a component outside the panel.
    if (isCurrentlyModal (false))
        exitModalState (0);

    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.cancelAnimation (this, false);
    animator.fadeOut (this, animationMs);
    setVisible (false);

    if (auto* previous = previousFocus.get(); previous != nullptr && previous->isShowing())
        previous->grabKeyboardFocus();
    previousFocus = nullptr;

    // The handler is taken out before it runs, so each dismiss calls it at most once, and a
    // handler that sets a new onDismiss keeps it.
    auto callback = std::move (onDismiss);
    onDismiss = nullptr;
    if (callback)
        callback();
}

void FloatingPanel::mouseDown (const juce::MouseEvent& e)
{
    // The overlay covers the whole parent, so a click on the scrim lands here; only points outside
    // the panel rectangle dismiss.
    if (dismissOnOutsideClick && ! panelBounds().contains (e.getPosition()))
        dismiss();
}

void FloatingPanel::inputAttemptWhenModal()
{
    if (dismissOnOutsideClick)
        dismiss();
}

bool FloatingPanel::keyPressed (const juce::KeyPress& key)
{
    // Escape is consumed only when it dismisses; anything else goes on to other handlers.
    if (key == juce::KeyPress::escapeKey && dismissOnEscape)
    {
        dismiss();
        return true;
    }
    return false;
}

void FloatingPanel::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void FloatingPanel::parentHierarchyChanged()
{
    if (open)
        parentSizeChanged();
}

std::unique_ptr<juce::ComponentTraverser> FloatingPanel::createKeyboardFocusTraverser()
{
    return std::make_unique<TrappedKeyboardFocusTraverser> (*this);
}

void FloatingPanel::resized() { placeContent(); }

void FloatingPanel::paint (juce::Graphics& g)
{
    const auto panel = panelBounds();
    if (! panel.isEmpty())
        paintSurfaceStyle (g, panel, theme::SurfaceRole::surfacePopup, 8.0f, 1.0f);
}

void FloatingPanel::paintOverChildren (juce::Graphics& g)
{
    if (! showScrim)
        return;
    // The scrim fills everything outside the panel rectangle and is drawn over the children.
    juce::RectangleList<int> outside (getLocalBounds());
    outside.subtract (panelBounds());
    g.setColour (themeColour (ColourRole::surfaceBase, scrimAlpha));
    g.fillRectList (outside);
}

//==============================================================================
SegmentCell::SegmentCell (const juce::String& label) : juce::Button (label)
{
    setButtonText (label);
    setTitle (label);
    setClickingTogglesState (true);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setSize (preferredWidth(), 44);
}

int SegmentCell::preferredWidth() const
{
    const auto width = typography::measureTextWidth (typography::font (2), getButtonText());
    // A cell is its label width plus 24 px, at least 44 px, so a short label still gives a 44 x 44
    // target.
    return std::max ((int) std::ceil (width) + 24, 44);
}

juce::AffineTransform SegmentCell::iconTransform() const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto innerW = std::max (w - 16.0f, 0.0f), innerH = std::max (h - 16.0f, 0.0f);
    // The icon scales uniformly into the area inset 8 px per side and is centred: a 60 x 44 cell
    // with a 24 x 24 icon has inner 44 x 28, scale 28/24, and starts at x 8 + 22 - 14 = 16.
    const auto s = std::min (innerH / iconHeight, innerW / iconWidth);
    return juce::AffineTransform::scale (s).translated (8.0f + innerW / 2.0f - s * iconWidth / 2.0f,
                                                        8.0f + innerH / 2.0f - s * iconHeight / 2.0f);
}

void SegmentCell::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto state = buttonSurfaceState (*this, SurfaceKind::choice, highlighted, down);
    state.selected = getToggleState();
    paintSurface (g, getLocalBounds().toFloat(), state);

    const auto colour = ! isEnabled() ? themeColour (ColourRole::textDisabled)
                      : (state.selected || highlighted) ? themeColour (ColourRole::textPrimary)
                                                        : themeColour (ColourRole::textMuted);

    // An icon with a usable size replaces the label entirely.
    if (! iconPath.isEmpty() && iconWidth > 0.0f && iconHeight > 0.0f)
    {
        g.setColour (colour);
        g.strokePath (iconPath, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      iconTransform());
        return;
    }
    typography::drawText (g, 2, getButtonText(), getLocalBounds(), colour, juce::Justification::centred);
}

} // namespace halvet::widgets
