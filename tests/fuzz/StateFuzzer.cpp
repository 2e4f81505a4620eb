// libFuzzer target for everything that reads untrusted saved data: host chunks, preset files and the
// preset manifest. The first byte picks the reader; the rest is its input. Beyond "no crash, no hang",
// a refused chunk or preset must leave the instrument exactly as it was.

#include "processor/CorvaneAudioProcessor.h"
#include "processor/PresetCatalogue.h"
#include "processor/StateIO.h"

#include <cstdint>
#include <cstdlib>

namespace
{
class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

// One instrument for the whole run. It is never torn down: libFuzzer leaves through exit(), where the
// framework's shutdown would race the static destructors.
CorvaneAudioProcessor& instrument()
{
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    static auto* logger = new SilentLogger();
    static auto* processor = new CorvaneAudioProcessor();
    juce::ignoreUnused (framework);
    juce::Logger::setCurrentLogger (logger);
    return *processor;
}

juce::MemoryBlock chunkOf (CorvaneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

bool isAcceptedChunk (const void* data, int size)
{
    const auto xml = corvane::presets::xmlFromChunk (data, size);
    return xml != nullptr && xml->hasTagName ("PARAMS");
}

void readChunk (CorvaneAudioProcessor& processor, const void* data, int size)
{
    const auto before = chunkOf (processor);
    processor.setStateInformation (data, size);
    if (! isAcceptedChunk (data, size) && chunkOf (processor) != before)
        std::abort();
}

// The text as a chunk in the framework's form, so the fuzzer spends its time on the XML and the tree.
void readTextAsChunk (CorvaneAudioProcessor& processor, const char* text, int size)
{
    juce::MemoryOutputStream chunk;
    chunk.writeInt (0x21324356);
    chunk.writeInt (size);
    chunk.write (text, (size_t) size);
    chunk.writeByte (0);
    readChunk (processor, chunk.getData(), (int) chunk.getDataSize());
}

void readPreset (CorvaneAudioProcessor& processor, const char* text, int size)
{
    const auto xml = corvane::presets::parseXmlText (text, size);
    if (xml == nullptr)
        return;

    const auto before = processor.createPresetXml()->toString();
    if (! processor.applyPresetXml (*xml) && processor.createPresetXml()->toString() != before)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;

    auto& processor = instrument();
    const auto* input = reinterpret_cast<const char*> (data + 1);
    const auto length = (int) size - 1;

    switch (data[0] % 4)
    {
        case 0: readChunk (processor, input, length); break;
        case 1: readTextAsChunk (processor, input, length); break;
        case 2: readPreset (processor, input, length); break;
        default: corvane::presets::Catalogue::fromManifestData (input, length); break;
    }
    return 0;
}
