#pragma once

#include "ui/pages/FxPage.h"
#include "ui/pages/MacrosSlideOut.h"
#include "ui/pages/MatrixPage.h"
#include "ui/pages/PlayOverlay.h"
#include "ui/pages/SingleCanvasView.h"

#include <memory>

namespace corvane::ui::views
{
/** Owns the five pages for the life of the editor and shows exactly one of them. */
class WorkspaceHost final : public juce::Component
{
public:
    explicit WorkspaceHost (CorvaneAudioProcessor& processor);
    ~WorkspaceHost() override;

    /** Shows the page (a `MainPage` value) and gives it the focus; nothing when it is already shown.
        A value outside the pages hides them all. */
    void setPage (int page);
    void focusCurrentPage();
    void updatePageVisibility();

    int getCurrentPage() const noexcept { return currentPage; }
    /** The page component of a `MainPage` value; null outside the pages. */
    juce::Component* getPage (int page) noexcept;

    void resized() override;

private:
    // Destroyed in reverse: the matrix, effects, pattern and perform pages, then the sound page.
    std::unique_ptr<SingleCanvasView> soundPage;
    widgets::MacrosSlideOut performPage;
    widgets::PlayOverlay patternPage;
    widgets::FxPage effectsPage;
    widgets::MatrixPage matrixPage;
    int currentPage = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WorkspaceHost)
};
} // namespace corvane::ui::views
