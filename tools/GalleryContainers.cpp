// The gallery sheets of the performance surfaces, keyboard, phrase grid, meter, panels and choices.

#include "GalleryContainers.h"

#include "widgets/BypassablePanel.h"
#include "widgets/CardParts.h"
#include "widgets/ChoiceControls.h"
#include "widgets/FloatingPanel.h"
#include "widgets/NamePromptDialog.h"
#include "widgets/PeakLevelMeter.h"
#include "widgets/PerformanceSurfaces.h"
#include "widgets/PianoKeyboard.h"
#include "widgets/PresetNavigator.h"
#include "widgets/SectionHeader.h"
#include "widgets/StepPhraseGrid.h"
#include "widgets/ThemeColour.h"
#include "widgets/ThemedComboBox.h"
#include "widgets/Typography.h"

#include "tests/widgets/GuiTestBench.h"
#include "tests/widgets/MixedParameterTree.h"

namespace gallery
{
namespace
{
using namespace halvet::widgets;
using halvet::theme::ColourRole;

// A function-local static, so a single tree is built on first use and shared by every chip,
// dropdown, combo and card. A value set through it, such as crushDither, stays set for items built
// later.
bench::MixedParameterTree& parameters()
{
    static bench::MixedParameterTree tree;
    return tree;
}

/** A widget made fresh for each scale, put in a window when it needs focus, then set up. */
template <typename Widget>
Item widgetItem (juce::String label, std::function<std::unique_ptr<Widget>()> make,
                 std::function<void (Widget&)> setUp = {}, bool withFocus = false)
{
    // One widget is made here only to read its default bounds for the item's size. Each render
    // then calls make again, so every scale paints a fresh widget and set-up changes never carry
    // from one render to the next.
    const auto size = make()->getBounds();
    return { std::move (label), size.getWidth(), size.getHeight(), [make, setUp, withFocus] (float scale)
    {
        auto widget = make();
        // Declared after the widget so it is destroyed first, before the widget it holds.
        std::unique_ptr<bench::DesktopHost> window;
        // Only focus items are put on the desktop, and this happens before setUp so the later
        // focus grab lands on a showing component.
        if (withFocus)
            window = std::make_unique<bench::DesktopHost> (*widget, widget->getBounds());
        if (setUp)
            setUp (*widget);
        if (withFocus)
            widget->grabKeyboardFocus();
        // Painted over the canvas colour so translucent parts read as they do in the editor.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) widget->getWidth() * scale),
                           juce::roundToInt ((float) widget->getHeight() * scale), true);
        // The image is the widget size times the scale, rounded: a 60 by 44 cell at 1.5 becomes 90
        // by 66. The transform then draws the widget at its own coordinates into that larger
        // image.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (themeColour (ColourRole::surfaceBase));
        widget->paintEntireComponent (g, false);
        return image;
    } };
}

// Factory for a default-constructed widget of the given size.
template <typename Widget>
std::function<std::unique_ptr<Widget>()> sized (int w, int h)
{
    return [w, h] { auto widget = std::make_unique<Widget>(); widget->setSize (w, h); return widget; };
}

// Builds a mouse event in the widget's own coordinates, so set-up code can call handlers directly
// and place hover, press or drag at a known point.
juce::MouseEvent at (juce::Component& c, float x, float y) { return bench::mouseEvent (c, { x, y }); }

//==============================================================================
std::vector<Item> performanceItems()
{
    std::vector<Item> items;
    auto slider = [] { return std::make_unique<PerformanceSlider>(); };
    auto wheel = [] { return std::make_unique<PerformanceWheel>(); };
    auto pad = [] { return std::make_unique<PressurePad>(); };

    // Each state comes from calling setters or mouse handlers directly on the fresh widget. No
    // real input is involved.
    items.push_back (widgetItem<PerformanceSlider> ("slider 0", slider));
    items.push_back (widgetItem<PerformanceSlider> ("slider 0.6 hover", slider, [] (auto& s) { s.setValue (0.6f, false); s.mouseEnter (at (s, 5, 5)); }));
    items.push_back (widgetItem<PerformanceSlider> ("slider dragging", slider, [] (auto& s) { s.mouseDown (at (s, 5, 30)); }));
    // Passes true for withFocus, so this render also shows the focus drawing.
    items.push_back (widgetItem<PerformanceSlider> ("VEL 0.85 focused", slider, [] (auto& s)
    {
        s.setLabel ("VEL");
        s.setValue (0.85f, false);
    }, true));
    items.push_back (widgetItem<PerformanceWheel> ("wheel 0", wheel));
    items.push_back (widgetItem<PerformanceWheel> ("wheel +0.6", wheel, [] (auto& w) { w.setValue (0.6f, false); }));
    // The label says this press position gives the full negative value.
    items.push_back (widgetItem<PerformanceWheel> ("wheel -1 dragging", wheel, [] (auto& w) { w.mouseDown (at (w, 5, 95)); }));
    items.push_back (widgetItem<PerformanceWheel> ("BEND formatted", wheel, [] (auto& w)
    {
        w.setLabel ("BEND");
        w.setValueFormatter ([] (float v) { return juce::String (v * 2.0f, 1); });
        w.setValue (-0.35f, false);
    }));
    items.push_back (widgetItem<PressurePad> ("pad 0", pad));
    items.push_back (widgetItem<PressurePad> ("pad 0.5", pad, [] (auto& p) { p.setValue (0.5f, false); }));
    items.push_back (widgetItem<PressurePad> ("pad dragging 0.8", pad, [] (auto& p) { p.mouseDown (at (p, 48, 19)); }));
    items.push_back (widgetItem<PressurePad> ("pad focused hover", pad, [] (auto& p) { p.mouseEnter (at (p, 5, 5)); }, true));
    return items;
}

std::vector<Item> keyboardItems()
{
    auto keys = [] { return std::make_unique<PianoKeyboard>(); };
    std::vector<Item> items;
    items.push_back (widgetItem<PianoKeyboard> ("36..59", keys));
    // A timer tick between the two holds and the later notes advances the key state over time,
    // which the label calls the glow fading. Note 45 is pressed and released after the tick.
    items.push_back (widgetItem<PianoKeyboard> ("held 40 and 42 (glow fading), sounding 43 and 44", keys, [] (auto& k)
    {
        k.setNoteHeld (40, true);
        k.setNoteHeld (42, true);
        k.timerCallback();
        k.setNoteHeld (45, true);
        k.setNoteHeld (45, false);
        k.setNoteSounding (43, true);
        k.setNoteSounding (44, true);
    }));
    items.push_back (widgetItem<PianoKeyboard> ("D minor scale; hover on 50", keys, [] (auto& k)
    {
        // Root 2 with a twelve-bit scale mask, which the label names D minor.
        k.setScale (2, 0b010110101101);
        k.mouseMove (at (k, 374, 70));
    }));
    items.push_back (widgetItem<PianoKeyboard> ("pressed 49 (black, high velocity)", keys, [] (auto& k) { k.mouseDown (at (k, 225, 5)); }));
    // Uses its own factory because the range and width differ from the default keyboard.
    items.push_back (widgetItem<PianoKeyboard> ("range 53 x 20, 400 px", [] { auto k = std::make_unique<PianoKeyboard>(); k->setSize (400, 80); k->setKeyRange (53, 20); return k; }));
    return items;
}

// Fills ten of the steps, and indices never set keep their defaults. Steps 6 to 8 share note 46
// and value 0.2, with the second flag set on 7 and 8.
void fillPhrase (StepPhraseGrid& grid)
{
    using Step = StepPhraseGrid::Step;
    grid.setStep (0, Step { 36, false, true, 1.0f });
    grid.setStep (1, Step { 36, true, false, 1.0f });
    grid.setStep (2, Step { 43, false, false, 0.5f });
    grid.setStep (4, Step { 48, false, true, 0.9f });
    grid.setStep (6, Step { 46, false, false, 0.2f });
    grid.setStep (7, Step { 46, true, false, 0.2f });
    grid.setStep (8, Step { 46, true, false, 0.2f });
    grid.setStep (10, Step { 41, false, false, 0.72f });
    grid.setStep (12, Step { 39, false, false, 0.72f });
    grid.setStep (14, Step { 38, false, true, 0.6f });
}

std::vector<Item> gridItems()
{
    auto grid = [] { auto g = std::make_unique<StepPhraseGrid>(); fillPhrase (*g); return g; };
    std::vector<Item> items;
    // setCurrentNote 43 is the root the label calls G.
    items.push_back (widgetItem<StepPhraseGrid> ("default 824 x 412, playhead 5, root G", grid, [] (auto& g)
    {
        g.setPlayheadStep (5);
        g.setCurrentNote (43);
    }));
    items.push_back (widgetItem<StepPhraseGrid> ("128 steps, rectangular cells, 3 steps per beat, hover", grid, [] (auto& g)
    {
        g.setSquareCells (false);
        g.setStepCount (128);
        g.setStepsPerBeat (3);
        g.setPlayheadStep (9);
        // Layout is recomputed explicitly after the step and cell settings change, so the hover
        // point lands on the new cells.
        g.resized();
        g.mouseMove (at (g, 300, 200));
    }));
    items.push_back (widgetItem<StepPhraseGrid> ("C minor scale, erase mode hover, no header", grid, [] (auto& g)
    {
        g.setScale (0, 0b010110101101);
        g.setShowStepHeader (false);
        g.setEditMode (3);
        g.mouseMove (at (g, 420, 120));
    }));
    // A tiny size checks how the same phrase draws when squeezed to 120 by 60.
    items.push_back (widgetItem<StepPhraseGrid> ("tiny 120 x 60", [] { auto g = std::make_unique<StepPhraseGrid>(); g->setSize (120, 60); fillPhrase (*g); return g; }));
    return items;
}

std::vector<Item> meterItems()
{
    // Factory of factories. A meter is set to level, ticked once, then set to after and ticked
    // ticks times. When after is silent this separates the held peak from the falling bar, as in
    // the last two items.
    auto meter = [] (float level, int ticks, float after)
    {
        return [level, ticks, after]
        {
            auto m = std::make_unique<PeakLevelMeter>();
            m->setSize (14, 132);
            m->setLevel (level);
            m->timerCallback();
            m->setLevel (after);
            for (int i = 0; i < ticks; ++i)
                m->timerCallback();
            return m;
        };
    };
    std::vector<Item> items;
    items.push_back (widgetItem<PeakLevelMeter> ("silent", meter (-120.0f, 0, -120.0f)));
    items.push_back (widgetItem<PeakLevelMeter> ("-20", meter (-20.0f, 0, -20.0f)));
    items.push_back (widgetItem<PeakLevelMeter> ("-3 warn", meter (-3.0f, 0, -3.0f)));
    items.push_back (widgetItem<PeakLevelMeter> ("0 clip", meter (0.0f, 0, 0.0f)));
    items.push_back (widgetItem<PeakLevelMeter> ("peak -3 held, bar falling", meter (-3.0f, 30, -120.0f)));
    items.push_back (widgetItem<PeakLevelMeter> ("peak -30 held", meter (-30.0f, 20, -120.0f)));
    return items;
}

//==============================================================================
struct Backdrop : juce::Component
{
    // Three buttons across the top stand behind the panel, and the panel is added hidden with a
    // small content component.
    Backdrop()
    {
        setSize (360, 240);
        for (int i = 0; i < 3; ++i)
        {
            auto* b = buttons.add (new juce::TextButton ("Outside " + juce::String (i + 1)));
            addAndMakeVisible (b);
            b->setBounds (12 + i * 112, 12, 100, 28);
        }
        // addChildComponent leaves the panel invisible, so the closed item shows only the backdrop
        // and buttons.
        addChildComponent (panel);
        content.setSize (10, 10);
        panel.setContent (&content);
    }
    void paint (juce::Graphics& g) override { g.fillAll (themeColour (ColourRole::surfaceRaised)); }

    struct Content : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            halvet::typography::drawText (g, 1, "Panel content", getLocalBounds(), themeColour (ColourRole::textPrimary),
                                          juce::Justification::centred);
        }
    };

    juce::OwnedArray<juce::TextButton> buttons;
    Content content;
    FloatingPanel panel;
};

std::vector<Item> panelItems()
{
    // After show, the animation is cancelled with a jump to its end and alpha is forced to 1. The
    // single still render then shows the fully open panel instead of the first frame of a fade.
    auto open = [] (bool scrim)
    {
        return [scrim] (Backdrop& b)
        {
            b.panel.showScrim = scrim;
            b.panel.show();
            juce::Desktop::getInstance().getAnimator().cancelAnimation (&b.panel, true);
            b.panel.setAlpha (1.0f);
        };
    };
    std::vector<Item> items;
    items.push_back (widgetItem<Backdrop> ("closed", [] { return std::make_unique<Backdrop>(); }));
    items.push_back (widgetItem<Backdrop> ("open with scrim", [] { return std::make_unique<Backdrop>(); }, open (true)));
    items.push_back (widgetItem<Backdrop> ("open without scrim", [] { return std::make_unique<Backdrop>(); }, open (false)));

    // A plain host that gives the dialog a fixed 520 by 320 area to open inside.
    struct PromptHost : juce::Component
    {
        PromptHost() { setSize (520, 320); }
        void paint (juce::Graphics& g) override { g.fillAll (themeColour (ColourRole::surfaceRaised)); }
    };
    auto prompt = [] (juce::String message, juce::String text)
    {
        return [message, text] (PromptHost& host)
        {
            NamePromptDialog::Config config;
            config.title = "Save preset";
            config.message = message;
            config.initialText = text;
            NamePromptDialog::show (host, config, {}, {});
            // The dialog's panels sit two levels below the host, so each grandchild has its
            // animation cancelled and is made fully opaque.
            for (auto* child : host.getChildren())
                for (auto* panel : child->getChildren())
                {
                    juce::Desktop::getInstance().getAnimator().cancelAnimation (panel, true);
                    panel->setAlpha (1.0f);
                }
        };
    };
    items.push_back (widgetItem<PromptHost> ("name prompt", [] { return std::make_unique<PromptHost>(); }, prompt ("Name your preset", "Deep Sub")));
    // Empty message and initial text. The label says the confirm button is disabled in this state.
    items.push_back (widgetItem<PromptHost> ("name prompt, empty (confirm disabled)", [] { return std::make_unique<PromptHost>(); }, prompt ({}, {})));
    return items;
}

std::vector<Item> choiceItems()
{
    // A reference into the static tree, so the lambdas below that capture it by reference stay
    // valid for as long as the items exist.
    auto& tree = parameters().tree;
    std::vector<Item> items;

    // Each pair names one cell state and the call that produces it. The cells are built the same
    // way and differ only in apply.
    for (const auto& [name, apply] : std::vector<std::pair<const char*, std::function<void (SegmentCell&)>>> {
             { "normal", [] (SegmentCell&) {} },
             { "hover", [] (SegmentCell& c) { c.setState (juce::Button::buttonOver); } },
             { "pressed", [] (SegmentCell& c) { c.setState (juce::Button::buttonDown); } },
             { "selected", [] (SegmentCell& c) { c.setToggleState (true, juce::dontSendNotification); } },
             { "disabled", [] (SegmentCell& c) { c.setEnabled (false); } },
             { "icon", [] (SegmentCell& c)
               {
                   // A zigzag icon 24 wide by 12 high, drawn in a cell widened to 60 by 44 to fit
                   // it next to the text.
                   c.iconPath.startNewSubPath (0, 6);
                   c.iconPath.lineTo (6, 0);
                   c.iconPath.lineTo (12, 12);
                   c.iconPath.lineTo (18, 0);
                   c.iconPath.lineTo (24, 6);
                   c.iconWidth = 24.0f;
                   c.iconHeight = 12.0f;
                   c.setSize (60, 44);
               } } })
        items.push_back (widgetItem<SegmentCell> (juce::String ("segment ") + name, [] { return std::make_unique<SegmentCell> ("Saw"); }, apply));
    items.push_back (widgetItem<SegmentCell> ("segment focused", [] { return std::make_unique<SegmentCell> ("Saw"); }, {}, true));

    items.push_back (widgetItem<SegmentedControl> ("segmented, second selected", [&]
    {
        // widgetItem calls make at once to measure, so this write to the shared tree happens while
        // the list is being built. Later dropdowns bound to crushDither see the same value.
        parameters().choice ("crushDither").setValueNotifyingHost (0.5f);
        return std::make_unique<SegmentedControl> (parameters().choice ("crushDither"), juce::StringArray { "off", "tpdf", "shaped" });
    }));
    items.push_back (widgetItem<ChoiceDropdown> ("dropdown", [&tree]
    {
        auto d = std::make_unique<ChoiceDropdown> (tree, "crushDither", "Crush dither");
        // Sized to the control's own ideal width, so the item matches what the control reports it
        // needs.
        d->setSize (d->getIdealWidth(), 32);
        return d;
    }));
    items.push_back (widgetItem<HeaderChoice> ("header choice (compact)", [&tree]
    {
        auto d = std::make_unique<HeaderChoice> (tree, "fiveWay", "Five way");
        d->setSize (d->getIdealWidth(), 24);
        return d;
    }));
    auto combo = [&tree]
    {
        auto c = std::make_unique<halvet::widgets::ComboBox>();
        // Item ids start at 1, giving the five entries ids 1 to 5 for the attached choice
        // parameter.
        c->addItemList ({ "a", "b", "c", "d", "e" }, 1);
        c->attachToParameter (tree, "fiveWay");
        c->setSize (140, 32);
        return c;
    };
    items.push_back (widgetItem<halvet::widgets::ComboBox> ("themed combo", combo));
    items.push_back (widgetItem<halvet::widgets::ComboBox> ("themed combo focused", combo, {}, true));
    items.push_back (widgetItem<halvet::widgets::ComboBox> ("themed combo disabled", combo, [] (auto& c) { c.setEnabled (false); }));
    return items;
}

//==============================================================================
struct DemoCard : BypassablePanel
{
    // The parameter id chooses which enable parameter the chip follows. The items pass crushEnable
    // for on and delayEnable for off.
    DemoCard (const char* paramId) : BypassablePanel ("Bit crush")
    {
        setSize (300, 140);
        bar.setTrackWidth (200);
        bar.setValue (0.4f);
        addAndMakeVisible (bar);
        registerBypassableContent (bar);
        chip = installEnableControl (parameters().tree, paramId, "Bit crush enable", "Enable bit crusher.", 22);
        // Laid out again once the chip exists, because the earlier setSize ran before it was
        // installed.
        resized();
    }
    void resized() override
    {
        // The base class lays out its own parts first, then the bar is placed at fixed bounds over
        // them.
        BypassablePanel::resized();
        bar.setBounds (20, 60, 260, 44);
    }
    BipolarBar bar;
    std::unique_ptr<BypassToggleChip> chip;
};

std::vector<Item> cardItems()
{
    std::vector<Item> items;
    items.push_back (widgetItem<DemoCard> ("bypassable panel on", [] { return std::make_unique<DemoCard> ("crushEnable"); }));
    items.push_back (widgetItem<DemoCard> ("bypassable panel off", [] { return std::make_unique<DemoCard> ("delayEnable"); }));

    // Factory of factories, so each chip item gets a new chip bound to the chosen enable
    // parameter.
    auto chip = [] (const char* id) { return [id] { return std::make_unique<BypassToggleChip> (parameters().tree, id, "Enable", "Enable."); }; };
    items.push_back (widgetItem<BypassToggleChip> ("chip on", chip ("crushEnable")));
    items.push_back (widgetItem<BypassToggleChip> ("chip on hover", chip ("crushEnable"), [] (auto& c) { c.setState (juce::Button::buttonOver); }));
    items.push_back (widgetItem<BypassToggleChip> ("chip off", chip ("delayEnable")));
    items.push_back (widgetItem<BypassToggleChip> ("chip off hover", chip ("delayEnable"), [] (auto& c) { c.setState (juce::Button::buttonOver); }));
    items.push_back (widgetItem<BypassToggleChip> ("chip focused", chip ("crushEnable"), {}, true));
    items.push_back (widgetItem<BypassToggleChip> ("chip disabled", chip ("crushEnable"), [] (auto& c) { c.setEnabled (false); }));

    auto bar = [] (float v) { return [v] { auto b = std::make_unique<BipolarBar>(); b->setValue (v); return b; }; };
    items.push_back (widgetItem<BipolarBar> ("bipolar -0.5", bar (-0.5f)));
    items.push_back (widgetItem<BipolarBar> ("bipolar +0.257 editable hover", bar (0.257f), [] (auto& b)
    {
        b.setEditable (true);
        b.mouseEnter (at (b, 10, 10));
    }));
    items.push_back (widgetItem<BipolarBar> ("bipolar focused", bar (1.0f), [] (auto& b) { b.setEditable (true); }, true));
    items.push_back (widgetItem<BipolarBar> ("bipolar no readout", bar (-1.0f), [] (auto& b) { b.setShowsReadout (false); }));

    struct FieldDemo : FieldBox
    {
        // The dropdown is a member set as the box's content. isCompact changes both the height and
        // the compact mode.
        FieldDemo (bool isCompact) : FieldBox ("Dither"), dropdown (parameters().tree, "crushDither", "Crush dither")
        {
            setSize (180, isCompact ? 66 : 96);
            setCompact (isCompact);
            setContent (&dropdown);
        }
        ChoiceDropdown dropdown;
    };
    items.push_back (widgetItem<FieldDemo> ("field box", [] { return std::make_unique<FieldDemo> (false); }));
    items.push_back (widgetItem<FieldDemo> ("field box compact", [] { return std::make_unique<FieldDemo> (true); }));
    return items;
}

std::vector<Item> headerItems()
{
    std::vector<Item> items;
    // withAction decides whether onAction is set. The label text alone is not enough, since the
    // muted item has text but no handler.
    auto header = [] (int variant, juce::String action, bool withAction)
    {
        return [=]
        {
            auto h = std::make_unique<SectionHeader>();
            h->setHeading ("Modulation");
            h->setVariant (variant);
            h->setActionText (action);
            if (withAction)
                h->onAction = [] {};
            return h;
        };
    };
    items.push_back (widgetItem<SectionHeader> ("variant 2, no action", header (2, {}, false)));
    items.push_back (widgetItem<SectionHeader> ("variant 1 with muted action", header (1, "Reset", false)));
    items.push_back (widgetItem<SectionHeader> ("action hovered", header (2, "Reset", true), [] (auto& h)
    {
        (void) bench::render (h);
        // Hovered after the render just before it, over the right-hand area where the action sits.
        h.mouseMove (at (h, 400, 20));
    }));
    items.push_back (widgetItem<SectionHeader> ("action focused", header (2, "Reset", true), {}, true));
    items.push_back (widgetItem<SectionTitle> ("section title", [] { auto t = std::make_unique<SectionTitle> ("Delay"); t->setSize (260, 22); return t; }));

    auto tab = [] (int variant) { return [variant] { auto t = std::make_unique<Tab> ("Sound"); t->setVariant (variant); return t; }; };
    // Two variants times four states give eight tab items, named by variant and state.
    for (int variant : { 0, 1 })
        for (const auto& [name, apply] : std::vector<std::pair<const char*, std::function<void (Tab&)>>> {
                 { "normal", [] (Tab&) {} },
                 { "hover", [] (Tab& t) { t.setState (juce::Button::buttonOver); } },
                 { "selected", [] (Tab& t) { t.setToggleState (true, juce::dontSendNotification); } },
                 { "disabled selected", [] (Tab& t) { t.setToggleState (true, juce::dontSendNotification); t.setEnabled (false); } } })
            items.push_back (widgetItem<Tab> ("tab v" + juce::String (variant) + " " + name, tab (variant), apply));

    items.push_back (widgetItem<EmptyState> ("empty state", []
    {
        auto e = std::make_unique<EmptyState>();
        e->setSize (420, 200);
        e->setHeading ("No presets found");
        e->setMessage ("Nothing matches the search. Clear the search text or choose another category to see more presets.");
        // The icon is drawn with the colour passed in, as a ring inset 6 px from its area.
        e->setIcon ([] (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
        {
            g.setColour (c);
            g.drawEllipse (r.reduced (6.0f), 2.0f);
        });
        return e;
    }));

    auto nav = [] { auto n = std::make_unique<PresetNavigator>(); n->setPresetName ("Deep Sub Bass"); n->setPosition (3, 12); return n; };
    items.push_back (widgetItem<PresetNavigator> ("navigator", nav));
    items.push_back (widgetItem<PresetNavigator> ("navigator hover name, 100 / 128", nav, [] (auto& n)
    {
        n.setPosition (100, 128);
        n.mouseMove (at (n, 150, 20));
    }));
    // A press on the name with focus on, which the label names renaming.
    items.push_back (widgetItem<PresetNavigator> ("navigator renaming", nav, [] (auto& n) { n.mouseDown (at (n, 150, 20)); }, true));
    items.push_back (widgetItem<PresetNavigator> ("navigator long name", nav, [] (auto& n)
    {
        n.setPresetName ("An extremely long preset name that cannot fit");
    }));
    return items;
}
} // namespace

// The braced list runs each builder in the order written, so choiceItems sets crushDither before
// cardItems builds its field boxes.
std::vector<Sheet> containerSheets()
{
    return {
        { "performance-surfaces", 4, performanceItems() },
        { "piano-keyboard", 1, keyboardItems() },
        { "step-phrase-grid", 2, gridItems() },
        { "peak-meter", 6, meterItems() },
        { "floating-panel", 3, panelItems() },
        { "choices", 4, choiceItems() },
        { "cards", 4, cardItems() },
        { "headers-tabs-navigator", 4, headerItems() },
    };
}

} // namespace gallery
