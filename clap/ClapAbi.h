/*
 * Declares the C-layout structures, constants and function-pointer tables through which a CLAP
 * host and plug-in exchange events, audio blocks, parameters, state and GUI calls. The module
 * exports a PluginEntry, which yields a PluginFactory, which creates Plugin instances. Each side
 * looks up further tables by extension id string through its getExtension. Every table function
 * receives its owning struct back as the first argument, so the callee reaches its own data
 * through a context or pluginData field. The static_asserts at the end pin sizes and offsets, so a
 * layout drift fails to compile instead of corrupting calls across the boundary.
 */
#pragma once

// Our declarations of the part of the CLAP 1.2 plug-in ABI that Corvane speaks.
//
// CLAP is a plain C ABI: every structure below follows the standard's layout field for field
// (natural alignment, no packing), function pointers use the platform's C calling convention,
// and identifiers and extension names are the standard's strings. Only what the adaptor and its
// test host use is declared; the C++ names are ours.

#include <cstddef>
#include <cstdint>

namespace corvane::clap
{
using Id = std::uint32_t;
// Marks that no object is named, for example an audio port that has no in-place partner.
inline constexpr Id invalidId = 0xffffffffu;

// Capacities, terminator included, of the inline name and module arrays in the info structs below.
inline constexpr std::size_t nameSize = 256;
inline constexpr std::size_t pathSize = 1024;

// Three 32-bit parts, 12 bytes with no padding, as the static_assert at the end checks.
struct Version
{
    std::uint32_t major, minor, revision;
};

// Stamped into the descriptor and into the entry that this module exports.
inline constexpr Version abiVersion { 1, 2, 2 };

/** True when a host or plug-in built against `other` can talk to us: any 1.x or later. */
constexpr bool isCompatible (Version other) { return other.major >= 1; }

//==================================================================================================
// Events

struct EventHeader
{
    std::uint32_t size;    // of the whole event, header included
    std::uint32_t time;    // sample offset in the block
    std::uint16_t spaceId; // coreEventSpace for everything below
    std::uint16_t type;
    // Bit set built from event::isLive and event::dontRecord.
    std::uint32_t flags;
};

// Only events whose spaceId equals this are interpreted; the adaptor drops events from any other
// space.
inline constexpr std::uint16_t coreEventSpace = 0;

namespace event
{
    // Values of EventHeader::type within the core space; each selects which struct the header
    // begins.
    inline constexpr std::uint16_t noteOn = 0, noteOff = 1, noteChoke = 2, noteEnd = 3, noteExpression = 4,
                                   paramValue = 5, paramMod = 6, paramGestureBegin = 7, paramGestureEnd = 8,
                                   transport = 9, midi = 10, midiSysex = 11, midi2 = 12;

    // Bits for EventHeader::flags; every event this adaptor emits carries isLive.
    inline constexpr std::uint32_t isLive = 1u << 0, dontRecord = 1u << 1;
} // namespace event

// The header comes first, so a pointer to a note event's header can be reinterpreted as this
// struct once header.size covers it.
struct NoteEvent
{
    EventHeader header;
    std::int32_t noteId; // -1 when the host gives none
    // A key of -1 is a wildcard; the adaptor reads key -1 on a release or a choke as every key on
    // the channel.
    std::int16_t portIndex, channel, key;
    double velocity;     // 0..1
};

// Carries a plain, unnormalised value; when the adaptor reports a change it fills noteId,
// portIndex, channel and key with -1 and the cookie with null.
struct ParamValueEvent
{
    EventHeader header;
    Id paramId;
    // Pairs with ParamInfo::cookie.
    void* cookie;
    std::int32_t noteId;
    std::int16_t portIndex, channel, key;
    double value; // plain value
};

// Shared layout of gesture-begin and gesture-end events: the header plus the parameter id, 20
// bytes.
struct ParamGestureEvent
{
    EventHeader header;
    Id paramId;
};

// One short MIDI message: a status byte, then up to two data bytes; padding brings the struct to
// 24 bytes.
struct MidiEvent
{
    EventHeader header;
    std::uint16_t portIndex;
    std::uint8_t data[3];
};

using BeatTime = std::int64_t;    // fixed point, beatTimeFactor per beat
using SecondsTime = std::int64_t; // fixed point, secondsTimeFactor per second
// 2^31 units per beat, so 1.5 beats is stored as 3221225472.
inline constexpr double beatTimeFactor = 2147483648.0;
// The same scale for seconds, so 0.25 s is stored as 536870912.
inline constexpr double secondsTimeFactor = 2147483648.0;

namespace transport
{
    // Bits for TransportEvent::flags: which of its fields hold meaningful values, plus the play,
    // record, loop and pre-roll state.
    inline constexpr std::uint32_t hasTempo = 1u << 0, hasBeatsTimeline = 1u << 1, hasSecondsTimeline = 1u << 2,
                                   hasTimeSignature = 1u << 3, isPlaying = 1u << 4, isRecording = 1u << 5,
                                   isLoopActive = 1u << 6, isWithinPreRoll = 1u << 7;
} // namespace transport

// Positions use the fixed-point BeatTime and SecondsTime types; tempo is in beats per minute.
struct TransportEvent
{
    EventHeader header;
    // Bits from the transport namespace; a field counts only when its has-flag is set.
    std::uint32_t flags;
    BeatTime songPositionBeats;
    SecondsTime songPositionSeconds;
    double tempo, tempoIncrement;
    BeatTime loopStartBeats, loopEndBeats;
    SecondsTime loopStartSeconds, loopEndSeconds;
    BeatTime barStart;
    std::int32_t barNumber;
    std::uint16_t timeSignatureNumerator, timeSignatureDenominator;
};

// Read-only event list: the callee calls size, then get with indexes below that size, passing this
// struct back so the implementation can reach its context.
struct InputEvents
{
    void* context;
    std::uint32_t (*size) (const InputEvents*);
    const EventHeader* (*get) (const InputEvents*, std::uint32_t index);
};

// tryPush returns false when the host does not take the event; the adaptor then keeps the rest for
// a later call.
struct OutputEvents
{
    void* context;
    bool (*tryPush) (const OutputEvents*, const EventHeader*);
};

//==================================================================================================
// Processing

struct AudioBuffer
{
    // One pointer per channel, for 32-bit or 64-bit samples; either may be null, and the adaptor
    // writes only through data32.
    float** data32;
    double** data64;
    std::uint32_t channelCount;
    std::uint32_t latency;
    // One bit per channel, marking a channel whose samples all hold one value; the adaptor clears
    // it on every output port.
    std::uint64_t constantMask;
};

using ProcessStatus = std::int32_t;
namespace status
{
    // Results of Plugin::process. The adaptor returns error when it is inactive or the block is
    // oversized, and carryOn otherwise.
    inline constexpr ProcessStatus error = 0, carryOn = 1, carryOnIfNotQuiet = 2, tail = 3, sleep = 4;
} // namespace status

// One block for Plugin::process: framesCount samples, the buffers of each port, the transport at
// the start of the block, and the event lists.
struct Process
{
    std::int64_t steadyTime;
    std::uint32_t framesCount;
    const TransportEvent* transport;
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    std::uint32_t audioInputsCount;
    std::uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

//==================================================================================================
// Host, plug-in, factory, entry

struct Host
{
    // The host's own version; createPlugin refuses any host that isCompatible rejects.
    Version abiVersion;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Returns a host-side extension table by id string, or null; hostExtension wraps this call
    // with a null check.
    const void* (*getExtension) (const Host*, const char* extensionId);
    // Lets the plug-in ask for a restart, for a process call, or for a call to
    // Plugin::onMainThread.
    void (*requestRestart) (const Host*);
    void (*requestProcess) (const Host*);
    void (*requestCallback) (const Host*);
};

// Static description of one plug-in. Its strings must outlive every use, so the adaptor keeps its
// descriptor in static storage.
struct PluginDescriptor
{
    Version abiVersion;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated
};

// The instance table that the factory returns. pluginData carries the implementation's own
// pointer, and every function receives this table back so it can find that pointer.
struct Plugin
{
    const PluginDescriptor* descriptor;
    void* pluginData;
    // Call order: init once; then activate/deactivate pairs, with startProcessing, stopProcessing
    // and process only while active; destroy last.
    bool (*init) (const Plugin*);
    void (*destroy) (const Plugin*);
    bool (*activate) (const Plugin*, double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void (*deactivate) (const Plugin*);
    bool (*startProcessing) (const Plugin*);
    void (*stopProcessing) (const Plugin*);
    void (*reset) (const Plugin*);
    ProcessStatus (*process) (const Plugin*, const Process*);
    const void* (*getExtension) (const Plugin*, const char* extensionId);
    void (*onMainThread) (const Plugin*);
};

// Passed to PluginEntry::getFactory to obtain the PluginFactory.
inline constexpr char pluginFactoryId[] = "clap.plugin-factory";

// Descriptors are enumerated by indexes below getPluginCount; createPlugin builds an instance for
// a matching descriptor id.
struct PluginFactory
{
    std::uint32_t (*getPluginCount) (const PluginFactory*);
    const PluginDescriptor* (*getPluginDescriptor) (const PluginFactory*, std::uint32_t index);
    const Plugin* (*createPlugin) (const PluginFactory*, const Host*, const char* pluginId);
};

// Type of the module's single exported symbol; init and deinit bracket the use of getFactory.
struct PluginEntry
{
    Version abiVersion;
    bool (*init) (const char* pluginPath);
    void (*deinit)();
    const void* (*getFactory) (const char* factoryId);
};

//==================================================================================================
// Streams (state)

struct InputStream
{
    void* context;
    // Bytes read, 0 at the end of the stream, -1 on error.
    std::int64_t (*read) (const InputStream*, void* buffer, std::uint64_t size);
};

// As with InputStream, a short write is not an error, so a writer loops until every byte has been
// taken.
struct OutputStream
{
    void* context;
    // Bytes written (possibly fewer than asked), -1 on error.
    std::int64_t (*write) (const OutputStream*, const void* buffer, std::uint64_t size);
};

//==================================================================================================
// Extensions

namespace extension
{
    // Extension id strings, compared by content with strcmp in both getExtension directions.
    inline constexpr char audioPorts[] = "clap.audio-ports";
    inline constexpr char notePorts[] = "clap.note-ports";
    inline constexpr char params[] = "clap.params";
    inline constexpr char state[] = "clap.state";
    inline constexpr char latency[] = "clap.latency";
    inline constexpr char tail[] = "clap.tail";
    inline constexpr char gui[] = "clap.gui";
    inline constexpr char timerSupport[] = "clap.timer-support";
    inline constexpr char posixFdSupport[] = "clap.posix-fd-support";
    inline constexpr char threadCheck[] = "clap.thread-check";
} // namespace extension

// audio-ports
inline constexpr char portMono[] = "mono";
// Values for AudioPortInfo::portType, chosen to match the port's channel count.
inline constexpr char portStereo[] = "stereo";
// Marks the port that the host should treat as the main one.
inline constexpr std::uint32_t audioPortIsMain = 1u << 0;

// Filled in by the plug-in into memory the host owns; name is an inline array, and portType points
// to a static string.
struct AudioPortInfo
{
    Id id;
    char name[nameSize];
    std::uint32_t flags;
    std::uint32_t channelCount;
    const char* portType;
    // Id of the input port that shares buffers with this output, or invalidId for none.
    Id inPlacePair;
};

struct PluginAudioPorts
{
    std::uint32_t (*count) (const Plugin*, bool isInput);
    bool (*get) (const Plugin*, std::uint32_t index, bool isInput, AudioPortInfo* info);
};

// note-ports
namespace noteDialect
{
    // Bits naming the event formats a note port accepts; preferredDialect names a single bit from
    // the same set.
    inline constexpr std::uint32_t clap = 1u << 0, midi = 1u << 1, midiMpe = 1u << 2, midi2 = 1u << 3;
} // namespace noteDialect

struct NotePortInfo
{
    Id id;
    std::uint32_t supportedDialects;
    std::uint32_t preferredDialect;
    char name[nameSize];
};

struct PluginNotePorts
{
    std::uint32_t (*count) (const Plugin*, bool isInput);
    bool (*get) (const Plugin*, std::uint32_t index, bool isInput, NotePortInfo* info);
};

// params
namespace paramFlag
{
    // Bits for ParamInfo::flags; this header leaves the bits between them undeclared.
    inline constexpr std::uint32_t isStepped = 1u << 0, isPeriodic = 1u << 1, isHidden = 1u << 2,
                                   isReadOnly = 1u << 3, isBypass = 1u << 4, isAutomatable = 1u << 5,
                                   isModulatable = 1u << 10, requiresProcess = 1u << 15, isEnum = 1u << 16;
} // namespace paramFlag

namespace paramRescan
{
    // Bits for HostParams::rescan saying what the host must re-read: values, display text, info,
    // or everything.
    inline constexpr std::uint32_t values = 1u << 0, text = 1u << 1, info = 1u << 2, all = 1u << 3;
} // namespace paramRescan

// Filled in per parameter; min, max and default use the same plain units as ParamValueEvent::value
// and PluginParams::getValue.
struct ParamInfo
{
    Id id;
    std::uint32_t flags;
    void* cookie;
    char name[nameSize];
    char module[pathSize];
    double minValue, maxValue, defaultValue; // plain values
};

// Parameter access for the host; flush applies input events and emits output events outside
// process.
struct PluginParams
{
    std::uint32_t (*count) (const Plugin*);
    bool (*getInfo) (const Plugin*, std::uint32_t index, ParamInfo* info);
    bool (*getValue) (const Plugin*, Id paramId, double* value);
    // Writes zero-terminated text into at most capacity bytes, terminator included.
    bool (*valueToText) (const Plugin*, Id paramId, double value, char* buffer, std::uint32_t capacity);
    bool (*textToValue) (const Plugin*, Id paramId, const char* text, double* value);
    void (*flush) (const Plugin*, const InputEvents* in, const OutputEvents* out);
};

struct HostParams
{
    void (*rescan) (const Host*, std::uint32_t rescanFlags);
    void (*clear) (const Host*, Id paramId, std::uint32_t clearFlags);
    void (*requestFlush) (const Host*);
};

// state
struct PluginState
{
    bool (*save) (const Plugin*, const OutputStream*);
    bool (*load) (const Plugin*, const InputStream*);
};

// Tells the host that its saved state no longer matches the plug-in.
struct HostState
{
    void (*markDirty) (const Host*);
};

// latency and tail
struct PluginLatency
{
    // Latency in samples; the adaptor changes the reported value only across an activation.
    std::uint32_t (*get) (const Plugin*);
};

struct HostLatency
{
    void (*changed) (const Host*);
};

struct PluginTail
{
    // Tail length in samples; the adaptor returns the uint32 maximum for an infinite tail.
    std::uint32_t (*get) (const Plugin*);
};

// gui
inline constexpr char windowApiX11[] = "x11";

// A native window handle tagged by api; which union member is valid depends on api, and for X11 it
// is the window id in x11.
struct Window
{
    const char* api;
    union
    {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

struct GuiResizeHints
{
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    std::uint32_t aspectRatioWidth;
    std::uint32_t aspectRatioHeight;
};

// Embedded-GUI calls; the adaptor accepts only X11 windows, and only non-floating ones.
struct PluginGui
{
    bool (*isApiSupported) (const Plugin*, const char* api, bool isFloating);
    bool (*getPreferredApi) (const Plugin*, const char** api, bool* isFloating);
    bool (*create) (const Plugin*, const char* api, bool isFloating);
    void (*destroy) (const Plugin*);
    bool (*setScale) (const Plugin*, double scale);
    bool (*getSize) (const Plugin*, std::uint32_t* width, std::uint32_t* height);
    bool (*canResize) (const Plugin*);
    bool (*getResizeHints) (const Plugin*, GuiResizeHints* hints);
    bool (*adjustSize) (const Plugin*, std::uint32_t* width, std::uint32_t* height);
    bool (*setSize) (const Plugin*, std::uint32_t width, std::uint32_t height);
    bool (*setParent) (const Plugin*, const Window* window);
    bool (*setTransient) (const Plugin*, const Window* window);
    void (*suggestTitle) (const Plugin*, const char* title);
    bool (*show) (const Plugin*);
    bool (*hide) (const Plugin*);
};

struct HostGui
{
    void (*resizeHintsChanged) (const Host*);
    bool (*requestResize) (const Host*, std::uint32_t width, std::uint32_t height);
    bool (*requestShow) (const Host*);
    bool (*requestHide) (const Host*);
    void (*closed) (const Host*, bool wasDestroyed);
};

// timer-support
struct PluginTimerSupport
{
    // Called on each expiry of a timer registered through HostTimerSupport.
    void (*onTimer) (const Plugin*, Id timerId);
};

struct HostTimerSupport
{
    // On success, registerTimer writes the new timer's id through timerId.
    bool (*registerTimer) (const Host*, std::uint32_t periodMs, Id* timerId);
    bool (*unregisterTimer) (const Host*, Id timerId);
};

// posix-fd-support
namespace fdFlag
{
    // Readiness bits passed to onFd and to registerFd and modifyFd.
    inline constexpr std::uint32_t read = 1u << 0, write = 1u << 1, error = 1u << 2;
} // namespace fdFlag

struct PluginPosixFdSupport
{
    void (*onFd) (const Plugin*, int fd, std::uint32_t flags);
};

struct HostPosixFdSupport
{
    bool (*registerFd) (const Host*, int fd, std::uint32_t flags);
    bool (*modifyFd) (const Host*, int fd, std::uint32_t flags);
    bool (*unregisterFd) (const Host*, int fd);
};

// thread-check
struct HostThreadCheck
{
    bool (*isMainThread) (const Host*);
    bool (*isAudioThread) (const Host*);
};

/** A host's extension by id, or null when the host does not offer it (or offers no look-up). */
template <typename Extension>
const Extension* hostExtension (const Host& host, const char* id)
{
    // Returns null both when the host has no look-up function and when the look-up finds nothing;
    // callers still check each function pointer inside the table.
    return host.getExtension != nullptr ? static_cast<const Extension*> (host.getExtension (&host, id)) : nullptr;
}

// Layout checks against the standard's x86-64 sizes.
static_assert (sizeof (EventHeader) == 16);
// Worked example: the 16-byte header, then noteId (4 bytes) and three int16 fields (6 bytes),
// reach 26; padding to 32 aligns velocity, giving 40.
static_assert (sizeof (NoteEvent) == 40);
static_assert (sizeof (ParamValueEvent) == 56);
static_assert (sizeof (ParamGestureEvent) == 20);
static_assert (sizeof (MidiEvent) == 24);
static_assert (sizeof (TransportEvent) == 104);
static_assert (sizeof (AudioBuffer) == 32);
static_assert (sizeof (Process) == 64);
// 16 bytes for id, flags and the 8-byte cookie, then both arrays, then three doubles.
static_assert (sizeof (ParamInfo) == 16 + nameSize + pathSize + 24);
static_assert (sizeof (AudioPortInfo) == 288);
// An 8-byte api pointer plus the 8-byte union.
static_assert (sizeof (Window) == 16);
// Three bools, one padding byte to align the uint32 pair: 3 + 1 + 8.
static_assert (sizeof (GuiResizeHints) == 12);
static_assert (sizeof (Version) == 12);
// The 12-byte Version is padded to 16, so the pointers that follow are 8-byte aligned.
static_assert (offsetof (Host, hostData) == 16 && sizeof (Host) == 88);
static_assert (offsetof (PluginDescriptor, id) == 16 && sizeof (PluginDescriptor) == 88);
static_assert (offsetof (PluginEntry, init) == 16 && sizeof (PluginEntry) == 40);
static_assert (sizeof (Plugin) == 96);
static_assert (sizeof (NotePortInfo) == 268);
static_assert (offsetof (Process, transport) == 16 && offsetof (Process, inEvents) == 48);
static_assert (offsetof (ParamValueEvent, value) == 48);
static_assert (offsetof (TransportEvent, barNumber) == 96);
} // namespace corvane::clap
