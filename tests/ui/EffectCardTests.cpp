/*
 * Checks the seven effect cards, each built against one live processor. For every knob, the test
 * checks its parameter binding, its caption position, its tooltip, its value text at both range
 * ends and at the default, and whether it registers a modulation destination. It also checks each
 * card's enable chip and choice fields, and where controls land at fixed card sizes. CardFixture
 * makes its own ControlRegistry current before any card is built and unsets it on teardown, so
 * controls the cards register end up in `registry.knobs` for inspection. The knobRows table drives
 * the first test, and per-card knob counts tallied from it are compared with each card's own
 * count.
 */
#include "MatrixTestSupport.h"
#include "ui/ControlRegistry.h"
#include "ui/panels/BitCrushCard.h"
#include "ui/panels/DelayCard.h"
#include "ui/panels/LimiterCard.h"
#include "ui/panels/ModFxCard.h"
#include "ui/panels/MultibandDriveCard.h"
#include "ui/panels/PostEqCard.h"
#include "ui/panels/ReverbCard.h"
#include "widgets/DimmedLook.h"
#include "dsp/ModulationTables.h"
#include "../widgets/GuiTestBench.h"

using namespace corvane::ui::widgets;
using corvane::ui::ControlRegistry;
using matrixtest::GestureCounter;

namespace
{
// Every card in a test binds to the same processor's parameter tree, so parameter values set by
// one step carry over to the next card built from the same title.
struct CardFixture : ::testing::Test
{
    CorvaneAudioProcessor processor;
    ControlRegistry registry;
    CardFixture() { ControlRegistry::setCurrent (&registry); }
    ~CardFixture() override { ControlRegistry::setCurrent (nullptr); }

    template <typename Card>
    std::unique_ptr<EffectCard> make() { return std::make_unique<Card> (processor.apvts, processor); }

    // Any title that matches none of the six earlier titles falls through to a limiter card, so
    // "LIMITER" and a misspelt title both give a LimiterCard.
    std::unique_ptr<EffectCard> makeByTitle (const juce::String& title)
    {
        if (title == "DELAY") return make<DelayCard>();
        if (title == "REVERB") return make<ReverbCard>();
        if (title == "BIT CRUSH") return make<BitCrushCard>();
        if (title == "MOD FX") return make<ModFxCard>();
        if (title == "MULTIBAND DRIVE") return make<MultibandDriveCard>();
        if (title == "POST EQ") return make<PostEqCard>();
        return make<LimiterCard>();
    }
};

// One expected knob: which card holds it, its caption, parameter and tooltip, and the value text
// shown at normalised 0, at the parameter's default and at 1. A nonzero destination is the
// modulation index the knob must register under.
struct KnobRow
{
    const char* card;
    const char* caption;
    const char* parameterId;
    const char* tooltip;
    const char* atMin;
    const char* atDefault;
    const char* atMax;
    int destination; // 0: not wired
};

// Rows are grouped by card in the order the knobs sit on that card. A row's position within its
// group is the knob index checked, so reordering rows inside a card changes which knob each
// caption is compared with.
const KnobRow knobRows[] = {
    { "DELAY", "TIME", "delayTimeMs", "Delay time", "1 ms", "0.25 s", "1.50 s", 0 },
    { "DELAY", "FDBK", "delayFeedback", "Delay feedback", "0%", "40%", "95%", 0 },
    { "DELAY", "TONE", "delayTone", "Delay tone", "200 Hz", "6.0 kHz", "20.0 kHz", 0 },
    { "DELAY", "MIX", "delayMix", "Delay mix", "0%", "30%", "100%", 0 },
    { "REVERB", "PRE", "reverbPredelayMs", "Pre-delay", "0 ms", "10 ms", "200 ms", 0 },
    { "REVERB", "BW", "reverbBandwidth", "Reverb bandwidth", "0%", "70%", "100%", 0 },
    { "REVERB", "DECAY", "reverbDecay", "Reverb decay", "0%", "60%", "95%", 0 },
    { "REVERB", "DAMP", "reverbDamping", "Reverb damping", "0%", "40%", "100%", 0 },
    { "REVERB", "MIX", "reverbMix", "Reverb mix", "0%", "25%", "100%", 0 },
    { "BIT CRUSH", "BITS", "crushBits", "Bit depth", "4.0 b", "12.0 b", "16.0 b", 0 },
    { "BIT CRUSH", "RATE", "crushRateHz", "Crush rate", "100 Hz", "22.0 kHz", "96.0 kHz", 0 },
    { "BIT CRUSH", "JITT", "crushJitter", "Clock jitter", "0%", "0%", "100%", 0 },
    { "BIT CRUSH", "MIX", "crushMix", "Crush mix", "0%", "50%", "100%", 0 },
    { "MOD FX", "RATE", "modFxRate", "Mod FX rate", "0.05 Hz", "0.60 Hz", "8.00 Hz", 32 },
    { "MOD FX", "DEPTH", "modFxDepth", "Sweep depth", "0%", "50%", "100%", 33 },
    { "MOD FX", "FDBK", "modFxFeedback", "Mod FX feedback", "0%", "0%", "95%", 0 },
    { "MOD FX", "MIX", "modFxMix", "Mod FX mix", "0%", "50%", "100%", 0 },
    { "MULTIBAND DRIVE", "LOW", "mbdLowAmount", "Low drive", "0.0 dB", "0.0 dB", "24.0 dB", 29 },
    { "MULTIBAND DRIVE", "X-LOW", "mbdLowCross", "Low crossover", "60 Hz", "200 Hz", "600 Hz", 0 },
    { "MULTIBAND DRIVE", "MID", "mbdMidAmount", "Mid drive", "0.0 dB", "0.0 dB", "24.0 dB", 30 },
    { "MULTIBAND DRIVE", "X-HI", "mbdHighCross", "High crossover", "800 Hz", "2200 Hz", "8000 Hz", 0 },
    { "MULTIBAND DRIVE", "HIGH", "mbdHighAmount", "High drive", "0.0 dB", "0.0 dB", "24.0 dB", 31 },
    { "MULTIBAND DRIVE", "MIX", "mbdMix", "Multiband mix", "0%", "100%", "100%", 0 },
    { "POST EQ", "TILT", "postEqTilt", "Spectral tilt", "-12.0 dB", "0.0 dB", "12.0 dB", 0 },
    { "POST EQ", "NOTCH", "postEqNotchHz", "Notch frequency", "80 Hz", "800 Hz", "8000 Hz", 34 },
    { "POST EQ", "DEPTH", "postEqNotchDepth", "Notch depth", "0%", "0%", "100%", 0 },
    { "LIMITER", "CEIL", "limiterCeilingDb", "Limiter ceiling", "-12.0 dB", "-0.3 dB", "0.0 dB", 0 },
    { "LIMITER", "REL", "limiterReleaseMs", "Limiter release", "10 ms", "80 ms", "0.50 s", 0 },
};

TEST_F (CardFixture, EveryKnobIsBoundCaptionedAndWiredAsItsRowSays)
{
    std::map<juce::String, int> knobsPerCard;
    for (const auto& row : knobRows)
    {
        SCOPED_TRACE (juce::String (row.card) + " " + row.caption);
        // Cleared before building each card, so the wired lookup below sees only the knobs this
        // card registered.
        registry.knobs.clear();
        auto card = makeByTitle (row.card);
        auto* knob = card->findKnob (row.parameterId);
        ASSERT_NE (knob, nullptr);
        // The post-increment yields the index before counting this row: the third DELAY row, TONE,
        // is compared with getKnob(2).
        EXPECT_EQ (card->getKnob (knobsPerCard[row.card]++).getCaption(), row.caption); // row order
        EXPECT_EQ (knob->getTooltip(), row.tooltip);
        // Only the tilt knob, whose range runs from -12 dB to +12 dB, is expected to draw as
        // bipolar.
        EXPECT_EQ (knob->isBipolar(), juce::String (row.parameterId) == "postEqTilt");

        auto& parameter = *processor.apvts.getParameter (row.parameterId);
        GestureCounter host (processor);
        // The middle position is read from the parameter itself, so the table's atDefault text
        // must match whatever default the parameter declares.
        for (const auto& [normalised, text] : { std::pair<float, const char*> { 0.0f, row.atMin },
                                                { parameter.getDefaultValue(), row.atDefault }, { 1.0f, row.atMax } })
        {
            parameter.setValueNotifyingHost (normalised);
            EXPECT_EQ (knob->getValueText(), text);
        }
        // Three host-side sets give three value changes on this parameter but no gesture begin, so
        // the knob follows host changes without opening a gesture of its own.
        EXPECT_EQ (host.counts[row.parameterId].begins, 0) << "host moves are not echoed as edits";
        EXPECT_EQ (host.counts[row.parameterId].changes, 3);

        // A knob turn is one gesture of its own parameter.
        knob->setValue (knob->getMinimum(), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (parameter.getValue(), 0.0f);

        // Searches the registry for the entry holding this exact knob pointer.
        const auto wired = std::find_if (registry.knobs.begin(), registry.knobs.end(),
                                         [knob] (const auto& e) { return e.control.get() == knob; });
        if (row.destination > 0)
        {
            ASSERT_NE (wired, registry.knobs.end());
            EXPECT_EQ (wired->destination, row.destination);
            // The table, the registry entry and the DSP lookup must all agree, e.g. modFxRate is
            // 32 in each.
            EXPECT_EQ (corvane::dsp::destinationIndexForParameter (row.parameterId), row.destination);
        }
        else
        {
            EXPECT_EQ (wired, registry.knobs.end());
        }
    }
    // Seven distinct card titles appear in the table.
    EXPECT_EQ (knobsPerCard.size(), 7u);
    for (const auto& [title, count] : knobsPerCard)
        EXPECT_EQ (makeByTitle (title)->getNumKnobs(), count) << title;
}

TEST_F (CardFixture, ChoiceFieldsAndEnableChips)
{
    struct Row { const char* card; const char* enableId; const char* chipTitle; std::vector<const char*> fieldTooltips; const char* caption; };
    const Row rows[] = {
        { "DELAY", "delayEnable", "Delay enable", { "Delay mode" }, "MODE" },
        { "REVERB", "reverbEnable", "Reverb enable", {}, "" },
        { "BIT CRUSH", "crushEnable", "Bit crush enable", { "Dither shape" }, "DITHER" },
        { "MOD FX", "modFxEnable", "Mod FX enable", { "Effect type" }, "MODE" },
        { "MULTIBAND DRIVE", "mbdEnable", "Multiband drive enable", { "Low drive mode", "Mid drive mode", "High drive mode" }, "LOW MODE" },
        { "POST EQ", "postEqEnable", "Post EQ enable", {}, "" },
        { "LIMITER", "limiterEnable", "Limiter enable", {}, "" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.card);
        auto card = makeByTitle (row.card);
        EXPECT_EQ (card->getEnableChip().getTitle(), row.chipTitle);
        // Asserted, not expected, because the loop below indexes fieldTooltips by the card's own
        // field count.
        ASSERT_EQ (card->getNumChoiceFields(), (int) row.fieldTooltips.size());
        for (int i = 0; i < card->getNumChoiceFields(); ++i)
        {
            EXPECT_EQ (card->getDropdown (i).getComboBox().getTooltip(), row.fieldTooltips[(size_t) i]);
            EXPECT_EQ (card->getFieldBox (i).getContent(), &card->getDropdown (i));
            // More than one item is required, so a dropdown left with only a placeholder fails.
            EXPECT_GT (card->getDropdown (i).getComboBox().getNumItems(), 1);
        }

        // The chip follows its parameter; an effect that is off still takes knob turns.
        auto& enable = *processor.apvts.getParameter (row.enableId);
        enable.setValueNotifyingHost (0.0f);
        // The card updates its enabled state through the message loop, so it is pumped until the
        // card reports disabled.
        EXPECT_TRUE (bench::pumpUntil ([&card] { return ! card->isSectionEnabled(); }));
        EXPECT_TRUE (halvet::widgets::isShownDimmed (card->getKnob (0)));
        EXPECT_LT (card->getKnob (0).getAlpha(), 1.0f);
        card->getKnob (0).setValue (card->getKnob (0).getMaximum(), juce::sendNotificationSync);
        enable.setValueNotifyingHost (1.0f);
        EXPECT_TRUE (bench::pumpUntil ([&card] { return card->isSectionEnabled(); }));
        // Re-enabling restores full opacity even though the knob was turned while dimmed.
        EXPECT_FLOAT_EQ (card->getKnob (0).getAlpha(), 1.0f);
    }
}

TEST_F (CardFixture, RowsSitWhereTheLayoutRuleSays)
{
    auto delay = make<DelayCard>();
    delay->setBounds (0, 0, 260, 244);
    // In a 260-wide card the field box keeps 16 px on each side (16 + 228 + 16). Its bottom is at
    // 120, and the knob row starts 12 px lower at 132.
    EXPECT_EQ (delay->getFieldBox (0).getBounds(), juce::Rectangle<int> (16, 54, 228, 66));
    EXPECT_EQ (delay->getKnob (0).getBounds(), juce::Rectangle<int> (30, 132, 44, 96));
    // Knobs are 44 wide at a 52 px pitch: the first is at x 30 and the fourth at 30 + 3 × 52 =
    // 186.
    EXPECT_EQ (delay->getKnob (3).getBounds(), juce::Rectangle<int> (186, 132, 44, 96));

    // Too short: the knob row centres on what is left and overhangs.
    delay->setBounds (0, 0, 260, 200);
    // With 200 px of height the knob row rises from 132 to 110. Its 96 px height then ends at 206,
    // six pixels past the card.
    EXPECT_EQ (delay->getKnob (0).getY(), 110);

    auto mbd = make<MultibandDriveCard>();
    mbd->setBounds (0, 0, 400, 244);
    // Each band's mode field stands over its own drive knob (they once stood over LOW-MID,
    // HIGH-X-LOW and X-HI-MIX), named for its band.
    const char* const bands[] = { "LOW", "MID", "HIGH" };
    for (int i = 0; i < 3; ++i)
    {
        // Fields start at x 48, 152 and 256 and are 96 wide, which equals two 44 px knobs plus one
        // 8 px gap.
        EXPECT_EQ (mbd->getFieldBox (i).getBounds(), juce::Rectangle<int> (48 + 104 * i, 54, 96, 66));
        EXPECT_EQ (mbd->getKnob (2 * i).getCaption(), bands[i]);
        EXPECT_EQ (mbd->getFieldBox (i).getX(), mbd->getKnob (2 * i).getX()) << "each field spans two knobs";
        EXPECT_EQ (mbd->getFieldBox (i).getRight(), mbd->getKnob (2 * i + 1).getRight());
        EXPECT_EQ (mbd->getFieldBox (i).getCaption(), juce::String (bands[i]) + " MODE");
    }

    auto reverb = make<ReverbCard>();
    reverb->setBounds (0, 0, 300, 166);
    // The reverb card has no choice field, so its knob row starts at y 54, where other cards place
    // their field box.
    EXPECT_EQ (reverb->getKnob (0).getBounds(), juce::Rectangle<int> (24, 54, 44, 96));

    auto limiter = make<LimiterCard>();
    limiter->setBounds (0, 0, 200, 244);
    EXPECT_EQ (limiter->getKnob (0).getBounds(), juce::Rectangle<int> (52, 132, 44, 96));

    // Narrower than its row: the last knobs shrink to nothing rather than below.
    auto narrow = make<PostEqCard>();
    narrow->setBounds (0, 0, 100, 166);
    // In a 100-wide card the second knob gets only 16 px and the third gets none.
    EXPECT_EQ (narrow->getKnob (1).getWidth(), 16);
    EXPECT_EQ (narrow->getKnob (2).getWidth(), 0);
}
} // namespace
