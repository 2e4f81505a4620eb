#pragma once

// Helpers shared by the state, preset and workflow tests.

#include "processor/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <cstring>

namespace corvane::test
{
/** Points the user's application-data folder (~/.config on Linux) at a fresh temporary home. */
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome()
    {
        if (const char* home = std::getenv ("HOME"))
            previous = juce::String::fromUTF8 (home);
        root.createDirectory();
        ::setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTemporaryHome()
    {
        if (previous.isNotEmpty())
            ::setenv ("HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");
        root.setReadOnly (false, true);
        root.deleteRecursively();
    }

    juce::File config() const { return root.getChildFile (".config"); }

private:
    juce::File root { juce::File::createTempFile ("corvane-home") };
    juce::String previous;
};

/** Names parameterised cases after the name field of their case record. */
template <typename Case>
std::string caseName (const testing::TestParamInfo<Case>& caseInfo)
{
    return caseInfo.param.name;
}

inline juce::MemoryBlock chunkOf (CorvaneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline std::unique_ptr<juce::XmlElement> chunkXml (CorvaneAudioProcessor& processor)
{
    const auto block = chunkOf (processor);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

/** Raw text in the framework's chunk form, for text that must not pass through the XML writer. */
inline juce::MemoryBlock textChunk (const char* text)
{
    const auto length = std::strlen (text);
    juce::MemoryOutputStream chunk;
    chunk.writeInt (0x21324356);
    chunk.writeInt ((int) length);
    chunk.write (text, length + 1);
    return chunk.getMemoryBlock();
}

inline void loadChunk (CorvaneAudioProcessor& processor, const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

inline void loadChunk (CorvaneAudioProcessor& processor, const char* xmlText)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (xmlText));
    jassert (xml != nullptr);
    loadChunk (processor, *xml);
}

inline float plainValue (CorvaneAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

inline void setPlain (CorvaneAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline juce::XmlElement* childWithAttribute (const juce::XmlElement& parent, const char* tag, const char* attribute,
                                             const juce::String& value)
{
    for (auto* child : parent.getChildWithTagNameIterator (tag))
        if (child->getStringAttribute (attribute) == value)
            return child;
    return nullptr;
}

inline float paramValueInXml (const juce::XmlElement& root, const char* id)
{
    const auto* child = childWithAttribute (root, "PARAM", "id", id);
    return child != nullptr ? (float) child->getDoubleAttribute ("value") : std::numeric_limits<float>::quiet_NaN();
}
} // namespace corvane::test
