/*
 * Shows a name prompt as a card in a floating panel over a parent component, and reports either a
 * trimmed, non-empty name or a cancel. NamePromptDialog::show makes a NamePromptOwner, an overlay
 * the size of the parent that holds the panel and the card, and hands it to the OpenPrompts
 * singleton, which owns each open prompt. Confirm or cancel on the card marks it done and
 * dismisses the panel. The panel's onDismiss then takes the owner out of OpenPrompts, deleting it,
 * and runs any cancel still pending. When the parent is deleted or shutdown deletes the singleton,
 * prompts are abandoned without calling back.
 */
#include "NamePromptDialog.h"

#include "FloatingPanel.h"
#include "SectionFrame.h"
#include "ThemeColour.h"
#include "Typography.h"

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;

    constexpr int buttonWidth = 96;
    constexpr int buttonHeight = 44;
    constexpr int preferredWidth = 420, padding = 16, titleHeight = 30, messageHeight = 22, gapAboveField = 12,
                  fieldHeight = 44, gapAboveButtons = 16;

    class NamePromptChipButton : public juce::Button
    {
    public:
        // A primary value of 1 draws the label in the accent colour; any other value uses the
        // muted text colour.
        NamePromptChipButton (const juce::String& label, int isPrimary) : juce::Button (label), primary (isPrimary)
        {
            setButtonText (label);
            setTitle (label);
            setWantsKeyboardFocus (true);
            setMouseCursor (juce::MouseCursor::PointingHandCursor);
            setSize (buttonWidth, buttonHeight);
        }

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override
        {
            const auto bounds = getLocalBounds().toFloat();
            g.setColour (themeColour (ColourRole::surfaceRaised));
            g.fillRoundedRectangle (bounds, 4.0f);

            // A focused button draws a 2 px border and an unfocused one 1 px. Reducing the bounds
            // by half the line keeps the stroke inside them.
            const auto focused = hasKeyboardFocus (true);
            const auto line = focused ? 2.0f : 1.0f;
            g.setColour (themeColour (focused ? ColourRole::borderFocus : ColourRole::borderSubtle));
            g.drawRoundedRectangle (bounds.reduced (line / 2.0f), 4.0f, line);

            const auto enabled = isEnabled();
            if (highlighted && enabled)
            {
                g.setColour (themeColour (ColourRole::surfaceOverlay, 0.24f));
                g.fillRoundedRectangle (bounds, 4.0f);
            }
            if (down && enabled)
            {
                g.setColour (juce::Colours::black.withAlpha (0.18f));
                g.fillRoundedRectangle (bounds, 4.0f);
            }

            const auto colour = ! enabled ? themeColour (ColourRole::textDisabled)
                              : primary == 1 ? themeColour (ColourRole::accentPrimary)
                                             : themeColour (ColourRole::textMuted);
            typography::drawText (g, 7, getButtonText(), getLocalBounds(), colour, juce::Justification::centred);
        }

    private:
        int primary;
    };

    class NamePromptContent : public juce::Component
    {
    public:
        NamePromptContent (const NamePromptDialog::Config& c, std::function<void (juce::String)> confirmed,
                           std::function<void()> cancelled)
            : config (c), onConfirm (std::move (confirmed)), onCancel (std::move (cancelled)),
              confirmButton (config.confirmLabel, 1), cancelButton (config.cancelLabel, 0)
        {
            setWantsKeyboardFocus (true);
            setInterceptsMouseClicks (true, true);
            setOpaque (false);
            setTitle (config.title);

            field.setText (config.initialText, true);
            field.setSelectAllWhenFocused (true);
            // In JUCE's TextEditor, a maximum length of 0 means no limit.
            field.setInputRestrictions (config.maximumLength);
            typography::styleTextEditor (field, 1);
            field.onTextChange = [this] { updateConfirmEnabled(); };
            field.onReturnKey = [this] { confirm(); };
            field.onEscapeKey = [this] { cancel(); };
            confirmButton.onClick = [this] { confirm(); };
            cancelButton.onClick = [this] { cancel(); };

            addAndMakeVisible (field);
            addAndMakeVisible (confirmButton);
            addAndMakeVisible (cancelButton);
            // This disables confirm at the start when the initial text is empty or only spaces.
            updateConfirmEnabled();
        }

        void setPanel (FloatingPanel* p) { panel = p; }
        bool isDone() const noexcept { return done; }
        juce::TextEditor& getField() noexcept { return field; }

        /** Ends the prompt without calling back (its parent is going away). */
        void abandon()
        {
            // With done set and both callbacks cleared, any later confirm or cancel does nothing.
            done = true;
            onConfirm = nullptr;
            onCancel = nullptr;
        }

        /** Marks the prompt done and hands out the cancel callback, once. */
        std::function<void()> takeCancel()
        {
            done = true;
            // std::exchange leaves null behind, so a second take returns an empty function.
            return std::exchange (onCancel, nullptr);
        }

        // A blank name is refused here as well, because Return and the accessibility press do not
        // pass through the disabled button.
        void confirm()
        {
            if (done)
                return;
            const auto name = field.getText().trim();
            if (name.isEmpty())
            {
                updateConfirmEnabled();
                return;
            }
            done = true;
            auto callback = std::exchange (onConfirm, nullptr);
            // Dismissing deletes this card: nothing below touches a member.
            if (panel != nullptr)
                panel->dismiss();
            if (callback)
                callback (name);
        }

        // takeCancel sets done first. The panel's dismissal, which also looks for a pending
        // cancel, then finds none, so the callback runs only once.
        void cancel()
        {
            if (done)
                return;
            auto callback = takeCancel();
            if (panel != nullptr)
                panel->dismiss();
            if (callback)
                callback();
        }

        void paint (juce::Graphics& g) override
        {
            const auto bounds = getLocalBounds();
            paintFrame (g, bounds.toFloat(), themeColour (ColourRole::surfaceRaised), themeColour (ColourRole::borderSubtle), 8.0f, 1.0f);

            // The heading sits 16 px in and is at most 22 px tall. The message box goes 8 px below
            // it and is clamped to the card, so a small card yields empty boxes.
            const juce::Rectangle<int> headingBox (bounds.getX() + 16, bounds.getY() + 16, std::max (bounds.getWidth() - 32, 0),
                                                   std::min (std::max (bounds.getHeight() - 32, 0), 22));
            typography::drawText (g, 1, config.title, headingBox, themeColour (ColourRole::textPrimary), juce::Justification::centredLeft);

            if (config.message.isNotEmpty())
            {
                const auto top = std::min (headingBox.getBottom() + 8, bounds.getBottom());
                const juce::Rectangle<int> messageBox (headingBox.getX(), top, headingBox.getWidth(),
                                                       std::max (0, std::min (22, bounds.getBottom() - top)));
                typography::drawText (g, 3, config.message, messageBox, themeColour (ColourRole::textMuted), juce::Justification::centredLeft);
            }
        }

        /** Room for the title, the message, the field and the buttons, and no more: the prompt is a
            compact card, not a sheet over the whole parent. */
        juce::Point<int> preferredSize() const
        {
            // Example: with a message, 16 + 30 + 22 + 12 + 44 + 16 + 44 + 16 gives 200 px; without
            // one, 178 px. The width is fixed at 420.
            return { preferredWidth, padding + titleHeight + (config.message.isNotEmpty() ? messageHeight : 0) + gapAboveField
                                         + fieldHeight + gapAboveButtons + buttonHeight + padding };
        }

        void resized() override
        {
            // Each cut is limited to what is left, so a card smaller than its preferred size gets
            // empty rectangles rather than negative ones.
            auto inner = getLocalBounds().reduced (padding);
            if (inner.getWidth() < 0 || inner.getHeight() < 0)
                inner = {};
            auto cutTop = [&inner] (int h) { return inner.removeFromTop (std::min (h, inner.getHeight())); };

            cutTop (titleHeight);
            if (config.message.isNotEmpty())
                cutTop (messageHeight);
            cutTop (gapAboveField);
            field.setBounds (cutTop (fieldHeight));

            // The buttons fill the bottom row from the right. At width 420 the inner row is x
            // 16..404, so confirm takes 308..404, then an 8 px gap, then cancel 204..300.
            auto buttons = inner.removeFromBottom (std::min (buttonHeight, inner.getHeight()));
            auto cutRight = [&buttons] (int w) { return buttons.removeFromRight (std::min (w, buttons.getWidth())); };
            confirmButton.setBounds (cutRight (buttonWidth));
            cutRight (8);
            cancelButton.setBounds (cutRight (buttonWidth));
        }

        // Only Return and Escape are consumed. Other keys return false so they go on to other
        // handlers.
        bool keyPressed (const juce::KeyPress& key) override
        {
            if (key == juce::KeyPress::returnKey)
                confirm();
            else if (key == juce::KeyPress::escapeKey)
                cancel();
            else
                return false;
            return true;
        }

        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
        {
            using juce::AccessibilityActionType;
            // The actions hold a SafePointer, so a press or toggle after the card is gone does
            // nothing.
            juce::Component::SafePointer<NamePromptContent> safe (this);
            juce::AccessibilityActions actions;
            actions.addAction (AccessibilityActionType::press, [safe] { if (auto* c = safe.getComponent()) c->confirm(); });
            actions.addAction (AccessibilityActionType::toggle, [safe] { if (auto* c = safe.getComponent()) c->cancel(); });

            struct DialogHandler : juce::AccessibilityHandler
            {
                DialogHandler (NamePromptContent& c, juce::AccessibilityActions a)
                    : juce::AccessibilityHandler (c, juce::AccessibilityRole::dialogWindow, std::move (a)), card (c) {}
                juce::String getTitle() const override { return card.config.title; }
                juce::String getDescription() const override { return card.config.message; }
                NamePromptContent& card;
            };
            return std::make_unique<DialogHandler> (*this, std::move (actions));
        }

        void updateConfirmEnabled()
        {
            confirmButton.setEnabled (field.getText().trim().isNotEmpty());
        }

        juce::Button& getConfirmButton() noexcept { return confirmButton; }
        juce::Button& getCancelButton() noexcept { return cancelButton; }

    private:
        const NamePromptDialog::Config config;
        std::function<void (juce::String)> onConfirm;
        std::function<void()> onCancel;
        juce::TextEditor field;
        NamePromptChipButton confirmButton;
        NamePromptChipButton cancelButton;
        FloatingPanel* panel = nullptr;
        bool done = false;
    };

    class NamePromptOwner;

    /** The open prompts. Deleted by the framework's shutdown, so no prompt outlives it. */
    class OpenPrompts : public juce::DeletedAtShutdown
    {
    public:
        // Abandons each remaining prompt so that no confirm or cancel runs during shutdown, then
        // releases them and clears the singleton pointer.
        ~OpenPrompts() override
        {
            for (auto& owner : owners)
                if (owner != nullptr)
                    abandon (*owner);
            owners.clear();
            clearSingletonInstance();
        }

        void add (std::unique_ptr<NamePromptOwner> owner) { owners.push_back (std::move (owner)); }

        /** Takes the owner out of the list (newest first); null when it is not there. */
        std::unique_ptr<NamePromptOwner> take (const NamePromptOwner* owner)
        {
            // Searching from the end finds recent prompts first. std::next (it).base() turns the
            // reverse iterator into the forward one that erase needs.
            for (auto it = owners.rbegin(); it != owners.rend(); ++it)
                if (it->get() == owner)
                {
                    auto taken = std::move (*it);
                    owners.erase (std::next (it).base());
                    return taken;
                }
            return nullptr;
        }

        int size() const noexcept { return (int) owners.size(); }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (OpenPrompts)

    private:
        static void abandon (NamePromptOwner&);
        std::vector<std::unique_ptr<NamePromptOwner>> owners;
    };

    JUCE_IMPLEMENT_SINGLETON (OpenPrompts)

    class NamePromptOwner : public juce::Component,
                            private juce::ComponentListener
    {
    public:
        NamePromptOwner (const NamePromptDialog::Config& config, std::function<void (juce::String)> onConfirm,
                         std::function<void()> onCancel)
            : card (std::make_unique<NamePromptContent> (config, std::move (onConfirm), std::move (onCancel))),
              panel (std::make_unique<FloatingPanel>()), dialogTitle (config.dialogTitle)
        {
            setOpaque (false);
            // Clicks pass through the overlay itself, while the panel and the card inside it still
            // receive them.
            setInterceptsMouseClicks (false, true);
            panel->setContent (card.get());
            // The panel is sized from the card's preferred size, and the card is given the panel
            // so it can dismiss it.
            panel->setContentSize (card->preferredSize());
            panel->setEntrance (4);
            panel->setPanelTitle (dialogTitle);
            card->setPanel (panel.get());
            addAndMakeVisible (*panel);
        }

        // Stops listening only if the parent still exists. When the parent is being deleted,
        // componentBeingDeleted has already removed the listener and cleared the pointer.
        ~NamePromptOwner() override
        {
            if (auto* p = watchedParent.getComponent())
                p->removeComponentListener (this);
        }

        // Registers for the parent's deletion, takes the parent's full area, then joins it as a
        // child.
        void attachTo (juce::Component& parent)
        {
            watchedParent = &parent;
            parent.addComponentListener (this);
            setBounds (parent.getLocalBounds());
            parent.addAndMakeVisible (*this);
        }

        void show()
        {
            if (panel == nullptr || card == nullptr)
                return;
            // NamePromptDialog::show calls this after the owner is in OpenPrompts, so remove can
            // find it. Focus is grabbed only when the field is on screen, since a hidden component
            // cannot take it. The text is selected either way.
            panel->setBounds (getLocalBounds());
            panel->onDismiss = [this] { remove (this); };
            panel->show();
            if (card->getField().isShowing())
                card->getField().grabKeyboardFocus();
            card->getField().selectAll();
        }

        /** Ends the prompt without calling back or animating. */
        void abandon()
        {
            // onDismiss is cleared before dismissing so remove does not run, which leaves deleting
            // the owner to the caller.
            card->abandon();
            panel->onDismiss = nullptr;
            panel->dismiss();
        }

        void parentHierarchyChanged() override { followParent(); }
        void parentSizeChanged() override { followParent(); }
        void resized() override
        {
            if (panel != nullptr)
                panel->setBounds (getLocalBounds());
        }

        NamePromptContent& getCard() { return *card; }

    private:
        /** The panel's dismissal: a prompt still open ends as a cancel; the callback runs after the
            prompt has been deleted. */
        static void remove (NamePromptOwner* owner)
        {
            // The cancel is taken out before the owner is deleted and called afterwards, so it
            // runs with no member of the deleted owner in use. If the owner is no longer in the
            // list, nothing is deleted.
            std::function<void()> cancelled;
            if (owner->card != nullptr && ! owner->card->isDone())
                cancelled = owner->card->takeCancel();
            if (auto taken = OpenPrompts::getInstance()->take (owner))
                taken.reset();
            if (cancelled)
                cancelled();
        }

        void followParent()
        {
            if (auto* parent = getParentComponent())
                setBounds (parent->getLocalBounds());
        }

        // Abandons first so nothing calls back, then takes the owner out of OpenPrompts and
        // deletes it. That is the last statement because the object is gone afterwards.
        void componentBeingDeleted (juce::Component& parent) override
        {
            // The editor is closing: nothing of it is left to call back into, so the prompt just goes.
            parent.removeComponentListener (this);
            watchedParent = nullptr;
            abandon();
            OpenPrompts::getInstance()->take (this).reset();
        }

        // card is declared before panel, so the panel is destroyed first and the card it shows
        // after it.
        std::unique_ptr<NamePromptContent> card;
        std::unique_ptr<FloatingPanel> panel;
        juce::String dialogTitle;
        juce::Component::SafePointer<juce::Component> watchedParent;
    };

    void OpenPrompts::abandon (NamePromptOwner& owner) { owner.abandon(); }
} // namespace

void NamePromptDialog::show (juce::Component& parent, Config config, std::function<void (juce::String)> onConfirm,
                             std::function<void()> onCancel)
{
    auto owner = std::make_unique<NamePromptOwner> (config, std::move (onConfirm), std::move (onCancel));
    // The raw pointer stays valid after the move because OpenPrompts now holds the object.
    auto* raw = owner.get();
    OpenPrompts::getInstance()->add (std::move (owner));
    raw->attachTo (parent);
    raw->show();
}

int NamePromptDialog::numOpenPrompts()
{
    // getInstanceWithoutCreating avoids creating the singleton just to report 0.
    auto* prompts = OpenPrompts::getInstanceWithoutCreating();
    return prompts != nullptr ? prompts->size() : 0;
}

} // namespace halvet::widgets
