/*
 * Tests NamePromptDialog, a name prompt that places a FloatingPanel holding a card over a parent
 * component. PromptScene opens a prompt over a 600 by 400 parent on the desktop and logs the
 * confirm and cancel callbacks. It finds the field, buttons, panel and card by type and title. The
 * tests check the initial text and focus, and that confirm passes the trimmed name only when it is
 * not blank, and only after the overlay has left. They also check that each way out cancels
 * exactly once, the card's pixel layout, that deleting the parent ends open prompts, that a
 * callback may open a new prompt, and the card's dialog accessibility.
 */
#include "GuiTestBench.h"

#include "widgets/FloatingPanel.h"
#include "widgets/NamePromptDialog.h"

using halvet::widgets::FloatingPanel;
using halvet::widgets::NamePromptDialog;

namespace
{
    // Fills the three fields most tests need; the message and initial text default to empty.
    NamePromptDialog::Config config (juce::String title, juce::String message = {}, juce::String initialText = {})
    {
        NamePromptDialog::Config c;
        c.title = std::move (title);
        c.message = std::move (message);
        c.initialText = std::move (initialText);
        return c;
    }

    // Depth-first search that tests each child before its descendants and returns the first match.
    // The default predicate accepts any T.
    template <typename T>
    T* findChild (juce::Component& root, const std::function<bool (T&)>& match = [] (T&) { return true; })
    {
        for (auto* child : root.getChildren())
        {
            if (auto* t = dynamic_cast<T*> (child); t != nullptr && match (*t))
                return t;
            if (auto* found = findChild<T> (*child, match))
                return found;
        }
        return nullptr;
    }

    NamePromptDialog::Config editorConfig()
    {
        // The scene's defaults. dialogTitle ends up as the panel's title while title goes to the
        // card, as the first test checks.
        auto c = config ("Save preset", "Name your preset", "Bass 1");
        c.dialogTitle = "Save preset dialog";
        return c;
    }

    /** An editor-sized parent on screen, with the prompt's parts found by type and title. */
    struct PromptScene
    {
        explicit PromptScene (NamePromptDialog::Config c = editorConfig())
        {
            parent.setSize (600, 400);
            // The confirm callback also records whether, at that moment, the parent had no
            // children and no prompt counted as open. This lets a test check that the overlay left
            // before confirm ran.
            NamePromptDialog::show (parent, c,
                                    [this] (juce::String name)
                                    {
                                        log.add ("confirm " + name);
                                        overlayGoneAtCallback = parent.getNumChildComponents() == 0
                                                             && NamePromptDialog::numOpenPrompts() == 0;
                                    },
                                    [this] { log.add ("cancel"); });
        }

        // The first TextEditor found under the parent is taken to be the name field.
        juce::TextEditor* field() { return findChild<juce::TextEditor> (parent); }
        juce::Button* button (const juce::String& title)
        {
            return findChild<juce::Button> (parent, [title] (juce::Button& b) { return b.getTitle() == title; });
        }
        FloatingPanel* panel() { return findChild<FloatingPanel> (parent); }
        // The card is taken to be the field's direct parent.
        juce::Component* card() { return field() != nullptr ? field()->getParentComponent() : nullptr; }
        // Closed means the parent has no child components left, so the panel has been removed.
        bool closed() { return bench::pumpUntil ([this] { return parent.getNumChildComponents() == 0; }); }

        juce::Component parent;
        // Declared after parent, so it is destroyed before parent.
        bench::DesktopHost host { parent, { 0, 0, 600, 400 } };
        juce::StringArray log;
        bool overlayGoneAtCallback = false;
    };
} // namespace

TEST (NamePromptDialog, ConfirmDeliversTheTrimmedNameAfterThePromptHasGone)
{
    PromptScene scene;
    ASSERT_NE (scene.field(), nullptr);
    EXPECT_EQ (NamePromptDialog::numOpenPrompts(), 1);
    EXPECT_EQ (scene.field()->getText(), "Bass 1");
    EXPECT_EQ (scene.panel()->getTitle(), "Save preset dialog");
    EXPECT_EQ (scene.card()->getTitle(), "Save preset");
    EXPECT_TRUE (scene.field()->hasKeyboardFocus (false));

    // The surrounding spaces must be trimmed: the log expects "Deep Sub".
    scene.field()->setText ("  Deep Sub  ", false);
    scene.button ("Save")->triggerClick();
    ASSERT_TRUE (scene.closed());
    // Extra pumping after closing shows that confirm runs once, with no later calls.
    bench::pumpMessages (10);
    EXPECT_EQ (scene.log, juce::StringArray ({ "confirm Deep Sub" }));
    EXPECT_TRUE (scene.overlayGoneAtCallback);
}

TEST (NamePromptDialog, ConfirmNeedsANonBlankName)
{
    PromptScene scene (config ("Save preset"));
    auto* confirm = scene.button ("Save");
    // No initial text is given, so the field starts empty and Save starts disabled.
    EXPECT_FALSE (confirm->isEnabled());
    // Changed with notification so the dialog sees it. The button's state is awaited by pumping
    // rather than read straight away.
    scene.field()->setText ("a", true);
    EXPECT_TRUE (bench::pumpUntil ([&] { return confirm->isEnabled(); }));
    scene.field()->setText ("   ", true);
    EXPECT_TRUE (bench::pumpUntil ([&] { return ! confirm->isEnabled(); }));

    // Return on the card with a blank name is still handled (pressKey returns true), but it
    // neither confirms nor closes.
    EXPECT_TRUE (bench::pressKey (*scene.card(), juce::KeyPress::returnKey)); // blank: stays open
    bench::pumpMessages (10);
    EXPECT_EQ (NamePromptDialog::numOpenPrompts(), 1);
    EXPECT_TRUE (scene.log.isEmpty());
    scene.button ("Cancel")->triggerClick();
    EXPECT_TRUE (scene.closed());
}

TEST (NamePromptDialog, EveryWayOutCancelsOnce)
{
    // Each way out gets a fresh scene, so a single "cancel" in the log means that action cancelled
    // exactly once.
    for (const auto* how : { "escape in field", "escape on card", "escape on panel", "click outside", "cancel button" })
    {
        PromptScene scene;
        const juce::String way (how);
        if (way == "escape in field")
            bench::pressKey (*scene.field(), juce::KeyPress::escapeKey);
        else if (way == "escape on card")
            bench::pressKey (*scene.card(), juce::KeyPress::escapeKey);
        else if (way == "escape on panel")
            bench::pressKey (*scene.panel(), juce::KeyPress::escapeKey);
        else if (way == "click outside")
            scene.panel()->mouseDown (bench::mouseEvent (*scene.panel(), { 3.0f, 3.0f }));
        else
            scene.button ("Cancel")->triggerClick();
        EXPECT_TRUE (scene.closed()) << how;
        bench::pumpMessages (10);
        EXPECT_EQ (scene.log, juce::StringArray ({ "cancel" })) << how;
        EXPECT_EQ (NamePromptDialog::numOpenPrompts(), 0) << how;
    }
}

TEST (NamePromptDialog, CardLayout)
{
    // Returns the field's top for a given message. Along the way it checks the 44-pixel field and
    // the two 96 by 44 buttons, set 16 in from the card's bottom-right corner. Cancel starts 200
    // from the right edge, so it ends at right - 120 while Save starts at right - 112, leaving an
    // 8-pixel gap.
    auto fieldTop = [] (const juce::String& message)
    {
        PromptScene scene (config ("Save preset", message, "x"));
        const auto top = scene.field()->getY();
        EXPECT_EQ (scene.field()->getHeight(), 44);
        const auto card = scene.card()->getLocalBounds();
        EXPECT_EQ (scene.button ("Save")->getBounds(), juce::Rectangle<int> (card.getRight() - 16 - 96, card.getBottom() - 16 - 44, 96, 44));
        EXPECT_EQ (scene.button ("Cancel")->getBounds(), juce::Rectangle<int> (card.getRight() - 16 - 200, card.getBottom() - 16 - 44, 96, 44));
        // Waits for the fade-in to end so the saved image shows the card fully opaque.
        bench::pumpUntil ([&] { return scene.panel()->getAlpha() >= 1.0f; });
        bench::savePng (bench::render (scene.parent), message.isEmpty() ? "name-prompt-plain" : "name-prompt-message");
        scene.button ("Cancel")->triggerClick();
        scene.closed();
        return top;
    };
    const auto withMessage = fieldTop ("Name your preset");
    EXPECT_EQ (withMessage, 16 + 30 + 22 + 12);
    // Without a message the field moves up by 22, so the message accounts for 22 of the 80 pixels
    // above the field.
    EXPECT_EQ (fieldTop ({}), withMessage - 22);
}

// However big its parent, the prompt is a compact card centred in it, its buttons just under the
// field (in the editor they once stood some 650 units below it).
TEST (NamePromptDialog, CardIsCompactAndCentredInALargeParent)
{
    PromptScene scene (config ("Save preset", "Name your preset", "x"));
    // Resizing the parent does not resize the panel, so the panel is given the new bounds
    // directly, which must lay the card out again.
    scene.parent.setSize (1332, 878);
    scene.panel()->setBounds (scene.parent.getLocalBounds());
    const auto card = scene.card()->getBounds();
    EXPECT_EQ (card.getWidth(), 420);
    // The 80 pixels above the field, plus the 44 field, a 16 gap, the 44 buttons and 16 below,
    // make 200.
    EXPECT_EQ (card.getHeight(), 16 + 30 + 22 + 12 + 44 + 16 + 44 + 16);
    EXPECT_EQ (scene.card()->getScreenBounds().getCentre(), scene.parent.getScreenBounds().getCentre());
    EXPECT_EQ (scene.button ("Save")->getY() - scene.field()->getBottom(), 16);
    scene.button ("Cancel")->triggerClick();
    scene.closed();
}

TEST (NamePromptDialog, ClosingTheParentEndsThePrompt)
{
    auto parent = std::make_unique<juce::Component>();
    parent->setSize (600, 400);
    juce::StringArray log;
    NamePromptDialog::show (*parent, config ("Save preset"), [&] (juce::String) { log.add ("confirm"); }, [&] { log.add ("cancel"); });
    // A second prompt with empty callbacks on the same parent, so deleting the parent must end
    // both.
    NamePromptDialog::show (*parent, config ("Another"), {}, {});
    EXPECT_EQ (NamePromptDialog::numOpenPrompts(), 2);

    parent.reset(); // the editor closes with the prompts open
    // The count drops inside the parent's destruction, without pumping, and neither callback runs.
    EXPECT_EQ (NamePromptDialog::numOpenPrompts(), 0);
    bench::pumpMessages (300); // any fade still running finishes without touching what was deleted
    EXPECT_TRUE (log.isEmpty());
}

TEST (NamePromptDialog, ACallbackMayOpenANewPrompt)
{
    juce::Component parent;
    parent.setSize (600, 400);
    bench::DesktopHost host (parent, { 0, 0, 600, 400 });
    int opened = 0;
    NamePromptDialog::show (parent, config ("First", {}, "one"),
                            [&] (juce::String) { ++opened; NamePromptDialog::show (parent, config ("Second", {}, "two"), {}, {}); }, {});
    auto* field = findChild<juce::TextEditor> (parent);
    bench::pressKey (*field->getParentComponent(), juce::KeyPress::returnKey);
    EXPECT_EQ (opened, 1);
    // One open prompt here means the first had already left the count when its callback opened the
    // second.
    EXPECT_EQ (NamePromptDialog::numOpenPrompts(), 1);
    auto* second = findChild<juce::TextEditor> (parent);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getText(), "two");
    bench::pressKey (*second->getParentComponent(), juce::KeyPress::escapeKey);
    EXPECT_EQ (NamePromptDialog::numOpenPrompts(), 0);
}

TEST (NamePromptDialog, AccessibleAsADialog)
{
    // press confirms the initial "Bass 1" and toggle cancels, each on a fresh scene.
    for (const auto action : { juce::AccessibilityActionType::press, juce::AccessibilityActionType::toggle })
    {
        PromptScene scene;
        auto* handler = scene.card()->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        // The card, not the panel, carries the dialog role; it takes its title from title and its
        // description from message.
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::dialogWindow);
        EXPECT_EQ (handler->getTitle(), "Save preset");
        EXPECT_EQ (handler->getDescription(), "Name your preset");
        EXPECT_TRUE (handler->getActions().invoke (action));
        EXPECT_TRUE (scene.closed());
        bench::pumpMessages (10);
        EXPECT_EQ (scene.log, juce::StringArray ({ action == juce::AccessibilityActionType::press ? "confirm Bass 1" : "cancel" }));
    }
}
