/*
 * Tests the on-screen piano keyboard: its default two-octave geometry from note 36, hit testing
 * and velocity from the pointer row, and pointer-driven note-on and note-off callbacks. It also
 * covers the range and scale setters, the held and sounding flags set by the owner, the
 * timer-driven glow, and the painted key colours. Notes played with the pointer report through
 * onNoteOn and onNoteOff, while flags set by the owner never do. Changing the range or clearing
 * the notes releases any pointer note, so none is left hanging.
 */
#include "GuiTestBench.h"

#include "widgets/PianoKeyboard.h"
#include "widgets/ThemeColour.h"

using halvet::widgets::PianoKeyboard;
using halvet::widgets::themeColour;
using halvet::theme::ColourRole;

namespace
{
    struct NoteLog
    {
        // Velocities are logged with two decimals, so a press at row 80 on a 96 px keyboard shows
        // as 0.33.
        explicit NoteLog (PianoKeyboard& k)
        {
            k.onNoteOn = [this] (int n, float v) { log.add ("on " + juce::String (n) + " " + juce::String (v, 2)); };
            k.onNoteOff = [this] (int n) { log.add ("off " + juce::String (n)); };
        }
        juce::StringArray log;
    };
} // namespace

TEST (PianoKeyboard, DefaultGeometry)
{
    PianoKeyboard keys;
    // Fourteen white keys of 44 px fill the 616 px width exactly.
    EXPECT_EQ (keys.getBounds(), juce::Rectangle<int> (0, 0, 616, 96));
    EXPECT_EQ (keys.getTitle(), "Piano keyboard");
    EXPECT_EQ (keys.getHelpText(), "Play audition notes.");
    EXPECT_EQ (keys.whiteKeyCount(), 14);
    EXPECT_FLOAT_EQ (keys.whiteKeyWidth(), 44.0f);

    struct Row { int note; juce::Rectangle<float> bounds; };
    // Black keys are 0.58 of a white key wide (25.52 px) and 0.62 of its height, centred on the
    // boundary between their white neighbours; note 42 centres on x 176, four white keys in.
    const auto bw = 44.0f * 0.58f;
    for (const auto& row : { Row { 36, { 0.0f, 0.0f, 44.0f, 96.0f } }, Row { 37, { 44.0f - bw / 2.0f, 0.0f, bw, 96.0f * 0.62f } },
                             Row { 38, { 44.0f, 0.0f, 44.0f, 96.0f } }, Row { 42, { 176.0f - bw / 2.0f, 0.0f, bw, 96.0f * 0.62f } },
                             Row { 59, { 572.0f, 0.0f, 44.0f, 96.0f } } })
    {
        const auto b = keys.keyBounds (row.note);
        EXPECT_NEAR (b.getX(), row.bounds.getX(), 1.0e-4f) << row.note;
        EXPECT_NEAR (b.getWidth(), row.bounds.getWidth(), 1.0e-4f) << row.note;
        EXPECT_NEAR (b.getHeight(), row.bounds.getHeight(), 1.0e-4f) << row.note;
    }
    EXPECT_NEAR (keys.keyBounds (37).getWidth(), 25.52f, 1.0e-4f);
}

TEST (PianoKeyboard, HitTestAndVelocity)
{
    PianoKeyboard keys;
    struct Hit { int x, y, note; };
    // Note 37 spans x 31.24..56.76 and y 0..59.52, so (39, 10) hits it and (39, 70) falls through
    // to note 36. Note 39 centres on x 88, so x 100 is still on it at row 59 but on white key 40
    // at row 60. Points outside the 616 by 96 bounds give -1.
    for (const auto& hit : { Hit { 39, 10, 37 },   // black keys lie over the white ones
                             Hit { 39, 70, 36 },   // below the black key: the white key beneath
                             Hit { 0, 0, 36 }, Hit { 615, 95, 59 }, Hit { 616, 50, -1 }, Hit { 10, -1, -1 },
                             Hit { 10, 96, -1 }, Hit { 88 + 12, 59, 39 }, Hit { 88 + 12, 60, 40 } })
        EXPECT_EQ (keys.noteAt ({ hit.x, hit.y }), hit.note) << hit.x << "," << hit.y;

    struct Vel { int height, y; float velocity; };
    // Velocity falls linearly from 1.0 at the top row to 0.2 at the bottom row and is held between
    // 0.12 and 1.0 beyond the edges; a 1 px keyboard gives 0.8.
    for (const auto& row : { Vel { 96, 0, 1.0f }, Vel { 96, 95, 0.2f }, Vel { 96, 500, 0.12f }, Vel { 96, -200, 1.0f },
                             Vel { 1, 0, 0.8f } })
    {
        keys.setSize (616, row.height);
        EXPECT_NEAR (keys.velocityAt (row.y), row.velocity, 1.0e-6f) << row.height << " " << row.y;
    }
}

TEST (PianoKeyboard, PointerPlaysAndMovesNotes)
{
    PianoKeyboard keys;
    NoteLog notes (keys);

    keys.mouseDown (bench::mouseEvent (keys, { 10.0f, 0.0f }));
    EXPECT_TRUE (keys.isNoteHeld (36));
    EXPECT_EQ (keys.getGlow (36), 1.0f);
    // The extra arguments mark the button as down and give the press position; moving onto another
    // key sends the old note-off before the new note-on.
    keys.mouseDrag (bench::mouseEvent (keys, { 50.0f, 80.0f }, true, { 10.0f, 0.0f }));   // to note 38
    keys.mouseDrag (bench::mouseEvent (keys, { 60.0f, 80.0f }, true, { 10.0f, 0.0f }));   // same key: nothing
    // Leaving the keys releases the note; coming back retriggers it with the velocity of row 95,
    // which is 0.2.
    keys.mouseDrag (bench::mouseEvent (keys, { 50.0f, 200.0f }, true, { 10.0f, 0.0f }));  // off the keys
    keys.mouseDrag (bench::mouseEvent (keys, { 50.0f, 95.0f }, true, { 10.0f, 0.0f }));   // back on
    keys.mouseUp (bench::mouseEvent (keys, { 50.0f, 95.0f }));

    EXPECT_EQ (notes.log, juce::StringArray ({ "on 36 1.00", "off 36", "on 38 0.33", "off 38", "on 38 0.20", "off 38" }));
    EXPECT_EQ (keys.getPressedNote(), -1);
    EXPECT_FALSE (keys.isNoteHeld (38));
}

TEST (PianoKeyboard, RangeAndScaleSetters)
{
    PianoKeyboard keys;
    struct Row { int lowest, count, storedLowest, storedCount; };
    // The lowest note is clamped to 0..127 and the count to 1..(128 - lowest), so (120, 24) keeps
    // 8 keys and (36, 200) keeps 92.
    for (const auto& row : { Row { 120, 24, 120, 8 }, Row { -5, 0, 0, 1 }, Row { 36, 200, 36, 92 }, Row { 200, 3, 127, 1 } })
    {
        keys.setKeyRange (row.lowest, row.count);
        EXPECT_EQ (keys.getLowestNote(), row.storedLowest);
        EXPECT_EQ (keys.getNumKeys(), row.storedCount);
    }

    struct Scale { int root, mask, storedRoot, storedMask; };
    // The root wraps into 0..11 (-1 and -13 give 11, 14 gives 2), and only the low 12 bits of the
    // mask are kept.
    for (const auto& row : { Scale { -1, 0xFFFF, 11, 0xFFF }, Scale { 14, 0xAB5, 2, 0xAB5 }, Scale { -13, 0, 11, 0 } })
    {
        keys.setScale (row.root, row.mask);
        EXPECT_EQ (keys.getScaleRoot(), row.storedRoot);
        EXPECT_EQ (keys.getScaleMask(), row.storedMask);
    }
}

TEST (PianoKeyboard, NoHeldNoteHangsWhenTheRangeChangesOrNotesAreCleared)
{
    PianoKeyboard keys;
    NoteLog notes (keys);

    keys.mouseDown (bench::mouseEvent (keys, { 50.0f, 80.0f })); // note 38
    // The range 36..47 still contains 38, so the pointer note carries on.
    keys.setKeyRange (36, 12);                                   // 38 still shown: keeps playing
    EXPECT_EQ (keys.getPressedNote(), 38);
    keys.setKeyRange (48, 24);                                   // 38 gone: its note-off is sent
    EXPECT_EQ (notes.log, juce::StringArray ({ "on 38 0.33", "off 38" }));
    EXPECT_EQ (keys.getPressedNote(), -1);
    EXPECT_FALSE (keys.isNoteHeld (38));

    keys.mouseDown (bench::mouseEvent (keys, { 10.0f, 80.0f })); // note 48
    keys.setNoteHeld (50, true);                                 // held by the owner: no callback
    // Only the pointer note 48 gets a note-off; the owner-held note 50 is cleared without a
    // callback.
    keys.clearAllNotes();
    EXPECT_EQ (notes.log, juce::StringArray ({ "on 38 0.33", "off 38", "on 48 0.33", "off 48" }));
    EXPECT_FALSE (keys.isNoteHeld (50));
    keys.mouseUp (bench::mouseEvent (keys, { 10.0f, 80.0f }));   // nothing left to release
    EXPECT_EQ (notes.log.size(), 4);
}

TEST (PianoKeyboard, OwnerFlagsAndGlow)
{
    PianoKeyboard keys;
    NoteLog notes (keys);

    // Notes outside 0..127 are ignored and start no glow.
    keys.setNoteHeld (128, true);
    keys.setNoteHeld (-1, true);
    EXPECT_FALSE (keys.isGlowing());

    keys.setNoteHeld (40, true);
    EXPECT_TRUE (keys.isGlowing());
    EXPECT_EQ (keys.getGlow (40), 1.0f);
    int ticks = 0;
    // Each timer tick lowers the glow; the cap of 20 ticks stops a glow that never decays from
    // hanging the test.
    while (keys.isGlowing() && ticks < 20)
    {
        keys.timerCallback();
        ++ticks;
    }
    EXPECT_EQ (ticks, 9); // about 0.3 s at 30 Hz
    EXPECT_EQ (keys.getGlow (40), 0.0f);
    // The glow fades, but the held flag stays until it is cleared.
    EXPECT_TRUE (keys.isNoteHeld (40));

    keys.setNoteSounding (41, true);
    EXPECT_TRUE (keys.isNoteSounding (41));
    keys.setNoteHeld (42, true);
    // Clearing drops the held, sounding and glow state of owner-set notes without any callback.
    keys.clearAllNotes();
    EXPECT_FALSE (keys.isGlowing());
    EXPECT_FALSE (keys.isNoteSounding (41));
    EXPECT_TRUE (notes.log.isEmpty());

    keys.mouseDown (bench::mouseEvent (keys, { 10.0f, 80.0f }));
    keys.mouseExit (bench::mouseEvent (keys, { 10.0f, 80.0f })); // no button down any more: released
    EXPECT_EQ (keys.getPressedNote(), -1);
}

TEST (PianoKeyboard, PaintedKeys)
{
    PianoKeyboard keys;
    keys.setNoteHeld (38, true);
    // Eleven ticks outlast the nine the glow needs, so key 38 paints with only its held colour.
    keys.timerCallback();
    for (int i = 0; i < 10; ++i)
        keys.timerCallback(); // glow gone
    // Key 40 spans x 88..132, so the ring check below at x 90 falls 2 px in from its left edge.
    keys.setNoteSounding (40, true);
    keys.setScale (0, 0xAB5); // C major: black keys dimmed

    const auto image = bench::render (keys);
    bench::savePng (image, "piano-keyboard");

    const auto panel = themeColour (ColourRole::surfacePanel);
    const auto whiteBase = themeColour (ColourRole::textPrimary, 0.92f).overlaidWith (themeColour (ColourRole::surfaceRaised, 0.06f));
    // Key 36 at (22, 70) shows the plain white-key colour over the panel.
    EXPECT_TRUE (bench::pixelNear (image, 22, 70, bench::blend (panel, whiteBase, whiteBase.getFloatAlpha())));
    EXPECT_TRUE (bench::pixelNear (image, 66, 80, themeColour (ColourRole::accentPrimary)));      // held 38
    const auto blackBase = themeColour (ColourRole::surfaceBase).darker (0.6f);
    // Black key 37 is out of the scale: its base at 0.55 over the white key beneath.
    const auto under = bench::blend (panel, whiteBase, whiteBase.getFloatAlpha());
    EXPECT_TRUE (bench::pixelNear (image, 40, 30, bench::blend (under, blackBase, 0.55f)));
    // The white key 40 (x 88..132) is sounding: a 2.5 px ring centred 2.5 px inside its edge.
    EXPECT_TRUE (bench::pixelNear (image, 90, 80, bench::blend (under, themeColour (ColourRole::accentPrimary), 0.9f)));

    // The octave label stands out from its light key, even with a bright accent.
    const auto c = keys.keyBounds (keys.getLowestNote() + (12 - keys.getLowestNote() % 12) % 12).toNearestInt();
    // c is the first C at or above the lowest note: a lowest note of 36 gives 36 itself, while 37
    // would give 37 + 11 = 48.
    float strongest = 0.0f;
    // Scans a strip 4 to 20 px above the key's bottom, 2 px in from each side, for the pixel whose
    // brightness differs most from the plain key.
    for (int y = c.getBottom() - 20; y < c.getBottom() - 4; ++y)
        for (int x = c.getX() + 2; x < c.getRight() - 2; ++x)
            strongest = std::max (strongest, std::abs (image.getPixelAt (x, y).getPerceivedBrightness() - under.getPerceivedBrightness()));
    EXPECT_GT (strongest, 0.35f);
}
