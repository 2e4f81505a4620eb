// Saved state: the chunk the host stores, the migration of older layouts and the sanitiser
// every incoming tree passes, and the macro and pattern children that presets share.

#include "processor/CorvaneAudioProcessor.h"
#include "processor/Presets.h"
#include "processor/StateIO.h"
#include "processor/XmlTextCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace corvane::presets
{
float finiteOr (const juce::var& value, float fallback)
{
    if (value.isVoid())
        return fallback;
    const auto x = static_cast<float> (value);
    return std::isfinite (x) ? x : fallback;
}

std::unique_ptr<juce::XmlElement> xmlFromChunk (const void* data, int size)
{
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlChunkMagicNumber)
        return nullptr;

    // A chunk cut short by a host or a broken file can still parse as a smaller tree; refuse it whole.
    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0 || length > size - 8 || length > maximumStateChunkTextBytes)
        return nullptr;

    return parseXmlText (static_cast<const char*> (data) + 8, length);
}

bool readsAgainAsChunkText (std::string_view text)
{
    return text.size() <= (size_t) maximumStateChunkTextBytes && isAcceptableXmlText (text);
}

juce::String paddedToAtLeast (const juce::String& text, int bytes)
{
    const auto missing = bytes - (int) text.getNumBytesAsUTF8();
    return missing > 0 ? text + juce::String::repeatedString ("0", missing) : text;
}

juce::String withinTypedNameLength (const juce::String& name) { return name.substring (0, longestTypedNameLength); }

void removeAllChildrenOfType (juce::ValueTree& tree, const juce::Identifier& type)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild (i).hasType (type))
            tree.removeChild (i, nullptr);
}

namespace
{
    juce::ValueTree childWithId (const juce::ValueTree& tree, const juce::String& identifier)
    {
        return tree.getChildWithProperty (ids::id, identifier);
    }

    void appendParam (juce::ValueTree& tree, const juce::String& identifier, const juce::var& value)
    {
        tree.appendChild (juce::ValueTree (ids::param, { { ids::id, identifier }, { ids::value, value } }), nullptr);
    }

    // A legacy switch that became a continuous parameter: added once, never over an existing value.
    void addFromLegacySwitch (juce::ValueTree& tree, const juce::String& newId, const juce::String& legacyId,
                              bool (*isOn) (float))
    {
        if (childWithId (tree, newId).isValid())
            return;
        const auto legacy = childWithId (tree, legacyId);
        if (legacy.isValid())
            appendParam (tree, newId, isOn ((float) legacy[ids::value]) ? 1.0 : 0.0);
    }

    // Version 1 kept one destination and amount per matrix slot; they became the slot's first target.
    void migrateSingleTargetSlots (juce::ValueTree& tree)
    {
        for (int slot = 1; slot <= corvane::dsp::ModulationMatrix::numSlots; ++slot)
        {
            const auto prefix = "mod" + juce::String (slot);
            const std::pair<const char*, const char*> renames[] = { { "Dest", "Target1Dest" },
                                                                    { "Amount", "Target1Depth" } };
            for (const auto& [legacySuffix, newSuffix] : renames)
            {
                const auto legacy = childWithId (tree, prefix + legacySuffix);
                if (legacy.isValid() && ! childWithId (tree, prefix + newSuffix).isValid())
                    appendParam (tree, prefix + newSuffix, legacy[ids::value]);
            }
        }
    }

    bool differsBeyondFloatEpsilon (float a, float b)
    {
        const auto difference = std::abs (a - b);
        return difference > std::numeric_limits<float>::epsilon() * juce::jmax (std::abs (a), std::abs (b));
    }
} // namespace

void migrateState (juce::ValueTree& tree)
{
    const int version = tree.getProperty (ids::stateVersion, 0);
    if (version > currentStateVersion)
        return;

    if (version <= 0)
    {
        addFromLegacySwitch (tree, "stereoWidth", "stereoMode", [] (float mode) { return mode < 0.5f; });
        addFromLegacySwitch (tree, "driveMix", "driveEnabled", [] (float enabled) { return enabled >= 0.5f; });
    }

    if (version <= 1)
        migrateSingleTargetSlots (tree);

    stampStateVersion (tree);
}

void stampStateVersion (juce::ValueTree& tree)
{
    // The version leads the root's properties, whatever order an older tree brought the others in.
    if (tree.getNumProperties() > 0 && tree.getPropertyName (0) != ids::stateVersion)
    {
        juce::NamedValueSet others;
        for (int i = 0; i < tree.getNumProperties(); ++i)
            if (const auto name = tree.getPropertyName (i); name != ids::stateVersion)
                others.set (name, tree[name]);

        tree.removeAllProperties (nullptr);
        tree.setProperty (ids::stateVersion, currentStateVersion, nullptr);
        for (const auto& property : others)
            tree.setProperty (property.name, property.value, nullptr);
        return;
    }

    tree.setProperty (ids::stateVersion, currentStateVersion, nullptr);
}

void removeParameterIdsFromPartsWrittenAfresh (juce::ValueTree& tree)
{
    for (auto child : tree)
        for (const auto* part : partsWrittenAfresh)
            if (child.hasType (*part))
                child.removeProperty (ids::id, nullptr);
}

void removeShadowedParameterValues (juce::ValueTree& tree)
{
    const auto numChildren = tree.getNumChildren();
    std::vector<bool> shadowed ((size_t) numChildren, false);
    std::set<juce::String> seen;
    bool anyShadowed = false;
    for (int i = numChildren; --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (child.hasProperty (ids::id) && ! seen.insert (child[ids::id].toString()).second)
            shadowed[(size_t) i] = anyShadowed = true;
    }

    if (! anyShadowed)
        return;

    // Rebuilt rather than removed one by one, which would cost the square of a flood of copies.
    juce::ValueTree kept (tree.getType());
    kept.copyPropertiesFrom (tree, nullptr);
    for (int i = 0; i < numChildren; ++i)
        if (! shadowed[(size_t) i])
            kept.appendChild (tree.getChild (i).createCopy(), nullptr);
    tree = kept;
}

void clampParameterValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        if (! child.hasProperty (ids::id) || ! child.hasProperty (ids::value))
            continue;

        auto* parameter = parameters.getParameter (child[ids::id].toString());
        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();
        const auto stored = static_cast<float> (child[ids::value]);

        if (! std::isfinite (stored))
        {
            child.setProperty (ids::value, range.convertFrom0to1 (parameter->getDefaultValue()), nullptr);
            continue;
        }

        const auto legal = range.snapToLegalValue (juce::jlimit (range.start, range.end, stored));
        if (differsBeyondFloatEpsilon (legal, stored))
            child.setProperty (ids::value, legal, nullptr);
    }
}

void addMissingParametersAtDefaults (juce::ValueTree& tree, const std::vector<juce::RangedAudioParameter*>& parameters)
{
    std::set<juce::String> listed;
    for (const auto& child : tree)
        if (child.hasProperty (ids::id))
            listed.insert (child[ids::id].toString());

    for (auto* parameter : parameters)
        if (parameter != nullptr && listed.count (parameter->getParameterID()) == 0)
            appendParam (tree, parameter->getParameterID(), parameter->convertFrom0to1 (parameter->getDefaultValue()));
}
} // namespace corvane::presets

//==================================================================================================
namespace ids = corvane::presets::ids;

juce::ValueTree CorvaneAudioProcessor::createSoundState()
{
    reportLearnedParameterChanges();
    auto tree = apvts.copyState();
    writeMacrosToState (tree);
    writePatternToState (tree);
    corvane::presets::stampStateVersion (tree);

    // The parameter tree still holds the children of the last loaded chunk; they are written afresh.
    corvane::presets::removeAllChildrenOfType (tree, ids::midiLearn);
    corvane::presets::removeAllChildrenOfType (tree, ids::uiState);
    return tree;
}

void CorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    {
        const juce::ScopedLock lock (auditionLock);
        if (! stateBeforeAudition.isEmpty())
        {
            destData = stateBeforeAudition;
            return;
        }
    }

    auto tree = createSoundState();

    if (auto learn = createMidiLearnState (midiLearn); learn.getNumChildren() > 0)
        tree.appendChild (learn, nullptr);
    tree.appendChild (createUiState(), nullptr);

    if (auto xml = tree.createXml())
        copyXmlToBinary (*xml, destData);
}

void CorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    readStateChunk (data, sizeInBytes);
}

bool CorvaneAudioProcessor::readStateChunk (const void* data, int sizeInBytes)
{
    const auto xml = corvane::presets::xmlFromChunk (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (ids::params.toString()))
        return false;

    const auto tree = sanitisedState (*xml);
    if (! tree.isValid() || ! savesIntoReadableChunk (tree))
        return false;

    // A host's load replaces the audition's sound and the one it would have put back.
    {
        const juce::ScopedLock lock (auditionLock);
        stateBeforeAudition.reset();
    }
    restoreState (tree, LoadMode::replace);
    return true;
}

juce::ValueTree CorvaneAudioProcessor::sanitisedState (const juce::XmlElement& xml) const
{
    auto tree = juce::ValueTree::fromXml (xml);
    if (tree.isValid())
        sanitiseState (tree);
    return tree;
}

void CorvaneAudioProcessor::restoreState (const juce::ValueTree& tree, LoadMode mode)
{
    if (! tree.isValid())
        return;

    replaceParameterState (tree, mode);

    restoreMidiLearn (tree);
    restoreUiState (tree);

    readMacrosFromState (tree);
    macroBank.restoreValuesFromParameters();
    macrosChanged.sendChangeMessage();

    readPatternFromState (tree);
    patternChanged.sendChangeMessage();

    resetRequested.store (true, std::memory_order_release);
}

void CorvaneAudioProcessor::sanitiseState (juce::ValueTree& tree) const
{
    corvane::presets::removeParameterIdsFromPartsWrittenAfresh (tree);
    corvane::presets::removeShadowedParameterValues (tree);
    corvane::presets::migrateState (tree);
    corvane::presets::clampParameterValues (tree, apvts);
}

void CorvaneAudioProcessor::replaceParameterState (const juce::ValueTree& tree, LoadMode mode)
{
    discardLearnedParameterReports();
    suppressDirtyTracking.store (true);
    if (mode == LoadMode::inPlace)
        writeParameterValuesInPlace (tree);
    else
        apvts.replaceState (tree);
    suppressDirtyTracking.store (false);
    if (mode == LoadMode::replace)
        undoManager.clearUndoHistory();
}

void CorvaneAudioProcessor::writeParameterValuesInPlace (const juce::ValueTree& tree)
{
    for (const auto& child : tree)
    {
        if (! child.hasType (ids::param) || ! child.hasProperty (ids::id))
            continue;
        auto own = apvts.state.getChildWithProperty (ids::id, child[ids::id]);
        if (! own.isValid() || ! own.hasType (ids::param))
            continue;
        own.setProperty (ids::value, child[ids::value], nullptr);

        // The parameter holds the value after a trip through its normalised form; the tree takes that
        // now, or the parameter would write it back later through the undo history and an undo after
        // the audition would bring the auditioned value back.
        if (auto* parameter = apvts.getParameter (child[ids::id].toString()))
        {
            const auto held = parameter->convertFrom0to1 (parameter->convertTo0to1 ((float) child[ids::value]));
            if ((float) own[ids::value] != held)
                own.setProperty (ids::value, held, nullptr);
        }
    }
}

//==================================================================================================
namespace
{
    using corvane::presets::longestNumberTextBytes;
    using corvane::presets::longestTypedBytes;
    using corvane::presets::paddedToAtLeast;

    /** How many bytes the framework's writer gives the text as a value. */
    int writtenLength (const juce::String& text)
    {
        const auto written = [] (const juce::String& value)
        {
            juce::XmlElement element ("a");
            element.setAttribute ("v", value);
            juce::MemoryOutputStream out;
            element.writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
            return (int) out.getDataSize();
        };
        return written (text) - written ({});
    }

    /** The text, padded out until the writer writes it in at least `bytes`: what it escapes counts as
        the bytes it is written as (five for a "&"). */
    juce::String writtenToAtLeast (const juce::String& text, int bytes)
    {
        return paddedToAtLeast (text, bytes - (writtenLength (text) - (int) text.getNumBytesAsUTF8()));
    }

    /** Of the texts, the first the writer writes the longest. */
    juce::String longestWritten (std::initializer_list<juce::String> texts)
    {
        return *std::max_element (texts.begin(), texts.end(),
                                  [] (const auto& a, const auto& b) { return writtenLength (a) < writtenLength (b); });
    }

    /** The longest source a save of a user preset gives: the file in the user folder of the longest
        name a save gives one, each character written at its longest. */
    juce::String longestSavedUserPresetSource()
    {
        using namespace corvane::presets;
        const auto name = juce::String::repeatedString ("0", longestUserPresetFileStem * longestWrittenCharacterBytes) + ".xml";
        return userSourcePrefix + userPresetFolder().getChildFile (name).getFullPathName();
    }

    /** Every value in the tree at its longest: numbers as long as the longest number, texts written in
        at least `textBytes`. */
    void stretchValues (juce::ValueTree tree, int textBytes)
    {
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            const auto& value = tree[name];
            tree.setProperty (name, value.isString() ? writtenToAtLeast (value.toString(), textBytes)
                                                     : paddedToAtLeast ({}, longestNumberTextBytes), nullptr);
        }
        for (auto child : tree)
            stretchValues (child, textBytes);
    }
} // namespace

juce::MemoryBlock CorvaneAudioProcessor::largestSaveText (const juce::ValueTree& loaded) const
{
    // What the save carries over from the tree as it is: everything but the parts written afresh.
    auto tree = loaded.createCopy();
    for (const auto* part : corvane::presets::partsWrittenAfresh)
        corvane::presets::removeAllChildrenOfType (tree, *part);
    tree.setProperty (ids::stateVersion, paddedToAtLeast ({}, longestNumberTextBytes), nullptr);

    // Every parameter: its value as the text it was read as (kept while it still gives the parameter's
    // value) or as a number. The sanitised tree names each identifier once.
    std::map<juce::String, juce::ValueTree> childById;
    for (const auto& child : tree)
        if (child.hasProperty (ids::id))
            childById.emplace (child[ids::id].toString(), child);
    int longestId = 0;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto& identifier = parameters[i]->getParameterID();
        auto& child = childById[identifier];
        if (! child.isValid())
            tree.appendChild (child = juce::ValueTree (ids::param, { { ids::id, identifier } }), nullptr);
        child.setProperty (ids::value, paddedToAtLeast (child[ids::value].toString(), longestNumberTextBytes), nullptr);
        if (identifier.length() > parameters[(size_t) longestId]->getParameterID().length())
            longestId = (int) i;
    }

    // The macros as the load reads them, their names as long as a user may type them; every step of the
    // pattern; every controller learned, for the parameter of the longest identifier.
    corvane::MacroBank macros;
    macros.readFromState (loaded);
    macros.writeToState (tree);
    corvane::StepPattern fullPattern;
    for (int step = 0; step < corvane::StepPattern::maxSteps; ++step)
        fullPattern.setStep (step, { 0, 3, 1.0f });
    fullPattern.writeToState (tree);
    corvane::MidiLearnMap everyController;
    for (int cc = 0; cc < corvane::MidiLearnMap::numControllers; ++cc)
        everyController.assign (cc, longestId);
    tree.appendChild (createMidiLearnState (everyController), nullptr);
    stretchValues (tree.getChildWithName (ids::macros), longestTypedBytes);
    stretchValues (tree.getChildWithName (ids::pattern), 0);
    stretchValues (tree.getChildWithName (ids::midiLearn), 0);

    // The editor's state with every property: the preset's name and source as long as the load leaves
    // them (a preset's name is its display name, a state's may come from its source) or as a user may
    // make them (a source by saving a user preset).
    const auto ui = loaded.getChildWithName (ids::uiState);
    const auto source = ui[ids::presetSource].toString();
    auto uiState = createUiState();
    uiState.setProperty (ids::presetName, longestWritten ({ ui[ids::presetName].toString(), source, loaded[ids::displayName].toString() }), nullptr);
    uiState.setProperty (ids::presetSource, longestWritten ({ source, longestSavedUserPresetSource() }), nullptr);
    uiState.setProperty (ids::currentProgram, 0, nullptr);
    stretchValues (uiState, longestTypedBytes);
    tree.appendChild (uiState, nullptr);

    // As the framework writes a chunk's text.
    juce::MemoryOutputStream text;
    if (const auto xml = tree.createXml())
        xml->writeTo (text, juce::XmlElement::TextFormat().singleLine());
    return text.getMemoryBlock();
}

bool CorvaneAudioProcessor::savesIntoReadableChunk (const juce::ValueTree& loaded) const
{
    const auto text = largestSaveText (loaded);
    return corvane::presets::readsAgainAsChunkText ({ static_cast<const char*> (text.getData()), text.getSize() });
}

juce::ValueTree CorvaneAudioProcessor::createMidiLearnState (const corvane::MidiLearnMap& map) const
{
    juce::ValueTree learn (ids::midiLearn);
    for (int cc = 0; cc < 128; ++cc)
    {
        const auto index = map.parameterFor (cc);
        if (index >= 0 && index < (int) parameters.size() && parameters[(size_t) index] != nullptr)
            learn.appendChild (juce::ValueTree (ids::map, { { ids::cc, cc },
                                                            { ids::mappedParam,
                                                              parameters[(size_t) index]->getParameterID() } }),
                               nullptr);
    }
    return learn;
}

void CorvaneAudioProcessor::restoreMidiLearn (const juce::ValueTree& tree)
{
    midiLearn.clear();

    for (const auto& map : tree.getChildWithName (ids::midiLearn))
    {
        if (! map.hasType (ids::map))
            continue;
        const int cc = map.getProperty (ids::cc, -1);
        const auto index = indexOfParameter (map.getProperty (ids::mappedParam, {}).toString());
        if (cc >= 0 && cc < 128 && index >= 0)
            midiLearn.assign (cc, index);
    }
}

juce::ValueTree CorvaneAudioProcessor::createUiState() const
{
    juce::ValueTree ui (ids::uiState);
    {
        const juce::ScopedLock lock (presetLock);
        if (presetName.isNotEmpty())
            ui.setProperty (ids::presetName, presetName, nullptr);
        if (presetSource.isNotEmpty())
            ui.setProperty (ids::presetSource, presetSource, nullptr);
    }
    ui.setProperty (ids::presetDirty, presetDirty.load(), nullptr);
    ui.setProperty (ids::activeView, activeView.load(), nullptr);
    ui.setProperty (ids::canvasDisclosure, canvasDisclosure, nullptr);
    if (programChosenByHost)
        ui.setProperty (ids::currentProgram, currentProgram, nullptr);
    return ui;
}

void CorvaneAudioProcessor::restoreUiState (const juce::ValueTree& tree)
{
    const auto ui = tree.getChildWithName (ids::uiState);

    // A chunk comes from outside: a source key that would point at a file elsewhere is not kept.
    const auto stored = ui.getProperty (ids::presetSource, {}).toString();
    const auto source = corvane::presets::acceptedPresetSource (stored);
    auto name = ui.getProperty (ids::presetName, {}).toString();
    // A key stored behind a doubled prefix came without its name: the key still tells it.
    if (name.isEmpty() && source.isNotEmpty() && source != stored)
        name = corvane::presets::presetNameForSource (source);
    {
        const juce::ScopedLock lock (presetLock);
        presetName = name;
        presetSource = source;
    }
    presetDirty.store ((bool) ui.getProperty (ids::presetDirty, false));
    activeView.store (juce::jlimit (0, corvane::presets::numEditorPages - 1, (int) ui.getProperty (ids::activeView, 0)));
    canvasDisclosure = ui.getProperty (ids::canvasDisclosure, 0);

    // A host reopening a session asserts the program it remembers; finding it current, it loads
    // nothing over the restored sound.
    if (ui.hasProperty (ids::currentProgram))
    {
        currentProgram = juce::jlimit (0, getNumPrograms() - 1, (int) ui[ids::currentProgram]);
        programChosenByHost = true;
    }
}

//==================================================================================================
void CorvaneAudioProcessor::writeMacrosToState (juce::ValueTree& tree) const { macroBank.writeToState (tree); }

void CorvaneAudioProcessor::readMacrosFromState (const juce::ValueTree& tree) { macroBank.readFromState (tree); }

//==================================================================================================
void CorvaneAudioProcessor::writePatternToState (juce::ValueTree& tree) const { pattern.writeToState (tree); }

void CorvaneAudioProcessor::readPatternFromState (const juce::ValueTree& tree) { pattern.readFromState (tree); }
