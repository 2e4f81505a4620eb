#pragma once

// A small CLAP host for tests: the host side of the extensions Corvane uses, recording what the
// plug-in asks of it, with event lists and memory streams to hand it.

#include "clap/ClapAbi.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace corvane::clap::testing
{
/** Host callbacks and the bookkeeping tests check. One per plug-in instance. */
class TestHost
{
public:
    TestHost();

    const Host* clapHost() const { return &host; }

    /** Runs the plug-in's timers and ready file descriptors for a while, as a host's main loop does. */
    void pump (const Plugin& plugin, int milliseconds);

    int rescanValueCalls = 0;
    int flushRequests = 0;
    int callbackRequests = 0;
    int latencyChanges = 0;
    int restartRequests = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;
    std::map<Id, std::uint32_t> timers; // id -> period
    std::set<int> fds;
    int timerRegistrations = 0, timerUnregistrations = 0, fdRegistrations = 0, fdUnregistrations = 0;
    bool refuseRegistrations = false; // timers and file descriptors alike

private:
    static TestHost& from (const Host* host) { return *static_cast<TestHost*> (host->hostData); }
    static const void* extension (const Host* host, const char* id);

    Host host {};
    Id nextTimerId = 1;
};

//==================================================================================================
/** Input events built by a test, delivered in the order added (tests add them time-sorted). */
class EventList
{
public:
    EventList();

    void noteOn (std::uint32_t time, int key, double velocity = 0.8, int channel = 0);
    void noteOff (std::uint32_t time, int key, int channel = 0);
    void midi (std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void paramValue (std::uint32_t time, Id id, double value);
    void raw (const void* event, std::size_t size); // copied as given, whatever it holds
    void clear() { storage.clear(); offsets.clear(); }

    const InputEvents* input() const { return &inputs; }

private:
    std::vector<std::uint8_t> storage;
    std::vector<std::size_t> offsets;
    InputEvents inputs {};
};

/** Output events the plug-in pushes, copied. */
class OutputList
{
public:
    OutputList();

    const OutputEvents* output() const { return &outputs; }

    struct Received
    {
        std::uint16_t type;
        Id paramId;
        double value;
    };
    std::vector<Received> events;
    int capacity = 1 << 20; // tryPush fails beyond this many events

private:
    OutputEvents outputs {};
};

/** Runs one process call with a stereo output, filled with a marker first so that untouched
    samples show. `out` may be null (the events are then dropped). */
ProcessStatus runBlock (const Plugin& plugin, std::uint32_t frames, const EventList& events, std::vector<float>& left,
                        std::vector<float>& right, OutputList* out = nullptr, const TransportEvent* transport = nullptr);

inline constexpr float untouchedSample = 123.0f;

//==================================================================================================
/** Memory streams that move at most `step` bytes per call; `failAfter` bytes then report an error. */
class MemoryOutputStream
{
public:
    explicit MemoryOutputStream (std::uint64_t step = ~0ull);
    const OutputStream* stream() const { return &out; }

    std::vector<std::uint8_t> bytes;
    std::uint64_t step;
    std::int64_t failAfter = -1;  // -1: never
    bool writeNothing = false;    // answer 0 bytes written

private:
    OutputStream out {};
};

class MemoryInputStream
{
public:
    explicit MemoryInputStream (std::vector<std::uint8_t> data, std::uint64_t step = ~0ull);
    const InputStream* stream() const { return &in; }

    std::int64_t failAfter = -1; // -1: never

private:
    std::vector<std::uint8_t> bytes;
    std::uint64_t step;
    std::size_t position = 0;
    InputStream in {};
};
} // namespace corvane::clap::testing
