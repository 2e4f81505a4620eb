// Editor benchmark: what the editor costs. Prints
//   - the time to construct the editor and show it painted in a window (median of 20 opens after a first);
//   - a bare window of the editor's size beside the processor: the floor of the framework's window
//     refresh and the processor's timer, below which no editor can go;
//   - every page idle, with no note: the first second after the editor opened, then the stretch after
//     it and the busiest two seconds of that stretch. Target: within 2 % of one core after the first second.
//   - the CPU share over a stretch with the editor open and idle, and with a held note playing (the
//     processor driven in real time from a separate thread, as a host's audio thread would).
// Every CPU share is given twice: the message thread's own CPU time (CLOCK_THREAD_CPUTIME_ID) and the
// whole process's (CLOCK_PROCESS_CPUTIME_ID: the message thread, the framework's timer thread and
// any audio thread), each over wall time, with the main thread waiting for messages as a real event
// loop does. Targets at scale 1.0: open <= 150 ms, idle <= 2 %, playing <= 10 % of one core.
//   - the same share on the matrix and perform pages idle (all routed), and on the pattern page at 128
//     steps with the sequencer running. Targets: idle pages <= 2 %, pattern page playing <= 10 %.
//   - the same two shares with the sound page shown and every picture live, the voice scope in a
//     window of its own beside it. Targets: idle <= 2 %, playing <= 10 % of one core.
//   - one modulation ring refresh of the timer with every slot and macro target routed and 200 knobs
//     registered, the live outputs moving each tick (median of 400). Target < 0.2 ms.
//
//   corvane_editor_bench [seconds per CPU case, default 10] [idle]     (needs a display, e.g. xvfb-run)
//
// With "idle" only the idle pages are measured (for a profiler run).

#include "processor/CorvaneAudioProcessor.h"
#include "ui/Editor.h"
#include "ui/matrix/ModulationRings.h"
#include "ui/panels/VoiceScope.h"
#include "ui/matrix/ModulationRoutes.h"

#include "tests/support/EditorPoses.h"
#include "tests/support/HeadlessDisplay.h"
#include "tests/widgets/GuiTestBench.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

double wallSeconds() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

/** CPU time in percent of one core: the message thread's own and the whole process's. */
struct CpuShare
{
    double messageThread = 0.0, process = 0.0;
};

std::ostream& operator<< (std::ostream& out, const CpuShare& share)
{
    return out << share.messageThread << " % (message thread), " << share.process << " % (process) of one core";
}

/** The editor in a desktop window of its own, as a host shows it. */
struct ShownEditor
{
    explicit ShownEditor (CorvaneAudioProcessor& processor) : editor (processor)
    {
        editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor.setVisible (true);
        if (auto* peer = editor.getPeer())
            peer->performAnyPendingRepaintsNow();
    }

    corvane::ui::Editor editor;
};

double medianOpenMilliseconds (CorvaneAudioProcessor& processor, int opens)
{
    std::vector<double> times;
    for (int i = 0; i <= opens; ++i)
    {
        const auto start = wallSeconds();
        auto shown = std::make_unique<ShownEditor> (processor);
        const auto elapsed = (wallSeconds() - start) * 1000.0;
        if (i > 0) // the first open also loads fonts, icons and caches
            times.push_back (elapsed);
        shown.reset();
        bench::pumpMessages (20);
    }
    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}

/** Runs the message loop for the given time, waiting for messages; returns the CPU shares over it. */
CpuShare cpuShareOver (double seconds)
{
    std::atomic<bool> done { false };
    juce::Timer::callAfterDelay ((int) (seconds * 1000.0), [&done] { done = true; });
    const auto threadStart = threadCpuSeconds(), processStart = processCpuSeconds(), wallStart = wallSeconds();
    while (! done)
        juce::dispatchNextMessageOnSystemQueue (false);
    const auto wall = wallSeconds() - wallStart;
    return { 100.0 * (threadCpuSeconds() - threadStart) / wall, 100.0 * (processCpuSeconds() - processStart) / wall };
}

/** The shares over consecutive two-second windows of a stretch: the whole stretch and its busiest window. */
std::pair<CpuShare, CpuShare> stretchAndBusiestWindow (double seconds)
{
    const auto windows = juce::jmax (1, juce::roundToInt (seconds / 2.0));
    CpuShare total, busiest;
    for (int i = 0; i < windows; ++i)
    {
        const auto share = cpuShareOver (2.0);
        total.messageThread += share.messageThread / windows;
        total.process += share.process / windows;
        if (share.process > busiest.process)
            busiest = share;
    }
    return { total, busiest };
}

/** A plain window of the editor's size and nothing in it, beside the processor: the floor that the
    framework's own window refresh and the processor's timer cost, which no editor can go below. */
CpuShare bareWindowShare (double seconds)
{
    struct Bare final : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    } bare;
    bare.setSize (corvane::ui::Editor::designWidth, corvane::ui::Editor::designHeight);
    bare.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    bare.setVisible (true);
    cpuShareOver (1.0);
    return cpuShareOver (seconds);
}

/** Every page shown in a freshly opened editor with no note: its first second, then the stretch after it. */
void measureIdlePages (CorvaneAudioProcessor& processor, double seconds)
{
    constexpr const char* names[] = { "sound", "perform", "pattern", "effects", "matrix" };
    for (int page = 0; page < corvane::ui::mainPageCount; ++page)
    {
        processor.activeView.store (page); // the editor opens on the processor's page, as a user reopens it
        ShownEditor shown (processor);
        const auto first = cpuShareOver (1.0);
        const auto [stretch, busiest] = stretchAndBusiestWindow (seconds);
        std::cout << names[page] << " page idle, first second: " << first << "\n"
                  << names[page] << " page idle, after it: " << stretch << "; busiest 2 s: " << busiest.process << " % (process)\n";
    }
    processor.activeView.store (0);
}

/** Calls processBlock in real time on its own thread, with a note held from the first block. */
class RealTimeDriver
{
public:
    explicit RealTimeDriver (CorvaneAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}
    ~RealTimeDriver()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, 0.9f), 0);
        const auto period = std::chrono::duration<double> (blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();
        while (! stop)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            midi.clear();
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    CorvaneAudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

double medianRingRefreshMilliseconds (CorvaneAudioProcessor& processor, corvane::ui::Editor& editor, int ticks)
{
    editorposes::routeEverySlot (processor);
    std::vector<std::unique_ptr<halvet::widgets::Knob>> knobs;
    for (int i = 0; i < 200; ++i)
    {
        knobs.push_back (std::make_unique<halvet::widgets::Knob> (0, false, false));
        knobs.back()->setBounds (0, 0, 44, 96);
        corvane::ui::ControlRegistry::add (editor.getControlRegistry().knobs, *knobs.back(), 1 + i % 58);
    }

    auto& monitor = const_cast<corvane::dsp::ModulationMonitor&> (processor.engine.getModulationMonitor());
    std::vector<double> times;
    for (int tick = 0; tick < ticks; ++tick)
    {
        for (int slot = 0; slot < 8; ++slot) // outputs that move visibly every tick
            monitor[(size_t) (corvane::dsp::modulationMonitorFirstSlotEntry + slot)].store (0.4f * std::sin (0.3f * (float) (tick + slot)));
        const auto start = wallSeconds();
        corvane::ui::matrix::refreshModulationRings (processor, editor.getControlRegistry());
        times.push_back ((wallSeconds() - start) * 1000.0);
    }
    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}

int run (double seconds, bool idleOnly)
{
    const auto settingsHome = juce::File::createTempFile ("corvane-bench-settings");
    settingsHome.createDirectory();
    ::setenv ("HALVET_SETTINGS_HOME", settingsHome.getFullPathName().toRawUTF8(), 1);

    CorvaneAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    std::cout << "bare window of the editor's size, no editor: " << bareWindowShare (seconds) << "\n";
    if (idleOnly)
    {
        measureIdlePages (processor, seconds);
        settingsHome.deleteRecursively();
        return 0;
    }

    std::cout << "editor open (construct and show painted, median of 20): " << medianOpenMilliseconds (processor, 20) << " ms\n";
    measureIdlePages (processor, seconds);

    {
        ShownEditor shown (processor);
        bench::pumpMessages (500);
        RealTimeDriver driver (processor);
        std::cout << "editor open, held note playing: " << cpuShareOver (seconds) << "\n";
    }
    {
        ShownEditor shown (processor);
        shown.editor.showPage (corvane::ui::MainPage::sound);
        corvane::ui::widgets::VoiceScope scope (processor);
        scope.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        scope.setVisible (true);
        bench::pumpMessages (500);
        std::cout << "sound page and voice scope, no note: " << cpuShareOver (seconds) << "\n";
        RealTimeDriver driver (processor);
        std::cout << "sound page and voice scope, held note playing: " << cpuShareOver (seconds)
                  << "\n";
    }
    {
        ShownEditor shown (processor);
        std::cout << "modulation ring refresh, all slots and macros routed, 200 knobs (median of 400): "
                  << medianRingRefreshMilliseconds (processor, shown.editor, 400) << " ms\n";
    }

    editorposes::routeEverySlot (processor);
    for (auto page : { corvane::ui::MainPage::matrix, corvane::ui::MainPage::perform })
    {
        ShownEditor shown (processor);
        shown.editor.showPage (page);
        bench::pumpMessages (500);
        std::cout << (page == corvane::ui::MainPage::matrix ? "matrix" : "perform")
                  << " page idle, all routed: " << cpuShareOver (seconds) << "\n";
    }
    {
        processor.setStepCount (128);
        for (int step = 0; step < 128; ++step)
            processor.setStep (step, 36 + (step * 5) % 13, step % 4 == 3, step % 8 == 0, 0.8f);
        corvane::ui::matrix::setChoiceIndex (processor.apvts, "performMode", 1);
        ShownEditor shown (processor);
        shown.editor.showPage (corvane::ui::MainPage::pattern);
        bench::pumpMessages (500);
        RealTimeDriver driver (processor);
        std::cout << "pattern page, 128 steps, sequencer running: " << cpuShareOver (seconds)
                  << "\n";
    }

    settingsHome.deleteRecursively();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    testsupport::prepareHeadlessDisplay();
    juce::ScopedJuceInitialiser_GUI framework;
    return run (argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 10.0, argc > 2 && juce::String (argv[2]) == "idle");
}
