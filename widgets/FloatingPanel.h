#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace halvet::widgets
{

class FloatingPanel;

/** Keeps keyboard focus among the panel and what it contains. */
class TrappedKeyboardFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    explicit TrappedKeyboardFocusTraverser (FloatingPanel& panel);

    juce::Component* getDefaultComponent (juce::Component* parent) override;
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override;

private:
    bool isInside (const juce::Component* component) const;
    juce::Component* rootFor (juce::Component* parent) const;
    juce::Component* neighbour (juce::Component* current, int direction);

    juce::Component::SafePointer<FloatingPanel> panel;
};

/** The library's modal layer: covers its parent, darkens everything outside a centred panel, hosts
    one content component, fades or slides in, traps keyboard focus while open and dismisses on
    Escape or a click outside the panel. */
class FloatingPanel : public juce::Component
{
public:
    std::function<void()> onDismiss;
    bool showScrim = true;
    bool dismissOnEscape = true;
    bool dismissOnOutsideClick = true;
    int margin = 24;

    static constexpr int animationMs = 240;
    static constexpr float scrimAlpha = 0.62f;

    FloatingPanel();
    ~FloatingPanel() override;

    void setContent (juce::Component* newContent);
    juce::Component* getContent() const noexcept { return content; }
    /** 0 slide from above, 1 from below, 2 from the left, 3 from the right, 4 fade in. */
    void setEntrance (int newEntrance);
    int getEntrance() const noexcept { return entrance; }
    void setPanelTitle (juce::String newTitle);
    /** A centred panel just big enough for content of this size, where the parent has room for it
        (a compact dialog); with no size set (the default) the panel fills the parent less the margin. */
    void setContentSize (juce::Point<int> size);
    juce::Rectangle<int> panelBounds() const;

    void show();
    void dismiss();
    bool isOpen() const noexcept { return open; }

    void mouseDown (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void parentSizeChanged() override;
    void inputAttemptWhenModal() override;

private:
    void placeContent();
    bool isInWindow();

    juce::Component* content = nullptr;
    juce::Point<int> contentSize;
    int entrance = 4;
    bool open = false;
    juce::String title { "Floating panel" };
    juce::WeakReference<juce::Component> previousFocus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatingPanel)
};

/** One toggle segment of a segmented choice: a library surface with a text or a stroked icon. */
class SegmentCell : public juce::Button
{
public:
    juce::Path iconPath;
    float iconWidth = 0.0f;
    float iconHeight = 0.0f;

    explicit SegmentCell (const juce::String& label);

    int preferredWidth() const;
    /** The transform that fits the icon into the cell (8 px inset, centred). */
    juce::AffineTransform iconTransform() const;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentCell)
};

} // namespace halvet::widgets
