#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane::clap
{
/** The processor's editor embedded in a host's X11 window.

    A plain component that holds the editor as its only child and sizes itself to the editor as
    drawn at the host's scale: sizes the host sees are physical pixels, sizes the editor sees are
    its own. When the editor changes its size it asks the host for room. */
class EditorHost final : public juce::Component
{
public:
    EditorHost (juce::AudioProcessor& processor, const Host& host);
    ~EditorHost() override;

    bool isValid() const noexcept { return editor != nullptr; }

    bool setScale (double scale);
    void getSize (std::uint32_t& width, std::uint32_t& height) const;
    bool canResize() const;
    bool getResizeHints (GuiResizeHints& hints) const;
    bool adjustSize (std::uint32_t& width, std::uint32_t& height) const;
    bool setSize (std::uint32_t width, std::uint32_t height);
    bool setParent (unsigned long x11Window);

private:
    void paint (juce::Graphics& g) override;
    void childBoundsChanged (juce::Component* child) override;
    juce::Rectangle<int> editorSizeFor (std::uint32_t width, std::uint32_t height) const;
    void fitToEditor();

    const Host& host;
    const HostGui* const hostGui;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    float scale = 1.0f;
    bool hostIsResizing = false;

    JUCE_DECLARE_NON_COPYABLE (EditorHost)
};
} // namespace corvane::clap
