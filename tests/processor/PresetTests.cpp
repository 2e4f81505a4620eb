/*
 * Checks how the processor loads, writes and lists presets, and how embedded resources are found
 * by name. Most tests build a fresh CorvaneAudioProcessor and drive it through applyPresetXml,
 * setCurrentProgram, createPresetXml or the state chunk helpers from the test support headers.
 * They then compare parameter values, the preset's name and source, the dirty flag and the undo
 * history. The program test loads every factory entry in turn into one processor, so each load
 * also follows the previous sound. The resource tests call BinaryData directly, with no processor.
 */
#include "HostListener.h"
#include "StateTestSupport.h"

#include "processor/PresetCatalogue.h"
#include "processor/Presets.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace corvane::test;
namespace presets = corvane::presets;

// parseXML returns null for text that is not well-formed XML, and callers dereference the result,
// so every literal passed here must parse.
std::unique_ptr<juce::XmlElement> xmlOf (const char* text) { return juce::parseXML (juce::String::fromUTF8 (text)); }

// Converts the normalised default back to the plain range that setPlain and plainValue use, so
// both sides of a comparison share units. The id must name an existing parameter, or the pointer
// below is null.
float defaultOf (CorvaneAudioProcessor& processor, const char* id)
{
    auto* parameter = processor.apvts.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getDefaultValue());
}

TEST (Presets, FreshProcessorHoldsTheInitPreset)
{
    CorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getPresetName(), "init clean");
    EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml");
    EXPECT_FALSE (processor.presetDirty.load());
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST (Presets, InitCleanIsATrueInitSound)
{
    CorvaneAudioProcessor processor;
    for (auto* parameter : processor.getParameters())
    {
        // Comparing normalised values lets the check hold for any range, and the message names the
        // parameter that differs. A parameter that is not a RangedAudioParameter stops the test.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->getParameterID();
    }
}

// What a preset leaves out starts at its default, so it sounds the same whatever was loaded before.
TEST (Presets, UnlistedParametersLoadAtTheirDefaults)
{
    CorvaneAudioProcessor processor;
    setPlain (processor, "filterReso", 0.8f);
    setPlain (processor, "drive", 12.0f);

    // Only filterCutoff is listed, so the earlier resonance and drive edits must be replaced by
    // defaults rather than kept.
    ASSERT_TRUE (processor.applyPresetXml (*xmlOf (R"(<PARAMS><PARAM id="filterCutoff" value="500"/></PARAMS>)")));

    EXPECT_FLOAT_EQ (plainValue (processor, "filterCutoff"), 500.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "filterReso"), defaultOf (processor, "filterReso"));
    EXPECT_FLOAT_EQ (plainValue (processor, "drive"), defaultOf (processor, "drive"));
    // The saved chunk is checked too, so the default must reach the stored tree and not only the
    // live parameter.
    EXPECT_FLOAT_EQ (paramValueInXml (*chunkXml (processor), "drive"), defaultOf (processor, "drive"));
}

TEST (Presets, LoadLeavesCleanStateWithoutUndoAndKeepsIdentity)
{
    CorvaneAudioProcessor processor;
    // This is set before the load so the test can show that applying XML keeps this name and
    // source.
    processor.setPresetInfo ("mine", "factory:mine.xml");
    setPlain (processor, "drive", 12.0f);
    processor.apvts.copyState(); // lets the tree record the edit in the undo history
    ASSERT_TRUE (processor.presetDirty.load());

    // The load must clear both the dirty flag and the undo history, so a later undo cannot step
    // back into the replaced sound.
    ASSERT_TRUE (processor.applyPresetXml (*xmlOf (R"(<PARAMS><PARAM id="drive" value="3"/></PARAMS>)")));
    EXPECT_FALSE (processor.presetDirty.load());
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (processor.getPresetName(), "mine");
    EXPECT_EQ (processor.getPresetSource(), "factory:mine.xml");
}

TEST (Presets, WrongRootIsRefusedWithoutChange)
{
    CorvaneAudioProcessor processor;
    setPlain (processor, "drive", 12.0f);
    const auto before = chunkOf (processor);

    // The root is PRESET rather than PARAMS, so the call returns false. The byte-for-byte chunk
    // comparison shows that nothing was half-applied.
    EXPECT_FALSE (processor.applyPresetXml (*xmlOf (R"(<PRESET><PARAM id="drive" value="3"/></PRESET>)")));
    EXPECT_EQ (chunkOf (processor), before);
}

// A preset starts with its macros at 0: what plays, the saved tree and the host must all say so.
TEST (Presets, MacroValuesResetEverywhere)
{
    CorvaneAudioProcessor processor;
    setPlain (processor, "macro1Value", 0.7f);
    setPlain (processor, "macro3Value", 0.4f);
    processor.apvts.copyState();

    // The listener is attached only around the load, so lastValueByIndex holds only what the load
    // itself reported.
    corvane::test::HostListener host;
    processor.addListener (&host);
    ASSERT_TRUE (processor.applyPresetXml (*xmlOf (R"(<PARAMS><PARAM id="macro3Value" value="0.9"/></PARAMS>)")));
    processor.removeListener (&host);

    // macro1Value is absent from the preset and macro3Value is listed as 0.9, yet the test expects
    // both to read 0.
    for (const auto* id : { "macro1Value", "macro3Value" })
    {
        EXPECT_FLOAT_EQ (plainValue (processor, id), 0.0f) << id;
        EXPECT_FLOAT_EQ (processor.apvts.getParameter (id)->getValue(), 0.0f) << id;
        const auto told = host.lastValueByIndex.find (processor.indexOfParameter (id));
        ASSERT_NE (told, host.lastValueByIndex.end()) << id << " was never reported to the host";
        EXPECT_FLOAT_EQ (told->second, 0.0f) << id;
    }

    const auto saved = chunkOf (processor);
    EXPECT_FLOAT_EQ (paramValueInXml (*chunkXml (processor), "macro1Value"), 0.0f);
    // A second instance restores the saved chunk, which shows the zeros survive a save and reload.
    CorvaneAudioProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (plainValue (reloaded, "macro1Value"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (reloaded, "macro3Value"), 0.0f);
}

TEST (Presets, PresetWithoutMacrosRestoresTheDefaultDefinitions)
{
    CorvaneAudioProcessor processor;
    // The chunk renames macro 0. The empty preset then has no MACROS child, and the expected names
    // below show the defaults replacing the custom name.
    loadChunk (processor, R"(<PARAMS><MACROS><MACRO index="0" name="CUSTOM"/></MACROS></PARAMS>)");
    ASSERT_TRUE (processor.applyPresetXml (*xmlOf ("<PARAMS/>")));

    const auto preset = processor.createPresetXml();
    const auto* macros = preset->getChildByName ("MACROS");
    ASSERT_NE (macros, nullptr);
    EXPECT_EQ (macros->getChildElement (0)->getStringAttribute ("name"), "GROW");
    EXPECT_EQ (macros->getChildElement (1)->getStringAttribute ("dest"), "oscDrift");
}

// A preset is the sound only: no learn map, and no editor state with its file paths.
TEST (Presets, CreatedPresetCarriesTheSoundOnly)
{
    CorvaneAudioProcessor processor;
    // The chunk carries a learn map and editor state, and createPresetXml must leave both out.
    loadChunk (processor, R"(<PARAMS><MIDILEARN><MAP cc="74" param="filterCutoff"/></MIDILEARN>
        <UISTATE presetName="x" presetSource="user:/home/someone/x.xml"/></PARAMS>)");

    const auto preset = processor.createPresetXml();
    ASSERT_NE (preset, nullptr);
    EXPECT_TRUE (preset->hasTagName ("PARAMS"));
    EXPECT_EQ (preset->getIntAttribute ("corvaneStateVersion"), 2);
    EXPECT_NE (preset->getChildByName ("MACROS"), nullptr);
    EXPECT_NE (preset->getChildByName ("PATTERN"), nullptr);
    EXPECT_EQ (preset->getChildByName ("MIDILEARN"), nullptr);
    EXPECT_EQ (preset->getChildByName ("UISTATE"), nullptr);
    // There is one child per parameter plus MACROS and PATTERN, so any other child breaks this
    // count.
    EXPECT_EQ (preset->getNumChildElements(), processor.getParameters().size() + 2);
}

//==================================================================================================
TEST (Programs, BadIndicesAreClamped)
{
    CorvaneAudioProcessor processor;
    const auto count = processor.getNumPrograms();
    ASSERT_EQ (count, 128);

    // An index below the range clamps to program 0 and loads the init preset along with its
    // source.
    processor.setCurrentProgram (-3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getPresetName(), processor.getProgramName (0));
    EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml");

    // An index above the range clamps to count - 1. Loading by program must also leave the preset
    // clean.
    processor.setCurrentProgram (1000);
    EXPECT_EQ (processor.getCurrentProgram(), count - 1);
    EXPECT_EQ (processor.getPresetName(), "industrial gate ritual");
    EXPECT_EQ (processor.getPresetSource(), "factory:industrial_gate_ritual.xml");
    EXPECT_FALSE (processor.presetDirty.load());

    // getProgramName returns an empty string for out-of-range indices instead of clamping, unlike
    // setCurrentProgram.
    EXPECT_EQ (processor.getProgramName (-1), "");
    EXPECT_EQ (processor.getProgramName (count), "");
    EXPECT_EQ (processor.getProgramName (1), "init shape");
}

TEST (Programs, EveryFactoryPresetLoadsInFactoryFormAndDiffersFromItsNeighbour)
{
    CorvaneAudioProcessor processor;
    // The processor is prepared once, and the same note-on buffer is played after each program
    // load to check the output stays finite.
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 45, 0.8f), 0);

    const auto programs = presets::availableFactoryPresets();
    ASSERT_EQ (programs.size(), 128u);

    int withPattern = 0;
    juce::String previousSound;
    for (int i = 0; i < (int) programs.size(); ++i)
    {
        const auto& entry = programs[(size_t) i];
        const auto xml = presets::loadEmbeddedPresetXml (entry.xml);
        ASSERT_NE (xml, nullptr) << entry.xml;
        EXPECT_TRUE (xml->hasTagName ("PARAMS")) << entry.xml;
        // Factory files carry neither attribute, and the shown name comes from the catalogue entry
        // instead.
        EXPECT_FALSE (xml->hasAttribute ("corvaneStateVersion")) << entry.xml;
        EXPECT_FALSE (xml->hasAttribute ("displayName")) << entry.xml;
        EXPECT_NE (childWithAttribute (*xml, "PARAM", "id", "stereoMode"), nullptr) << entry.xml;
        EXPECT_EQ (childWithAttribute (*xml, "PARAM", "id", "stereoWidth"), nullptr) << entry.xml;
        EXPECT_NE (xml->getChildByName ("MACROS"), nullptr) << entry.xml;
        withPattern += xml->getChildByName ("PATTERN") != nullptr ? 1 : 0;

        // Every stored value is already legal: the sanitiser has nothing to change.
        auto tree = juce::ValueTree::fromXml (*xml);
        const auto stored = tree.createCopy();
        // sanitiseState edits the tree in place. The loop compares each PARAM value with the
        // untouched copy, so any clamp or rewrite fails the test.
        processor.sanitiseState (tree);
        for (const auto& child : stored)
        {
            if (child.hasType ("PARAM"))
            {
                EXPECT_EQ (tree.getChildWithProperty ("id", child["id"])["value"].toString(), child["value"].toString())
                    << entry.xml << " " << child["id"].toString();
            }
        }

        processor.setCurrentProgram (i);
        EXPECT_EQ (processor.getCurrentProgram(), i);
        EXPECT_EQ (processor.getPresetName(), entry.displayName);

        // Consecutive programs must serialise to different XML, so no two neighbours in the list
        // are duplicates.
        const auto sound = processor.createPresetXml()->toString();
        EXPECT_NE (sound, previousSound) << entry.xml;
        previousSound = sound;

        processor.processBlock (buffer, midi);
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int s = 0; s < buffer.getNumSamples(); ++s)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, s))) << entry.xml;
    }
    // This is the number of factory presets that include a PATTERN child.
    EXPECT_EQ (withPattern, 13);
}

TEST (Resources, LookedUpByNameWithDotsReplaced)
{
    // Each name is paired with whether a resource should be found. Dotted names miss because
    // lookup uses the underscored form, and both null and empty names must fail.
    const std::pair<const char*, bool> names[] = {
        { nullptr, false },           { "", false },
        { "manifest.xml", false },    { "manifest_xml", true },
        { "init_clean_xml", true },   { "init_clean_preview_png", true },
        { "wood_key_preview_png", true }, { "icon_svg", true },
    };
    for (const auto& [name, found] : names)
    {
        int size = -1;
        const auto* data = BinaryData::getNamedResource (name, size);
        EXPECT_EQ (data != nullptr, found) << (name != nullptr ? name : "null");
        EXPECT_EQ (size > 0, found) << (name != nullptr ? name : "null");
    }
    EXPECT_EQ (BinaryData::namedResourceListSize, 194);
}

// Look-up goes by a 31-based hash of the name alone: a different name with the same hash finds the same data.
TEST (Resources, LookUpIsByTheNameHash)
{
    // Each character is sign-extended through int8_t before being added. The unsigned wrap-around
    // is then read as signed, which is why manifest_xml comes out negative.
    const auto hashOf = [] (const char* name)
    {
        std::uint32_t hash = 0;
        for (auto* c = name; *c != 0; ++c)
            hash = hash * 31u + (std::uint32_t) (std::int8_t) *c;
        return (std::int32_t) hash;
    };
    EXPECT_EQ (hashOf ("init_clean_xml"), 454014130);
    EXPECT_EQ (hashOf ("manifest_xml"), -2042266105);

    // "xm" and "yN" add the same to the hash (31 x 120 + 109 = 31 x 121 + 78).
    ASSERT_EQ (hashOf ("manifest_yNl"), hashOf ("manifest_xml"));
    // The colliding name must return the same pointer and size, so the lookup does not compare the
    // name once the hash matches.
    int size = 0, collidingSize = 0;
    const auto* data = BinaryData::getNamedResource ("manifest_xml", size);
    EXPECT_EQ (BinaryData::getNamedResource ("manifest_yNl", collidingSize), data);
    EXPECT_EQ (collidingSize, size);
}
} // namespace
