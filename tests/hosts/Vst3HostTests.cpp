// Loads the built Corvane.vst3 through JUCE's VST3 hosting, the way a DAW scans, instantiates,
// plays and saves it, and compares what the host sees with the processor created in-process.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include "processor/CorvaneAudioProcessor.h"
#include "processor/Presets.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace juce
{
// The framework's own message pump on Linux; the modal loop helpers that wrap it are compiled out.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

#ifndef CORVANE_VST3_BUNDLE
 #error "CORVANE_VST3_BUNDLE must name the built Corvane.vst3 bundle"
#endif

namespace
{
juce::File bundle() { return juce::File (CORVANE_VST3_BUNDLE); }

/** The shared library inside the bundle, in its "Contents/<architecture>-linux" folder. */
juce::File moduleLibrary()
{
    for (const auto& entry : juce::RangedDirectoryIterator (bundle().getChildFile ("Contents"), true, "Corvane.so"))
        return entry.getFile();
    return {};
}

//==================================================================================================
// Parameters that JUCE's VST3 wrapper publishes beside the processor's own, by VST3 parameter id:
// a bypass switch (the processor has none), a program selector when there are several programs,
// and 16 channels x 130 controllers standing in for MIDI CC, pitch bend and aftertouch, which
// VST3 hosts deliver only as parameter changes.
constexpr juce::uint32 wrapperBypassId = 0x62797073;    // 'byps'
constexpr juce::uint32 wrapperProgramId = 0x70727374;   // 'prst'
constexpr juce::uint32 wrapperFirstMidiCcId = 0x6d636d00; // 'mdm\0'
constexpr int midiControllersPerChannel = 130;           // 0..127, aftertouch, pitch bend
constexpr juce::uint32 wrapperMidiCcCount = 16 * midiControllersPerChannel;

juce::uint32 vst3IdOf (const juce::AudioProcessorParameter& hosted)
{
    const auto& withId = dynamic_cast<const juce::HostedAudioProcessorParameter&> (hosted);
    return (juce::uint32) withId.getParameterID().getLargeIntValue();
}

bool isWrapperMidiCc (juce::uint32 id) { return id - wrapperFirstMidiCcId < wrapperMidiCcCount; }

bool isAddedByWrapper (juce::uint32 id)
{
    return id == wrapperBypassId || id == wrapperProgramId || isWrapperMidiCc (id);
}

/** The VST3 id JUCE derives from a parameter's string identifier (kept positive for Studio One);
    hosts store automation under it, so it must never change for an existing identifier. */
juce::uint32 expectedVst3Id (const juce::AudioProcessorParameter& own)
{
    const auto& withId = dynamic_cast<const juce::AudioProcessorParameterWithID&> (own);
    return (juce::uint32) withId.getParameterID().hashCode() & 0x7fffffffu;
}

std::vector<juce::AudioProcessorParameter*> ownParametersAsHosted (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> own;
    for (auto* parameter : plugin.getParameters())
        if (! isAddedByWrapper (vst3IdOf (*parameter)))
            own.push_back (parameter);
    return own;
}

std::unique_ptr<juce::AudioProcessor> inProcessProcessor()
{
    return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
}

/** The position of a parameter among the processor's own, which is its position among the hosted
    parameters once the wrapper's are left out. */
int indexOfOwnParameter (const juce::AudioProcessor& own, const juce::String& identifier)
{
    const auto& parameters = own.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        if (dynamic_cast<const juce::AudioProcessorParameterWithID&> (*parameters[i]).paramID == identifier)
            return i;
    return -1;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

void pumpMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (5);
}

//==================================================================================================
class Vst3Host : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        formatManager = std::make_unique<juce::AudioPluginFormatManager>();
        formatManager->addFormat (new juce::VST3PluginFormat());
        descriptions = std::make_unique<juce::OwnedArray<juce::PluginDescription>>();
        formatManager->getFormat (0)->findAllTypesForFile (*descriptions, bundle().getFullPathName());
    }

    static void TearDownTestSuite()
    {
        descriptions.reset();
        formatManager.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
        ASSERT_EQ (descriptions->size(), 1) << "scanning the bundle should find exactly one plug-in";
    }

    static const juce::PluginDescription& description() { return *descriptions->getFirst(); }

    static std::unique_ptr<juce::AudioPluginInstance> instantiate (double sampleRate = 48000.0, int blockSize = 512)
    {
        if (descriptions->size() != 1)
            return {};

        juce::String error;
        auto plugin = formatManager->createPluginInstance (description(), sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    static inline std::unique_ptr<juce::AudioPluginFormatManager> formatManager;
    static inline std::unique_ptr<juce::OwnedArray<juce::PluginDescription>> descriptions;
};

//==================================================================================================
TEST_F (Vst3Host, ScanDescribesTheInstrument)
{
    const auto& d = description();
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.name, "Corvane");
    EXPECT_EQ (d.manufacturerName, "Parvell");
    EXPECT_EQ (d.version, "0.4.0");
    EXPECT_EQ (d.category, "Instrument|Synth");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);
}

// Hosts keep the class ids in their projects; they end in the manufacturer and plug-in codes.
TEST_F (Vst3Host, FactoryPublishesAComponentAndAControllerClass)
{
    juce::DynamicLibrary library;
    ASSERT_TRUE (library.open (moduleLibrary().getFullPathName()));

    using ModuleEntry = bool (*) (void*);
    using ModuleExit = bool (*)();
    using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*) ();
    auto entry = reinterpret_cast<ModuleEntry> (library.getFunction ("ModuleEntry"));
    auto moduleExit = reinterpret_cast<ModuleExit> (library.getFunction ("ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));
    ASSERT_TRUE (entry != nullptr && moduleExit != nullptr && getFactory != nullptr);
    ASSERT_TRUE (entry (library.getNativeHandle()));

    if (auto* factory = getFactory())
    {
        Steinberg::PFactoryInfo factoryInfo;
        EXPECT_EQ (factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
        EXPECT_STREQ (factoryInfo.vendor, "Parvell");

        juce::StringArray categories;
        ASSERT_EQ (factory->countClasses(), 2);
        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info;
            ASSERT_EQ (factory->getClassInfo (i, &info), Steinberg::kResultOk);
            EXPECT_STREQ (info.name, "Corvane");
            EXPECT_EQ (juce::String (info.cid + 8, 8), "PvllCrvn");
            categories.add (info.category);
        }
        categories.sort (false);
        EXPECT_EQ (categories, juce::StringArray ("Audio Module Class", "Component Controller Class"));
        factory->release();
    }
    else
    {
        ADD_FAILURE() << "GetPluginFactory returned nothing";
    }

    EXPECT_TRUE (moduleExit());
}

TEST_F (Vst3Host, InstanceAnswersLikeTheProcessor)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    auto own = inProcessProcessor();

    EXPECT_EQ (plugin->getName(), "Corvane");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());

    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Out");
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (plugin->getBus (false, 0)->isEnabled());

    // Host programs are the processor's programs; with a single one the wrapper publishes none.
    if (own->getNumPrograms() > 1)
    {
        ASSERT_EQ (plugin->getNumPrograms(), own->getNumPrograms());
        for (int i = 0; i < own->getNumPrograms(); ++i)
            EXPECT_EQ (plugin->getProgramName (i), own->getProgramName (i)) << "program " << i;
    }
    else
    {
        EXPECT_EQ (plugin->getNumPrograms(), 0);
    }
}

TEST_F (Vst3Host, OutputBusTakesStereoOrMonoOnly)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    EXPECT_FALSE (plugin->setChannelLayoutOfBus (false, 0, juce::AudioChannelSet::create5point1()));
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    EXPECT_TRUE (plugin->setChannelLayoutOfBus (false, 0, juce::AudioChannelSet::mono()));
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::mono());

    plugin->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (1, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 110), 0);
    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        plugin->processBlock (buffer, midi);
        midi.clear();
        ASSERT_TRUE (allFinite (buffer)) << "mono block " << block;
    }
    plugin->releaseResources();
}

TEST_F (Vst3Host, WrapperAddsBypassAndMidiControllerParameters)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    auto own = inProcessProcessor();

    int bypass = 0, program = 0, midiCc = 0;
    for (auto* parameter : plugin->getParameters())
    {
        const auto id = vst3IdOf (*parameter);
        bypass += id == wrapperBypassId ? 1 : 0;
        program += id == wrapperProgramId ? 1 : 0;
        midiCc += isWrapperMidiCc (id) ? 1 : 0;
    }

    EXPECT_EQ (bypass, 1);
    ASSERT_NE (plugin->getBypassParameter(), nullptr);
    EXPECT_EQ (vst3IdOf (*plugin->getBypassParameter()), wrapperBypassId);
    EXPECT_EQ (program, own->getNumPrograms() > 1 ? 1 : 0);
    // Mod wheel, pitch bend and aftertouch reach the instrument in VST3 hosts only through these.
    EXPECT_EQ (midiCc, (int) wrapperMidiCcCount);
}

/** The plug-in as the host sees it beside a processor created in-process, with the processor's
    parameters paired with the host's view of each (the wrapper's own left out). */
class Vst3HostParameters : public Vst3Host
{
protected:
    void SetUp() override
    {
        Vst3Host::SetUp();
        ASSERT_NE (plugin, nullptr);
        hosted = ownParametersAsHosted (*plugin);
        ASSERT_EQ ((int) hosted.size(), expected.size()) << "the host sees another number of parameters";
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin = instantiate();
    std::unique_ptr<juce::AudioProcessor> own = inProcessProcessor();
    const juce::Array<juce::AudioProcessorParameter*>& expected = own->getParameters();
    std::vector<juce::AudioProcessorParameter*> hosted;
};

TEST_F (Vst3HostParameters, MatchTheProcessorsOwnList)
{
    std::set<juce::uint32> ids;
    for (auto* parameter : plugin->getParameters())
        ids.insert (vst3IdOf (*parameter));
    EXPECT_EQ ((int) ids.size(), plugin->getParameters().size()) << "VST3 parameter ids collide";

    for (int i = 0; i < expected.size(); ++i)
    {
        const auto& mine = *expected[i];
        const auto& theirs = *hosted[(size_t) i];
        SCOPED_TRACE (testing::Message() << "parameter " << i << " " << mine.getName (1024));

        EXPECT_EQ (vst3IdOf (theirs), expectedVst3Id (mine));
        EXPECT_EQ (theirs.getName (1024), mine.getName (1024));
        EXPECT_EQ (theirs.getLabel(), mine.getLabel());
        EXPECT_FLOAT_EQ (theirs.getDefaultValue(), mine.getDefaultValue());
        EXPECT_EQ (theirs.isAutomatable(), mine.isAutomatable());
        EXPECT_EQ (theirs.isDiscrete(), mine.isDiscrete());
        if (mine.isDiscrete())
        {
            EXPECT_EQ (theirs.getNumSteps(), mine.getNumSteps());
        }
    }
}

TEST_F (Vst3HostParameters, ValueTextsAndParsingCrossTheWrapperUnchanged)
{
    for (int i = 0; i < expected.size(); ++i)
    {
        const auto& mine = *expected[i];
        const auto& theirs = *hosted[(size_t) i];

        for (const auto value : { 0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 1.0f, mine.getDefaultValue() })
        {
            SCOPED_TRACE (testing::Message() << "parameter " << i << " " << mine.getName (1024) << " at " << value);
            const auto text = mine.getText (value, 1024);
            EXPECT_FALSE (text.isEmpty());
            EXPECT_EQ (theirs.getText (value, 1024), text);
            EXPECT_EQ (theirs.getValueForText (text), mine.getValueForText (text));
        }
    }
}

// What a DAW shows for a few parameters at plain values, and a name that is not ASCII.
TEST_F (Vst3HostParameters, ShowTheInstrumentsTexts)
{
    auto indexOf = [this] (const juce::String& identifier) { return indexOfOwnParameter (*own, identifier); };

    struct Case
    {
        const char* identifier;
        float plainValue;
        const char* text;
    };
    const Case cases[] = {
        { "filterCutoff", 20000.0f, "20.0 kHz" }, { "filterCutoff", 1500.0f, "1.50 kHz" },
        { "osc1Fine", 12.0f, "12.0 ct" },         { "osc1Semitone", -7.0f, "-7" },
        { "ampAttack", 0.005f, "5.0 ms" },        { "filterModel", 0.0f, "ladder" },
        { "delayEnable", 1.0f, "on" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.identifier);
        const auto index = indexOf (c.identifier);
        ASSERT_GE (index, 0);
        const auto& range = dynamic_cast<const juce::RangedAudioParameter&> (*expected[index]);
        EXPECT_EQ (hosted[(size_t) index]->getText (range.convertTo0to1 (c.plainValue), 1024), c.text);
    }

    const auto velocityToDrive = indexOf ("velToDrive");
    ASSERT_GE (velocityToDrive, 0);
    EXPECT_EQ (hosted[(size_t) velocityToDrive]->getName (1024), juce::String::fromUTF8 ("vel\xe2\x86\x92" "drive"));
}

//==================================================================================================
class Vst3HostRendering : public Vst3Host, public testing::WithParamInterface<double>
{
};

// One instance re-prepared for every block size, as when a host changes its buffer setting; the
// host sees the processor's tail and latency.
TEST_P (Vst3HostRendering, BlocksWithNotesStayFiniteAtEveryBlockSize)
{
    const auto sampleRate = GetParam();
    auto plugin = instantiate (sampleRate, 512);
    ASSERT_NE (plugin, nullptr);
    auto own = inProcessProcessor();

    for (const auto blockSize : { 1, 64, 512, 4096 })
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz, blocks of " << blockSize);
        plugin->releaseResources();
        plugin->prepareToPlay (sampleRate, blockSize);
        own->prepareToPlay (sampleRate, blockSize);
        EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 8.0);
        EXPECT_EQ (plugin->getLatencySamples(), own->getLatencySamples());

        // A quarter second: a note, a second overlapping one, bends and wheel moves, both released.
        const auto length = juce::jmax (4 * blockSize, (int) (sampleRate / 4));
        juce::MidiBuffer timeline;
        timeline.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
        timeline.addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), length / 8);
        timeline.addEvent (juce::MidiMessage::noteOn (1, 43, (juce::uint8) 127), length / 4);
        timeline.addEvent (juce::MidiMessage::pitchWheel (1, 12000), length / 3);
        timeline.addEvent (juce::MidiMessage::noteOff (1, 36), length / 2);
        timeline.addEvent (juce::MidiMessage::pitchWheel (1, 8192), 2 * length / 3);
        timeline.addEvent (juce::MidiMessage::noteOff (1, 43), 3 * length / 4);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += blockSize)
        {
            midi.clear();
            midi.addEvents (timeline, start, blockSize, -start);
            buffer.clear();
            plugin->processBlock (buffer, midi);
            ASSERT_TRUE (allFinite (buffer)) << "block starting at sample " << start;
        }
    }

    plugin->releaseResources();
}

std::string sampleRateName (const testing::TestParamInfo<double>& rate)
{
    return std::to_string ((int) rate.param) + "Hz";
}

INSTANTIATE_TEST_SUITE_P (SampleRates, Vst3HostRendering, testing::Values (44100.0, 48000.0, 96000.0), sampleRateName);

//==================================================================================================
/** Blocks of a hosted instance, played one after another, with their output kept in one left channel. */
struct BlockPlayer
{
    juce::AudioPluginInstance& plugin;
    int blockSize = 256;
    std::vector<float> left;

    void play (int blocks, const juce::MidiMessage* first = nullptr)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            if (b == 0 && first != nullptr)
                midi.addEvent (*first, 0);
            buffer.clear();
            plugin.processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
    }

    float largestStep (size_t from, size_t to) const
    {
        float largest = 0.0f;
        for (auto i = juce::jmax<size_t> (from, 1); i < juce::jmin (to, left.size()); ++i)
            largest = juce::jmax (largest, std::abs (left[i] - left[i - 1]));
        return largest;
    }

    float peak (size_t from, size_t to) const
    {
        float largest = 0.0f;
        for (auto i = from; i < juce::jmin (to, left.size()); ++i)
            largest = juce::jmax (largest, std::abs (left[i]));
        return largest;
    }
};

// The host's bypass switch, as a DAW sets it: a key released while bypassed is released (nothing
// sounds when the bypass ends), one held through it sounds on, and the output fades out and back in
// rather than stepping (the init sound is a sine, whose own steps are small).
TEST_F (Vst3Host, BypassHearsNoteOffsAndFadesInAndOut)
{
    auto plugin = instantiate (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    plugin->prepareToPlay (48000.0, 256);

    BlockPlayer player { *plugin, 256, {} };
    const auto noteOn = [] (int key) { return juce::MidiMessage::noteOn (1, key, (juce::uint8) 100); };
    const auto noteOff = [] (int key) { return juce::MidiMessage::noteOff (1, key); };
    const auto here = [&] { return player.left.size(); };

    const auto on = noteOn (36);
    player.play (20, &on);
    const auto ownStep = player.largestStep (here() - 2560, here());
    ASSERT_GT (player.peak (here() - 256, here()), 0.1f);

    bypass->setValueNotifyingHost (1.0f);
    const auto bypassedAt = here();
    player.play (4);
    EXPECT_LT (player.largestStep (bypassedAt - 256, here()), 3.0f * ownStep) << "bypass steps to silence";
    EXPECT_EQ (player.peak (here() - 256, here()), 0.0f) << "bypassed, it is not heard";

    const auto off = noteOff (36);
    player.play (100, &off); // half a second: the release is over
    bypass->setValueNotifyingHost (0.0f);
    const auto resumedAt = here();
    player.play (40);
    EXPECT_LT (player.peak (resumedAt, here()), 1.0e-5f) << "a note released while bypassed came back";

    // A key held through the bypass sounds on, and comes back without a step.
    const auto second = noteOn (43);
    player.play (20, &second);
    const auto heldStep = player.largestStep (here() - 2560, here());
    bypass->setValueNotifyingHost (1.0f);
    player.play (20);
    bypass->setValueNotifyingHost (0.0f);
    const auto heldAt = here();
    player.play (20);
    EXPECT_GT (player.peak (here() - 256, here()), 0.1f) << "the held key fell silent";
    EXPECT_LT (player.largestStep (heldAt - 256, heldAt + 512), 3.0f * heldStep) << "bypass off steps in";

    // Activated again while bypassed, it is silent from its first sample.
    bypass->setValueNotifyingHost (1.0f);
    player.play (2);
    plugin->releaseResources();
    plugin->prepareToPlay (48000.0, 256);
    const auto reactivatedAt = here();
    const auto third = noteOn (36);
    player.play (4, &third);
    EXPECT_EQ (player.peak (reactivatedAt, here()), 0.0f) << "a bypassed activation was heard";

    plugin->releaseResources();
}

// The editor opens embedded in a host window at the size the processor's own editor has.
TEST_F (Vst3Host, EditorOpensInAHostWindow)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    auto own = inProcessProcessor();
    const std::unique_ptr<juce::AudioProcessorEditor> ownEditor (own->createEditor());
    ASSERT_NE (ownEditor, nullptr);

    {
        const std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pumpMessagesFor (500);

        EXPECT_EQ (editor->getWidth(), ownEditor->getWidth());
        EXPECT_EQ (editor->getHeight(), ownEditor->getHeight());
        EXPECT_EQ (plugin->getActiveEditor(), editor.get());
    }

    pumpMessagesFor (100);
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    plugin->releaseResources();
}

//==================================================================================================
juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

/** What the plug-in's component wrote into a host's state: the processor's chunk, then the wrapper's
    private-data trailer. The host keeps it in base64 inside its own XML. */
juce::MemoryBlock componentPartOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock part;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            part.fromBase64Encoding (component->getAllSubText());
    return part;
}

/** The host's state with the component's part replaced. */
juce::MemoryBlock withComponentPart (const juce::MemoryBlock& hostState, const juce::MemoryBlock& part)
{
    juce::MemoryBlock state;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
        {
            component->deleteAllTextElements();
            component->addTextElement (part.toBase64Encoding());
            juce::AudioProcessor::copyXmlToBinary (*xml, state);
        }
    return state;
}

/** Where two host states first differ, shown in the processor's part of them (which is text). */
std::string firstDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    auto processorPart = [] (const juce::MemoryBlock& state)
    {
        const auto part = componentPartOf (state);
        return std::string (static_cast<const char*> (part.getData()), part.getSize());
    };

    const auto left = processorPart (a), right = processorPart (b);
    size_t at = 0;
    while (at < left.size() && at < right.size() && left[at] == right[at])
        ++at;
    const auto from = at > 60 ? at - 60 : 0;
    return "first: ..." + left.substr (from, 100) + "...\nthen:  ..." + right.substr (from, 100) + "...";
}

// A project saves the state; the same instance and a fresh one (the project reopened) restore it.
TEST_F (Vst3Host, SavedStateRestoresByteIdentically)
{
    auto saving = instantiate();
    auto reopened = instantiate();
    ASSERT_TRUE (saving != nullptr && reopened != nullptr);

    // Every parameter moved as host automation would, to values spread over its range.
    const auto hosted = ownParametersAsHosted (*saving);
    for (size_t i = 0; i < hosted.size(); ++i)
        hosted[i]->setValueNotifyingHost ((float) ((i * 37 + 11) % 100) / 100.0f);

    const auto saved = stateOf (*saving);
    ASSERT_GT (saved.getSize(), 0u);
    EXPECT_FALSE (stateOf (*reopened) == saved) << "the changed parameters should show in the state";

    saving->setStateInformation (saved.getData(), (int) saved.getSize());
    const auto savedAgain = stateOf (*saving);
    EXPECT_TRUE (savedAgain == saved) << firstDifference (saved, savedAgain);

    reopened->setStateInformation (saved.getData(), (int) saved.getSize());
    const auto restoredState = stateOf (*reopened);
    EXPECT_TRUE (restoredState == saved) << firstDifference (saved, restoredState);

    const auto restored = ownParametersAsHosted (*reopened);
    ASSERT_EQ (restored.size(), hosted.size());
    for (size_t i = 0; i < hosted.size(); ++i)
        EXPECT_EQ (restored[i]->getCurrentValueAsText(), hosted[i]->getCurrentValueAsText()) << "parameter " << i;
}

//==================================================================================================
/** Sets one of the processor's own parameters on a hosted instance, as host automation does. */
void setPlainValue (juce::AudioPluginInstance& plugin, const juce::String& identifier, float plainValue)
{
    const auto own = inProcessProcessor();
    const auto index = indexOfOwnParameter (*own, identifier);
    ASSERT_GE (index, 0) << identifier;
    const auto& range = dynamic_cast<const juce::RangedAudioParameter&> (*own->getParameters()[index]);
    ownParametersAsHosted (plugin)[(size_t) index]->setValueNotifyingHost (range.convertTo0to1 (plainValue));
}

/** The left channel of a held low note from a fresh start, for comparing sounds. */
std::vector<float> renderHeldNote (juce::AudioPluginInstance& plugin)
{
    plugin.prepareToPlay (48000.0, 256);
    BlockPlayer player { plugin, 256, {} };
    const auto on = juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100);
    player.play (40, &on);
    plugin.releaseResources();
    return player.left;
}

/** The processor's chunk at the start of a component's part: the framework's header with the text's
    length, the text and its terminating zero. */
juce::MemoryBlock processorChunkOf (const juce::MemoryBlock& part)
{
    const auto length = part.getSize() < 8 ? 0 : (size_t) juce::ByteOrder::littleEndianInt (part.begin() + 4);
    return { part.getData(), juce::jmin (part.getSize(), 8 + length + 1) };
}

/** The parameter values a host state holds, by identifier, as the parameters hold them (floats). */
std::map<juce::String, float> parameterValuesOf (const juce::MemoryBlock& hostState)
{
    std::map<juce::String, float> values;
    const auto chunk = processorChunkOf (componentPartOf (hostState));
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()))
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = (float) param->getDoubleAttribute ("value");
    return values;
}

//==================================================================================================
// The wrapper ends every component state with a private-data trailer: eight zero bytes, its data (the
// host's bypass), the data's size as a 64-bit number and the text "JUCEPrivateData". The size comes
// from outside like the rest: whatever it says, nothing may be read outside the state. So does the
// data: only the wrapper's own is taken, and none other may take memory or time.
constexpr size_t privateDataMarkBytes = 15;

size_t sizeFieldOffset (const juce::MemoryBlock& part) { return part.getSize() - privateDataMarkBytes - 8; }

juce::MemoryBlock withStoredPrivateDataSize (juce::MemoryBlock part, juce::uint64 size)
{
    const auto stored = juce::ByteOrder::swapIfBigEndian (size);
    std::memcpy (part.begin() + sizeFieldOffset (part), &stored, sizeof (stored));
    return part;
}

/** A stored size counted from the bytes in front of the size field. */
std::function<juce::MemoryBlock (const juce::MemoryBlock&)> storedSize (juce::int64 beyondWhatIsInFront)
{
    return [beyondWhatIsInFront] (const juce::MemoryBlock& part)
    { return withStoredPrivateDataSize (part, (juce::uint64) ((juce::int64) sizeFieldOffset (part) + beyondWhatIsInFront)); };
}

std::function<juce::MemoryBlock (const juce::MemoryBlock&)> storedSize (juce::uint64 size)
{
    return [size] (const juce::MemoryBlock& part) { return withStoredPrivateDataSize (part, size); };
}

/** A component part as the wrapper writes it, from the processor's chunk and the private data. */
juce::MemoryBlock componentPart (const juce::MemoryBlock& chunk, const juce::MemoryBlock& privateData, bool padded = true)
{
    juce::MemoryOutputStream part;
    part.write (chunk.getData(), chunk.getSize());
    if (padded)
        part.writeInt64 (0);
    part.write (privateData.getData(), privateData.getSize());
    part.writeInt64 ((juce::int64) privateData.getSize());
    part.write ("JUCEPrivateData", privateDataMarkBytes);
    return part.getMemoryBlock();
}

juce::MemoryBlock privateDataOf (const juce::MemoryBlock& part)
{
    const auto from = processorChunkOf (part).getSize() + 8;
    return { part.begin() + from, sizeFieldOffset (part) - from };
}

juce::MemoryBlock withoutZeroPadding (const juce::MemoryBlock& part)
{
    return componentPart (processorChunkOf (part), privateDataOf (part), false);
}

/** The state's private data replaced with what `write` writes, the stored size to match. */
std::function<juce::MemoryBlock (const juce::MemoryBlock&)> privateData (std::function<void (juce::OutputStream&)> write)
{
    return [write] (const juce::MemoryBlock& part)
    {
        juce::MemoryOutputStream data;
        write (data);
        return componentPart (processorChunkOf (part), data.getMemoryBlock());
    };
}

// The framework's binary form for value trees: a tree is its type, the count of its properties, each
// property's name and value, the count of its children and each child. A value is its size in bytes,
// a marker of its kind and the rest of its bytes. Counts and sizes are compressed ints.
constexpr char boolTrueMarker = 2, arrayMarker = 7, binaryMarker = 8;
constexpr int largestClaim = 0x7fffffff;

/** The wrapper's private data up to the value of its one property, the bypass. */
void writePrivateTreeUpToTheBypass (juce::OutputStream& out)
{
    out.writeString ("JUCEPrivateData");
    out.writeCompressedInt (1);
    out.writeString ("Bypass");
}

/** The wrapper's private data up to the count of its children, the bypass on. */
void writeBypassedPrivateTree (juce::OutputStream& out)
{
    writePrivateTreeUpToTheBypass (out);
    out.writeCompressedInt (1);
    out.writeByte (boolTrueMarker);
}

/** The wrapper's own private data, the bypass on. */
void writeBypassOnPrivateData (juce::OutputStream& out)
{
    writeBypassedPrivateTree (out);
    out.writeCompressedInt (0); // no children
}

/** A tree nested far deeper than any thread's stack allows the framework's recursive reader to go. */
void writeDeeplyNestedTree (juce::OutputStream& out)
{
    for (int level = 0; level < 300000; ++level)
    {
        out.writeString ("a");
        out.writeCompressedInt (0); // no properties
        out.writeCompressedInt (1); // one child
    }
    out.writeString ("a");
    out.writeCompressedInt (0);
    out.writeCompressedInt (0);
}

Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.component;
}

enum class BypassAfter
{
    asItWas,
    off,
    on
};

struct TrailerCase
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::MemoryBlock&)> tamper;
    /** True: the state's own part loads; false: the plug-in keeps its sound and the host hears so. */
    bool loads;
    /** The host's bypass after the load: what the private data says, or, when it is not the wrapper's
        own, as it was before. */
    BypassAfter bypass = BypassAfter::asItWas;
};

void PrintTo (const TrailerCase& c, std::ostream* out) { *out << c.name; }

constexpr juce::int64 megabyte = 1024 * 1024;

const TrailerCase trailerCases[] = {
    // The wrapper's own private data, the bypass off.
    { "Untouched", [] (const juce::MemoryBlock& part) { return part; }, true, BypassAfter::off },
    // Sizes that wrap the state's size past zero: the wrapper read before or after the state.
    { "WrapsPastZeroByAMegabyte", storedSize (~juce::uint64 {} - 1000007), true },
    { "LargestSize", storedSize (~juce::uint64 {}), true },
    { "AMegabyteBeyondTheState", storedSize (megabyte), true },
    { "AHundredMegabytesBeyondTheState", storedSize (100 * megabyte), true },
    { "TwoGigabytesBeyondTheState", storedSize (2048 * megabyte), true },
    // Just larger than the state.
    { "OneByteMoreThanIsInFront", storedSize (juce::int64 { 1 }), true },
    { "AllInFrontAndNoPadding", storedSize (juce::int64 { 0 }), true },
    { "LeavesTooLittleForThePadding", storedSize (juce::int64 { -4 }), true },
    // Fits, and leaves the processor nothing.
    { "LeavesTheProcessorNothing", storedSize (juce::int64 { -8 }), false },
    // Fits, and cuts the processor's chunk short: its bypass comes with the refused state, so it is not set.
    { "WithoutItsZeroPadding", withoutZeroPadding, false },
    { "SavedBypassedWithoutItsZeroPadding", [] (const juce::MemoryBlock& part) {
          juce::MemoryOutputStream bypassOn;
          writeBypassOnPrivateData (bypassOn);
          return componentPart (processorChunkOf (part), bypassOn.getMemoryBlock(), false);
      }, false },
    // Fits, and is not the wrapper's: its flag is a few dozen bytes.
    { "DeeplyNestedPrivateData", privateData (writeDeeplyNestedTree), true },
    { "TheWrappersOwnWithTheBypassOn", privateData (writeBypassOnPrivateData), true, BypassAfter::on },
    // Fits, and claims counts far beyond its bytes: the framework's reader takes each claim at its word.
    { "AnArrayOfTwoBillionValues", privateData ([] (juce::OutputStream& out) {
          writePrivateTreeUpToTheBypass (out);
          out.writeCompressedInt (1);
          out.writeByte (arrayMarker);
          out.writeCompressedInt (largestClaim);
      }), true },
    { "TwoBillionProperties", privateData ([] (juce::OutputStream& out) {
          out.writeString ("JUCEPrivateData");
          out.writeCompressedInt (largestClaim);
      }), true },
    { "TwoBillionChildrenAndOneGiven", privateData ([] (juce::OutputStream& out) {
          writeBypassedPrivateTree (out);
          out.writeCompressedInt (largestClaim);
          out.writeString ("a");
          out.writeCompressedInt (0);
          out.writeCompressedInt (0);
      }), true },
    { "BinaryDataOfTwoGigabytes", privateData ([] (juce::OutputStream& out) {
          writePrivateTreeUpToTheBypass (out);
          out.writeCompressedInt (largestClaim);
          out.writeByte (binaryMarker);
      }), true },
};

class Vst3HostTrailer : public Vst3Host, public testing::WithParamInterface<TrailerCase>
{
protected:
    /** A session's state with a sound of its own (a low cutoff), saved once for every case. */
    static const juce::MemoryBlock& savedHostState()
    {
        static const auto state = []
        {
            auto saving = instantiate();
            setPlainValue (*saving, "filterCutoff", 300.0f);
            return stateOf (*saving);
        }();
        return state;
    }
};

TEST_P (Vst3HostTrailer, LoadsTheStateOrKeepsTheSoundWithoutReadingOutsideIt)
{
    const auto& trailer = GetParam();
    const auto savedPart = componentPartOf (savedHostState());
    ASSERT_GT (savedPart.getSize(), 1000u);
    const auto tampered = trailer.tamper (savedPart);
    const auto hostState = withComponentPart (savedHostState(), tampered);

    // Through the framework's host, as a DAW opening a session, into a playing and a bypassed instance.
    for (const auto bypassedBefore : { false, true })
    {
        SCOPED_TRACE (bypassedBefore ? "bypassed before the load" : "playing before the load");
        auto opened = instantiate();
        ASSERT_NE (opened, nullptr);
        opened->getBypassParameter()->setValueNotifyingHost (bypassedBefore ? 1.0f : 0.0f);
        const auto before = processorChunkOf (componentPartOf (stateOf (*opened)));
        opened->setStateInformation (hostState.getData(), (int) hostState.getSize());

        const auto after = processorChunkOf (componentPartOf (stateOf (*opened)));
        EXPECT_TRUE (after == (trailer.loads ? processorChunkOf (savedPart) : before))
            << (trailer.loads ? firstDifference (savedHostState(), stateOf (*opened)) : "the sound changed");
        const auto bypassed = trailer.bypass == BypassAfter::asItWas ? bypassedBefore : trailer.bypass == BypassAfter::on;
        EXPECT_EQ (opened->getBypassParameter()->getValue(), bypassed ? 1.0f : 0.0f);
        opened->prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
        opened->processBlock (buffer, midi);
        EXPECT_TRUE (allFinite (buffer));
        opened->releaseResources();
    }

    // The component's own answer: a state the processor did not take is refused.
    auto direct = instantiate();
    ASSERT_NE (direct, nullptr);
    auto* component = componentOf (*direct);
    ASSERT_NE (component, nullptr);
    Steinberg::MemoryStream stream (const_cast<void*> (tampered.getData()), (Steinberg::TSize) tampered.getSize());
    EXPECT_EQ (component->setState (&stream), trailer.loads ? Steinberg::kResultTrue : Steinberg::kResultFalse);
}

INSTANTIATE_TEST_SUITE_P (Trailers, Vst3HostTrailer, testing::ValuesIn (trailerCases),
                          [] (const testing::TestParamInfo<TrailerCase>& c) { return std::string (c.param.name); });

//==================================================================================================
// A session reopened: the host restores the state, then asserts the program it remembers (Ardour
// applies its last preset again, other hosts restore their program parameter). The plug-in must sound
// and read as saved, not as the program.
TEST_F (Vst3Host, ReopenedSessionKeepsTheEditsMadeAfterChoosingAProgram)
{
    constexpr int program = 42;
    auto saving = instantiate();
    ASSERT_NE (saving, nullptr);
    ASSERT_GT (saving->getNumPrograms(), program + 1);
    saving->setCurrentProgram (program);
    setPlainValue (*saving, "filterCutoff", 300.0f);
    const auto saved = stateOf (*saving);

    auto reopened = instantiate();
    reopened->setStateInformation (saved.getData(), (int) saved.getSize());
    reopened->setCurrentProgram (program);
    EXPECT_EQ (reopened->getCurrentProgram(), program);
    EXPECT_TRUE (componentPartOf (stateOf (*reopened)) == componentPartOf (saved))
        << firstDifference (saved, stateOf (*reopened));

    const auto own = inProcessProcessor();
    const auto cutoff = (size_t) indexOfOwnParameter (*own, "filterCutoff");
    EXPECT_EQ (ownParametersAsHosted (*reopened)[cutoff]->getCurrentValueAsText(),
               ownParametersAsHosted (*saving)[cutoff]->getCurrentValueAsText());

    auto savedSound = instantiate();
    savedSound->setStateInformation (saved.getData(), (int) saved.getSize());
    auto programSound = instantiate();
    programSound->setCurrentProgram (program);
    const auto heard = renderHeldNote (*reopened);
    EXPECT_TRUE (heard == renderHeldNote (*savedSound)) << "the reopened session sounds otherwise than saved";
    EXPECT_FALSE (heard == renderHeldNote (*programSound)) << "the edit should be heard";

    // Ardour asserts the program first and restores the state after it: the values the program's load
    // left to be reported to the host must not come back over the restored ones once it plays.
    auto assertedFirst = instantiate();
    assertedFirst->setCurrentProgram (program);
    assertedFirst->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (renderHeldNote (*assertedFirst) == renderHeldNote (*savedSound)) << "the program came back as it played";
    pumpMessagesFor (100);
    EXPECT_TRUE (componentPartOf (stateOf (*assertedFirst)) == componentPartOf (saved))
        << firstDifference (saved, stateOf (*assertedFirst));
    EXPECT_EQ (ownParametersAsHosted (*assertedFirst)[cutoff]->getCurrentValueAsText(),
               ownParametersAsHosted (*saving)[cutoff]->getCurrentValueAsText());

    // Choosing another program still loads it.
    reopened->setCurrentProgram (program + 1);
    auto other = instantiate();
    other->setCurrentProgram (program + 1);
    const auto chosen = parameterValuesOf (stateOf (*reopened)), expected = parameterValuesOf (stateOf (*other));
    EXPECT_EQ (chosen.size(), expected.size());
    for (const auto& [identifier, value] : expected)
        EXPECT_FLOAT_EQ (chosen.count (identifier) ? chosen.at (identifier) : -1.0f, value) << identifier;
}

// The host's program was 42 when the browser loaded a user preset over it; the session keeps the preset.
TEST_F (Vst3Host, ReopenedSessionKeepsAUserPresetLoadedOverTheHostsProgram)
{
    constexpr int program = 42;
    const auto programs = corvane::presets::availableFactoryPresets();
    ASSERT_GT ((int) programs.size(), program);

    // The chunk the plug-in saves after such a load, made by the same processor in-process and put
    // in front of the trailer the wrapper writes.
    CorvaneAudioProcessor own;
    own.setCurrentProgram (program);
    auto preset = corvane::presets::loadEmbeddedPresetXml (programs[7].xml);
    ASSERT_NE (preset, nullptr);
    preset->setAttribute ("displayName", "night shift");
    ASSERT_TRUE (own.applyPresetXml (*preset));
    own.setPresetInfo ("night shift", corvane::presets::userSourcePrefix
                                          + corvane::presets::userPresetFolder().getChildFile ("night shift.xml").getFullPathName());
    juce::MemoryBlock chunk;
    own.getStateInformation (chunk);

    auto saving = instantiate();
    ASSERT_NE (saving, nullptr);
    saving->setCurrentProgram (program);
    const auto hostSaved = stateOf (*saving);
    const auto savingPart = componentPartOf (hostSaved);
    auto part = chunk;
    const auto trailerAt = processorChunkOf (savingPart).getSize();
    part.append (savingPart.begin() + trailerAt, savingPart.getSize() - trailerAt);
    const auto saved = withComponentPart (hostSaved, part);

    auto reopened = instantiate();
    reopened->setStateInformation (saved.getData(), (int) saved.getSize());
    reopened->setCurrentProgram (program);
    EXPECT_TRUE (processorChunkOf (componentPartOf (stateOf (*reopened))) == chunk)
        << firstDifference (saved, stateOf (*reopened));
}

// The host's bypass travels in the trailer's private data and comes back with the session.
TEST_F (Vst3Host, BypassComesBackWithTheSession)
{
    auto saving = instantiate();
    ASSERT_NE (saving, nullptr);
    saving->getBypassParameter()->setValueNotifyingHost (1.0f);
    const auto saved = stateOf (*saving);

    auto reopened = instantiate();
    reopened->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (reopened->getBypassParameter()->getValue(), 1.0f);
}
} // namespace
