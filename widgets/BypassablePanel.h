#pragma once

#include "CardParts.h"
#include "DimmedLook.h"
#include "ListenerAdaptors.h"
#include "SectionFrame.h"

namespace halvet::widgets
{

/** A 22 px round power button bound to an on/off parameter; follows the parameter whichever side
    changes it and reports each new state through `onStateChange`. */
class BypassToggleChip : public juce::Button
{
public:
    std::function<void (bool on)> onStateChange;

    BypassToggleChip (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId,
                      const juce::String& title, const juce::String& tooltip);
    ~BypassToggleChip() override;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    bool parameterIsOn() const;
    void followParameter();
    void writeParameter();

    juce::AudioProcessorValueTreeState& tree;
    juce::String parameterId;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<AsyncParamListener> listener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassToggleChip)
};

/** A section frame with a title row and an optional on/off control at its right end; content the
    subclass registers is dimmed while the section is off (see DimmedLook). */
class BypassablePanel : public SectionFrame
{
public:
    explicit BypassablePanel (juce::String title);
    ~BypassablePanel() override;

    /** The caller owns the control and adds it as a child itself. */
    void setHeaderControl (juce::Component* control, int width);
    int headerTrailingWidth() const noexcept;
    void registerBypassableContent (juce::Component& component);
    void setSectionEnabled (bool on);
    bool isSectionEnabled() const noexcept { return enabled; }
    SectionTitle& titleBar() noexcept { return title; }

    void resized() override;

protected:
    /** Creates a chip for the parameter as the header control; the caller keeps it alive as long as
        the panel. */
    std::unique_ptr<BypassToggleChip> installEnableControl (juce::AudioProcessorValueTreeState& tree,
                                                            const juce::String& paramId, const juce::String& chipTitle,
                                                            const juce::String& tooltip, int width);

private:
    SectionTitle title;
    juce::Array<juce::Component::SafePointer<juce::Component>> registeredContent;
    bool enabled = true;
    int headerReserve = 48;
    juce::Component* headerControl = nullptr;
    int headerControlWidth = 22;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassablePanel)
};

} // namespace halvet::widgets
