// The editor's preset identity, preset steps, saving and the header's two menus.
#include "ui/Editor.h"

#include "processor/CorvaneAudioProcessor.h"
#include "processor/Presets.h"
#include "processor/StateIO.h"
#include "processor/UserFiles.h"
#include "ui/UserPrompts.h"
#include "ui/pages/PresetSummary.h"
#include "widgets/NamePromptDialog.h"

#include <optional>

namespace corvane::ui
{
namespace
{
// refreshPresetDisplay appends this mark to the shown name when the preset is dirty, and every
// path that takes a shown name back strips it first.
const juce::String dirtyMark { " *" };

/** The navigator edits the name as shown, dirty mark included; the mark is never part of a name. */
juce::String withoutDirtyMark (const juce::String& name)
{
    // Only one trailing mark is removed: "Pad *" becomes "Pad".
    return name.endsWith (dirtyMark) ? name.dropLastCharacters (dirtyMark.length()) : name;
}

/** The catalogue position (1-based) of the entry with that xml name, or 0. */
int catalogueIndexOf (const presets::Catalogue& catalogue, const juce::String& xmlName)
{
    // A linear scan; if xml names repeat, the first entry wins. Index i becomes position i + 1.
    const auto entries = catalogue.allEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->xml == xmlName)
            return (int) i + 1;
    return 0;
}

// Returns an empty string when no entry has that xml name.
juce::String catalogueNameOf (const presets::Catalogue& catalogue, const juce::String& xmlName)
{
    for (const auto* entry : catalogue.allEntries())
        if (entry->xml == xmlName)
            return entry->displayName;
    return {};
}

/** The name a user preset file holds, as loading it names the preset: its display name, else its file
    name; nothing when the file does not read. */
std::optional<juce::String> nameStoredIn (const juce::File& file)
{
    // A file that reads but has no displayName attribute is named by its readable file stem.
    if (const auto xml = views::readPresetFile (file))
        return xml->getStringAttribute ("displayName", files::readableFileStem (file));
    return std::nullopt;
}

/** Whether saving under `name` into `target` stores the loaded preset again: its own file, under the
    name that file holds. The name shown may have been renamed since, and other names map to the same
    file: either would replace the preset stored there with a differently named one. */
bool savesLoadedPresetAgain (const juce::String& loadedSource, const juce::File& target, const juce::String& name)
{
    // The source must equal the user prefix plus this exact full path. An unreadable target yields
    // nullopt, which never equals a name, so it falls to the replace prompt.
    return loadedSource == presets::userSourcePrefix + target.getFullPathName() && nameStoredIn (target) == name;
}

template <typename Action>
std::function<void()> guarded (Editor& editor, Action action)
{
    // Each menu action runs only if the editor still exists when the item fires. The action is
    // copied into the callback.
    return [safe = juce::Component::SafePointer<Editor> (&editor), action]
    {
        if (safe != nullptr)
            action (*safe);
    };
}
} // namespace

void Editor::refreshPresetDisplay()
{
    // A user preset has no factory position; previous and next still step from the last one.
    const auto count = catalogue.totalPresetCount();
    const auto isUserPreset = processor.getPresetSource().startsWith (presets::userSourcePrefix);
    // Both a count of 0 and a count of 1 are shown as a total of 1.
    header.setPresetPosition (isUserPreset ? 0 : factoryIndex, count < 2 ? 1 : count);

    auto name = processor.getPresetName();
    // An empty stored name falls back to the catalogue's display name at factoryIndex, but only
    // when that index lies within 1..size.
    if (name.isEmpty())
    {
        const auto entries = catalogue.allEntries();
        if (factoryIndex >= 1 && factoryIndex <= (int) entries.size())
            name = entries[(size_t) factoryIndex - 1]->displayName;
    }
    // An unnamed dirty preset shows no mark, so the header never shows a bare " *".
    if (processor.presetDirty.load() && name.isNotEmpty())
        name += dirtyMark;
    header.setPresetName (name);
}

void Editor::syncFactoryIndex (const juce::String& xmlName)
{
    // An xml name that is not in the catalogue leaves factoryIndex where it was.
    if (const auto index = catalogueIndexOf (catalogue, xmlName); index > 0)
        factoryIndex = index;
}

void Editor::selectFactoryPreset (int position)
{
    const auto entries = catalogue.allEntries();
    const auto count = (int) entries.size();
    if (count == 0)
        return;
    position = juce::jlimit (1, count, position); // no wrap-around: the ends reload themselves
    const auto& entry = *entries[(size_t) position - 1];
    // An unavailable entry still moves factoryIndex, so the next step continues past it. The
    // identity is cleared, but the sound is left as it is.
    if (! entry.available)
    {
        factoryIndex = position;
        processor.setPresetInfo ({}, {});
        refreshPresetDisplay();
        return;
    }
    // A preset that does not load leaves the identity with the sound that is actually playing.
    const auto xml = presets::loadEmbeddedPresetXml (entry.xml);
    // On failure, both factoryIndex and the identity keep their values, so the next step starts
    // from the last preset that loaded.
    if (xml == nullptr || ! processor.applyPresetXml (*xml))
        return;
    factoryIndex = position;
    // The factory prefix keeps refreshPresetDisplay from treating this preset as a user preset.
    processor.setPresetInfo (entry.displayName, presets::factorySourcePrefix + entry.xml);
    refreshPresetDisplay();
}

void Editor::onPresetChosen (const juce::String& presetId)
{
    juce::String name, source;
    // Only a full path names a user file; a factory identifier never resolves in the working folder.
    const auto isUserFile = juce::File::isAbsolutePath (presetId) && juce::File (presetId).existsAsFile();
    if (isUserFile)
    {
        const juce::File file (presetId);
        source = presets::userSourcePrefix + presetId;
        // An unreadable file falls back to the catalogue name for the path string, which is empty
        // unless an entry's xml equals that path.
        name = nameStoredIn (file).value_or (catalogueNameOf (catalogue, presetId));
    }
    else
    {
        syncFactoryIndex (presetId);
        source = presets::factorySourcePrefix + presetId;
        name = catalogueNameOf (catalogue, presetId);
    }
    processor.setPresetInfo (name, source);
    // Records the dirty flag as it stands once the new identity is set, as writeUserPreset does
    // after a save.
    lastDirty = processor.presetDirty.load();
    refreshPresetDisplay();
}

//==================================================================================================
juce::PopupMenu Editor::createPresetMenu()
{
    juce::PopupMenu menu;
    // Item ids 1..4 are matched by the switch in showPresetMenu, so a change to one needs the same
    // change in the other.
    menu.addItem (1, "Save preset");
    menu.addItem (2, "Save preset as...");
    menu.addSeparator();
    menu.addItem (3, "Load preset from file...");
    menu.addSeparator();
    menu.addItem (4, "Reveal user preset folder");
    return menu;
}

void Editor::showPresetMenu (juce::Component& target)
{
    // The menu returns asynchronously, so the editor may be gone by then; a dismissed menu yields
    // 0 and reaches the default case.
    createPresetMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                                      [safe = juce::Component::SafePointer<Editor> (this)] (int result)
                                      {
                                          if (safe == nullptr)
                                              return;
                                          switch (result)
                                          {
                                              case 1: safe->saveCurrentPreset (false); break;
                                              case 2: safe->saveCurrentPreset (true); break;
                                              case 3: safe->loadPresetFromFile(); break;
                                              case 4: safe->workflow.revealUserPresetFolder(); break;
                                              default: break;
                                          }
                                      });
}

void Editor::captureSnapshot (bool a)
{
    // These flags, together with the workflow's own snapshots, decide whether the Recall and Morph
    // items are enabled.
    workflow.captureSnapshot (a);
    (a ? capturedA : capturedB) = true;
}

juce::PopupMenu Editor::createWorkflowMenu()
{
    // Wraps an action that returns a bool and refreshes the display only when the action reports
    // success.
    const auto refreshWhen = [] (auto action) { return [action] (Editor& e) { if (action (e)) e.refreshPresetDisplay(); }; };

    juce::PopupMenu menu;
    // addItem here takes text, enabled, ticked and a callback, so Undo is greyed out when nothing
    // can be undone.
    menu.addItem ("Undo", workflow.canUndo(), false, guarded (*this, refreshWhen ([] (Editor& e) { return e.workflow.undo(); })));
    menu.addItem ("Redo", workflow.canRedo(), false, guarded (*this, refreshWhen ([] (Editor& e) { return e.workflow.redo(); })));
    menu.addSeparator();
    menu.addItem ("Capture A", guarded (*this, [] (Editor& e) { e.captureSnapshot (true); }));
    menu.addItem ("Capture B", guarded (*this, [] (Editor& e) { e.captureSnapshot (false); }));
    // Recall needs both a capture made through this editor and a snapshot held by the workflow.
    menu.addItem ("Recall A", capturedA && workflow.hasSnapshot (true), false,
                  guarded (*this, refreshWhen ([] (Editor& e) { return e.workflow.recallSnapshot (true); })));
    menu.addItem ("Recall B", capturedB && workflow.hasSnapshot (false), false,
                  guarded (*this, refreshWhen ([] (Editor& e) { return e.workflow.recallSnapshot (false); })));

    juce::PopupMenu morph;
    const auto bothCaptured = capturedA && capturedB && workflow.hasBothSnapshots();
    // The amounts are labelled 25%, 50% and 75%, and all of them are disabled until both snapshots
    // exist.
    for (const auto amount : { 0.25f, 0.5f, 0.75f })
        morph.addItem (juce::String (juce::roundToInt (amount * 100.0f)) + "%", bothCaptured, false,
                       guarded (*this, refreshWhen ([amount] (Editor& e) { return e.workflow.morphSnapshots (amount); })));
    menu.addSubMenu ("Morph A to B", morph);

    juce::PopupMenu randomise;
    const std::pair<const char*, const char*> scopes[] = {
        { "Oscillators", "osc" }, { "Filter", "filter" }, { "Drive", "drive" }, { "Movement", "movement" }, { "Full preset", "full" }
    };
    for (const auto& [text, scope] : scopes)
        randomise.addItem (text, guarded (*this, refreshWhen ([scope = juce::String (scope)] (Editor& e) { return e.workflow.randomise (scope); })));
    menu.addSubMenu ("Randomise", randomise);
    menu.addSeparator();

    menu.addItem ("Load init preset", guarded (*this, [] (Editor& e)
                                               {
                                                   e.processor.loadInitPreset();
                                                   // Syncing to the init file's position makes previous
                                                   // and next step from the init preset.
                                                   e.syncFactoryIndex (presets::initPresetFile);
                                                   e.refreshPresetDisplay();
                                               }));
    menu.addItem ("Open matrix", guarded (*this, [] (Editor& e)
                                          {
                                              e.closeOverlay();
                                              e.showPage (MainPage::matrix);
                                          }));
    menu.addItem ("Browse presets", guarded (*this, [] (Editor& e) { e.showOverlay (Overlay::browse); }));
    menu.addSeparator();
    menu.addItem (juce::String::fromUTF8 ("Settings\xe2\x80\xa6"), guarded (*this, [] (Editor& e) { e.showOverlay (Overlay::settings); }));
    return menu;
}

// Without a target component, the default options open the menu at the mouse position.
void Editor::showWorkflowMenu() { createWorkflowMenu().showMenuAsync (juce::PopupMenu::Options()); }

// Both names are compared trimmed and without the mark. Closing "Pad *" while the name is "Pad"
// therefore changes nothing.
void Editor::renamePreset (const juce::String& typedName)
{
    // A name closed without an edit stays as it came, from a file or a host's state, however long.
    if (const auto name = withoutDirtyMark (typedName).trim(); name != processor.getPresetName().trim())
        processor.setPresetName (name);
    refreshPresetDisplay();
}

//==================================================================================================
void Editor::saveCurrentPreset (bool saveAs)
{
    auto name = withoutDirtyMark (processor.getPresetName());
    if (name.isEmpty())
        name = "untitled";
    // A plain Save still passes through savePresetNamed and its replace check.
    if (! saveAs)
        return savePresetNamed (name);
    promptPresetName (name, [safe = juce::Component::SafePointer<Editor> (this)] (juce::String typed)
                      {
                          if (safe != nullptr)
                              safe->savePresetNamed (typed);
                      });
}

void Editor::savePresetNamed (const juce::String& typedName)
{
    // The name is trimmed before the mark is stripped, so "Pad * " becomes "Pad *" and then "Pad".
    auto name = withoutDirtyMark (typedName.trim());
    if (name.isEmpty())
        name = "untitled";
    // Names are sanitised into file names, so different names can map to one file.
    const auto target = WorkflowActions::userPresetFolder().getChildFile (WorkflowActions::sanitisePresetFileName (name) + ".xml");
    // The preset is written directly when the file is new or when it is the loaded preset saved
    // again; every other clash asks first.
    if (! target.existsAsFile() || savesLoadedPresetAgain (processor.getPresetSource(), target, name))
        return writeUserPreset (name);

    // The name is captured by value. Nothing is written unless the user confirms and the editor
    // still exists.
    askToConfirm ("Replace preset?",
                  "A user preset is already stored as \"" + target.getFileName() + "\". Replace it with \"" + name + "\"?", "Replace",
                  [safe = juce::Component::SafePointer<Editor> (this), name] (bool confirmed)
                  {
                      if (confirmed && safe != nullptr)
                          safe->writeUserPreset (name);
                  });
}

void Editor::writeUserPreset (const juce::String& name)
{
    if (! workflow.saveUserPreset (name))
    {
        // The identity and the dirty flag stay as they were: nothing was saved.
        showWarningBox ("Preset not saved", "Corvane could not write the preset \"" + name + "\" into "
                                                + WorkflowActions::userPresetFolder().getFullPathName()
                                                + ". Check that the folder exists and can be written to.");
        return;
    }
    // After a successful save the browser is refreshed so it lists the new file, and the dirty
    // flag and display are brought up to date.
    browser->refresh();
    lastDirty = processor.presetDirty.load();
    refreshPresetDisplay();
}

void Editor::promptPresetName (const juce::String& initialName, std::function<void (juce::String)> onConfirm)
{
    halvet::widgets::NamePromptDialog::Config config;
    config.title = "Save preset";
    config.message = "Name your preset";
    config.initialText = initialName;
    config.confirmLabel = "Save";
    config.cancelLabel = "Cancel";
    config.dialogTitle = "Save preset dialog";
    // The prompt limits typing to the presets' longest typed name length.
    config.maximumLength = presets::longestTypedNameLength;
    halvet::widgets::NamePromptDialog::show (*this, std::move (config), std::move (onConfirm), nullptr);
}

void Editor::loadPresetFromFile()
{
    const auto folder = WorkflowActions::userPresetFolder();
    // The folder is created first so the chooser can open in it.
    folder.createDirectory();
    // The callback holds the shared_ptr, which keeps the chooser alive until the asynchronous
    // dialog finishes.
    auto chooser = std::make_shared<juce::FileChooser> ("Load Corvane preset", folder, "*.xml");
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [chooser, safe = juce::Component::SafePointer<Editor> (this)] (const juce::FileChooser& fc)
                          {
                              // The display is refreshed only when loadPresetFile reports success.
                              if (safe != nullptr && safe->workflow.loadPresetFile (fc.getResult()))
                                  safe->refreshPresetDisplay();
                          });
}
} // namespace corvane::ui
