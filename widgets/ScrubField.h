#pragma once

#include "FrameTimer.h"
#include "KnobShared.h"
#include "ModulationDropTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

namespace halvet::widgets
{

/** How a modulation badge fits the free space of a scrub field. */
struct BadgeLayout
{
    juce::Rectangle<int> bounds;
    juce::String text;
    /** 0 none, 1 full text, 2 first word, 3 dot. */
    int form = 0;
};

/** The badge text of a modulation description: what follows "Modulating:", with the source
    names abbreviated ("Modulating: Velocity · +35 %" gives "VEL +35%"); empty without it. */
juce::String shortBadgeText (const juce::String& description);

/** The full text, else its first word, else a 14 px dot, centred in a strip at most 16 px high. */
BadgeLayout layoutBadge (juce::Rectangle<int> area, const juce::String& text, const juce::Font& font);

/** A badge chip: tinted fill, outline, colour dot and text. */
void drawBadgeChip (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text, juce::Colour colour,
                    bool focused);

/** The shown value text: an optional "+" for positive values and the unit, each added only
    when the formatted text lacks it. */
juce::String composeScrubValueText (const juce::String& formatted, double value, bool showPlusSign,
                                    const juce::String& unitSuffix);

/** Where each part of a scrub field goes, from its text area, layout type and text widths. */
struct ScrubFieldTextLayout
{
    juce::Rectangle<int> labelArea;
    juce::Rectangle<int> valueArea;
    juce::Rectangle<int> badgeArea;
};

ScrubFieldTextLayout scrubFieldTextLayout (int fieldType, juce::Rectangle<int> textArea, bool hasLabel,
                                           int labelWidth, int valueWidth);

/** A compact numeric field: a themed box with a label and a value, changed by dragging
    vertically, typing or its context menu. As a modulation target it shows a badge, accepts
    dropped sources, offers a depth slider and pulses while MIDI learn is armed. */
class ScrubField : public juce::Slider,
                   public ModulationDropTarget
{
public:
    using ValueFormatter = std::function<juce::String (double)>;
    using Action = std::function<void()>;

    /** Layout 0: value centred; 1 and 2: label left, value right; 3: label above value. */
    ScrubField (int fieldType, bool showPlusSign);
    ~ScrubField() override;

    void attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);

    void setLabel (juce::String text);
    void setAccessibleTitle (juce::String text);
    void setUnitSuffix (juce::String suffix);
    void setEditDecimals (int decimals);
    void setValueFormatter (ValueFormatter formatter);
    void setTooltipText (juce::String text);

    void setModulationSummary (std::function<juce::String()> describe, Action clear);
    void setModulationDepthCallbacks (std::function<float()> get, Action begin, std::function<void (float)> set, Action end);
    void setModulationColour (std::function<juce::Colour()> provider);
    void setModulationSourceMenu (juce::StringArray names, std::function<void (int)> onChosen);
    void setOnMidiLearn (Action action);
    void setOnRevealInMatrix (Action action);
    void setOnModulationSourceDropped (std::function<void (int)> handler);

    void setMidiLearnArmed (bool armed);

    void updateTooltip();
    void showContextMenu();
    void enterEditMode();

    /** The context menu as it would open now; `performMenuAction` acts on a chosen id. */
    juce::PopupMenu buildContextMenu() const;
    void performMenuAction (int result);

    int getFieldType() const noexcept { return fieldType; }
    int getEditDecimals() const noexcept { return editDecimals; }
    bool isEditing() const noexcept { return editing; }
    bool isDragging() const noexcept { return dragging; }
    bool isHovered() const noexcept { return hover; }
    bool isMidiLearnArmed() const noexcept { return midiLearnArmed; }
    bool isPulseTimerRunning() const noexcept { return pulseTimer.isTimerRunning(); }
    float getPulsePhase() const noexcept { return pulsePhase; }
    juce::Rectangle<int> getBadgeBounds() const noexcept { return badgeBounds; }
    juce::TextEditor* getInlineEditor() const noexcept { return inlineEditor.get(); }
    /** The value as the field shows it. */
    juce::String getDisplayText() const;
    juce::String displayTextFor (double value) const;

    // Component
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;


private:
    /** Typed text read the way the field shows its values. */
    std::optional<double> parseTyped (const juce::String& text) const;

    bool modulationSourceDropped (int sourceId) override;
    class PulseTimer : public FrameTimer
    {
    public:
        explicit PulseTimer (ScrubField& f) : field (f) {}
        void timerCallback() override;

    private:
        ScrubField& field;
    };

    void prepareDrag (const juce::MouseEvent&);
    void closeEditor();
    void updateTitle();
    juce::Rectangle<int> editorBounds() const;
    void paintBadge (juce::Graphics&, juce::Rectangle<int> area);

    const int fieldType;
    const bool showPlusSign;
    bool hover = false;
    bool dragging = false;
    bool editing = false;
    bool midiLearnArmed = false;
    int editDecimals = 2;
    float pulsePhase = 0.0f;
    juce::String label;
    juce::String accessibleTitle;
    juce::String unitSuffix;
    juce::String baseTooltip;
    ValueFormatter valueFormatter;
    std::function<void (int)> onModulationSourceDropped;
    ModulationHooks hooks;
    ContextMenuGuard contextMenu;
    juce::Rectangle<int> badgeBounds;
    std::unique_ptr<juce::TextEditor> inlineEditor;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    PulseTimer pulseTimer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrubField)
};

} // namespace halvet::widgets
