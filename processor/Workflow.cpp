/*
 * Carries out the editor's whole-state actions: undo and redo, two snapshots with a morph between
 * them, randomising groups of parameters, loading and saving user presets, and the themes folder.
 * Parameter changes go through setWithGesture, and both morph and randomise hold an
 * UndoSteps::Batch, so each action becomes one undo step. Loading reads capped bytes, parses them
 * as XML and hands them to the processor. Saving first checks that the loader would accept the
 * exact text, then replaces the file through a temporary beside it.
 */
#include "processor/Workflow.h"

#include "processor/CorvaneAudioProcessor.h"
#include "processor/Presets.h"
#include "processor/StateIO.h"
#include "processor/UserFiles.h"

#include <cwctype>
#include <string>
#include <string_view>

#if ! JUCE_WINDOWS
 #include <clocale>
 #include <locale.h>
 #include <wctype.h>
#endif

namespace corvane::ui
{
namespace
{
    // Letters and digits of any script, classified the same whatever locale the host process set.
    bool isLetterOrDigit (juce::juce_wchar c)
    {
       #if JUCE_WINDOWS
        return std::iswalnum ((wint_t) c) != 0;
       #else
        static const locale_t unicodeLocale = []() -> locale_t
        {
            // newlocale returns null for a name the system lacks, so the next name is tried; the
            // result is made once, on first use.
            for (const auto* name : { "C.UTF-8", "C.utf8", "en_US.UTF-8" })
                if (auto locale = newlocale (LC_CTYPE_MASK, name, nullptr); locale != nullptr)
                    return locale;
            return nullptr;
        }();

        if (unicodeLocale != nullptr)
            return iswalnum_l ((wint_t) c, unicodeLocale) != 0;
        // With none of the three locales present, the framework's own classification is used.
        return juce::CharacterFunctions::isLetterOrDigit (c);
       #endif
    }

    // Every line feed not already after a carriage return gets one, in one pass: the framework's
    // replace copies the whole text at each line end, seconds for a state of a few megabytes.
    juce::String withCrLf (const juce::String& text)
    {
        // Scanning UTF-8 bytes leaves multi-byte characters intact, since no byte of one equals
        // '\n' or '\r'.
        const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        std::string result;
        result.reserve (bytes.size() + bytes.size() / 16);
        char previous = 0;
        for (const auto c : bytes)
        {
            // A line end already written as "\r\n" is kept, so "a\r\nb\nc" becomes "a\r\nb\r\nc".
            if (c == '\n' && previous != '\r')
                result += '\r';
            result += c;
            previous = c;
        }
        return juce::String::fromUTF8 (result.data(), (int) result.size());
    }

    // Writes the text as it is, in UTF-8, through a temporary file beside the target, which it replaces
    // only once every byte is written: a failed write reports false and leaves the old file.
    bool replaceFileWithBytesOf (const juce::File& file, const juce::String& text)
    {
        juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
        {
            juce::FileOutputStream out (temporary.getFile());
            // With both flags false and no line-end string, the text goes out as plain UTF-8 with
            // no byte-order mark and no line-end conversion.
            if (out.failedToOpen() || ! out.writeText (text, false, false, nullptr))
                return false;
            // Flushing inside the scope surfaces a write error before the stream closes and before
            // the temporary can replace the target.
            out.flush();
            if (out.getStatus().failed())
                return false;
        }
        // When this fails the target stays as it was, and the temporary is deleted as it leaves
        // scope.
        return temporary.overwriteTargetFileWithTemporary();
    }

    bool replaceFileWithText (const juce::File& file, const juce::String& text)
    {
        return replaceFileWithBytesOf (file, withCrLf (text));
    }

    // A preset file's text as the loader reads it: no larger than a preset file may be, and XML.
    std::unique_ptr<juce::XmlElement> presetXmlFromText (const char* text, size_t size)
    {
        // The size is compared as 64-bit before the cast to int, so an oversized block never wraps
        // to a small or negative length.
        if ((juce::int64) size > corvane::presets::maximumPresetFileBytes)
            return nullptr;
        return corvane::presets::parseXmlText (text, (int) size);
    }
} // namespace

WorkflowActions::WorkflowActions (CorvaneAudioProcessor& processorToUse)
    : processor (processorToUse), rng (std::random_device {}())
{
    // A and B start as equal copies of the state, so hasBothSnapshots is true from the start and a
    // morph changes nothing until one is captured again.
    snapshotA = processor.apvts.copyState();
    snapshotB = snapshotA.createCopy();
}

//==================================================================================================
bool WorkflowActions::undo()
{
    processor.undoSteps.commit(); // an edit the tree has not written down yet is the one to undo
    // canUndo is checked first, so an empty history gives false without calling undo.
    return processor.undoManager.canUndo() && processor.undoManager.undo();
}

bool WorkflowActions::redo()
{
    // As in undo, pending parameter values are written in first, so redo sees the current history.
    processor.undoSteps.commit();
    return processor.undoManager.canRedo() && processor.undoManager.redo();
}
bool WorkflowActions::canUndo() const { return processor.undoManager.canUndo(); }
bool WorkflowActions::canRedo() const { return processor.undoManager.canRedo(); }

//==================================================================================================
void WorkflowActions::captureSnapshot (bool a) { (a ? snapshotA : snapshotB) = processor.apvts.copyState(); }

bool WorkflowActions::recallSnapshot (bool a)
{
    const auto& snapshot = a ? snapshotA : snapshotB;
    if (! snapshot.isValid())
        return false;
    // A copy goes in, so later edits to the live state leave the stored snapshot unchanged for
    // another recall.
    processor.apvts.replaceState (snapshot.createCopy());
    return true;
}

bool WorkflowActions::hasSnapshot (bool a) const { return (a ? snapshotA : snapshotB).isValid(); }
bool WorkflowActions::hasBothSnapshots() const { return snapshotA.isValid() && snapshotB.isValid(); }

bool WorkflowActions::morphSnapshots (float amount)
{
    namespace ids = corvane::presets::ids;
    if (! hasBothSnapshots())
        return false;

    // An amount of 1.5 is cut to 1, giving B's values exactly with no overshoot.
    const auto t = juce::jlimit (0.0f, 1.0f, amount);
    // While oneStep lives, the gesture begins from setWithGesture do not open new steps, so the
    // whole morph undoes at once.
    const corvane::UndoSteps::Batch oneStep (processor.undoSteps);
    for (const auto& from : snapshotA)
    {
        if (! from.hasProperty (ids::id) || ! from.hasProperty (ids::value))
            continue;

        const auto identifier = from[ids::id].toString();
        const auto to = snapshotB.getChildWithProperty (ids::id, identifier);
        auto* parameter = processor.apvts.getParameter (identifier);
        // A parameter absent from B, or no longer in the tree, keeps its current value.
        if (! to.hasProperty (ids::value) || parameter == nullptr)
            continue;

        const auto a = static_cast<float> (from[ids::value]);
        const auto b = static_cast<float> (to[ids::value]);
        // Values are blended in plain units before conversion: from 100 to 200 at t = 0.25 gives
        // 125.
        setWithGesture (*parameter, a + (b - a) * t);
    }
    return true;
}

//==================================================================================================
float WorkflowActions::nextUnit() { return (float) (rng() >> 8) * (1.0f / 16777216.0f); }

void WorkflowActions::setWithGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    // The gesture around the change lets UndoSteps and the host treat it as one finished edit.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    parameter.endChangeGesture();
}

void WorkflowActions::runRandomStep (const RandomStep& step)
{
    if (step.draw == Draw::unit)
    {
        const auto u = nextUnit();
        if (auto* parameter = processor.apvts.getParameter (step.parameterId))
            setWithGesture (*parameter, u * step.span + step.offset);
        return;
    }

    // A choice draw needs an AudioParameterChoice; any other type, or an unknown id, skips the
    // step.
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (step.parameterId));
    if (choice == nullptr)
        return;

    const auto count = choice->choices.size();
    // With fewer than two choices the index is 0, so uniform_int_distribution is never given the
    // empty range 0..-1.
    const auto index = count < 2 ? 0 : std::uniform_int_distribution<int> (0, count - 1) (rng);
    setWithGesture (*choice, (float) index);
}

bool WorkflowActions::randomise (const juce::String& scope)
{
    using S = RandomStep;
    static const S osc[] = { { "osc1Wave", Draw::choice },           { "osc2Wave", Draw::choice },
                             { "osc1DcwDepth", Draw::unit, 0.9f },   { "osc2DcwDepth", Draw::unit, 0.9f },
                             { "osc2Detune", Draw::unit, 36, -18 },  { "reeseBeat", Draw::unit, 8 },
                             { "reeseSpread", Draw::unit, 0.65f },   { "pdMorphAmount", Draw::unit, 0.6f } };
    static const S filter[] = { { "filterModel", Draw::choice },
                                { "filterCutoff", Draw::unit, 11880, 120 },
                                { "filterReso", Draw::unit, 0.72f },
                                { "filterEnvAmount", Draw::unit, 50, -18 } };
    static const S drive[] = { { "driveMode", Draw::choice },         { "drive", Draw::unit, 18 },
                               { "driveMix", Draw::unit, 0.55f, 0.45f }, { "feedbackAmount", Draw::unit, 0.35f },
                               { "feedbackTone", Draw::unit, 8820, 180 } };
    static const S movement[] = { { "lfo1Shape", Draw::choice },       { "lfo1Rate", Draw::unit, 11.88f, 0.12f },
                                  { "lfo1Depth", Draw::unit, 1 },      { "mod2Target1Depth", Draw::unit, 1, -0.5f },
                                  { "mod3Target1Depth", Draw::unit, 1, -0.5f }, { "mod4Target1Depth", Draw::unit, 1, -0.5f },
                                  { "mod5Target1Depth", Draw::unit, 1, -0.5f }, { "mod6Target1Depth", Draw::unit, 1, -0.5f },
                                  { "mod7Target1Depth", Draw::unit, 1, -0.5f }, { "mod8Target1Depth", Draw::unit, 1, -0.5f } };

    // An unknown scope is refused before the batch opens, so it adds no undo step.
    if (scope != "full" && scope != "osc" && scope != "filter" && scope != "drive" && scope != "movement")
        return false;

    // Every parameter changed below, even all four groups under "full", undoes as one step.
    const corvane::UndoSteps::Batch oneStep (processor.undoSteps);
    const auto run = [this] (const auto& group)
    {
        for (const auto& step : group)
            runRandomStep (step);
    };

    if (scope == "full")
    {
        run (osc);
        run (filter);
        run (drive);
        run (movement);
    }
    else if (scope == "osc")
        run (osc);
    else if (scope == "filter")
        run (filter);
    else if (scope == "drive")
        run (drive);
    else if (scope == "movement")
        run (movement);

    return true;
}

//==================================================================================================
bool WorkflowActions::loadPresetFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    juce::MemoryBlock bytes;
    if (! corvane::presets::readPresetFileBytes (file, bytes))
        return false;

    const auto xml = presetXmlFromText (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // When the XML is refused, the preset's name and source stay as they were.
    if (xml == nullptr || ! processor.applyPresetXml (*xml))
        return false;

    // A stored display name wins; without one, the file's stem names the preset, with any bytes
    // that are not UTF-8 shown as '?'.
    const auto name = xml->hasAttribute (corvane::presets::ids::displayName.toString())
                          ? xml->getStringAttribute (corvane::presets::ids::displayName.toString())
                          : corvane::files::readableFileStem (file);
    processor.setPresetInfo (name, corvane::presets::userSourcePrefix + file.getFullPathName());
    return true;
}

bool WorkflowActions::saveUserPreset (const juce::String& name)
{
    const auto folder = userPresetFolder();
    // The folder is created on first save; if that fails, nothing is written.
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;

    // Names that sanitise alike, such as "a/b" and "a_b", map to the same file, and the later save
    // replaces it.
    const auto file = folder.getChildFile (sanitisePresetFileName (name) + ".xml");
    auto xml = processor.createPresetXml();
    if (xml == nullptr)
        return false;

    xml->setAttribute (corvane::presets::ids::displayName, name);
    // Written only if the loader would take it back: a state from a host may be larger than a preset
    // file may hold, or than the loader takes with the file's name beside it.
    const auto fileText = withCrLf (xml->toString());
    const auto readBack = presetXmlFromText (fileText.toRawUTF8(), fileText.getNumBytesAsUTF8());
    // The text parsed here is exactly the text written, line ends included, so a file is replaced
    // only with bytes the loader has accepted.
    if (readBack == nullptr || ! processor.acceptsPresetXml (*readBack) || ! replaceFileWithBytesOf (file, fileText))
        return false;

    processor.setPresetInfo (name, corvane::presets::userSourcePrefix + file.getFullPathName());
    return true;
}

juce::String WorkflowActions::sanitisePresetFileName (const juce::String& name)
{
    const auto trimmed = name.trim();
    // A blank or all-space name becomes "preset".
    if (trimmed.isEmpty())
        return "preset";

    juce::String result;
    result.preallocateBytes (trimmed.getNumBytesAsUTF8());
    for (auto p = trimmed.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Letters or digits of any script, space, '-', '.' and '_' are kept; any other character
        // becomes '_'.
        const bool kept = isLetterOrDigit (c) || c == ' ' || c == '-' || c == '.' || c == '_';
        result += kept ? c : (juce::juce_wchar) '_';
    }

    // Every name must give a file the user can see and open again on any system: no leading dot
    // (hidden), no trailing dot or space (dropped by Windows), a length every file system takes,
    // and no device name that Windows reserves (which takes a "_" after it).
    constexpr int maxLength = corvane::presets::longestUserPresetFileStem - 1;
    // Leading dots and spaces go before the cut and trailing ones after it, so the cut cannot
    // leave one at the end: "  .my/preset. " gives "my_preset". The limit is one below the longest
    // stem, leaving room for the "_" appended below.
    result = result.trimCharactersAtStart (". ").substring (0, maxLength).trimCharactersAtEnd (". ");
    // A name made only of dots and spaces, such as "...", ends up empty here and becomes "preset".
    if (result.isEmpty())
        return "preset";

    static const juce::StringArray reservedNames { "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                                   "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7",
                                                   "LPT8", "LPT9" };
    // The part before the first dot is compared case-insensitively, so "con.txt" becomes
    // "con.txt_" while "console" stays as it is.
    if (reservedNames.contains (result.upToFirstOccurrenceOf (".", false, false).trimEnd(), true))
        result += "_";
    return result;
}

juce::File WorkflowActions::userPresetFolder() { return corvane::presets::userPresetFolder(); }

namespace
{
RevealInFileManager& installedReveal()
{
    // A function-local static, so whatever setRevealInFileManager installs holds for every later
    // reveal.
    static RevealInFileManager reveal;
    return reveal;
}
} // namespace

void setRevealInFileManager (RevealInFileManager reveal) { installedReveal() = std::move (reveal); }

void revealInFileManager (const juce::File& file)
{
    // When no function is installed (it tests false), the framework's own revealToUser is used.
    if (const auto& reveal = installedReveal())
        reveal (file);
    else
        file.revealToUser();
}

void WorkflowActions::revealUserPresetFolder()
{
    const auto folder = userPresetFolder();
    // The folder is created if missing; one that cannot be made is not revealed.
    if (folder.isDirectory() || folder.createDirectory().wasOk())
        revealInFileManager (folder);
}

juce::File WorkflowActions::themesFolder (const juce::String& templateText)
{
    const auto folder = corvane::presets::corvaneDataFolder().getChildFile ("Themes");
    // The template is written only when this call creates the folder; an existing folder gets
    // none, even one without the template.
    if (! folder.exists() && folder.createDirectory().wasOk())
        replaceFileWithText (folder.getChildFile ("custom-theme-template.json"), templateText);
    return folder;
}
} // namespace corvane::ui
