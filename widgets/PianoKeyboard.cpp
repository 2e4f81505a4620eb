/*
 * Draws piano keys over a MIDI note range and turns pointer presses into onNoteOn and onNoteOff
 * calls. whiteIndex counts white keys up from lowestNote, keyBounds builds on it, and paint and
 * noteAt both use keyBounds, so what is drawn and what is hit agree. Three 128-entry arrays hold
 * each note's held flag, sounding flag and glow level. pressNote and releaseNote are the only code
 * that fires the callbacks, and the timer only fades glows, stopping once none is left.
 */
#include "PianoKeyboard.h"

#include "ThemeColour.h"
#include "Typography.h"

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;

    constexpr float blackWidthRatio = 0.58f;
    constexpr float blackHeightRatio = 0.62f;
    // At 30 Hz a glow of 1.0 loses 0.12 per tick and reaches 0 on the ninth tick, about 0.3 s.
    constexpr float glowStep = 0.12f;
    constexpr int glowHz = 30;

    using notes::pitchClass;
} // namespace

PianoKeyboard::PianoKeyboard()
{
    setSize (616, 96);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Piano keyboard");
    setHelpText ("Play audition notes.");
}

PianoKeyboard::~PianoKeyboard()
{
    stopTimer();
    onNoteOn = nullptr;
    onNoteOff = nullptr;
}

bool PianoKeyboard::isBlackKey (int note) noexcept
{
    return notes::isBlackKey (note);
}

int PianoKeyboard::whiteIndex (int note) const noexcept
{
    // Counts white keys from lowestNote up to but not including note. For a black key that is the
    // index of the white key above it, so keyBounds centres the black key on that key's left edge.
    int index = 0;
    for (int n = lowestNote; n < note; ++n)
        if (! isBlackKey (n))
            ++index;
    return index;
}

int PianoKeyboard::whiteKeyCount() const noexcept
{
    // The floor of 1 keeps whiteKeyWidth from dividing by zero when the range holds only black
    // keys.
    return std::max (1, whiteIndex (lowestNote + numKeys));
}

float PianoKeyboard::whiteKeyWidth() const noexcept
{
    return (float) getWidth() / (float) whiteKeyCount();
}

juce::Rectangle<float> PianoKeyboard::keyBounds (int note) const noexcept
{
    const auto kw = whiteKeyWidth();
    const auto x = (float) whiteIndex (note) * kw;
    if (! isBlackKey (note))
        return { x, 0.0f, kw, (float) getHeight() };

    const auto bw = kw * blackWidthRatio;
    return { x - bw / 2.0f, 0.0f, bw, (float) getHeight() * blackHeightRatio };
}

int PianoKeyboard::noteAt (juce::Point<int> position) const noexcept
{
    if (position.y < 0)
        return -1;

    const auto p = position.toFloat();
    const auto lastNote = lowestNote + numKeys;
    // Black keys are tried first because they lie over the top of the full-height white keys; the
    // other order would return the white key beneath. No key at the point gives -1, which
    // pressNote ignores.
    for (const auto wantBlack : { true, false })
        for (int n = lowestNote; n < lastNote; ++n)
            if (isBlackKey (n) == wantBlack && keyBounds (n).contains (p))
                return n;
    return -1;
}

float PianoKeyboard::velocityAt (int y) const noexcept
{
    // Velocity falls linearly from 1.0 at y = 0 to 0.2 at y = h - 1: h = 96 and y = 47 give (1 -
    // 47/95) x 0.8 + 0.2, about 0.60. Drags past either edge leave that span and are clamped to
    // 0.12..1.0. Under 2 px of height the division is skipped and a fixed 0.8 is returned.
    const auto h = getHeight();
    if (h < 2)
        return 0.8f;
    const auto v = (1.0f - (float) y / (float) (h - 1)) * 0.8f + 0.2f;
    return juce::jlimit (0.12f, 1.0f, v);
}

bool PianoKeyboard::isOutOfScale (int note) const noexcept
{
    return ! notes::isInScale (note, scaleRoot, scaleMask);
}

void PianoKeyboard::setKeyRange (int lowest, int count)
{
    lowestNote = juce::jlimit (0, 127, lowest);
    // The count is cut so the last key is at most 127: lowest 120 with 24 keys keeps 8, and a
    // count under 1 becomes 1.
    numKeys = count < 1 ? 1 : std::min (count, 128 - lowestNote);

    // A key the pointer holds and that is no longer shown gets its note-off, so it cannot hang.
    if (pressedNote >= 0 && (pressedNote < lowestNote || pressedNote >= lowestNote + numKeys))
        releaseNote (pressedNote);
    repaint();
}

void PianoKeyboard::setScale (int rootPitchClass, int pitchClassMask)
{
    scaleRoot = pitchClass (rootPitchClass);
    scaleMask = notes::clipScaleMask (pitchClassMask);
    repaint();
}

void PianoKeyboard::startGlow (int note)
{
    // Callers pass 0..127, since setNoteHeld and pressNote check first. The timer starts only when
    // stopped, so a running fade is not restarted.
    glow[(size_t) note] = 1.0f;
    if (! isTimerRunning())
        startTimerHz (glowHz);
}

void PianoKeyboard::setNoteHeld (int note, bool shouldBeHeld)
{
    // This is owner-side state, so no callback fires. An unchanged flag returns early, so a
    // repeated call does not restart the glow.
    if (! isValidNote (note) || held[(size_t) note] == shouldBeHeld)
        return;
    held[(size_t) note] = shouldBeHeld;
    if (shouldBeHeld)
        startGlow (note);
    repaint();
}

void PianoKeyboard::setNoteSounding (int note, bool isSounding)
{
    if (! isValidNote (note) || sounding[(size_t) note] == isSounding)
        return;
    sounding[(size_t) note] = isSounding;
    repaint();
}

void PianoKeyboard::clearAllNotes()
{
    // The note is released while pressedNote still names it, so the owner gets the note-off before
    // the flags are wiped.
    if (pressedNote >= 0)
        releaseNote (pressedNote);
    held.fill (false);
    sounding.fill (false);
    glow.fill (0.0f);
    pressedNote = -1;
    stopTimer();
    repaint();
}

void PianoKeyboard::pressNote (int note, float velocity)
{
    if (note < 0)
        return;
    pressedNote = note;
    // onNoteOn below fires even when the owner already holds the note; only the flag, glow and
    // repaint are skipped then.
    if (note < 128 && ! held[(size_t) note])
    {
        held[(size_t) note] = true;
        startGlow (note);
        repaint();
    }
    if (onNoteOn)
        onNoteOn (note, velocity);
}

void PianoKeyboard::releaseNote (int note)
{
    if (note < 0)
        return;
    if (note == pressedNote)
        pressedNote = -1;
    if (note < 128 && held[(size_t) note])
    {
        held[(size_t) note] = false;
        repaint();
    }
    // The note-off is sent whether or not the held flag was still set, so a pointer note keeps its
    // note-off after the owner cleared the flag.
    if (onNoteOff)
        onNoteOff (note);
}

void PianoKeyboard::mouseDown (const juce::MouseEvent& e)
{
    if (isShowing()) // focus can only go to a component on screen
        grabKeyboardFocus();
    pressNote (noteAt (e.position.toInt()), velocityAt (e.y));
}

void PianoKeyboard::mouseDrag (const juce::MouseEvent& e)
{
    const auto note = noteAt (e.position.toInt());
    // Moves within one key, or across empty space with nothing pressed, do nothing. Otherwise the
    // old note ends before the new one starts.
    if (note == pressedNote)
        return;
    releaseNote (pressedNote);
    pressNote (note, velocityAt (e.y));
}

void PianoKeyboard::mouseUp (const juce::MouseEvent&)
{
    releaseNote (pressedNote);
}

void PianoKeyboard::mouseMove (const juce::MouseEvent& e)
{
    const auto note = noteAt (e.position.toInt());
    if (note != hoverNote)
    {
        hoverNote = note;
        repaint();
    }
}

void PianoKeyboard::mouseExit (const juce::MouseEvent&)
{
    // While a button is still down the note keeps playing until mouseUp.
    if (! juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        releaseNote (pressedNote);
    if (hoverNote != -1)
    {
        hoverNote = -1;
        repaint();
    }
}

void PianoKeyboard::timerCallback()
{
    // The repaint also runs on the last tick, so the final frame shows no glow before the timer
    // stops.
    bool anyLeft = false;
    for (auto& g : glow)
    {
        if (g > 0.0f)
            g = std::max (0.0f, g - glowStep);
        anyLeft = anyLeft || g > 0.0f;
    }
    repaint();
    if (! anyLeft)
        stopTimer();
}

void PianoKeyboard::paintWhiteKey (juce::Graphics& g, int note)
{
    const auto key = keyBounds (note);
    const juce::Rectangle<float> r (key.getX() + 1.0f, 1.0f, std::max (0.0f, key.getWidth() - 2.0f),
                                    std::max (0.0f, key.getHeight() - 2.0f));
    const auto n = (size_t) note;
    const auto outOfScale = isOutOfScale (note);

    // An out-of-scale key is dimmed, but a held key's accent fill replaces both the dimming and
    // the hover lift. Glow and the sounding ring are drawn only on keys not held.
    auto fill = themeColour (ColourRole::textPrimary, 0.92f).overlaidWith (themeColour (ColourRole::surfaceRaised, 0.06f));
    if (outOfScale)
        fill = fill.withAlpha (0.28f);
    if (held[n])
        fill = themeColour (ColourRole::accentPrimary);
    else if (note == hoverNote)
        fill = fill.brighter (0.06f);
    g.setColour (fill);
    g.fillRoundedRectangle (r, 2.0f);

    if (glow[n] > 0.0f && ! held[n])
    {
        g.setColour (themeColour (ColourRole::accentPrimary, glow[n] * 0.55f));
        g.fillRoundedRectangle (r, 2.0f);
    }

    const auto edgeShade = themeColour (ColourRole::surfaceBase, held[n] ? 0.12f : 0.22f);
    g.setColour (edgeShade);
    g.fillRect (r.getX(), r.getBottom() - 4.0f, r.getWidth(), 4.0f);

    if (sounding[n] && ! held[n])
    {
        g.setColour (themeColour (ColourRole::accentPrimary, 0.9f));
        g.drawRoundedRectangle (r.getX() + 1.5f, 2.5f, std::max (0.0f, r.getWidth() - 3.0f),
                                std::max (0.0f, r.getHeight() - 3.0f), 2.0f, 2.5f);
    }

    g.setColour (themeColour (ColourRole::borderSubtle, 0.4f));
    g.drawRoundedRectangle (r, 2.0f, 1.0f);

    // Only pitch class 0 is labelled, as C plus note / 12 - 1, so note 60 reads C4.
    if (pitchClass (note) == 0)
    {
        const auto box = r.toNearestInt();
        // The label gets 32 % of the key height, at least 20 px and at most the key. A 96 px
        // component gives r 94 px tall, a 30 px label and a textBox from y 67, 26 px high.
        const auto labelHeight = std::min (box.getHeight(), std::max (20, (int) (r.getHeight() * 0.32f)));
        const juce::Rectangle<int> textBox (box.getX(), box.getHeight() - labelHeight + 3,
                                            std::max (0, box.getWidth()), std::max (0, labelHeight - 4));
        // A bright accent on the light key would all but vanish: it is darkened until it reads on the
        // key's lower edge, where the label sits over the edge shade.
        const auto colour = held[n]      ? themeColour (ColourRole::accentPrimaryText)
                            : outOfScale ? themeColour (ColourRole::accentPrimary, 0.5f)
                                         : theme::readableOn (themeColour (ColourRole::accentPrimary), fill.overlaidWith (edgeShade), 4.5f);
        typography::drawText (g, 4, "C" + juce::String (note / 12 - 1), textBox, colour, juce::Justification::centred);
    }
}

void PianoKeyboard::paintBlackKey (juce::Graphics& g, int note)
{
    const auto key = keyBounds (note);
    const juce::Rectangle<float> r (key.getX() + 1.0f, 1.0f, std::max (0.0f, key.getWidth() - 2.0f),
                                    std::max (0.0f, key.getHeight() - 2.0f));
    const auto n = (size_t) note;

    auto fill = themeColour (ColourRole::surfaceBase).darker (0.6f);
    if (isOutOfScale (note))
        fill = fill.withAlpha (0.55f);
    if (held[n])
        fill = themeColour (ColourRole::accentPrimary);
    else if (note == hoverNote)
        fill = fill.brighter (0.18f);
    g.setColour (fill);
    g.fillRoundedRectangle (r, 2.0f);

    // The top band is filled after the glow, so it stays visible on a glowing key.
    const auto topBand = juce::Rectangle<float> (r.getX(), 1.0f, r.getWidth(), 2.0f);
    const auto sheen = juce::Colours::white.withAlpha ((juce::uint8) 18);
    if (held[n])
    {
        g.setColour (themeColour (ColourRole::accentPrimaryText, 0.25f));
    }
    else
    {
        if (glow[n] > 0.0f)
        {
            g.setColour (themeColour (ColourRole::accentPrimary, glow[n] * 0.6f));
            g.fillRoundedRectangle (r, 2.0f);
        }
        g.setColour (sheen);
    }
    g.fillRect (topBand);

    if (sounding[n] && ! held[n])
    {
        g.setColour (themeColour (ColourRole::accentPrimary));
        g.drawRoundedRectangle (r.getX() + 1.5f, 2.5f, std::max (0.0f, r.getWidth() - 3.0f),
                                std::max (0.0f, r.getHeight() - 3.0f), 2.0f, 2.5f);
    }
    g.setColour (held[n] ? themeColour (ColourRole::accentPrimaryText) : themeColour (ColourRole::borderSubtle, 0.6f));
    g.drawRoundedRectangle (r, 2.0f, 1.0f);
}

void PianoKeyboard::paint (juce::Graphics& g)
{
    // White keys are painted first so black keys land on top, the same overlap noteAt resolves by
    // testing black keys first.
    g.fillAll (themeColour (ColourRole::surfacePanel));
    const auto lastNote = lowestNote + numKeys;
    for (int n = lowestNote; n < lastNote; ++n)
        if (! isBlackKey (n))
            paintWhiteKey (g, n);
    for (int n = lowestNote; n < lastNote; ++n)
        if (isBlackKey (n))
            paintBlackKey (g, n);
}

} // namespace halvet::widgets
