/*
 * Tests presets::Catalogue, which turns manifest XML text into categories of preset entries. The
 * tests cover tag normalisation, lenient reading that logs one line per problem, broken manifests
 * that give an empty catalogue, exact lookup by xml name, and the embedded manifest checked
 * against a fixed table of 128 factory presets. LogCapture installs itself as the current JUCE
 * logger for its lifetime, so a test can compare every logged line in order. The helpers read and
 * tagsOf wrap raw manifest text, or a single preset element, into a parsed catalogue.
 */
#include "processor/PresetCatalogue.h"
#include "processor/Presets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
namespace presets = corvane::presets;

// Use one capture at a time: the destructor sets the current logger to nullptr rather than
// restoring any earlier logger.
class LogCapture final : public juce::Logger
{
public:
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }
    // Each message becomes its own array element in arrival order, so tests can compare the whole
    // sequence with one EXPECT_EQ.
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};

// The length comes from strlen, so the text must be NUL-terminated and the terminator is not
// passed; an empty string gives length 0.
presets::Catalogue read (const char* manifestText)
{
    return presets::Catalogue::fromManifestData (manifestText, (int) std::strlen (manifestText));
}

// Wraps one preset element in a category that has both id and name, so no category warnings arise,
// and returns the tags of the first entry; at(0) throws if no entry was read.
std::vector<juce::String> tagsOf (const char* presetElement)
{
    // Swallows warnings such as the unavailable-xml line, so they don't reach the test output.
    LogCapture quiet;
    // The temporary juce::String lives until the end of the full expression, so the pointer from
    // toRawUTF8 stays valid for the whole read call.
    const auto catalogue = read (("<presetManifest><category id=\"c\" name=\"C\">" + juce::String (presetElement)
                                  + "</category></presetManifest>")
                                     .toRawUTF8());
    return catalogue.allEntries().at (0)->tags;
}

TEST (PresetCatalogue, TagsAreTrimmedAndDistinctIgnoringCase)
{
    using Tags = std::vector<juce::String>;
    // The attribute splits on both ';' and ','; each piece is trimmed, the empty piece is dropped,
    // and "Bass" is dropped as a case-insensitive duplicate of the earlier "bass", whose spelling
    // is kept.
    EXPECT_EQ (tagsOf (R"(<preset xml="init_clean.xml" displayName="a" tags="bass; dark, , Bass"/>)"), (Tags { "bass", "dark" }));
    // Attribute tags come first, then the children of <tags>; a child gives its name attribute or
    // its text, the element name matches case-insensitively (TAG), and "BASS" is dropped as a
    // repeat.
    EXPECT_EQ (tagsOf (R"(<preset xml="init_clean.xml" displayName="a" tags="bass"><tags><tag name="x"/><TAG>y</TAG><tag>BASS</tag></tags></preset>)"),
               (Tags { "bass", "x", "y" }));
    // Plain text inside <tags> is split and trimmed the same way as the attribute, so " warm ;
    // wide,warm " gives two tags.
    EXPECT_EQ (tagsOf (R"(<preset xml="init_clean.xml" displayName="a"><tags> warm ; wide,warm </tags></preset>)"),
               (Tags { "warm", "wide" }));
    // An empty <tags/> element yields no tags rather than an empty string.
    EXPECT_EQ (tagsOf (R"(<preset xml="init_clean.xml" displayName="a"><tags/></preset>)"), Tags {});
}

TEST (PresetCatalogue, ReadsEntriesLenientlyAndLogsEachProblem)
{
    LogCapture log;
    // The root name differs in case from "presetManifest" and carries an unknown version, yet is
    // accepted; the unknown <other/> element is skipped silently.
    const auto catalogue = read (R"(<PresetManifest version="9">
        <category id="one" name="ONE" displayCount="3">
          <preset xml="init_clean.xml" displayName="clean" flagship="true">
            <description>  a plain saw  </description>
            <signature><pair label="a" value="1"/><pair label="b" value="2"/><pair label="c" value=""/></signature>
            <preview src="init_clean_preview.png"/>
          </preset>
          <preset xml="not_embedded.xml" displayName="ghost"/>
          <preset displayName="nameless"/>
        </category>
        <category><preset xml="init_sub.xml"/></category>
        <other/>
      </PresetManifest>)");

    // Faulty entries and categories are kept, not dropped: the second category has neither id nor
    // name and still counts.
    ASSERT_EQ (catalogue.categories.size(), 2u);
    EXPECT_EQ (catalogue.categories[0].displayCount, 3);
    // The total counts the entries actually read (4), not the displayCount of 3.
    EXPECT_EQ (catalogue.totalPresetCount(), 4);
    ASSERT_EQ (catalogue.allEntries().size(), 4u);

    // allEntries returns pointers to entries in manifest order, flattened across categories.
    const auto& clean = *catalogue.allEntries()[0];
    EXPECT_TRUE (clean.flagship);
    EXPECT_TRUE (clean.available);
    // Surrounding whitespace is trimmed from the description text.
    EXPECT_EQ (clean.description, "a plain saw");
    // Three signature pairs are kept even though they trigger the "expected 0 or 6" warning, and a
    // pair with an empty value is still stored.
    ASSERT_EQ (clean.signature.size(), 3u);
    EXPECT_EQ (clean.signature[2].first, "c");
    EXPECT_EQ (clean.preview, "init_clean_preview.png");
    // The ghost entry names an xml that isn't embedded, so it stays listed but is marked
    // unavailable.
    EXPECT_FALSE (catalogue.allEntries()[1]->available);

    // Lines follow manifest order. Within an entry, the signature check comes before availability,
    // and a missing xml is then checked as ''. Category warnings appear when that category is
    // reached, after the first category's entries. An entry with no displayName is identified by
    // its xml.
    const juce::StringArray expected {
        "preset manifest: 'clean' has 3 signature pairs (expected 0 or 6)",
        juce::String::fromUTF8 ("preset manifest: referenced xml 'not_embedded.xml' not available \xe2\x80\x94 entry 'ghost' marked unavailable"),
        "preset manifest: entry 'nameless' missing xml attribute",
        juce::String::fromUTF8 ("preset manifest: referenced xml '' not available \xe2\x80\x94 entry 'nameless' marked unavailable"),
        "preset manifest: category missing id",
        "preset manifest: category '' missing name",
        "preset manifest: entry with xml='init_sub.xml' missing displayName attribute",
    };
    // Exact array equality, so any extra, missing or reordered line fails the test.
    EXPECT_EQ (log.lines, expected);
}

TEST (PresetCatalogue, BrokenManifestsGiveAnEmptyCatalogueAndOneLine)
{
    // 65 levels in all are refused unread; 63 still parse.
    const auto nested = "<presetManifest>" + juce::String::repeatedString ("<category>", 64)
                        + juce::String::repeatedString ("</category>", 64) + "</presetManifest>";
    // Each case must give no categories and exactly one log line. The cases are: a wrong root
    // name, truncated text, an empty buffer, invalid UTF-8 bytes in an attribute, mixed text with
    // a processing instruction, and 64 nested categories under the root.
    const std::pair<const char*, const char*> cases[] = {
        { "<presets><category id=\"a\" name=\"A\"/></presets>", "preset manifest: root element is 'presets', expected 'presetManifest'" },
        { "<presetManifest><category", "preset manifest: failed to parse embedded manifest_xml" },
        { "", "preset manifest: failed to parse embedded manifest_xml" },
        { "<presetManifest><category name=\"\xff\xfe\"/></presetManifest>", "preset manifest: failed to parse embedded manifest_xml" },
        { "<?xml version=\"1.0\"?><presetManifest>x<?p?>y</presetManifest>", "preset manifest: failed to parse embedded manifest_xml" },
        { nested.toRawUTF8(), "preset manifest: failed to parse embedded manifest_xml" },
    };
    // A fresh capture per case keeps lines from one case out of the next case's comparison.
    for (const auto& [text, line] : cases)
    {
        LogCapture log;
        const auto catalogue = read (text);
        // Streaming the case text into the failure message identifies which input failed.
        EXPECT_TRUE (catalogue.categories.empty()) << text;
        EXPECT_EQ (log.lines, juce::StringArray (line)) << text;
    }

    LogCapture quiet;
    // 62 categories plus the root make 63 levels, which still parse; only the outermost category
    // sits directly under the root, so one category results.
    const auto shallow = "<presetManifest>" + juce::String::repeatedString ("<category>", 62)
                         + juce::String::repeatedString ("</category>", 62) + "</presetManifest>";
    // shallow outlives this call, so the raw UTF-8 pointer stays valid while the text is read.
    EXPECT_EQ (read (shallow.toRawUTF8()).categories.size(), 1u);
}

TEST (PresetCatalogue, FindByXmlIsExact)
{
    // No capture is installed here, so any warnings from loading go to whatever logger is current.
    const auto catalogue = presets::Catalogue::loadEmbedded();
    ASSERT_NE (catalogue.findByXml ("init_clean.xml"), nullptr);
    EXPECT_EQ (catalogue.findByXml ("init_clean.xml")->displayName, "init clean");
    // Lookup is case-sensitive: a differently cased name is not found.
    EXPECT_EQ (catalogue.findByXml ("Init_Clean.xml"), nullptr);
    // An empty name matches no entry and returns nullptr.
    EXPECT_EQ (catalogue.findByXml (""), nullptr);
}

// One row per factory preset; category holds the category id, not its display name.
struct ExpectedEntry
{
    const char* category;
    const char* xml;
    const char* displayName;
    bool flagship;
};

// Rows must stay in exactly the catalogue's order, because the embedded-manifest test walks them
// with a single running index across all categories.
const ExpectedEntry expectedEntries[] = {
    { "init", "init_clean.xml", "init clean", false },
    { "init", "init_shape.xml", "init shape", false },
    { "init", "init_reese.xml", "init reese", false },
    { "init", "init_sub.xml", "init sub", false },
    { "init", "init_morph_lab.xml", "init morph lab", false },
    { "init", "init_performance_canvas.xml", "init performance canvas", false },
    { "bass-reese", "reese_classic.xml", "warm twin drift", true },
    { "bass-reese", "reese_uk_modern.xml", "crate dust loop", false },
    { "bass-reese", "formant_growl.xml", "vowel furnace", false },
    { "bass-reese", "neuro_reef.xml", "chrome throat", false },
    { "bass-reese", "jungle_razor_reese.xml", "folded glass bass", false },
    { "bass-reese", "darkside_roll_reese.xml", "iron corridor", false },
    { "bass-reese", "glass_jungle_reese.xml", "split foundation", false },
    { "bass-reese", "neuro_corvan_fold.xml", "concrete mouth", false },
    { "bass-sub", "dub_glacier.xml", "dub glacier", true },
    { "bass-sub", "eight_oh_eight.xml", "eight oh eight", false },
    { "bass-sub", "dub_melodic_round.xml", "dub melodic round", false },
    { "bass-sub", "sub_drone.xml", "sub drone", false },
    { "bass-sub", "cinema_sub_bloom.xml", "cinema sub bloom", false },
    { "bass-sub", "dub_techno_floor.xml", "dub techno floor", false },
    { "bass-sub", "grime_weight_sub.xml", "grime weight sub", false },
    { "bass-sub", "ambient_pressure_sub.xml", "ambient pressure sub", false },
    { "bass-mid", "rave_supersaw.xml", "rave supersaw", false },
    { "bass-mid", "garage_pluck.xml", "garage pluck", false },
    { "bass-mid", "house_filtered_pump.xml", "house filtered pump", false },
    { "bass-mid", "hoover_classic.xml", "stacked siren low", true },
    { "bass-mid", "rubber_funk_mid.xml", "rubber funk mid", false },
    { "bass-mid", "garage_skip_bass.xml", "garage skip bass", false },
    { "bass-mid", "synthwave_round_robin.xml", "synthwave round robin", false },
    { "bass-mid", "acid_garage_organ.xml", "acid garage organ", false },
    { "bass-mid", "idm_square_elastic.xml", "idm square elastic", false },
    { "bass-motion", "wobble_lfo.xml", "clocked undercurrent", true },
    { "bass-motion", "clockstep_glitch.xml", "clockstep glitch", false },
    { "bass-motion", "chip_sid_pulse.xml", "chip sid pulse", false },
    { "bass-motion", "industrial_fold.xml", "industrial fold", false },
    { "bass-motion", "swarm_wobble.xml", "swarm wobble", false },
    { "bass-motion", "jungle_wheel_wobble.xml", "jungle wheel wobble", false },
    { "bass-motion", "breakcore_motor.xml", "breakcore motor", false },
    { "bass-motion", "dubstep_pressure_valve.xml", "dubstep pressure valve", false },
    { "bass-motion", "industrial_piston.xml", "industrial piston", false },
    { "bass-resonant", "acid_diode_squelch.xml", "acid diode squelch", true },
    { "bass-resonant", "acid_phase_scream.xml", "acid phase scream", false },
    { "bass-resonant", "diode_vowel_bark.xml", "diode vowel bark", false },
    { "bass-resonant", "warehouse_acid_stab.xml", "warehouse acid stab", false },
    { "bass-resonant", "detroit_reso_pulse.xml", "detroit reso pulse", false },
    { "bass-resonant", "acid_shadow_slide.xml", "303 shadow slide", false },
    { "bass-resonant", "resonant_broken_speaker.xml", "resonant broken speaker", false },
    { "leads", "widescreen_lead.xml", "widescreen lead", true },
    { "leads", "ladder_solo.xml", "ladder solo", false },
    { "leads", "sync_sweep.xml", "sync sweep", false },
    { "leads", "whistle_flute.xml", "whistle flute", false },
    { "leads", "brass_lead.xml", "brass lead", false },
    { "leads", "hoover_lead_high.xml", "hoover lead high", false },
    { "leads", "pd_resonant.xml", "pd resonant", true },
    { "leads", "acid_lead_303.xml", "acid lead 303", false },
    { "leads", "cosmo_pd.xml", "cosmo pd", false },
    { "leads", "harmonica_pd.xml", "harmonica pd", false },
    { "leads", "chip_lead.xml", "chip lead", false },
    { "leads", "theremin_glide.xml", "theremin glide", false },
    { "leads", "glass_unison_lead.xml", "glass unison lead", false },
    { "leads", "grime_whistle_lead.xml", "grime whistle lead", false },
    { "leads", "synthwave_neon_lead.xml", "synthwave neon lead", false },
    { "leads", "acid_reed_runner.xml", "acid reed runner", false },
    { "plucks", "tine_ep.xml", "tine ep", true },
    { "plucks", "ring_ep_metallic.xml", "ring ep metallic", false },
    { "plucks", "vibraphone.xml", "vibraphone", false },
    { "plucks", "harpsichord.xml", "harpsichord", false },
    { "plucks", "marimba_wood.xml", "marimba wood", false },
    { "plucks", "kalimba_pd.xml", "kalimba pd", false },
    { "plucks", "plucked_guitar_pd.xml", "plucked guitar pd", false },
    { "plucks", "synth_clav.xml", "synth clav", false },
    { "plucks", "mallet_low.xml", "low mallet", false },
    { "plucks", "bell_cosmic.xml", "cosmic bell", true },
    { "plucks", "digital_harp.xml", "digital harp", false },
    { "plucks", "idm_gamelan_pluck.xml", "idm gamelan pluck", false },
    { "plucks", "garage_chord_pluck.xml", "garage chord pluck", false },
    { "plucks", "dub_stab_key.xml", "dub stab key", false },
    { "textures", "pwm_sequencer.xml", "pwm sequencer", false },
    { "textures", "tape_warble.xml", "tape warble", true },
    { "textures", "horror_ringmod.xml", "horror ringmod", false },
    { "textures", "pure_drone.xml", "pure drone", true },
    { "textures", "scifi_dcw_morph.xml", "scifi dcw morph", false },
    { "textures", "choir_pd.xml", "choir pd", false },
    { "textures", "wide_stereo_drone.xml", "wide stereo drone", false },
    { "textures", "glass_crystal.xml", "glass crystal", false },
    { "textures", "dark_atmosphere.xml", "dark atmosphere", false },
    { "textures", "sustain_acid_pad.xml", "sustained acid pad", false },
    { "textures", "vapor_phase_pad.xml", "vapor phase pad", false },
    { "textures", "ambient_glide.xml", "ambient glide", false },
    { "textures", "dissonant_minor_pad.xml", "dissonant minor", false },
    { "textures", "lunar_chorus_pad.xml", "lunar chorus pad", false },
    { "textures", "ambient_tape_choir.xml", "ambient tape choir", false },
    { "textures", "industrial_ash_pad.xml", "industrial ash pad", false },
    { "textures", "synthwave_ocean_pad.xml", "synthwave ocean pad", false },
    { "textures", "idm_micro_cloud.xml", "idm micro cloud", false },
    { "percussion", "snare_pd.xml", "snare pd", true },
    { "percussion", "hihat_white.xml", "hihat white", false },
    { "percussion", "pitched_perc.xml", "pitched perc", false },
    { "percussion", "tom_drop.xml", "tom drop", false },
    { "percussion", "phase_kick_snap.xml", "phase kick snap", false },
    { "percussion", "jungle_ghost_snare.xml", "jungle ghost snare", false },
    { "percussion", "industrial_pipe_hit.xml", "industrial pipe hit", false },
    { "percussion", "dub_echo_tick.xml", "dub echo tick", false },
    { "fx", "riser_tension.xml", "riser tension", false },
    { "fx", "down_sweep.xml", "down sweep", false },
    { "fx", "ringmod_clang.xml", "ringmod clang", false },
    { "fx", "bass_impact.xml", "bass impact", true },
    { "fx", "wind_atmos.xml", "wind atmosphere", false },
    { "fx", "glitch_chaos.xml", "glitch chaos", false },
    { "fx", "laser_zap.xml", "laser zap", false },
    { "fx", "whoosh_transition.xml", "whoosh transition", false },
    { "fx", "tape_stop_dive.xml", "tape stop dive", false },
    { "fx", "rave_airhorn_rise.xml", "rave airhorn rise", false },
    { "fx", "sub_drop_cavern.xml", "sub drop cavern", false },
    { "fx", "circuit_bent_alarm.xml", "circuit bent alarm", false },
    { "performance", "acid_seq_303.xml", "acid sequence 303", true },
    { "performance", "dub_sub_pulse_seq.xml", "dub sub pulse", false },
    { "performance", "bell_motif_seq.xml", "bell motif", false },
    { "performance", "arp_tine_cascade.xml", "tine arp cascade", true },
    { "performance", "arp_chip_chaos.xml", "chip arp chaos", false },
    { "performance", "arp_choir_drift.xml", "choir arp drift", false },
    { "performance", "minor_stepper_arp.xml", "minor stepper arp", false },
    { "performance", "jungle_amenshadow_seq.xml", "jungle amenshadow seq", false },
    { "performance", "dub_chord_machine.xml", "dub chord machine", false },
    { "performance", "acid_idm_triplet.xml", "acid idm triplet", false },
    { "performance", "garage_minor_keys.xml", "garage minor keys", false },
    { "performance", "synthwave_chase_arp.xml", "synthwave chase arp", false },
    { "performance", "industrial_gate_ritual.xml", "industrial gate ritual", false },
};

TEST (PresetCatalogue, EmbeddedManifestListsEveryFactoryPreset)
{
    LogCapture log;
    const auto catalogue = presets::Catalogue::loadEmbedded();
    // The embedded manifest must load with no warnings at all; on failure the captured lines are
    // joined for the message.
    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("\n");

    // Each tuple holds id, display name (UTF-8 with a middle dot, converted at the comparison
    // below) and expected count; the counts 6+8+8+9+9+7+16+14+18+8+12+13 sum to 128.
    const std::tuple<const char*, const char*, int> categories[] = {
        { "init", "INIT", 6 },           { "bass-reese", "BASS · REESE", 8 },   { "bass-sub", "BASS · SUB", 8 },
        { "bass-mid", "BASS · MID", 9 }, { "bass-motion", "BASS · MOTION", 9 }, { "bass-resonant", "BASS · RESONANT", 7 },
        { "leads", "LEADS", 16 },        { "plucks", "PLUCKS", 14 },            { "textures", "TEXTURES · PADS", 18 },
        { "percussion", "PERCUSSION", 8 }, { "fx", "FX", 12 },                  { "performance", "PERFORMANCE", 13 },
    };
    // ASSERT rather than EXPECT, so the loop below never indexes past the catalogue's categories.
    ASSERT_EQ (catalogue.categories.size(), std::size (categories));

    // Running index into expectedEntries that continues from one category to the next.
    size_t next = 0;
    for (size_t c = 0; c < std::size (categories); ++c)
    {
        const auto& [id, name, count] = categories[c];
        const auto& category = catalogue.categories[c];
        EXPECT_EQ (category.id, id);
        EXPECT_EQ (category.name, juce::String::fromUTF8 (name));
        EXPECT_EQ (category.displayCount, count);
        // Stops here on a count mismatch, so the inner loop can't read past the table rows meant
        // for this category.
        ASSERT_EQ ((int) category.presets.size(), count) << id;

        for (const auto& entry : category.presets)
        {
            const auto& expected = expectedEntries[next++];
            // Checks the table row belongs to the current category, which catches rows that are
            // misordered or placed under the wrong id.
            EXPECT_EQ (juce::String (expected.category), category.id);
            EXPECT_EQ (entry.xml, expected.xml);
            EXPECT_EQ (entry.displayName, expected.displayName);
            EXPECT_EQ (entry.flagship, expected.flagship) << expected.xml;
            EXPECT_TRUE (entry.available) << expected.xml;
            // Every factory preset must carry between three and five tags after normalisation.
            EXPECT_GE (entry.tags.size(), 3u) << expected.xml;
            EXPECT_LE (entry.tags.size(), 5u) << expected.xml;
            EXPECT_TRUE (entry.description.isNotEmpty()) << expected.xml;
            // Descriptions must be non-empty and fit on one line.
            EXPECT_FALSE (entry.description.containsChar ('\n')) << expected.xml;
        }
    }
    // 128 matches the sum of the per-category counts above.
    EXPECT_EQ (catalogue.totalPresetCount(), 128);
    // Confirms every table row was consumed, so no row is left without a matching catalogue entry.
    EXPECT_EQ (next, std::size (expectedEntries));
}
} // namespace
