// The adaptor driven in-process around a probe processor that records what reaches it: block
// splitting at automation, note and MIDI translation, reports of the processor's own changes,
// state loads, the play head, and the report queue under several producers.

#include "clap/ClapPlugin.h"
#include "clap/ParameterEventQueue.h"
#include "hosts/clap/ClapTestHost.h"
#include "tests/support/QuietProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvane::clap
{
namespace
{
    using testing::EventList;
    using testing::OutputList;
    using testing::TestHost;

    /** Outputs its "level" parameter as every sample and records each block it is given. */
    class ProbeProcessor final : public testsupport::QuietProcessor
    {
    public:
        // reversedParameters only swaps the order in which the two parameters are added, so their
        // indices swap while their identifiers stay the same. The parameter-map test relies on
        // this. The channel set picks the single output bus layout; makeMonoProbe passes mono.
        explicit ProbeProcessor (bool reversedParameters = false, juce::AudioChannelSet output = juce::AudioChannelSet::stereo())
            : QuietProcessor (BusesProperties().withOutput ("Out", output, true))
        {
            auto levelParameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level", 1 }, "Level", 0.0f, 1.0f, 0.5f);
            auto modeParameter = std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                                               juce::StringArray { "soft", "hard", "fold" }, 0);
            // The raw pointers are taken before release() hands each parameter to addParameter.
            // They stay usable for as long as the processor that now owns the parameters.
            level = levelParameter.get();
            mode = modeParameter.get();
            // The order of the addParameter calls sets each parameter's index. Forward gives level
            // at 0 and mode at 1; reversed gives the opposite.
            if (reversedParameters)
            {
                addParameter (modeParameter.release());
                addParameter (levelParameter.release());
            }
            else
            {
                addParameter (levelParameter.release());
                addParameter (modeParameter.release());
            }
        }

        // A record of one processBlock call: its length, the level read at its start, each MIDI
        // message as its sample offset plus bytes, and the play-head position if one was
        // available.
        struct Block
        {
            int numSamples = 0;
            float level = 0.0f;
            std::vector<std::pair<int, std::vector<juce::uint8>>> midi;
            juce::Optional<juce::AudioPlayHead::PositionInfo> position;
        };
        // Grows by one entry per processBlock call and is never trimmed here. Tests clear it
        // before a case that counts blocks.
        std::vector<Block> blocks;
        juce::AudioParameterFloat* level = nullptr;
        juce::AudioParameterChoice* mode = nullptr;

        using juce::AudioProcessor::processBlock;
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
        {
            Block block;
            block.numSamples = buffer.getNumSamples();
            // Read once per call. Every sample of the block is then filled with this value, so the
            // output shows which automation value was in force for each stretch.
            block.level = level->get();
            for (const auto metadata : midi)
                block.midi.emplace_back (metadata.samplePosition,
                                         std::vector<juce::uint8> (metadata.data, metadata.data + metadata.numBytes));
            // Stays empty when there is no play head or the head reports no position. The
            // transport test expects exactly that for a block run without a transport event.
            if (auto* head = getPlayHead())
                block.position = head->getPosition();
            blocks.push_back (std::move (block));

            // Filling every channel with the level turns the output buffers into a trace of
            // automation. A sample reading 0.6 was rendered in the stretch where level was 0.6.
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), level->get(), buffer.getNumSamples());
        }

        // The fixed latency of 32 is reported only once prepareToPlay runs. The latency test
        // therefore expects 0 before activation and 32 after it.
        void prepareToPlay (double, int) override { setLatencySamples (32); }
        // The state is one XML element holding the level as a double. Mode is not saved.
        void getStateInformation (juce::MemoryBlock& data) override
        {
            juce::XmlElement xml ("PROBE");
            xml.setAttribute ("level", (double) level->get());
            copyXmlToBinary (xml, data);
        }
        // If the level attribute is missing, getDoubleAttribute yields 0.0. The state test expects
        // this notifying set to produce no report back to the host.
        void setStateInformation (const void* data, int size) override
        {
            if (auto xml = getXmlFromBinary (data, size))
                level->setValueNotifyingHost ((float) xml->getDoubleAttribute ("level"));
        }

        const juce::String getName() const override { return "Probe"; }
        double getTailLengthSeconds() const override { return 0.5; }
        bool acceptsMidi() const override { return true; }
    };

    // The factories must return a plain juce::AudioProcessor*, so the typed pointer to the newest
    // probe is kept here. Each factory call overwrites it.
    ProbeProcessor* lastProbe = nullptr;

    juce::AudioProcessor* makeProbe()
    {
        lastProbe = new ProbeProcessor();
        return lastProbe;
    }

    juce::AudioProcessor* makeMonoProbe()
    {
        lastProbe = new ProbeProcessor (false, juce::AudioChannelSet::mono());
        return lastProbe;
    }

    // A feature list that holds only its terminating null.
    const char* const noFeatures[] = { nullptr };
    // One descriptor shared by every plug-in built in this file.
    const PluginDescriptor probeDescriptor { abiVersion, "test.probe", "Probe", "", "", "", "", "1", "", noFeatures };

    class ClapAdaptor : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The ClapPlugin is created with new and is never deleted directly here. TearDown's
            // destroy call is the only teardown the fixture performs.
            plugin = (new ClapPlugin (*host.clapHost(), probeDescriptor, makeProbe))->plugin();
            ASSERT_TRUE (plugin->init (plugin));
            // Read after init succeeds, by which point the factory has run and set lastProbe.
            probe = lastProbe;
            params = static_cast<const PluginParams*> (plugin->getExtension (plugin, extension::params));
            // Ids are looked up by display name rather than assumed from index order. The
            // parameter-map test shows that ids do not follow registration order.
            levelId = idOf ("Level");
            modeId = idOf ("Mode");
        }

        void TearDown() override { plugin->destroy (plugin); }

        // A linear scan over the host-visible parameter list. It returns invalidId when no name
        // matches, so a wrong name shows up as a failed comparison rather than a crash.
        Id idOf (const char* name) const
        {
            for (std::uint32_t i = 0; i < params->count (plugin); ++i)
            {
                ParamInfo info {};
                if (params->getInfo (plugin, i, &info) && std::strcmp (info.name, name) == 0)
                    return info.id;
            }
            return invalidId;
        }

        // Drains whatever reports are pending through a flush with an empty input list, and
        // returns what the host's output list received. A second call straight after returns
        // nothing, because each report is delivered once.
        std::vector<OutputList::Received> flushed()
        {
            OutputList out;
            EventList none;
            params->flush (plugin, none.input(), out.output());
            return out.events;
        }

        TestHost host;
        const Plugin* plugin = nullptr;
        const PluginParams* params = nullptr;
        ProbeProcessor* probe = nullptr;
        Id levelId = invalidId, modeId = invalidId;
    };

    using Received = OutputList::Received;
} // namespace

namespace testing
{
    // Defined in the namespace of OutputList::Received so argument-dependent lookup finds it for
    // EXPECT_EQ on vectors. Values are compared within 1e-6 because a float parameter value comes
    // back as a double. For example, 0.3f is 0.30000001192..., which is about 1.2e-8 away from
    // 0.3.
    bool operator== (const OutputList::Received& a, const OutputList::Received& b)
    {
        return a.type == b.type && a.paramId == b.paramId && std::abs (a.value - b.value) < 1.0e-6;
    }

    // Lets gtest print mismatched reports readably instead of as raw bytes.
    void PrintTo (const OutputList::Received& r, std::ostream* os)
    {
        *os << "{type " << r.type << ", id " << r.paramId << ", " << r.value << "}";
    }
} // namespace testing

//==================================================================================================
TEST_F (ClapAdaptor, HostAutomationSplitsTheBlockAtEachChange)
{
    // The maximum of 512 frames covers the 256-sample run below.
    ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, 512));
    ASSERT_TRUE (plugin->startProcessing (plugin));

    EventList events;
    events.paramValue (0, levelId, 0.1);  // at the stretch's start: no split
    events.noteOn (50, 60);
    events.paramValue (100, levelId, 0.5);
    events.paramValue (100, levelId, 0.6); // same sample: one split, last value wins
    events.noteOn (100, 62);
    events.paramValue (200, levelId, 0.9);
    events.noteOff (250, 60);

    std::vector<float> left, right;
    ASSERT_EQ (testing::runBlock (*plugin, 256, events, left, right), status::carryOn);

    // Changes at samples 100 and 200 split the 256 samples into 100, 100 and 56. The change at 0
    // falls at the stretch's start and causes no split. Each note's offset is relative to its own
    // stretch: the note-on at 100 lands at 0 in the second stretch, and the note-off at 250 lands
    // at 250 - 200 = 50 in the third.
    ASSERT_EQ (probe->blocks.size(), 3u);
    const struct { int numSamples; float level; int notePosition; } expected[] = { { 100, 0.1f, 50 }, { 100, 0.6f, 0 }, { 56, 0.9f, 50 } };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (probe->blocks[i].numSamples, expected[i].numSamples) << i;
        EXPECT_FLOAT_EQ (probe->blocks[i].level, expected[i].level) << i;
        ASSERT_EQ (probe->blocks[i].midi.size(), 1u) << i;
        EXPECT_EQ (probe->blocks[i].midi[0].first, expected[i].notePosition) << i;
    }

    // Each sample carries the value that was current at it.
    EXPECT_FLOAT_EQ (left[99], 0.1f);
    // The two changes at sample 100 collapse into one, so only the later value 0.6 is ever
    // rendered.
    EXPECT_FLOAT_EQ (left[100], 0.6f);
    EXPECT_FLOAT_EQ (right[199], 0.6f);
    EXPECT_FLOAT_EQ (right[200], 0.9f);
    EXPECT_FLOAT_EQ (left[255], 0.9f);
}

TEST_F (ClapAdaptor, NotesAndMidiReachTheProcessorAsMidi)
{
    ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, 64));

    // Builds a note event for the cases below. The 3 in its header is the sample offset at which
    // each translated message is expected to arrive in the processor's MIDI.
    const auto note = [] (std::uint16_t type, int channel, int key, double velocity, int port = 0)
    {
        return NoteEvent { { sizeof (NoteEvent), 3, coreEventSpace, type, 0 }, -1, (std::int16_t) port, (std::int16_t) channel,
                           (std::int16_t) key, velocity };
    };
    // Worked translations. Velocity 0.5 becomes 64, since 0.5 × 127 = 63.5 rounds up. Velocity 0.0
    // on a note-on becomes 1, so it is not read as a note-off. Channel -1 maps to channel 0. Key
    // -1 turns a choke into controller 120 and a note-off into controller 123 on the event's
    // channel. Key 128 and a port other than 0 are dropped.
    const struct
    {
        NoteEvent event;
        std::vector<juce::uint8> midi; // empty: dropped
    } cases[] = {
        { note (event::noteOn, 2, 60, 0.5), { 0x92, 60, 64 } },
        { note (event::noteOn, 0, 61, 0.0), { 0x90, 61, 1 } }, // still a note-on
        { note (event::noteOn, -1, 62, 1.0), { 0x90, 62, 127 } },
        { note (event::noteOff, 15, 63, 0.0), { 0x8f, 63, 0 } },
        { note (event::noteChoke, 3, -1, 0.0), { 0xb3, 120, 0 } }, // any key: all sound off, a cut
        { note (event::noteChoke, 0, 64, 0.0), { 0x80, 64, 0 } },
        { note (event::noteOff, 4, -1, 0.0), { 0xb4, 123, 0 } }, // any key: all notes off
        { note (event::noteOn, 0, 128, 1.0), {} },
        { note (event::noteOn, 0, 65, 1.0, 1), {} }, // a port we do not have
    };

    for (const auto& c : cases)
    {
        // Cleared so that each case inspects only the single block its own run produced.
        probe->blocks.clear();
        EventList events;
        events.raw (&c.event, sizeof (c.event));
        std::vector<float> left, right;
        testing::runBlock (*plugin, 8, events, left, right);
        ASSERT_EQ (probe->blocks.size(), 1u);
        if (c.midi.empty())
        {
            EXPECT_TRUE (probe->blocks[0].midi.empty());
            continue;
        }
        ASSERT_EQ (probe->blocks[0].midi.size(), 1u);
        EXPECT_EQ (probe->blocks[0].midi[0].first, 3);
        EXPECT_EQ (probe->blocks[0].midi[0].second, c.midi);
    }

    probe->blocks.clear();
    EventList raw;
    raw.midi (0, 0xc4, 5, 99);   // program change: two bytes
    raw.midi (1, 0x40, 1, 2);    // running status: dropped
    raw.midi (2, 0xe1, 0, 64);   // pitch bend: three bytes
    std::vector<float> left, right;
    testing::runBlock (*plugin, 8, raw, left, right);
    ASSERT_EQ (probe->blocks.size(), 1u);
    // Only two of the three raw messages arrive. The data-only 0x40 message has no status byte and
    // is dropped, and the program change keeps just its two bytes.
    ASSERT_EQ (probe->blocks[0].midi.size(), 2u);
    EXPECT_EQ (probe->blocks[0].midi[0].second, (std::vector<juce::uint8> { 0xc4, 5 }));
    EXPECT_EQ (probe->blocks[0].midi[1].second, (std::vector<juce::uint8> { 0xe1, 0, 64 }));
}

//==================================================================================================
TEST_F (ClapAdaptor, ProcessorChangesReachTheHostWithGestures)
{
    // Expected reports. Gesture begin and end carry no value, so they are built with 0.0.
    const auto begin = [] (Id id) { return Received { event::paramGestureBegin, id, 0.0 }; };
    const auto value = [] (Id id, double v) { return Received { event::paramValue, id, v }; };
    const auto end = [] (Id id) { return Received { event::paramGestureEnd, id, 0.0 }; };

    // A drag in the editor: its own gesture around its values.
    probe->level->beginChangeGesture();
    // Both values fall inside one editor gesture. The host should see begin, 0.3, 0.4, end in that
    // order, with no extra gesture around each value.
    probe->level->setValueNotifyingHost (0.3f);
    probe->level->setValueNotifyingHost (0.4f);
    probe->level->endChangeGesture();
    // The plug-in has not been activated, so no process call will carry these reports. The test
    // expects the plug-in to ask the host for a flush instead.
    EXPECT_GT (host.flushRequests, 0) << "an inactive plug-in asks the host for a flush";
    EXPECT_EQ (flushed(), (std::vector<Received> { begin (levelId), value (levelId, 0.3), value (levelId, 0.4), end (levelId) }));
    EXPECT_TRUE (flushed().empty());

    // A change outside any gesture (MIDI learn, a preset) becomes a gesture of its own; plain values.
    probe->mode->setValueNotifyingHost (1.0f);
    // Mode is a three-choice parameter, so a normalised 1.0 selects the last choice. The host
    // receives its plain index 2.0, not 1.0.
    EXPECT_EQ (flushed(), (std::vector<Received> { begin (modeId), value (modeId, 2.0), end (modeId) }));

    // The host's own changes are not echoed back.
    EventList hostChange;
    hostChange.paramValue (0, levelId, 0.8);
    OutputList out;
    // A change that arrives in the flush input is applied to the parameter, yet nothing comes back
    // in the output list.
    params->flush (plugin, hostChange.input(), out.output());
    EXPECT_TRUE (out.events.empty());
    EXPECT_FLOAT_EQ (probe->level->get(), 0.8f);

    // While processing, the next block carries them; a full host list keeps the rest for later.
    ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, 64));
    probe->level->setValueNotifyingHost (0.25f);
    OutputList small;
    // With room for two events, the begin and the 0.25 value fit. The end report stays queued and
    // arrives in the next block's output.
    small.capacity = 2;
    EventList none;
    std::vector<float> left, right;
    testing::runBlock (*plugin, 64, none, left, right, &small);
    EXPECT_EQ (small.events, (std::vector<Received> { begin (levelId), value (levelId, 0.25) }));
    testing::runBlock (*plugin, 64, none, left, right, &out);
    EXPECT_EQ (out.events, (std::vector<Received> { end (levelId) }));

    // Without an output list nothing is lost either.
    probe->level->setValueNotifyingHost (0.5f);
    // A flush with no lists at all must keep the pending begin, value and end. The next flush
    // therefore returns all three.
    params->flush (plugin, nullptr, nullptr);
    EXPECT_EQ (flushed().size(), 3u);
}

TEST_F (ClapAdaptor, AnOverflowingReportQueueMakesTheHostRescanValues)
{
    // Each change outside a gesture queues three reports. Integer division loses at most 2, so 3 ×
    // (capacity / 3 + 10) is at least capacity + 28 reports, which is more than the queue holds.
    const auto lone = (int) ParameterEventQueue::capacity / 3 + 10; // three reports each
    for (int i = 0; i < lone; ++i)
        probe->level->setValueNotifyingHost ((float) (i % 100) / 100.0f);

    // Overflow only requests a main-thread callback; the rescan itself waits for onMainThread.
    // What fitted is still delivered, exactly capacity reports.
    EXPECT_GT (host.callbackRequests, 0);
    EXPECT_EQ (host.rescanValueCalls, 0);
    plugin->onMainThread (plugin);
    EXPECT_EQ (host.rescanValueCalls, 1);
    EXPECT_EQ (flushed().size(), ParameterEventQueue::capacity);
}

TEST_F (ClapAdaptor, StateLoadIsNotEchoedAndLatencyChangesAreAnnounced)
{
    const auto* state = static_cast<const PluginState*> (plugin->getExtension (plugin, extension::state));
    probe->level->setValueNotifyingHost (0.75f);
    // Clears the report from the 0.75 change, so the emptiness check after the load sees only what
    // the load caused.
    flushed();

    testing::MemoryOutputStream saved (2);
    ASSERT_TRUE (state->save (plugin, saved.stream()));
    probe->level->setValueNotifyingHost (0.1f);
    flushed();

    testing::MemoryInputStream in (saved.bytes, 1);
    ASSERT_TRUE (state->load (plugin, in.stream()));
    EXPECT_FLOAT_EQ (probe->level->get(), 0.75f);
    EXPECT_TRUE (flushed().empty()) << "a host load is the host's own change";
    // Instead of echoing the loaded value as reports, the test expects a single value rescan
    // request to the host.
    EXPECT_EQ (host.rescanValueCalls, 1);

    const auto* latency = static_cast<const PluginLatency*> (plugin->getExtension (plugin, extension::latency));
    // Before any activation the adaptor reports 0, even though the probe sets 32 in prepareToPlay.
    EXPECT_EQ (latency->get (plugin), 0u);
    ASSERT_TRUE (plugin->activate (plugin, 44100.0, 1, 128));
    EXPECT_EQ (latency->get (plugin), 32u);
    // The first activation announces the change from 0 to 32 once. The reactivation below keeps 32
    // and must not announce it again.
    EXPECT_EQ (host.latencyChanges, 1);
    plugin->deactivate (plugin);
    ASSERT_TRUE (plugin->activate (plugin, 44100.0, 1, 128));
    EXPECT_EQ (host.latencyChanges, 1) << "unchanged latency is not announced again";

    // While active a new latency needs a restart; the activation after it announces the figure.
    probe->setLatencySamples (32);
    EXPECT_EQ (host.restartRequests, 0) << "the same figure needs no restart";
    probe->setLatencySamples (48);
    EXPECT_EQ (host.restartRequests, 1);
    plugin->deactivate (plugin);
    // After deactivation a new figure requests nothing; per the message below, it is reported at
    // the next activation.
    probe->setLatencySamples (64);
    EXPECT_EQ (host.restartRequests, 1) << "an inactive plug-in just reports it at activation";
}

TEST_F (ClapAdaptor, DenseMidiReachesTheProcessorWholeAndInOrder)
{
    // 4096 frames leave room for all 3000 events at one per sample, from sample 5 up to sample
    // 3004.
    constexpr std::uint32_t frames = 4096;
    ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, frames));

    // More events than the preallocated buffer holds: spread over the block, or all on one sample.
    const struct { const char* what; std::uint32_t spacing; } cases[] = { { "one per sample", 1 }, { "all on one sample", 0 } };
    for (const auto& c : cases)
    {
        probe->blocks.clear();
        constexpr int count = 3000;
        EventList events;
        for (int i = 0; i < count; ++i)
            events.midi (5 + (std::uint32_t) i * c.spacing, 0xe0, (std::uint8_t) (i & 0x7f), (std::uint8_t) (i >> 7));

        std::vector<float> left, right;
        ASSERT_EQ (testing::runBlock (*plugin, frames, events, left, right), status::carryOn);

        // The adaptor may deliver the run as several blocks, and MIDI offsets are relative to each
        // block. blockStart accumulates block lengths to turn them back into positions within the
        // run.
        int received = 0, blockStart = 0;
        for (const auto& block : probe->blocks)
        {
            for (const auto& [position, bytes] : block.midi)
            {
                ASSERT_EQ (bytes.size(), 3u);
                EXPECT_EQ (bytes[1] | (bytes[2] << 7), received) << c.what << ": in order, none lost";
                EXPECT_EQ (blockStart + position, 5 + received * (int) c.spacing) << c.what << ": at its own sample";
                ++received;
            }
            blockStart += block.numSamples;
        }
        EXPECT_EQ (received, count) << c.what;
        // The lengths of all delivered blocks must add up to the run, with no sample rendered
        // twice or skipped.
        EXPECT_EQ (blockStart, (int) frames) << c.what << ": every sample rendered once";
    }
}

TEST_F (ClapAdaptor, TheHostTransportIsThePlayHead)
{
    ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, 512));

    // Beat times are fixed-point, scaled by beatTimeFactor. The play head is expected to report
    // them divided back to quarter notes.
    TransportEvent transport {};
    transport.header = { sizeof (TransportEvent), 0, coreEventSpace, event::transport, 0 };
    transport.flags = transport::hasTempo | transport::hasBeatsTimeline | transport::hasTimeSignature | transport::isPlaying;
    transport.tempo = 140.0;
    transport.songPositionBeats = (BeatTime) (7.4921875 * beatTimeFactor);
    transport.barStart = (BeatTime) (4.0 * beatTimeFactor); // bars of 7/8 are 3.5 quarter notes
    transport.barNumber = 2;
    transport.timeSignatureNumerator = 7;
    transport.timeSignatureDenominator = 8;

    // Automation splits the block; the stretch after it sees the transport moved on, past a bar line.
    EventList split;
    split.paramValue (480, levelId, 0.3);
    std::vector<float> left, right;
    // The automation at 480 gives blocks of 480 and 32 samples. The second run carries no
    // transport, so it adds a third block that should have no position.
    testing::runBlock (*plugin, 512, split, left, right, nullptr, &transport);
    EventList none;
    testing::runBlock (*plugin, 64, none, left, right, nullptr, nullptr);

    ASSERT_EQ (probe->blocks.size(), 3u);
    const auto& position = probe->blocks[0].position;
    ASSERT_TRUE (position.hasValue());
    EXPECT_DOUBLE_EQ (*position->getBpm(), 140.0);
    EXPECT_DOUBLE_EQ (*position->getPpqPosition(), 7.4921875);
    EXPECT_DOUBLE_EQ (*position->getPpqPositionOfLastBarStart(), 4.0);
    EXPECT_EQ (*position->getBarCount(), 2);
    EXPECT_TRUE (position->getIsPlaying());
    EXPECT_EQ (position->getTimeSignature()->numerator, 7);

    const auto& later = probe->blocks[1].position;
    ASSERT_TRUE (later.hasValue());
    // 480 samples at 48 kHz last 0.01 s, which at 140 BPM is 0.02333 beats. That moves 7.4921875
    // to about 7.5155, past the bar line at 4.0 + 3.5 = 7.5, so the bar count becomes 3.
    EXPECT_NEAR (*later->getPpqPosition(), 7.4921875 + 480.0 / 48000.0 * 140.0 / 60.0, 1.0e-9);
    EXPECT_DOUBLE_EQ (*later->getPpqPositionOfLastBarStart(), 7.5);
    EXPECT_EQ (*later->getBarCount(), 3);
    EXPECT_FALSE (probe->blocks[2].position.hasValue()) << "no transport, no position";
}

TEST (ClapAdaptorPorts, AMonoProcessorOffersAMonoPort)
{
    TestHost host;
    // A plug-in of its own, outside the fixture, built around the mono probe. It reaches the probe
    // through lastProbe.
    const auto* plugin = (new ClapPlugin (*host.clapHost(), probeDescriptor, makeMonoProbe))->plugin();
    ASSERT_TRUE (plugin->init (plugin));
    const auto* ports = static_cast<const PluginAudioPorts*> (plugin->getExtension (plugin, extension::audioPorts));

    AudioPortInfo info {};
    ASSERT_TRUE (ports->get (plugin, 0, false, &info));
    EXPECT_EQ (info.channelCount, 1u);
    EXPECT_STREQ (info.portType, portMono);

    // A host that still hands over two channels gets the one rendered and the other silent.
    ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, 32));
    // Set before the run, so the one rendered channel carries 0.5 at every sample.
    lastProbe->level->setValueNotifyingHost (0.5f);
    EventList none;
    std::vector<float> left, right;
    testing::runBlock (*plugin, 32, none, left, right);
    EXPECT_FLOAT_EQ (left[31], 0.5f);
    EXPECT_FLOAT_EQ (right[31], 0.0f);
    plugin->destroy (plugin);
}

namespace
{
    /** An editor drawn at four scale steps of its 1332 x 878 canvas: whatever size it is given snaps to
        the nearest step (the average of the width and height scales; a tie keeps the smaller step). */
    class SteppedEditor final : public juce::AudioProcessorEditor
    {
    public:
        explicit SteppedEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
        {
            // The limits are 0.75 and 1.5 times the 1332 × 878 canvas, rounded: 878 × 0.75 = 658.5
            // becomes 658, and 878 × 1.5 = 1317.
            snap.setSizeLimits (999, 658, 1998, 1317);
            snap.setFixedAspectRatio (1332.0 / 878.0);
            setConstrainer (&snap);
            setResizable (true, true);
            setSize (1332, 878);
        }

    private:
        struct SnapConstrainer final : juce::ComponentBoundsConstrainer
        {
            void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                              bool top, bool left, bool bottom, bool right) override
            {
                juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);
                // Example: 1400 × 922 gives width and height scales of about 1.051 and 1.050.
                // Their average, 1.05, is nearest the 1.0 step, so the result is 1332 × 878.
                const auto wanted = ((float) bounds.getWidth() / 1332.0f + (float) bounds.getHeight() / 878.0f) / 2.0f;
                auto step = 0.75f;
                // Candidates are tried in rising order with a strict comparison, so an exact tie
                // between two steps keeps the smaller one.
                for (const auto candidate : { 1.0f, 1.25f, 1.5f })
                    if (std::abs (candidate - wanted) < std::abs (step - wanted))
                        step = candidate;
                // Rounding 878 × 1.25 = 1097.5 gives 1098, the height the resize test expects at
                // the 1.25 step.
                bounds.setSize (juce::roundToInt (1332.0f * step), juce::roundToInt (878.0f * step));
            }
        } snap;
    };

    struct SteppedEditorProcessor final : testsupport::QuietProcessor
    {
        SteppedEditorProcessor() : QuietProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo(), true)) {}
        juce::AudioProcessorEditor* createEditor() override { return new SteppedEditor (*this); }
        bool hasEditor() const override { return true; }
    };
} // namespace

TEST (ClapAdaptorGui, AHostResizesTheEditorInItsOwnSteps)
{
    TestHost host;
    const auto* plugin = (new ClapPlugin (*host.clapHost(), probeDescriptor, [] () -> juce::AudioProcessor* {
                             return new SteppedEditorProcessor();
                         }))->plugin();
    ASSERT_TRUE (plugin->init (plugin));
    const auto& gui = *static_cast<const PluginGui*> (plugin->getExtension (plugin, extension::gui));
    ASSERT_TRUE (gui.create (plugin, windowApiX11, false));
    EXPECT_TRUE (gui.canResize (plugin));

    GuiResizeHints hints {};
    ASSERT_TRUE (gui.getResizeHints (plugin, &hints));
    EXPECT_TRUE (hints.canResizeHorizontally && hints.canResizeVertically && hints.preserveAspectRatio);
    // 666 : 439 is the 1332 : 878 canvas ratio reduced by its common factor 2.
    EXPECT_EQ (hints.aspectRatioWidth, 666u);
    EXPECT_EQ (hints.aspectRatioHeight, 439u);

    struct Case
    {
        double hostScale;
        std::uint32_t width, height, adjustedWidth, adjustedHeight;
    };
    // Sizes are in host pixels. At scale 1.5, 1500 × 990 is 1000 × 660 logical, which snaps to 999
    // × 658 and returns as 1499 × 987. At scale 2.0, 3400 × 2200 is 1700 × 1100 logical, which
    // snaps to 1665 × 1098 and returns as 3330 × 2196.
    const Case cases[] = {
        { 1.0, 1400, 922, 1332, 878 },   { 1.0, 1550, 1022, 1665, 1098 }, { 1.0, 999, 658, 999, 658 },
        { 1.0, 10, 10, 999, 658 },       { 1.0, 5000, 900, 1998, 1317 },  { 1.0, 1700, 700, 1665, 1098 },
        { 2.0, 2664, 1756, 2664, 1756 }, { 2.0, 3400, 2200, 3330, 2196 }, { 1.5, 1500, 990, 1499, 987 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.hostScale) + ": " + juce::String (c.width) + " x " + juce::String (c.height));
        ASSERT_TRUE (gui.setScale (plugin, c.hostScale));
        auto width = c.width, height = c.height;
        ASSERT_TRUE (gui.adjustSize (plugin, &width, &height));
        EXPECT_EQ (width, c.adjustedWidth);
        EXPECT_EQ (height, c.adjustedHeight);

        // setSize receives the unadjusted request. The size read back must already be the snapped
        // one, not the request.
        ASSERT_TRUE (gui.setSize (plugin, c.width, c.height));
        ASSERT_TRUE (gui.getSize (plugin, &width, &height));
        EXPECT_EQ (width, c.adjustedWidth);
        EXPECT_EQ (height, c.adjustedHeight);
    }
    // The editor snapped every size itself, yet the test expects no resize request back to the
    // host.
    EXPECT_TRUE (host.resizeRequests.empty()) << "a size the host set is not asked back of it";

    gui.destroy (plugin);
    plugin->destroy (plugin);
}

//==================================================================================================
TEST (ClapParameterMap, IdsFollowIdentifiersNotOrder)
{
    // The same two parameters are registered in opposite orders, so index i names different
    // parameters in the two maps.
    ProbeProcessor forward, reversed (true);
    const ParameterMap a (forward), b (reversed);
    ASSERT_EQ (a.size(), 2);
    ASSERT_EQ (b.size(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const auto* entry = a.entryAt (i);
        // Looking up an id from one map in the other must find the parameter with the same
        // identifier, which shows the id depends on the identifier rather than the index.
        const auto* twin = b.find (entry->id);
        ASSERT_NE (twin, nullptr);
        EXPECT_EQ (twin->parameter->getParameterID(), entry->parameter->getParameterID());
    }
    EXPECT_NE (a.entryAt (0)->id, a.entryAt (1)->id);
    EXPECT_EQ (a.find (invalidId), nullptr);
}

TEST (ClapReportQueue, ManyProducersOneConsumerKeepEachProducersOrder)
{
    constexpr int producers = 3, perProducer = 20000;
    ParameterEventQueue queue;

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back ([&queue, p]
        {
            for (int n = 0; n < perProducer; ++n)
                while (! queue.push ({ ParameterReport::Kind::value, p, (double) n }))
                    std::this_thread::yield();
        });

    std::vector<double> last (producers, -1.0);
    int received = 0;
    while (received < producers * perProducer)
    {
        ParameterReport report;
        if (! queue.pop (report))
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_TRUE (juce::isPositiveAndBelow (report.parameterIndex, producers));
        // Each producer pushes 0, 1, 2, and so on, so its values must arrive strictly rising.
        // Reports from different producers may interleave freely.
        EXPECT_GT (report.plainValue, last[(size_t) report.parameterIndex]);
        last[(size_t) report.parameterIndex] = report.plainValue;
        ++received;
    }
    for (auto& t : threads)
        t.join();

    ParameterReport spare;
    // After all 60000 reports are consumed and the producers have joined, the queue is empty: pop
    // fails and front returns null.
    EXPECT_FALSE (queue.pop (spare));
    EXPECT_EQ (queue.front(), nullptr);
}
} // namespace corvane::clap
