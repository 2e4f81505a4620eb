// Writes the fuzz seeds that come from the running instrument into a seeds folder:
//   corvane_fuzz_seed_writer tests/fuzz/seeds
// chunks/: saved states of several factory programs and of an edited instrument, each behind the
//          byte that marks a whole chunk;
// themes/: the built-in theme as a full version 3 template and as version 2, a partial light
//          theme, a legacy flat theme and that legacy theme as its migration exports it;
// theme-tokens/: the editor's exported token theme for each built-in theme, a partial token theme
//          and one with translucent colours;
// settings/: the settings file as the editor writes it and one with the standalone wrapper's keys;
// user-presets/: factory programs saved as user presets, as the editor saves them and with a
//          description and tags in both forms the browser lists.

#include "FuzzSupport.h"
#include "ui/BuiltInThemes.h"
#include "ui/SettingsFile.h"
#include "ui/ThemeFiles.h"
#include "widgets/ThemeJson.h"

#include <iostream>

namespace
{
using namespace halvet::theme;

// Saves the instrument's current state and writes it behind one leading byte of fuzz::wholeChunk.
// The fuzzers read their input's first byte as the reader to use, so this seed reaches them as a
// whole chunk.
void writeChunk (CorvaneAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    juce::MemoryOutputStream seed;
    seed.writeByte ((char) fuzz::wholeChunk);
    seed << chunk;
    file.replaceWithData (seed.getData(), seed.getDataSize());
}

juce::String hexColour (juce::Colour colour)
{
    // toDisplayString (false) gives the six hex digits without alpha, so each colour is written
    // opaque in "#RRGGBB" form.
    return "#" + colour.toDisplayString (false);
}

// Writes one surface style as a JSON object. Its fill and border are written by role name, and the
// shadow level is written by name.
juce::var surfaceJson (const SurfaceStyle& style)
{
    static const char* const shadowNames[] = { "none", "sm", "md", "lg" };
    // The object is handed to a juce::var on return, and the var's reference count owns it from
    // then on.
    auto* object = new juce::DynamicObject();
    object->setProperty ("fill", roleName (style.fill));
    object->setProperty ("border", roleName (style.border));
    // The clamp keeps the index inside the four names. For example, a shadow of 5 is written as
    // "lg" and -1 as "none".
    object->setProperty ("shadow", shadowNames[juce::jlimit (0, 3, style.shadow)]);
    object->setProperty ("radius", style.radius);
    object->setProperty ("stroke", style.stroke);
    object->setProperty ("topLift", style.topLift);
    object->setProperty ("bottomShade", style.bottomShade);
    object->setProperty ("midPoint", style.midPoint);
    object->setProperty ("highlightAlpha", style.highlightAlpha);
    object->setProperty ("recessed", style.recessed);
    return object;
}

// Builds a theme document holding every role in colourRoleTable as a hex colour, under the given
// schema. Surfaces are added only when withSurfaces is set, which separates the version 3 template
// from the version 2 form.
juce::String themeJson (const Theme& theme, const char* schema, bool withSurfaces)
{
    auto* colours = new juce::DynamicObject();
    for (const auto& entry : colourRoleTable)
        colours->setProperty (entry.name, hexColour (theme.colour (entry.role)));

    auto* doc = new juce::DynamicObject();
    doc->setProperty ("schema", schema);
    doc->setProperty ("id", theme.id);
    doc->setProperty ("displayName", theme.displayName);
    doc->setProperty ("variant", theme.dark ? "dark" : "light");
    doc->setProperty ("colors", colours);
    if (withSurfaces)
    {
        auto* surfaces = new juce::DynamicObject();
        for (const auto& entry : surfaceRoleTable)
            surfaces->setProperty (entry.name, surfaceJson (theme.surface (entry.role)));
        doc->setProperty ("surfaces", surfaces);
    }
    return juce::JSON::toString (juce::var (doc));
}

void writeThemes (const juce::File& folder)
{
    const auto builtIn = defaultTheme();
    folder.getChildFile ("template_v3.json").replaceWithText (themeJson (builtIn, "halvet.theme.v3", true));
    folder.getChildFile ("builtin_v2.json").replaceWithText (themeJson (builtIn, "halvet.theme.v2", false));
    // A partial version 3 theme with three colours, one of them eight digits long, and one surface
    // that sets only some of its fields.
    folder.getChildFile ("partial_light_v3.json").replaceWithText (
        R"({"schema":"halvet.theme.v3","id":"paper","displayName":"Paper","variant":"light",)"
        R"("colors":{"surface.base":"#F4F1EA","text.primary":"#1B1B1B","accent.primary":"#D9480FCC"},)"
        R"("surfaces":{"surface.card":{"fill":"surface.raised","shadow":"md","radius":6,"recessed":true}}})");

    const juce::String legacy = R"({"id":"old","displayName":"Old Night","bgGround":"#101214","bgSurface":"#1A1D21",)"
                                R"("accentPrimary":"#FF7A1A","accentModRing":"#3FA9F5","textPrimary":"#EDEDED"})";
    folder.getChildFile ("legacy_v1.json").replaceWithText (legacy);
    // The same legacy text is also written through its migration. Passing nullptr means the
    // migration reports no error text.
    folder.getChildFile ("migrated_v2.json").replaceWithText (migrateV1ToV2 (legacy, nullptr));
}

// exportThemeJson exports the tokens that are applied at that moment, so each built-in theme is
// applied before it is exported. The dark theme is applied again afterwards for the writers that
// follow.
void writeTokenThemes (const juce::File& folder)
{
    for (const auto& theme : corvane::ui::builtInThemes)
    {
        theme.apply();
        folder.getChildFile (juce::String (theme.id) + ".json").replaceWithText (corvane::ui::exportThemeJson());
    }
    corvane::ui::darkTheme().apply();
    // Token themes that leave sections and entries out. One value has no '#', and alpha.json uses
    // eight-digit values with and without it.
    folder.getChildFile ("partial.json").replaceWithText (
        R"({"name":"Half","bg":{"ground":"#101418","panel":"1c2026"},"accent":{"primary":"#ff5a1f"}})");
    folder.getChildFile ("alpha.json").replaceWithText (
        R"({"name":"Glass","bg":{"surface":"#cc20242a"},"control":{"valueBg":"80ff7a1a","valueMark":"#00ffffff"}})");
}

void writeSettings (const juce::File& folder)
{
    namespace keys = corvane::ui::settings_keys;
    // Deleting the file first makes the shared store start empty, so the seed holds only the keys
    // that fill sets. saveIfNeeded then writes it.
    const auto write = [&folder] (const char* name, const std::function<void (juce::PropertiesFile&)>& fill)
    {
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        auto settings = corvane::ui::openSharedSettingsFile (file);
        fill (*settings);
        settings->saveIfNeeded();
    };
    // One value of each kind the editor reads: a number, a flag, a text, an integer and a stored
    // custom theme. It also holds two favourites, one keyed by a user preset path with spaces and
    // an ampersand.
    write ("editor.settings", [] (juce::PropertiesFile& settings)
    {
        settings.setValue (keys::displayScale, 1.25);
        settings.setValue (keys::showTooltips, false);
        settings.setValue (keys::themeName, "custom");
        settings.setValue (keys::themeJson, R"({"name":"Half","bg":{"ground":"#101418"}})");
        settings.setValue (keys::activePage, 2);
        settings.setValue (corvane::ui::favouriteKey ("acid_seq_303"), true);
        settings.setValue (corvane::ui::favouriteKey ("user:/home/me/Corvane/User/Low & Slow.xml"), true);
    });
    // The keys the standalone wrapper keeps: the device setup as nested XML, a mute flag and the
    // instrument's state in base64. One editor key sits beside them.
    write ("standalone.settings", [] (juce::PropertiesFile& settings)
    {
        juce::XmlElement audio ("DEVICESETUP");
        audio.setAttribute ("deviceType", "ALSA");
        audio.setAttribute ("audioOutputDeviceName", "default");
        audio.setAttribute ("audioDeviceRate", 48000.0);
        audio.setAttribute ("audioDeviceBufferSize", 256);
        settings.setValue ("audioSetup", &audio);
        settings.setValue ("shouldMuteInput", true);
        juce::MemoryBlock state;
        // This state is taken before writeUserPresets and writeChunks change programs and
        // parameters.
        fuzz::instrument().getStateInformation (state);
        settings.setValue ("filterState", state.toBase64Encoding());
        settings.setValue (keys::displayScale, 1.0);
    });
}

void writeUserPresets (const juce::File& folder)
{
    auto& processor = fuzz::instrument();
    // The names carry '&', '<' and '>' so the seeds exercise XML escaping. The three saves differ:
    // the first has no description, the second has tags in a single attribute, and the third has
    // tags as child elements.
    const struct { int program; const char* name; bool described; bool tagElements; } saves[] = {
        { 3, "Low & Slow", false, false }, { 40, "Night Bus <Reese>", true, false }, { 90, "Ember Pluck", true, true }
    };
    for (const auto& save : saves)
    {
        processor.setCurrentProgram (save.program);
        auto xml = processor.createPresetXml();
        xml->setAttribute ("displayName", save.name);
        if (save.described)
        {
            xml->createNewChildElement ("description")->addTextElement ("Rolling sub, a touch of drive; made for 174.");
            if (save.tagElements)
            {
                auto* tags = xml->createNewChildElement ("tags");
                for (const auto* tag : { "Bass", "Pluck", "Dark" })
                    tags->createNewChildElement ("tag")->setAttribute ("name", tag);
            }
            else
            {
                // Both ',' and ';' appear as separators in the one attribute.
                xml->setAttribute ("tags", "Bass, Reese; Dark");
            }
        }
        // Only ASCII letters are kept for the file name. For example, "Night Bus <Reese>" is saved
        // as "NightBusReese.xml".
        folder.getChildFile (juce::String (save.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") + ".xml")
            .replaceWithText (xml->toString());
    }
}

void writeChunks (const juce::File& folder)
{
    auto& processor = fuzz::instrument();
    const auto programs = processor.getNumPrograms();
    // The step spreads about six saves across the programs: with 120 programs it is 20, which
    // saves 0, 20 and so on up to 100. jmax keeps the step at 1 when there are fewer than six
    // programs, where programs / 6 is 0 and the loop would never advance.
    for (int program = 0; program < programs; program += juce::jmax (1, programs / 6))
    {
        processor.setCurrentProgram (program);
        writeChunk (processor, folder.getChildFile ("program_" + juce::String (program)));
    }

    // An edited instrument: moved parameters and a different page, as a session would save it.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (std::fmod (parameter->getValue() + 0.37f, 1.0f));
    writeChunk (processor, folder.getChildFile ("edited"));
}
} // namespace

// Takes the seeds folder relative to the working directory and returns 2 on any other argument
// count. The framework is started before the instrument or any file is touched.
int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: corvane_fuzz_seed_writer SEEDS_FOLDER\n";
        return 2;
    }

    fuzz::startFramework();
    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    for (const auto* name : { "chunks", "themes", "theme-tokens", "settings", "user-presets" })
        root.getChildFile (name).createDirectory();
    writeTokenThemes (root.getChildFile ("theme-tokens"));
    writeSettings (root.getChildFile ("settings"));
    writeUserPresets (root.getChildFile ("user-presets"));
    // The chunks are written after the settings and user presets because writeChunks leaves every
    // parameter moved. The theme seeds do not use the instrument, so they can come last.
    writeChunks (root.getChildFile ("chunks"));
    writeThemes (root.getChildFile ("themes"));
    return 0;
}
