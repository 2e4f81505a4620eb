/*
 * Reapplies the colour tokens to component trees. Labels, text editors and section frames take
 * their colours from properties that name tokens, or from a hierarchy tier stored as a name on the
 * frame. Each editor registers its root with a ScopedThemeRoot for as long as that object lives.
 * rethemeAllThemeRoots walks every registered root from the root down and repaints it.
 * Registration, removal and the walk assert that they run on the message thread.
 */
#include "ui/Retheme.h"

#include "ui/ColourTokens.h"
#include "widgets/DimmedLook.h"
#include "widgets/SectionFrame.h"

#include <algorithm>
#include <optional>

namespace corvane::ui
{
namespace
{
    HierarchyTier validTier (HierarchyTier tier)
    {
        const auto value = static_cast<int> (tier);
        // Out-of-range values, such as a cast from 7, become secondary.
        return value >= 0 && value <= 2 ? tier : HierarchyTier::secondary;
    }

    // Any name other than "primary" or "utility", including a misspelling, maps to secondary.
    HierarchyTier tierFromName (const juce::String& name)
    {
        if (name == "primary")
            return HierarchyTier::primary;
        if (name == "utility")
            return HierarchyTier::utility;
        return HierarchyTier::secondary;
    }

    void styleFrame (halvet::widgets::SectionFrame& frame, HierarchyTier tier)
    {
        // Storing the tier name on the frame lets a later rethemeFrame restyle it with the same
        // tier.
        frame.getProperties().set (theme_property::hierarchyTier, hierarchyTierName (tier));
        const auto style = hierarchyTierStyle (tier);
        frame.setFillColour (style.fill);
        frame.setBorderColour (style.border);
        frame.setBorderWidth (style.borderWidth);
    }

    /** The token named by the component's property, or nothing when the property is empty. */
    std::optional<juce::Colour> taggedColour (const juce::Component& c, const juce::Identifier& property,
                                              juce::Colour current)
    {
        // A missing property reads as empty, and that gives nothing. Otherwise the token is looked
        // up with the current colour as the fallback.
        const auto name = c.getProperties()[property].toString();
        if (name.isEmpty())
            return std::nullopt;
        return tokenColour (name, current);
    }

    /** The text boxes of combo boxes and sliders: their owners colour them. */
    bool isOwnedTextBox (const juce::Label& label)
    {
        const auto* owner = label.getParentComponent();
        // Only the direct parent is checked.
        return dynamic_cast<const juce::ComboBox*> (owner) != nullptr || dynamic_cast<const juce::Slider*> (owner) != nullptr;
    }

    void rethemeLabel (juce::Label& label)
    {
        const auto current = label.findColour (juce::Label::textColourId);
        // A tag wins even on a combo box or slider text box. The dereference is valid because the
        // property was just found to be non-empty.
        if (label.getProperties()[theme_property::label].toString().isNotEmpty())
        {
            label.setColour (juce::Label::textColourId, *taggedColour (label, theme_property::label, current));
            return;
        }
        if (isOwnedTextBox (label))
            return;
        // Untagged captions read by their case: capitals as secondary text, anything else tertiary.
        const auto text = label.getText().trim();
        // For example, "GAIN" becomes secondary and "Gain" becomes tertiary. Text without letters
        // equals its capitals, so it counts as secondary.
        label.setColour (juce::Label::textColourId, text == text.toUpperCase() ? tokens::text::secondary : tokens::text::tertiary);
    }

    void rethemeTextEditor (juce::TextEditor& editor)
    {
        // editorText drives both normal and highlighted text, and editorFocus drives both the
        // focused outline and the caret. Untagged colours are left unchanged.
        const std::pair<const juce::Identifier&, int> pairs[] = {
            { theme_property::editorBg, juce::TextEditor::backgroundColourId },
            { theme_property::editorOutline, juce::TextEditor::outlineColourId },
            { theme_property::editorFocus, juce::TextEditor::focusedOutlineColourId },
            { theme_property::editorText, juce::TextEditor::textColourId },
            { theme_property::editorText, juce::TextEditor::highlightedTextColourId },
            { theme_property::editorFocus, juce::CaretComponent::caretColourId },
        };
        for (const auto& [property, colourId] : pairs)
            if (auto colour = taggedColour (editor, property, editor.findColour (colourId)))
                editor.setColour (colourId, *colour);
    }

    void rethemeFrame (halvet::widgets::SectionFrame& frame)
    {
        const auto tierName = frame.getProperties()[theme_property::hierarchyTier].toString();
        if (tierName.isNotEmpty())
        {
            styleFrame (frame, tierFromName (tierName));
            return;
        }
        // A frame without a tier follows the theme's roles instead of fixed colours.
        frame.setFillRole (halvet::theme::ColourRole::surfaceRaised);
        frame.setBorderRole (halvet::theme::ColourRole::borderSubtle);
    }

    /** Registrations in the order the editors opened. */
    std::vector<const ScopedThemeRoot*>& themeRoots()
    {
        // A function-local static, so it is built on first use. Each destructor removes its own
        // entry.
        static std::vector<const ScopedThemeRoot*> roots;
        return roots;
    }

    bool isRegistered (const ScopedThemeRoot* registration)
    {
        const auto& roots = themeRoots();
        return std::find (roots.begin(), roots.end(), registration) != roots.end();
    }
} // namespace

juce::String hierarchyTierName (HierarchyTier tier)
{
    switch (validTier (tier))
    {
        case HierarchyTier::primary: return "primary";
        case HierarchyTier::utility: return "utility";
        case HierarchyTier::secondary: break;
    }
    return "secondary";
}

TierStyle hierarchyTierStyle (HierarchyTier tier)
{
    using namespace tokens;
    // Every tier dims to the one opacity at which dimmed text still reads.
    constexpr auto dimmed = halvet::widgets::dimmedOpacity;
    // Every tier shares the dimmed opacity. Primary uses an accent border and utility a
    // translucent fill.
    switch (validTier (tier))
    {
        case HierarchyTier::primary:
            return { bg::surface2, accent::display.withAlpha (0.34f), 1.0f, 1.0f, 1.0f, dimmed };
        case HierarchyTier::utility:
            return { bg::surface.withAlpha (0.58f), border::hair.withAlpha (0.28f), 1.0f, 0.7f, 0.76f, dimmed };
        case HierarchyTier::secondary: break;
    }
    return { bg::surface, border::hair.withAlpha (0.54f), 1.0f, 0.88f, 0.92f, dimmed };
}

void applyHierarchyTier (halvet::widgets::SectionFrame& frame, HierarchyTier tier)
{
    styleFrame (frame, validTier (tier));
}

void rethemeComponent (juce::Component& component)
{
    if (auto* label = dynamic_cast<juce::Label*> (&component))
        rethemeLabel (*label);
    if (auto* editor = dynamic_cast<juce::TextEditor*> (&component))
        rethemeTextEditor (*editor);
    if (auto* frame = dynamic_cast<halvet::widgets::SectionFrame*> (&component))
        rethemeFrame (*frame);
}

void rethemeTree (juce::Component& root)
{
    // The walk is pre-order, so a parent is rethemed before its children.
    rethemeComponent (root);
    for (auto* child : root.getChildren())
        rethemeTree (*child);
}

ScopedThemeRoot::ScopedThemeRoot (juce::Component& r) : root (&r)
{
    JUCE_ASSERT_MESSAGE_THREAD
    themeRoots().push_back (this);
}

ScopedThemeRoot::~ScopedThemeRoot()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& roots = themeRoots();
    roots.erase (std::remove (roots.begin(), roots.end(), this), roots.end());
}

void rethemeAllThemeRoots()
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Walk a copy: re-theming runs component code, which could close an editor on the way.
    const auto registrations = themeRoots();
    for (const auto* registration : registrations)
    {
        // Skips registrations whose destructor ran during an earlier root's walk.
        if (! isRegistered (registration))
            continue;
        if (auto* root = registration->getRoot())
        {
            rethemeTree (*root);
            // The root's owner (the editor) may paint a background of its own.
            if (auto* owner = root->getParentComponent())
                owner->repaint();
            else
                root->repaint();
        }
    }
}

// Returns roots in registration order and leaves out registrations whose root is null.
juce::Array<juce::Component*> registeredThemeRoots()
{
    juce::Array<juce::Component*> result;
    for (const auto* registration : themeRoots())
        if (auto* root = registration->getRoot())
            result.add (root);
    return result;
}
} // namespace corvane::ui
