/*
 * Builds the preset browser overlay: BrowseView is a shell that forwards refresh, keys and layout
 * to its Impl, which owns a category rail, a search box, a results list and a detail column.
 * Entries come from the factory catalogue plus the user preset library, are narrowed by the rail
 * selection (entriesForSelectedCategory) and then by the search query and tag filter
 * (applyFilter), and the selected result drives updateDetail. Favourites live in the settings file
 * and feed the rail count, the FAVOURITES list and the detail star. Loading reads the entry's XML,
 * applies it to the processor, reports the entry's identifier and asks the owner to close.
 */
#include "ui/pages/BrowseViewImpl.h"

#include "processor/CorvaneAudioProcessor.h"
#include "processor/Presets.h"
#include "ui/SettingsFile.h"
#include "ui/UserPrompts.h"

namespace corvane::ui::views
{
namespace
{
    // Ids of the three fixed rail rows; refresh and entriesForSelectedCategory tell those rows
    // apart from catalogue categories by comparing against these.
    const juce::String allId ("__all__"), favouritesId ("__favourites__"), userId ("__user__");

    void fillGround (juce::Graphics& g) { g.fillAll (browserColour ("bg.ground")); }
} // namespace

BrowseView::BrowseView (CorvaneAudioProcessor& processor, const presets::Catalogue& catalogue)
    : impl (std::make_unique<Impl> (*this, processor, catalogue, presets::userPresetFolder()))
{
    addAndMakeVisible (*impl);
    setWantsKeyboardFocus (true);
    setOpaque (true); // it fills its ground: the page under it needs no painting
}

BrowseView::~BrowseView() = default;

void BrowseView::refresh() { impl->refresh(); }

bool BrowseView::keyPressed (const juce::KeyPress& key) { return impl->handleKey (key); }

void BrowseView::paint (juce::Graphics& g) { fillGround (g); }

void BrowseView::resized() { impl->setBounds (getLocalBounds()); }

void BrowseView::visibilityChanged()
{
    // Closing the overlay ends an audition, so what sounds is what is kept.
    if (! isVisible())
        impl->getDetail().getPreview().stop();
}

//==================================================================================================
BrowseView::Impl::Impl (BrowseView& ownerToUse, CorvaneAudioProcessor& processorToUse, const presets::Catalogue& catalogueToUse,
                        juce::File folder, PresetPreviewController::Clock clock)
    : owner (ownerToUse),
      processor (processorToUse),
      catalogue (catalogueToUse),
      detail (processorToUse, std::move (clock)),
      settings (openSettingsFile ("Corvane", "settings")),
      userFolder (std::move (folder))
{
    for (juce::Component* child : std::initializer_list<juce::Component*> { &rail, &searchBox, &searchIcon, &results, &detail })
        addAndMakeVisible (child);
    // A click on a row or the detail column leaves the keys with the browser (or the search box being
    // typed in); taken by the click, they went to the first button, CLOSE, and Return closed instead of loading.
    for (juce::Component* part : std::initializer_list<juce::Component*> { &rail, &results, &detail })
        part->setMouseClickGrabsKeyboardFocus (false);

    // Typing clears any tag filter and refilters; navigation keys from the search box go through
    // the same handleKey as the view's keyPressed.
    searchBox.onTextChange = [this] { onSearchTextChanged(); };
    searchBox.onNavigationKey = [this] (const juce::KeyPress& key) { return handleKey (key); };
    // A selection change only updates the detail column; activating a row, like the detail's load
    // button, loads it.
    results.onSelectionChanged = [this] (int i)
    {
        selectedResult = i;
        updateDetail();
    };
    results.onActivate = [this] (int i) { loadPreset (i); };
    // Reads the settings on each call, so the favourite marks follow toggleFavourite after a
    // repaint.
    results.isFavourite = [this] (juce::StringRef xml) { return isFavourite (settings.get(), juce::String (xml)); };
    rail.onSelect = [this] (int i)
    {
        selectedRail = i;
        applyFilter();
    };
    detail.onClose = [this]
    {
        if (owner.onClose)
            owner.onClose();
    };
    detail.onLoad = [this]
    {
        if (selectedResult >= 0)
            loadPreset (selectedResult);
    };
    detail.onToggleFavourite = [this] { toggleFavourite(); };
    detail.onTagClicked = [this] (juce::String tag) { onTagClicked (tag); };

    // Order matters: the rail counts user presets and applyFilter reads the rail selection, so the
    // scan comes first, then the rail, then the results.
    rescanUserPresets();
    rebuildCategoryRail();
    applyFilter();
}

void BrowseView::Impl::paint (juce::Graphics& g) { fillGround (g); }

void BrowseView::Impl::resized()
{
    // Fixed columns with 12-pixel gaps: rail 0 to 312, results 324 to 864, detail 876 to 1284; the
    // search box sits over the top of the results column.
    const auto height = getHeight();
    rail.setBounds (0, 0, 312, height);
    results.setBounds (324, 0, 540, height);
    detail.setBounds (876, 0, 408, height);
    searchBox.setBounds (348, 24, 492, 44);
    searchIcon.setBounds (searchBox.getX() + 8, searchBox.getY() + (searchBox.getHeight() - 22) / 2, 22, 22);
    // Leaves the icon in front of the search box and both in front of the results list, so the
    // icon stays visible over the box.
    searchBox.toBehind (&searchIcon);
    searchBox.toFront (false);
    searchIcon.toFront (false);
}

void BrowseView::Impl::refresh()
{
    const auto& rows = rail.getRows();
    // The selection is remembered by row id and found again after the rebuild; an out-of-range
    // index falls back to ALL, and if the id is gone the index rebuildCategoryRail clamped stays.
    const auto rememberedId = selectedRail >= 0 && selectedRail < (int) rows.size() ? rows[(size_t) selectedRail].id : allId;

    rescanUserPresets();
    rebuildCategoryRail();

    const auto& rebuilt = rail.getRows();
    for (int i = 0; i < (int) rebuilt.size(); ++i)
    {
        if (rebuilt[(size_t) i].id == rememberedId)
        {
            selectedRail = i;
            rail.setSelectedIndex (i);
            break;
        }
    }
    applyFilter();
}

void BrowseView::Impl::rescanUserPresets()
{
    library.rescan (userFolder);
    // Summaries are read in idle slices, so the first search finds them ready.
    startTimer (idleIndexingIntervalMs);
}

void BrowseView::Impl::timerCallback()
{
    if (library.indexAhead (allEntries(), juce::RelativeTime::milliseconds (idleIndexingSliceMs)))
        stopTimer();
}

bool BrowseView::Impl::isUserPreset (const presets::PresetEntry* entry) const
{
    const auto& users = library.userPresets();
    // Recognised by address: only pointers into the library's user preset vector count, not copies
    // of an entry.
    return entry != nullptr && ! users.empty() && entry >= users.data() && entry < users.data() + users.size();
}

std::vector<const presets::PresetEntry*> BrowseView::Impl::allEntries() const
{
    auto entries = catalogue.allEntries();
    for (const auto& user : library.userPresets())
        entries.push_back (&user);
    return entries;
}

void BrowseView::Impl::rebuildCategoryRail()
{
    int favourites = 0;
    // Counts favourites across factory and user entries on every rebuild, so the FAVOURITES count
    // tracks toggles.
    for (const auto* entry : allEntries())
        favourites += entry != nullptr && isFavourite (settings.get(), entry->xml) ? 1 : 0;

    const auto users = (int) library.userPresets().size();
    std::vector<CategoryRail::Row> rows { { allId, "ALL", catalogue.totalPresetCount() + users },
                                          { favouritesId, "FAVOURITES", favourites },
                                          { userId, "USER", users } };
    for (const auto& category : catalogue.categories)
        rows.push_back ({ category.id, category.name, (int) category.presets.size() });

    const auto count = (int) rows.size();
    rail.setRows (std::move (rows));
    // Keeps the index inside the new rows: -1 becomes 0, and 9 with 6 rows becomes 5.
    selectedRail = selectedRail < 0 ? 0 : juce::jmin (selectedRail, juce::jmax (0, count - 1));
    rail.setSelectedIndex (selectedRail);
}

std::vector<const presets::PresetEntry*> BrowseView::Impl::entriesForSelectedCategory() const
{
    const auto& rows = rail.getRows();
    if (selectedRail < 0 || selectedRail >= (int) rows.size())
        return {};

    const auto& id = rows[(size_t) selectedRail].id;
    // ALL lists factory entries, then user ones; other ids build a fresh list, and an id that
    // matches no category yields an empty one.
    if (id == allId)
        return allEntries();

    std::vector<const presets::PresetEntry*> entries;
    if (id == userId)
    {
        for (const auto& user : library.userPresets())
            entries.push_back (&user);
    }
    else if (id == favouritesId)
    {
        for (const auto* entry : allEntries())
            if (entry != nullptr && isFavourite (settings.get(), entry->xml))
                entries.push_back (entry);
    }
    else
    {
        for (const auto& category : catalogue.categories)
        {
            if (category.id != id)
                continue;
            for (const auto& preset : category.presets)
                entries.push_back (&preset);
            // Stops at the first category with that id.
            break;
        }
    }
    return entries;
}

void BrowseView::Impl::applyFilter()
{
    std::vector<const presets::PresetEntry*> kept;
    for (const auto* candidate : entriesForSelectedCategory())
        if (candidate != nullptr && library.matches (*candidate, query, tagFilter))
            kept.push_back (candidate);

    const auto count = (int) kept.size();
    results.setResults (std::move (kept));
    // Every refilter selects the first result, or -1 when none match, and the detail follows
    // through updateDetail.
    selectedResult = count > 0 ? 0 : -1;
    results.resetSelection (selectedResult);

    const auto& rows = rail.getRows();
    // The header is the selected rail label, a separator and the match count; "RESULTS" stands in
    // when no row is selected.
    const auto label = selectedRail >= 0 && selectedRail < (int) rows.size() ? rows[(size_t) selectedRail].label
                                                                              : juce::String ("RESULTS");
    results.setHeaderText (label + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + juce::String (count));
    updateDetail();
}

void BrowseView::Impl::onSearchTextChanged()
{
    query = searchBox.getText();
    // Typing drops the tag filter, while a tag click sets both the filter and the query.
    tagFilter.clear();
    applyFilter();
}

void BrowseView::Impl::onTagClicked (const juce::String& tag)
{
    // The filter is the trimmed upper-case tag and the query its lower-case form; setText with
    // false sends no change message, so onSearchTextChanged does not clear the filter just set.
    tagFilter = tag.trim().toUpperCase();
    query = tag.toLowerCase();
    searchBox.setText (query, false);
    applyFilter();
}

void BrowseView::Impl::updateDetail()
{
    const auto& shown = results.getResults();
    selectedEntry = selectedResult >= 0 && selectedResult < (int) shown.size() ? shown[(size_t) selectedResult] : nullptr;

    const auto favourite = selectedEntry != nullptr && isFavourite (settings.get(), selectedEntry->xml);
    juce::String label;
    // USER for user presets, otherwise the name of the category whose list holds this exact entry,
    // matched by address; empty when nothing is selected.
    if (isUserPreset (selectedEntry))
        label = "USER";
    else if (selectedEntry != nullptr)
        for (const auto& category : catalogue.categories)
            for (const auto& preset : category.presets)
                if (&preset == selectedEntry)
                    label = category.name;

    if (selectedEntry == nullptr)
        detail.setPreset (nullptr, label, favourite);
    else
        detail.setPreset (selectedEntry, label, favourite, library.indexFor (*selectedEntry).summary);
}

bool BrowseView::Impl::loadPreset (int index)
{
    const auto& shown = results.getResults();
    // Out-of-range indexes, null rows and entries not marked available return false with nothing
    // loaded.
    if (index < 0 || index >= (int) shown.size() || shown[(size_t) index] == nullptr || ! shown[(size_t) index]->available)
        return false;

    // A copy: the load may rescan nothing, but the identity must not depend on the list staying put.
    const auto entry = *shown[(size_t) index];
    // Any audition stops before the load is tried, even when the load then fails.
    detail.getPreview().stop();

    const auto xml = readPresetXml (entry);
    // A failed read or apply shows the failure in the detail column and leaves the browser open.
    if (xml == nullptr || ! processor.applyPresetXml (*xml))
    {
        detail.showLoadFailure();
        return false;
    }

    // The entry's identifier (a factory file name or a user file's path): the editor records the identity.
    if (owner.onPresetLoaded)
        owner.onPresetLoaded (entry.xml);
    // The identifier is reported before the overlay is asked to close.
    if (owner.onClose)
        owner.onClose();
    return true;
}

void BrowseView::Impl::toggleFavourite()
{
    if (selectedEntry == nullptr)
        return;

    // The flag is flipped from the stored state; with no settings file nothing is written, though
    // the star still shows the flip.
    const auto favourite = ! isFavourite (settings.get(), selectedEntry->xml);
    if (settings != nullptr)
    {
        settings->setValue (favouriteKey (selectedEntry->xml), favourite);
        // The settings keep it for this session; what the disk did not take is lost when Corvane closes.
        if (! settings->saveIfNeeded())
            showWarningBox ("Favourite not saved", "Corvane could not write the favourite into "
                                                       + settingsFileLocation ("Corvane", "settings").getFullPathName()
                                                       + ". It holds until Corvane closes. Check that the disk has room "
                                                         "and the folder can be written to.");
    }
    detail.setFavourite (favourite);
    // Rebuilt so the FAVOURITES count changes; the results are refiltered only while FAVOURITES is
    // shown, since only that list depends on the flag, and a repaint refreshes row marks
    // otherwise.
    rebuildCategoryRail();

    const auto& rows = rail.getRows();
    if (selectedRail >= 0 && selectedRail < (int) rows.size() && rows[(size_t) selectedRail].id == favouritesId)
        applyFilter();
    results.repaint();
}

bool BrowseView::Impl::handleKey (const juce::KeyPress& key)
{
    // Escape returns false when no close handler is set, so the key can travel on; up, down and
    // Return are always consumed, even with an empty list.
    const auto count = (int) results.getResults().size();
    if (key == juce::KeyPress::escapeKey)
    {
        if (! owner.onClose)
            return false;
        owner.onClose();
        return true;
    }
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        if (count > 0)
            results.setSelectedIndex (juce::jlimit (0, count - 1, selectedResult + (key == juce::KeyPress::upKey ? -1 : 1)));
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        if (selectedResult >= 0)
            loadPreset (selectedResult);
        return true;
    }
    return false;
}
} // namespace corvane::ui::views
