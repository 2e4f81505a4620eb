#include "RuntimeTestRig.h"
#include "StateTestSupport.h"

#include "processor/Presets.h"
#include "processor/StateIO.h"
#include "processor/Workflow.h"
#include "tests/support/HostileXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace
{
using namespace corvane::test;

const char* richChunk = R"(
<PARAMS corvaneStateVersion="2">
  <PARAM id="filterCutoff" value="812.5"/>
  <PARAM id="filterModel" value="2"/>
  <PARAM id="macro2Value" value="0.25"/>
  <MACROS>
    <MACRO index="0" name="BITE" dest="drive" depth="0.5"/>
    <MACRO index="3" name="SPACE" dest="reverbMix" depth="-0.75"/>
  </MACROS>
  <PATTERN stepCount="24">
    <STEP index="0" note="48" tie="1" accent="0" vel="0.5"/>
    <STEP index="30" note="60" tie="0" accent="1" vel="1"/>
  </PATTERN>
  <MIDILEARN><MAP cc="74" param="filterCutoff"/><MAP cc="1" param="filterReso"/></MIDILEARN>
  <UISTATE presetName="crate dust loop" presetSource="factory:reese_uk_modern.xml" presetDirty="1"
           activeView="3" canvasDisclosure="2"/>
</PARAMS>)";

juce::StringArray childTags (const juce::XmlElement& root)
{
    juce::StringArray tags;
    for (auto* child : root.getChildIterator())
        if (! child->hasTagName ("PARAM"))
            tags.add (child->getTagName());
    return tags;
}

TEST (StateChunk, WriteReadWriteIsByteIdentical)
{
    CorvaneAudioProcessor first;
    loadChunk (first, richChunk);
    const auto written = chunkOf (first);

    CorvaneAudioProcessor second;
    second.setStateInformation (written.getData(), (int) written.getSize());
    EXPECT_EQ (chunkOf (second), written);

    // Reading its own chunk back changes nothing either.
    first.setStateInformation (written.getData(), (int) written.getSize());
    EXPECT_EQ (chunkOf (first), written);

    const auto xml = chunkXml (second);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (childTags (*xml), (juce::StringArray { "MACROS", "PATTERN", "MIDILEARN", "UISTATE" }));
    EXPECT_EQ (xml->getIntAttribute ("corvaneStateVersion"), 2);
}

/** The state is read, and what the plug-in then saves reads again and saves to the same bytes. */
void expectReadAndSavedBackByteIdentically (const std::string& text, const char* what)
{
    const auto chunk = textChunk (text.c_str());
    CorvaneAudioProcessor first;
    ASSERT_TRUE (first.readStateChunk (chunk.getData(), (int) chunk.getSize())) << what;
    const auto saved = chunkOf (first);
    CorvaneAudioProcessor second;
    EXPECT_TRUE (second.readStateChunk (saved.getData(), (int) saved.getSize())) << what;
    EXPECT_EQ (chunkOf (second), saved) << what;
}

/** Whether "Save preset" of the state read from a chunk says it wrote a file, and did. */
bool savesAsAPreset (const std::string& text, const char* what)
{
    ScopedTemporaryHome home;
    CorvaneAudioProcessor saving;
    loadChunk (saving, text.c_str());
    const auto saved = corvane::ui::WorkflowActions (saving).saveUserPreset ("Edge");
    EXPECT_EQ (corvane::presets::userPresetFolder().getChildFile ("Edge.xml").existsAsFile(), saved) << what;
    return saved;
}

bool isRefused (const std::string& text)
{
    const auto chunk = textChunk (text.c_str());
    return ! CorvaneAudioProcessor().readStateChunk (chunk.getData(), (int) chunk.getSize());
}

// The largest state a user can make reads back as it was written. Grown to the edge of what the reader
// takes with a value of quotes (which the framework writes six times as long), it, and a state of
// nothing else (to which a save adds the most), save into chunks that read again to the same bytes;
// a byte more is refused.
TEST (StateChunk, StatesUpToTheEdgeOfWhatIsReadSaveIntoChunksThatReadAgain)
{
    const auto largest = largestUserState();
    CorvaneAudioProcessor reader;
    ASSERT_TRUE (reader.readStateChunk (largest.getData(), (int) largest.getSize()));
    EXPECT_EQ (chunkOf (reader), largest);

    const auto grownTo = [] (std::string text, std::size_t writtenBytes)
    {
        const std::string emptyValue = " x=''";
        text.insert (text.find ("<PARAMS") + 7, " x='" + quotesWrittenAs (writtenBytes - text.size() - emptyValue.size()) + "'");
        return text;
    };
    const std::string largestText (static_cast<const char*> (largest.getData()) + 8, largest.getSize() - 9);
    for (const auto& text : { largestText, std::string ("<PARAMS/>") })
    {
        expectReadAndSavedBackByteIdentically (grownTo (text, corvane::presets::xml_limits::writtenBytes), "at the edge");
        EXPECT_TRUE (isRefused (grownTo (text, corvane::presets::xml_limits::writtenBytes + 1)));
    }
}

/** What the reader counts in a document the framework wrote: its nodes with the declaration, its
    attributes and its distinct names. */
struct Counted
{
    int nodes = 1, attributes = 0;
    std::set<juce::String> names;

    void add (const juce::XmlElement& element)
    {
        ++nodes;
        names.insert (element.getTagName());
        attributes += element.getNumAttributes();
        for (int i = 0; i < element.getNumAttributes(); ++i)
            names.insert (element.getAttributeName (i));
        for (const auto* child : element.getChildIterator())
            add (*child);
    }
};

/** The largest save the reader reckons with for a state (see largestSaveText): its text and what it counts. */
struct LargestSave
{
    explicit LargestSave (const std::string& stateText)
    {
        CorvaneAudioProcessor processor;
        auto tree = juce::ValueTree::fromXml (*corvane::presets::parseXmlText (stateText.data(), (int) stateText.size()));
        processor.sanitiseState (tree);
        text = processor.largestSaveText (tree);
        counted.add (*corvane::presets::parseXmlText (static_cast<const char*> (text.getData()), (int) text.getSize()));
    }

    juce::MemoryBlock text;
    Counted counted;
};

// The largest save the reader reckons with holds at least what any save of the state holds: that of the
// largest state a user can make, with the program a host chose.
TEST (StateChunk, TheLargestSaveReckonedWithHoldsWhatASaveHolds)
{
    const auto largest = largestUserState();
    auto xml = juce::AudioProcessor::getXmlFromBinary (largest.getData(), (int) largest.getSize());
    xml->getChildByName ("UISTATE")->setAttribute ("currentProgram", 3);
    const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();

    CorvaneAudioProcessor processor;
    loadChunk (processor, text.c_str());
    Counted saved;
    saved.add (*chunkXml (processor));
    const auto savedBytes = chunkOf (processor).getSize() - 9;

    const LargestSave reckoned (text);
    EXPECT_LE (savedBytes, reckoned.text.getSize());
    EXPECT_LE (saved.nodes, reckoned.counted.nodes);
    EXPECT_LE (saved.attributes, reckoned.counted.attributes);
    for (const auto& name : saved.names)
        EXPECT_EQ (reckoned.counted.names.count (name), 1u) << name;
}

// In each of the reader's limits, a state just at the edge of what is read, where what a save may add is
// just room enough, is read, and saves into a chunk that reads again and saves to the same bytes; a
// unit more is refused. None leaves room for what a preset file adds (its display name, its line breaks
// and indents), so "Save preset" writes no file, which the preset loader would refuse.
TEST (StateChunk, StatesAtEachEdgeOfWhatIsReadSaveBackByteIdentically)
{
    const std::string cutoff = R"(<PARAM id="filterCutoff" value="440"/>)";
    const auto withAttributesOf90Names = [] (int count)
    {
        std::string elements;
        for (; count > 0; count -= 90)
            elements += withAttributes ("b", std::min (count, 90));
        return elements;
    };
    const struct
    {
        const char* limit;
        // The state with `units` more of what the limit counts, and how many the limit leaves room for.
        std::function<std::string (int)> state;
        std::function<int (const LargestSave&)> room;
    } edges[] = {
        { "bytes", [&] (int units) { return "<PARAMS x=\"" + std::string ((size_t) units, 'x') + "\">" + cutoff + "</PARAMS>"; },
          [] (const LargestSave& save) { return corvane::presets::maximumStateChunkTextBytes - (int) save.text.getSize(); } },
        { "nodes", [&] (int units) { return "<PARAMS>" + cutoff + repeated ("<a/>", (size_t) units) + "</PARAMS>"; },
          [] (const LargestSave& save) { return corvane::presets::xml_limits::elements - save.counted.nodes; } },
        { "names", [&] (int units)
          {
              std::string names;
              for (int i = 0; i < units; ++i)
                  names += " n" + std::to_string (i) + "=\"\"";
              return "<PARAMS" + names + ">" + cutoff + "</PARAMS>";
          },
          [] (const LargestSave& save) { return corvane::presets::xml_limits::distinctNames - (int) save.counted.names.size(); } },
        { "attributes", [&] (int units) { return "<PARAMS>" + cutoff + withAttributesOf90Names (units) + "</PARAMS>"; },
          [] (const LargestSave& save) { return corvane::presets::xml_limits::attributes - save.counted.attributes; } },
    };
    for (const auto& edge : edges)
    {
        const auto room = edge.room (LargestSave (edge.state (0)));
        ASSERT_GT (room, 0) << edge.limit;
        expectReadAndSavedBackByteIdentically (edge.state (room), edge.limit);
        EXPECT_FALSE (savesAsAPreset (edge.state (room), edge.limit)) << edge.limit;
        EXPECT_TRUE (isRefused (edge.state (room + 1))) << edge.limit;
    }
}

// A state at the edge of what is read keeps saving into a chunk that reads again after a name is typed
// anew, however long the text and whatever it is made of ("&", an accent, CJK, the last plane: up to
// ten bytes a character once written): a typed name keeps the characters a save counts. A name that
// came with the state is counted as the writer writes it, not as its plain bytes.
TEST (StateChunk, AStateAtTheEdgeOfWhatIsReadSavesIntoAChunkThatReadsAgainAfterANameIsTyped)
{
    auto typed = juce::String::fromUTF8 ("&\xc3\xa9\xe4\xbd\x8e");
    while (typed.length() < 16 * 1024)
        typed += juce::String::fromUTF8 ("\xf4\x8f\xbf\xbd");
    const auto kept = typed.substring (0, corvane::presets::longestTypedNameLength);
    const struct
    {
        const char* what;
        std::string attributes, children; // besides the parameter and the root's attribute that fills the state
        std::function<void (CorvaneAudioProcessor&)> edit;
    } rows[] = {
        { "preset renamed", "", "", [&] (CorvaneAudioProcessor& p) { p.setPresetName (typed); EXPECT_TRUE (p.getPresetName() == kept); } },
        { "macro renamed", "", "", [&] (CorvaneAudioProcessor& p) { p.setMacroName (2, typed); EXPECT_TRUE (p.getMacroName (2) == kept); } },
        { "a name of ampersands beside a longer display name", " displayName=\"" + std::string (70000, 'n') + "\"",
          "<UISTATE presetName=\"" + repeated ("&amp;", 30000) + "\"/>", [] (CorvaneAudioProcessor&) {} },
    };
    const std::string cutoff = R"(<PARAM id="filterCutoff" value="440"/>)";
    for (const auto& row : rows)
    {
        const auto state = [&] (int units)
        { return "<PARAMS" + row.attributes + " x=\"" + std::string ((size_t) units, 'x') + "\">" + row.children + cutoff + "</PARAMS>"; };
        const auto chunk = textChunk (state (corvane::presets::maximumStateChunkTextBytes - (int) LargestSave (state (0)).text.getSize()).c_str());
        CorvaneAudioProcessor first;
        ASSERT_TRUE (first.readStateChunk (chunk.getData(), (int) chunk.getSize())) << row.what;
        row.edit (first);
        const auto saved = chunkOf (first);
        CorvaneAudioProcessor second;
        EXPECT_TRUE (second.readStateChunk (saved.getData(), (int) saved.getSize())) << row.what;
        EXPECT_EQ (chunkOf (second), saved) << row.what;
    }
}

// A user preset saved from a state at the edge of what is read gives it a source no longer than a save
// counts, even where the user folder's path alone writes to more than 4 KB: the state still reads again.
TEST (StateChunk, AStateAtTheEdgeOfWhatIsReadStillReadsAfterAUserPresetIsSavedFromIt)
{
    ScopedTemporaryHome home;
    auto deepHome = home.config().getParentDirectory();
    for (int i = 0; i < 7; ++i)
        deepHome = deepHome.getChildFile (juce::String::repeatedString (juce::String::fromUTF8 ("\xe4\xbd\x8e"), 80));
    ASSERT_TRUE (deepHome.createDirectory().wasOk());
    ::setenv ("HOME", deepHome.getFullPathName().toRawUTF8(), 1); // `home` puts the real one back

    // Filled by its display name, which a preset saved under another name leaves out of the file; the
    // largest save counts it twice, as the root's and as the preset's name it may become.
    const auto state = [] (int nameBytes)
    { return R"(<PARAMS displayName=")" + std::string ((size_t) nameBytes, 'n') + R"("><PARAM id="filterCutoff" value="440"/></PARAMS>)"; };
    const int from = 64 * 1024;
    const auto chunk = textChunk (state (from + (corvane::presets::maximumStateChunkTextBytes - (int) LargestSave (state (from)).text.getSize()) / 2).c_str());
    CorvaneAudioProcessor first;
    ASSERT_TRUE (first.readStateChunk (chunk.getData(), (int) chunk.getSize()));
    ASSERT_TRUE (corvane::ui::WorkflowActions (first).saveUserPreset (juce::String::fromUTF8 ("Basse \xc3\xa9t\xc3\xa9")));

    const auto saved = chunkOf (first);
    CorvaneAudioProcessor second;
    EXPECT_TRUE (second.readStateChunk (saved.getData(), (int) saved.getSize()));
    EXPECT_EQ (chunkOf (second), saved);
}

// A preset's save holds its display name twice, as the root's and as the preset's name. A preset file
// that a display name fills holds one just 70 bytes short of half what a chunk may hold, so its save, with
// every parameter beside the two, could not read again: the file is refused and changes nothing. A name
// 64 KiB shorter is read, and its save reads again.
TEST (StateChunk, APresetFileFilledByItsDisplayNameIsReadOnlyIfItsSaveReadsAgain)
{
    ScopedTemporaryHome home;
    const auto file = corvane::presets::userPresetFolder().getChildFile ("Long.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    const std::string cutoff = R"(<PARAM id="filterCutoff" value="440"/>)", frame = R"(<PARAMS displayName=""></PARAMS>)";
    const auto readsWithADisplayNameOf = [&] (juce::int64 nameBytes)
    {
        const auto text = R"(<PARAMS displayName=")" + std::string ((size_t) nameBytes, 'n') + "\">" + cutoff + "</PARAMS>";
        EXPECT_TRUE (file.replaceWithData (text.data(), text.size()));
        CorvaneAudioProcessor first;
        corvane::ui::WorkflowActions actions (first);
        const auto before = chunkOf (first);
        if (! actions.loadPresetFile (file))
        {
            EXPECT_EQ (chunkOf (first), before) << nameBytes << ": a refused file changes nothing";
            return false;
        }

        EXPECT_EQ (first.getPresetName().length(), nameBytes);
        const auto saved = chunkOf (first);
        CorvaneAudioProcessor second;
        EXPECT_TRUE (second.readStateChunk (saved.getData(), (int) saved.getSize())) << nameBytes;
        EXPECT_EQ (chunkOf (second), saved) << nameBytes;
        return true;
    };
    EXPECT_FALSE (readsWithADisplayNameOf (corvane::presets::maximumPresetFileBytes - (juce::int64) (frame.size() + cutoff.size())));
    EXPECT_TRUE (readsWithADisplayNameOf (corvane::presets::maximumPresetFileBytes - 64 * 1024));
}

TEST (StateChunk, RestoresEverythingStoredBesideTheParameters)
{
    CorvaneAudioProcessor processor;
    loadChunk (processor, richChunk);

    EXPECT_FLOAT_EQ (plainValue (processor, "filterCutoff"), 812.5f);
    EXPECT_FLOAT_EQ (plainValue (processor, "macro2Value"), 0.25f);
    EXPECT_EQ (processor.getPresetName(), "crate dust loop");
    EXPECT_EQ (processor.getPresetSource(), "factory:reese_uk_modern.xml");
    EXPECT_TRUE (processor.presetDirty.load());
    EXPECT_EQ (processor.activeView.load(), 3);
    EXPECT_EQ (processor.getCanvasDisclosure(), 2);
    EXPECT_FALSE (processor.undoManager.canUndo());

    const auto xml = chunkXml (processor);
    const auto* macros = xml->getChildByName ("MACROS");
    ASSERT_NE (macros, nullptr);
    ASSERT_EQ (macros->getNumChildElements(), 4);
    EXPECT_EQ (macros->getChildElement (0)->getStringAttribute ("name"), "BITE");
    EXPECT_EQ (macros->getChildElement (1)->getStringAttribute ("name"), "MOTION"); // default
    EXPECT_EQ (macros->getChildElement (3)->getStringAttribute ("dest"), "reverbMix");
    EXPECT_DOUBLE_EQ (macros->getChildElement (3)->getDoubleAttribute ("depth"), -0.75);

    const auto* pattern = xml->getChildByName ("PATTERN");
    EXPECT_EQ (pattern->getIntAttribute ("stepCount"), 24);
    ASSERT_EQ (pattern->getNumChildElements(), 2);
    EXPECT_EQ (pattern->getChildElement (1)->getIntAttribute ("index"), 30); // steps beyond the count are kept
    EXPECT_EQ (pattern->getChildElement (1)->getStringAttribute ("accent"), "1");

    const auto* learn = xml->getChildByName ("MIDILEARN");
    ASSERT_EQ (learn->getNumChildElements(), 2);
    EXPECT_EQ (learn->getChildElement (0)->getIntAttribute ("cc"), 1); // controller order
    EXPECT_EQ (learn->getChildElement (1)->getStringAttribute ("param"), "filterCutoff");
}

TEST (StateChunk, MissingUiStateClearsIdentityAndPage)
{
    CorvaneAudioProcessor processor;
    loadChunk (processor, richChunk);
    loadChunk (processor, R"(<PARAMS corvaneStateVersion="2"/>)");

    EXPECT_EQ (processor.getPresetName(), "");
    EXPECT_EQ (processor.getPresetSource(), "");
    EXPECT_FALSE (processor.presetDirty.load());
    EXPECT_EQ (processor.activeView.load(), 0);

    const auto xml = chunkXml (processor);
    EXPECT_EQ (xml->getChildByName ("MIDILEARN"), nullptr); // no mapping left, no element
    EXPECT_FALSE (xml->getChildByName ("UISTATE")->hasAttribute ("presetName"));
}

// The host's program travels with the state once a host chose one, so that a host asserting it again
// after a reload finds it current. A state without it leaves the program as it was and is written as
// before.
TEST (StateChunk, HostProgramTravelsWithTheStateOnceChosen)
{
    CorvaneAudioProcessor untouched;
    const auto plain = chunkOf (untouched);
    EXPECT_FALSE (chunkXml (untouched)->getChildByName ("UISTATE")->hasAttribute ("currentProgram"));

    CorvaneAudioProcessor saving;
    saving.setCurrentProgram (42);
    const auto saved = chunkOf (saving);

    CorvaneAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (reopened.getCurrentProgram(), 42);
    EXPECT_EQ (chunkOf (reopened), saved);

    reopened.setStateInformation (plain.getData(), (int) plain.getSize());
    EXPECT_EQ (reopened.getCurrentProgram(), 42);
    CorvaneAudioProcessor fresh;
    fresh.setStateInformation (plain.getData(), (int) plain.getSize());
    EXPECT_EQ (chunkOf (fresh), plain);

    // A stored program outside the list is clamped to it.
    loadChunk (fresh, R"(<PARAMS corvaneStateVersion="2"><UISTATE currentProgram="1000"/></PARAMS>)");
    EXPECT_EQ (fresh.getCurrentProgram(), fresh.getNumPrograms() - 1);
    loadChunk (fresh, R"(<PARAMS corvaneStateVersion="2"><UISTATE currentProgram="-3"/></PARAMS>)");
    EXPECT_EQ (fresh.getCurrentProgram(), 0);
}

TEST (StateChunk, InputThatIsNotAStateChangesNothing)
{
    CorvaneAudioProcessor processor;
    loadChunk (processor, richChunk);
    const auto before = chunkOf (processor);

    const auto refuse = [&] (const void* data, int size)
    {
        processor.setStateInformation (data, size);
        EXPECT_EQ (chunkOf (processor), before);
    };

    refuse (nullptr, 0);
    refuse ("garbage bytes that are no chunk", 31);
    juce::MemoryBlock truncated (before.getData(), 40);
    refuse (truncated.getData(), (int) truncated.getSize());
    CorvaneAudioProcessor other;
    const auto otherChunk = chunkOf (other);
    for (const int cut : { 2, 12, 200 })
    {
        juce::MemoryBlock cutShort (otherChunk.getData(), otherChunk.getSize() - (size_t) cut);
        refuse (cutShort.getData(), (int) cutShort.getSize());
    }

    juce::MemoryBlock wrongRoot;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PRESET"), wrongRoot);
    refuse (wrongRoot.getData(), (int) wrongRoot.getSize());

    // Broken UTF-8 is refused before the XML parser sees it: its decoder would read past the end. Nor does a
    // processing instruction inside element text reach it (the parser would never return), nor nesting
    // deep enough to overflow the stack.
    const auto deep = "<PARAMS>" + juce::String::repeatedString ("<a x=\"/>\">", 200000) + "</PARAMS>";
    const auto deepChunk = textChunk (deep.toRawUTF8());
    refuse (deepChunk.getData(), (int) deepChunk.getSize());

    // Nor an element with more attributes than any of ours: building its tree takes time that grows with
    // their number squared.
    std::string crowded = "<PARAMS";
    for (int i = 0; i < 20000; ++i)
        crowded += " a" + std::to_string (i) + "=\"1\"";
    const auto crowdedChunk = textChunk ((crowded + "><PARAM id=\"drive\" value=\"3\"/></PARAMS>").c_str());
    refuse (crowdedChunk.getData(), (int) crowdedChunk.getSize());

    for (const char* refusedText : { "<PARAMS><?x \xff\xff ?><PARAM id=\"drive\" value=\"3\"/></PARAMS>",
                                     "<PARAMS>x<?p?>y<PARAM id=\"drive\" value=\"3\"/></PARAMS>",
                                     "<PARAMS><?xml version=\"1.0\"?><PARAM id=\"drive\" value=\"3\"/></PARAMS>" })
    {
        const auto chunk = textChunk (refusedText);
        refuse (chunk.getData(), (int) chunk.getSize());
    }

    const auto otherRoot = juce::parseXML (R"(<SOMETHING><PARAM id="filterCutoff" value="100"/></SOMETHING>)");
    juce::AudioProcessor::copyXmlToBinary (*otherRoot, wrongRoot);
    refuse (wrongRoot.getData(), (int) wrongRoot.getSize());
}

TEST (StateChunk, TextEndingInsideAHexCharacterReferenceIsReadNoFurther)
{
    // The framework's parser reads one character past such a reference: past the end of the text. Ours
    // refuses a reference the end cuts off inside the document, and ignores text after the root.
    using namespace std::string_literals;
    struct Row { std::string text; const char* value; };
    const Row rows[] = {
        { R"(<PARAMS a="&#x41;B"/>)", "AB" },
        { R"(<PARAMS a="&#65;"/>)", "A" },
        { R"(<PARAMS a="&#x41;"/>&#x)", "A" },
        { R"(<PARAMS a="2"&#x)", nullptr },
        { R"(<PARAMS a="&#X00004142)", nullptr },
        { "<PARAMS a=\"1\"/>&#x4\0<PARAM/>"s, "1" }, // the text ends at the zero
    };
    for (const auto& row : rows)
    {
        const auto xml = corvane::presets::parseXmlText (row.text.data(), (int) row.text.size());
        if (row.value == nullptr)
        {
            EXPECT_EQ (xml, nullptr) << row.text;
            continue;
        }
        ASSERT_NE (xml, nullptr) << row.text;
        EXPECT_EQ (xml->getStringAttribute ("a"), row.value);
    }
}

//==================================================================================================
struct PatternCase
{
    const char* name;
    const char* pattern;
    int stepCount;
    int steps;       // STEP children written back
    int firstNote;   // of the first written step, -1 when none
    double firstVel; // of the first written step
};

class PatternReading : public testing::TestWithParam<PatternCase>
{
};

TEST_P (PatternReading, KeepsStepsWithinTheirLimits)
{
    const auto& c = GetParam();
    CorvaneAudioProcessor processor;
    loadChunk (processor, ("<PARAMS>" + juce::String (c.pattern) + "</PARAMS>").toRawUTF8());

    const auto xml = chunkXml (processor);
    const auto* pattern = xml->getChildByName ("PATTERN");
    ASSERT_NE (pattern, nullptr);
    EXPECT_EQ (pattern->getIntAttribute ("stepCount"), c.stepCount);
    ASSERT_EQ (pattern->getNumChildElements(), c.steps);
    if (c.steps > 0)
    {
        EXPECT_EQ (pattern->getChildElement (0)->getIntAttribute ("note"), c.firstNote);
        EXPECT_DOUBLE_EQ (pattern->getChildElement (0)->getDoubleAttribute ("vel"), c.firstVel);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Limits, PatternReading,
    testing::Values (PatternCase { "NoPatternGivesSixteenEmpty", "", 16, 0, -1, 0 },
                     PatternCase { "CountZeroGivesOne", R"(<PATTERN stepCount="0"/>)", 1, 0, -1, 0 },
                     PatternCase { "CountAboveMaxGivesMax", R"(<PATTERN stepCount="500"/>)", 128, 0, -1, 0 },
                     PatternCase { "IndexBeyondStepsSkipped", R"(<PATTERN><STEP index="128" note="40"/></PATTERN>)", 16, 0, -1, 0 },
                     PatternCase { "NegativeNoteSkipped", R"(<PATTERN><STEP index="2" note="-3"/></PATTERN>)", 16, 0, -1, 0 },
                     PatternCase { "MissingVelocityIsDefault", R"(<PATTERN><STEP index="2" note="40"/></PATTERN>)", 16, 1, 40,
                                   (double) 0.72f },
                     PatternCase { "VelocityClamped", R"(<PATTERN><STEP index="2" note="40" vel="3"/></PATTERN>)", 16, 1, 40, 1.0 },
                     PatternCase { "NoteAboveMidiRangeClamped", R"(<PATTERN><STEP index="2" note="900"/></PATTERN>)", 16, 1, 127,
                                   (double) 0.72f },
                     PatternCase { "NanVelocityIsDefault", R"(<PATTERN><STEP index="2" note="40" vel="nan"/></PATTERN>)", 16, 1,
                                   40, (double) 0.72f },
                     PatternCase { "FirstPatternWins",
                                   R"(<PATTERN stepCount="8"><STEP index="1" note="50"/></PATTERN><PATTERN stepCount="4"/>)", 8,
                                   1, 50, (double) 0.72f }),
    corvane::test::caseName<PatternCase>);

struct MacroCase
{
    const char* name;
    const char* macros;
    int index;
    const char* expectedName;
    double expectedDepth;
};

class MacroReading : public testing::TestWithParam<MacroCase>
{
};

TEST_P (MacroReading, BuildsOnTheDefaults)
{
    const auto& c = GetParam();
    CorvaneAudioProcessor processor;
    loadChunk (processor, ("<PARAMS>" + juce::String (c.macros) + "</PARAMS>").toRawUTF8());

    const auto xml = chunkXml (processor);
    const auto* macros = xml->getChildByName ("MACROS");
    ASSERT_EQ (macros->getNumChildElements(), 4);
    const auto* macro = macros->getChildElement (c.index);
    EXPECT_EQ (macro->getStringAttribute ("name"), c.expectedName);
    EXPECT_NEAR (macro->getDoubleAttribute ("depth"), c.expectedDepth, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P (
    Limits, MacroReading,
    testing::Values (MacroCase { "NoMacrosGivesDefaults", "", 2, "WEIGHT", -0.4 },
                     MacroCase { "DepthClamped", R"(<MACROS><MACRO index="0" depth="4"/></MACROS>)", 0, "GROW", 1.0 },
                     MacroCase { "NanDepthKeepsDefault", R"(<MACROS><MACRO index="1" depth="nan"/></MACROS>)", 1, "MOTION", 0.4 },
                     MacroCase { "OnlyOneListedOthersDefault", R"(<MACROS><MACRO index="2" name="X"/></MACROS>)", 3, "AIR", 0.55 },
                     MacroCase { "OnlyOneListedIsRead", R"(<MACROS><MACRO index="2" name="X"/></MACROS>)", 2, "X", -0.4 },
                     MacroCase { "BadIndexSkipped", R"(<MACROS><MACRO index="4" name="X"/><MACRO index="-1" name="Y"/></MACROS>)",
                                 0, "GROW", 0.35 }),
    corvane::test::caseName<MacroCase>);

// A chunk from elsewhere may carry a second MACROS or PATTERN: the first is the one in use, and saving must
// not leave the other behind where the next load would take it instead.
TEST (StateChunk, DuplicateChildrenCannotBringBackAStaleCopy)
{
    CorvaneAudioProcessor processor;
    loadChunk (processor, R"(<PARAMS>
        <PARAM id="drive" value="3"/><PARAM id="drive" value="9"/>
        <MACROS><MACRO index="0" name="FIRST"/></MACROS><MACROS><MACRO index="0" name="STALE"/></MACROS>
        <PATTERN stepCount="5"/><PATTERN stepCount="99"/>
        <UISTATE activeView="1"/><UISTATE activeView="2"/></PARAMS>)");

    const auto written = chunkXml (processor);
    int macrosCount = 0, patternCount = 0, uiCount = 0;
    for (auto* child : written->getChildIterator())
    {
        macrosCount += child->hasTagName ("MACROS") ? 1 : 0;
        patternCount += child->hasTagName ("PATTERN") ? 1 : 0;
        uiCount += child->hasTagName ("UISTATE") ? 1 : 0;
    }
    EXPECT_EQ (macrosCount, 1);
    EXPECT_EQ (patternCount, 1);
    EXPECT_EQ (uiCount, 1);

    // Of two values for one parameter the framework plays the last; the other must not linger.
    EXPECT_FLOAT_EQ (plainValue (processor, "drive"), 9.0f);
    int driveCount = 0;
    for (auto* child : written->getChildWithTagNameIterator ("PARAM"))
        driveCount += child->getStringAttribute ("id") == "drive" ? 1 : 0;
    EXPECT_EQ (driveCount, 1);
    EXPECT_FLOAT_EQ (paramValueInXml (*written, "drive"), 9.0f);

    CorvaneAudioProcessor reloaded;
    loadChunk (reloaded, *written);
    const auto again = chunkXml (reloaded);
    EXPECT_EQ (again->getChildByName ("MACROS")->getChildElement (0)->getStringAttribute ("name"), "FIRST");
    EXPECT_EQ (again->getChildByName ("PATTERN")->getIntAttribute ("stepCount"), 5);
    EXPECT_EQ (reloaded.activeView.load(), 1);
}

// The parts a save writes afresh name no parameter: the framework would take the parameter's value from
// such a part, and the save, which writes it anew, would lose the value.
TEST (StateChunk, PartsASaveWritesAfreshHoldNoParameterValue)
{
    for (const std::string part : { "MACROS", "PATTERN", "MIDILEARN", "UISTATE" })
    {
        const auto text = R"(<PARAMS><PARAM id="filterReso" value="0.5"/><)" + part + R"( id="filterReso" value="0.25"/></PARAMS>)";
        CorvaneAudioProcessor processor;
        loadChunk (processor, text.c_str());
        EXPECT_FLOAT_EQ (plainValue (processor, "filterReso"), 0.5f) << part;
        expectReadAndSavedBackByteIdentically (text, part.c_str());
    }
}

TEST (StateChunk, UntrustedValuesAreMadeSafe)
{
    CorvaneAudioProcessor processor;
    const auto cutoffDefault = processor.apvts.getParameter ("filterCutoff")->convertFrom0to1 (
        processor.apvts.getParameter ("filterCutoff")->getDefaultValue());
    setPlain (processor, "filterCutoff", 300.0f);

    loadChunk (processor, R"(<PARAMS><PARAM id="filterCutoff" value="nan"/><PARAM id="filterModel" value="1e30"/>
        <MIDILEARN><MAP cc="200" param="filterCutoff"/><MAP cc="5" param="noSuchParameter"/><MAP cc="7"/></MIDILEARN>
        <UISTATE activeView="99"/></PARAMS>)");

    EXPECT_FLOAT_EQ (plainValue (processor, "filterCutoff"), cutoffDefault);
    EXPECT_FLOAT_EQ (plainValue (processor, "filterModel"), 3.0f);
    EXPECT_EQ (processor.activeView.load(), 4);
    EXPECT_EQ (chunkXml (processor)->getChildByName ("MIDILEARN"), nullptr);

    loadChunk (processor, R"(<PARAMS><UISTATE activeView="-3"/></PARAMS>)");
    EXPECT_EQ (processor.activeView.load(), 0);
}

TEST (StateChunk, PresetSourceFromAChunkNeverPointsOutsideTheUserFolder)
{
    ScopedTemporaryHome home;
    const auto folder = corvane::presets::userPresetFolder().getFullPathName();

    const std::pair<juce::String, bool> cases[] = {
        { "factory:init_clean.xml", true },
        { "user:" + folder + "/My Bass.xml", true },
        { "user:" + folder + "/sub/deeper.xml", true },
        { "user:/etc/passwd", false },
        { "user:" + folder + "/../../../../etc/passwd", false },
        { "user:" + folder, false },
        { "user:relative/path.xml", false },
        { "user:" + folder + "Evil/x.xml", false },
        { "factory:../../etc/passwd", false },
        { "factory:", false },
        { "something:else", false },
    };

    for (const auto& [source, kept] : cases)
    {
        CorvaneAudioProcessor processor;
        juce::XmlElement root ("PARAMS");
        root.createNewChildElement ("UISTATE")->setAttribute ("presetSource", source);
        loadChunk (processor, root);
        EXPECT_EQ (processor.getPresetSource(), kept ? source : juce::String()) << source;
    }
}

TEST (StateChunk, ADoubledSourcePrefixReadsBackAsTheSingleOne)
{
    // Earlier editors stored the browser's key behind a second prefix, and no name with it.
    ScopedTemporaryHome home;
    const auto file = corvane::presets::userPresetFolder().getChildFile ("My Bass.xml").getFullPathName();
    const auto initName = corvane::presets::presetNameForSource ("factory:init_clean.xml");
    ASSERT_TRUE (initName.isNotEmpty());

    struct Case { juce::String stored, name, source, expectedName; };
    const Case cases[] = {
        { "factory:factory:init_clean.xml", "", "factory:init_clean.xml", initName },
        { "factory:user:" + file, "", "user:" + file, "My Bass" },
        { "user:user:" + file, "", "user:" + file, "My Bass" },
        { "factory:factory:init_clean.xml", "kept", "factory:init_clean.xml", "kept" },
        { "factory:init_clean.xml", "", "factory:init_clean.xml", "" }, // a single prefix keeps its empty name
        { "factory:user:/etc/passwd", "", "", "" },
    };
    for (const auto& c : cases)
    {
        CorvaneAudioProcessor processor;
        juce::XmlElement root ("PARAMS");
        auto* ui = root.createNewChildElement ("UISTATE");
        ui->setAttribute ("presetSource", c.stored);
        if (c.name.isNotEmpty())
            ui->setAttribute ("presetName", c.name);
        loadChunk (processor, root);
        EXPECT_EQ (processor.getPresetSource(), c.source) << c.stored;
        EXPECT_EQ (processor.getPresetName(), c.expectedName) << c.stored;
    }
}

TEST (StateChunk, MacroValuesComeFromTheParameters)
{
    CorvaneAudioProcessor processor;
    loadChunk (processor, R"(<PARAMS><PARAM id="macro1Value" value="0.6"/><PARAM id="macro4Value" value="7"/></PARAMS>)");
    EXPECT_FLOAT_EQ (plainValue (processor, "macro1Value"), 0.6f);
    EXPECT_FLOAT_EQ (plainValue (processor, "macro4Value"), 1.0f);

    const auto xml = chunkXml (processor);
    EXPECT_FLOAT_EQ (paramValueInXml (*xml, "macro1Value"), 0.6f);
    EXPECT_FLOAT_EQ (paramValueInXml (*xml, "macro4Value"), 1.0f);
}
// An older tree brings its root properties in any order; the written chunk leads with the layout version.
TEST (StateChunk, LayoutVersionLeadsTheRootProperties)
{
    CorvaneAudioProcessor processor;
    loadChunk (processor, R"(<PARAMS displayName="old bass"><PARAM id="drive" value="2"/></PARAMS>)");

    const auto xml = chunkXml (processor);
    ASSERT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getAttributeName (0), "corvaneStateVersion");
    EXPECT_EQ (xml->getAttributeValue (0), "2");
    EXPECT_EQ (xml->getAttributeName (1), "displayName");
    EXPECT_EQ (xml->getAttributeValue (1), "old bass");
}

// A state load silences what plays at the next block; a refused chunk and a preset load leave it playing.
TEST (StateChunk, StateLoadResetsTheNotesAtTheNextBlock)
{
    ProcessorRig rig;
    rig.noteOn (45);
    rig.block();
    ASSERT_TRUE (rig.processor.isNoteHeld (45));

    rig.processor.setStateInformation ("not a chunk", 11);
    rig.processor.applyPresetXml (*corvane::presets::loadEmbeddedPresetXml ("init_reese.xml"));
    rig.block();
    EXPECT_TRUE (rig.processor.isNoteHeld (45));

    const auto chunk = chunkOf (rig.processor);
    rig.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_TRUE (rig.processor.isNoteHeld (45)); // taken by the audio thread, not by the load
    rig.block();
    EXPECT_FALSE (rig.processor.isNoteHeld (45));
    EXPECT_EQ (rig.currentNote(), -1);
}
} // namespace
