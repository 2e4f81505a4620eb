/*
 * Tests SourceChip: its fixed size, keyboard focus, title, and tooltip built from label,
 * description and draggability. It also covers activation by click, Return or Space, including
 * callbacks that delete the chip. Drags must start and end only under a DragAndDropContainer and
 * only when draggable. Painting checks the dot, border, hover and focus colours. ChipFixture wires
 * counters into setOnActivate and setDragCallbacks in SetUp, so each test reads activations, drag
 * starts, drag ends and the key passed to the start callback.
 */
#include "GuiTestBench.h"

#include "widgets/SourceChip.h"
#include "widgets/Theme.h"

using halvet::widgets::SourceChip;
using halvet::theme::ColourRole;

namespace
{
    // The tooltip suffix for a draggable chip, appended after the label and ". ".
    const juce::String dragSentence = "Drag to a destination, or press Return to choose a modulation destination.";

    // A parent that is a DragAndDropContainer; chips placed under it can start drags.
    struct DragHost : juce::Component, juce::DragAndDropContainer {};

    struct ChipFixture : ::testing::Test
    {
        // Key "lfo1" and label "LFO"; the key is what the drag-start callback receives.
        SourceChip chip { "lfo1", "LFO" };
        int activations = 0, started = 0, ended = 0;
        juce::String startedKey;

        void SetUp() override
        {
            chip.setOnActivate ([this] { ++activations; });
            chip.setDragCallbacks ([this] (const juce::String& key, juce::Colour) { ++started; startedKey = key; },
                                   [this] (const juce::MouseEvent&) { ++ended; });
        }
    };
} // namespace

TEST_F (ChipFixture, ConstructionAndTooltips)
{
    EXPECT_EQ (chip.getWidth(), 156);
    EXPECT_EQ (chip.getHeight(), 44);
    EXPECT_TRUE (chip.getWantsKeyboardFocus());
    EXPECT_EQ (chip.getTitle(), "LFO");
    EXPECT_EQ (chip.getTooltip(), "LFO. " + dragSentence);
    EXPECT_EQ (chip.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));

    chip.setDraggable (false);
    // Making the chip non-draggable swaps the tooltip sentence and the cursor to a pointing hand.
    EXPECT_EQ (chip.getTooltip(), "LFO. Choose a modulation source.");
    EXPECT_EQ (chip.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    chip.setSourceDetails ("velocity", "Velocity", "Note velocity", juce::Colours::red, false);
    // A non-empty description replaces the label in front of the sentence. With both empty, no
    // leading ". " is left.
    EXPECT_EQ (chip.getTooltip(), "Note velocity. Choose a modulation source.");
    EXPECT_EQ (chip.getTitle(), "Velocity");
    chip.setSourceDetails ("", "", "", juce::Colours::red, true);
    EXPECT_EQ (chip.getTooltip(), "Choose a modulation source.");
}

TEST_F (ChipFixture, ClicksAndKeysActivate)
{
    bench::click (chip, { 40, 20 });
    EXPECT_EQ (activations, 1);
    EXPECT_TRUE (bench::pressKey (chip, juce::KeyPress::returnKey));
    EXPECT_TRUE (bench::pressKey (chip, juce::KeyPress::spaceKey));
    EXPECT_FALSE (bench::pressKey (chip, 'a'));
    EXPECT_EQ (activations, 3);

    chip.setOnActivate ({});
    // Return is consumed even with no activation callback set, unlike an unrelated key such as
    // 'a'.
    EXPECT_TRUE (bench::pressKey (chip, juce::KeyPress::returnKey)); // used even without a callback
}

namespace
{
    // Reached only through statics, so the callback touches nothing of its own closure after
    // deleting the chip; what it captures shows whether that closure is still alive.
    std::unique_ptr<SourceChip> rebuiltChip;
    // Tracks the shared_ptr captured by the activation closure; once the test drops its own copy,
    // the token expires only when the closure is destroyed.
    std::weak_ptr<int> activateClosureToken;
    bool activateClosureAlive = false;
}

TEST (SourceChip, ActivationMayDeleteTheChip)
{
    for (const bool byKey : { false, true })
    {
        rebuiltChip = std::make_unique<SourceChip> ("lfo1", "LFO");
        auto token = std::make_shared<int> (0);
        activateClosureToken = token;
        activateClosureAlive = false;
        // The callback deletes the chip that owns it and then checks that its own closure still
        // exists.
        rebuiltChip->setOnActivate ([token]
        {
            rebuiltChip.reset();
            activateClosureAlive = ! activateClosureToken.expired();
        });
        // From here on, only the stored closure owns the token.
        token.reset();

        auto& chip = *rebuiltChip;
        if (byKey)
            bench::pressKey (chip, juce::KeyPress::returnKey);
        else
            bench::click (chip, { 40, 20 });

        EXPECT_EQ (rebuiltChip, nullptr);
        // For both the click and the Return paths, the chip must be gone. The closure must also
        // still be alive when it returns, so the chip has to run the callback from storage that
        // survives the chip's own deletion.
        EXPECT_TRUE (activateClosureAlive) << (byKey ? "key" : "click");
    }
}

TEST_F (ChipFixture, DragInsideAContainerStartsAndEndsOnce)
{
    DragHost host;
    host.setSize (300, 100);
    host.addAndMakeVisible (chip);

    // A 20 px drag under the container fires one start with the chip's key and one end. It does
    // not also count as an activation.
    bench::drag (chip, { 40, 20 }, { 60, 24 });
    EXPECT_EQ (started, 1);
    EXPECT_EQ (startedKey, "lfo1");
    EXPECT_EQ (ended, 1);
    EXPECT_EQ (activations, 0);
}

TEST_F (ChipFixture, NoDragOutsideAContainerOrWhenNotDraggable)
{
    // Without a DragAndDropContainer ancestor, the same drag fires neither callback.
    bench::drag (chip, { 40, 20 }, { 60, 24 });
    EXPECT_EQ (started, 0);
    EXPECT_EQ (ended, 0);

    DragHost host;
    host.setSize (300, 100);
    host.addAndMakeVisible (chip);
    chip.setDraggable (false);
    bench::drag (chip, { 40, 20 }, { 60, 24 });
    EXPECT_EQ (started, 0);
    // A non-draggable chip still activates on a plain click.
    bench::click (chip, { 40, 20 });
    EXPECT_EQ (activations, 1);
}

TEST_F (ChipFixture, PaintsDotStatesAndFocus)
{
    const auto& t = halvet::theme::current();
    chip.setSourceDetails ("lfo1", "LFO", {}, juce::Colour (0xffff8800), false);

    const auto solid = bench::render (chip);
    bench::savePng (solid, "source-chip");
    // Samples the dot centre at (21, 22), the top border at (78, 0) and the body at (78, 5). The
    // tolerance is 2 where edges are anti-aliased.
    EXPECT_TRUE (bench::pixelNear (solid, 21, 22, juce::Colour (0xffff8800), 2));   // dot centre
    EXPECT_TRUE (bench::pixelNear (solid, 78, 0, t.colour (ColourRole::borderSubtle), 2));
    EXPECT_TRUE (bench::pixelNear (solid, 78, 5, t.colour (ColourRole::surfaceOverlay), 0));

    chip.setEmpty (true);
    const auto hollow = bench::render (chip);
    // setEmpty leaves the dot hollow, so its centre shows the body colour.
    EXPECT_TRUE (bench::pixelNear (hollow, 21, 22, t.colour (ColourRole::surfaceOverlay), 0)); // hollow centre

    chip.mouseEnter (bench::mouseEvent (chip, { 10, 10 }));
    // Hover repaints the body in the selection accent.
    EXPECT_TRUE (bench::pixelNear (bench::render (chip), 78, 5, t.colour (ColourRole::accentSelection), 0));
    chip.mouseExit (bench::mouseEvent (chip, { 10, 10 }));

    // The chip is put on the desktop so it can really take keyboard focus.
    bench::DesktopHost host (chip);
    chip.grabKeyboardFocus();
    ASSERT_TRUE (chip.hasKeyboardFocus (false));
    const auto focused = bench::render (chip);
    EXPECT_TRUE (bench::pixelNear (focused, 78, 0, t.colour (ColourRole::borderFocus), 2));
    // The focus border is 2 px thick, so row 1 of the focused render differs from the unfocused
    // one by more than 8.
    EXPECT_FALSE (bench::pixelNear (solid, 78, 1, focused.getPixelAt (78, 1), 8)); // the 2 px line reaches row 1
}
