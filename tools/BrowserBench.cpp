// The preset browser's speed with the factory presets and 2000 user preset files made from them:
// the first open (scan and index), a reopen (the cache), and a filter pass per keystroke.
// Run under xvfb-run; the user folder lives in a temporary home that is removed afterwards.

#include "processor/CorvaneAudioProcessor.h"
#include "processor/PresetCatalogue.h"
#include "processor/Presets.h"
#include "tests/support/HeadlessDisplay.h"
#include "ui/pages/BrowseViewImpl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <unistd.h>

namespace juce
{
// The framework's own message pump on Linux; the modal loop helpers that wrap it are compiled out.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
struct Timing
{
    double wall, cpu;
};

// Wall time, and the processor time of the whole process (the machine may be busy with other work).
Timing timingOf (const std::function<void()>& work)
{
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    const auto cpuStart = std::clock();
    work();
    return { juce::Time::getMillisecondCounterHiRes() - wallStart, 1000.0 * (double) (std::clock() - cpuStart) / CLOCKS_PER_SEC };
}

double millisecondsOf (const std::function<void()>& work) { return timingOf (work).wall; }

void writeUserPresets (const corvane::presets::Catalogue& catalogue, const juce::File& folder, int count)
{
    folder.createDirectory();
    const auto entries = catalogue.allEntries();
    for (int i = 0; i < count; ++i)
    {
        const auto& entry = *entries[(size_t) i % entries.size()];
        auto xml = corvane::presets::loadEmbeddedPresetXml (entry.xml);
        if (xml == nullptr)
            continue;
        xml->setAttribute ("displayName", entry.displayName + " " + juce::String (i));
        juce::StringArray tags;
        for (const auto& tag : entry.tags)
            tags.add (tag);
        xml->setAttribute ("tags", tags.joinIntoString (", "));
        folder.getChildFile ("user " + juce::String (i) + ".xml").replaceWithText (xml->toString());
    }
}
} // namespace

int main()
{
    testsupport::prepareHeadlessDisplay();
    juce::ScopedJuceInitialiser_GUI framework;

    const auto home = juce::File::createTempFile ("corvane-browser-bench");
    home.createDirectory();
    const juce::String previousHome (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "");
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("HALVET_SETTINGS_HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        CorvaneAudioProcessor processor;
        const auto catalogue = corvane::presets::Catalogue::loadEmbedded();
        constexpr int userFiles = 2000;
        writeUserPresets (catalogue, corvane::presets::userPresetFolder(), userFiles);
        ::sync(); // the files' write-back is not the browser's time

        const auto scanOnly = timingOf ([&] {
            corvane::ui::views::PresetLibrary library;
            library.rescan (corvane::presets::userPresetFolder());
        });

        std::unique_ptr<corvane::ui::views::BrowseView> browser;
        const auto firstOpen = timingOf ([&] {
            browser = std::make_unique<corvane::ui::views::BrowseView> (processor, catalogue);
            browser->setBounds (0, 0, 1284, 636);
        });
        const auto reopen = timingOf ([&] { browser->refresh(); });

        // Summaries for search are read in idle slices after an open; the keystrokes come after them.
        auto& impl = browser->getImpl();
        const auto allIndexed = [&impl]
        {
            const auto entries = impl.allEntries();
            return std::all_of (entries.begin(), entries.end(), [&impl] (const auto* entry)
                                { return entry == nullptr || impl.getLibrary().isIndexed (*entry); });
        };
        const auto idleStart = juce::Time::getMillisecondCounterHiRes();
        while (! allIndexed() && juce::Time::getMillisecondCounterHiRes() < idleStart + 20000.0)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        const auto idleIndexing = juce::Time::getMillisecondCounterHiRes() - idleStart;

        auto& search = browser->getImpl().getSearchBox();
        const juce::String typed ("reese warm");
        double worstKeystroke = 0.0, totalKeystrokes = 0.0;
        for (int i = 1; i <= typed.length(); ++i)
        {
            const auto ms = millisecondsOf ([&] {
                search.setText (typed.substring (0, i), false);
                browser->getImpl().onSearchTextChanged();
            });
            worstKeystroke = juce::jmax (worstKeystroke, ms);
            totalKeystrokes += ms;
        }

        std::printf ("presets: %d factory + %d user\n", catalogue.totalPresetCount(),
                     (int) browser->getImpl().getLibrary().userPresets().size());
        std::printf ("scan of the user files alone, nothing cached: %.1f ms (processor time %.1f ms)\n", scanOnly.wall, scanOnly.cpu);
        std::printf ("first open: %.1f ms (processor time %.1f ms; target 300)\n", firstOpen.wall, firstOpen.cpu);
        std::printf ("reopen (cached): %.1f ms (processor time %.1f ms; target 50)\n", reopen.wall, reopen.cpu);
        std::printf ("summaries read in idle slices after the open: done %.1f ms later\n", idleIndexing);
        std::printf ("keystroke filter pass: worst %.2f ms, mean %.2f ms (target 10)\n", worstKeystroke,
                     totalKeystrokes / typed.length());
    }

    ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    home.deleteRecursively();
    return 0;
}
