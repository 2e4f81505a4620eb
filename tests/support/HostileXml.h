#pragma once

// XML that no file of ours holds, in the shapes that break XML readers: entity definitions (a
// self-reference, an expansion bomb, an outside file), a processing instruction inside text, nesting far
// beyond ours, an element with more attributes than any of ours, floods of escaped characters and of
// elements, a flood of distinct names, a character reference to no character; values a reader would
// get wrong (references past 32 bits, to 0 or to a surrogate, UTF-8 no writer makes, a repeated
// attribute), binary data of a size the value claims, and text the writer escapes past what a chunk
// holds. Each is built around a document of the reader's own kind (its root, the root's attributes and
// some well-formed content), so that only the hostile part can make it fail. Plain C++ with no
// framework, so the host test programs, which load the built plug-ins, share it.

#include <cstdint>
#include <functional>
#include <ostream>
#include <pthread.h>
#include <string>
#include <vector>

namespace corvane::test
{
struct HostileXml
{
    std::string name;
    std::string text;
    /** True: every reader refuses it and changes nothing. False: a reader may take it (its hostile part
        is inert), or refuse it for its size; either way it reads the well-formed content sanely. */
    bool mustBeRefused;
    /** Builds the text instead, for inputs too large to build at the start of every test program. */
    std::function<std::string()> buildText = {};
    /** True: every reader takes it, for inputs at the very edge of what is read. */
    bool mustBeRead = false;

    std::string input() const { return buildText ? buildText() : text; }

    /** Whether a reader that took the input, or refused it, did as the input allows. */
    bool allows (bool read) const { return read ? ! mustBeRefused : ! mustBeRead; }
};

/** What a test says when a reader did not do as the input allows. */
inline std::string againstItsRow (bool read)
{
    return std::string (read ? "read" : "refused") + ", against what its row in tests/support/HostileXml.h allows";
}

/** Test names show the class, not the bytes. */
inline void PrintTo (const HostileXml& input, std::ostream* out) { *out << input.name; }

struct HostDocument
{
    std::string root;       // "PARAMS"
    std::string attributes; // " displayName=\"Tide\"" (leading space)
    std::string content;    // "<PARAM id=\"filterCutoff\" value=\"440\"/>"
    // How the content's element reads: its tag, the attribute naming it and its name, another name
    // of the same kind, and the attribute holding the value.
    std::string valueTag;       // "PARAM"
    std::string keyAttribute;   // "id"
    std::string key;            // "filterCutoff"
    std::string otherKey;       // "filterResonance"
    std::string valueAttribute; // "value"
};

inline std::string repeated (const std::string& piece, std::size_t count)
{
    // Doubled rather than appended piece by piece, which takes a moment for megabytes of one character.
    const auto bytes = piece.size() * count;
    if (bytes == 0)
        return {};
    std::string text;
    text.reserve (bytes);
    text.append (piece);
    while (text.size() * 2 <= bytes)
        text.append (text);
    text.append (text, 0, bytes - text.size());
    return text;
}

/** An empty element with `count` attributes of one character. */
inline std::string withAttributes (const std::string& tag, int count)
{
    auto element = "<" + tag;
    for (int i = 0; i < count; ++i)
        element += " a" + std::to_string (i) + "=\"1\"";
    return element + "/>";
}

/** Quotes and letters that the framework's writer makes `writtenBytes` of, in a value between single quotes. */
inline std::string quotesWrittenAs (std::size_t writtenBytes)
{
    return std::string (writtenBytes / 6, '"') + std::string (writtenBytes % 6, 'q');
}

/** The hostile classes for one kind of document. The floods take about floodBytes: by default under
    1 MB, the smallest cap of any reader (the settings file's), so that every reader parses them; the
    benchmark runs them at 4 MB too, the cap of a preset file. */
inline std::vector<HostileXml> hostileXmlCases (const HostDocument& document, std::size_t floodBytes = 900 * 1024)
{
    const auto& root = document.root;
    const auto open = "<" + root + document.attributes;
    const auto close = document.content + "</" + root + ">";

    std::string deepOpen, deepClose;
    for (int level = 0; level < 100000; ++level)
    {
        deepOpen += "<a>";
        deepClose += "</a>";
    }

    std::string manyAttributes;
    for (int i = 0; i < 300; ++i)
        manyAttributes += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";

    std::string manyNames;
    for (int i = 0; i < 3000; ++i)
        manyNames += "<v n" + std::to_string (i) + "=\"\"/>";

    // Elements like the content's, each with 120 attributes of one character: within the distinct names,
    // a tree of them would take seventeen times the text.
    const auto manyAttributesEach = withAttributes (document.valueTag, 120);

    const auto bomb = "<!DOCTYPE " + root + " [<!ENTITY e \"" + std::string (64 * 1024, 'x') + "\">]>";

    // An element like the content's, after it: were it read, its value would be the one read.
    const auto after = [&] (const std::string& attributes) { return open + ">" + document.content + "<" + document.valueTag
                                                                    + attributes + "/></" + root + ">"; };
    const auto keyed = [&document] (const std::string& key) { return " " + document.keyAttribute + "=\"" + key + "\""; };
    const auto valued = [&document] (const std::string& value) { return " " + document.valueAttribute + "=\"" + value + "\""; };
    const auto withValue = [&] (const std::string& value) { return after (keyed (document.key) + valued (value)); };

    return {
        { "SelfReferencingEntity", "<!DOCTYPE " + root + " [<!ENTITY a \"&xa;\">]>" + open + " x=\"&a;\">" + close, true },
        { "EntityExpansion", bomb + open + " x=\"" + repeated ("&e;", 400) + "\">" + close, true },
        { "OutsideEntity", "<!DOCTYPE " + root + " [<!ENTITY o SYSTEM \"file:///etc/passwd\">]>" + open + " x=\"&o;\">" + close, true },
        { "BareDocumentType", "<!DOCTYPE " + root + ">" + open + ">" + close, true },
        { "DeepNesting", open + ">" + deepOpen + deepClose + close, true },
        { "ManyAttributes", open + manyAttributes + ">" + close, true },
        { "ElementFlood", open + ">" + repeated ("<a/>", floodBytes / 4) + close, true },
        { "AttributeFlood", open + ">" + repeated (manyAttributesEach, floodBytes / manyAttributesEach.size()) + close, true },
        { "NameFlood", open + ">" + manyNames + close, true },
        { "ReferenceToNoCharacter", open + " x=\"&#x110000;\">" + close, true },
        { "InstructionInsideText", open + "><a>x<?p?>y</a>" + close, true },
        { "UndeclaredEntity", open + " x=\"&u;\">" + close, false },
        // Values that would be read wrong: a reference wrapping past 32 bits, a reference to 0 ending
        // the value, a repeated attribute or key of which the last would win.
        { "ReferencePast32Bits", withValue ("&#x100000035;&#x100000030;&#x100000030;"), true },
        { "ReferenceToZero", withValue ("12&#0;34"), true },
        { "RepeatedValue", after (keyed (document.key) + valued ("1000") + valued ("50")), true },
        { "RepeatedKey", after (keyed (document.key) + keyed (document.otherKey) + valued ("0.5")), true },
        { "ReferenceToSurrogateD800", withValue ("&#xD800;"), true },
        { "ReferenceToSurrogateDFFF", withValue ("&#xDFFF;"), true },
        // UTF-8 that no writer makes: overlong forms and an encoded surrogate, in a value and in a name.
        { "OverlongTwoBytes", withValue ("1\xC0\xBC"), true },
        { "OverlongFourBytes", withValue ("1\xF0\x80\x80\xBC"), true },
        { "OverlongC1", withValue ("1\xC1\xBF"), true },
        { "EncodedSurrogate", withValue ("1\xED\xA0\x80"), true },
        { "OverlongInAName", after (keyed (document.key) + " a\xC0\xA2" "b=\"1\"" + valued ("0.5")), true },
        // Binary data to the framework's tree, of a size the value claims: 2 GB, or less than nothing.
        { "BinaryOfTwoGigabytes", open + " base64:x=\"2147483647.AAAA\">" + close, true },
        { "BinaryOfNegativeSize", open + " base64:x=\"-1.AAAA\">" + close, true },
        // A hand-edited value: a '&' and a '<' that start nothing read as written.
        { "BareAmpersandAndLessThan", after (keyed ("x") + valued ("a & b < c")), false },
        // Text the writer escapes six times over: at 1.4 MB its save would pass what a chunk may hold.
        { "QuotesInSingleQuotes", open + " x='" + std::string (1400 * 1024, '"') + "'>" + close, true },
        { "QuoteFlood", open + " x='" + std::string (floodBytes, '"') + "'>" + close, false },
        // Open tags each followed by a space: a tree of them would take forty times the text.
        { "OpenTagFlood", open + ">" + repeated ("<a> ", floodBytes / 4) + close, true },
        { "AmpersandFlood", open + " x=\"" + repeated ("&amp;", floodBytes / 5) + "\">" + close, false },
        { "CharacterReferenceFlood", open + "><t>" + repeated ("&#65;", floodBytes / 5) + "</t>" + close, false },
    };
}
/** A preset or state, and a settings file with the standalone wrapper's audio set-up. */
inline const HostDocument presetHostDocument { "PARAMS", " displayName=\"Tide\"", R"(<PARAM id="filterCutoff" value="440"/>)",
                                               "PARAM", "id", "filterCutoff", "filterResonance", "value" };
inline const HostDocument settingsHostDocument { "PROPERTIES", "",
                                                 R"(<VALUE name="displayScale" val="1.25"/>)"
                                                 R"(<VALUE name="audioSetup"><DEVICESETUP deviceType="ALSA"/></VALUE>)",
                                                 "VALUE", "name", "displayScale", "showTooltips", "val" };

/** The classes for a settings file, and some of its own: audio set-ups that the standalone wrapper
    would hand to the framework's parser, as an element far bigger than the wrapper ever writes (about
    a second for one of a megabyte) or as escaped text holding an entity that names itself (a crash) or
    an instruction inside text (a hang). */
inline std::vector<HostileXml> hostileSettingsCases (std::size_t floodBytes = 900 * 1024)
{
    auto cases = hostileXmlCases (settingsHostDocument, floodBytes);
    const std::string head = R"(<PROPERTIES><VALUE name="displayScale" val="1.25"/><VALUE name="audioSetup")";
    cases.push_back ({ "AmpersandFloodInAnXmlValue",
                       head + R"(><DEVICESETUP x=")" + repeated ("&amp;", floodBytes / 5) + R"("/></VALUE></PROPERTIES>)", true });
    cases.push_back ({ "EntityInAnXmlValueAsText",
                       head + R"( val="&lt;!DOCTYPE a [&lt;!ENTITY a &quot;&amp;xa;&quot;&gt;]&gt;&lt;DEVICESETUP x=&quot;&amp;a;&quot;/&gt;"/></PROPERTIES>)",
                       true });
    cases.push_back ({ "InstructionInAnXmlValueAsText",
                       head + R"( val="&lt;DEVICESETUP&gt;&lt;a&gt;x&lt;?p?&gt;y&lt;/a&gt;&lt;/DEVICESETUP&gt;"/></PROPERTIES>)", true });
    // Values of raw CJK, which the writer writes as references, two and a half times as long: within the
    // file's cap as read, far past it as saved.
    std::string cjkValues;
    for (int i = 0; i < 3600; ++i)
        cjkValues += "<VALUE name=\"k" + std::to_string (i) + "\" val=\"" + repeated ("\xe4\xbd\x8e", 80) + "\"/>";
    cases.push_back ({ "RawCjkValues", head + R"(><DEVICESETUP deviceType="ALSA"/></VALUE>)" + cjkValues + "</PROPERTIES>", false });
    return cases;
}

/** Documents a reader may take, but only if what the program saves from them reads again, with the same
    values: a root naming attributes of its own beside the names a save adds, exactly as many nodes as a
    state may hold and be read (and one more, refused), text the writer does not grow up to the 8 MiB a
    chunk may hold (or 8 KiB short of it), and floods of attributes the size of a chunk and of a preset
    file. Each is built when a test reads it. */
inline std::vector<HostileXml> savedBackCases (const HostDocument& document)
{
    constexpr std::size_t chunkTextBytes = 8 << 20, presetFileBytes = 4 << 20;
    const auto open = "<" + document.root + document.attributes;
    const auto close = document.content + "</" + document.root + ">";

    const auto namesOfItsOwn = [=]
    {
        std::string names;
        for (int i = 0; i < 120; ++i)
            names += " n" + std::to_string (i) + "=\"\"";
        return open + names + ">" + close;
    };

    // The root's attribute x: the piece over and over, topped up with letters to `bytes` of text in all.
    const auto valueOf = [=] (const std::string& piece, std::size_t bytes)
    {
        return [=]
        {
            const auto valueBytes = bytes - (open.size() + 6 + close.size());
            return open + " x=\"" + repeated (piece, valueBytes / piece.size()) + std::string (valueBytes % piece.size(), 'x') + "\">" + close;
        };
    };

    // As many attributes as the distinct names leave room for.
    const auto attributeFlood = [=, tag = document.valueTag] (std::size_t bytes)
    {
        return [=]
        {
            const auto manyAttributesEach = withAttributes (tag, 123);
            return open + ">" + repeated (manyAttributesEach, (bytes - open.size() - 1 - close.size()) / manyAttributesEach.size()) + close;
        };
    };

    // The root, the content's element and empty elements: as many as a state may hold and be read. A load
    // reckons with the largest save the state could make (largestSaveText), which must read again within
    // the reader's 65,536 nodes: the declaration, the root, an element for each of the 361 parameters (the
    // content's and one for each the document leaves out), 4 macros, 128 pattern steps and 128 learn
    // maps, each kind inside an element of its own, and the editor's state. The edge moves with the
    // parameter count (and with what else that save holds): when a parameter is added or removed, one of
    // these two rows fails, and `parameters` is the number to change.
    constexpr int parameters = 361;
    const auto withEmptyElements = [=] (int count) { return [=] { return open + ">" + repeated ("<a/>", (std::size_t) count) + close; }; };
    const int emptyElementsAtTheEdge = 65536 - (1 + 1 + parameters) - (1 + 4) - (1 + 128) - (1 + 128) - 1;

    return {
        { "NamesOfItsOwn", {}, false, namesOfItsOwn },
        { "NodesAtTheEdge", {}, false, withEmptyElements (emptyElementsAtTheEdge), true },
        { "OneNodePastTheEdge", {}, true, withEmptyElements (emptyElementsAtTheEdge + 1) },
        { "PlainValueOfTheChunksSize", {}, false, valueOf ("x", chunkTextBytes) },
        { "AmpersandsJustUnderTheChunksSize", {}, false, valueOf ("&amp;", chunkTextBytes - 8 * 1024) },
        { "AttributeFloodOfTheChunksSize", {}, false, attributeFlood (chunkTextBytes) },
        { "AttributeFloodOfAPresetFilesSize", {}, false, attributeFlood (presetFileBytes) },
    };
}

/** The names a small user preset of the listing's tests holds: names of its own (each file's differ
    from every other's, scattered through the alphabet), or the names every such file shares. */
inline std::vector<std::string> presetNames (int file, bool namesOfItsOwn)
{
    std::vector<std::string> names;
    auto seed = namesOfItsOwn ? (std::uint32_t) file * 2654435761u + 1u : 1u;
    for (int name = 0; name < 126; ++name)
    {
        seed = seed * 1664525u + 1013904223u;
        names.push_back ("n" + std::to_string (seed >> 8) + "_" + std::to_string (name));
    }
    return names;
}

/** A preset whose root names 110 attributes of its own: the file reads, but with the names a save adds
    its save would name more than a document may, so the instrument refuses to load it. */
inline std::string presetRefusedForItsNames()
{
    std::string text = "<PARAMS displayName=\"Refused\"";
    for (int i = 0; i < 110; ++i)
        text += " a" + std::to_string (i) + "=\"\"";
    return text + R"(><PARAM id="filterCutoff" value="440"/></PARAMS>)";
}

/** A small user preset (some 2.3 KB) whose root names 120 attributes of its presetNames. */
inline std::string presetNamingAttributes (int file, bool namesOfItsOwn)
{
    const auto names = presetNames (file, namesOfItsOwn);
    std::string text = "<PARAMS displayName=\"Listed " + std::to_string (file) + "\"";
    for (std::size_t name = 0; name < 120; ++name)
        text += " " + names[name] + "=\"0.25\"";
    return text + "/>";
}

/** A small user preset (some 4 KB) whose elements are named by its 126 presetNames, all but the list's
    <tags>: the root, and inside <tags> five chains of 25 nested elements, each chain holding a tag. */
inline std::string presetNamingElements (int file, bool namesOfItsOwn)
{
    const auto names = presetNames (file, namesOfItsOwn);
    std::string text = "<" + names[0] + " displayName=\"Listed " + std::to_string (file) + "\"><tags>";
    for (std::size_t chain = 1; chain < names.size(); chain += 25)
    {
        for (auto name = chain; name < chain + 25; ++name)
            text += "<" + names[name] + ">";
        text += "wide;";
        for (auto name = chain + 25; name-- > chain;)
            text += "</" + names[name] + ">";
    }
    return text + "</tags></" + names[0] + ">";
}

/** Runs the work on a thread with a 1 MB stack, as a host's worker thread may have, and waits for it;
    false when no such thread could be started (the work did not run). */
[[nodiscard]] inline bool runOnHostSizedStack (const std::function<void()>& work)
{
    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, 1 << 20);
    pthread_t thread;
    const auto body = [] (void* task) -> void*
    {
        (*static_cast<const std::function<void()>*> (task))();
        return nullptr;
    };
    const bool started = pthread_create (&thread, &attributes, body, const_cast<std::function<void()>*> (&work)) == 0;
    if (started)
        pthread_join (thread, nullptr);
    pthread_attr_destroy (&attributes);
    return started;
}
} // namespace corvane::test
