/*
 * Checks the header's tempo, level and meter formatting, and its tempo chip switching between a
 * fixed tempo and host sync. Also checks the status footer: CPU and sample-rate readout with its
 * warning colour, macro dial drags, keys and callbacks, page tabs with their flag tooltips, and
 * where the source chips sit. EditorFixture supplies the processor and opens or closes the editor.
 * setPlain sets parameters in their own units, and mouseAt builds mouse events that differ only in
 * y, so drags are driven by direct calls rather than the real mouse.
 */
#include "EditorTestSupport.h"

#include "ui/ColourTokens.h"
#include "ui/Header.h"
#include "ui/StatusFooter.h"

using corvane::ui::Header;
using corvane::ui::MainPage;
using corvane::ui::widgets::StatusFooter;
using editortest::EditorFixture;

namespace
{
// The level text expected at or below the display floor: a minus sign, infinity and "dB".
const juce::String minusInfinity = juce::String::fromUTF8 ("\xe2\x88\x92\xe2\x88\x9e dB");

// Converts through the parameter's own range first, so callers pass plain units such as 99.5 BPM
// or -60 dB.
void setPlain (CorvaneAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// x is fixed at 22, so only the vertical distance between events matters to the dial.
juce::MouseEvent mouseAt (juce::Component& c, int y, juce::ModifierKeys mods = {})
{
    return { juce::Desktop::getInstance().getMainMouseSource(), juce::Point<float> (22.0f, (float) y), mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, juce::Time::getCurrentTime(), juce::Point<float> (22.0f, 100.0f), juce::Time::getCurrentTime(), 1, false };
}
} // namespace

TEST (HeaderTexts, TempoLevelAndMeterClamps)
{
    // Below 100 BPM one decimal is shown, from 100 upward none: 99.5 stays "99.5" while 120.4
    // becomes "120".
    const std::pair<double, const char*> tempos[] = { { 99.5, "99.5" }, { 100.0, "100" }, { 120.4, "120" }, { 20.0, "20.0" } };
    for (const auto& [bpm, text] : tempos)
        EXPECT_EQ (Header::formatTempo (bpm), text) << bpm;

    // -59.5 dB still shows minus infinity, while -59.4 dB is printed as a number.
    const std::pair<double, juce::String> levels[] = { { -60.0, minusInfinity }, { -59.5, minusInfinity }, { -59.4, "-59.4 dB" },
                                                       { -6.0, "-6.0 dB" },      { 0.0, "0.0 dB" },        { 3.5, "3.5 dB" } };
    for (const auto& [db, text] : levels)
        EXPECT_EQ (Header::formatLevel (db), text) << db;

    // The meter level is clamped to the range -120 to +6 dB.
    const std::pair<float, float> meter[] = { { -200.0f, -120.0f }, { -119.0f, -119.0f }, { 12.0f, 6.0f }, { -3.0f, -3.0f } };
    for (const auto& [db, shown] : meter)
        EXPECT_EQ (Header::meterLevelFor (db), shown) << db;
}

TEST_F (EditorFixture, HeaderTempoChipFollowsTheLfoSync)
{
    auto& header = open().getHeader();
    setPlain (processor, "lfoSyncBpm", 99.5f);
    // Called directly so the new tempo shows without waiting for a notification.
    header.refreshBpm();
    EXPECT_EQ (header.getTempoText(), "BPM 99.5");
    EXPECT_TRUE (header.getBpmChip().isEnabled());
    EXPECT_EQ (header.getBpmChip().getTooltip(), "Modulation tempo");

    processor.apvts.getParameter ("lfo1Sync")->setValueNotifyingHost (1.0f);
    // Turning on LFO sync reaches the header through the message loop. The chip then reads
    // "SYNC…", is disabled and credits the host tempo.
    EXPECT_TRUE (bench::pumpUntil ([&header] { return header.getTempoText().startsWith ("SYNC"); }));
    EXPECT_FALSE (header.getBpmChip().isEnabled());
    EXPECT_EQ (header.getBpmChip().getTooltip(), "Host tempo");
    EXPECT_EQ (header.getMasterChip().getTooltip(), "Master output");
    setPlain (processor, "outputGain", -60.0f);
    // An output gain of -60 dB shows as minus infinity on the master chip.
    EXPECT_EQ (header.getMasterChip().currentState().value, minusInfinity);
}

TEST (FooterReadout, CpuAndRateTexts)
{
    // The rate is shown in kHz with no trailing ".0": 48000 → "48", 44100 → "44.1". A rate of 0
    // reads "no audio", and 99.96% rounds to "100.0%".
    const std::tuple<float, double, const char*> cases[] = {
        { 0.0f, 48000.0, "0.0% \xc2\xb7 48 kHz" },  { 3.2f, 44100.0, "3.2% \xc2\xb7 44.1 kHz" },
        { 0.0f, 0.0, "0.0% \xc2\xb7 no audio" },       { 12.0f, 88200.0, "12.0% \xc2\xb7 88.2 kHz" },
        { 99.96f, 96000.0, "100.0% \xc2\xb7 96 kHz" },
    };
    for (const auto& [cpu, rate, text] : cases)
        EXPECT_EQ (StatusFooter::readoutText (cpu, rate), juce::String::fromUTF8 (text)) << text;
}

TEST_F (EditorFixture, FooterReadoutWarnsFromSeventyPercent)
{
    StatusFooter footer (processor.apvts);
    EXPECT_EQ (footer.getReadout().currentState().value, juce::String::fromUTF8 ("0.0% \xc2\xb7 48 kHz"));
    // The warning colour starts at exactly 70%; 69.99% still uses the tertiary text colour.
    for (const auto& [cpu, token] : { std::pair { 69.99f, "text.tertiary" }, std::pair { 70.0f, "semantic.warn" } })
    {
        footer.setCpuLoad (cpu);
        EXPECT_EQ (footer.getReadout().currentState().valueColour, corvane::ui::tokenColour (token, {})) << cpu;
    }
}

TEST_F (EditorFixture, FooterDialsDragClampAndReport)
{
    StatusFooter footer (processor.apvts);
    footer.setBounds (0, 0, 1284, 96);
    juce::StringArray calls;
    footer.onMacroGestureBegin = [&calls] (int k) { calls.add ("begin " + juce::String (k)); };
    footer.onMacroValueChanged = [&calls] (int k, float v) { calls.add (juce::String (k) + "=" + juce::String (v, 3)); };
    footer.onMacroGestureEnd = [&calls] (int k) { calls.add ("end " + juce::String (k)); };

    struct DragCase
    {
        float start;
        int dy;
        bool shift;
        float expected;
    };
    // An upward drag of 100 px from 0.25 reaches 0.75, so a full sweep is 200 px; with Shift it
    // reaches 0.5, so 400 px. Larger drags clamp at 1 and 0.
    const DragCase drags[] = { { 0.25f, -100, false, 0.75f }, { 0.25f, -100, true, 0.5f }, { 0.5f, -1000, false, 1.0f }, { 0.5f, 400, false, 0.0f } };
    auto& control = footer.getMacroControl (1);
    for (const auto& d : drags)
    {
        footer.setMacroValue (1, d.start);
        calls.clear();
        const auto mods = d.shift ? juce::ModifierKeys::shiftModifier : 0;
        control.mouseDown (mouseAt (control, 200, mods));
        control.mouseDrag (mouseAt (control, 200 + d.dy, mods));
        control.mouseUp (mouseAt (control, 200 + d.dy, mods));
        EXPECT_FLOAT_EQ (footer.getMacroValue (1), d.expected) << d.dy << " " << d.shift;
        // Each drag reports exactly one begin, one value at three decimals, then one end, all for
        // macro index 1.
        EXPECT_EQ (calls.joinIntoString (","), "begin 1,1=" + juce::String (d.expected, 3) + ",end 1");
    }

    calls.clear();
    // applyMacroValue reports through onMacroValueChanged, clamping -0.2 to 0 and reporting 0
    // again even when unchanged. The call for index 4 adds nothing to the log.
    footer.applyMacroValue (2, -0.2f);
    footer.applyMacroValue (2, 0.0f);
    footer.setMacroValue (3, 7.0f); // the editor's path reports nothing
    footer.applyMacroValue (4, 0.5f);
    EXPECT_EQ (calls.joinIntoString (","), "2=0.000,2=0.000");
    // setMacroValue clamps silently: 7.0 is stored as 1.0.
    EXPECT_EQ (footer.getMacroValue (3), 1.0f);

    // Keys step by 0.05, 0.01 with Shift; Delete resets; other keys pass.
    footer.setMacroValue (0, 0.5f);
    auto& dial = footer.getMacroControl (0);
    EXPECT_TRUE (dial.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_FLOAT_EQ (footer.getMacroValue (0), 0.55f);
    EXPECT_TRUE (dial.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FLOAT_EQ (footer.getMacroValue (0), 0.54f);
    EXPECT_TRUE (dial.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (footer.getMacroValue (0), 0.0f);
    EXPECT_FALSE (dial.keyPressed (juce::KeyPress ('a')));
    // The tooltip uses the macro's name and its value as a whole percentage.
    EXPECT_EQ (dial.getTooltip(), "Macro 1: M1, 0%. Drag up or down to adjust; double-click resets to 0%.");
    footer.setMacroName (0, "Growl");
    footer.setMacroValue (0, 0.125f);
    EXPECT_EQ (dial.getTitle(), "Macro 1: Growl");
    EXPECT_EQ (dial.getDescription(), "12%"); // 12.5 rounds to the even neighbour
}

TEST_F (EditorFixture, FooterTabsSelectPagesAndDescribeTheirFlags)
{
    StatusFooter footer (processor.apvts);
    juce::Array<MainPage> selected;
    footer.onPageSelected = [&selected] (MainPage page) { selected.add (page); };
    // Clicking an already selected tab reports again, so both clicks reach onPageSelected.
    footer.getTab (MainPage::matrix).triggerClick();
    footer.getTab (MainPage::matrix).triggerClick();
    editortest::pumpMessages (20);
    EXPECT_EQ (selected, (juce::Array<MainPage> { MainPage::matrix, MainPage::matrix }));
    EXPECT_TRUE (footer.getTab (MainPage::matrix).getToggleState());
    EXPECT_FALSE (footer.getTab (MainPage::sound).getToggleState());

    const std::tuple<MainPage, bool, const char*> tooltips[] = {
        { MainPage::sound, false, "Sound workspace" },
        { MainPage::matrix, false, "Matrix workspace - matrix empty" },
        { MainPage::matrix, true, "Matrix workspace - matrix has routes" },
        { MainPage::perform, true, "Perform workspace - macros assigned" },
        { MainPage::pattern, false, "Pattern workspace - pattern empty" },
        { MainPage::effects, true, "Effects workspace - effects enabled" },
    };
    for (const auto& [page, flag, text] : tooltips)
    {
        footer.setPageFlag (page, flag);
        EXPECT_EQ (footer.getTab (page).getTooltip(), text);
    }

    const juce::StringArray chips { "LFO 1", "Velocity", "Key", "Wheel", "After" };
    footer.setBounds (0, 0, 1284, 96);
    // The five source chips start at x 762 with 8 px gaps, and together span 408 px to end at
    // 1170.
    auto right = 762;
    for (int i = 0; i < chips.size(); ++i)
    {
        EXPECT_EQ (footer.getSourceChip (i).getLabel(), chips[i]);
        EXPECT_EQ (footer.getSourceChip (i).getX(), i == 0 ? 762 : right + 8);
        right = footer.getSourceChip (i).getRight();
    }
    EXPECT_EQ (right, 762 + 408); // the chips fill the strip exactly
}

// Passes if nothing goes wrong: a sync change queued while the editor was open must not reach the
// header after close().
TEST_F (EditorFixture, AQueuedTempoNotificationOutlivesNoHeader)
{
    open();
    processor.apvts.getParameter ("lfo1Sync")->setValueNotifyingHost (1.0f);
    setPlain (processor, "lfoSyncBpm", 140.0f);
    close();
    editortest::pumpMessages (100);
    processor.apvts.getParameter ("lfo1Sync")->setValueNotifyingHost (0.0f);
    editortest::pumpMessages (100);
}
