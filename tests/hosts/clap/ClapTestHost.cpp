/*
 * Implements a CLAP host for tests, with callbacks that count or record what a plug-in asks of
 * them. It also supplies event lists to feed in, a collector for output events, a one-block
 * process driver and memory streams that can be throttled or made to fail. Each C-style table
 * stores a pointer back to its C++ object (hostData or context), and the static lambdas cast that
 * pointer back. Each object must therefore stay at its address while the plug-in holds its table.
 * pump drives the plug-in's timer and descriptor callbacks from the maps the registration
 * callbacks fill.
 */
#include "ClapTestHost.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <thread>

namespace corvane::clap::testing
{
//==================================================================================================
TestHost::TestHost()
{
    host.abiVersion = abiVersion;
    // from() casts hostData back in every callback, so all counters below belong to this instance
    // alone.
    host.hostData = this;
    host.name = "Corvane test host";
    host.vendor = "Parvell";
    host.url = "";
    host.version = "1.0";
    host.getExtension = extension;
    // Restart and callback requests are only counted, and requestProcess does nothing, so no work
    // is ever scheduled on the plug-in's behalf.
    host.requestRestart = [] (const Host* h) { ++from (h).restartRequests; };
    host.requestProcess = [] (const Host*) {};
    host.requestCallback = [] (const Host* h) { ++from (h).callbackRequests; };
}

// Hands out one static table per extension id, shared by all hosts; the tables hold no state
// because each callback finds its TestHost through the Host pointer it is passed.
const void* TestHost::extension (const Host*, const char* id)
{
    static const HostParams params {
        [] (const Host* h, std::uint32_t flags)
        {
            // Only rescans whose flags include the values bit are counted; other rescan kinds and
            // the clear call are ignored.
            if ((flags & paramRescan::values) != 0)
                ++from (h).rescanValueCalls;
        },
        [] (const Host*, Id, std::uint32_t) {},
        [] (const Host* h) { ++from (h).flushRequests; },
    };
    static const HostState state { [] (const Host*) {} };
    static const HostLatency latency { [] (const Host* h) { ++from (h).latencyChanges; } };
    static const HostGui gui {
        [] (const Host*) {},
        [] (const Host* h, std::uint32_t width, std::uint32_t height)
        {
            // Every resize request is recorded in order and accepted.
            from (h).resizeRequests.emplace_back (width, height);
            return true;
        },
        [] (const Host*) { return true; },
        [] (const Host*) { return true; },
        [] (const Host*, bool) {},
    };
    static const HostTimerSupport timers {
        [] (const Host* h, std::uint32_t period, Id* timerId)
        {
            auto& self = from (h);
            // Fails on a null out-pointer, a zero period or when a test sets refuseRegistrations;
            // ids start at 1 and increase, so they are never reused within one host.
            if (timerId == nullptr || period == 0 || self.refuseRegistrations)
                return false;
            *timerId = self.nextTimerId++;
            self.timers[*timerId] = period;
            ++self.timerRegistrations;
            return true;
        },
        [] (const Host* h, Id timerId)
        {
            auto& self = from (h);
            ++self.timerUnregistrations;
            // Unknown ids still count as an unregistration but report failure.
            return self.timers.erase (timerId) == 1;
        },
    };
    static const HostPosixFdSupport fds {
        [] (const Host* h, int fd, std::uint32_t)
        {
            auto& self = from (h);
            // The call is counted before the refusal check, so refused and duplicate registrations
            // count too; a descriptor already in the set is refused by insert.
            ++self.fdRegistrations;
            return ! self.refuseRegistrations && self.fds.insert (fd).second;
        },
        [] (const Host* h, int fd, std::uint32_t) { return from (h).fds.count (fd) == 1; },
        [] (const Host* h, int fd)
        {
            auto& self = from (h);
            ++self.fdUnregistrations;
            return self.fds.erase (fd) == 1;
        },
    };

    // A null id finds nothing instead of reaching strcmp.
    if (id == nullptr)
        return nullptr;
    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };
    if (is (extension::params))         return &params;
    if (is (extension::state))          return &state;
    if (is (extension::latency))        return &latency;
    if (is (extension::gui))            return &gui;
    if (is (extension::timerSupport))   return &timers;
    if (is (extension::posixFdSupport)) return &fds;
    return nullptr;
}

// Repeats until the deadline: polls the registered descriptors for up to 5 ms, then fires every
// registered timer once per pass, whatever its period.
void TestHost::pump (const Plugin& plugin, int milliseconds)
{
    // Looked up once; if the plug-in lacks an extension, that kind of callback is skipped but the
    // loop still runs out its time.
    const auto* timerSupport = static_cast<const PluginTimerSupport*> (plugin.getExtension (&plugin, extension::timerSupport));
    const auto* fdSupport = static_cast<const PluginPosixFdSupport*> (plugin.getExtension (&plugin, extension::posixFdSupport));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

    while (std::chrono::steady_clock::now() < end)
    {
        std::vector<pollfd> watched;
        for (auto fd : fds)
            watched.push_back ({ fd, POLLIN, 0 });
        // The plug-in is always told read, whatever bits revents holds.
        if (! watched.empty() && ::poll (watched.data(), watched.size(), 5) > 0 && fdSupport != nullptr)
            for (const auto& w : watched)
                if (w.revents != 0)
                    fdSupport->onFd (&plugin, w.fd, fdFlag::read);

        // Iterates a copy of the timer map, so onTimer may register or unregister timers without
        // breaking the loop.
        if (timerSupport != nullptr)
            for (const auto& [timerId, period] : std::map<Id, std::uint32_t> (timers))
                timerSupport->onTimer (&plugin, timerId);

        // Without descriptors poll is skipped, so this sleep stops the loop from spinning.
        if (watched.empty())
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

//==================================================================================================
EventList::EventList()
{
    // Both callbacks reach the list through context; get returns null for an index past the end.
    inputs.context = this;
    inputs.size = [] (const InputEvents* list) { return (std::uint32_t) static_cast<EventList*> (list->context)->offsets.size(); };
    inputs.get = [] (const InputEvents* list, std::uint32_t index) -> const EventHeader*
    {
        auto& self = *static_cast<EventList*> (list->context);
        if (index >= self.offsets.size())
            return nullptr;
        return reinterpret_cast<const EventHeader*> (self.storage.data() + self.offsets[index]);
    };
}

void EventList::raw (const void* event, std::size_t size)
{
    // Every event starts on an 8-byte boundary, as a host's list would keep it.
    const auto offset = (storage.size() + 7) & ~std::size_t { 7 };
    // At least a header's worth is reserved, and resize zero-fills what the copy leaves, so get
    // can always read a full header. Example: after a 20-byte event, the next offset is (20 + 7) &
    // ~7 = 24.
    storage.resize (offset + std::max (size, sizeof (EventHeader)));
    std::memcpy (storage.data() + offset, event, size);
    offsets.push_back (offset);
}

void EventList::noteOn (std::uint32_t time, int key, double velocity, int channel)
{
    // Note id -1 and port 0; channel and key are narrowed to 16 bits by a plain cast.
    NoteEvent note { { sizeof (NoteEvent), time, coreEventSpace, event::noteOn, 0 }, -1, 0, (std::int16_t) channel, (std::int16_t) key, velocity };
    raw (&note, sizeof (note));
}

void EventList::noteOff (std::uint32_t time, int key, int channel)
{
    NoteEvent note { { sizeof (NoteEvent), time, coreEventSpace, event::noteOff, 0 }, -1, 0, (std::int16_t) channel, (std::int16_t) key, 0.0 };
    raw (&note, sizeof (note));
}

void EventList::midi (std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    MidiEvent message { { sizeof (MidiEvent), time, coreEventSpace, event::midi, 0 }, 0, { status, data1, data2 } };
    raw (&message, sizeof (message));
}

void EventList::paramValue (std::uint32_t time, Id id, double value)
{
    // Only the parameter id is named: the cookie is null and note id, port, channel and key are
    // -1.
    ParamValueEvent change { { sizeof (ParamValueEvent), time, coreEventSpace, event::paramValue, 0 }, id, nullptr, -1, -1, -1, -1, value };
    raw (&change, sizeof (change));
}

OutputList::OutputList()
{
    outputs.context = this;
    // Refuses a null header or a push at capacity; otherwise copies the type and, for parameter
    // value and gesture events, the id and value, leaving other events with invalidId and 0.
    outputs.tryPush = [] (const OutputEvents* list, const EventHeader* header)
    {
        auto& self = *static_cast<OutputList*> (list->context);
        if ((int) self.events.size() >= self.capacity || header == nullptr)
            return false;

        Received received { header->type, invalidId, 0.0 };
        if (header->type == event::paramValue)
        {
            // The cast rests on the type field alone.
            const auto* change = reinterpret_cast<const ParamValueEvent*> (header);
            received.paramId = change->paramId;
            received.value = change->value;
        }
        else if (header->type == event::paramGestureBegin || header->type == event::paramGestureEnd)
        {
            received.paramId = reinterpret_cast<const ParamGestureEvent*> (header)->paramId;
        }
        self.events.push_back (received);
        return true;
    };
}

ProcessStatus runBlock (const Plugin& plugin, std::uint32_t frames, const EventList& events, std::vector<float>& left,
                        std::vector<float>& right, OutputList* out, const TransportEvent* transport)
{
    // Both channels are refilled with the marker on every call, so frames the plug-in skipped
    // show.
    left.assign (frames, untouchedSample);
    right.assign (frames, untouchedSample);
    float* channels[] = { left.data(), right.data() };
    AudioBuffer output { channels, nullptr, 2, 0, 0 };
    // Catches output events when out is null, so the plug-in always has a list to push to; they
    // are lost on return.
    OutputList ignored;

    Process block {};
    // The block has one two-channel output, no inputs, and no steady time.
    block.steadyTime = -1;
    block.framesCount = frames;
    block.transport = transport;
    block.audioOutputs = &output;
    block.audioOutputsCount = 1;
    block.inEvents = events.input();
    block.outEvents = (out != nullptr ? out : &ignored)->output();
    return plugin.process (&plugin, &block);
}

//==================================================================================================
MemoryOutputStream::MemoryOutputStream (std::uint64_t s) : step (s)
{
    out.context = this;
    // Returns 0 when writeNothing is set, -1 once failAfter bytes are held, otherwise appends at
    // most step bytes. The check is made only at the start of a call, so a call can overshoot:
    // with failAfter 4, a 10-byte write stores all 10 and the next call fails.
    out.write = [] (const OutputStream* stream, const void* buffer, std::uint64_t size) -> std::int64_t
    {
        auto& self = *static_cast<MemoryOutputStream*> (stream->context);
        if (self.writeNothing)
            return 0;
        if (self.failAfter >= 0 && self.bytes.size() >= (std::size_t) self.failAfter)
            return -1;

        const auto count = std::min (size, self.step);
        const auto* source = static_cast<const std::uint8_t*> (buffer);
        self.bytes.insert (self.bytes.end(), source, source + count);
        return (std::int64_t) count;
    };
}

MemoryInputStream::MemoryInputStream (std::vector<std::uint8_t> data, std::uint64_t s) : bytes (std::move (data)), step (s)
{
    in.context = this;
    // Returns -1 once position reaches failAfter, 0 at the end of the data, else at most step
    // bytes; with step 3, a 10-byte request reads 3 and the caller must loop.
    in.read = [] (const InputStream* stream, void* buffer, std::uint64_t size) -> std::int64_t
    {
        auto& self = *static_cast<MemoryInputStream*> (stream->context);
        if (self.failAfter >= 0 && self.position >= (std::size_t) self.failAfter)
            return -1;

        const auto count = std::min<std::uint64_t> ({ size, self.step, self.bytes.size() - self.position });
        if (count > 0) // an empty stream's data() may be null, which memcpy must never see
            std::memcpy (buffer, self.bytes.data() + self.position, count);
        self.position += count;
        return (std::int64_t) count;
    };
}
} // namespace corvane::clap::testing
