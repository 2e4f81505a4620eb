#pragma once

// Helpers shared by the state, preset and workflow tests.

#include "processor/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <cstring>
#include <string>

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

/** The largest state a user can make: every learn slot mapped, a full pattern, four named macros and a
    name of 240 characters with emoji, CJK and the control characters the framework writes as references. */
inline juce::MemoryBlock largestUserState()
{
    CorvaneAudioProcessor processor;
    const auto parameters = processor.getParameters();
    juce::XmlElement root ("PARAMS");
    auto* learn = root.createNewChildElement ("MIDILEARN");
    for (int cc = 0; cc < 128; ++cc)
    {
        auto* map = learn->createNewChildElement ("MAP");
        map->setAttribute ("cc", cc);
        map->setAttribute ("param", dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[cc % parameters.size()])->paramID);
    }
    auto* pattern = root.createNewChildElement ("PATTERN");
    pattern->setAttribute ("stepCount", 128);
    for (int step = 0; step < 128; ++step)
    {
        auto* element = pattern->createNewChildElement ("STEP");
        element->setAttribute ("index", step);
        element->setAttribute ("note", 36 + step % 24);
        element->setAttribute ("tie", step % 3 == 0 ? 1 : 0);
        element->setAttribute ("accent", step % 4 == 0 ? 1 : 0);
        element->setAttribute ("vel", 0.25 + (step % 7) / 10.0);
    }
    auto* macros = root.createNewChildElement ("MACROS");
    for (int index = 0; index < 4; ++index)
    {
        auto* macro = macros->createNewChildElement ("MACRO");
        macro->setAttribute ("index", index);
        macro->setAttribute ("name", juce::String::fromUTF8 ("\xe4\xbd\x8e\xf0\x9f\x8e\x9b") + juce::String (index));
        macro->setAttribute ("dest", "filterCutoff");
        macro->setAttribute ("depth", 0.5);
    }

    juce::String name;
    for (juce::juce_wchar control = 1; control < 32; ++control)
        name += juce::String::charToString (control);
    while (name.length() < 240)
        name += juce::String::fromUTF8 ("\xe4\xbd\x8e\xe9\x9f\xb3\xf0\x9f\x8e\xb8 \"&<>'");
    root.createNewChildElement ("UISTATE")->setAttribute ("presetName", name.substring (0, 240));

    loadChunk (processor, root);
    return chunkOf (processor);
}

/** A state a host may hand over that is larger than a preset file may hold: a foreign root attribute of
    5 MB, which the state reader takes and keeps, and a cutoff of 640 Hz to show that it loaded. */
inline void loadStateLargerThanAPresetFile (CorvaneAudioProcessor& processor)
{
    const auto text = "<PARAMS foreign=\"" + std::string (5 * 1024 * 1024, 'x') + "\"><PARAM id=\"filterCutoff\" value=\"640\"/></PARAMS>";
    const auto chunk = textChunk (text.c_str());
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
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
