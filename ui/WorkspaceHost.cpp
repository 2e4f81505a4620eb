/*
 * Builds the five editor pages once, stacks them at full size inside this component and switches
 * between them by visibility alone, so a hidden page keeps its state. currentPage is the only
 * switch state: setPage changes it, reapplies visibility, then hands the focus to the newly shown
 * page.
 */
#include "ui/WorkspaceHost.h"

#include "ui/MainPage.h"

namespace corvane::ui::views
{
WorkspaceHost::WorkspaceHost (CorvaneAudioProcessor& processor)
    : soundPage (std::make_unique<SingleCanvasView> (processor)),
      performPage (processor),
      patternPage (processor),
      effectsPage (processor),
      matrixPage (processor)
{
    for (int page = 0; page < mainPageCount; ++page)
        addAndMakeVisible (getPage (page));
    // Leaves only page 0 visible, because currentPage starts at 0.
    updatePageVisibility();
}

WorkspaceHost::~WorkspaceHost() = default;

juce::Component* WorkspaceHost::getPage (int page) noexcept
{
    switch (page)
    {
        case 0: return soundPage.get();
        case 1: return &performPage;
        case 2: return &patternPage;
        case 3: return &effectsPage;
        case 4: return &matrixPage;
        default: return nullptr;
    }
}

void WorkspaceHost::setPage (int page)
{
    // Selecting the page already shown does nothing, so the focus is not grabbed again.
    if (page == currentPage)
        return;
    currentPage = page;
    updatePageVisibility();
    focusCurrentPage();
}

void WorkspaceHost::focusCurrentPage()
{
    // A page that is not showing cannot take the focus, so the grab is skipped for it.
    if (auto* page = getPage (currentPage); page != nullptr && page->isShowing())
        page->grabKeyboardFocus();
}

void WorkspaceHost::updatePageVisibility()
{
    // A currentPage outside 0..4 matches no page, which leaves every page hidden.
    for (int page = 0; page < mainPageCount; ++page)
        if (auto* component = getPage (page))
            component->setVisible (page == currentPage);
    repaint();
}

void WorkspaceHost::resized()
{
    // Every page gets the full bounds, hidden ones too, so a page switch needs no new layout.
    for (int page = 0; page < mainPageCount; ++page)
        if (auto* component = getPage (page))
            component->setBounds (getLocalBounds());
}
} // namespace corvane::ui::views
