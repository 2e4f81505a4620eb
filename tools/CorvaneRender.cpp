// Renders a saved state or a preset file through the real processor to a WAV file, for checking
// sound by ear and by spectrum.
//
//   corvane_render <state-or-preset> <out.wav> [phrase] [sample rate] [tail seconds]
//   corvane_render --batch < jobs
//
// With --batch, each line of standard input is one render, its five fields separated by tabs in the
// order above; one process then renders them all, each through a processor of its own.
// A file that cannot be read, or whose state the instrument refuses, renders nothing: it is reported on
// standard error and the status is non-zero (in a batch, once the other lines have rendered).
// The phrase is a list of note:seconds pairs, "-" for a rest, e.g. "36:0.5 43:0.25 -:0.25 48:1"
// (default "36:1 43:0.5 48:0.5"). Notes are held for their whole length; the tail follows the last.

#include "ToolSupport.h"
#include "processor/XmlReader.h"

#include <cstdio>

namespace
{
using namespace corvane::tools;

std::vector<PhraseNote> parsePhrase (const juce::String& text)
{
    std::vector<PhraseNote> phrase;
    for (const auto& token : juce::StringArray::fromTokens (text, " ,", ""))
    {
        const auto note = token.upToFirstOccurrenceOf (":", false, false).trim();
        const auto seconds = token.fromFirstOccurrenceOf (":", false, false).getDoubleValue();
        if (seconds > 0.0)
            phrase.push_back ({ note == "-" ? -1 : juce::jlimit (0, 127, note.getIntValue()), seconds });
    }
    return phrase;
}

/** A saved state is binary; a preset or an exported state is XML, which goes through the same load path.
    False when the file cannot be read or the processor refuses what it holds. */
bool loadStateOrPreset (CorvaneAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() == 0)
        return false;

    if (auto xml = corvane::presets::parseXmlText (static_cast<const char*> (data.getData()), (int) data.getSize()))
    {
        juce::MemoryBlock binary;
        juce::AudioProcessor::copyXmlToBinary (*xml, binary);
        return processor.readStateChunk (binary.getData(), (int) binary.getSize());
    }
    return processor.readStateChunk (data.getData(), (int) data.getSize());
}

int renderOne (const juce::String& inputPath, const juce::String& outputPath, const juce::String& phraseText,
               double sampleRate, double tailSeconds)
{
    const auto input = juce::File::getCurrentWorkingDirectory().getChildFile (inputPath);
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (outputPath);
    const auto phrase = parsePhrase (phraseText);
    sampleRate = juce::jlimit (8000.0, 384000.0, sampleRate);
    tailSeconds = juce::jlimit (0.0, 60.0, tailSeconds);
    constexpr int blockSize = 256;

    CorvaneAudioProcessor processor;
    if (! loadStateOrPreset (processor, input))
    {
        std::fprintf (stderr, "cannot read %s\n", input.getFullPathName().toRawUTF8());
        return 1;
    }
    processor.prepareToPlay (sampleRate, blockSize);

    double phraseSeconds = 0.0;
    for (const auto& step : phrase)
        phraseSeconds += step.seconds;
    const auto totalSamples = (int) ((phraseSeconds + tailSeconds) * sampleRate);

    juce::AudioBuffer<float> rendered (2, totalSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    renderTimeline (processor, phraseToMidi (phrase, sampleRate, 0.9f), totalSamples, blockSize, block, [&] (int start, int n)
    {
        for (int ch = 0; ch < 2; ++ch)
            rendered.copyFrom (ch, start, block, ch, 0, n);
    });

    output.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (output.createOutputStream().release());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
    {
        std::fprintf (stderr, "cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }
    stream.release(); // the writer owns the stream now
    writer->writeFromAudioSampleBuffer (rendered, 0, totalSamples);
    std::printf ("%s: %.2f s at %.0f Hz, peak %.3f\n", output.getFullPathName().toRawUTF8(), totalSamples / sampleRate, sampleRate,
                 rendered.getMagnitude (0, totalSamples));
    return 0;
}

/** One render per line of standard input: a render that fails leaves the others to render, and the
    batch ends with the status of the first that failed; a line that is no render ends it at once. */
int renderBatch()
{
    int firstFailure = 0;
    char line[4096];
    while (std::fgets (line, sizeof (line), stdin) != nullptr)
    {
        const auto fields = juce::StringArray::fromTokens (juce::String (line).trimEnd(), "\t", "");
        if (fields.isEmpty() || fields[0].isEmpty())
            continue;
        if (fields.size() != 5)
        {
            std::fprintf (stderr, "a batch line needs five tab-separated fields: %s", line);
            return 2;
        }
        const auto status = renderOne (fields[0], fields[1], fields[2], fields[3].getDoubleValue(), fields[4].getDoubleValue());
        if (firstFailure == 0)
            firstFailure = status;
    }
    return firstFailure;
}
} // namespace

int main (int argc, char** argv)
{
    const bool batch = argc == 2 && juce::String (argv[1]) == "--batch";
    if (argc < 3 && ! batch)
    {
        std::fprintf (stderr, "usage: corvane_render <state-or-preset> <out.wav> [phrase] [sample rate] [tail seconds]\n"
                              "       corvane_render --batch < lines of those five fields, tab-separated\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    if (batch)
        return renderBatch();
    return renderOne (argv[1], argv[2], argc > 3 ? argv[3] : "36:1 43:0.5 48:0.5", argc > 4 ? std::atof (argv[4]) : 48000.0,
                      argc > 5 ? std::atof (argv[5]) : 2.0);
}
