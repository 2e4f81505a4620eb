/*
 * Finds layout faults in a component tree by painting it through a renderer that records each run
 * of glyphs it draws, with its text, font, ink bounds, clip, colour and layer opacity. record
 * paints the root twice, once recording runs and once with glyphs left out, so the second image
 * shows what lies behind each text. checkText then reports text shortened with an ellipsis,
 * squeezed or drawn beyond its clip, fonts below a size floor measured in em, and contrast below a
 * floor against the averaged background. checkOverlaps reports visible interactive controls that
 * share area. Positions and sizes are divided by the render scale, so findings are given in design
 * pixels.
 */
#include "LayoutCheck.h"

#include "widgets/DimmedLook.h"
#include "widgets/Theme.h"

#include <cxxabi.h>
#include <cstdlib>
#include <map>
#include <memory>

namespace layoutcheck
{
namespace
{
/** The software renderer with a record of the glyphs it draws. `drawText` off paints everything
    but the glyphs, which gives what lies behind each text. */
class RecordingRenderer final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    // A null runs pointer marks the background pass, in which glyphs are neither recorded nor
    // drawn.
    RecordingRenderer (const juce::Image& image, std::vector<TextRun>* runsToRecord)
        : juce::LowLevelGraphicsSoftwareRenderer (image), runs (runsToRecord)
    {
    }

    /** The component whose paint or paintOverChildren is running. */
    const juce::Component* painting = nullptr;

    // Nested layers multiply, so a 0.5 layer inside another 0.5 layer records 0.25 for the text in
    // it.
    void beginTransparencyLayer (float opacity) override
    {
        layers.push_back (layers.back() * opacity);
        LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer (opacity);
    }
    void endTransparencyLayer() override
    {
        // The base entry of 1.0 is never popped, so layers.back() always has a value.
        if (layers.size() > 1)
            layers.pop_back();
        LowLevelGraphicsSoftwareRenderer::endTransparencyLayer();
    }

    // Anything but a glyph ends the line of text being recorded.
    void fillRect (const juce::Rectangle<int>& r, bool replace) override { endRun(); LowLevelGraphicsSoftwareRenderer::fillRect (r, replace); }
    // Each fill, image or line closes the open run, so text on either side of a drawing never
    // joins into one run.
    void fillRect (const juce::Rectangle<float>& r) override { endRun(); LowLevelGraphicsSoftwareRenderer::fillRect (r); }
    void fillRectList (const juce::RectangleList<float>& list) override { endRun(); LowLevelGraphicsSoftwareRenderer::fillRectList (list); }
    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override { endRun(); LowLevelGraphicsSoftwareRenderer::fillPath (path, t); }
    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override { endRun(); LowLevelGraphicsSoftwareRenderer::drawImage (image, t); }
    void drawLine (const juce::Line<float>& line) override { endRun(); LowLevelGraphicsSoftwareRenderer::drawLine (line); }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        // In the background pass the glyph is skipped outright, leaving what was painted behind
        // it.
        if (runs == nullptr)
            return; // the background pass
        record (glyphNumber, t);
        LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

    void endRun() { open = false; }

private:
    // A gradient is reduced to the midpoint of its first and last colours, scaled by the fill's
    // opacity; any other fill gives its plain colour.
    static juce::Colour colourOf (const juce::FillType& fill)
    {
        if (fill.isGradient() && fill.gradient != nullptr && fill.gradient->getNumColours() > 0)
        {
            const auto& g = *fill.gradient;
            return g.getColour (0).interpolatedWith (g.getColour (g.getNumColours() - 1), 0.5f)
                .withMultipliedAlpha (fill.getOpacity());
        }
        return fill.colour;
    }

    // Records a glyph, extends the current run when the glyph continues the same line of the same
    // component and style, and otherwise starts a new run.
    void record (int glyphNumber, const juce::AffineTransform& t)
    {
        const auto& font = stack->font;
        const auto full = stack->transform.getTransformWith (t);
        juce::Path outline;
        if (auto typeface = font.getTypefacePtr())
            typeface->getOutlineForGlyph (glyphNumber, outline);
        // Outlines are in em units: scaling by the font height, and by its horizontal scale in x,
        // then applying the full transform gives device coordinates.
        const auto glyphTransform = juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(), font.getHeight())
                                        .followedBy (full);
        const auto ink = outline.isEmpty() ? juce::Rectangle<float>() : outline.getBoundsTransformed (glyphTransform);
        // A glyph with no outline, such as a space, has empty ink and is still recorded.
        if (! ink.isEmpty() && (stack->clip == nullptr || ! stack->clip->clipRegionIntersects (ink.getSmallestIntegerContainer())))
            return; // clipped away entirely: nothing of it shows
        const auto origin = juce::Point<float>().transformedBy (full);
        // The length of the transform's y column gives the drawn height even when scaled or
        // rotated; a 12 px font at a scale of 2 gives 24.
        const auto deviceHeight = font.getHeight() * std::hypot (full.mat01, full.mat11);
        const auto colour = colourOf (stack->fillType);
        const auto clip = stack->clip != nullptr ? stack->clip->getClipBounds() : juce::Rectangle<int>();

        // Only a run still open can take the glyph; endRun closes it.
        auto* run = open && ! runs->empty() ? &runs->back() : nullptr;
        // Continues only with the same component, font, colour and layer opacity, a baseline
        // within half a pixel, and a pen position no more than half a pixel left of the previous
        // ink and less than one device height past it.
        const auto continues = run != nullptr && run->component == painting && run->font == font && run->colour == colour
                               && juce::approximatelyEqual (run->layerOpacity, layers.back())
                               && std::abs (baseline - origin.y) < 0.5f && origin.x >= lastRight - 0.5f
                               && origin.x - lastRight < deviceHeight;
        if (! continues)
        {
            runs->push_back ({ painting, {}, font, ink, clip, colour, layers.back(), deviceHeight,
                               font.getHorizontalScale() < 0.99f });
            run = &runs->back();
        }
        else
        {
            // A word space, beyond the letter spacing the font adds.
            if (origin.x - lastRight > (0.15f + font.getExtraKerningFactor()) * deviceHeight)
                run->text << ' ';
            // The ink union skips empty rectangles, so spaces do not drag the run's bounds toward
            // the origin.
            run->ink = run->ink.isEmpty() ? ink : (ink.isEmpty() ? run->ink : run->ink.getUnion (ink));
            run->clip = run->clip.getUnion (clip);
        }
        // The glyph number is appended as if it were a character code; checkText matches its
        // ellipsis test against this text.
        run->text << juce::String::charToString ((juce::juce_wchar) glyphNumber);
        open = true;
        baseline = origin.y;
        // A glyph without ink advances the pen by 0.3 of the device height, so the next gap is
        // measured from there.
        lastRight = ink.isEmpty() ? origin.x + 0.3f * deviceHeight : ink.getRight();
    }

    std::vector<TextRun>* runs;
    // Opacity stack for transparency layers; the back entry applies to the glyph being recorded.
    std::vector<float> layers { 1.0f };
    bool open = false;
    // Baseline and right edge of the last glyph, used to decide whether the next glyph continues
    // the run.
    float baseline = 0.0f, lastRight = 0.0f;
};

/** Paints like the framework's own component painting, telling the renderer whose paint runs. */
void paintTree (juce::Graphics& g, juce::Component& c, RecordingRenderer& renderer)
{
    // A component with alpha below 1 paints inside a transparency layer, which the renderer tracks
    // to record text opacity.
    const auto layered = c.getAlpha() < 1.0f;
    if (layered)
        g.beginTransparencyLayer (c.getAlpha());
    {
        juce::Graphics::ScopedSaveState state (g);
        // Set before painting, so each glyph is credited to the component whose paint drew it.
        renderer.painting = &c;
        // Closed here so runs never join across components.
        renderer.endRun();
        c.paint (g);
    }
    const auto& children = c.getChildren();
    for (int i = 0; i < children.size(); ++i)
    {
        auto* child = children.getUnchecked (i);
        if (! child->isVisible())
            continue;
        juce::Graphics::ScopedSaveState state (g);
        if (child->isTransformed())
            g.addTransform (child->getTransform());
        // A child whose bounds lie wholly outside the current clip is skipped.
        if (! g.reduceClipRegion (child->getBounds()))
            continue;
        // As the framework does: what an opaque sibling painted later covers is not painted.
        for (int j = i + 1; j < children.size(); ++j)
            if (auto* sibling = children.getUnchecked (j); sibling->isOpaque() && sibling->isVisible() && ! sibling->isTransformed())
                g.excludeClipRegion (sibling->getBounds());
        if (g.isClipEmpty())
            continue;
        // The origin moves to the child only after its bounds were clipped in the parent's
        // coordinates.
        g.setOrigin (child->getPosition());
        paintTree (g, *child, renderer);
    }
    {
        juce::Graphics::ScopedSaveState state (g);
        // Overlay painting is credited to the parent again, after its children.
        renderer.painting = &c;
        renderer.endRun();
        c.paintOverChildren (g);
    }
    if (layered)
        g.endTransparencyLayer();
}

juce::Image paintOnce (juce::Component& root, std::vector<TextRun>* runs)
{
    // At least 1 x 1, so a root with no size still gets a valid image.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, root.getWidth()), juce::jmax (1, root.getHeight()), true);
    RecordingRenderer renderer (image, runs);
    juce::Graphics g (renderer);
    paintTree (g, root, renderer);
    return image;
}

juce::String shortClassName (const juce::Component& c)
{
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the pointer frees it with std::free; if
    // demangling fails, the raw type name is used.
    std::unique_ptr<char, void (*) (void*)> demangled (abi::__cxa_demangle (typeid (c).name(), nullptr, nullptr, &status), std::free);
    juce::String name = status == 0 && demangled != nullptr ? demangled.get() : typeid (c).name();
    // Keeps only the part after the last ::, dropping namespaces.
    return name.fromLastOccurrenceOf ("::", false, false);
}

// Prefers a button's text, then a label's text, then the title, then the component name.
juce::String nameOf (const juce::Component& c)
{
    if (auto* button = dynamic_cast<const juce::Button*> (&c); button != nullptr && button->getButtonText().isNotEmpty())
        return button->getButtonText();
    if (auto* label = dynamic_cast<const juce::Label*> (&c))
        return label->getText();
    if (c.getTitle().isNotEmpty())
        return c.getTitle();
    return c.getName();
}

/** The average colour of the image over an area (opaque). */
juce::Colour averageColour (const juce::Image& image, juce::Rectangle<int> area)
{
    // Clipped to the image first; an area wholly outside it gives black.
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return juce::Colours::black;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    double r = 0, g = 0, b = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = pixels.getPixelColour (x, y);
            r += p.getRed();
            g += p.getGreen();
            b += p.getBlue();
        }
    const auto n = (double) area.getWidth() * area.getHeight();
    return juce::Colour ((juce::uint8) juce::roundToInt (r / n), (juce::uint8) juce::roundToInt (g / n), (juce::uint8) juce::roundToInt (b / n));
}

// Divides by the scale and prints one decimal place; (20, 10, 40 x 8) at a scale of 2 becomes
// (10.0, 5.0, 20.0 x 4.0).
juce::String describe (juce::Rectangle<float> r, float scale)
{
    r = r / scale;
    return "(" + juce::String (r.getX(), 1) + ", " + juce::String (r.getY(), 1) + ", " + juce::String (r.getWidth(), 1) + " x "
           + juce::String (r.getHeight(), 1) + ")";
}

/** Height per em of the face's family, from the font file: (ascender - descender) / units per em. */
float heightPerEmOfFamily (const juce::String& family)
{
    // The ratio is cached per family for the whole run, including the fallback when no file is
    // found.
    static std::map<juce::String, float> cache;
    if (auto it = cache.find (family); it != cache.end())
        return it->second;

    auto ratio = 1.2f; // a usual value, for a face whose file is not ours
    const auto fonts = juce::File (CORVANE_SOURCE_DIR).getChildFile ("resources/fonts");
    // Looks for files named after the family followed by a dash; the first whose tables can be
    // read decides the ratio.
    for (const auto& file : fonts.findChildFiles (juce::File::findFiles, false, family + "-*"))
    {
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data) || data.getSize() < 12)
            continue;
        const auto* bytes = static_cast<const juce::uint8*> (data.getData());
        // Font files store their numbers big-endian, as OpenType and TrueType lay them out.
        const auto u16 = [bytes] (size_t at) { return (int) ((bytes[at] << 8) | bytes[at + 1]); };
        const auto s16 = [&u16] (size_t at) { return (int) (juce::int16) u16 (at); };
        const auto u32 = [bytes] (size_t at) { return (size_t) juce::ByteOrder::bigEndianInt (bytes + at); };
        size_t head = 0, hhea = 0;
        // The table directory starts at byte 12 with 16-byte records of tag, checksum, offset and
        // length, and the table count is the 16-bit value at byte 4. The loop stops at any record
        // that would run past the data.
        for (int i = 0, n = u16 (4); i < n && 12 + 16 * (size_t) i + 16 <= data.getSize(); ++i)
        {
            const auto record = 12 + 16 * (size_t) i;
            const juce::String tag (reinterpret_cast<const char*> (bytes + record), 4);
            if (tag == "head")
                head = u32 (record + 8);
            else if (tag == "hhea")
                hhea = u32 (record + 8);
        }
        // A file missing either table, or with either table too short, is skipped.
        if (head == 0 || hhea == 0 || head + 20 > data.getSize() || hhea + 8 > data.getSize())
            continue;
        // The ascender is at hhea + 4, the descender (negative) at hhea + 6 and units per em at
        // head + 18; 800 and -200 over 1000 give a ratio of 1.0.
        ratio = (float) (s16 (hhea + 4) - s16 (hhea + 6)) / (float) u16 (head + 18);
        break;
    }
    cache[family] = ratio;
    return ratio;
}

// Counts only components that take clicks themselves: editable text editors, buttons, sliders,
// combo boxes, or anything that wants keyboard focus.
bool isInteractive (const juce::Component& c)
{
    bool selfClicks = false, childClicks = false;
    c.getInterceptsMouseClicks (selfClicks, childClicks);
    if (! selfClicks)
        return false;
    if (auto* editor = dynamic_cast<const juce::TextEditor*> (&c))
        return ! editor->isReadOnly();
    return dynamic_cast<const juce::Button*> (&c) != nullptr || dynamic_cast<const juce::Slider*> (&c) != nullptr
           || dynamic_cast<const juce::ComboBox*> (&c) != nullptr || c.getWantsKeyboardFocus();
}

struct Placed
{
    juce::Component* component;
    juce::Rectangle<float> bounds; // clipped by the ancestors, in the root's pixels
    int order;                   // paint order
    bool interactive;
    // True when an interactive ancestor encloses the component; such parts are not checked on
    // their own.
    bool insideInteractive;
};

// Walks the tree depth first, so each entry's order is its paint order, and clips each component's
// bounds to its ancestors' visible area.
void collect (juce::Component& root, juce::Component& c, juce::Rectangle<float> clip, bool insideInteractive,
              std::vector<Placed>& out)
{
    const auto bounds = root.getLocalArea (&c, c.getLocalBounds().toFloat()).getIntersection (clip);
    // The root itself and the current modal component are never counted as controls.
    const auto interactive = &c != &root && ! c.isCurrentlyModal (false) && isInteractive (c);
    out.push_back ({ &c, bounds, (int) out.size(), interactive, insideInteractive });
    for (auto* child : c.getChildren())
        if (child->isVisible())
            collect (root, *child, bounds, insideInteractive || interactive, out);
}
} // namespace

// The recorded pass and the background pass paint the same tree, so their images line up pixel for
// pixel.
Recording record (juce::Component& root)
{
    Recording recording;
    recording.painted = paintOnce (root, &recording.runs);
    recording.background = paintOnce (root, nullptr);
    return recording;
}

// Multiplying a run's device height by this ratio gives the font size in em.
float emPerHeight (const juce::Font& font)
{
    return 1.0f / heightPerEmOfFamily (font.getTypefaceName());
}

// Walks up from the component and stops before the root, so the path starts below it; each step is
// the class name plus any name in quotes.
juce::String pathOf (const juce::Component& component, const juce::Component* root)
{
    juce::StringArray parts;
    for (auto* c = &component; c != nullptr && c != root; c = c->getParentComponent())
    {
        auto part = shortClassName (*c);
        if (const auto name = nameOf (*c); name.isNotEmpty())
            part << " '" << name << "'";
        parts.insert (0, part);
    }
    return parts.joinIntoString (" / ");
}

std::vector<Finding> checkText (const Recording& recording, const juce::Component& root, float scale, const Floors& floors)
{
    std::vector<Finding> findings;
    for (const auto& run : recording.runs)
    {
        // The run's colour alpha times the opacity of the layers around it gives what actually
        // shows.
        const auto alpha = run.colour.getFloatAlpha() * run.layerOpacity;
        if (alpha < 0.02f || run.ink.isEmpty())
            continue; // nothing the user sees
        const auto where = "\"" + run.text + "\" in " + pathOf (*run.component, &root);
        // Grown by 0.75 px so antialiased edges just outside the clip are not reported as cut.
        const auto clip = run.clip.toFloat().expanded (0.75f);

        // Only one cut finding is made per run: an ellipsis is reported first, then squeezing,
        // then ink beyond the clip.
        if (run.text.endsWith ("...") || run.text.containsChar ((juce::juce_wchar) 0x2026))
            findings.push_back ({ "cut", where + ": shortened with an ellipsis at " + describe (run.ink, scale) });
        else if (run.squashed)
            findings.push_back ({ "cut", where + ": squeezed to fit at " + describe (run.ink, scale) });
        else if (! clip.contains (run.ink))
            findings.push_back ({ "cut", where + ": ink " + describe (run.ink, scale) + " beyond its clip "
                                             + describe (run.clip.toFloat(), scale) });

        // A device height of 24 at a scale of 2 with a height-per-em ratio of 1.2 gives a 10 px
        // font.
        const auto em = run.deviceHeight / scale * emPerHeight (run.font);
        if (em < floors.fontSize - 0.01f)
            findings.push_back ({ "size", where + ": font " + juce::String (em, 2) + " px (height " + juce::String (run.deviceHeight / scale, 2)
                                              + ") below " + juce::String (floors.fontSize, 1) + " px" });

        // Averaged over the ink's pixels in the image painted without glyphs.
        const auto behind = averageColour (recording.background, run.ink.getSmallestIntegerContainer());
        // The text colour is blended over the background by its alpha to get the colour a user
        // sees.
        const auto shown = behind.interpolatedWith (run.colour.withAlpha (1.0f), alpha);
        const auto ratio = halvet::theme::contrastRatio (shown, behind);
        const auto dimmed = halvet::widgets::isShownDimmed (*run.component);
        // Dimmed components are held to a lower floor of their own.
        const auto floor = dimmed ? floors.dimmedContrast : floors.enabledContrast;
        // A tolerance of 0.005 keeps rounding from reporting a ratio that sits on the floor.
        if (ratio < floor - 0.005f)
            findings.push_back ({ "contrast", where + ": " + juce::String (ratio, 2) + ":1 below " + juce::String (floor, 1) + ":1"
                                                  + (dimmed ? " (dimmed)" : "") + ", #" + run.colour.toDisplayString (false)
                                                  + " at " + juce::String (alpha, 2) + " on #" + behind.toDisplayString (false) });
    }
    return findings;
}

std::vector<Finding> checkOverlaps (juce::Component& root, float scale)
{
    // A modal layer (an open prompt) takes every click: only what lies inside it can be used.
    auto* modal = juce::Component::getCurrentlyModalComponent();
    // A modal component outside this root leaves the whole root reachable.
    auto& reachable = modal != nullptr && root.isParentOf (modal) ? *modal : root;
    std::vector<Placed> placed;
    collect (root, reachable, root.getLocalArea (&reachable, reachable.getLocalBounds().toFloat()), false, placed);

    const auto isAncestor = [] (const juce::Component* a, const juce::Component* b) { return a->isParentOf (b); };
    std::vector<std::pair<const Placed*, juce::RectangleList<float>>> controls;
    for (const auto& p : placed)
    {
        // Only outermost interactive controls with some area are compared.
        if (! p.interactive || p.insideInteractive || p.bounds.isEmpty())
            continue;
        juce::RectangleList<float> visible (p.bounds);
        // Subtracts opaque components painted later that are not inside this control, since they
        // cover it.
        for (const auto& other : placed)
            if (other.order > p.order && other.component->isOpaque() && ! isAncestor (p.component, other.component))
                visible.subtract (other.bounds);
        if (! visible.isEmpty())
            controls.emplace_back (&p, visible);
    }

    std::vector<Finding> findings;
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
        {
            const auto* a = controls[i].first->component;
            const auto* b = controls[j].first->component;
            // Components nested in one another do not count as overlapping.
            if (isAncestor (a, b) || isAncestor (b, a))
                continue;
            auto shared = controls[i].second;
            shared.clipTo (controls[j].second);
            // Edges that meet within half a design pixel are layout rounding at a fractional scale.
            const auto area = shared.getBounds();
            // At a scale of 2, overlaps narrower or shorter than one device pixel are ignored.
            if (area.getWidth() < 0.5f * scale || area.getHeight() < 0.5f * scale)
                continue;
            findings.push_back ({ "overlap", pathOf (*a, &root) + " and " + pathOf (*b, &root) + " share "
                                                 + describe (area, scale) });
        }
    return findings;
}
} // namespace layoutcheck
