// What each reader of outside XML makes of hostile input, and what it costs: every input class of the
// tests (and a well-formed document for reference), the floods also at the 4 MB a preset file may
// hold and the 8 MB a chunk may hold, through each reader: a host's state chunk (the VST3 path), the
// CLAP plug-in's state load, a preset file, the browser's quick and full reads, the editor's settings
// file and the standalone's own (with the audio set-up the wrapper reads back). Then the browser's
// listing of a user folder of 4000 small files whose roots name attributes of their own, with the
// summaries it reads ahead in idle time, against 4000 that share one set of names; and the same for
// files whose elements have names of their own. Each read runs in a child process of its own, so a crash or a hang is
// reported as such; the memory figure is how far the read raised the peak.
//
//   corvane_xml_bench [seconds allowed per read, default 60] [path of Corvane.clap]

#include "processor/CorvaneAudioProcessor.h"
#include "processor/Workflow.h"
#include "tests/hosts/clap/ClapTestHost.h"
#include "tests/support/HostileXml.h"
#include "ui/SettingsFile.h"
#include "ui/pages/PresetLibrary.h"
#include "ui/pages/PresetSummary.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <cstring>
#include <unistd.h>

namespace
{
using corvane::test::HostileXml;

/** About the most a state may hold and still be read: 60,000 attributes (what the reader takes, less
    what a save adds) and a value that fills the chunk but for the room a save keeps. */
HostileXml mostAStateHolds()
{
    const auto& document = corvane::test::presetHostDocument;
    const auto elements = corvane::test::repeated (corvane::test::withAttributes (document.valueTag, 60), 1000);
    const auto frame = "<" + document.root + document.attributes + " x=\"\">" + elements + document.content + "</" + document.root + ">";
    const auto value = std::string (8 * 1024 * 1024 - 256 * 1024 - frame.size(), 'x');
    return { "MostAStateHolds", "<" + document.root + document.attributes + " x=\"" + value + "\">" + elements + document.content
                                    + "</" + document.root + ">", false };
}

/** A well-formed document for reference, the classes, and the floods again at just under the 4 MB a
    preset file may hold and the 8 MB a chunk may hold (the settings file's cap is 1 MB); for states, also
    those read only if their save reads again, and about the most a state holds. */
std::vector<HostileXml> inputsFor (bool settings)
{
    const auto& document = settings ? corvane::test::settingsHostDocument : corvane::test::presetHostDocument;
    const auto casesOfSize = [settings] (std::size_t floodBytes)
    {
        return settings ? corvane::test::hostileSettingsCases (floodBytes)
                        : corvane::test::hostileXmlCases (corvane::test::presetHostDocument, floodBytes);
    };

    std::vector<HostileXml> inputs { { "WellFormed", "<" + document.root + document.attributes + ">" + document.content
                                                         + "</" + document.root + ">", false } };
    for (auto& input : casesOfSize (900 * 1024))
        inputs.push_back (std::move (input));
    for (const auto megabytes : { 4, 8 })
        for (auto& input : casesOfSize ((std::size_t) megabytes * 1024 * 1024 - 1024))
            if (input.name.find ("Flood") != std::string::npos && input.name != "NameFlood")
                inputs.push_back ({ input.name + std::to_string (megabytes) + "MB", std::move (input.text), input.mustBeRefused });
    if (! settings)
    {
        for (const auto& input : corvane::test::savedBackCases (document))
            inputs.push_back ({ input.name, input.input(), input.mustBeRefused });
        inputs.push_back (mostAStateHolds());
    }
    return inputs;
}

juce::MemoryBlock chunkOf (const std::string& text)
{
    juce::MemoryOutputStream chunk;
    chunk.writeInt (0x21324356);
    chunk.writeInt ((int) text.size());
    chunk.write (text.data(), text.size() + 1);
    return chunk.getMemoryBlock();
}

juce::File scratch() { return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-xml-bench-" + juce::String (getpid())); }

juce::File written (const std::string& name, const std::string& text)
{
    const auto file = scratch().getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (text.data(), text.size());
    return file;
}

//==================================================================================================
// The readers. Each answers "read" or "refused" (crashes and hangs are seen from outside).

bool readChunk (const std::string& text)
{
    CorvaneAudioProcessor processor;
    juce::MemoryBlock before, after;
    processor.getStateInformation (before);
    const auto chunk = chunkOf (text);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    processor.getStateInformation (after);
    return before != after;
}

bool readPresetFile (const std::string& text)
{
    CorvaneAudioProcessor processor;
    corvane::ui::WorkflowActions actions (processor);
    return actions.loadPresetFile (written ("preset.xml", text));
}

bool readBrowserQuick (const std::string& text)
{
    const auto file = written ("quick.xml", text);
    return corvane::ui::views::readUserPresetHead (file, file.getSize()) != nullptr;
}

bool readBrowserFull (const std::string& text)
{
    return corvane::ui::views::readPresetFile (written ("full.xml", text)) != nullptr;
}

bool readEditorSettings (const std::string& text)
{
    const auto home = scratch().getChildFile ("settings");
    written ("settings/Corvane.settings", text);
    setenv (corvane::ui::settingsHomeVariable, home.getFullPathName().toRawUTF8(), 1);
    return corvane::ui::openSettingsFile ("Corvane", "settings")->containsKey ("displayScale");
}

bool readStandaloneSettings (const std::string& text)
{
    const auto settings = corvane::ui::openSharedSettingsFile (written ("standalone/Corvane.settings", text));
    return settings->getXmlValue ("audioSetup") != nullptr;
}

juce::String clapPath;

bool readClapState (const std::string& text)
{
    using namespace corvane::clap;
    auto* module = dlopen (clapPath.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    const auto* entry = module != nullptr ? static_cast<const PluginEntry*> (dlsym (module, "clap_entry")) : nullptr;
    if (entry == nullptr || ! entry->init (clapPath.toRawUTF8()))
    {
        std::fprintf (stderr, "cannot load %s\n", clapPath.toRawUTF8());
        std::_Exit (3);
    }
    testing::TestHost host;
    const auto* factory = static_cast<const PluginFactory*> (entry->getFactory (pluginFactoryId));
    const auto* plugin = factory->createPlugin (factory, host.clapHost(), "com.parvell.corvane");
    plugin->init (plugin);
    const auto* state = static_cast<const PluginState*> (plugin->getExtension (plugin, extension::state));
    const auto chunk = chunkOf (text);
    testing::MemoryInputStream in (std::vector<std::uint8_t> (static_cast<const std::uint8_t*> (chunk.getData()),
                                                              static_cast<const std::uint8_t*> (chunk.getData()) + chunk.getSize()));
    return state->load (plugin, in.stream());
}

using PresetText = std::string (*) (int file, bool namesOfItsOwn);

/** A user folder of 4000 small files with names of their own, or sharing their names. */
void writeUserFolder (const juce::File& folder, PresetText presetText, bool namesOfTheirOwn)
{
    folder.createDirectory();
    for (int file = 0; file < 4000; ++file)
        folder.getChildFile ("preset " + juce::String (file) + ".xml").replaceWithText (presetText (file, namesOfTheirOwn));
}

/** The listing, then the summaries the browser reads ahead of a search in idle time. */
bool listUserFolder (const juce::File& folder)
{
    corvane::ui::views::PresetLibrary library;
    library.rescan (folder);
    std::vector<const corvane::presets::PresetEntry*> listed;
    for (const auto& entry : library.userPresets())
        listed.push_back (&entry);
    return library.indexAhead (listed, juce::RelativeTime::hours (1)) && listed.size() == 4000;
}

struct Reader
{
    const char* name;
    bool (*read) (const std::string&);
    bool isSettings;
};

const Reader readers[] = {
    { "host chunk", readChunk, false },          { "CLAP load", readClapState, false },
    { "preset file", readPresetFile, false },    { "browser quick", readBrowserQuick, false },
    { "browser full", readBrowserFull, false },  { "editor settings", readEditorSettings, true },
    { "standalone settings", readStandaloneSettings, true },
};

//==================================================================================================
struct Outcome
{
    juce::String result;
    double milliseconds = 0.0;
    double peakGrowthMegabytes = 0.0;
};

long peakKilobytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/** Runs one read in a child process with the given time allowed, after what prepares it. The child
    reports the read's time and how far it raised the process's peak memory (the child starts with the
    parent's memory). */
Outcome measure (const std::function<void()>& prepare, const std::function<bool()>& readInput, int secondsAllowed)
{
    int report[2];
    if (pipe (report) != 0)
        return { "no pipe" };

    const auto child = fork();
    if (child == 0)
    {
        close (report[0]);
        alarm ((unsigned) secondsAllowed);
        juce::ScopedJuceInitialiser_GUI framework;
        prepare();
        const auto peakBefore = peakKilobytes();
        const auto start = std::chrono::steady_clock::now();
        const auto wasRead = readInput();
        const double figures[] { std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count(),
                                 (double) (peakKilobytes() - peakBefore) / 1024.0 };
        [[maybe_unused]] const auto written = write (report[1], figures, sizeof (figures));
        scratch().deleteRecursively();
        std::_Exit (wasRead ? 0 : 1);
    }

    close (report[1]);
    double figures[2] {};
    const auto got = read (report[0], figures, sizeof (figures));
    close (report[0]);
    int status = 0;
    waitpid (child, &status, 0);
    scratch().getSiblingFile ("corvane-xml-bench-" + juce::String (child)).deleteRecursively();

    Outcome outcome;
    if (got == (ssize_t) sizeof (figures))
    {
        outcome.milliseconds = figures[0];
        outcome.peakGrowthMegabytes = figures[1];
    }
    if (WIFEXITED (status))
        outcome.result = WEXITSTATUS (status) == 0 ? "read" : (WEXITSTATUS (status) == 1 ? "refused" : "failed");
    else if (WIFSIGNALED (status))
        outcome.result = WTERMSIG (status) == SIGALRM ? "timed out" : "crashed (" + juce::String (strsignal (WTERMSIG (status))) + ")";
    return outcome;
}
} // namespace

int main (int argc, char** argv)
{
    const auto secondsAllowed = argc > 1 ? juce::jmax (1, std::atoi (argv[1])) : 60;
    clapPath = argc > 2 ? juce::String (argv[2])
                        : juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                              .getParentDirectory().getSiblingFile ("Corvane_artefacts/Release/CLAP/Corvane.clap").getFullPathName();

    const auto print = [] (const char* input, const char* reader, const Outcome& outcome)
    {
        std::printf ("%-32s %-20s %-24s %10.1f %12.1f\n", input, reader, outcome.result.toRawUTF8(), outcome.milliseconds,
                     outcome.peakGrowthMegabytes);
        std::fflush (stdout);
    };

    std::printf ("%-32s %-20s %-24s %10s %12s\n", "input", "reader", "result", "time (ms)", "memory (MB)");
    for (const auto& reader : readers)
        for (const auto& input : inputsFor (reader.isSettings))
            print (input.name.c_str(), reader.name, measure ([] {}, [&] { return reader.read (input.text); }, secondsAllowed));

    // The folder is the child's: scratch() names a folder of the process that asks.
    const struct { const char* ownNames; const char* sharedNames; PresetText text; } listings[] = {
        { "4000Files120NamesEach", "4000FilesSharing120Names", corvane::test::presetNamingAttributes },
        { "4000Files126ElementNamesEach", "4000FilesSharing126ElementNames", corvane::test::presetNamingElements },
    };
    for (const auto& listing : listings)
        for (const auto namesOfTheirOwn : { true, false })
            print (namesOfTheirOwn ? listing.ownNames : listing.sharedNames, "browser listing",
                   measure ([=] { writeUserFolder (scratch().getChildFile ("User"), listing.text, namesOfTheirOwn); },
                            [] { return listUserFolder (scratch().getChildFile ("User")); }, secondsAllowed));
    return 0;
}
