// Hostile XML through the processor's readers, a host's state chunk and a preset file the user opens,
// each on a thread with a host's 1 MB stack: refused without a change, or read to a sane state.

#include "StateTestSupport.h"
#include "processor/Workflow.h"
#include "processor/XmlReader.h"
#include "tests/support/HostileXml.h"

#include <gtest/gtest.h>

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
        if (GetParam().mustBeRefused)
        {
            EXPECT_FALSE (accepted);
        }
        if (accepted)
        {
            EXPECT_FLOAT_EQ (plainValue (processor, "filterCutoff"), 440.0f);
        }
        else
        {
            EXPECT_EQ (chunkOf (processor), before) << "a refused input changes nothing";
        }
    }

    CorvaneAudioProcessor processor;
};

TEST_P (HostileXmlReaders, HostStateChunk)
{
    const auto before = chunkOf (processor);
    const auto chunk = textChunk (GetParam().text.c_str());
    bool accepted = false;
    ASSERT_TRUE (runOnHostSizedStack ([&] { accepted = processor.readStateChunk (chunk.getData(), (int) chunk.getSize()); }));
    expectRefusedOrRead (accepted, before);
}

TEST_P (HostileXmlReaders, PresetFile)
{
    const juce::TemporaryFile temporary (".xml");
    const auto file = temporary.getFile();
    ASSERT_TRUE (file.replaceWithData (GetParam().text.data(), GetParam().text.size()));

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
    // More attributes than names can only be had by repeating one.
    const auto attributes = [] (int count) { return "<a" + repeated (" x=\"\"", (size_t) count) + "/>"; };
    const auto names = [] (int count)
    {
        std::string text = "<a><b";
        for (int i = 0; i < count - 2; ++i)
            text += " x" + std::to_string (i) + "=\"\"";
        return text + "/></a>";
    };
    const auto elements = [] (int count) { return "<a>" + repeated ("<b/>", (size_t) count - 1) + "</a>"; };

    const struct
    {
        const char* limit;
        std::function<std::string (int)> document;
        int atLimit;
    } edges[] = {
        { "nesting", nested, presets::xml_limits::nesting },
        { "attributes of an element", attributes, presets::xml_limits::attributesPerElement },
        { "distinct names", names, presets::xml_limits::distinctNames },
        { "elements", elements, presets::xml_limits::elements },
    };
    for (const auto& edge : edges)
    {
        const auto atLimit = edge.document (edge.atLimit), pastLimit = edge.document (edge.atLimit + 1);
        EXPECT_NE (presets::parseXmlText (atLimit.data(), (int) atLimit.size()), nullptr) << edge.limit;
        EXPECT_EQ (presets::parseXmlText (pastLimit.data(), (int) pastLimit.size()), nullptr) << edge.limit;
    }
}

INSTANTIATE_TEST_SUITE_P (EveryClass, HostileXmlReaders, testing::ValuesIn (hostileXmlCases (presetHostDocument)),
                          caseName<HostileXml>);
} // namespace
} // namespace corvane::test
