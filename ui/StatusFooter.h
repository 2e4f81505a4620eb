/*
 * A bottom-strip component that lays out one tab per main page, a dial surface per macro, five
 * modulation source chips and a CPU and sample-rate readout, all owned by the footer. Each
 * MacroControl holds a reference back to the footer and its own index, and turns mouse, wheel and
 * key input into the footer's onMacroGesture and onMacroValueChanged callbacks. The footer's drag
 * fields (dragIndex, dragStartValue, dragStartY) record one drag at a time for those controls.
 * Page clicks go out through onPageSelected, and the owner pushes page, flag, macro and audio
 * state back in through the setters.
 */
#pragma once

#include "processor/MacroBank.h"
#include "ui/MacroDial.h"
#include "ui/MainPage.h"
#include "ui/SourceChip.h"
#include "widgets/Buttons.h"
#include "widgets/InlineChips.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace corvane::ui::widgets
{
/** The strip along the bottom: page tabs with activity flags, macro dials, modulation source chips
    and the audio readout. Setters repaint only what changed. */
class StatusFooter final : public juce::Component
{
public:
    /** A page tab; only the footer sets its toggle state. */
    class FooterButton final : public halvet::widgets::CommandButton
    {
    public:
        explicit FooterButton (const juce::String& caption);
        void setTexts (juce::String accessible, juce::String whileOn, juce::String whileOff);
        // The activity flag is kept apart from the button's toggle state, so a page can show
        // activity whether or not it is the selected tab.
        void setFlag (bool on);
        bool getFlag() const noexcept { return flag; }
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    private:
        void refreshTexts();
        bool flag = false;
        juce::String accessibleText, onText, offText;
    };

    /** The transparent input surface over one dial. */
    class MacroControl final : public juce::Component,
                               public juce::SettableTooltipClient
    {
    public:
        MacroControl (StatusFooter& owner, int index);
        void refreshTexts();
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        juce::MouseCursor getMouseCursor() override;
        bool keyPressed (const juce::KeyPress&) override;
        void focusGained (FocusChangeType) override;
        void focusLost (FocusChangeType) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        // The footer owns every MacroControl through macroControls, so this reference stays valid
        // for the control's whole life.
        StatusFooter& footer;
        // Position of this dial in the footer's macro arrays, passed back with every callback.
        int index;
    };

    explicit StatusFooter (juce::AudioProcessorValueTreeState& parameters);
    ~StatusFooter() override;

    // Each callback may be left empty by the owner; the footer is the only caller.
    std::function<void (MainPage)> onPageSelected;
    std::function<void (int macro)> onMacroGestureBegin;
    std::function<void (int macro, float value)> onMacroValueChanged;
    std::function<void (int macro)> onMacroGestureEnd;

    void setActivePage (MainPage page);
    void setPageFlag (MainPage page, bool active);
    void setSampleRate (double sampleRate);
    void setCpuLoad (float percent);
    void setMacroValue (int macro, float value);
    void setMacroName (int macro, const juce::String& name);
    /** The user's path: stores the clamped value and always reports it. */
    void applyMacroValue (int macro, float value);

    /** "3.2% · 44.1 kHz". */
    static juce::String readoutText (float cpuPercent, double sampleRate);

    MainPage getActivePage() const noexcept { return activePage; }
    bool getPageFlag (MainPage page) const noexcept;
    float getMacroValue (int macro) const noexcept;
    const juce::String& getMacroName (int macro) const noexcept;
    // page must be below mainPageCount, because the enum value indexes the array without a check.
    FooterButton& getTab (MainPage page) noexcept { return tabs[(size_t) page]; }
    // macro must be in [0, MacroBank::numMacros).
    MacroControl& getMacroControl (int macro) noexcept { return *macroControls[(size_t) macro]; }
    halvet::widgets::InlineChipReadout& getReadout() noexcept { return readout; }
    // i must be in [0, 5), the size of sourceChips.
    SourceChip& getSourceChip (int i) noexcept { return *sourceChips[(size_t) i]; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int rowY() const noexcept;
    juce::Rectangle<int> dialCell (int macro) const;
    juce::Rectangle<int> dialArea (int macro) const;
    void refreshReadout();
    void storeMacroValue (int macro, float value);
    void selectTab (MainPage page);
    void layOutSourceChips (juce::Rectangle<int> strip);

    // The readout shows 48 kHz until setSampleRate is called.
    double sampleRate = 48000.0;
    float cpuLoad = 0.0f;
    MainPage activePage = MainPage::sound;
    // All flags start false, so no tab shows activity before setPageFlag is called.
    std::array<bool, mainPageCount> pageFlags {};
    std::array<float, MacroBank::numMacros> macroValues {};
    // These defaults cover the first four macros; any further macro would start with an empty
    // name.
    std::array<juce::String, MacroBank::numMacros> macroNames { "M1", "M2", "M3", "M4" };
    std::array<std::unique_ptr<MacroControl>, MacroBank::numMacros> macroControls;
    // -1 is no macro, the state outside a drag; a valid index names the dial being dragged.
    int dragIndex = -1;
    float dragStartValue = 0.0f;
    int dragStartY = 0;
    // The captions follow the MainPage order, because getTab indexes this array by the enum's
    // value.
    std::array<FooterButton, mainPageCount> tabs { FooterButton ("Sound"), FooterButton ("Perform"), FooterButton ("Pattern"),
                                                  FooterButton ("Effects"), FooterButton ("Matrix") };
    halvet::widgets::InlineChipReadout readout { {} };
    // The tree state belongs to the owner and must outlive the footer.
    juce::AudioProcessorValueTreeState& parameters;
    std::array<std::unique_ptr<SourceChip>, 5> sourceChips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusFooter)
};
} // namespace corvane::ui::widgets
