/*
 * The plugin window. It builds a header, a workspace, a footer and two hidden overlays (the
 * browser and the settings panel) inside one content component. That component stays at the design
 * size and is scaled by a transform. At construction it reads the settings file for the display
 * scale, the tooltips and the theme, then wires the children's callbacks to the preset workflow,
 * page switching and macros. Window sizes are snapped to the scale steps both by the constrainer
 * and again in resized. A timer polls the processor for readouts and page flags, and keyPressed
 * handles Escape, undo and redo, scale steps and the debug grid.
 */
#include "ui/Editor.h"

#include "processor/CorvaneAudioProcessor.h"
#include "processor/EditorFactory.h"
#include "processor/Presets.h"
#include "processor/StateIO.h"
#include "ui/BuiltInThemes.h"
#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "ui/SettingsFile.h"
#include "ui/ThemeFiles.h"
#include "ui/matrix/ModulationRings.h"
#include "ui/matrix/RoutingMode.h"
#include "ui/EnvironmentFlag.h"
#include "widgets/Knob.h"
#include "widgets/ScrubField.h"

#include <cmath>

namespace corvane::ui
{
namespace
{
// Rate of the readout timer. Each tick polls the processor rather than waiting to be notified.
constexpr int timerHz = 20;
// These rectangles are in design coordinates inside content, before the scale transform. The
// settings panel's right edge, 888 + 420 = 1308, lines up with the workspace's right edge, 24 +
// 1284.
const juce::Rectangle<int> headerArea { 24, 24, 1284, 82 };
const juce::Rectangle<int> workspaceArea { 24, 114, 1284, 636 };
const juce::Rectangle<int> settingsArea { 888, 114, 420, 636 };
const juce::Rectangle<int> footerArea { 24, 758, 1284, 96 };


/** Any value other than perform, pattern, effects or matrix shows the sound page. */
MainPage pageFromValue (int value)
{
    // For example, -1 or mainPageCount both give the sound page, so an out-of-range stored value
    // still yields a valid page.
    return value >= 1 && value < mainPageCount ? (MainPage) value : MainPage::sound;
}

bool isOn (juce::AudioProcessorValueTreeState& parameters, const char* id)
{
    // A missing parameter counts as 0.5, which is not on.
    auto* raw = parameters.getRawParameterValue (id);
    // The test is strict, so a normalised value of exactly 0.5 also counts as off.
    return (raw != nullptr ? raw->load() : 0.5f) > 0.5f;
}
} // namespace

//==================================================================================================
float Editor::nearestScaleStep (float value)
{
    // Needs at least one step. The comparison is strict, so a value exactly halfway between two
    // steps snaps to the one listed first.
    auto best = scaleSteps.front();
    for (const auto step : scaleSteps)
        if (std::abs (step - value) < std::abs (best - value))
            best = step;
    return best;
}

float Editor::snapScaleForSize (int width, int height)
{
    // Averages the two axis ratios, so dragging either axis moves the scale. For example, a width
    // at 1.5 times the design width and a height at 1.0 times the design height average to 1.25
    // before snapping.
    return nearestScaleStep (((float) width / (float) designWidth + (float) height / (float) designHeight) / 2.0f);
}

juce::Rectangle<int> Editor::windowSizeForScale (float scale)
{
    return { juce::roundToInt ((float) designWidth * scale), juce::roundToInt ((float) designHeight * scale) };
}

void Editor::SnapScaleConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                                const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                                bool isStretchingBottom, bool isStretchingRight)
{
    // The base class applies the size limits and the aspect ratio first. The result is then
    // replaced by the exact window size of the nearest step.
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, isStretchingTop, isStretchingLeft, isStretchingBottom,
                                                   isStretchingRight);
    const auto size = windowSizeForScale (snapScaleForSize (bounds.getWidth(), bounds.getHeight()));
    bounds.setSize (size.getWidth(), size.getHeight());
    // The edges that are not dragged stay where they were; the base class centres the axis that the
    // aspect ratio moves, which would shift a window dragged by one edge.
    const auto horizontal = isStretchingLeft || isStretchingRight, vertical = isStretchingTop || isStretchingBottom;
    // Dragging only the left edge keeps the right edge fixed at previous.getRight(). Dragging only
    // the bottom edge keeps both X and Y. A corner drag pins the opposite corner.
    if (isStretchingLeft && ! isStretchingRight)
        bounds.setX (previous.getRight() - bounds.getWidth());
    else if (vertical || isStretchingRight)
        bounds.setX (previous.getX());
    if (isStretchingTop && ! isStretchingBottom)
        bounds.setY (previous.getBottom() - bounds.getHeight());
    else if (horizontal || isStretchingBottom)
        bounds.setY (previous.getY());
}

void Editor::TooltipLayer::visibilityChanged()
{
    // Keeps the tooltip layer above any sibling added after it was made.
    if (isVisible())
        toFront (false);
}

//==================================================================================================
Editor::Editor (CorvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      workflow (p),
      catalogue (presets::Catalogue::loadEmbedded()),
      header (p),
      footer (p.apvts)
{
    // The fallback for controls outside an editor; controls inside one find this editor's registry.
    ControlRegistry::setCurrent (&registry);
    // Detached again in the destructor, before the editor is torn down.
    setLookAndFeel (&lookAndFeel);
    // Keys reach the shortcuts through whatever has the focus; when a value editor, menu or prompt
    // gives it back, the editor itself takes it rather than nothing.
    setWantsKeyboardFocus (true);

    // The children go into content, not into the editor, so the content transform scales all of
    // them together. The browser and the settings panel start hidden.
    addAndMakeVisible (content);
    content.addAndMakeVisible (header);
    content.addAndMakeVisible (footer);
    workspace = std::make_unique<views::WorkspaceHost> (processor);
    browser = std::make_unique<views::BrowseView> (processor, catalogue);
    content.addAndMakeVisible (*workspace);
    content.addChildComponent (*browser);
    content.addChildComponent (settingsPanel);

    // Order matters here. readSettings fills settings, themeName, tooltipsEnabled and
    // displayScale, which the theme, tooltip and sizing steps below all read.
    installSettingsPanelCallbacks();
    readSettings();
    applyStoredTheme();
    setTooltipsEnabled (tooltipsEnabled);
    debugGridEnabled = environmentFlag ("CORVANE_DEBUG_GRID");

    // Resizing is bounded by the window sizes of the smallest and largest steps, with the aspect
    // ratio fixed to the design size.
    const auto smallest = windowSizeForScale (scaleSteps.front()), largest = windowSizeForScale (scaleSteps.back());
    constrainer.setSizeLimits (smallest.getWidth(), smallest.getHeight(), largest.getWidth(), largest.getHeight());
    constrainer.setFixedAspectRatio ((double) designWidth / (double) designHeight);
    setConstrainer (&constrainer);
    setResizable (true, true);
    const auto size = windowSizeForScale (displayScale);
    setSize (size.getWidth(), size.getHeight());
    // Called explicitly because setSize does not call resized when the size is unchanged.
    applyContentTransform();

    installChildCallbacks();

    // substring (8) drops the "factory:" prefix, so "factory:Bass" gives "Bass".
    if (const auto source = processor.getPresetSource(); source.startsWith ("factory:"))
        syncFactoryIndex (source.substring (8));
    lastDirty = processor.presetDirty.load();
    refreshPresetDisplay();

    settingsPanel.setTooltipsEnabled (tooltipsEnabled);
    settingsPanel.setThemeName (themeName);

    // The processor's own page: opening the editor must not change what the processor saves.
    showPage (pageFromValue (processor.activeView.load()));

    // Runs after showPage so the overlays are laid out and hidden, and the current page gets the
    // focus.
    closeOverlay();
    startTimerHz (timerHz);
}

Editor::~Editor()
{
    // Stopped first, so no tick reads the processor or the registry while the editor is torn down.
    stopTimer();
    matrix::exitRoutingMode (registry);
    setLookAndFeel (nullptr);
    // These hooks capture this. Clearing them stops anything reached through the registry from
    // calling back into the editor while it is being destroyed.
    registry.onDestinationHighlighted = {};
    registry.onOpenMatrix = {};
    registry.routingSource = 0;
    // Clears current only when it is this editor's registry, so another editor made current since
    // keeps its place.
    if (&ControlRegistry::current() == &registry)
        ControlRegistry::setCurrent (nullptr);
}

void Editor::installSettingsPanelCallbacks()
{
    settingsPanel.onScaleChanged = [this] (float scale)
    {
        setDisplayScale (scale);
        // The panel shows the snapped step, not the raw value it sent.
        settingsPanel.setDisplayScale (displayScale);
    };
    settingsPanel.onTooltipsChanged = [this] (bool on) { setTooltipsEnabled (on); };
    settingsPanel.onRevealPresetFolder = [this] { workflow.revealUserPresetFolder(); };
    settingsPanel.onThemeChosen = [this] (juce::String id) { applyBuiltInThemeChoice (id); };
    settingsPanel.onImportTheme = [this] { chooseThemeJson(); };
    settingsPanel.onExportThemeTemplate = [this] { revealInFileManager (workflow.themesFolder (exportThemeJson())); };
    settingsPanel.onThemeFileDropped = [this] (const juce::File& file) { importThemeFile (*this, file); };
    settingsPanel.onClose = [this] { closeOverlay(); };
}

void Editor::installChildCallbacks()
{
    header.onPrevious = [this] { selectFactoryPreset (factoryIndex - 1); };
    header.onNext = [this] { selectFactoryPreset (factoryIndex + 1); };
    // The browse button toggles the browser. Opening it replaces the settings overlay, because
    // only one overlay is shown at a time.
    header.onBrowse = [this] { showOverlay (overlay == Overlay::browse ? Overlay::none : Overlay::browse); };
    header.onMenu = [this] { showWorkflowMenu(); };
    header.getNavigator().onRename = [this] (juce::String name) { renamePreset (name); };
    header.getNavigator().setMaximumNameLength (presets::longestTypedNameLength);
    header.getNavigator().setOnPresetMenu ([this] (juce::Component& navigator) { showPresetMenu (navigator); });

    browser->onClose = [this] { closeOverlay(); };
    browser->onPresetLoaded = [this] (juce::String id) { onPresetChosen (id); };

    registry.onOpenMatrix = [this] (int)
    {
        // Any overlay is closed first so that the matrix page is visible.
        closeOverlay();
        showPage (MainPage::matrix);
    };
    registry.onDestinationHighlighted = [this] (int)
    {
        // Off the matrix page the editor repaints for the highlight. On the matrix page nothing is
        // repainted here.
        if (currentPage != MainPage::matrix)
            repaint();
    };

    footer.onPageSelected = [this] (MainPage page)
    {
        closeOverlay();
        showPage (page);
    };
    // The third argument marks the phase: 0 when a gesture begins, 1 on a change, 2 when it ends.
    // Begin and end resend the macro's current value.
    footer.onMacroGestureBegin = [this] (int k) { processor.setMacroValue (k, processor.getMacroValue (k), 0); };
    footer.onMacroValueChanged = [this] (int k, float v) { processor.setMacroValue (k, v, 1); };
    footer.onMacroGestureEnd = [this] (int k) { processor.setMacroValue (k, processor.getMacroValue (k), 2); };
}

void Editor::readSettings()
{
    namespace keys = settings_keys;
    settings = openSettingsFile ("Corvane", "settings");
    // The stored scale is snapped to a step, so a value that is not a step still lands on one.
    displayScale = nearestScaleStep ((float) readSettingNumber (*settings, keys::displayScale, settings_defaults::displayScale));
    tooltipsEnabled = readSettingBool (*settings, keys::showTooltips, settings_defaults::showTooltips);
    themeName = settings->getValue (keys::themeName, settings_defaults::themeName);
}

//==================================================================================================
void Editor::showPage (MainPage page)
{
    // Routing mode stays on across pages: a route to a knob of another page is made by switching to it.
    currentPage = page;
    workspace->setPage ((int) page);
    footer.setActivePage (page);
    // Stored in the processor as well as in the settings, so the page is saved with the
    // processor's state.
    processor.activeView.store ((int) page);
    if (settings != nullptr)
    {
        settings->setValue (settings_keys::activePage, (int) page);
        settings->saveIfNeeded();
    }
    bringTooltipsToFront();
    repaint();
}

void Editor::showOverlay (Overlay newOverlay)
{
    overlay = newOverlay;
    // The browser is refreshed each time it opens, so it reflects presets saved since it was last
    // shown.
    if (overlay == Overlay::browse)
        browser->refresh();
    browser->setVisible (overlay == Overlay::browse);
    settingsPanel.setVisible (overlay == Overlay::settings);

    if (overlay == Overlay::settings)
    {
        settingsPanel.toFront (false);
        settingsPanel.setDisplayScale (displayScale);
        settingsPanel.setTooltipsEnabled (tooltipsEnabled);
        settingsPanel.setThemeName (themeName);
        // Only a showing component can take the keyboard focus, so the grab is skipped while the
        // editor is not on screen.
        if (settingsPanel.isShowing())
            settingsPanel.grabKeyboardFocus();
    }
    else if (overlay == Overlay::browse)
    {
        if (browser->isShowing())
            browser->grabKeyboardFocus();
    }
    else
    {
        workspace->focusCurrentPage();
    }
    layOutOverlays();
    bringTooltipsToFront();
    repaint();
}

void Editor::closeOverlay() { showOverlay (Overlay::none); }

void Editor::setTooltipsEnabled (bool on)
{
    tooltipsEnabled = on;
    // The old layer is destroyed first, so switching tooltips on twice never leaves two layers.
    tooltipLayer.reset();
    if (on)
    {
        tooltipLayer = std::make_unique<TooltipLayer> (this);
        tooltipLayer->toFront (false);
    }
    if (settings != nullptr)
    {
        settings->setValue (settings_keys::showTooltips, on);
        settings->saveIfNeeded();
    }
    settingsPanel.setTooltipsEnabled (on);
}

void Editor::bringTooltipsToFront()
{
    if (tooltipLayer != nullptr)
        tooltipLayer->toFront (false);
}

void Editor::layOutOverlays()
{
    browser->setBounds (workspaceArea);
    settingsPanel.setBounds (settingsArea);
}

//==================================================================================================
void Editor::setDisplayScale (float value)
{
    // Any value goes through the step snap, so the window size always matches a step.
    displayScale = nearestScaleStep (value);
    saveDisplayScale();
    const auto size = windowSizeForScale (displayScale);
    setSize (size.getWidth(), size.getHeight());
    applyContentTransform();
    settingsPanel.setDisplayScale (displayScale);
}

void Editor::saveDisplayScale()
{
    if (settings == nullptr)
        return;
    settings->setValue (settings_keys::displayScale, displayScale);
    settings->saveIfNeeded();
}

void Editor::applyContentTransform()
{
    // The content is always the design size. Only the transform changes, so the window equals the
    // design size times displayScale.
    content.setBounds (0, 0, designWidth, designHeight);
    content.setTransform (juce::AffineTransform::scale (displayScale));
}

void Editor::resized()
{
    // Works the scale out from the size the window actually has, and saves it only when the step
    // changes.
    if (const auto snapped = snapScaleForSize (getWidth(), getHeight()); ! juce::approximatelyEqual (snapped, displayScale))
    {
        displayScale = snapped;
        saveDisplayScale();
        settingsPanel.setDisplayScale (snapped);
    }

    // A host that forced another size gets the step's size back once it has finished resizing, but
    // only once: a host that answers the correction with its own size again keeps it, so the two
    // never resize each other in a loop.
    if (const auto size = getLocalBounds(); size != windowSizeForScale (displayScale) && size != correctedHostSize)
    {
        // For example, a host forces 1000×600. That size is remembered and the step's size is
        // restored later. If the host answers with 1000×600 again, it equals correctedHostSize, so
        // no second correction is made.
        correctedHostSize = size;
        // Deferred to the message loop so it runs after the host's resize. The SafePointer skips
        // the call if the editor has been deleted by then.
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<Editor> (this)]
                                         {
                                             if (safeThis != nullptr)
                                                 safeThis->setDisplayScale (safeThis->displayScale);
                                         });
    }

    applyContentTransform();
    header.setBounds (headerArea);
    workspace->setBounds (workspaceArea);
    footer.setBounds (footerArea);
    layOutOverlays();
}

bool Editor::stepScale (int direction)
{
    for (size_t i = 0; i < scaleSteps.size(); ++i)
    {
        const auto next = (int) i + direction;
        // Looks up the current step by approximate equality. At either end, next falls outside the
        // list and the scale is left as it is.
        if (juce::approximatelyEqual (displayScale, scaleSteps[i]) && next >= 0 && next < (int) scaleSteps.size())
        {
            setDisplayScale (scaleSteps[(size_t) next]);
            break;
        }
    }
    return true; // the largest or smallest step still takes the key
}

bool Editor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();
    // Only a bare Escape is handled. It closes an overlay first, then returns to the sound page
    // (leaving routing mode as well), then leaves routing mode alone. Otherwise it is not
    // consumed.
    if (code == juce::KeyPress::escapeKey && ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()))
    {
        if (overlay != Overlay::none)
        {
            closeOverlay();
            return true;
        }
        if (currentPage != MainPage::sound)
        {
            if (registry.routingSource > 0)
                matrix::exitRoutingMode (registry);
            showPage (MainPage::sound);
            return true;
        }
        if (registry.routingSource > 0)
        {
            matrix::exitRoutingMode (registry);
            return true;
        }
        return false;
    }
    if (! mods.isCtrlDown())
        return false;

    // Letters by key code, so that Shift or a keyboard layout's text does not change what they do.
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code);
    const auto character = key.getTextCharacter();
    const auto refreshWhen = [this] (bool changed)
    {
        if (changed)
            refreshPresetDisplay();
        return true;
    };
    // Ctrl+Shift+Z redoes, and plain Ctrl+Z undoes.
    if (letter == 'Z')
        return refreshWhen (mods.isShiftDown() ? workflow.redo() : workflow.undo());
    if (letter == 'Y')
        return refreshWhen (workflow.redo());
    // Both the key code and the text character are checked, because the same key can report either
    // on different layouts.
    if (code == '+' || code == '=' || character == '+' || character == '=')
        return stepScale (1);
    if (code == '-' || code == '_' || character == '-' || character == '_')
        return stepScale (-1);
    if (code == '0')
    {
        // Resets to 1.0, which setDisplayScale still snaps to the nearest step.
        setDisplayScale (1.0f);
        return true;
    }
    if (letter == 'G' && mods.isShiftDown())
    {
        debugGridEnabled = ! debugGridEnabled;
        repaint();
        return true;
    }
    return false;
}

//==================================================================================================
void Editor::applyStoredTheme()
{
    // "custom" means the theme's text is kept in the settings file rather than being a built-in
    // theme.
    if (themeName == "custom")
    {
        // The stored text is checked again at every start: a bad one falls back to dark, silently.
        const auto text = settings != nullptr ? settings->getValue (settings_keys::themeJson) : juce::String();
        if (! applyStoredThemeText (text))
            themeName = switchToBuiltInTheme ("dark");
    }
    else
    {
        // themeName becomes whatever name switchToBuiltInTheme returns.
        themeName = switchToBuiltInTheme (themeName);
    }
    // The children copied token colours while they were built.
    rethemeAllThemeRoots();
}

void Editor::applyBuiltInThemeChoice (const juce::String& id)
{
    // Empty text leaves any stored custom theme text in the settings file untouched.
    saveTheme (switchToBuiltInTheme (id), {});
    rethemeAllThemeRoots();
    repaint();
}

void Editor::saveTheme (const juce::String& name, const juce::String& themeText)
{
    themeName = name;
    if (settings != nullptr)
    {
        settings->setValue (settings_keys::themeName, name);
        if (themeText.isNotEmpty())
            settings->setValue (settings_keys::themeJson, themeText);
        settings->saveIfNeeded();
    }
    settingsPanel.setThemeName (name);
}

bool Editor::canSaveTheme (const juce::String& themeText) const
{
    // With no settings file there is no size limit to check, so the theme can always be saved.
    return settings == nullptr || settingsFileCanHold (*settings, settings_keys::themeJson, themeText);
}

void Editor::chooseThemeJson()
{
    // The chooser's shared_ptr is captured in the callback, which keeps it alive until the
    // asynchronous result arrives. The SafePointer skips the import if the editor has closed by
    // then.
    auto chooser = std::make_shared<juce::FileChooser> ("Import Corvane theme", workflow.themesFolder (exportThemeJson()), "*.json");
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [chooser, safeThis = juce::Component::SafePointer<Editor> (this)] (const juce::FileChooser& fc)
                          {
                              if (const auto file = fc.getResult(); safeThis != nullptr && file.existsAsFile())
                                  importThemeFile (*safeThis, file);
                          });
}

//==================================================================================================
void Editor::timerCallback() { refreshReadouts(); }

void Editor::refreshReadouts()
{
    header.refreshBpm();
    header.setOutputLevel (processor.engine.getOutputLevelDb());
    footer.setSampleRate (processor.getSampleRate());
    footer.setCpuLoad (processor.cpuLoadPercent.load (std::memory_order_relaxed));
    refreshPageFlags();
    // Updates the modulation rings on the registered controls from the current route parameters.
    matrix::refreshModulationRings (processor, registry, routeParameters);

    for (int k = 0; k < CorvaneAudioProcessor::numMacros; ++k)
    {
        footer.setMacroValue (k, processor.getMacroValue (k));
        const auto name = processor.getMacroName (k);
        // An unnamed macro shows its 1-based label, so k = 0 shows "M1".
        footer.setMacroName (k, name.isNotEmpty() ? name : "M" + juce::String (k + 1));
    }

    // The dirty mark and names set elsewhere (browser, host, audition) show within one tick; the
    // display repaints only when its text changed.
    lastDirty = processor.presetDirty.load();
    refreshPresetDisplay();
}

void Editor::refreshPageFlags()
{
    auto& parameters = processor.apvts;
    footer.setPageFlag (MainPage::sound, false);
    footer.setPageFlag (MainPage::matrix, matrix::countActiveRoutes (routeParameters) > 0);

    auto patternActive = isOn (parameters, "performMode");
    // The pattern flag is on when perform mode is on, or when any of 128 steps holds a note of 0
    // or more. The loop stops at the first hit.
    for (int step = 0; step < 128 && ! patternActive; ++step)
        patternActive = processor.getStepNote (step) >= 0;
    footer.setPageFlag (MainPage::pattern, patternActive);

    auto effectsActive = false;
    for (const auto* id : { "mbdEnable", "modFxEnable", "postEqEnable", "delayEnable", "reverbEnable", "crushEnable" })
        effectsActive = effectsActive || isOn (parameters, id);
    footer.setPageFlag (MainPage::effects, effectsActive);

    auto performActive = false;
    for (int k = 0; k < CorvaneAudioProcessor::numMacros && ! performActive; ++k)
        performActive = std::abs (processor.getMacroValue (k)) > 1.0e-4f || processor.getMacroDestination (k).isNotEmpty();
    footer.setPageFlag (MainPage::perform, performActive);
}

void Editor::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    // Clears the drag highlight on every live knob and scrub field, whether or not it was
    // highlighted.
    ControlRegistry::forEachLive (registry.knobs, [] (juce::Component& control, int)
    {
        if (auto* knob = dynamic_cast<halvet::widgets::Knob*> (&control))
            knob->setDragHighlight (false, juce::Colours::transparentBlack);
    });
    ControlRegistry::forEachLive (registry.scrubFields, [] (juce::Component& control, int)
    {
        if (auto* field = dynamic_cast<halvet::widgets::ScrubField*> (&control))
            field->setDragHighlight (false, juce::Colours::transparentBlack);
    });
}

//==================================================================================================
void Editor::paint (juce::Graphics& g) { g.fillAll (tokenColour ("bg.ground", {})); }

void Editor::paintOverChildren (juce::Graphics& g)
{
    if (! debugGridEnabled)
        return;

    // Fixed colours: the grid must read over any theme.
    const auto cellColour = juce::Colour (124, 216, 255);
    const auto subCellColour = juce::Colour (245, 82, 181).withAlpha (0.36f);
    const auto areaFill = juce::Colour (255, 213, 177).withAlpha (0.12f);
    const auto numberColour = juce::Colour (242, 244, 232).withAlpha (0.72f);

    juce::Graphics::ScopedSaveState state (g);
    // The editor draws in window coordinates, so the scale is applied to make the design-space
    // rectangles line up with the scaled content.
    g.addTransform (juce::AffineTransform::scale (displayScale));
    g.setColour (areaFill);
    g.fillRect (workspaceArea);
    g.setFont (fontForRole (FontRole::label));

    // The grid has 12 columns by 6 rows of 96-pixel cells on a 108-pixel pitch. The last column
    // ends at 24 + 11 × 108 + 96 = 1308 and the last row at 114 + 5 × 108 + 96 = 750, which are
    // the workspace's right and bottom edges.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 12; ++column)
        {
            const auto x = workspaceArea.getX() + 108 * column, y = workspaceArea.getY() + 108 * row;
            g.setColour (subCellColour);
            // Each cell holds 2 by 2 sub-cells of 44 pixels on a 52-pixel pitch, and 52 + 44 = 96
            // fills the cell.
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    g.drawRect (x + 52 * i, y + 52 * j, 44, 44, 1);
            g.setColour (cellColour.withAlpha (0.54f));
            g.drawRect (x, y, 96, 96, 2);
            if (row == 0)
            {
                g.setColour (numberColour);
                g.drawText (juce::String (column + 1), x, y, 96, 22, juce::Justification::centred);
            }
        }

    g.setColour (cellColour.withAlpha (0.70f));
    g.drawRect (workspaceArea, 2);
}
} // namespace corvane::ui

juce::AudioProcessorEditor* corvane::createProcessorEditor (CorvaneAudioProcessor& processor)
{
    // The caller owns the returned editor.
    return new ui::Editor (processor);
}
