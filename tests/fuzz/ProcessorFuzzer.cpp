// The whole instrument as a host or the preset browser drives it: chunks (whole, or text framed here)
// and preset files go through the processor itself. A refused input leaves the instrument
// byte-identical; an accepted one leaves every parameter finite and in range, and the state it then
// saves reads again, to the same save. The state is saved once per input and compared by hash with the
// save after the input before.

#include "FuzzSupport.h"
#include "processor/StateIO.h"

#include <functional>
#include <string_view>

namespace
{
juce::MemoryBlock saved (CorvaneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::size_t hashOf (const juce::MemoryBlock& block)
{
    return std::hash<std::string_view> {} ({ static_cast<const char*> (block.getData()), block.getSize() });
}

bool readChunk (CorvaneAudioProcessor& processor, const void* data, int size)
{
    return processor.readStateChunk (data, size);
}

bool readPreset (CorvaneAudioProcessor& processor, const char* text, int size)
{
    const auto xml = corvane::presets::parseXmlText (text, size);
    return xml != nullptr && processor.applyPresetXml (*xml);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > fuzz::maxInputBytes)
        return 0;

    auto& processor = fuzz::instrument();
    static auto savedBefore = hashOf (saved (processor));

    const auto* input = reinterpret_cast<const char*> (data + 1);
    const auto length = (int) size - 1;
    bool accepted = false;
    switch (data[0] % 3)
    {
        case fuzz::wholeChunk: accepted = readChunk (processor, input, length); break;
        case fuzz::chunkText:
        {
            const auto chunk = fuzz::framedAsChunk (input, (size_t) length);
            accepted = readChunk (processor, chunk.getData(), (int) chunk.getSize());
            break;
        }
        default: accepted = readPreset (processor, input, length); break;
    }

    const auto after = saved (processor);
    const auto savedAfter = hashOf (after);
    fuzz::require (accepted || savedAfter == savedBefore, "a refused input leaves the instrument byte-identical");
    savedBefore = savedAfter;

    if (accepted)
    {
        for (const auto* parameter : processor.getParameters())
            fuzz::require (fuzz::isFiniteIn (parameter->getValue(), 0.0f, 1.0f), "parameters finite and in range");
        fuzz::require (processor.readStateChunk (after.getData(), (int) after.getSize()) && saved (processor) == after,
                       "the state saved after an accepted input reads again, to the same save");
    }
    return 0;
}
