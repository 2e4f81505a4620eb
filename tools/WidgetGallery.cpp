// Widget gallery: renders every control of the widget library in each of its states at the
// editor's scales to PNG files, for visual review. A developer tool, not part of the product.
//
//   WidgetGallery [output folder]      (default: ./widget-gallery; needs a display, e.g. xvfb-run)

#include "widgets/Buttons.h"
#include "widgets/FocusRing.h"
#include "widgets/IconCache.h"
#include "widgets/InlineChips.h"
#include "widgets/InlineValueEditor.h"
#include "widgets/Knob.h"
#include "widgets/KnobRow.h"
#include "widgets/ScrubField.h"
#include "widgets/SectionFrame.h"
#include "widgets/SourceChip.h"
#include "widgets/SurfacePainting.h"
#include "widgets/SurfaceStylePainters.h"
#include "widgets/Typography.h"

#include "tests/support/HeadlessDisplay.h"
#include "tests/widgets/GuiTestBench.h"
#include "tools/GalleryContainers.h"

#include <iostream>

namespace
{
using namespace halvet::widgets;
using halvet::theme::ColourRole;
using halvet::theme::SurfaceRole;
namespace typo = halvet::typography;
namespace icons = halvet::svg_icon;

// Every sheet is written once for each of these scales, so each writeSheet call produces three PNG
// files.
constexpr float scales[] = { 0.75f, 1.0f, 1.5f };
// Layout distances in unscaled pixels: the strip under each cell reserved for its label, the space
// between columns and rows, and the border around the whole sheet.
constexpr int labelHeight = 16, gap = 12, margin = 16;

// Looks up the current theme on every call, so colours follow whatever theme is active when a cell
// is painted.
juce::Colour colour (ColourRole role) { return halvet::theme::current().colour (role); }

/** One rendered state of a widget: its label and a renderer at a scale. */
struct Cell
{
    juce::String label;
    // Unscaled size of the cell, used by writeSheet for layout; the image that render returns is
    // expected to be this size times the scale.
    int width, height;
    // Called once per scale and per sheet, so it must build its image from scratch each time.
    std::function<juce::Image (float scale)> render;
};

/** A cell painting straight into an image through the library's painters. */
Cell paintedCell (juce::String label, int w, int h, std::function<void (juce::Graphics&, juce::Rectangle<float>)> paint)
{
    // The paint function and size are captured by value, so the cell stays usable after the
    // caller's locals are gone; e.g. a 96 x 30 cell at 1.5x becomes a 144 x 45 image.
    return { std::move (label), w, h, [w, h, paint] (float scale)
    {
        // The last argument clears the image to transparent, so anything the painter leaves
        // untouched shows the sheet background.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale), true);
        juce::Graphics g (image);
        // Scaling the context lets the painter work in unscaled units against the rectangle 0, 0,
        // w, h.
        g.addTransform (juce::AffineTransform::scale (scale));
        paint (g, { 0.0f, 0.0f, (float) w, (float) h });
        return image;
    } };
}

/** A cell made of a component, prepared for the state by `prepare`, focused when asked. */
template <typename Widget>
Cell componentCell (juce::String label, std::function<std::unique_ptr<Widget>()> make,
                    std::function<void (Widget&)> prepare = {}, bool focused = false)
{
    // The slot size comes from an instance made before prepare runs, so a size set inside prepare
    // does not change the space the cell takes on the sheet.
    auto probe = make();
    return { std::move (label), probe->getWidth(), probe->getHeight(), [make, prepare, focused] (float scale)
    {
        // A new widget is made for each render, so states applied by prepare never carry over from
        // one scale to the next.
        auto widget = make();
        // The host is only made for focused cells and lives until this lambda returns, which keeps
        // it around while the widget is rendered.
        std::unique_ptr<bench::DesktopHost> host;
        if (focused)
        {
            host = std::make_unique<bench::DesktopHost> (*widget, widget->getLocalBounds().expanded (8));
            // The widget is moved back to 0, 0 after hosting and gets keyboard focus before
            // prepare runs, so prepare sees a focused widget.
            widget->setTopLeftPosition (0, 0);
            widget->grabKeyboardFocus();
        }
        // An empty prepare (the default) leaves the widget exactly as make built it.
        if (prepare)
            prepare (*widget);
        return bench::render (*widget, scale);
    } };
}

/** Lays the cells out in rows under a title and writes one PNG per scale. */
void writeSheet (const juce::File& folder, const juce::String& name, const std::vector<Cell>& cells, int columns)
{
    for (auto scale : scales)
    {
        // Column widths are fixed to columns entries while rows grow as cells arrive; columns must
        // be positive, as it divides the cell index.
        std::vector<int> rowHeights, columnWidths ((size_t) columns, 0);
        for (size_t i = 0; i < cells.size(); ++i)
        {
            // Cells fill rows left to right, e.g. with 13 columns cell 14 lands in row 1, column
            // 1.
            const auto row = i / (size_t) columns;
            if (rowHeights.size() <= row)
                rowHeights.push_back (0);
            // A row is as tall as its tallest cell plus the label strip; a column is as wide as
            // its widest cell.
            rowHeights[row] = juce::jmax (rowHeights[row], cells[i].height + labelHeight);
            columnWidths[i % (size_t) columns] = juce::jmax (columnWidths[i % (size_t) columns], cells[i].width);
        }

        // The extra 28 is the title band above the first row; the sums below add a gap after the
        // last column and row too, e.g. 13 columns of 96 give 32 + 13 x 108 = 1436 unscaled pixels
        // wide.
        int width = margin * 2, height = margin * 2 + 28;
        for (auto w : columnWidths) width += w + gap;
        for (auto h : rowHeights)   height += h + gap;

        juce::Image sheet (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
        juce::Graphics g (sheet);
        // The background is filled in device pixels, before any transform is applied.
        g.fillAll (colour (ColourRole::surfaceBase));

        {
            // The saved state undoes the scale transform after the title, because cell images
            // below are drawn in device pixels.
            juce::Graphics::ScopedSaveState save (g);
            g.addTransform (juce::AffineTransform::scale (scale));
            // The title carries the scale with two decimals, e.g. "knob  @0.75x", using typography
            // style 1.
            typo::drawText (g, 1, name + "  @" + juce::String (scale, 2) + "x", { margin, margin, width - 2 * margin, 24 },
                            colour (ColourRole::textPrimary), juce::Justification::centredLeft);
        }

        // Rows start below the margin and the title band.
        int y = margin + 28;
        for (size_t row = 0; row < rowHeights.size(); ++row)
        {
            int x = margin;
            for (int column = 0; column < columns; ++column)
            {
                const auto index = row * (size_t) columns + (size_t) column;
                // Ends a last row that has fewer cells than there are columns.
                if (index >= cells.size())
                    break;
                const auto& cell = cells[index];
                const auto image = cell.render (scale);
                // The image is already scaled, so only its position is multiplied by the scale and
                // rounded.
                g.drawImageAt (image, juce::roundToInt ((float) x * scale), juce::roundToInt ((float) y * scale));

                // Saved and restored for each cell so the label's scale transform never reaches
                // the next image.
                juce::Graphics::ScopedSaveState save (g);
                g.addTransform (juce::AffineTransform::scale (scale));
                // The label sits 2 pixels below the cell in its column's full width, drawn in
                // style 4 and the muted text colour.
                typo::drawText (g, 4, cell.label, { x, y + cell.height + 2, columnWidths[(size_t) column], labelHeight - 2 },
                                colour (ColourRole::textMuted), juce::Justification::centredLeft);
                x += columnWidths[(size_t) column] + gap;
            }
            y += rowHeights[row] + gap;
        }

        const auto file = folder.getChildFile (name + "@" + juce::String (scale, 2) + "x.png");
        // A failed write is reported on stderr but the path is still printed and the loop carries
        // on with the next scale.
        if (! bench::writePng (sheet, file))
            std::cerr << "could not write " << file.getFullPathName() << "\n";
        std::cout << file.getFullPathName() << "\n";
    }
}

// ---------------------------------------------------------------------------------------------

struct NamedState
{
    const char* name;
    // Changes one state into the flags that paintSurface reads; "pressed" also sets hovered.
    std::function<void (SurfaceState&)> apply;
};

const std::vector<NamedState>& surfaceStates()
{
    // Built once; main uses its size as the surfaces sheet's column count, so each row of that
    // sheet is one kind shown in these 13 states in this order.
    static const std::vector<NamedState> states {
        { "normal", [] (SurfaceState&) {} },
        { "hover", [] (SurfaceState& s) { s.hovered = true; } },
        { "pressed", [] (SurfaceState& s) { s.pressed = s.hovered = true; } },
        { "focused", [] (SurfaceState& s) { s.focused = true; } },
        { "disabled", [] (SurfaceState& s) { s.enabled = false; } },
        { "selected", [] (SurfaceState& s) { s.selected = true; } },
        { "toggled", [] (SurfaceState& s) { s.toggled = true; } },
        { "dimmed", [] (SurfaceState& s) { s.dimmed = true; } },
        { "live", [] (SurfaceState& s) { s.live = true; } },
        { "target", [] (SurfaceState& s) { s.targetHighlight = true; } },
        { "target outline", [] (SurfaceState& s) { s.targetOutline = true; } },
        { "warning", [] (SurfaceState& s) { s.hasWarning = true; } },
        { "error", [] (SurfaceState& s) { s.hasError = true; } },
    };
    return states;
}

std::vector<Cell> surfaceCells()
{
    static const char* const kinds[] = { "command", "destructive", "iconCommand", "choice", "menuChoice", "stepper",
                                         "toggle", "textInput", "valueInput", "scrubValue", "readout", "value", "icon",
                                         "waveCell", "statusChip", "row", "macro", "plot" };
    std::vector<Cell> cells;
    // The label at kinds[kind] is paired with the SurfaceKind value kind, so the names must keep
    // the order of that enum and the loop bound must match the 18 names.
    for (int kind = 0; kind < 18; ++kind)
        for (const auto& state : surfaceStates())
            cells.push_back (paintedCell (juce::String (kinds[kind]) + " " + state.name, 96, 30, [kind, state] (juce::Graphics& g, auto area)
            {
                // A fresh state per paint, so only the flags set by this cell's state are ever on.
                SurfaceState s;
                s.kind = (SurfaceKind) kind;
                state.apply (s);
                paintSurface (g, area, s);
            }));
    return cells;
}

std::vector<Cell> surfaceStyleCells()
{
    std::vector<Cell> cells;
    // One cell for every entry in the theme's surface-role table, under that entry's own name.
    for (const auto& entry : halvet::theme::surfaceRoleTable)
        cells.push_back (paintedCell (entry.name, 150, 64, [role = entry.role] (juce::Graphics& g, auto area)
        {
            paintSurfaceStyle (g, area.reduced (6.0f), role);
        }));
    for (auto rail : { SurfaceRole::railHeader, SurfaceRole::railFooter })
        cells.push_back (paintedCell (rail == SurfaceRole::railHeader ? "paintRail header" : "paintRail footer", 150, 64,
                                      [rail] (juce::Graphics& g, auto area) { paintRail (g, area.toNearestInt().reduced (0, 12), rail); }));
    cells.push_back (paintedCell ("for colour role overlay/focus", 150, 64, [] (juce::Graphics& g, auto area)
    {
        paintSurfaceForColourRole (g, area.reduced (6.0f), ColourRole::surfaceOverlay, 6.0f, ColourRole::borderFocus, 1.0f);
    }));
    // Shapes 0 to 2 are each drawn over a control surface so the ring can be seen against it.
    for (int shape = 0; shape < 3; ++shape)
        cells.push_back (paintedCell ("focus ring shape " + juce::String (shape), 150, 64, [shape] (juce::Graphics& g, auto area)
        {
            paintSurfaceStyle (g, area.reduced (6.0f), SurfaceRole::surfaceControl);
            paintFocusRing (g, area.reduced (6.0f), shape, 4.0f);
        }));
    return cells;
}

std::vector<Cell> typographyCells()
{
    // The same sample line is drawn in every typography style so the styles can be compared glyph
    // by glyph.
    const auto sample = juce::String::fromUTF8 ("Cutoff 1.5 kHz \xe2\x88\x92" "12 dB \xe2\x88\x9e \xc2\xb7 Wave\xe2\x80\xa6 \xc2\xb1" "50 90\xc2\xb0");
    std::vector<Cell> cells;
    for (int style = 0; style < 10; ++style)
    {
        const auto f = typo::font (style);
        const auto label = "style " + juce::String (style) + ": " + f.getTypefaceName() + " " + f.getTypefaceStyle()
                           + " " + juce::String (f.getHeight(), 0) + " px";
        // Each row is 1.6 times the font height tall and its label names the typeface, style and
        // height in pixels.
        cells.push_back (paintedCell (label, 520, juce::roundToInt (f.getHeight() * 1.6f), [style, sample] (juce::Graphics& g, auto area)
        {
            g.setColour (colour (ColourRole::surfaceRaised));
            g.fillRect (area);
            typo::drawText (g, style, sample, area.toNearestInt().reduced (6, 0), colour (ColourRole::textPrimary),
                            juce::Justification::centredLeft);
        }));
    }
    // Every chip text is shown with and without an icon, and the cell label carries the width
    // chipWidthForText returned for it.
    for (const auto* text : { "lfo", "velocity", "aftertouch", "modwheel depth" })
        for (bool icon : { false, true })
        {
            const auto width = typo::chipWidthForText (text, icon);
            cells.push_back (paintedCell (juce::String (text) + (icon ? " + icon: " : ": ") + juce::String (width), 200, 28,
                                          [text, icon, width] (juce::Graphics& g, auto area)
            {
                // The chip is drawn at exactly the computed width, inside a fixed 200 pixel cell,
                // so a too-narrow width shows as clipped text.
                const auto chip = area.withWidth ((float) width).reduced (0, 3);
                SurfaceState chipState;
                chipState.kind = SurfaceKind::statusChip;
                paintSurface (g, chip, chipState);
                // Texts under 9 characters use style 8 and longer ones style 7, e.g. "velocity"
                // (8) gets 8 and "aftertouch" (10) gets 7; text starts 28 pixels in beside an
                // icon, 8 without.
                typo::drawText (g, juce::String (text).length() < 9 ? 8 : 7, text,
                                chip.toNearestInt().withTrimmedLeft (icon ? 28 : 8).withTrimmedRight (8),
                                colour (ColourRole::textPrimary), juce::Justification::centred);
            }));
        }
    return cells;
}

std::vector<Cell> frameCells()
{
    // Each call builds a fresh frame at 180 x 100, which also sets the slot size for all frame
    // cells.
    auto make = [] { auto f = std::make_unique<SectionFrame>(); f->setSize (180, 100); return f; };
    std::vector<Cell> cells;
    cells.push_back (componentCell<SectionFrame> ("default", make));
    cells.push_back (componentCell<SectionFrame> ("1 px border", make, [] (SectionFrame& f) { f.setBorderWidth (1.0f); }));
    cells.push_back (componentCell<SectionFrame> ("2 px focus border, radius 4", make, [] (SectionFrame& f)
    {
        f.setBorderRole (ColourRole::borderFocus);
        f.setBorderWidth (2.0f);
        f.setCornerRadius (4.0f);
    }));
    // Painted rather than built as a component: a frame of radius 8 with a 1 pixel border and a
    // translucent outline 12 pixels inside it marking the content area.
    cells.push_back (paintedCell ("content area (padding 12)", 180, 100, [] (juce::Graphics& g, auto area)
    {
        paintFrame (g, area, colour (ColourRole::surfaceRaised), colour (ColourRole::borderSubtle), 8.0f, 1.0f);
        g.setColour (colour (ColourRole::accentSecondary).withAlpha (0.5f));
        g.drawRect (area.reduced (12.0f), 1.0f);
    }));
    return cells;
}

std::vector<Cell> chipCells()
{
    // Returns a factory that captures its arguments by value, so each render gets a new chip with
    // the same details.
    auto make = [] (juce::String key, juce::String label, juce::Colour c, bool empty = false)
    {
        return [=]
        {
            auto chip = std::make_unique<SourceChip> (key, label);
            chip->setSourceDetails (key, label, {}, c, empty);
            return chip;
        };
    };
    const auto lfo = make ("lfo1", "LFO", colour (ColourRole::accentSecondary));
    auto enter = [] (SourceChip& c) { c.mouseEnter (bench::mouseEvent (c, { 10, 10 })); };
    // Pressing replays entry and then a button-down at 10, 10, since the chip only sees the press
    // after the pointer has entered.
    auto press = [] (SourceChip& c) { c.mouseEnter (bench::mouseEvent (c, { 10, 10 })); c.mouseDown (bench::mouseEvent (c, { 10, 10 })); };

    std::vector<Cell> cells;
    cells.push_back (componentCell<SourceChip> ("normal", lfo));
    cells.push_back (componentCell<SourceChip> ("hover", lfo, enter));
    cells.push_back (componentCell<SourceChip> ("pressed", lfo, press));
    // No prepare and focused set, so componentCell hosts the chip and gives it keyboard focus.
    cells.push_back (componentCell<SourceChip> ("focused", lfo, {}, true));
    cells.push_back (componentCell<SourceChip> ("empty", make ("", "No source", juce::Colours::transparentBlack, true)));
    cells.push_back (componentCell<SourceChip> ("transparent colour", make ("key", "Key track", juce::Colours::transparentBlack)));
    cells.push_back (componentCell<SourceChip> ("not draggable", lfo, [] (SourceChip& c) { c.setDraggable (false); }));
    // The compact size is set inside prepare, so the slot keeps the size the chip had straight
    // from make.
    cells.push_back (componentCell<SourceChip> ("compact", make ("aftertouch", "Aftertouch", colour (ColourRole::accentEmber)),
                                                [] (SourceChip& c) { c.setCompact (true); c.setSize (96, 24); }));
    cells.push_back (componentCell<SourceChip> ("compact empty", make ("", "None", juce::Colours::transparentBlack, true),
                                                [] (SourceChip& c) { c.setCompact (true); c.setSize (96, 24); }));
    cells.push_back (componentCell<SourceChip> ("long label", make ("dcw1Env", "DCW 1 envelope amount", colour (ColourRole::accentLive))));
    return cells;
}

/** The gallery's icons, released with the framework (a plain static would outlive it). */
struct GalleryIcons : juce::DeletedAtShutdown
{
    // Clears the singleton pointer when the framework deletes this object, so a later getInstance
    // would make a new one instead of using a freed one.
    ~GalleryIcons() override { clearSingletonInstance(); }
    // Built on first use of iconCache, with one slot per library icon.
    icons::IconCache cache { icons::iconCount, icons::loadLibraryIcon };
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (GalleryIcons)
};
JUCE_IMPLEMENT_SINGLETON (GalleryIcons)

icons::IconCache& iconCache() { return GalleryIcons::getInstance()->cache; }

/** The states every button shows, applied to a freshly made button. */
std::vector<std::pair<const char*, std::function<void (juce::Button&)>>> buttonStates()
{
    // "focused" has no function on purpose: the cell builders treat a missing function as the sign
    // to focus the button instead; the seven states match the command-button sheet's seven
    // columns, one variant per row.
    return {
        { "normal", [] (juce::Button&) {} },
        { "hover", [] (juce::Button& b) { b.setState (juce::Button::buttonOver); } },
        { "pressed", [] (juce::Button& b) { b.setState (juce::Button::buttonDown); } },
        { "focused", {} },
        { "disabled", [] (juce::Button& b) { b.setEnabled (false); } },
        { "toggled", [] (juce::Button& b) { b.setToggleState (true, juce::dontSendNotification); } },
        { "toggled hover", [] (juce::Button& b) { b.setToggleState (true, juce::dontSendNotification); b.setState (juce::Button::buttonOver); } },
    };
}

std::vector<Cell> commandButtonCells()
{
    // style is passed to CommandButton unchanged, and an icon of -1 means the button gets no icon.
    struct Variant { const char* name; juce::String text; int style; int icon; int width; };
    const Variant variants[] = {
        { "text", "Save", 0, -1, 96 },
        { "icon + text", "Randomise", 0, (int) icons::Icon::dice5, 132 },
        { "destructive", "Delete", 2, (int) icons::Icon::trash, 112 },
        { "narrow", "Compare", 0, (int) icons::Icon::copy, 44 },
    };

    std::vector<Cell> cells;
    for (const auto& v : variants)
        for (const auto& [stateName, apply] : buttonStates())
        {
            // Captures the variant by value, so the factory stays valid after the loop moves on.
            auto make = [v]
            {
                auto b = std::make_unique<CommandButton> (v.text, v.style);
                if (v.icon >= 0)
                    b->setIcon (iconCache().painter (v.icon, 16), 16);
                b->setSize (v.width, 30);
                return b;
            };
            // Only the "focused" state has no function, so this flag is true only for it.
            const auto focused = apply == nullptr;
            cells.push_back (componentCell<CommandButton> (juce::String (v.name) + " " + stateName, make,
                                                           [apply = apply] (CommandButton& b) { if (apply) apply (b); }, focused));
        }
    return cells;
}

std::vector<Cell> iconButtonCells()
{
    std::vector<Cell> cells;
    for (const auto& [stateName, apply] : buttonStates())
    {
        auto make = [] { auto b = std::make_unique<IconButton> ("Menu", iconCache().painter ((int) icons::Icon::menu, 16)); b->setSize (32, 32); return b; };
        cells.push_back (componentCell<IconButton> (stateName, make, [apply = apply] (IconButton& b) { if (apply) apply (b); }, apply == nullptr));
    }
    // Indexed by icon number from 0 to iconCount - 1, so it must hold at least iconCount names in
    // the library's icon order.
    static const char* const names[] = { "chevron-down", "chevron-left", "chevron-right", "copy", "dice-5", "folder-open", "info",
                                         "link-2", "menu", "pause", "pencil-line", "play", "refresh-ccw", "save", "search",
                                         "settings", "shuffle", "skip-back", "skip-forward", "trash", "triangle-alert", "x" };
    for (int i = 0; i < icons::iconCount; ++i)
    {
        auto make = [i] { auto b = std::make_unique<IconButton> (names[i], iconCache().painter (i, 16)); b->setSize (32, 32); return b; };
        cells.push_back (componentCell<IconButton> (names[i], make));
    }
    // The settings icon is drawn in a 40 x 40 cell at three sizes; the last argument to draw is
    // (40 - size) / 2, e.g. 8 for 24 px.
    for (int size : { 12, 16, 24 })
        cells.push_back (paintedCell ("settings " + juce::String (size) + " px", 40, 40, [size] (juce::Graphics& g, auto area)
        {
            iconCache().draw (g, (int) icons::Icon::settings, area, colour (ColourRole::accentPrimary), (area.getWidth() - (float) size) / 2);
        }));
    return cells;
}

std::vector<Cell> inlineEditorCells()
{
    // Holds the editor as a member so it lives as long as the holder, and paints a value surface
    // behind it.
    struct Holder : juce::Component
    {
        Holder() { setSize (160, 40); }
        void paint (juce::Graphics& g) override { paintSurfaceStyle (g, getLocalBounds(), SurfaceRole::controlValue); }
        std::unique_ptr<juce::TextEditor> editor;
    };

    // With select false the caret is moved to the end of the text, which leaves nothing selected
    // and looks like typing in progress.
    auto makeWith = [] (juce::String text, bool select)
    {
        return [text, select]
        {
            auto holder = std::make_unique<Holder>();
            inline_value_editor::Config config;
            config.text = text;
            config.font = halvet::typography::font (5);
            // The editor gets the holder's bounds less 4 pixels on each side and the font of
            // typography style 5.
            holder->editor = inline_value_editor::begin (*holder, holder->getLocalBounds().reduced (4), config);
            if (! select)
                holder->editor->setCaretPosition (text.length());
            return holder;
        };
    };

    std::vector<Cell> cells;
    cells.push_back (componentCell<Holder> ("opened, all selected", makeWith ("1.50 kHz", true)));
    cells.push_back (componentCell<Holder> ("typing", makeWith (juce::String::fromUTF8 ("\xe2\x88\x92" "6 dB"), false)));
    cells.push_back (componentCell<Holder> ("focused", makeWith ("250 ms", true), {}, true));
    return cells;
}
// ---------------------------------------------------------------------------------------------
// Knob family

const juce::String velocityRoute = juce::String::fromUTF8 ("Modulating: Velocity \xc2\xb7 +35 %");

std::vector<ModulationOverlay> someOverlays()
{
    // A new vector on each call; knobStates passes the function itself as a callback, so the knob
    // asks for the overlays when it needs them.
    return { { colour (ColourRole::accentSecondary), 0.6f, 0, 0 },
             { colour (ColourRole::accentEmber), -0.35f, 1, 0 },
             { juce::Colours::transparentBlack, 0.25f, 2, 0 },
             { colour (ColourRole::accentLive), 0.8f, 0, 1 } };
}

/** The states every knob class is shown in. */
std::vector<std::pair<const char*, std::function<void (Knob&)>>> knobStates()
{
    // Shared by the "modulated" and "routing mode" states, so routing mode is shown on top of a
    // modulated knob.
    const auto modulate = [] (Knob& k)
    {
        k.setModulated (true);
        k.setModulationOverlays (someOverlays);
        k.setRingValue (0.72);
    };
    return {
        { "default", [] (Knob&) {} },
        { "bipolar", [] (Knob& k) { k.setValue (0.3); } },
        { "modulated", modulate },
        { "one depth, no overlays", [] (Knob& k) { k.setModulated (true); k.setModulationDepthCallbacks ([] { return -0.5f; }, {}, {}, {}); k.setRingValue (0.2); } },
        { "five slots (+2)", [] (Knob& k)
          {
              k.setModulated (true);
              // Five copies of one overlay, for the state labelled "five slots (+2)".
              k.setModulationOverlays ([] { return std::vector<ModulationOverlay> (5, { colour (ColourRole::accentSecondary), -0.7f, 0, 0 }); });
          } },
        { "routing mode", [modulate] (Knob& k) { modulate (k); k.enterRoutingMode (5, colour (ColourRole::accentEmber), [] { return 0.4f; }, {}, {}, {}); } },
        { "learn armed", [] (Knob& k) { k.setMidiLearnArmed (true); } },
        { "flash", [] (Knob& k) { k.flash(); } },
        { "drop hover", [] (Knob& k) { k.setAcceptsModulationDrops (true); k.itemDragEnter ({ "lfo1", nullptr, {} }); } },
        { "drag highlight", [] (Knob& k) { k.setAcceptsModulationDrops (true); k.setDragHighlight (true, colour (ColourRole::accentLive)); } },
        { "disabled", [] (Knob& k) { k.setEnabled (false); } },
        { "compact caption", [] (Knob& k) { k.setCompactCaption (true); } },
        { "focused", {} },
    };
}

std::vector<Cell> knobCells()
{
    static const char* const captions[] = { "Res", "Cutoff", "Drive", "Master" };
    std::vector<Cell> cells;
    for (int type = 0; type < 4; ++type)
        for (const auto& [stateName, apply] : knobStates())
        {
            // Bipolarity is a constructor argument, so it is picked from the state name rather
            // than from apply.
            const auto bipolar = juce::String (stateName) == "bipolar";
            auto make = [type, bipolar]
            {
                auto k = std::make_unique<Knob> (type, bipolar, false);
                k->setCaption (captions[type]);
                // Every knob starts at 0.62 before apply runs; the bipolar state then moves it to
                // 0.3.
                k->setValue (0.62);
                return k;
            };
            // A missing function marks the "focused" state, which focuses the knob instead of
            // calling apply.
            cells.push_back (componentCell<Knob> ("type " + juce::String (type) + " " + stateName, make,
                                                  [apply = apply] (Knob& k) { if (apply) apply (k); }, apply == nullptr));
        }
    return cells;
}

std::vector<Cell> scrubFieldCells()
{
    struct Variant { const char* name; int type; const char* label; bool plus; const char* unit; };
    const Variant variants[] = {
        { "type 0", 0, "", false, "" },
        { "type 1", 1, "Cutoff", false, "Hz" },
        { "type 2", 2, "Depth", true, "%" },
        { "type 3", 3, "Env", true, "" },
    };
    // Every state has a function and none is named "focused", so apply is called without a check
    // and no scrub field cell is focused; the eight states match the sheet's eight columns.
    const std::vector<std::pair<const char*, std::function<void (ScrubField&)>>> states {
        { "normal", [] (ScrubField&) {} },
        { "hover", [] (ScrubField& f) { f.mouseEnter (bench::mouseEvent (f, { 10, 10 })); } },
        { "badge", [] (ScrubField& f) { f.setModulationSummary ([] { return velocityRoute; }, {}); } },
        { "learn armed", [] (ScrubField& f) { f.setMidiLearnArmed (true); } },
        { "drop hover", [] (ScrubField& f) { f.setAcceptsModulationDrops (true); f.itemDragEnter ({ "key", nullptr, {} }); } },
        { "drag highlight", [] (ScrubField& f) { f.setAcceptsModulationDrops (true); f.setDragHighlight (true, juce::Colours::transparentBlack); } },
        { "disabled", [] (ScrubField& f) { f.setEnabled (false); } },
        { "editing", [] (ScrubField& f) { f.enterEditMode(); } },
    };

    std::vector<Cell> cells;
    for (const auto& v : variants)
        for (const auto& [stateName, apply] : states)
        {
            // Each field gets the range -1 to 1 and the value 0.35, then the variant's label and
            // unit suffix, empty strings included.
            auto make = [v]
            {
                auto f = std::make_unique<ScrubField> (v.type, v.plus);
                f->setRange (-1.0, 1.0);
                f->setValue (0.35);
                f->setLabel (v.label);
                f->setUnitSuffix (v.unit);
                return f;
            };
            cells.push_back (componentCell<ScrubField> (juce::String (v.name) + " " + stateName, make,
                                                        [apply = apply] (ScrubField& f) { apply (f); }));
        }
    return cells;
}

std::vector<Cell> inlineChipCells()
{
    std::vector<Cell> cells;
    // Three variants times four states give 12 slider cells, which on the four-column sheet is one
    // row per variant.
    for (int variant = 0; variant < 3; ++variant)
        for (const auto* state : { "normal", "hover", "pressed", "disabled" })
        {
            auto make = [variant]
            {
                auto chip = std::make_unique<InlineChipSlider> ("Glide");
                chip->setVariant (variant);
                chip->setValue (0.42);
                chip->setSize (150, 26);
                return chip;
            };
            // Turned into a juce::String so the comparisons below compare text and not pointers.
            const juce::String s (state);
            cells.push_back (componentCell<InlineChipSlider> ("slider variant " + juce::String (variant) + " " + s, make, [s] (InlineChipSlider& c)
            {
                // Hover and pressed both enter at 10, 10; pressed then also presses the mouse.
                if (s == "hover" || s == "pressed")
                    c.mouseEnter (bench::mouseEvent (c, { 10, 10 }));
                if (s == "pressed")
                    c.mouseDown (bench::mouseEvent (c, { 10, 10 }));
                if (s == "disabled")
                    c.setEnabled (false);
            }));
        }

    // Toggles off and on at 60 and 150 pixels wide make one more row of four.
    for (const auto on : { false, true })
        for (const auto width : { 60, 150 })
        {
            auto make = [on, width]
            {
                auto chip = std::make_unique<InlineChipToggle> ("Legato");
                chip->setToggleState (on, juce::dontSendNotification);
                chip->setSize (width, 26);
                return chip;
            };
            cells.push_back (componentCell<InlineChipToggle> (juce::String ("toggle ") + (on ? "on " : "off ") + juce::String (width) + " px", make));
        }

    // Without a colour the readout keeps the value colour it was built with.
    auto readout = [] (juce::String label, juce::String value, std::optional<juce::Colour> c)
    {
        return [=]
        {
            auto chip = std::make_unique<InlineChipReadout> (label);
            chip->setValueText (value);
            if (c)
                chip->setValueColour (*c);
            chip->setSize (150, 26);
            return chip;
        };
    };
    cells.push_back (componentCell<InlineChipReadout> ("readout", readout ("CPU", "12%", std::nullopt)));
    cells.push_back (componentCell<InlineChipReadout> ("readout coloured", readout ("Peak", "-0.4 dB", colour (ColourRole::semanticWarn))));
    return cells;
}

std::vector<Cell> knobRowCells()
{
    struct Holder : juce::Component
    {
        // knobs is declared before row, so the knobs are built before the row and destroyed after
        // it, and the row never holds a knob that is gone.
        explicit Holder (int type, int count, int step) : row (type)
        {
            for (int i = 0; i < count; ++i)
            {
                // Only the second knob gets true as its third constructor argument.
                auto& k = *knobs.emplace_back (std::make_unique<Knob> (type, false, i == 1));
                k.setCaption ("Knob " + juce::String (i + 1));
                // Values climb by 0.15 per knob: 0.15, 0.30, 0.45, 0.60.
                k.setValue (0.15 * (i + 1));
            }
            juce::Array<juce::Component*> items;
            for (auto& k : knobs)
                items.add (k.get());
            row.setSpacing (step);
            row.setItems (items);
            addAndMakeVisible (row);
            const auto item = knobRowItemSize (type);
            // Width is count items plus count - 1 gaps for the spacing step plus 40; height is the
            // item height plus 8.
            setSize (count * item.x + (count - 1) * knobRowGapForStep (step) + 40, item.y + 8);
        }
        // The row takes the whole holder and lays the knobs out itself.
        void resized() override { row.setBounds (getLocalBounds()); }
        void paint (juce::Graphics& g) override { paintSurfaceStyle (g, getLocalBounds(), SurfaceRole::surfaceCard); }

        std::vector<std::unique_ptr<Knob>> knobs;
        KnobRow row;
    };

    std::vector<Cell> cells;
    cells.push_back (componentCell<Holder> ("four type 0, step 2", [] { return std::make_unique<Holder> (0, 4, 2); }));
    cells.push_back (componentCell<Holder> ("three type 1, step 3", [] { return std::make_unique<Holder> (1, 3, 3); }));
    cells.push_back (componentCell<Holder> ("two type 3, step 5", [] { return std::make_unique<Holder> (3, 2, 5); }));
    return cells;
}
} // namespace


int main (int argc, char** argv)
{
    // Set up before the GUI framework starts, so the framework finds a display to use.
    testsupport::prepareHeadlessDisplay();
    juce::ScopedJuceInitialiser_GUI framework;

    // Output goes to the first argument, or to widget-gallery in the working folder when no
    // argument is given.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "widget-gallery");
    folder.createDirectory();

    // Column counts match the number of states, so every row of the surfaces, knob and button
    // sheets is one kind or variant.
    writeSheet (folder, "surfaces", surfaceCells(), (int) surfaceStates().size());
    writeSheet (folder, "surface-styles", surfaceStyleCells(), 4);
    writeSheet (folder, "typography", typographyCells(), 2);
    writeSheet (folder, "section-frame", frameCells(), 4);
    writeSheet (folder, "source-chip", chipCells(), 4);
    writeSheet (folder, "command-button", commandButtonCells(), 7);
    writeSheet (folder, "icon-button", iconButtonCells(), 8);
    writeSheet (folder, "inline-value-editor", inlineEditorCells(), 3);
    writeSheet (folder, "knob", knobCells(), (int) knobStates().size());
    writeSheet (folder, "scrub-field", scrubFieldCells(), 8);
    writeSheet (folder, "inline-chips", inlineChipCells(), 4);
    writeSheet (folder, "knob-row", knobRowCells(), 1);
    // Container sheets are built elsewhere as gallery::Item lists and copied field by field into
    // cells, then laid out like every other sheet.
    for (const auto& sheet : gallery::containerSheets())
    {
        std::vector<Cell> cells;
        for (const auto& item : sheet.items)
            cells.push_back ({ item.label, item.width, item.height, item.render });
        writeSheet (folder, sheet.name, cells, sheet.columns);
    }
    // Returns 0 even when some PNG could not be written; failures show only on stderr.
    return 0;
}
