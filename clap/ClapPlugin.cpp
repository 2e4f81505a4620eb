/*
 * Adapts a JUCE AudioProcessor to the CLAP plug-in ABI: static C function tables recover the
 * instance from Plugin::pluginData and forward each call to a member. init builds the message
 * framework, host event loop, processor and parameter map. activate prepares the processor and
 * sizes the render and MIDI buffers; process then turns each block's events into MIDI and
 * parameter changes, renders in sample-accurate segments and copies the result into the host's
 * buffers. In the other direction, processor listener callbacks queue parameter reports, which
 * emitReports drains into host output events during process or flush. ThreadMark scopes mark
 * host-driven changes so they are not echoed back, and saved state is the processor's chunk plus
 * an optional bypass tail.
 */
#include "clap/ClapPlugin.h"

#include "clap/ClapText.h"
#include "clap/EditorHost.h"
#include "clap/HostEventLoop.h"
#include "processor/StateChunkReader.h"
#include "processor/StateIO.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace corvane::clap
{
namespace
{
    // The largest state loadState accepts: 64 << 20, that is 67108864 bytes.
    constexpr std::size_t maxStateBytes = 64u << 20;
    // Beyond these a host is mistaken; refusing is better than allocating without end.
    constexpr std::uint32_t maxBlockFrames = 1u << 20;
    constexpr double maxSampleRate = 1.0e6;
    // Fixed MIDI buffer capacity, reserved once in activate; makeRoomForMidiAt flushes whenever
    // adding a 9-byte worst-case event would exceed it.
    constexpr int midiBufferBytes = 8192;
    // What the framework's MIDI buffer stores for one event: its time and size fields, then the message.
    constexpr int largestMidiEventBytes = (int) (sizeof (std::int32_t) + sizeof (std::uint16_t)) + 3;

    // Used by audioProcessorChanged so that markDirty and rescan are sent only from the JUCE
    // message thread.
    bool onMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }

    template <typename Event>
    const Event* eventAs (const EventHeader& header) noexcept
    {
        // Null unless the header's declared size covers the whole struct, so a truncated event is
        // never read past its end.
        return header.size >= sizeof (Event) ? reinterpret_cast<const Event*> (&header) : nullptr;
    }

    EventHeader headerFor (std::uint16_t type, std::uint32_t size)
    {
        // Output events are stamped at sample 0 of the block, in the core space, as live changes.
        return EventHeader { size, 0, coreEventSpace, type, event::isLive };
    }

    // CLAP channels 0..15 become JUCE channels 1..16; values out of range are clamped, so the -1
    // wildcard maps to channel 1.
    int midiChannelFor (std::int16_t channel) { return juce::jlimit (0, 15, (int) channel) + 1; }

    // Appends 4096-byte reads until the stream reports its end with 0. It fails on an error, on a
    // count larger than was asked, or once the total would pass maxStateBytes. On failure
    // destination may hold a partial copy, which loadState discards.
    bool readWholeStream (const InputStream& stream, juce::MemoryBlock& destination)
    {
        char chunk[4096];
        for (;;)
        {
            const auto count = stream.read (&stream, chunk, sizeof (chunk));
            if (count == 0)
                return true;
            if (count < 0 || (std::uint64_t) count > sizeof (chunk) || destination.getSize() + (std::size_t) count > maxStateBytes)
                return false;
            destination.append (chunk, (std::size_t) count);
        }
    }

    /** Hands the chunk to the processor. One that cannot say whether it took it is taken at its word. */
    bool applyStateChunk (juce::AudioProcessor& processor, const void* chunk, int size)
    {
        // dynamic_cast yields null for a processor that does not derive from StateChunkReader.
        if (auto* reader = dynamic_cast<StateChunkReader*> (&processor))
            return reader->readStateChunk (chunk, size);
        processor.setStateInformation (chunk, size);
        return true;
    }

    // The host's bypass rides after the processor's chunk, and only while it is on: a state saved with
    // it off is the chunk alone, as every earlier build saved it. A marker, then the bypass as a
    // little-endian 32-bit 1. Only these exact bytes are read back; anything else there is damage.
    constexpr std::uint8_t bypassOnTail[] = { 'B', 'Y', 'P', 'S', 1, 0, 0, 0 };

    /** Where the processor's chunk ends, from its header in the framework's binary form for XML (as
        copyXmlToBinary writes it: a magic number, the text length, the text and a terminating zero);
        nothing for a chunk in another form or one that claims more bytes than there are. */
    std::optional<std::size_t> processorChunkEnd (const juce::MemoryBlock& state)
    {
        // A magic number and a text length, each four little-endian bytes.
        constexpr std::uint64_t headerBytes = 8;
        if (state.getSize() < headerBytes || juce::ByteOrder::littleEndianInt (state.getData()) != presets::xmlChunkMagicNumber)
            return {};

        // In 64 bits, where no 32-bit length can wrap the sum.
        const auto textBytes = (std::uint64_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (state.getData(), 4));
        // Worked example: a 10-byte text gives end = 8 + 10 + 1 = 19, so the state must hold at
        // least 19 bytes and byte 18 must be zero.
        const auto end = headerBytes + textBytes + 1;
        if (end > (std::uint64_t) state.getSize() || static_cast<const std::uint8_t*> (state.getData())[end - 1] != 0)
            return {};
        return (std::size_t) end;
    }

    /** True when the state is a processor's chunk followed by exactly the tail a bypassed save writes. */
    bool endsInBypassOnTail (const juce::MemoryBlock& state)
    {
        // A chunk without a readable header never counts as bypassed, whatever bytes it ends with.
        const auto end = processorChunkEnd (state);
        return end.has_value() && state.getSize() - *end == sizeof (bypassOnTail)
               && std::memcmp (juce::addBytesToPointer (state.getData(), *end), bypassOnTail, sizeof (bypassOnTail)) == 0;
    }

    // Loops over short writes; a zero, negative or oversized count fails, so a stream that stops
    // taking bytes cannot keep the loop spinning.
    bool writeWholeStream (const OutputStream& stream, const juce::MemoryBlock& source)
    {
        auto* data = static_cast<const char*> (source.getData());
        auto remaining = (std::uint64_t) source.getSize();
        while (remaining > 0)
        {
            const auto written = stream.write (&stream, data, remaining);
            if (written <= 0 || (std::uint64_t) written > remaining)
                return false;
            data += written;
            remaining -= (std::uint64_t) written;
        }
        return true;
    }
} // namespace

//==================================================================================================
// The C tables the host calls through. Each entry finds its instance and answers with a clean
// failure when the pointer it was given is null.

struct ClapPlugin::Extensions
{
    // One static table per offered extension; extension() returns their addresses, so every
    // instance shares them.
    static const PluginAudioPorts audioPorts;
    static const PluginNotePorts notePorts;
    static const PluginParams params;
    static const PluginState state;
    static const PluginLatency latency;
    static const PluginTail tail;
    static const PluginGui gui;
    static const PluginTimerSupport timerSupport;
    static const PluginPosixFdSupport posixFdSupport;
};

const PluginAudioPorts ClapPlugin::Extensions::audioPorts {
    [] (const Plugin* p, bool isInput) -> std::uint32_t
    {
        auto* self = from (p);
        // One output port, and no input ports, once init has built the processor.
        return self != nullptr && ! isInput && self->processor != nullptr ? 1u : 0u;
    },
    [] (const Plugin* p, std::uint32_t index, bool isInput, AudioPortInfo* info)
    {
        auto* self = from (p);
        return self != nullptr && self->audioPortInfo (index, isInput, info);
    },
};

// One note input port and no note output ports, whether or not init has run.
const PluginNotePorts ClapPlugin::Extensions::notePorts {
    [] (const Plugin* p, bool isInput) -> std::uint32_t { return from (p) != nullptr && isInput ? 1u : 0u; },
    [] (const Plugin* p, std::uint32_t index, bool isInput, NotePortInfo* info)
    {
        auto* self = from (p);
        return self != nullptr && self->notePortInfo (index, isInput, info);
    },
};

const PluginParams ClapPlugin::Extensions::params {
    [] (const Plugin* p) -> std::uint32_t
    {
        auto* self = from (p);
        return self != nullptr && self->parameters != nullptr ? (std::uint32_t) self->parameters->size() : 0u;
    },
    [] (const Plugin* p, std::uint32_t index, ParamInfo* info)
    {
        auto* self = from (p);
        return self != nullptr && self->parameterInfo (index, info);
    },
    [] (const Plugin* p, Id id, double* value)
    {
        auto* self = from (p);
        return self != nullptr && self->parameterValue (id, value);
    },
    [] (const Plugin* p, Id id, double value, char* buffer, std::uint32_t capacity)
    {
        auto* self = from (p);
        return self != nullptr && self->valueToText (id, value, buffer, capacity);
    },
    [] (const Plugin* p, Id id, const char* text, double* value)
    {
        auto* self = from (p);
        return self != nullptr && self->textToValue (id, text, value);
    },
    [] (const Plugin* p, const InputEvents* in, const OutputEvents* out)
    {
        if (auto* self = from (p))
            self->flush (in, out);
    },
};

const PluginState ClapPlugin::Extensions::state {
    [] (const Plugin* p, const OutputStream* stream)
    {
        auto* self = from (p);
        return self != nullptr && self->saveState (stream);
    },
    [] (const Plugin* p, const InputStream* stream)
    {
        auto* self = from (p);
        return self != nullptr && self->loadState (stream);
    },
};

const PluginLatency ClapPlugin::Extensions::latency {
    [] (const Plugin* p) -> std::uint32_t
    {
        auto* self = from (p);
        return self != nullptr ? self->latencySamples() : 0u;
    },
};

const PluginTail ClapPlugin::Extensions::tail {
    [] (const Plugin* p) -> std::uint32_t
    {
        auto* self = from (p);
        return self != nullptr ? self->tailSamples() : 0u;
    },
};

const PluginGui ClapPlugin::Extensions::gui {
    [] (const Plugin* p, const char* api, bool isFloating)
    {
        // Only embedded (non-floating) X11 is accepted, matching the check in createGui.
        return from (p) != nullptr && api != nullptr && std::strcmp (api, windowApiX11) == 0 && ! isFloating;
    },
    [] (const Plugin* p, const char** api, bool* isFloating)
    {
        if (from (p) == nullptr || api == nullptr || isFloating == nullptr)
            return false;
        *api = windowApiX11;
        *isFloating = false;
        return true;
    },
    [] (const Plugin* p, const char* api, bool isFloating)
    {
        auto* self = from (p);
        return self != nullptr && self->createGui (api, isFloating);
    },
    [] (const Plugin* p)
    {
        if (auto* self = from (p))
            self->destroyGui();
    },
    [] (const Plugin* p, double scale)
    {
        auto* self = from (p);
        return self != nullptr && self->editorHost != nullptr && self->editorHost->setScale (scale);
    },
    [] (const Plugin* p, std::uint32_t* width, std::uint32_t* height)
    {
        auto* self = from (p);
        if (self == nullptr || self->editorHost == nullptr || width == nullptr || height == nullptr)
            return false;
        self->editorHost->getSize (*width, *height);
        return true;
    },
    [] (const Plugin* p)
    {
        auto* self = from (p);
        return self != nullptr && self->editorHost != nullptr && self->editorHost->canResize();
    },
    [] (const Plugin* p, GuiResizeHints* hints)
    {
        auto* self = from (p);
        return self != nullptr && self->editorHost != nullptr && hints != nullptr && self->editorHost->getResizeHints (*hints);
    },
    [] (const Plugin* p, std::uint32_t* width, std::uint32_t* height)
    {
        auto* self = from (p);
        return self != nullptr && self->editorHost != nullptr && width != nullptr && height != nullptr
               && self->editorHost->adjustSize (*width, *height);
    },
    [] (const Plugin* p, std::uint32_t width, std::uint32_t height)
    {
        auto* self = from (p);
        return self != nullptr && self->editorHost != nullptr && self->editorHost->setSize (width, height);
    },
    [] (const Plugin* p, const Window* window)
    {
        auto* self = from (p);
        return self != nullptr && self->setGuiParent (window);
    },
    [] (const Plugin*, const Window*) { return false; }, // floating windows are not offered
    [] (const Plugin*, const char*) {},
    [] (const Plugin* p)
    {
        auto* self = from (p);
        return self != nullptr && self->setGuiVisible (true);
    },
    [] (const Plugin* p)
    {
        auto* self = from (p);
        return self != nullptr && self->setGuiVisible (false);
    },
};

const PluginTimerSupport ClapPlugin::Extensions::timerSupport {
    [] (const Plugin* p, Id timerId)
    {
        // Timers and descriptors registered by HostEventLoop come back here; they are ignored
        // before init and after the loop is gone.
        if (auto* self = from (p); self != nullptr && self->eventLoop != nullptr)
            self->eventLoop->onTimer (timerId);
    },
};

const PluginPosixFdSupport ClapPlugin::Extensions::posixFdSupport {
    [] (const Plugin* p, int fd, std::uint32_t)
    {
        // The readiness flags are not used; the loop is told only which descriptor fired.
        if (auto* self = from (p); self != nullptr && self->eventLoop != nullptr)
            self->eventLoop->onFd (fd);
    },
};

//==================================================================================================
ClapPlugin::ClapPlugin (const Host& h, const PluginDescriptor& descriptor, ProcessorFactory factory)
    : host (h), createProcessor (factory)
{
    // The C table lives inside this object and points back to it, so the host's Plugin pointer is
    // all that is needed to reach the instance.
    clapPlugin.descriptor = &descriptor;
    clapPlugin.pluginData = this;
    clapPlugin.init = [] (const Plugin* p) { auto* self = from (p); return self != nullptr && self->init(); };
    // Deletes the whole instance, table included, so the host's Plugin pointer dangles afterwards.
    clapPlugin.destroy = [] (const Plugin* p) { delete from (p); };
    clapPlugin.activate = [] (const Plugin* p, double rate, std::uint32_t minFrames, std::uint32_t maxFramesCount)
    {
        auto* self = from (p);
        return self != nullptr && self->activate (rate, minFrames, maxFramesCount);
    };
    clapPlugin.deactivate = [] (const Plugin* p) { if (auto* self = from (p)) self->deactivate(); };
    clapPlugin.startProcessing = [] (const Plugin* p) { auto* self = from (p); return self != nullptr && self->startProcessing(); };
    clapPlugin.stopProcessing = [] (const Plugin* p) { if (auto* self = from (p)) self->stopProcessing(); };
    clapPlugin.reset = [] (const Plugin* p) { if (auto* self = from (p)) self->reset(); };
    clapPlugin.process = [] (const Plugin* p, const Process* process)
    {
        auto* self = from (p);
        // A null block is answered as a processing error.
        return self != nullptr && process != nullptr ? self->process (*process) : status::error;
    };
    clapPlugin.getExtension = [] (const Plugin* p, const char* id) -> const void*
    {
        auto* self = from (p);
        return self != nullptr && id != nullptr ? self->extension (id) : nullptr;
    };
    clapPlugin.onMainThread = [] (const Plugin* p) { if (auto* self = from (p)) self->onMainThread(); };
}

// The editor goes first, then the processor is released and unhooked before the event loop, the
// parameter map and the processor itself are destroyed. If init never built a processor, the
// remaining members are left to their own destructors.
ClapPlugin::~ClapPlugin()
{
    if (processor == nullptr)
        return;

    destroyGui();
    deactivate();
    // Removed before the parameter map is destroyed, so no listener callback reaches a
    // half-destroyed instance.
    processor->removeListener (this);
    eventLoop.reset();
    parameters.reset();
    processor.reset();
}

ClapPlugin* ClapPlugin::from (const Plugin* plugin) noexcept
{
    return plugin != nullptr ? static_cast<ClapPlugin*> (plugin->pluginData) : nullptr;
}

//==================================================================================================
bool ClapPlugin::init()
{
    // A second init on an initialised instance fails and leaves it untouched.
    if (processor != nullptr)
        return false;

    // Created first, so both are in place while the processor is constructed.
    framework.emplace();
    eventLoop = std::make_unique<HostEventLoop> (host);

    processor.reset (createProcessor != nullptr ? createProcessor() : nullptr);
    if (processor == nullptr)
        return false;

    // The map also receives the host-side bypass parameter, which is a member of this object and
    // not of the processor.
    parameters = std::make_unique<ParameterMap> (*processor, &bypass);
    const auto numProcessorParameters = processor->getParameters().size();
    // One open-gesture flag per processor parameter, indexed like the listener callbacks'
    // parameter index; every flag starts closed.
    gestureOpen = std::make_unique<std::atomic<bool>[]> ((size_t) numProcessorParameters);
    for (int i = 0; i < numProcessorParameters; ++i)
        gestureOpen[(size_t) i].store (false, std::memory_order_relaxed);

    // Host tables are fetched once; each may be null, and every use also checks the function
    // pointer.
    hostParams = hostExtension<HostParams> (host, extension::params);
    hostState = hostExtension<HostState> (host, extension::state);
    hostLatency = hostExtension<HostLatency> (host, extension::latency);

    processor->setPlayHead (&playHead);
    processor->addListener (this);
    // A negative processor latency counts as 0. This value is the baseline that activate and
    // audioProcessorChanged compare against.
    reportedLatency = (std::uint32_t) juce::jmax (0, processor->getLatencySamples());
    return true;
}

bool ClapPlugin::activate (double rate, std::uint32_t, std::uint32_t maxFramesCount)
{
    // Rejects a repeated activation and out-of-range arguments: NaN, infinite, zero or negative
    // rates, rates above one million, and maxFrames of 0 or above 1048576. minFrames is not used.
    if (processor == nullptr || active || ! std::isfinite (rate) || rate <= 0.0 || rate > maxSampleRate
        || maxFramesCount == 0 || maxFramesCount > maxBlockFrames)
        return false;

    sampleRate = rate;
    maxFrames = maxFramesCount;
    playHead.setSampleRate (rate);
    processor->setRateAndBufferSizeDetails (rate, (int) maxFrames);
    processor->prepareToPlay (rate, (int) maxFrames);

    // At least one channel, even for a processor with no outputs, and maxFrames long, so process
    // never allocates.
    renderBuffer.setSize (juce::jmax (1, processor->getMainBusNumOutputChannels()), (int) maxFrames);
    midi.ensureSize (midiBufferBytes);
    active = true;

    // A latency change made while inactive is announced to the host here, once the new value is
    // known.
    const auto latency = latencySamples();
    if (latency != reportedLatency)
    {
        reportedLatency = latency;
        if (hostLatency != nullptr && hostLatency->changed != nullptr)
            hostLatency->changed (&host);
    }
    return true;
}

void ClapPlugin::deactivate()
{
    if (! active)
        return;

    // Processing ends with activation, so a new activate must come before startProcessing succeeds
    // again.
    processing = false;
    active = false;
    processor->releaseResources();
}

bool ClapPlugin::startProcessing()
{
    // Fails while inactive.
    processing = active;
    return processing;
}

void ClapPlugin::stopProcessing() { processing = false; }

void ClapPlugin::reset()
{
    if (processor != nullptr && active)
        processor->reset();
}

const void* ClapPlugin::extension (const char* id) const
{
    // Exact string match; id is non-null here because the table entry checks it.
    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

    if (is (extension::audioPorts))     return &Extensions::audioPorts;
    if (is (extension::notePorts))      return &Extensions::notePorts;
    if (is (extension::params))         return &Extensions::params;
    if (is (extension::state))          return &Extensions::state;
    if (is (extension::latency))        return &Extensions::latency;
    if (is (extension::tail))           return &Extensions::tail;
    if (is (extension::gui))            return &Extensions::gui;
    if (is (extension::timerSupport))   return &Extensions::timerSupport;
    if (is (extension::posixFdSupport)) return &Extensions::posixFdSupport;
    return nullptr;
}

void ClapPlugin::onMainThread()
{
    // exchange clears the flag before the rescan, so a queue overflow that happens afterwards sets
    // it again for the next callback.
    if (valuesNeedRescan.exchange (false) && hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (&host, paramRescan::values);

    // A host without timers still lends us its main thread now and then.
    if (eventLoop != nullptr && ! eventLoop->isDriven())
        HostEventLoop::dispatchPending();
}

//==================================================================================================
ProcessStatus ClapPlugin::process (const Process& block)
{
    // A block longer than the size given to activate would overrun renderBuffer, so it is refused.
    if (! active || block.framesCount > maxFrames)
        return status::error;

    // Marks this thread as inside a host call, so listener callbacks triggered from here do not
    // request another flush.
    const ThreadMark::Scope inside (insideHostCallback);
    juce::ScopedNoDenormals noDenormals;

    // The block's starting transport applies from sample 0; transport events later in the list
    // move it.
    playHead.setTransport (block.transport, 0);
    midi.clear();

    // Walk the events in time order. Notes and MIDI land in the current stretch at their own
    // sample; a parameter change ends the stretch, so the processor renders up to it first and
    // then hears the new value: automation is sample-accurate without the processor knowing.
    const auto blockEnd = (int) block.framesCount;
    auto segmentStart = 0;
    const auto* in = block.inEvents;
    // A list that lacks either function is treated as empty.
    const auto count = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0u;
    for (std::uint32_t i = 0; i < count; ++i)
        if (const auto* header = in->get (in, i))
            handleInputEvent (*header, segmentStart, blockEnd);

    // Renders whatever remains after the last split, together with the MIDI collected since then.
    renderSegment (segmentStart, blockEnd);
    copyToHostOutputs (block);
    // Reports queued by listener callbacks, including ones this block triggered, go out last.
    emitReports (block.outEvents);
    return status::carryOn;
}

void ClapPlugin::handleInputEvent (const EventHeader& header, int& segmentStart, int blockEnd)
{
    if (header.spaceId != coreEventSpace)
        return;

    // Times are clamped into [segmentStart, blockEnd]. With blockEnd 256 and segmentStart 100, an
    // event stamped 40 lands at 100 and one stamped 500 at 256, so out-of-order or late events
    // never render backwards.
    const auto time = juce::jlimit (segmentStart, blockEnd, (int) juce::jmin<std::uint32_t> (header.time, (std::uint32_t) blockEnd));

    switch (header.type)
    {
        case event::paramValue:
            // Audio up to the change is rendered with the old value before the new value applies.
            endSegmentAt (time, segmentStart);
            applyParameterValue (header);
            break;

        case event::transport:
            // Only a transport event large enough for the struct is used; a shorter one is ignored
            // and does not split the segment.
            if (const auto* transport = eventAs<TransportEvent> (header))
            {
                endSegmentAt (time, segmentStart);
                playHead.setTransport (transport, time);
            }
            break;

        case event::noteOn:
        case event::noteOff:
        case event::noteChoke:
            // Offsets are relative to the current segment, because renderSegment hands the
            // processor a buffer that begins at segmentStart.
            makeRoomForMidiAt (time, segmentStart);
            addNoteEvent (header, time - segmentStart);
            break;

        case event::midi:
            makeRoomForMidiAt (time, segmentStart);
            addMidiEvent (header, time - segmentStart);
            break;

        default:
            break; // modulation, expressions, sysex and MIDI 2 are not used
    }
}

void ClapPlugin::endSegmentAt (int time, int& segmentStart)
{
    // No zero-length render here; pending MIDI stays for the next segment.
    if (time <= segmentStart)
        return;

    renderSegment (segmentStart, time);
    segmentStart = time;
}

void ClapPlugin::makeRoomForMidiAt (int time, int& segmentStart)
{
    // The buffer was sized in activate and must not grow here: when it is full, the processor
    // takes what it holds now, rendering up to this event (no samples at all when they share it).
    if (midi.data.size() + largestMidiEventBytes <= midiBufferBytes)
        return;

    // Worked example: with 8184 bytes held, 8184 + 9 exceeds 8192, so the stretch up to this event
    // is rendered and the buffer emptied before the event is added.
    renderSegment (segmentStart, time);
    segmentStart = time;
}

void ClapPlugin::renderSegment (int start, int end)
{
    const auto length = end - start;
    // A zero-length call still goes ahead when MIDI is pending, so events that share one sample
    // are delivered rather than lost.
    if (length <= 0 && midi.isEmpty())
        return;

    // Lets the play head report the position of this segment's first sample.
    playHead.moveTo (start);

    // A view onto renderBuffer that starts at sample start, without copying; the processor writes
    // its output in place.
    juce::AudioBuffer<float> stretch (renderBuffer.getArrayOfWritePointers(), renderBuffer.getNumChannels(), start,
                                      juce::jmax (0, length));
    // A suspended processor yields silence; with the host's bypass on, processBlockBypassed runs
    // instead of processBlock.
    if (processor->isSuspended())
        stretch.clear();
    else if (bypass.get())
        processor->processBlockBypassed (stretch, midi);
    else
        processor->processBlock (stretch, midi);
    // This segment has consumed the MIDI.
    midi.clear();
}

void ClapPlugin::addNoteEvent (const EventHeader& header, int sampleInSegment)
{
    const auto* note = eventAs<NoteEvent> (header);
    // Only port 0, the single declared note port, is read.
    if (note == nullptr || note->portIndex > 0)
        return;

    // A key of -1 is the ABI's wildcard: a release (All Notes Off) or a choke (All Sound Off, which
    // cuts at once) of every key on the channel.
    const auto channel = midiChannelFor (note->channel);
    if (header.type != event::noteOn && note->key < 0)
    {
        midi.addEvent (header.type == event::noteChoke ? juce::MidiMessage::allSoundOff (channel)
                                                       : juce::MidiMessage::allNotesOff (channel),
                       sampleInSegment);
        return;
    }
    if (note->key < 0 || note->key > 127)
        return;

    // A NaN or infinite velocity becomes 0; any other is clamped to 0..1.
    const auto velocity = std::isfinite (note->velocity) ? juce::jlimit (0.0f, 1.0f, (float) note->velocity) : 0.0f;
    // Worked example: velocity 0.5 becomes MIDI 64 (63.5 rounded), and velocity 0 is raised to 1.
    if (header.type == event::noteOn)
    {
        // A CLAP note-on of velocity 0 is still a note-on; MIDI would read it as a note-off.
        const auto midiVelocity = (juce::uint8) juce::jlimit (1, 127, juce::roundToInt (velocity * 127.0f));
        midi.addEvent (juce::MidiMessage::noteOn (channel, note->key, midiVelocity), sampleInSegment);
    }
    else
    {
        // The release velocity stays a float in 0..1.
        midi.addEvent (juce::MidiMessage::noteOff (channel, note->key, velocity), sampleInSegment);
    }
}

void ClapPlugin::addMidiEvent (const EventHeader& header, int sampleInSegment)
{
    const auto* message = eventAs<MidiEvent> (header);
    if (message == nullptr || message->portIndex > 0)
        return;

    const auto status = message->data[0];
    if (status < 0x80 || status == 0xf0 || status == 0xf7)
        return; // running status and sysex pieces carry no whole message

    // Length taken from the status byte and clamped to 1..3 bytes: 3 for a note-on, 2 for a
    // program change, 1 for a real-time byte.
    const auto length = juce::jlimit (1, 3, juce::MidiMessage::getMessageLengthFromFirstByte (status));
    for (int i = 1; i < length; ++i)
        if (message->data[i] >= 0x80)
            return; // a data byte with its top bit set: the message is broken, not a value above 127

    midi.addEvent (message->data, length, sampleInSegment);
}

void ClapPlugin::applyParameterValue (const EventHeader& header)
{
    const auto* change = eventAs<ParamValueEvent> (header);
    // Events shorter than the struct, and unknown ids, are dropped.
    const auto* entry = change != nullptr ? parameters->find (change->paramId) : nullptr;
    float normalised = 0.0f;
    if (entry == nullptr || ! ParameterMap::normalisedFor (*entry, change->value, normalised))
        return;

    // Marks the change as the host's own, so the listener callbacks it triggers do not report it
    // back.
    const ThreadMark::Scope applying (applyingHostChange);
    entry->parameter->setValue (normalised);
    // setValue alone does not reach listeners, so they are told explicitly; that includes this
    // adaptor's own listener, which isHostsOwnChange silences.
    entry->parameter->sendValueChangedMessageToListeners (normalised);
}

void ClapPlugin::copyToHostOutputs (const Process& block)
{
    if (block.audioOutputs == nullptr)
        return;

    const auto frames = (int) block.framesCount;
    for (std::uint32_t port = 0; port < block.audioOutputsCount; ++port)
    {
        auto& output = block.audioOutputs[port];
        // Cleared even on ports that are not written, since no channel is claimed to be constant.
        output.constantMask = 0;
        if (output.data32 == nullptr)
            continue;

        for (std::uint32_t channel = 0; channel < output.channelCount; ++channel)
        {
            auto* destination = output.data32[channel];
            if (destination == nullptr)
                continue;

            // Only the first port carries audio; its channels beyond those rendered, and every
            // channel of every other port, are zero-filled.
            if (port == 0 && (int) channel < renderBuffer.getNumChannels())
                std::memcpy (destination, renderBuffer.getReadPointer ((int) channel), sizeof (float) * (size_t) frames);
            else
                std::memset (destination, 0, sizeof (float) * (size_t) frames);
        }
    }
}

void ClapPlugin::emitReports (const OutputEvents* out)
{
    if (out == nullptr || out->tryPush == nullptr)
        return; // keep them for a call that can take them

    // A report leaves the queue only once the host has taken it, so a full host list keeps the
    // order and loses nothing.
    while (const auto* next = reports.front())
    {
        const auto* entry = parameters->findByIndex (next->parameterIndex);
        // A report whose parameter no longer resolves is dropped as if it had been pushed.
        auto pushed = true;
        if (entry != nullptr)
        {
            if (next->kind == ParameterReport::Kind::value)
            {
                // A plain value, with no note id, port, channel or key (all -1) and no cookie.
                ParamValueEvent change { headerFor (event::paramValue, sizeof (ParamValueEvent)), entry->id, nullptr, -1, -1, -1, -1,
                                         next->plainValue };
                pushed = out->tryPush (out, &change.header);
            }
            else
            {
                const auto type = next->kind == ParameterReport::Kind::gestureBegin ? event::paramGestureBegin : event::paramGestureEnd;
                ParamGestureEvent gesture { headerFor (type, sizeof (ParamGestureEvent)), entry->id };
                pushed = out->tryPush (out, &gesture.header);
            }
        }

        if (! pushed)
            return; // the host's list is full: the rest waits for the next block

        ParameterReport taken;
        reports.pop (taken);
    }
}

//==================================================================================================
std::uint32_t ClapPlugin::audioPortChannelCount() const
{
    // A processor with no output channels, or with more than two, is still declared as a mono or
    // stereo port.
    return (std::uint32_t) juce::jlimit (1, 2, processor->getMainBusNumOutputChannels());
}

bool ClapPlugin::audioPortInfo (std::uint32_t index, bool isInput, AudioPortInfo* info) const
{
    if (processor == nullptr || info == nullptr || isInput || index != 0)
        return false;

    info->id = 0;
    // Falls back to the name Out when the processor has no output bus.
    copyUtf8 (processor->getBus (false, 0) != nullptr ? processor->getBus (false, 0)->getName() : juce::String ("Out"), info->name, nameSize);
    info->flags = audioPortIsMain;
    info->channelCount = audioPortChannelCount();
    info->portType = info->channelCount == 1 ? portMono : portStereo;
    info->inPlacePair = invalidId;
    return true;
}

bool ClapPlugin::notePortInfo (std::uint32_t index, bool isInput, NotePortInfo* info) const
{
    if (info == nullptr || ! isInput || index != 0)
        return false;

    info->id = 0;
    // Accepts both CLAP note events and raw MIDI, matching handleInputEvent.
    info->supportedDialects = noteDialect::clap | noteDialect::midi;
    info->preferredDialect = noteDialect::clap;
    copyUtf8 ("Notes", info->name, nameSize);
    return true;
}

bool ClapPlugin::parameterInfo (std::uint32_t index, ParamInfo* info) const
{
    return parameters != nullptr && info != nullptr && index < (std::uint32_t) parameters->size()
           && parameters->fillInfo ((int) index, *info);
}

bool ClapPlugin::parameterValue (Id id, double* value) const
{
    // The host works in plain values while the parameter stores normalised ones, so the value is
    // converted through plainValue.
    const auto* entry = parameters != nullptr ? parameters->find (id) : nullptr;
    if (entry == nullptr || value == nullptr)
        return false;

    *value = ParameterMap::plainValue (*entry, entry->parameter->getValue());
    return true;
}

bool ClapPlugin::valueToText (Id id, double value, char* buffer, std::uint32_t capacity) const
{
    const auto* entry = parameters != nullptr ? parameters->find (id) : nullptr;
    float normalised = 0.0f;
    if (entry == nullptr || buffer == nullptr || capacity == 0 || ! ParameterMap::normalisedFor (*entry, value, normalised))
        return false;

    // Text is limited to capacity - 1 characters and never more than 1024; copyUtf8 decides
    // whether the call succeeds.
    return copyUtf8 (entry->parameter->getText (normalised, (int) juce::jmin<std::uint32_t> (capacity - 1, 1024)), buffer, capacity);
}

bool ClapPlugin::textToValue (Id id, const char* text, double* value) const
{
    const auto* entry = parameters != nullptr ? parameters->find (id) : nullptr;
    if (entry == nullptr || text == nullptr || value == nullptr)
        return false;

    // Leading and trailing whitespace is ignored, and empty text fails.
    const auto typed = juce::String::fromUTF8 (text).trim();
    if (typed.isEmpty())
        return false;

    // A non-finite result from the parameter's parser counts as failure.
    const auto normalised = entry->parameter->getValueForText (typed);
    if (! std::isfinite (normalised))
        return false;

    *value = ParameterMap::plainValue (*entry, normalised);
    return true;
}

void ClapPlugin::flush (const InputEvents* in, const OutputEvents* out)
{
    if (processor == nullptr)
        return;

    // Changes applied here happen inside a host call, so they do not trigger requestFlush.
    const ThreadMark::Scope inside (insideHostCallback);
    const auto count = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0u;
    for (std::uint32_t i = 0; i < count; ++i)
        if (const auto* header = in->get (in, i); header != nullptr && header->spaceId == coreEventSpace
                                                  && header->type == event::paramValue)
            applyParameterValue (*header);

    // Emits pending reports, including any queued since the last process call.
    emitReports (out);
}

bool ClapPlugin::saveState (const OutputStream* stream)
{
    if (processor == nullptr || stream == nullptr || stream->write == nullptr)
        return false;

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    // An empty chunk counts as a failed save.
    if (state.getSize() == 0)
        return false;

    // Only after a chunk whose header says where it ends, or a load could not tell the tail from it.
    if (bypass.get() && processorChunkEnd (state) == state.getSize())
        state.append (bypassOnTail, sizeof (bypassOnTail));
    // writeWholeStream handles partial writes.
    return writeWholeStream (*stream, state);
}

bool ClapPlugin::loadState (const InputStream* stream)
{
    if (processor == nullptr || stream == nullptr || stream->read == nullptr)
        return false;

    // Read everything first, so that a broken or short stream changes nothing, then hand the chunk to
    // the processor once: it reads it with its own guarded reader and says whether it took it, so the
    // host hears of garbage, a cut-off chunk or another plug-in's state as a failed load.
    juce::MemoryBlock state;
    // A state over the int maximum cannot be passed as the int size the processor reads.
    if (! readWholeStream (*stream, state) || state.getSize() > (std::size_t) std::numeric_limits<int>::max())
        return false;

    // The processor reads what it always read, less our tail when that is there. The bypass is on with
    // that tail and off without it, damage in its place included: the state alone decides.
    const auto bypassed = endsInBypassOnTail (state);
    // Worked example: a 27-byte state whose chunk ends at 19, followed by the 8 tail bytes, gives
    // chunkSize 19; any other ending hands every byte to the processor.
    const auto chunkSize = state.getSize() - (bypassed ? sizeof (bypassOnTail) : 0);
    {
        // Parameter changes caused by the load count as the host's own and are not reported back.
        const ThreadMark::Scope applying (loadingState);
        if (! applyStateChunk (*processor, state.getData(), (int) chunkSize))
            return false;
        // Reached only after the chunk was accepted, so a rejected chunk leaves the bypass
        // unchanged.
        bypass.setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
    }

    // The host re-reads every value instead of hearing each change separately.
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (&host, paramRescan::values);
    return true;
}

std::uint32_t ClapPlugin::latencySamples() const
{
    return processor != nullptr ? (std::uint32_t) juce::jmax (0, processor->getLatencySamples()) : 0u;
}

std::uint32_t ClapPlugin::tailSamples() const
{
    if (processor == nullptr)
        return 0;

    const auto seconds = processor->getTailLengthSeconds();
    // An infinite tail maps to the uint32 maximum; NaN, zero and negative tails map to 0.
    if (std::isinf (seconds))
        return std::numeric_limits<std::uint32_t>::max();
    if (! std::isfinite (seconds) || seconds <= 0.0)
        return 0;

    // Worked example: 0.5 s at 48000 Hz is 24000 samples; fractions round up, and results at or
    // beyond the uint32 maximum saturate.
    const auto samples = std::ceil (seconds * sampleRate);
    return samples >= (double) std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                                          : (std::uint32_t) samples;
}

//==================================================================================================
bool ClapPlugin::createGui (const char* api, bool isFloating)
{
    // Only one editor at a time, and only an embedded X11 one.
    if (processor == nullptr || editorHost != nullptr || isFloating || api == nullptr || std::strcmp (api, windowApiX11) != 0)
        return false;

    // Without a host timer or descriptors nothing would run the editor's message loop.
    if (eventLoop == nullptr || ! eventLoop->isDriven() || ! processor->hasEditor())
        return false;

    editorHost = std::make_unique<EditorHost> (*processor, host);
    // A failed editor is discarded, so a later create can try again.
    if (! editorHost->isValid())
    {
        editorHost.reset();
        return false;
    }
    return true;
}

void ClapPlugin::destroyGui()
{
    editorHost.reset();
}

bool ClapPlugin::setGuiParent (const Window* window)
{
    if (editorHost == nullptr || window == nullptr || window->api == nullptr || std::strcmp (window->api, windowApiX11) != 0)
        return false;
    // The X11 window id from the union, which the api check has just confirmed.
    return editorHost->setParent (window->x11);
}

bool ClapPlugin::setGuiVisible (bool visible)
{
    if (editorHost == nullptr)
        return false;
    editorHost->setVisible (visible);
    return true;
}

//==================================================================================================
void ClapPlugin::report (ParameterReport::Kind kind, int parameterIndex, double plainValue)
{
    // When the queue is full the report is lost; instead, the host is asked through
    // requestCallback and onMainThread to re-read every value.
    if (! reports.push ({ kind, parameterIndex, plainValue }))
    {
        // The host missed some changes: have it read every value again.
        valuesNeedRescan.store (true);
        if (host.requestCallback != nullptr)
            host.requestCallback (&host);
    }
}

bool ClapPlugin::isHostsOwnChange() const noexcept
{
    // True while this thread applies a host parameter change or loads state.
    return applyingHostChange.isCurrentThread() || loadingState.isCurrentThread();
}

void ClapPlugin::requestFlush()
{
    // Calls made inside process or flush skip the request, since that same call drains the reports
    // itself.
    if (! insideHostCallback.isCurrentThread() && hostParams != nullptr && hostParams->requestFlush != nullptr)
        hostParams->requestFlush (&host);
}

void ClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    // Changes the host caused itself, and indexes the map does not know, are not reported.
    const auto* entry = parameters != nullptr && ! isHostsOwnChange() ? parameters->findByIndex (index) : nullptr;
    if (entry == nullptr)
        return;

    // A change outside a gesture (MIDI learn, a preset) is reported as a gesture of its own.
    const auto inGesture = gestureOpen[(size_t) index].load (std::memory_order_relaxed);
    if (! inGesture)
        report (ParameterReport::Kind::gestureBegin, index);
    // Outside a gesture this queues three reports in order, begin, value and end; inside one, only
    // the value.
    report (ParameterReport::Kind::value, index, ParameterMap::plainValue (*entry, newValue));
    if (! inGesture)
        report (ParameterReport::Kind::gestureEnd, index);
    requestFlush();
}

void ClapPlugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // exchange turns a repeated begin on an already open gesture into a no-op, so the host sees
    // each begin once.
    if (isHostsOwnChange() || parameters == nullptr || parameters->findByIndex (index) == nullptr
        || gestureOpen[(size_t) index].exchange (true))
        return;

    report (ParameterReport::Kind::gestureBegin, index);
    requestFlush();
}

void ClapPlugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    // An end without a matching begin is ignored.
    if (isHostsOwnChange() || parameters == nullptr || parameters->findByIndex (index) == nullptr
        || ! gestureOpen[(size_t) index].exchange (false))
        return;

    report (ParameterReport::Kind::gestureEnd, index);
    requestFlush();
}

void ClapPlugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // While active the latency may only change across a restart; activate then announces it.
    if (details.latencyChanged && active && latencySamples() != reportedLatency && host.requestRestart != nullptr)
        host.requestRestart (&host);

    // The latency check runs before this filter, so a restart is requested from any thread; the
    // calls below run only on the message thread, and only for changes the host did not make.
    if (isHostsOwnChange() || ! onMessageThread())
        return;

    // Edits to non-parameter state make the host's saved project stale.
    if (details.nonParameterStateChanged && hostState != nullptr && hostState->markDirty != nullptr)
        hostState->markDirty (&host);

    // Parameter names or ranges changed, so the host re-reads text and info; values travel
    // separately as reports.
    if (details.parameterInfoChanged && hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (&host, paramRescan::text | paramRescan::info);
}
} // namespace corvane::clap
