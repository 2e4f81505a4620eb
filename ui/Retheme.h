#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvet::widgets
{
class SectionFrame;
}

namespace corvane::ui
{
/** Component properties through which a component that copied a token colour into a child tags
    that child, so a later theme change can recolour it. Each holds a token name, except the tier. */
namespace theme_property
{
    inline const juce::Identifier label { "corvane.theme.label" };             // juce::Label text
    inline const juce::Identifier editorBg { "corvane.theme.editor.bg" };      // juce::TextEditor background
    inline const juce::Identifier editorOutline { "corvane.theme.editor.outline" };
    inline const juce::Identifier editorFocus { "corvane.theme.editor.focus" }; // focused outline and caret
    inline const juce::Identifier editorText { "corvane.theme.editor.text" };   // text and highlighted text
    inline const juce::Identifier hierarchyTier { "corvaneHierarchyTier" };     // on a SectionFrame
} // namespace theme_property

/** How prominent a section frame is. */
enum class HierarchyTier : int
{
    primary = 0,
    secondary = 1,
    utility = 2
};

/** A tier's look, taken from the tokens when asked for. The alphas are for the card to apply to its
    title and controls, normally and when dimmed. */
struct TierStyle
{
    juce::Colour fill;
    juce::Colour border;
    float borderWidth;
    float titleAlpha;
    float controlAlpha;
    float mutedAlpha;
};

/** "primary", "secondary" or "utility"; "secondary" for a value outside the enumeration. */
juce::String hierarchyTierName (HierarchyTier tier);

/** The tier's style under the current tokens; the secondary style for a value outside 0..2. */
TierStyle hierarchyTierStyle (HierarchyTier tier);

/** Tags the frame with its tier and sets its fill, border colour and border width. */
void applyHierarchyTier (halvet::widgets::SectionFrame& frame, HierarchyTier tier);

/** Recolours one component from its theme tags: a tagged label's text, a tagged text editor's
    colours, a section frame's tier. An untagged label takes text.secondary when its text is in
    capitals, else text.tertiary; the text boxes of combo boxes and sliders (which their owners
    colour) and untagged text editors are left alone. */
void rethemeComponent (juce::Component& component);

/** rethemeComponent over the root and all its descendants, parents before children. */
void rethemeTree (juce::Component& root);

/** Theme roots: the tokens and the library theme are process-wide, so a theme chosen in one editor
    must show in every open editor, not only the one where it was chosen. Each editor registers its
    content component for its lifetime by holding a ScopedThemeRoot member; after any theme change
    (built-in switch, import) call rethemeAllThemeRoots instead of re-theming only its own tree.
    A root destroyed before its registration is skipped. */
class ScopedThemeRoot
{
public:
    explicit ScopedThemeRoot (juce::Component& root);
    ~ScopedThemeRoot();

    juce::Component* getRoot() const { return root.getComponent(); }

private:
    juce::Component::SafePointer<juce::Component> root;

    JUCE_DECLARE_NON_COPYABLE (ScopedThemeRoot)
};

/** rethemeTree over every registered root, then repaints each. Message thread only. */
void rethemeAllThemeRoots();

/** The roots registered now, in registration order (for tests and diagnostics). */
juce::Array<juce::Component*> registeredThemeRoots();
} // namespace corvane::ui
