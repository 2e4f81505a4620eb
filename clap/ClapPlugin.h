#pragma once

#include "clap/ClapAbi.h"
#include "clap/ParameterEventQueue.h"
#include "clap/ParameterMap.h"
#include "clap/ThreadMark.h"
#include "clap/TransportPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace corvane::clap
{
class EditorHost;
class HostEventLoop;

/** One Corvane instance as a CLAP host sees it: owns the processor made by createPluginFilter
    and translates the host's calls, events, streams and windows into the framework's terms.

    Threads follow the ABI: lifecycle, parameter infos, state and the editor on the host's main
    thread (which becomes the framework's message thread); process, and flush while active, on
    the audio thread. Parameter changes the processor makes itself (editor, MIDI learn) travel
    to the host through a lock-free queue that process or flush empties. */
class ClapPlugin final : private juce::AudioProcessorListener
{
public:
    using ProcessorFactory = juce::AudioProcessor* (*)();

    /** `createProcessor` is called by init; the product's is createPluginFilter, tests bring their own. */
    ClapPlugin (const Host& host, const PluginDescriptor& descriptor, ProcessorFactory createProcessor = ::createPluginFilter);
    ~ClapPlugin() override;

    const Plugin* plugin() const noexcept { return &clapPlugin; }

private:
    static ClapPlugin* from (const Plugin* plugin) noexcept;

    // Lifecycle
    bool init();
    bool activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    ProcessStatus process (const Process& process);
    const void* extension (const char* id) const;
    void onMainThread();

    // Processing
    void handleInputEvent (const EventHeader& header, int& segmentStart, int blockEnd);
    void endSegmentAt (int time, int& segmentStart);
    void makeRoomForMidiAt (int time, int& segmentStart);
    void renderSegment (int start, int end);
    void addNoteEvent (const EventHeader& header, int sampleInSegment);
    void addMidiEvent (const EventHeader& header, int sampleInSegment);
    void applyParameterValue (const EventHeader& header);
    void copyToHostOutputs (const Process& process);
    void emitReports (const OutputEvents* out);

    // Extensions
    std::uint32_t audioPortChannelCount() const;
    bool audioPortInfo (std::uint32_t index, bool isInput, AudioPortInfo* info) const;
    bool notePortInfo (std::uint32_t index, bool isInput, NotePortInfo* info) const;
    bool parameterInfo (std::uint32_t index, ParamInfo* info) const;
    bool parameterValue (Id id, double* value) const;
    bool valueToText (Id id, double value, char* buffer, std::uint32_t capacity) const;
    bool textToValue (Id id, const char* text, double* value) const;
    void flush (const InputEvents* in, const OutputEvents* out);
    bool saveState (const OutputStream* stream);
    bool loadState (const InputStream* stream);
    std::uint32_t latencySamples() const;
    std::uint32_t tailSamples() const;

    bool createGui (const char* api, bool isFloating);
    void destroyGui();
    bool setGuiParent (const Window* window);
    bool setGuiVisible (bool visible);

    // Processor-initiated parameter changes
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void report (ParameterReport::Kind kind, int parameterIndex, double plainValue = 0.0);
    void requestFlush();
    bool isHostsOwnChange() const noexcept;

    struct Extensions;

    Plugin clapPlugin {};
    const Host& host;
    const ProcessorFactory createProcessor;
    const HostParams* hostParams = nullptr;
    const HostState* hostState = nullptr;
    const HostLatency* hostLatency = nullptr;

    std::optional<juce::SharedResourcePointer<juce::ScopedJuceInitialiser_GUI>> framework;
    std::unique_ptr<juce::AudioProcessor> processor;
    // The host's bypass as a parameter of ours, as the VST3 wrapper has one: a host that bypasses
    // through it keeps sending notes, so the instrument hears every release.
    juce::AudioParameterBool bypass { juce::ParameterID { "bypass", 1 }, "Bypass", false };
    std::unique_ptr<ParameterMap> parameters;
    std::unique_ptr<HostEventLoop> eventLoop;
    std::unique_ptr<EditorHost> editorHost;
    TransportPlayHead playHead;

    ParameterEventQueue reports;
    std::unique_ptr<std::atomic<bool>[]> gestureOpen; // by processor parameter index
    std::atomic<bool> valuesNeedRescan { false };

    // Host changes on their way to the processor (events, a state load) are not echoed back, and
    // inside process or flush the reports are about to be emptied anyway.
    ThreadMark applyingHostChange, loadingState, insideHostCallback;

    juce::AudioBuffer<float> renderBuffer;
    juce::MidiBuffer midi;
    double sampleRate = 0.0;
    std::uint32_t maxFrames = 0;
    std::uint32_t reportedLatency = 0;
    bool active = false;
    bool processing = false;

    JUCE_DECLARE_NON_COPYABLE (ClapPlugin)
};
} // namespace corvane::clap
