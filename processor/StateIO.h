#pragma once

#include "processor/ProcessorTypes.h"
#include "processor/XmlReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <string_view>

namespace corvane::presets
{
/** The layout version written into every saved state and preset. */
constexpr int currentStateVersion = 2;

/** The editor's pages (sound, perform, pattern, effects, matrix): "activeView" is one of them. */
constexpr int numEditorPages = 5;

namespace ids
{
inline const juce::Identifier params { "PARAMS" }, param { "PARAM" }, id { "id" }, value { "value" };
inline const juce::Identifier stateVersion { "corvaneStateVersion" }, displayName { "displayName" };
inline const juce::Identifier macros { "MACROS" }, macro { "MACRO" }, index { "index" }, name { "name" },
    dest { "dest" }, depth { "depth" };
inline const juce::Identifier pattern { "PATTERN" }, stepCount { "stepCount" }, step { "STEP" }, note { "note" },
    tie { "tie" }, accent { "accent" }, vel { "vel" };
inline const juce::Identifier midiLearn { "MIDILEARN" }, map { "MAP" }, cc { "cc" }, mappedParam { "param" };
inline const juce::Identifier uiState { "UISTATE" }, presetName { "presetName" }, presetSource { "presetSource" },
    presetDirty { "presetDirty" }, activeView { "activeView" }, canvasDisclosure { "canvasDisclosure" },
    currentProgram { "currentProgram" };
} // namespace ids

/** The children a save writes afresh rather than carrying them over: the macros, the pattern, the learn
    map and the editor's state. */
inline const juce::Identifier* const partsWrittenAfresh[] = { &ids::macros, &ids::pattern, &ids::midiLearn, &ids::uiState };

/** Upgrades an older tree (no version, version 0 or 1) to the current layout. Newer trees are left alone. */
void migrateState (juce::ValueTree& tree);

/** Sets the root's layout version to the current one, as its first property, outside any undo history. */
void stampStateVersion (juce::ValueTree& tree);

/** Takes the parameter identifier off every part a save writes afresh: the framework would take the
    parameter's value from that part, and the save, which writes it anew, would lose the value. */
void removeParameterIdsFromPartsWrittenAfresh (juce::ValueTree& tree);

/** Keeps only the last child for each parameter identifier: the framework plays the last one, so an
    earlier copy would only be stale data that a later reader (the migration, a snapshot morph) could take. */
void removeShadowedParameterValues (juce::ValueTree& tree);

/** Clamps and snaps every stored parameter value the tree carries to its parameter's range;
    non-finite values become the parameter's default. Unknown identifiers are left as they are. */
void clampParameterValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);

/** Appends a "PARAM" child at the parameter's default for every parameter the tree does not list. */
void addMissingParametersAtDefaults (juce::ValueTree& tree, const std::vector<juce::RangedAudioParameter*>& parameters);

/** Removes every child of the given type (a tree from outside may carry several). */
void removeAllChildrenOfType (juce::ValueTree& tree, const juce::Identifier& type);

/** A state is some 15 KB of text. A chunk's text may be twice the largest preset file and no more:
    reading takes memory many times the text's size, and hosts pass chunks of any size. */
constexpr int maximumStateChunkTextBytes = 8 * 1024 * 1024;

/** The framework's binary form for XML, which a chunk takes, starts with this number; the text's
    length, the text and a terminating zero follow. */
constexpr juce::uint32 xmlChunkMagicNumber = 0x21324356;

/** The XML of a chunk in the framework's binary form for XML, read through parseXmlText; null for a
    chunk whose text is longer than maximumStateChunkTextBytes. */
std::unique_ptr<juce::XmlElement> xmlFromChunk (const void* data, int size);

/** Whether text the framework wrote as a chunk's would be read from one: within what a chunk may hold
    and what the reader takes. */
bool readsAgainAsChunkText (std::string_view text);

/** Longer than any number the framework writes: a double's sign, 17 digits, point and exponent. */
constexpr int longestNumberTextBytes = 24;

/** What a save counts at the least for a name a user types (a macro's, the preset's) and for a preset
    file's path: their bytes as the framework's writer writes them. */
constexpr int longestTypedBytes = 4096;

/** The most bytes the framework's writer gives one character: a reference to the last code point, "&#1114111;". */
constexpr int longestWrittenCharacterBytes = 10;

/** The most characters a name typed in the editor holds (a macro's, the preset's): however it is
    spelt, written within longestTypedBytes. Names read from states and files are kept whole. */
constexpr int longestTypedNameLength = longestTypedBytes / longestWrittenCharacterBytes;

/** The name cut to longestTypedNameLength characters. */
juce::String withinTypedNameLength (const juce::String& name);

/** The text, padded out to at least `bytes` with a character the framework's writer writes as itself:
    once written, as long as the text and as any plain text of `bytes`, or longer. */
juce::String paddedToAtLeast (const juce::String& text, int bytes);

/** A float read from a tree property: the fallback when it is missing or not a finite number. */
float finiteOr (const juce::var& value, float fallback);
} // namespace corvane::presets
