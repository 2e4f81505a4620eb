// Hostile XML through the processor's readers, a host's state chunk and a preset file the user opens,
// each on a thread with a host's 1 MB stack: refused without a change, or read to a sane state.

#include "StateTestSupport.h"
#include "processor/Workflow.h"
#include "tests/support/HostileXml.h"

#include <gtest/gtest.h>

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
    runOnHostSizedStack ([&] { accepted = processor.readStateChunk (chunk.getData(), (int) chunk.getSize()); });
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
    runOnHostSizedStack ([&] { accepted = actions.loadPresetFile (file); });
    expectRefusedOrRead (accepted, before);
    if (accepted)
    {
        EXPECT_EQ (processor.getPresetName(), "Tide");
    }
}

INSTANTIATE_TEST_SUITE_P (EveryClass, HostileXmlReaders, testing::ValuesIn (hostileXmlCases (presetHostDocument)),
                          caseName<HostileXml>);
} // namespace
} // namespace corvane::test
