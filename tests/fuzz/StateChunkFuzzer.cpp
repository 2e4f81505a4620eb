// The reader of host chunks on its own: the chunk's framing, the XML parse and the sanitiser every
// loaded tree passes. The first byte sends the rest as a whole chunk or as the chunk's text, framed
// here, so mutations spend their time on the XML rather than on the header.

#include "FuzzSupport.h"
#include "processor/StateIO.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > fuzz::maxInputBytes)
        return 0;

    auto& processor = fuzz::instrument();
    const auto chunk = data[0] % 2 == fuzz::wholeChunk ? juce::MemoryBlock (data + 1, size - 1)
                                                          : fuzz::framedAsChunk (data + 1, size - 1);

    const auto xml = corvane::presets::xmlFromChunk (chunk.getData(), (int) chunk.getSize());
    if (xml == nullptr || ! xml->hasTagName (corvane::presets::ids::params.toString()))
        return 0;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return 0;

    processor.sanitiseState (tree);
    fuzz::requireSanitisedParameters (tree, processor.apvts);
    fuzz::requireSanitisingIsStable (tree, processor);
    return 0;
}
