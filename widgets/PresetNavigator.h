#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace halvet::widgets
{

/** The header bar showing the current preset's name and its place in its list, with previous and
    next arrows and a browse button. Clicking the name renames it in place; right-clicking asks the
    owner for a preset menu. Keeps nothing beyond what it shows. */
class PresetNavigator : public juce::Component,
                        public juce::SettableTooltipClient
{
public:
    std::function<void()> onPrevious;
    std::function<void()> onNext;
    std::function<void()> onBrowse;
    std::function<void (juce::String)> onRename;

    class ArrowButton : public juce::Button
    {
    public:
        ArrowButton (const juce::String& name, bool pointsToNext);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    private:
        bool next;
    };

    class BrowseButton : public juce::Button
    {
    public:
        BrowseButton();
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    PresetNavigator();
    ~PresetNavigator() override;

    /** Index and count are raised to at least 1; the index may exceed the count. */
    void setPosition (int index, int count);
    /** A text shown in place of the position, for a preset outside the numbered list; an empty
        text shows the position again. */
    void setPositionLabel (juce::String label);
    void setPresetName (juce::String name);
    /** The most characters the name editor takes as typed or pasted (0: no limit); a longer name set
        from outside is shown whole. */
    void setMaximumNameLength (int characters) noexcept { maximumNameLength = characters; }
    void setOnPresetMenu (std::function<void (juce::Component&)> callback);

    const juce::String& getPresetName() const noexcept { return presetName; }
    /** "03 / 12", or the position label while one is set. */
    juce::String positionText() const;
    /** The local bounds less 52 px on the left and 156 px on the right. */
    juce::Rectangle<int> nameArea() const;
    bool isRenaming() const noexcept { return nameEditor != nullptr; }
    juce::TextEditor* getNameEditor() const noexcept { return nameEditor.get(); }
    juce::Button& getPreviousButton() noexcept { return previousButton; }
    juce::Button& getNextButton() noexcept { return nextButton; }
    juce::Button& getBrowseButton() noexcept { return browseButton; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void beginPresetNameEdit();
    void commitPresetNameEdit();
    void cancelPresetNameEdit();
    void closeNameEditor();

    int positionIndex = 1;
    int positionCount = 1;
    juce::String positionLabel;
    juce::String presetName;
    int maximumNameLength = 0;
    bool nameHovered = false;
    ArrowButton previousButton { "prev", false };
    ArrowButton nextButton { "next", true };
    BrowseButton browseButton;
    std::unique_ptr<juce::TextEditor> nameEditor;
    std::function<void (juce::Component&)> presetMenuCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNavigator)
};

} // namespace halvet::widgets
