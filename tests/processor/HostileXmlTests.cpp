// Hostile XML through the processor's readers, a host's state chunk and a preset file the user opens,
// each on a thread with a host's 1 MB stack: refused without a change, or read to a sane state that
// the plug-in saves into a chunk that reads again.

#include "StateTestSupport.h"
#include "processor/Presets.h"
#include "processor/StateIO.h"
#include "processor/Workflow.h"
#include "processor/XmlReader.h"
#include "tests/support/HostileXml.h"
#include "tests/support/MallocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace corvane::test
{
namespace
{
class HostileXmlReaders : public testing::TestWithParam<HostileXml>
{
protected:
    void expectRefusedOrRead (bool accepted, const juce::MemoryBlock& before)
    {
        EXPECT_TRUE (GetParam().allows (accepted)) << againstItsRow (accepted);
        if (accepted)
        {
            EXPECT_FLOAT_EQ (plainValue (processor, "filterCutoff"), 440.0f);
            expectTheSaveReadsAgain();
        }
        else
        {
            EXPECT_EQ (chunkOf (processor), before) << "a refused input changes nothing";
        }
    }

    /** What the plug-in saves after taking the input, a fresh instance takes, to the same state (the
        path of a preset file outside the user folder is never taken from a chunk). */
    void expectTheSaveReadsAgain()
    {
        const auto saved = chunkOf (processor);
        CorvaneAudioProcessor fresh;
        EXPECT_TRUE (fresh.readStateChunk (saved.getData(), (int) saved.getSize())) << "the save reads again";
        const auto withoutEditorState = [] (const juce::MemoryBlock& chunk)
        {
            auto xml = presets::xmlFromChunk (chunk.getData(), (int) chunk.getSize());
            if (xml != nullptr)
                xml->deleteAllChildElementsWithTagName ("UISTATE");
            return xml;
        };
        const auto first = withoutEditorState (saved), again = withoutEditorState (chunkOf (fresh));
        ASSERT_TRUE (first != nullptr && again != nullptr);
        EXPECT_TRUE (again->isEquivalentTo (first.get(), false)) << "to the same values";
    }

    CorvaneAudioProcessor processor;
};

TEST_P (HostileXmlReaders, HostStateChunk)
{
    const auto before = chunkOf (processor);
    const auto chunk = textChunk (GetParam().input().c_str());
    bool accepted = false;
    ASSERT_TRUE (runOnHostSizedStack ([&] { accepted = processor.readStateChunk (chunk.getData(), (int) chunk.getSize()); }));
    expectRefusedOrRead (accepted, before);
}

TEST_P (HostileXmlReaders, PresetFile)
{
    const auto text = GetParam().input();
    if (text.size() > (size_t) presets::maximumPresetFileBytes)
        GTEST_SKIP() << "larger than any preset file that is read";

    const juce::TemporaryFile temporary (".xml");
    const auto file = temporary.getFile();
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

    const auto before = chunkOf (processor);
    corvane::ui::WorkflowActions actions (processor);
    bool accepted = false;
    ASSERT_TRUE (runOnHostSizedStack ([&] { accepted = actions.loadPresetFile (file); }));
    expectRefusedOrRead (accepted, before);
    if (accepted)
    {
        EXPECT_EQ (processor.getPresetName(), "Tide");
    }
}

// Each of the reader's limits holds exactly at its edge: a document at the limit is read, one past it refused.
TEST (XmlReader, LimitsHoldAtTheirEdges)
{
    const auto nested = [] (int levels) { return repeated ("<a>", (size_t) levels) + repeated ("</a>", (size_t) levels); };
    const auto names = [] (int count)
    {
        std::string text = "<a><b";
        for (int i = 0; i < count - 2; ++i)
            text += " x" + std::to_string (i) + "=\"\"";
        return text + "/></a>";
    };
    // Nodes with the declaration, which the writer adds whether the text has one or not.
    const auto elements = [] (int count) { return "<a>" + repeated ("<b/>", (size_t) count - 2) + "</a>"; };
    const auto declaredElements = [&elements] (int count) { return "<?xml version=\"1.0\"?>" + elements (count); };
    const auto attributes = [] (int count)
    {
        std::string text = "<a>";
        for (; count > 0; count -= 120)
            text += withAttributes ("b", std::min (count, 120));
        return text + "</a>";
    };
    // Quotes, which the framework writes back six times as long, topped up with plain letters.
    const auto written = [] (int bytes) { return "<a x='" + quotesWrittenAs ((std::size_t) bytes - 9) + "'/>"; };

    const struct
    {
        const char* limit;
        std::function<std::string (int)> document;
        int atLimit;
    } edges[] = {
        { "nesting", nested, presets::xml_limits::nesting },
        { "distinct names", names, presets::xml_limits::distinctNames },
        { "elements", elements, presets::xml_limits::elements },
        { "elements after a declaration", declaredElements, presets::xml_limits::elements },
        { "attributes", attributes, presets::xml_limits::attributes },
        { "written size", written, presets::xml_limits::writtenBytes },
    };
    for (const auto& edge : edges)
    {
        const auto atLimit = edge.document (edge.atLimit), pastLimit = edge.document (edge.atLimit + 1);
        EXPECT_NE (presets::parseXmlText (atLimit.data(), (int) atLimit.size()), nullptr) << edge.limit;
        EXPECT_EQ (presets::parseXmlText (pastLimit.data(), (int) pastLimit.size()), nullptr) << edge.limit;
    }

    // Text the writer makes no larger than it is reads past that limit: a state the plug-in saved.
    const auto plain = "<a x=\"" + std::string ((size_t) presets::xml_limits::writtenBytes, 'y') + "\"/>";
    EXPECT_NE (presets::parseXmlText (plain.data(), (int) plain.size()), nullptr);

    // No element names an attribute twice, so it holds no more attributes than there are names.
    for (const auto count : { 2, 257 })
    {
        const auto repeatedName = "<a" + repeated (" x=\"\"", (size_t) count) + "/>";
        EXPECT_EQ (presets::parseXmlText (repeatedName.data(), (int) repeatedName.size()), nullptr) << count;
    }
}

// A document past a limit is refused where the limit is passed, before anything is built: refusing it
// takes the same heap blocks however much text follows.
TEST (XmlReader, RefusesAtTheFirstLimitPassedWhateverFollows)
{
    std::string withOneLetterAttributes = "<a";
    for (const auto letter : std::string ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        withOneLetterAttributes += std::string (" ") + letter + "=\"1\"";
    withOneLetterAttributes += "/>";
    const auto distinctNames = [] (std::size_t bytes)
    {
        std::string text = "<r>";
        for (int i = 0; text.size() < bytes; ++i)
            text += "<v n" + std::to_string (i) + "=\"\"/>";
        return text;
    };
    const struct
    {
        const char* limit;
        std::function<std::string (std::size_t)> document;
    } floods[] = {
        { "nesting", [] (std::size_t bytes) { return repeated ("<a> ", bytes / 4); } },
        { "elements", [] (std::size_t bytes) { return "<r>" + repeated ("<a/>", bytes / 4); } },
        { "runs of text", [] (std::size_t bytes) { return "<r>" + repeated ("x<a/>", bytes / 5); } },
        { "distinct names", distinctNames },
        { "attributes", [&withOneLetterAttributes] (std::size_t bytes)
          { return "<r>" + repeated (withOneLetterAttributes, bytes / withOneLetterAttributes.size()) + "</r>"; } },
    };
    const auto heapBlocksToRefuse = [] (const std::string& text)
    {
        testsupport::MallocWindow window;
        const auto refused = presets::parseXmlText (text.data(), (int) text.size()) == nullptr;
        return refused ? window.count() : -1L;
    };
    for (const auto& flood : floods)
    {
        const auto past = heapBlocksToRefuse (flood.document (512 * 1024));
        const auto farPast = heapBlocksToRefuse (flood.document (8 * 1024 * 1024 - 64));
        EXPECT_GE (past, 0) << flood.limit;
        EXPECT_EQ (farPast, past) << flood.limit;
    }
}

// What the framework's writer makes of any value reads back as that value: control characters as
// references, emoji and CJK, quotes and brackets, the last characters UTF-8 holds; and so does a value
// edited by hand with a bare '&' or '<' in it.
TEST (XmlReader, ReadsValuesAsTheyWereWritten)
{
    juce::String controls;
    for (juce::juce_wchar c = 1; c < 32; ++c)
        controls += juce::String::charToString (c);
    for (const auto& value : { controls, juce::String::fromUTF8 ("\xe4\xbd\x8e\xe9\x9f\xb3 \xf0\x9f\x8e\x9b \"'&<>"),
                               juce::String::fromUTF8 ("\xef\xbf\xbf\xf4\x8f\xbf\xbf") })
    {
        juce::XmlElement element ("PARAMS");
        element.setAttribute ("name", value);
        const auto text = element.toString();
        const auto read = presets::parseXmlText (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
        ASSERT_NE (read, nullptr) << text;
        EXPECT_EQ (read->getStringAttribute ("name"), value);
    }

    const std::string handEdited = "<PARAMS name=\"a & b < c &#X41; &#; &am\"/>";
    const auto read = presets::parseXmlText (handEdited.data(), (int) handEdited.size());
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("name"), "a & b < c &#X41; &#; &am");
}

INSTANTIATE_TEST_SUITE_P (EveryClass, HostileXmlReaders, testing::ValuesIn (hostileXmlCases (presetHostDocument)),
                          caseName<HostileXml>);
INSTANTIATE_TEST_SUITE_P (SavedBack, HostileXmlReaders, testing::ValuesIn (savedBackCases (presetHostDocument)),
                          caseName<HostileXml>);
} // namespace
} // namespace corvane::test
