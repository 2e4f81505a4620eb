// Walks Corvane.clap the way a CLAP host and the CLAP validators do: entry, factory, lifecycle,
// ports, parameters, state, processing, two instances, the editor, and bad input throughout.

#include "ClapTestHost.h"
#include "HeapWatch.h"
#include "tests/support/HostileXml.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

namespace corvane::clap::testing
{
namespace
{
    /** The module under test; loaded once per process and never unloaded. */
    struct Module
    {
        // Loads the library at the path the build passes in, on the first call only, and hands out
        // its exported entry from then on. The handle is never closed, so the reference stays
        // valid across every test, including those that call init and deinit many times.
        static const PluginEntry& entry()
        {
            // A function-local static is initialised once, and C++ makes that first initialisation
            // thread-safe, so the lambda runs only on the first call. Aborting stops the process
            // with one clear message instead of letting every test dereference a null entry.
            static const PluginEntry* const loaded = []
            {
                // RTLD_NOW resolves every symbol while loading, so an unresolved symbol fails here
                // and not in the middle of a test. RTLD_LOCAL keeps the module's symbols out of
                // the global namespace.
                auto* handle = ::dlopen (CORVANE_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
                if (handle == nullptr)
                {
                    std::fprintf (stderr, "cannot load %s: %s\n", CORVANE_CLAP_PATH, ::dlerror());
                    std::abort();
                }
                // dlsym yields the address of the exported entry object itself, not of a function,
                // so it is cast straight to the entry struct.
                auto* symbol = static_cast<const PluginEntry*> (::dlsym (handle, "clap_entry"));
                if (symbol == nullptr)
                {
                    std::fprintf (stderr, "%s exports no clap_entry\n", CORVANE_CLAP_PATH);
                    std::abort();
                }
                return symbol;
            }();
            return *loaded;
        }
    };

    const PluginFactory& factory()
    {
        // Asks the entry for the plug-in factory on every call. The result is used only between
        // the entry's init and deinit, which ClapHost::SetUp and TearDown place around each
        // fixture test.
        return *static_cast<const PluginFactory*> (Module::entry().getFactory (pluginFactoryId));
    }

    // Looks an extension up by id through the plug-in's own getExtension. A null result is
    // recorded as a non-fatal failure tagged with the id, so the report names the extension that
    // was absent.
    template <typename Extension>
    const Extension& pluginExtension (const Plugin& plugin, const char* id)
    {
        const auto* ext = static_cast<const Extension*> (plugin.getExtension (&plugin, id));
        EXPECT_NE (ext, nullptr) << id;
        return *ext;
    }

    /** One created and initialised instance with its own host, destroyed at the end. */
    struct Instance
    {
        explicit Instance (bool hostRefusesRegistrations = false)
        {
            // The refusal flag is set on the host before createPlugin and init, so whatever the
            // plug-in registers during init already meets a host that turns it down.
            host.refuseRegistrations = hostRefusesRegistrations;
            plugin = factory().createPlugin (&factory(), host.clapHost(), "com.parvell.corvane");
            EXPECT_NE (plugin, nullptr);
            EXPECT_TRUE (plugin->init (plugin));
        }

        // Destroys the plug-in first, then checks that it unregistered every timer and file
        // descriptor it had asked the host for. Anything left would be a callback into a destroyed
        // instance. The destructor body runs before the host member is destroyed, so the
        // registries are still there to inspect.
        ~Instance()
        {
            plugin->destroy (plugin);
            EXPECT_TRUE (host.timers.empty()) << "timers left registered";
            EXPECT_TRUE (host.fds.empty()) << "file descriptors left registered";
        }

        // Each call looks the extension up again, so a test that never touches parameters or state
        // never asks for them.
        const PluginParams& params() const { return pluginExtension<PluginParams> (*plugin, extension::params); }
        const PluginState& state() const { return pluginExtension<PluginState> (*plugin, extension::state); }

        bool activate (double rate = 48000.0, std::uint32_t maxFrames = 4096)
        {
            // Activates with a minimum block of one frame and the given maximum, then starts
            // processing. The && skips startProcessing when activation is refused, so a false
            // result can mean that either step failed.
            return plugin->activate (plugin, rate, 1, maxFrames) && plugin->startProcessing (plugin);
        }

        void deactivate()
        {
            // Undoes activate in reverse order: processing stops before the plug-in is
            // deactivated, as the CLAP lifecycle requires.
            plugin->stopProcessing (plugin);
            plugin->deactivate (plugin);
        }

        ParamInfo info (std::uint32_t index) const
        {
            // Zero-initialised, so a refused call returns an all-zero record rather than stack
            // contents, and the refusal is recorded as a failure.
            ParamInfo result {};
            EXPECT_TRUE (params().getInfo (plugin, index, &result));
            return result;
        }

        double value (Id id) const
        {
            // Starts from NaN so that a refused getValue can never pass a later range check with a
            // plausible value such as 0.
            auto result = std::nan ("");
            EXPECT_TRUE (params().getValue (plugin, id, &result));
            return result;
        }

        std::vector<std::uint8_t> save (std::uint64_t step = ~0ull) const
        {
            // The step is handed to MemoryOutputStream. The default ~0ull is the largest 64-bit
            // value. Tests compare saves made with steps of 1, 7 and the default to show that the
            // bytes do not depend on it.
            MemoryOutputStream out (step);
            EXPECT_TRUE (state().save (plugin, out.stream()));
            return out.bytes;
        }

        void setValue (Id id, double value) const
        {
            // Sends one value event at time 0 through the parameter flush path. That path works
            // while the instance is inactive, so tests can change a value without rendering audio.
            EventList events;
            events.paramValue (0, id, value);
            flush (events);
        }

        void flush (const EventList& events, OutputList* out = nullptr) const
        {
            // When the caller wants no output, a local OutputList takes it, so the plug-in is
            // always handed an output queue.
            OutputList ignored;
            params().flush (plugin, events.input(), (out != nullptr ? out : &ignored)->output());
        }

        ProcessStatus process (std::uint32_t frames, const EventList& events, std::vector<float>& left, std::vector<float>& right)
        {
            // Renders one block through the test host's runBlock, which leaves the output in left
            // and right.
            return runBlock (*plugin, frames, events, left, right);
        }

        // Each instance owns its own host, so the checks in ~Instance see only this plug-in's
        // timers and descriptors.
        TestHost host;
        const Plugin* plugin = nullptr;
    };

    /** The first parameter with the given flags present (or absent), for tests that need one of a kind. */
    ParamInfo findParameter (const Instance& instance, std::uint32_t wanted, std::uint32_t unwanted = 0)
    {
        // Scans parameters in index order and returns the first whose flags hold every bit of
        // wanted and none of unwanted. With wanted isAutomatable and unwanted isStepped, that is
        // the first continuous parameter.
        const auto count = instance.params().count (instance.plugin);
        for (std::uint32_t i = 0; i < count; ++i)
            if (const auto info = instance.info (i); (info.flags & wanted) == wanted && (info.flags & unwanted) == 0)
                return info;
        // When nothing matches, a record with invalidId comes back; callers that need a match
        // check its id before using it.
        return ParamInfo { invalidId, 0, nullptr, {}, {}, 0.0, 0.0, 0.0 };
    }

    bool allFinite (const std::vector<float>& samples)
    {
        // An empty vector counts as finite, since all_of over no elements holds.
        return std::all_of (samples.begin(), samples.end(), [] (float s) { return std::isfinite (s); });
    }

    unsigned childWindowCount (::Display* display, ::Window window)
    {
        // XSync sends pending requests and waits until the server has handled them, so the tree
        // reflects windows the editor has just created or removed.
        XSync (display, False);
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        // XQueryTree returns zero on failure, which is counted as no children. The child array it
        // allocates is released with XFree.
        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            XFree (children);
        return count;
    }

    std::string text (const Instance& instance, Id id, double value)
    {
        // The buffer is zeroed, so even a refused call yields an empty string. The string copy
        // stops at the first terminator.
        char buffer[256] = {};
        EXPECT_TRUE (instance.params().valueToText (instance.plugin, id, value, buffer, sizeof (buffer)));
        return buffer;
    }
} // namespace

// Each fixture test runs inside one init and one deinit of the shared entry, the bracket a host
// keeps around its use of a module. The ClapEntry tests do without it because they drive init and
// deinit themselves.
class ClapHost : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (Module::entry().init (CORVANE_CLAP_PATH)); }
    void TearDown() override { Module::entry().deinit(); }
};

//==================================================================================================
TEST (ClapEntry, InitAndDeinitTwiceInOneProcess)
{
    // Two full rounds of init, create, activate, deinit show that the module starts again after a
    // deinit in the same process. Each instance lives in an inner scope, so it is destroyed before
    // the deinit that follows it.
    const auto& entry = Module::entry();
    // isCompatible compares the entry's ABI version with the one the test side was built against.
    EXPECT_TRUE (isCompatible (entry.abiVersion));

    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (entry.init (CORVANE_CLAP_PATH));
        ASSERT_NE (entry.getFactory (pluginFactoryId), nullptr);
        {
            Instance instance;
            EXPECT_TRUE (instance.activate());
            instance.deactivate();
        }
        entry.deinit();
    }

    // Nested pairs, as when a host and a wrapper inside it both load the module: the inner
    // deinit leaves the module working for the outer user.
    ASSERT_TRUE (entry.init (CORVANE_CLAP_PATH));
    // A second init with no deinit in between nests inside the first; the deinit inside the block
    // below closes only that inner one.
    ASSERT_TRUE (entry.init (CORVANE_CLAP_PATH));
    {
        Instance outer;
        // Deinit while the outer instance is still alive. The outer init is still open, so the
        // factory must still be handed out and a new instance created.
        entry.deinit();
        ASSERT_NE (entry.getFactory (pluginFactoryId), nullptr);
        Instance inner;
        EXPECT_TRUE (outer.activate() && inner.activate());
        outer.deactivate();
        inner.deactivate();
    }
    // Closes the outer init, so the entry ends as it began, with no init open.
    entry.deinit();

    // An unknown factory id and a null id are both refused with null, even after the last deinit.
    EXPECT_EQ (entry.getFactory ("clap.no-such-factory"), nullptr);
    EXPECT_EQ (entry.getFactory (nullptr), nullptr);
}

// Works on a private copy of the file so that it can be closed with dlclose without disturbing the
// copy that Module keeps open for the other tests. The process id in the name keeps parallel runs
// from sharing a file.
TEST (ClapEntry, AModuleUsedAndUnloadedLeavesNothingRunning)
{
    // A host that scans or bridges loads the module, uses it and unloads it; a thread of the
    // module left running would crash the host once the code is gone. A copy of the file is a
    // module of its own, apart from the one the other tests keep loaded.
    const auto copy = std::filesystem::temp_directory_path() / ("corvane-unload-" + std::to_string (::getpid()) + ".clap");
    // overwrite_existing lets a file left behind by an earlier run with the same process id be
    // replaced.
    std::filesystem::copy_file (CORVANE_CLAP_PATH, copy, std::filesystem::copy_options::overwrite_existing);

    for (int round = 0; round < 2; ++round)
    {
        // Two rounds: the second load shows that the module comes back cleanly after being
        // unmapped.
        auto* handle = ::dlopen (copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << ::dlerror();
        const auto& entry = *static_cast<const PluginEntry*> (::dlsym (handle, "clap_entry"));
        ASSERT_TRUE (entry.init (copy.c_str()));
        {
            const auto& f = *static_cast<const PluginFactory*> (entry.getFactory (pluginFactoryId));
            TestHost host;
            const auto* plugin = f.createPlugin (&f, host.clapHost(), "com.parvell.corvane");
            ASSERT_TRUE (plugin != nullptr && plugin->init (plugin));
            ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, 256) && plugin->startProcessing (plugin));
            EventList notes;
            notes.noteOn (0, 40);
            std::vector<float> left, right;
            // One note rendered in one 256-frame block, so the module has done real audio work
            // before it is unloaded.
            EXPECT_EQ (runBlock (*plugin, 256, notes, left, right), status::carryOn);
            // Lets the host run whatever timers and descriptors the plug-in registered, so work
            // the module does outside processing also gets its chance to start.
            host.pump (*plugin, 50);
            // Torn down in the order the ABI requires: stop processing, deactivate, destroy, then
            // deinit the entry, and only after that close the library.
            plugin->stopProcessing (plugin);
            plugin->deactivate (plugin);
            plugin->destroy (plugin);
        }
        entry.deinit();
        // dlclose returns 0 on success.
        ASSERT_EQ (::dlclose (handle), 0);
        // With RTLD_NOLOAD, dlopen loads nothing. It returns a handle only if the library is still
        // resident, so null here proves that the last dlclose really unmapped it.
        EXPECT_EQ (::dlopen (copy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stays mapped";
        // The pause after unmapping gives any thread still running the module's code time to fault
        // and take the test process down with it.
        std::this_thread::sleep_for (std::chrono::milliseconds (200)); // time for a stray thread to fault
    }
    std::filesystem::remove (copy);
}

TEST_F (ClapHost, FactoryListsCorvaneAndCreatesOnlyIt)
{
    const auto& f = factory();
    // The factory offers exactly one plug-in; index 1 is past the end and yields null.
    ASSERT_EQ (f.getPluginCount (&f), 1u);
    EXPECT_EQ (f.getPluginDescriptor (&f, 1), nullptr);

    const auto* descriptor = f.getPluginDescriptor (&f, 0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_TRUE (isCompatible (descriptor->abiVersion));
    EXPECT_STREQ (descriptor->id, "com.parvell.corvane");
    EXPECT_STREQ (descriptor->name, "Corvane");
    EXPECT_STREQ (descriptor->vendor, "Parvell");
    EXPECT_STREQ (descriptor->version, "0.4.0");

    std::vector<std::string> features;
    // features is a null-terminated array of strings, walked up to its terminator; the comparison
    // fixes both the content and the order.
    for (auto* const* feature = descriptor->features; *feature != nullptr; ++feature)
        features.emplace_back (*feature);
    EXPECT_EQ (features, (std::vector<std::string> { "instrument", "synthesizer", "bass", "phase distortion" }));

    TestHost host;
    // createPlugin refuses an unknown id, an empty id, a null id and a null host, each with null.
    EXPECT_EQ (f.createPlugin (&f, host.clapHost(), "com.parvell.other"), nullptr);
    EXPECT_EQ (f.createPlugin (&f, host.clapHost(), ""), nullptr);
    EXPECT_EQ (f.createPlugin (&f, host.clapHost(), nullptr), nullptr);
    EXPECT_EQ (f.createPlugin (&f, nullptr, "com.parvell.corvane"), nullptr);

    // Created and destroyed without init: nothing was made, nothing leaks.
    const auto* plugin = f.createPlugin (&f, host.clapHost(), "com.parvell.corvane");
    // This instance is never initialised, so destroy alone must release it.
    ASSERT_NE (plugin, nullptr);
    // The instance's descriptor is the very object the factory listed, not a copy.
    EXPECT_EQ (plugin->descriptor, descriptor);
    plugin->destroy (plugin);
}

TEST_F (ClapHost, LifecycleFollowsTheAbi)
{
    // Drives one instance through the CLAP lifecycle, checking that each out-of-order or
    // out-of-range call is refused while valid sequences still work.
    Instance instance;
    const auto* plugin = instance.plugin;
    // The Instance constructor already ran init successfully, so a second one is refused.
    EXPECT_FALSE (plugin->init (plugin)) << "a second init";

    EventList none;
    std::vector<float> left, right;
    // Processing before activation returns error instead of touching state that was never
    // prepared.
    EXPECT_EQ (instance.process (64, none, left, right), status::error) << "processing before activation";

    // Activation refuses a zero or NaN rate, a maximum of zero frames, a maximum of 0x80000000
    // frames and a rate of 1e12. Each refusal leaves the instance inactive, as the successful
    // activation below shows.
    EXPECT_FALSE (plugin->activate (plugin, 0.0, 1, 512));
    EXPECT_FALSE (plugin->activate (plugin, std::nan (""), 1, 512));
    EXPECT_FALSE (plugin->activate (plugin, 48000.0, 1, 0));
    EXPECT_FALSE (plugin->activate (plugin, 48000.0, 1, 0x80000000u));
    EXPECT_FALSE (plugin->activate (plugin, 1.0e12, 1, 512));

    // Two rates in turn show that deactivate leaves the instance ready for a new activation at
    // another rate.
    for (auto rate : { 44100.0, 96000.0 })
    {
        ASSERT_TRUE (plugin->activate (plugin, rate, 1, 512));
        EXPECT_FALSE (plugin->activate (plugin, rate, 1, 512)) << "activated twice";
        EXPECT_TRUE (plugin->startProcessing (plugin));
        EXPECT_EQ (instance.process (512, none, left, right), status::carryOn);
        // 513 frames is one more than the 512 promised to activate, so the block is refused; a
        // block of zero frames is accepted.
        EXPECT_EQ (instance.process (513, none, left, right), status::error) << "more frames than promised";
        EXPECT_EQ (instance.process (0, none, left, right), status::carryOn);
        plugin->stopProcessing (plugin);
        // reset is called between stopProcessing and deactivate, while the instance is active but
        // not processing.
        plugin->reset (plugin);
        plugin->deactivate (plugin);
    }

    // A null process structure is an error; a null or unknown extension id yields null.
    EXPECT_EQ (plugin->process (plugin, nullptr), status::error);
    EXPECT_EQ (plugin->getExtension (plugin, nullptr), nullptr);
    EXPECT_EQ (plugin->getExtension (plugin, "clap.no-such-extension"), nullptr);

    // Destroyed while active and processing: the instance tidies up itself.
    ASSERT_TRUE (instance.activate());
}

TEST_F (ClapHost, LatencyAndTailFollowTheProcessor)
{
    // The tail is eight seconds of frames at the activation rate: 8 × 48000 = 384000 frames, then
    // 8 × 96000 = 768000 after reactivating at 96 kHz.
    Instance instance;
    const auto& latency = pluginExtension<PluginLatency> (*instance.plugin, extension::latency);
    const auto& tail = pluginExtension<PluginTail> (*instance.plugin, extension::tail);

    ASSERT_TRUE (instance.activate (48000.0));
    EXPECT_EQ (tail.get (instance.plugin), 8u * 48000u);
    const auto first = latency.get (instance.plugin);
    // Latency must be under one second at 48 kHz. At 96 kHz it only has to agree with 48 kHz on
    // whether it is zero.
    EXPECT_LT (first, 48000u);
    instance.deactivate();

    ASSERT_TRUE (instance.activate (96000.0));
    EXPECT_EQ (tail.get (instance.plugin), 8u * 96000u);
    EXPECT_EQ (latency.get (instance.plugin) > 0, first > 0);
    instance.deactivate();

    // A null plug-in gets zero from both.
    EXPECT_EQ (latency.get (nullptr), 0u);
    EXPECT_EQ (tail.get (nullptr), 0u);
}

TEST_F (ClapHost, PortsOfferOneStereoOutputAndOneNoteInput)
{
    Instance instance;
    const auto& audio = pluginExtension<PluginAudioPorts> (*instance.plugin, extension::audioPorts);
    // No audio inputs and a single audio output, marked as the main port.
    EXPECT_EQ (audio.count (instance.plugin, true), 0u);
    ASSERT_EQ (audio.count (instance.plugin, false), 1u);

    AudioPortInfo port {};
    ASSERT_TRUE (audio.get (instance.plugin, 0, false, &port));
    EXPECT_STREQ (port.name, "Out");
    EXPECT_EQ (port.channelCount, 2u);
    EXPECT_STREQ (port.portType, portStereo);
    EXPECT_NE (port.flags & audioPortIsMain, 0u);
    // invalidId in inPlacePair means the output shares its buffer with no input.
    EXPECT_EQ (port.inPlacePair, invalidId);
    // Index 1, the input direction and a null info pointer are each refused.
    EXPECT_FALSE (audio.get (instance.plugin, 1, false, &port));
    EXPECT_FALSE (audio.get (instance.plugin, 0, true, &port));
    EXPECT_FALSE (audio.get (instance.plugin, 0, false, nullptr));

    const auto& notes = pluginExtension<PluginNotePorts> (*instance.plugin, extension::notePorts);
    // Note ports mirror the audio ones: a single input and no outputs, and that input accepts both
    // CLAP note events and raw MIDI.
    EXPECT_EQ (notes.count (instance.plugin, false), 0u);
    ASSERT_EQ (notes.count (instance.plugin, true), 1u);
    NotePortInfo notePort {};
    ASSERT_TRUE (notes.get (instance.plugin, 0, true, &notePort));
    EXPECT_NE (notePort.supportedDialects & noteDialect::clap, 0u);
    EXPECT_NE (notePort.supportedDialects & noteDialect::midi, 0u);
    EXPECT_FALSE (notes.get (instance.plugin, 1, true, &notePort));
    EXPECT_FALSE (notes.get (instance.plugin, 0, false, &notePort));
    // A null plug-in gets a count of zero.
    EXPECT_EQ (audio.count (nullptr, false), 0u);
}

//==================================================================================================
TEST_F (ClapHost, EveryParameterDescribesItselfAndRoundTripsItsText)
{
    // Walks every parameter by index and checks its description, its current value and its text
    // conversion, tracing each failure with the parameter's name.
    Instance instance;
    const auto& params = instance.params();
    const auto count = params.count (instance.plugin);
    ASSERT_GT (count, 0u);

    std::set<Id> ids;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto info = instance.info (i);
        SCOPED_TRACE (info.name);
        EXPECT_NE (info.id, invalidId);
        // set::insert reports false in .second when the id is already there, which is how
        // duplicates are caught.
        EXPECT_TRUE (ids.insert (info.id).second) << "duplicate id";
        EXPECT_GT (std::strlen (info.name), 0u);
        EXPECT_GT (std::strlen (info.module), 0u);
        EXPECT_NE (info.flags & paramFlag::isAutomatable, 0u);
        // ASSERT rather than EXPECT: with non-finite bounds the later range checks and the step
        // loop mean nothing.
        ASSERT_TRUE (std::isfinite (info.minValue) && std::isfinite (info.maxValue));
        EXPECT_LT (info.minValue, info.maxValue);
        EXPECT_GE (info.defaultValue, info.minValue);
        EXPECT_LE (info.defaultValue, info.maxValue);
        // An enum parameter must also carry the stepped flag.
        if ((info.flags & paramFlag::isEnum) != 0)
            EXPECT_NE (info.flags & paramFlag::isStepped, 0u);

        const auto current = instance.value (info.id);
        EXPECT_GE (current, info.minValue);
        EXPECT_LE (current, info.maxValue);

        // Text of the current value reads back into the range; stepped values read back exactly.
        const auto shown = text (instance, info.id, current);
        EXPECT_FALSE (shown.empty());
        double parsed = std::nan ("");
        // Text must parse back into the range for every parameter. For stepped ones the parse must
        // also reproduce the current value exactly.
        ASSERT_TRUE (params.textToValue (instance.plugin, info.id, shown.c_str(), &parsed)) << shown;
        EXPECT_GE (parsed, info.minValue);
        EXPECT_LE (parsed, info.maxValue);

        if ((info.flags & paramFlag::isStepped) != 0)
        {
            EXPECT_DOUBLE_EQ (parsed, current) << shown;
            // Walks whole steps up from the minimum, capped at 256 of them, so a stepped range of
            // 0 to 1000 is checked only from 0 to 255. Every step must show text that parses; only
            // enum steps must parse back to exactly the step.
            for (auto step = info.minValue; step <= info.maxValue && step - info.minValue < 256; step += 1.0)
            {
                const auto stepText = text (instance, info.id, step);
                EXPECT_FALSE (stepText.empty()) << "value " << step;
                ASSERT_TRUE (params.textToValue (instance.plugin, info.id, stepText.c_str(), &parsed));
                if ((info.flags & paramFlag::isEnum) != 0)
                    EXPECT_DOUBLE_EQ (parsed, step) << stepText;
            }
        }
    }
}

TEST_F (ClapHost, ParameterCallsRejectBadInput)
{
    Instance instance;
    const auto& params = instance.params();
    const auto info = instance.info (0);
    // Starts at 12345 and moves up while getValue still accepts the id, so the id used below is
    // one the plug-in does not know. If 12345 were a real id, 12346 would be tried next.
    Id unknown = 12345;
    for (double v; params.getValue (instance.plugin, unknown, &v);)
        ++unknown;

    double value = 0.0;
    char buffer[64] = {};
    ParamInfo spare {};
    // An index equal to the count is one past the last parameter.
    EXPECT_FALSE (params.getInfo (instance.plugin, params.count (instance.plugin), &spare));
    EXPECT_FALSE (params.getInfo (instance.plugin, 0, nullptr));
    EXPECT_FALSE (params.getValue (instance.plugin, unknown, &value));
    EXPECT_FALSE (params.getValue (instance.plugin, invalidId, &value));
    EXPECT_FALSE (params.getValue (instance.plugin, info.id, nullptr));
    EXPECT_FALSE (params.valueToText (instance.plugin, unknown, 0.0, buffer, sizeof (buffer)));
    EXPECT_FALSE (params.valueToText (instance.plugin, info.id, 0.0, nullptr, 16));
    // A buffer size of zero, a NaN value, null pointers and text made only of spaces are all
    // refused.
    EXPECT_FALSE (params.valueToText (instance.plugin, info.id, info.defaultValue, buffer, 0));
    EXPECT_FALSE (params.valueToText (instance.plugin, info.id, std::nan (""), buffer, sizeof (buffer)));
    EXPECT_FALSE (params.textToValue (instance.plugin, unknown, "1", &value));
    EXPECT_FALSE (params.textToValue (instance.plugin, info.id, nullptr, &value));
    EXPECT_FALSE (params.textToValue (instance.plugin, info.id, "1", nullptr));
    EXPECT_FALSE (params.textToValue (instance.plugin, info.id, "   ", &value));
    EXPECT_EQ (params.count (nullptr), 0u);
    // A null plug-in is refused as well.
    EXPECT_FALSE (params.getValue (nullptr, info.id, &value));

    // Out-of-range values show as the nearest end; a tiny buffer gets a terminated prefix.
    EXPECT_EQ (text (instance, info.id, info.maxValue + 1.0e6), text (instance, info.id, info.maxValue));
    EXPECT_EQ (text (instance, info.id, info.minValue - 1.0e6), text (instance, info.id, info.minValue));
    // The buffer starts with no terminator at all. strlen below stays inside it only if
    // valueToText wrote a terminator within its three bytes.
    char tiny[3] = { 'x', 'x', 'x' };
    ASSERT_TRUE (params.valueToText (instance.plugin, info.id, info.defaultValue, tiny, sizeof (tiny)));
    EXPECT_LT (std::strlen (tiny), sizeof (tiny));
}

TEST_F (ClapHost, FlushAppliesEventsWhileInactive)
{
    Instance instance;
    const auto continuous = findParameter (instance, paramFlag::isAutomatable, paramFlag::isStepped);
    ASSERT_NE (continuous.id, invalidId);
    // A quarter of the way up the range, so 0.25 for a range of 0 to 1. The tolerance below is a
    // thousandth of the range.
    const auto middle = continuous.minValue + 0.25 * (continuous.maxValue - continuous.minValue);

    EventList events;
    events.paramValue (0, continuous.id, middle);
    instance.flush (events);
    EXPECT_NEAR (instance.value (continuous.id), middle, 1.0e-3 * (continuous.maxValue - continuous.minValue));

    // Out-of-range values clamp; non-finite values and unknown ids change nothing.
    const struct { double sent, expected; } cases[] = {
        { continuous.maxValue + 100.0, continuous.maxValue },
        { continuous.minValue - 100.0, continuous.minValue },
        { std::nan (""), continuous.minValue },
        { HUGE_VAL, continuous.minValue },
    };
    // The cases run in order and share state. NaN and HUGE_VAL, which is positive infinity, are
    // expected to leave the minimum that the case before them set, not to clamp to an end.
    for (const auto& c : cases)
    {
        events.clear();
        events.paramValue (0, continuous.id, c.sent);
        // Every flush also carries a value for an id taken to be unknown; it must be ignored
        // without disturbing the other event in the list.
        events.paramValue (0, 0x7ffffffe, 0.5);
        instance.flush (events);
        EXPECT_DOUBLE_EQ (instance.value (continuous.id), c.expected) << "sent " << c.sent;
    }

    // Changes that came from the host are not echoed back to it.
    OutputList out;
    events.clear();
    events.paramValue (0, continuous.id, middle);
    instance.flush (events, &out);
    // A value that arrived through flush must not come back as an output event.
    EXPECT_TRUE (out.events.empty());

    // Null lists and a null plug-in must not crash.
    instance.params().flush (instance.plugin, nullptr, nullptr);
    instance.params().flush (nullptr, events.input(), out.output());
}

//==================================================================================================
TEST_F (ClapHost, StateRoundTripsThroughOneByteStreams)
{
    // Round-trips the state through streams that move one, three or seven bytes at a time, within
    // one instance and between two.
    Instance instance;
    const auto continuous = findParameter (instance, paramFlag::isAutomatable, paramFlag::isStepped);
    // Three quarters up the range, so 0.75 of a 0 to 1 range, away from the default so that a
    // successful load can be seen.
    const auto target = continuous.minValue + 0.75 * (continuous.maxValue - continuous.minValue);
    EventList events;
    events.paramValue (0, continuous.id, target);
    instance.flush (events);

    // Written one byte at a time; the same state saved with the default step must give identical
    // bytes.
    const auto saved = instance.save (1);
    ASSERT_FALSE (saved.empty());
    EXPECT_EQ (instance.save(), saved) << "stream step must not matter";

    events.clear();
    events.paramValue (0, continuous.id, continuous.defaultValue);
    // Moved back to the default so that the load below has something to restore.
    instance.flush (events);

    // The host's count of value rescans is read before the load so that the increase can be
    // checked after it.
    const auto rescansBefore = instance.host.rescanValueCalls;
    // Read back one byte at a time.
    MemoryInputStream in (saved, 1);
    ASSERT_TRUE (instance.state().load (instance.plugin, in.stream()));
    EXPECT_NEAR (instance.value (continuous.id), target, 1.0e-3 * (continuous.maxValue - continuous.minValue));
    EXPECT_GT (instance.host.rescanValueCalls, rescansBefore) << "the host re-reads values after a load";
    // A seven-byte step after the load must still give the same bytes, so loading and saving add
    // nothing and drop nothing.
    EXPECT_EQ (instance.save (7), saved) << "save, load, save gives the same bytes";

    // The chunk moves between instances too.
    Instance other;
    // Three-byte reads into a second, untouched instance.
    MemoryInputStream copy (saved, 3);
    ASSERT_TRUE (other.state().load (other.plugin, copy.stream()));
    EXPECT_EQ (other.save(), saved);
}

TEST_F (ClapHost, StateLoadRejectsBrokenStreamsAndKeepsTheCurrentState)
{
    // Feeds one instance a series of broken chunks and failing streams, requiring each load or
    // save to report failure and each refused load to leave the saved bytes as they were.
    Instance instance;
    const auto before = instance.save();
    // More than 16 bytes, so the halved chunk and the cut-off stream still hold part of a real
    // chunk.
    ASSERT_GT (before.size(), 16u);

    // A fixed byte pattern as long as a real chunk: i × 37 + 11, cut to a byte, gives 11, 48, 85
    // and onwards.
    std::vector<std::uint8_t> garbage (before.size());
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = (std::uint8_t) (i * 37 + 11);
    auto corruptMagic = before;
    // Every bit of the first byte is inverted.
    corruptMagic[0] ^= 0xff;
    const std::vector<std::uint8_t> firstHalf (before.begin(), before.begin() + (std::ptrdiff_t) before.size() / 2);

    // A whole, well-formed chunk in the same binary form, but of another plug-in.
    const std::string foreignText = "<OTHERSYNTH cutoff=\"0.5\"/>";
    // Starts with the same leading bytes as the chunks built in the hostile-XML test, then the
    // length: its low byte followed by three zero bytes, since the 26-character text fits in one
    // byte. The text and a closing zero follow.
    std::vector<std::uint8_t> foreign { 0x56, 0x43, 0x32, 0x21, (std::uint8_t) foreignText.size(), 0, 0, 0 };
    foreign.insert (foreign.end(), foreignText.begin(), foreignText.end());
    foreign.push_back (0);

    // Only the last case gives the stream a failure point, a third of the way through an otherwise
    // valid chunk; the others set -1.
    const struct { const char* what; std::vector<std::uint8_t> bytes; std::int64_t failAfter; } cases[] = {
        { "empty stream", {}, -1 },
        { "garbage", garbage, -1 },
        { "chunk with a broken header", corruptMagic, -1 },
        { "chunk that ends early", firstHalf, -1 },
        { "another plug-in's chunk", foreign, -1 },
        { "stream that fails part-way", before, (std::int64_t) before.size() / 3 },
    };
    for (const auto& c : cases)
    {
        // Five-byte reads. A refused load must leave the next save byte for byte equal to before.
        MemoryInputStream in (c.bytes, 5);
        in.failAfter = c.failAfter;
        EXPECT_FALSE (instance.state().load (instance.plugin, in.stream())) << c.what;
        EXPECT_EQ (instance.save(), before) << c.what;
    }

    // A null stream, a stream with no read function, a null output stream and a null plug-in are
    // each refused.
    EXPECT_FALSE (instance.state().load (instance.plugin, nullptr));
    InputStream noReader { nullptr, nullptr };
    EXPECT_FALSE (instance.state().load (instance.plugin, &noReader));
    EXPECT_FALSE (instance.state().save (instance.plugin, nullptr));
    EXPECT_FALSE (instance.state().load (nullptr, nullptr));

    // An output stream that takes four bytes at a time and fails after ten bytes, and one that
    // accepts nothing, must each make save report failure.
    MemoryOutputStream failing (4);
    failing.failAfter = 10;
    EXPECT_FALSE (instance.state().save (instance.plugin, failing.stream()));
    MemoryOutputStream stuck;
    stuck.writeNothing = true;
    EXPECT_FALSE (instance.state().save (instance.plugin, stuck.stream()));
}

// The host's bypass travels with the state: a load turns it on when the state was saved bypassed and
// off otherwise, whatever the instance was doing. Saved with it off, the state is the processor's chunk
// alone, byte for byte what a build without the bypass in its state saved.
TEST_F (ClapHost, StateCarriesTheHostBypass)
{
    // Saves the bypass on and off from one instance and loads both into another, checking the
    // bypass value and the bytes on each side.
    Instance saver;
    const auto bypass = findParameter (saver, paramFlag::isBypass);
    ASSERT_NE (bypass.id, invalidId);
    // Saved with the bypass at its default, which is off.
    const auto neverBypassed = saver.save();

    saver.setValue (bypass.id, 1.0);
    const auto savedOn = saver.save();
    saver.setValue (bypass.id, 0.0);
    EXPECT_EQ (saver.save(), neverBypassed) << "bypass off saves the bytes it always saved";
    // The bypassed save must be strictly longer and begin with every byte of the unbypassed one,
    // so the bypass only adds bytes at the end.
    EXPECT_TRUE (savedOn.size() > neverBypassed.size() && std::equal (neverBypassed.begin(), neverBypassed.end(), savedOn.begin()))
        << "bypass on adds to the processor's chunk and changes none of it";

    Instance loader;
    MemoryInputStream on (savedOn, 1);
    // Read one byte at a time.
    ASSERT_TRUE (loader.state().load (loader.plugin, on.stream()));
    EXPECT_EQ (loader.value (bypass.id), 1.0);
    EXPECT_EQ (loader.save(), savedOn);

    // The bypass is switched on first, so loading the unbypassed state has to turn it off, not
    // merely leave it off.
    loader.setValue (bypass.id, 1.0);
    MemoryInputStream off (neverBypassed, 1);
    ASSERT_TRUE (loader.state().load (loader.plugin, off.stream()));
    EXPECT_EQ (loader.value (bypass.id), 0.0);
    EXPECT_EQ (loader.save(), neverBypassed);
}

// What follows the processor's chunk comes from outside: only the exact tail a save writes turns the
// bypass on. Anything else there is damage: the processor's part loads as before, and the bypass comes
// back off, as from a state that never carried it.
TEST_F (ClapHost, ADamagedBypassTailLoadsTheSoundWithTheBypassOff)
{
    // Builds many damaged versions of a bypassed save and checks that each still loads the sound
    // while leaving the bypass off.
    Instance saver;
    const auto bypass = findParameter (saver, paramFlag::isBypass);
    const auto continuous = findParameter (saver, paramFlag::isAutomatable, paramFlag::isStepped);
    const auto target = continuous.minValue + 0.75 * (continuous.maxValue - continuous.minValue);
    saver.setValue (continuous.id, target);
    // The bypass is still off here, so this save is the processor's part alone.
    const auto chunk = saver.save();
    saver.setValue (bypass.id, 1.0);
    const auto savedOn = saver.save();
    ASSERT_GT (savedOn.size(), chunk.size());
    // The tail is just the bytes that switching the bypass on added.
    const std::vector<std::uint8_t> tail (savedOn.begin() + (std::ptrdiff_t) chunk.size(), savedOn.end());

    // Three hand-built damages: the tail followed by an extra zero, the tail written twice, and
    // the tail placed after a chunk whose last byte was removed.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> damaged {
        { "one byte more", chunk },
        { "the tail twice", savedOn },
        { "the tail without the zero that ends the chunk", chunk },
    };
    damaged[0].second.insert (damaged[0].second.end(), tail.begin(), tail.end());
    damaged[0].second.push_back (0);
    damaged[1].second.insert (damaged[1].second.end(), tail.begin(), tail.end());
    damaged[2].second.pop_back();
    damaged[2].second.insert (damaged[2].second.end(), tail.begin(), tail.end());
    // For each tail byte, one copy with its lowest bit flipped. For each length from 1 to one
    // short of the whole tail, one copy cut to that length. Length 0 is left out because it is the
    // plain chunk, a valid unbypassed state. A six-byte tail gives 6 flips, 5 cuts and the 3 cases
    // above, 14 in all.
    for (std::size_t i = 0; i < tail.size(); ++i)
    {
        auto changed = savedOn;
        changed[chunk.size() + i] ^= 0x01;
        damaged.emplace_back ("tail byte " + std::to_string (i) + " changed", changed);
        if (i > 0)
            damaged.emplace_back ("tail cut to " + std::to_string (i) + " bytes",
                                  std::vector<std::uint8_t> (savedOn.begin(), savedOn.begin() + (std::ptrdiff_t) (chunk.size() + i)));
    }

    Instance loader;
    for (const auto& [what, bytes] : damaged)
    {
        // Before each load the bypass is on and the value is at its default. A load that still
        // succeeds must therefore both restore the sound and clear the bypass.
        loader.setValue (bypass.id, 1.0);
        loader.setValue (continuous.id, continuous.defaultValue);
        // Three-byte reads.
        MemoryInputStream in (bytes, 3);
        EXPECT_TRUE (loader.state().load (loader.plugin, in.stream())) << what;
        EXPECT_NEAR (loader.value (continuous.id), target, 1.0e-3 * (continuous.maxValue - continuous.minValue)) << what;
        EXPECT_EQ (loader.value (bypass.id), 0.0) << what;
    }
}

//==================================================================================================
// Hostile XML in a whole, well-framed chunk, loaded on a thread with a host's 1 MB stack: the load
// reports a refused chunk as failed and changes nothing, and reports one it took as restored; what the
// plug-in then saves, a fresh instance loads to the same state.
class ClapHostileState : public ::testing::TestWithParam<test::HostileXml>
{
};

// Wraps each case's XML text in a whole chunk, loads it on a stack the size a host's thread has,
// and checks the result against what the case allows.
TEST_P (ClapHostileState, LoadReportsWhatTheProcessorDid)
{
    Instance instance;
    const auto before = instance.save();

    const auto text = GetParam().input();
    // The text length follows the leading bytes as four bytes, least significant first: a 300-byte
    // text gives 0x2c, 0x01, 0, 0. A closing zero comes after the text.
    std::vector<std::uint8_t> chunk { 0x56, 0x43, 0x32, 0x21 };
    for (int shift = 0; shift < 32; shift += 8)
        chunk.push_back ((std::uint8_t) (text.size() >> shift));
    chunk.insert (chunk.end(), text.begin(), text.end());
    chunk.push_back (0);

    bool loaded = false;
    // The result of runOnHostSizedStack is asserted, so a load that could not run there stops the
    // test before loaded is trusted.
    ASSERT_TRUE (test::runOnHostSizedStack ([&]
    {
        // 4096-byte reads.
        MemoryInputStream in (chunk, 4096);
        loaded = instance.state().load (instance.plugin, in.stream());
    }));

    // allows decides which outcomes the case accepts; againstItsRow supplies the message when the
    // outcome is not one of them.
    EXPECT_TRUE (GetParam().allows (loaded)) << test::againstItsRow (loaded);
    const auto after = instance.save();
    if (! loaded)
    {
        EXPECT_EQ (after, before) << "a refused chunk changes nothing";
    }
    else
    {
        // The attribute text a save holds once the chunk's cutoff has been applied, searched for
        // anywhere in the saved bytes.
        const std::string appliedCutoff = R"(id="filterCutoff" value="440)";
        EXPECT_NE (std::search (after.begin(), after.end(), appliedCutoff.begin(), appliedCutoff.end()), after.end())
            << "the cutoff the chunk holds was applied";

        // A fresh instance must load the resulting save and write it back unchanged, so an
        // accepted hostile chunk never leaves a state that fails to reload.
        Instance fresh;
        MemoryInputStream saved (after, 4096);
        EXPECT_TRUE (fresh.state().load (fresh.plugin, saved.stream())) << "the save loads again";
        EXPECT_EQ (fresh.save(), after) << "to the same state";
    }
}

// Names each instantiated test after its case, so a failure points at the case.
std::string hostileCaseName (const ::testing::TestParamInfo<test::HostileXml>& info) { return info.param.name; }

// Two suites over the same test: the hostile cases, and the saved-back cases, both built around
// presetHostDocument.
INSTANTIATE_TEST_SUITE_P (EveryClass, ClapHostileState, ::testing::ValuesIn (test::hostileXmlCases (test::presetHostDocument)),
                          hostileCaseName);
INSTANTIATE_TEST_SUITE_P (SavedBack, ClapHostileState, ::testing::ValuesIn (test::savedBackCases (test::presetHostDocument)),
                          hostileCaseName);

//==================================================================================================
TEST_F (ClapHost, NotesAtSeveralBlockSizesGiveFiniteOutput)
{
    // Renders about a second of busy, irregular events at several block sizes, requiring every
    // block to succeed and every sample to be finite.
    Instance instance;
    const auto continuous = findParameter (instance, paramFlag::isAutomatable, paramFlag::isStepped);

    // Block sizes run from one frame up to the activation maximum of 4096. Each size reactivates
    // the instance and renders until 48000 frames, a second at 48 kHz, have been done.
    for (const std::uint32_t blockSize : { 1u, 17u, 64u, 480u, 4096u })
    {
        SCOPED_TRACE (blockSize);
        ASSERT_TRUE (instance.activate (48000.0, 4096));

        std::vector<float> left, right;
        EventList events;
        std::uint32_t rendered = 0;
        for (int block = 0; rendered < 48000; ++block, rendered += blockSize)
        {
            events.clear();
            // last is the block's final frame; for a block of one frame, every event lands on
            // frame 0.
            const auto last = blockSize - 1;
            // Every eighth block carries the busy set. The key 36 + block % 24 moves with the
            // block, so block 8 plays key 44, and the value steps in tenths of the range, so block
            // 16 sends 0.6 of it.
            if (block % 8 == 0)
            {
                events.noteOn (0, 36 + block % 24, 0.9);
                events.paramValue (last / 2, continuous.id, continuous.minValue + 0.1 * (block % 10) * (continuous.maxValue - continuous.minValue));
                events.midi (last / 2, 0xb0, 1, 64);              // mod wheel
                events.midi (last / 2, 0xe0, 0, 80);              // pitch bend
                events.midi (last / 2, 0xd0, 90, 0);              // channel pressure, two bytes
                events.noteOff (last, 36 + block % 24);
                events.noteOn (last, 48, 0.0);                    // velocity 0 is still a note-on
            }
            // Four blocks after each burst, a note-off is stamped past the end of its block, which
            // must not break the block.
            if (block % 8 == 4)
                events.noteOff (blockSize + 100, 48);             // stamped past the block end

            ASSERT_EQ (instance.process (blockSize, events, left, right), status::carryOn);
            ASSERT_TRUE (allFinite (left) && allFinite (right)) << "block " << block;
            // untouchedSample in the first sample would mean the plug-in never wrote it.
            ASSERT_NE (left.front(), untouchedSample) << "every output sample is written";
        }
        instance.deactivate();
    }
}

// The host's bypass joined to ours: a key released while bypassed is released (nothing sounds when the
// bypass ends), one held through it sounds on, and the output fades out and back in from the sample the
// switch names rather than stepping (the init sound is a sine, whose own steps are small).
TEST_F (ClapHost, BypassHearsNoteOffsAndFadesInAndOut)
{
    // Plays one instance through bypass switches and measures, on the left channel, silence,
    // sample-to-sample steps and peaks around each switch.
    Instance instance;
    const auto bypass = findParameter (instance, paramFlag::isBypass);
    ASSERT_NE (bypass.id, invalidId);
    // The bypass is an on/off step from 0 to 1 and starts off.
    EXPECT_NE (bypass.flags & paramFlag::isStepped, 0u);
    EXPECT_EQ (bypass.minValue, 0.0);
    EXPECT_EQ (bypass.maxValue, 1.0);
    EXPECT_EQ (bypass.defaultValue, 0.0);
    ASSERT_TRUE (instance.activate (48000.0, 4096));

    // The switch lands on frame 100 of a 256-frame block, so the fade has to begin in the middle
    // of a block.
    constexpr std::uint32_t blockSize = 256, switchAt = 100;
    std::vector<float> played, left, right;
    EventList events;
    // play renders the given number of blocks and appends each block's left channel to played;
    // only the first block of each call gets events.
    const auto play = [&] (int blocks, const std::function<void (EventList&)>& first = {})
    {
        for (int b = 0; b < blocks; ++b)
        {
            events.clear();
            if (b == 0 && first)
                first (events);
            ASSERT_EQ (instance.process (blockSize, events, left, right), status::carryOn);
            played.insert (played.end(), left.begin(), left.end());
        }
    };
    // The largest jump between neighbouring samples in [from, to). It starts at 1 so that i - 1
    // stays valid and stops at the end of what has been played.
    const auto largestStep = [&] (std::size_t from, std::size_t to)
    {
        float largest = 0.0f;
        for (auto i = std::max<std::size_t> (from, 1); i < std::min (to, played.size()); ++i)
            largest = std::max (largest, std::abs (played[i] - played[i - 1]));
        return largest;
    };
    const auto peak = [&] (std::size_t from, std::size_t to)
    {
        float largest = 0.0f;
        for (auto i = from; i < std::min (to, played.size()); ++i)
            largest = std::max (largest, std::abs (played[i]));
        return largest;
    };
    // Returns an event filler that sets the bypass at the switch frame. value is captured by copy
    // because the filler runs after switchBypass has returned.
    const auto switchBypass = [&] (double value) { return [&, value] (EventList& e) { e.paramValue (switchAt, bypass.id, value); }; };

    // 20 blocks, 5120 frames, of key 36. The largest step over the last ten blocks is the sine's
    // own, the yardstick for a click.
    play (20, [] (EventList& e) { e.noteOn (0, 36); });
    const auto ownStep = largestStep (played.size() - 2560, played.size());
    ASSERT_GT (peak (played.size() - 256, played.size()), 0.1f);

    // The absolute index in played of the switch frame in the next block.
    const auto bypassedAt = played.size() + switchAt;
    play (4, switchBypass (1.0));
    // From a block before the switch to the end, no step may exceed three times the sine's own.
    EXPECT_LT (largestStep (bypassedAt - 256, played.size()), 3.0f * ownStep) << "bypass steps to silence";
    // The sample just after the switch keeps at least half the size of the one just before it, so
    // the output has not dropped ahead of the switch.
    EXPECT_GT (std::abs (played[bypassedAt + 1]), 0.5f * std::abs (played[bypassedAt - 1])) << "the fade starts where the switch is";
    // Four blocks later, the last block is exactly zero.
    EXPECT_EQ (peak (played.size() - 256, played.size()), 0.0f) << "bypassed, it is not heard";
    EXPECT_EQ (instance.value (bypass.id), 1.0);

    // The note-off arrives while the instance is bypassed, so only the bypass has heard it.
    play (100, [] (EventList& e) { e.noteOff (0, 36); }); // half a second: the release is over
    const auto resumedAt = played.size();
    play (40, switchBypass (0.0));
    // After the bypass ends, 40 blocks stay below 1e-5, so the released key does not sound again.
    EXPECT_LT (peak (resumedAt, played.size()), 1.0e-5f) << "a note released while bypassed came back";

    // A key held through the bypass sounds on, and comes back without a step.
    play (20, [] (EventList& e) { e.noteOn (0, 43); });
    const auto heldStep = largestStep (played.size() - 2560, played.size());
    play (20, switchBypass (1.0));
    // Taken after the bypass-on run, so it marks the switch back off in the next run; the step
    // window spans one block before that switch to two blocks after it.
    const auto heldAt = played.size() + switchAt;
    play (20, switchBypass (0.0));
    EXPECT_GT (peak (played.size() - 256, played.size()), 0.1f) << "the held key fell silent";
    EXPECT_LT (largestStep (heldAt - 256, heldAt + 512), 3.0f * heldStep) << "bypass off steps in";

    // Activated again while bypassed, it is silent from its first sample.
    play (2, switchBypass (1.0));
    instance.deactivate();
    ASSERT_TRUE (instance.activate (48000.0, 4096));
    const auto reactivatedAt = played.size();
    play (4, [] (EventList& e) { e.noteOn (0, 36); });
    EXPECT_EQ (peak (reactivatedAt, played.size()), 0.0f) << "a bypassed activation was heard";
    instance.deactivate();
}

TEST_F (ClapHost, ProcessAndActiveFlushNeverTouchTheHeap)
{
    // Counts heap calls across real process blocks and an active flush, which must make none, then
    // across a state save, which must make some.
    Instance instance;
    const auto continuous = findParameter (instance, paramFlag::isAutomatable, paramFlag::isStepped);
    ASSERT_NE (continuous.id, invalidId);
    // The block size equals the activation maximum, so each block is as long as activate allowed.
    constexpr std::uint32_t frames = 4096;
    ASSERT_TRUE (instance.activate (48000.0, frames));

    // A busy block: notes, automation and far more MIDI than a small buffer holds.
    EventList events;
    // Events for one 4096-frame block in time order: note-ons at 0, 1024, 2048 and 3072 on keys 36
    // to 39, each released 700 frames later; values at frames 100 and 2148, at 2/7 and 6/7 of the
    // range since 100 % 7 = 2 and 2148 % 7 = 6; and a bend or pressure message on each of the
    // first 3000 frames.
    for (std::uint32_t t = 0; t < frames; ++t)
    {
        if (t % 1024 == 0)
            events.noteOn (t, 36 + (int) t / 1024, 0.9);
        if (t % 1024 == 700)
            events.noteOff (t, 36 + (int) t / 1024);
        if (t % 2048 == 100)
            events.paramValue (t, continuous.id, continuous.minValue + (t % 7) / 7.0 * (continuous.maxValue - continuous.minValue));
        if (t < 3000)
            events.midi (t, t % 2 == 0 ? 0xe0 : 0xd0, (std::uint8_t) (t & 0x7f), 64);
    }
    EventList changes;
    changes.paramValue (0, continuous.id, continuous.defaultValue);

    // Buffers, the output description and the block are all built before any watch starts, so the
    // watched span holds only calls into the plug-in.
    std::vector<float> left (frames), right (frames);
    float* channels[] = { left.data(), right.data() };
    AudioBuffer output { channels, nullptr, 2, 0, 0 };
    // Accepts every output event and keeps none.
    const OutputEvents discard { nullptr, [] (const OutputEvents*, const EventHeader*) { return true; } };
    Process block {};
    // A steady time of -1 tells the plug-in that the host offers no sample clock, as the CLAP
    // process structure allows.
    block.steadyTime = -1;
    block.framesCount = frames;
    block.audioOutputs = &output;
    block.audioOutputsCount = 1;
    block.inEvents = events.input();
    block.outEvents = &discard;

    // From the very first block: whatever a block needs was made ready by activate.
    {
        HeapWatch watch;
        // The same busy block four times, starting with the very first block after activation.
        for (int round = 0; round < 4; ++round)
            EXPECT_EQ (instance.plugin->process (instance.plugin, &block), status::carryOn);
        // The instance stays active after stopProcessing, so this flush stands for the host's
        // audio-thread call and must not touch the heap either.
        instance.plugin->stopProcessing (instance.plugin);
        instance.params().flush (instance.plugin, changes.input(), &discard); // active: the audio thread's call
        EXPECT_EQ (watch.calls(), 0);
    }
    EXPECT_TRUE (allFinite (left) && allFinite (right));

    // The watch does see into the module: saving a state allocates there.
    const OutputStream sink { nullptr, [] (const OutputStream*, const void*, std::uint64_t size) { return (std::int64_t) size; } };
    HeapWatch watch;
    EXPECT_TRUE (instance.state().save (instance.plugin, &sink));
    // A count above zero shows that the watch sees allocations made inside the module, which is
    // what gives the zero above its meaning.
    EXPECT_GT (watch.calls(), 0);
}

TEST_F (ClapHost, MalformedEventsAreSkipped)
{
    // Sends one block of malformed events and then broken event lists and outputs; processing must
    // carry on with finite output.
    Instance instance;
    ASSERT_TRUE (instance.activate());

    EventList events;
    // Each raw event is odd in one way: a header declaring 8 bytes, an event space other than the
    // core one, a note-on for key -1, a note-on on channel 99 and key 300 with a NaN velocity, a
    // choke with every field -1, and an unknown type.
    EventHeader tooShort { 8, 0, coreEventSpace, event::noteOn, 0 };
    events.raw (&tooShort, sizeof (tooShort));
    NoteEvent foreign { { sizeof (NoteEvent), 0, 77, event::noteOn, 0 }, -1, 0, 0, 60, 1.0 };
    events.raw (&foreign, sizeof (foreign));
    NoteEvent wildKey { { sizeof (NoteEvent), 1, coreEventSpace, event::noteOn, 0 }, -1, 0, 0, -1, 1.0 };
    events.raw (&wildKey, sizeof (wildKey));
    NoteEvent bigKey { { sizeof (NoteEvent), 1, coreEventSpace, event::noteOn, 0 }, -1, 0, 99, 300, std::nan ("") };
    events.raw (&bigKey, sizeof (bigKey));
    NoteEvent chokeAll { { sizeof (NoteEvent), 2, coreEventSpace, event::noteChoke, 0 }, -1, -1, -1, -1, 0.0 };
    events.raw (&chokeAll, sizeof (chokeAll));
    EventHeader unknownType { sizeof (EventHeader), 3, coreEventSpace, 999, 0 };
    events.raw (&unknownType, sizeof (unknownType));
    // Times never decrease across the list, as CLAP requires of input events, so only the contents
    // are odd. These MIDI messages begin without a status byte, or with a sysex start on its own.
    events.midi (4, 0x40, 1, 2);  // running status
    events.midi (4, 0xf0, 1, 2);  // a sysex start on its own
    events.paramValue (5, invalidId, 1.0);
    // A value event that declares only 20 bytes, after one for invalidId.
    ParamValueEvent shortChange { { 20, 6, coreEventSpace, event::paramValue, 0 }, 0, nullptr, 0, 0, 0, 0, 0.0 };
    events.raw (&shortChange, sizeof (shortChange));

    std::vector<float> left, right;
    EXPECT_EQ (instance.process (256, events, left, right), status::carryOn);
    EXPECT_TRUE (allFinite (left) && allFinite (right));

    // An event list that hands out a null event.
    InputEvents holey { nullptr, [] (const InputEvents*) { return 3u; }, [] (const InputEvents*, std::uint32_t) -> const EventHeader* { return nullptr; } };
    std::vector<float> l (64), r (64);
    float* channels[] = { l.data(), r.data() };
    AudioBuffer output { channels, nullptr, 2, 0, 0 };
    Process block {};
    block.framesCount = 64;
    block.audioOutputs = &output;
    block.audioOutputsCount = 1;
    block.inEvents = &holey;
    EXPECT_EQ (instance.plugin->process (instance.plugin, &block), status::carryOn);

    // Missing outputs and null channel pointers are tolerated.
    float* missing[] = { nullptr, r.data() };
    // The left channel pointer is null and there is no input event list at all.
    output.data32 = missing;
    block.inEvents = nullptr;
    EXPECT_EQ (instance.plugin->process (instance.plugin, &block), status::carryOn);
    // No audio outputs at all.
    block.audioOutputs = nullptr;
    block.audioOutputsCount = 0;
    EXPECT_EQ (instance.plugin->process (instance.plugin, &block), status::carryOn);
}

TEST_F (ClapHost, MidiWithATopBitInADataByteChangesNothing)
{
    // Every controller byte from 0x80 up, and note, bend and pressure messages with such a byte, beside a
    // plain note: the sound must be the note's alone, as a twin instance plays it.
    Instance played, twin;
    // Two identical instances with the same defaults; one gets the broken MIDI before the plain
    // note, the other only the note.
    ASSERT_TRUE (played.activate());
    ASSERT_TRUE (twin.activate());

    EventList broken, plain;
    // Every controller number from 0x80 to 0xff, 128 messages, each with value 0x40.
    for (int controller = 0x80; controller <= 0xff; ++controller)
        broken.midi (0, 0xb0, (std::uint8_t) controller, 0x40);
    broken.midi (0, 0xb0, 1, 0xc0);    // mod wheel beyond its range
    broken.midi (0, 0x90, 0xc0, 0x40); // note number
    broken.midi (0, 0x90, 40, 0xff);   // velocity
    broken.midi (0, 0xe0, 0xff, 0xff); // bend
    broken.midi (0, 0xd0, 0x90, 0);    // pressure
    // Both lists end with the same plain note-on.
    broken.noteOn (0, 36);
    plain.noteOn (0, 36);

    std::vector<float> left, right, twinLeft, twinRight;
    const EventList none;
    // Eight 512-frame blocks with events only in the first; each block's output must match the
    // twin's sample for sample.
    for (int block = 0; block < 8; ++block)
    {
        ASSERT_EQ (played.process (512, block == 0 ? broken : none, left, right), status::carryOn);
        ASSERT_EQ (twin.process (512, block == 0 ? plain : none, twinLeft, twinRight), status::carryOn);
        ASSERT_EQ (left, twinLeft) << "block " << block;
        ASSERT_EQ (right, twinRight) << "block " << block;
    }
    // Only the last block is left in left by now; its peak shows the note was not silenced.
    EXPECT_GT (*std::max_element (left.begin(), left.end()), 0.01f) << "the note still sounds";
}

TEST_F (ClapHost, TwoInstancesSideBySideKeepTheirOwnState)
{
    // Runs two instances at different rates and block sizes in turn, then checks that each kept
    // the value it was sent.
    Instance first, second;
    const auto continuous = findParameter (first, paramFlag::isAutomatable, paramFlag::isStepped);
    const auto firstTarget = continuous.minValue + 0.2 * (continuous.maxValue - continuous.minValue);
    const auto secondTarget = continuous.minValue + 0.9 * (continuous.maxValue - continuous.minValue);

    // Different rates and maximum block sizes inside one process.
    ASSERT_TRUE (first.activate (44100.0, 256));
    ASSERT_TRUE (second.activate (48000.0, 512));

    std::vector<float> left, right;
    EventList firstEvents, secondEvents;
    firstEvents.paramValue (10, continuous.id, firstTarget);
    firstEvents.noteOn (0, 40);
    secondEvents.paramValue (20, continuous.id, secondTarget);
    secondEvents.noteOn (0, 52);
    // Events go only into the first of 50 blocks, after which the lists are cleared. Each instance
    // processes between the other's calls.
    for (int block = 0; block < 50; ++block)
    {
        ASSERT_EQ (first.process (256, firstEvents, left, right), status::carryOn);
        ASSERT_TRUE (allFinite (left) && allFinite (right));
        ASSERT_EQ (second.process (512, secondEvents, left, right), status::carryOn);
        ASSERT_TRUE (allFinite (left) && allFinite (right));
        firstEvents.clear();
        secondEvents.clear();
    }

    const auto tolerance = 1.0e-3 * (continuous.maxValue - continuous.minValue);
    EXPECT_NEAR (first.value (continuous.id), firstTarget, tolerance);
    EXPECT_NEAR (second.value (continuous.id), secondTarget, tolerance);
    // The two instances hold different values, so their saved states must differ.
    EXPECT_NE (first.save(), second.save());

    first.deactivate();
    second.deactivate();
}

//==================================================================================================
TEST_F (ClapHost, EditorEmbedsInAnX11WindowDrivenByTheHostLoop)
{
    // Exercises the editor through its whole X11 life: API queries, sizes, scaling, resize hints,
    // embedding in a host window and removal, twice over.
    auto* display = XOpenDisplay (nullptr);
    // Without an X server to connect to, the test is skipped.
    if (display == nullptr)
        GTEST_SKIP() << "no X display";

    // Like a desktop host, keep X protocol errors from ending the process: a bare test server
    // without a window manager lacks atoms that the framework's windows refer to.
    XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });

    {
        Instance instance;
        // The Instance constructor has already run init, which must have registered both timers
        // and descriptors with the host.
        EXPECT_FALSE (instance.host.timers.empty()) << "the message loop runs from a host timer";
        EXPECT_FALSE (instance.host.fds.empty()) << "and from the framework's descriptors";

        const auto& gui = pluginExtension<PluginGui> (*instance.plugin, extension::gui);
        const auto* plugin = instance.plugin;
        // Only embedded X11 is accepted: not floating, not another API, not a null name.
        EXPECT_TRUE (gui.isApiSupported (plugin, windowApiX11, false));
        EXPECT_FALSE (gui.isApiSupported (plugin, windowApiX11, true));
        EXPECT_FALSE (gui.isApiSupported (plugin, "cocoa", false));
        EXPECT_FALSE (gui.isApiSupported (plugin, nullptr, false));
        const char* api = nullptr;
        bool floating = true;
        ASSERT_TRUE (gui.getPreferredApi (plugin, &api, &floating));
        EXPECT_STREQ (api, windowApiX11);
        EXPECT_FALSE (floating);

        std::uint32_t width = 0, height = 0;
        // Before create there is no editor: getSize fails, a floating or non-X11 create is
        // refused, and destroy does nothing.
        EXPECT_FALSE (gui.getSize (plugin, &width, &height)) << "no editor yet";
        EXPECT_FALSE (gui.create (plugin, windowApiX11, true));
        EXPECT_FALSE (gui.create (plugin, "win32", false));
        gui.destroy (plugin); // without an editor: nothing happens

        for (int round = 0; round < 2; ++round)
        {
            // Each round creates a fresh editor after the last one was destroyed; a second create
            // while one exists is refused.
            ASSERT_TRUE (gui.create (plugin, windowApiX11, false));
            EXPECT_FALSE (gui.create (plugin, windowApiX11, false)) << "one editor at a time";

            ASSERT_TRUE (gui.getSize (plugin, &width, &height));
            EXPECT_GT (width, 0u);
            EXPECT_GT (height, 0u);
            EXPECT_FALSE (gui.getSize (plugin, nullptr, &height));

            // At scale 1.5 both sides grow by that factor within 2 pixels, so an 800 by 400 editor
            // would report about 1200 by 600.
            EXPECT_TRUE (gui.setScale (plugin, 1.5));
            std::uint32_t scaledWidth = 0, scaledHeight = 0;
            ASSERT_TRUE (gui.getSize (plugin, &scaledWidth, &scaledHeight));
            EXPECT_NEAR (scaledWidth, width * 1.5, 2.0);
            EXPECT_NEAR (scaledHeight, height * 1.5, 2.0);
            // Zero and NaN scales are refused; 1.0 brings the original size back for the checks
            // that follow.
            EXPECT_FALSE (gui.setScale (plugin, 0.0));
            EXPECT_FALSE (gui.setScale (plugin, std::nan ("")));
            EXPECT_TRUE (gui.setScale (plugin, 1.0));

            // Hosts ask for the hints whether or not the editor resizes, and log a refusal.
            GuiResizeHints hints {};
            ASSERT_TRUE (gui.getResizeHints (plugin, &hints));
            EXPECT_FALSE (gui.getResizeHints (plugin, nullptr));
            EXPECT_EQ (hints.canResizeHorizontally, gui.canResize (plugin));
            EXPECT_EQ (hints.canResizeVertically, gui.canResize (plugin));
            // Cross-multiplied in 64 bits, so the aspect check needs no division and cannot
            // overflow: 800 by 400 with a 2:1 ratio gives 800 × 1 = 400 × 2.
            if (hints.preserveAspectRatio)
                EXPECT_EQ ((std::uint64_t) width * hints.aspectRatioHeight, (std::uint64_t) height * hints.aspectRatioWidth);

            if (! gui.canResize (plugin))
            {
                // A fixed-size editor accepts only its current size and adjusts nothing.
                EXPECT_TRUE (gui.setSize (plugin, width, height));
                EXPECT_FALSE (gui.setSize (plugin, width + 50, height));
                EXPECT_FALSE (gui.adjustSize (plugin, &width, &height));
            }
            else
            {
                // A host's size goes through the editor's own steps: the adjusted size is one of them.
                std::uint32_t adjustedWidth = width + 123, adjustedHeight = height + 45;
                // Adjusting an adjusted size must return it unchanged, setting it must succeed,
                // and getSize must then report it. The original size is restored afterwards.
                ASSERT_TRUE (gui.adjustSize (plugin, &adjustedWidth, &adjustedHeight));
                auto again = std::pair { adjustedWidth, adjustedHeight };
                ASSERT_TRUE (gui.adjustSize (plugin, &again.first, &again.second));
                EXPECT_EQ (again, std::pair (adjustedWidth, adjustedHeight));
                EXPECT_TRUE (gui.setSize (plugin, adjustedWidth, adjustedHeight));
                ASSERT_TRUE (gui.getSize (plugin, &again.first, &again.second));
                EXPECT_EQ (again, std::pair (adjustedWidth, adjustedHeight));
                EXPECT_TRUE (gui.setSize (plugin, width, height));
            }

            // The host window is made at the editor's size and mapped, and XSync makes sure the
            // server has it before the editor is placed inside.
            const auto parentWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, width, height, 0, 0, 0);
            XMapWindow (display, parentWindow);
            XSync (display, False); // the window exists on the server before the editor is put in it

            // A null window and a window naming another API are refused.
            EXPECT_FALSE (gui.setParent (plugin, nullptr));
            Window wrongApi { "cocoa", {} };
            wrongApi.x11 = parentWindow;
            EXPECT_FALSE (gui.setParent (plugin, &wrongApi));
            Window window { windowApiX11, {} };
            window.x11 = parentWindow;
            ASSERT_TRUE (gui.setParent (plugin, &window));
            EXPECT_TRUE (gui.show (plugin));
            // Pumping lets the host run the registered timers and descriptors, which drive the
            // editor's message loop; the editor must then be the host window's only child.
            instance.host.pump (*plugin, 300);
            EXPECT_EQ (childWindowCount (display, parentWindow), 1u) << "the editor lives inside the host's window (round " << round << ")";
            EXPECT_TRUE (gui.hide (plugin));
            // Each step is followed by a pump so the hide and destroy reach the server before the
            // children are counted again.
            instance.host.pump (*plugin, 50);
            gui.destroy (plugin);
            instance.host.pump (*plugin, 50);
            EXPECT_EQ (childWindowCount (display, parentWindow), 0u) << "and leaves it on destroy";

            XDestroyWindow (display, parentWindow);
            // XFlush sends the destroy request without waiting for a reply.
            XFlush (display);
        }

        // The last round destroyed the editor, so show has nothing to show.
        EXPECT_FALSE (gui.show (plugin)) << "no editor after destroy";
    }
    // The display is closed only after the instance scope ends, so the plug-in is gone before the
    // connection is.
    XCloseDisplay (display);
}

TEST_F (ClapHost, NoEditorWithoutAHostLoopToRunIt)
{
    // The host offers timers and descriptors but takes none of them: an editor would freeze.
    Instance instance (true);
    // With a host that refuses every registration, the editor cannot be driven and create is
    // refused; the destructor's checks then find both registries empty.
    const auto& gui = pluginExtension<PluginGui> (*instance.plugin, extension::gui);
    EXPECT_FALSE (gui.create (instance.plugin, windowApiX11, false));
}
} // namespace corvane::clap::testing
