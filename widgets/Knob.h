#pragma once

#include "FrameTimer.h"
#include "KnobMetrics.h"
#include "KnobShared.h"
#include "ModulationDropTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace halvet::widgets
{

/** The library's rotary control: value arc, caption and readout, and a modulation ring showing
    the routes that reach its parameter. It is a drop target for modulation sources, offers a
    context menu, typed entry, a MIDI-learn pulse, a one-second flash and a routing mode in which
    a drag sets a chosen source's depth. Everything about modulation reaches it through the
    function objects its owner installs; the value is bound by a slider attachment. */
class Knob : public juce::Slider,
             public ModulationDropTarget,
             private FrameTimer
{
public:
    using ModulationOverlay = halvet::widgets::ModulationOverlay;
    using ValueFormatter = std::function<juce::String (double)>;
    using DepthGetter = std::function<float()>;
    using DepthSetter = std::function<void (float)>;
    using Action = std::function<void()>;

    /** Size class 0..3 (others behave as 1); a bipolar arc starts at 12 o'clock. */
    Knob (int knobType, bool bipolar, bool modulated);
    ~Knob() override;

    void attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);

    void setCaption (juce::String text);
    void setCompactCaption (bool compact);
    void setValueFormatter (ValueFormatter formatter);
    /** Drags snap values within `deadzone` of zero to exactly zero (ranges spanning zero only). */
    void setSnapToZero (bool enabled, double deadzone);
    void setModulated (bool shouldBeModulated);
    void setRingValue (double proportion);
    void setMidiLearnArmed (bool armed);

    void setModulationSummary (std::function<juce::String()> describe, Action clear);
    void setModulationDepthCallbacks (DepthGetter get, Action begin, DepthSetter set, Action end);
    void setModulationOverlays (std::function<std::vector<ModulationOverlay>()> provider);
    void setModulationColour (std::function<juce::Colour()> provider);
    void setModulationSourceMenu (juce::StringArray names, std::function<void (int)> onChosen);
    void setOnMidiLearn (Action action);
    void setOnRevealInMatrix (Action action);
    void setOnModulationSourceDropped (std::function<bool (int)> handler);

    void enterRoutingMode (int source, juce::Colour colour, DepthGetter get, Action begin, DepthSetter set, Action end);
    void exitRoutingMode();

    /** Pulses the ring for one second. */
    void flash();

    void setTooltip (const juce::String& newTooltip) override;
    void updateTooltip();

    /** The context menu as it would open now; `performMenuAction` acts on a chosen id. */
    juce::PopupMenu buildContextMenu() const;
    void performMenuAction (int result);

    int getKnobType() const noexcept { return knobType; }
    bool isBipolar() const noexcept { return bipolar; }
    bool isModulated() const noexcept { return modulated; }
    bool isMidiLearnArmed() const noexcept { return midiLearnArmed; }
    bool isFlashing() const noexcept { return flashing; }
    bool isPulseTimerRunning() const noexcept { return isTimerRunning(); }
    bool isRoutingActive() const noexcept { return routingActive; }
    int getRoutingSource() const noexcept { return routingSource; }
    bool isDepthDragActive() const noexcept { return depthDragActive; }
    bool isFineDrag() const noexcept { return fineDrag; }
    double getRingValue() const noexcept { return ringValue; }
    double getSnapDeadzone() const noexcept { return snapDeadzone; }
    float getPulsePhase() const noexcept { return pulsePhase; }
    const juce::String& getCaption() const noexcept { return caption; }
    /** The width the caption needs on one line, whole pixels: a row of knobs sizes its cells by it. */
    int getCaptionWidth() const;
    juce::String getValueText() const { return valueFormatter (getValue()); }
    juce::Rectangle<int> getValueBox() const noexcept { return valueBox; }
    juce::TextEditor* getInlineEditor() const noexcept { return inlineEditor.get(); }
    KnobMetrics currentMetrics() const;

    // Component
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Slider
    double snapValue (double attemptedValue, DragMode) override;

    bool modulationSourceDropped (int sourceId) override;

private:
    void timerCallback() override;

    void showContextMenu();
    void beginInlineEdit();
    void closeInlineEditor();
    void startDepthDrag (const juce::MouseEvent&);
    void beginDepthDrag();
    void prepareValueDrag (const juce::MouseEvent&);
    bool wantsDepthDrag (const juce::MouseEvent&) const;
    void resetToDefault();
    void markModulated (bool shouldBeModulated);

    bool flashHasExpired() const;
    juce::Colour modulationColour() const;
    std::vector<ModulationOverlay> currentOverlays() const;
    float pulseAlpha() const;
    float ringAlpha() const;
    void paintBody (juce::Graphics&, const KnobMetrics&);
    void paintValueArcs (juce::Graphics&, const KnobMetrics&);
    void paintModulation (juce::Graphics&, const KnobMetrics&, juce::Colour modColour);
    void paintTexts (juce::Graphics&, const KnobMetrics&);

    const int knobType;
    const bool bipolar;
    bool modulated;
    bool midiLearnArmed = false;
    bool fineDrag = false;
    bool compactCaption = false;
    bool snapToZero = false;
    bool depthDragActive = false;
    bool flashing = false;
    juce::uint32 flashDeadline = 0;
    float pulsePhase = 0.0f;
    float depthAtDragStart = 0.0f;
    int dragStartY = 0;
    double ringValue = 0.0;
    double snapDeadzone = 0.5;
    int captionStyle() const noexcept { return compactCaption ? 8 : 7; }

    juce::String caption;
    juce::String baseTooltip;
    ValueFormatter valueFormatter;
    std::function<bool (int)> onModulationSourceDropped;
    ModulationHooks hooks;
    ContextMenuGuard contextMenu;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<juce::TextEditor> inlineEditor;
    juce::Rectangle<int> valueBox;
    std::function<std::vector<ModulationOverlay>()> overlaysProvider;
    bool routingActive = false;
    int routingSource = 0;
    juce::Colour routingColour { juce::Colours::transparentBlack };
    DepthGetter routingGet;
    Action routingBegin;
    DepthSetter routingSet;
    Action routingEnd;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace halvet::widgets
