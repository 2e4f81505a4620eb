#include "ui/pages/SearchBox.h"

#include "ui/pages/BrowserParts.h"
#include "widgets/Typography.h"

namespace corvane::ui::views
{
SearchBox::SearchBox()
{
    halvet::typography::styleTextEditor (*this, 0);
    setTextToShowWhenEmpty ("search presets", browserColour ("text.tertiary"));
    setIndents (40, 8);
    setEscapeAndReturnKeysConsumed (false);
}

bool SearchBox::keyPressed (const juce::KeyPress& key)
{
    const bool navigation = key == juce::KeyPress::upKey || key == juce::KeyPress::downKey
                            || key == juce::KeyPress::returnKey || key == juce::KeyPress::escapeKey;
    if (navigation && onNavigationKey && onNavigationKey (key))
        return true;
    return juce::TextEditor::keyPressed (key);
}
} // namespace corvane::ui::views
