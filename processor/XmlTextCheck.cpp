#include "processor/XmlTextCheck.h"

#include "processor/XmlReader.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace corvane::presets
{
namespace
{
    // The parser's own classes of characters: its names take any byte from 0x80 up.
    bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    bool isNameStart (char c)
    {
        const auto byte = (unsigned char) c;
        return byte >= 0x80 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || c == '_' || c == ':';
    }

    bool isNameChar (char c) { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    /** Strict UTF-8: no overlong form, no surrogate, nothing past U+10FFFF, no sequence cut short. */
    bool isStrictUtf8 (std::string_view text)
    {
        for (std::size_t i = 0; i < text.size();)
        {
            const auto lead = (unsigned char) text[i];
            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            // The bounds of the second byte are what rule out the overlong forms, the surrogates and
            // what lies past U+10FFFF.
            std::size_t length = 3;
            unsigned char low = 0x80, high = 0xbf;
            if (lead >= 0xc2 && lead <= 0xdf)
                length = 2;
            else if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
            else if (lead == 0xf0)
                length = 4, low = 0x90;
            else if (lead >= 0xf1 && lead <= 0xf3)
                length = 4;
            else if (lead == 0xf4)
                length = 4, high = 0x8f;
            else if (lead < 0xe1 || lead > 0xef)
                return false;

            if (text.size() - i < length || (unsigned char) text[i + 1] < low || (unsigned char) text[i + 1] > high)
                return false;
            for (std::size_t k = 2; k < length; ++k)
                if (((unsigned char) text[i + k] & 0xc0) != 0x80)
                    return false;
            i += length;
        }
        return true;
    }

    char32_t decodeUtf8 (const char* bytes, std::size_t length)
    {
        static constexpr unsigned char leadBits[] = { 0, 0x7f, 0x1f, 0x0f, 0x07 };
        char32_t character = (unsigned char) bytes[0] & leadBits[length];
        for (std::size_t k = 1; k < length; ++k)
            character = (character << 6) | ((unsigned char) bytes[k] & 0x3f);
        return character;
    }

    std::size_t utf8Length (char lead)
    {
        const auto byte = (unsigned char) lead;
        return byte < 0x80 ? 1 : byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
    }

    /** What the framework's writer makes of a character in a value (attributes) or in text: the
        character itself, an entity, or a decimal reference. Line breaks stay as they are in text. */
    long long writtenLength (char32_t c, bool inAttribute)
    {
        static constexpr std::string_view asItself = " .,;:-()_+=?!$#@[]/|*%~{}'\\";
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || (c < 0x80 && asItself.find ((char) c) != std::string_view::npos))
            return 1;
        switch (c)
        {
            case '&': return 5;
            case '"': return 6;
            case '<':
            case '>': return 4;
            case '\n':
            case '\r':
                if (! inAttribute)
                    return 1;
                break;
            default: break;
        }
        long long digits = 1;
        for (auto rest = c / 10; rest > 0; rest /= 10)
            ++digits;
        return 3 + digits;
    }

    int digitValue (char c, bool hex)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        const auto lower = (char) (c | ' ');
        return hex && lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
    }

    /** One pass over a document as the parser reads it with the reader's options, checking what it
        would build: the limits, a name no element repeats, references only to characters UTF-8 text
        can hold, no document type and no instruction, and what the framework's writer would make of
        it. Where the parser would fail, so does the scan, so that the two never read the same bytes
        as different things. */
    class TextScan
    {
    public:
        explicit TextScan (std::string_view textToScan) : text (textToScan) {}

        bool accepts()
        {
            while (at (pos) != 0)
                if (! (at (pos) == '<' ? markup() : textRun()))
                    return false;
            return open.empty() && sawElement && isWithinWrittenLimit();
        }

    private:
        enum class TagEnd
        {
            refused,
            closed, // "/>"
            opened  // ">"
        };

        static constexpr auto nowhere = std::string_view::npos;

        std::string_view text;
        // Text the writer makes no larger (a state the plug-in saved) reads whatever its size.
        const long long writtenLimit = std::max<long long> (xml_limits::writtenBytes, (long long) text.size());
        std::size_t pos = 0;
        // The declaration's attributes end where the parser writes a '/' over the '?' of its "?>".
        std::size_t slashAt = nowhere;
        // The declaration is counted from the start: the writer adds one where the text has none.
        int nodes = 1, attributeCount = 0;
        bool sawDeclaration = false, sawElement = false;
        std::vector<std::string_view> open;
        std::unordered_map<std::string_view, int> nameIndices;
        std::bitset<xml_limits::distinctNames> namesOfThisElement;
        // The writer's text less the bytes read so far: what it makes of the values and texts read
        // (escaped) against their bytes. The rest (names, quotes, brackets) it never makes longer.
        long long writtenGrowth = 0;

        char at (std::size_t i) const { return i == slashAt ? '/' : i < text.size() ? text[i] : '\0'; }

        bool startsWith (std::string_view prefix) const { return text.substr (pos, prefix.size()) == prefix; }

        void skipSpace()
        {
            while (isSpace (at (pos)))
                ++pos;
        }

        std::string_view readName()
        {
            const auto start = pos;
            while (isNameChar (at (pos)))
                ++pos;
            return text.substr (start, pos - start);
        }

        bool addNode() { return ++nodes <= xml_limits::elements; }

        /** The name's place among the document's distinct names; -1 past their limit. */
        int nameIndex (std::string_view name)
        {
            const auto entry = nameIndices.try_emplace (name, (int) nameIndices.size()).first;
            return entry->second < xml_limits::distinctNames ? entry->second : -1;
        }

        bool isWithinWrittenLimit() const { return (long long) pos + writtenGrowth <= writtenLimit; }

        //==========================================================================================
        bool markup()
        {
            ++pos;
            const auto c = at (pos);
            if (isNameStart (c))
                return startTag();
            if (c == '/')
                return endTag();
            if (c == '?')
                return declaration();
            if (c == '!')
                return commentOrCharacterData();
            return false;
        }

        /** Text outside the root is skipped unread, as the parser skips it; inside, it is a node. */
        bool textRun()
        {
            if (open.empty())
            {
                const auto next = text.find ('<', pos);
                pos = next == nowhere ? text.size() : next;
                return true;
            }
            return addNode() && content ('<', false);
        }

        bool startTag()
        {
            const auto name = readName();
            if (! addNode() || (int) open.size() >= xml_limits::nesting || nameIndex (name) < 0)
                return false;
            sawElement = true;

            const auto after = at (pos++);
            auto end = after == '>' ? TagEnd::opened : TagEnd::refused;
            if (after == '/')
                end = at (pos++) == '>' ? TagEnd::closed : TagEnd::refused;
            else if (isSpace (after))
                end = attributes (true);

            if (end == TagEnd::opened)
                open.push_back (name);
            return end != TagEnd::refused;
        }

        bool endTag()
        {
            ++pos;
            if (open.empty())
                return false;
            const auto name = open.back();
            open.pop_back();
            if (readName() != name)
                return false;
            skipSpace();
            return at (pos++) == '>';
        }

        /** Only the XML declaration is taken, and only before everything else: no file of ours holds
            an instruction. */
        bool declaration()
        {
            ++pos;
            if (! isNameStart (at (pos)))
                return false;
            const auto target = readName();
            const auto isXml = target.size() == 3 && (target[0] | ' ') == 'x' && (target[1] | ' ') == 'm'
                               && (target[2] | ' ') == 'l';
            if (! isXml || sawDeclaration || nodes > 1)
                return false;
            sawDeclaration = true;

            const auto after = at (pos++);
            if (after == '?')
                return at (pos++) == '>';
            if (! isSpace (after))
                return false;

            skipSpace();
            const auto end = text.find ("?>", pos);
            if (end == nowhere)
                return false;
            slashAt = end;
            const auto closedThere = attributes (false) == TagEnd::closed && pos == end + 2;
            slashAt = nowhere;
            return closedThere;
        }

        /** A comment is skipped (the parser makes no node of it); character data is a node, and text
            once written. Anything else after "<!" is a document type or no markup at all. */
        bool commentOrCharacterData()
        {
            ++pos;
            if (startsWith ("--"))
            {
                const auto end = text.find ("-->", pos + 2);
                if (end == nowhere)
                    return false;
                pos = end + 3;
                return true;
            }
            if (! startsWith ("[CDATA[") || ! addNode())
                return false;
            pos += 7;
            const auto end = text.find ("]]>", pos);
            if (end == nowhere)
                return false;
            while (pos < end)
                if (! countCharacter (decodedAt (utf8Length (at (pos))), false))
                    return false;
            pos += 3;
            return true;
        }

        //==========================================================================================
        /** The attributes of a start tag, or of the declaration, up to the tag's end. */
        TagEnd attributes (bool ofElement)
        {
            namesOfThisElement.reset();
            for (;;)
            {
                skipSpace();
                const auto c = at (pos);
                if (isNameStart (c))
                {
                    if (! attribute (ofElement))
                        return TagEnd::refused;
                    continue;
                }
                ++pos;
                if (c == '>')
                    return TagEnd::opened;
                return c == '/' && at (pos++) == '>' ? TagEnd::closed : TagEnd::refused;
            }
        }

        bool attribute (bool ofElement)
        {
            const auto name = readName();
            if (ofElement && (++attributeCount > xml_limits::attributes || ! isNewNameOfThisElement (name)))
                return false;

            auto c = at (pos++);
            if (isSpace (c))
            {
                skipSpace();
                c = at (pos++);
            }
            if (c != '=')
                return false;
            skipSpace();
            const auto quote = at (pos++);
            if ((quote != '"' && quote != '\'') || ! content (quote, true))
                return false;
            ++pos;
            return ! isNameStart (at (pos));
        }

        /** An element names each attribute once: the framework would keep only the last. Nor may a name
            start with "base64:", which the framework's tree reads as binary data of whatever size the
            value claims (gigabytes, or a negative size that ends the program); no file of ours has one. */
        bool isNewNameOfThisElement (std::string_view name)
        {
            if (name.substr (0, 7) == "base64:")
                return false;
            const auto index = nameIndex (name);
            if (index < 0 || namesOfThisElement.test ((std::size_t) index))
                return false;
            namesOfThisElement.set ((std::size_t) index);
            return true;
        }

        //==========================================================================================
        /** A value up to its closing quote, or text up to the next tag (or the end). */
        bool content (char end, bool inAttribute)
        {
            for (char c; (c = at (pos)) != end;)
            {
                if (c == 0)
                    return ! inAttribute;
                if (c == '&')
                {
                    if (! reference (inAttribute))
                        return false;
                }
                else if (! countCharacter (decodedAt (utf8Length (c)), inAttribute))
                {
                    return false;
                }
            }
            return true;
        }

        struct Character
        {
            char32_t code;
            std::size_t bytes;
        };

        Character decodedAt (std::size_t length) const
        {
            length = std::min (length, text.size() - pos);
            return { decodeUtf8 (text.data() + pos, length), length };
        }

        bool countCharacter (Character character, bool inAttribute)
        {
            writtenGrowth += writtenLength (character.code, inAttribute) - (long long) character.bytes;
            pos += character.bytes;
            return isWithinWrittenLimit();
        }

        /** At an '&': one of the five entities, or a numeric reference, which must name a character UTF-8
            text can hold (the parser would wrap past 32 bits, end the value at a zero, or write a
            surrogate). Anything else the parser leaves as written, '&' and all. */
        bool reference (bool inAttribute)
        {
            if (at (pos + 1) == '#')
                return numericReference (inAttribute);

            static constexpr std::pair<std::string_view, char32_t> entities[] = {
                { "&amp;", '&' }, { "&apos;", '\'' }, { "&gt;", '>' }, { "&lt;", '<' }, { "&quot;", '"' }
            };
            for (const auto& [entity, named] : entities)
                if (startsWith (entity))
                    return countCharacter ({ named, entity.size() }, inAttribute);
            return countCharacter ({ '&', 1 }, inAttribute);
        }

        bool numericReference (bool inAttribute)
        {
            constexpr char32_t pastUnicode = 0x110000;
            const bool hex = at (pos + 2) == 'x';
            auto end = pos + (hex ? 3 : 2);
            char32_t code = 0;
            for (int digit; (digit = digitValue (at (end), hex)) >= 0; ++end)
                code = std::min<char32_t> (code * (hex ? 16 : 10) + (char32_t) digit, pastUnicode);

            if (end == pos + (hex ? 3 : 2) || at (end) != ';')
                return countCharacter ({ '&', 1 }, inAttribute);
            if (code == 0 || code >= pastUnicode || (code >= 0xd800 && code <= 0xdfff))
                return false;
            return countCharacter ({ code, end + 1 - pos }, inAttribute);
        }
    };
} // namespace

bool isAcceptableXmlText (std::string_view text)
{
    // The scan first, so that a document past a limit is never read to its end; it decodes nothing
    // beyond the text, and what it makes of text that is not UTF-8 is refused here.
    return TextScan (text).accepts() && isStrictUtf8 (text);
}
} // namespace corvane::presets
