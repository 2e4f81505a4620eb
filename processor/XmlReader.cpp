#include "processor/XmlReader.h"

#include <pugixml.hpp>

#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace corvane::presets
{
namespace
{
    // Whitespace-only text is kept in pugixml's tree so that runs split by a comment join up as the
    // framework's reader joins them; the attribute values keep their line breaks, as it keeps them too.
    // Document types, declarations and processing instructions are kept as nodes only to be checked.
    constexpr unsigned int parseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_ws_pcdata
                                          | pugi::parse_doctype | pugi::parse_declaration | pugi::parse_pi;

    enum class Scope
    {
        wholeDocument,
        rootOnly
    };

    std::string_view documentText (const char* data, int size)
    {
        if (data == nullptr || size <= 0)
            return {};

        std::string_view text (data, (size_t) size);
        text = text.substr (0, text.find ('\0'));
        if (text.size() >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text.data()))
            text.remove_prefix (3);
        return text;
    }

    bool isValidUtf8 (const char* text) { return juce::CharPointer_UTF8::isValidString (text, std::numeric_limits<int>::max()); }

    /** The next node in document order, counting the levels it goes down or up. */
    pugi::xml_node nextInDocumentOrder (pugi::xml_node node, int& depth)
    {
        if (auto child = node.first_child())
        {
            ++depth;
            return child;
        }
        for (; node.parent(); node = node.parent(), --depth)
            if (auto sibling = node.next_sibling())
                return sibling;
        return {};
    }

    /** No file of ours has a document type or an instruction: only the XML declaration, at the start. */
    bool isForeignMarkup (pugi::xml_node node)
    {
        const auto type = node.type();
        return type == pugi::node_doctype || type == pugi::node_pi
               || (type == pugi::node_declaration && node != node.parent().first_child());
    }

    /** Whether the tree can be built: nothing foreign, nothing beyond the limits, and every value valid
        UTF-8 (a character reference can name a code point that no UTF-8 text holds). */
    bool isAcceptable (const pugi::xml_document& document)
    {
        std::unordered_set<std::string_view> names;
        const auto addName = [&names] (const char* name)
        {
            names.insert (name);
            return (int) names.size() <= xml_limits::distinctNames;
        };

        int nodes = 0, depth = 1;
        for (auto node = document.first_child(); node; node = nextInDocumentOrder (node, depth))
        {
            if (isForeignMarkup (node) || ++nodes > xml_limits::elements || ! isValidUtf8 (node.value()))
                return false;
            if (node.type() != pugi::node_element)
                continue;

            if (depth > xml_limits::nesting || ! addName (node.name()))
                return false;
            int attributes = 0;
            for (auto attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
                if (++attributes > xml_limits::attributesPerElement || ! addName (attribute.name())
                    || ! isValidUtf8 (attribute.value()))
                    return false;
        }
        return true;
    }

    juce::String textOf (const char* utf8) { return juce::String::fromUTF8 (utf8); }

    std::unique_ptr<juce::XmlElement> elementWithAttributes (pugi::xml_node node)
    {
        auto element = std::make_unique<juce::XmlElement> (textOf (node.name()));
        for (auto attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
            element->setAttribute (juce::Identifier (textOf (attribute.name())), textOf (attribute.value()));
        return element;
    }

    struct PendingElement
    {
        pugi::xml_node source;
        juce::XmlElement* target;
    };

    /** Gives `target` the children of `source` as the framework's reader makes them: text runs split
        only by a skipped comment or instruction join up, a run of whitespace alone is dropped, and a
        CDATA section is text of its own. Child elements are queued to receive theirs in turn. */
    void addChildren (const PendingElement& parent, std::vector<PendingElement>& queue)
    {
        std::vector<std::unique_ptr<juce::XmlElement>> children;
        std::string run;
        const auto endTextRun = [&children, &run]
        {
            const auto text = juce::String::fromUTF8 (run.data(), (int) run.size());
            if (text.containsNonWhitespaceChars())
                children.emplace_back (juce::XmlElement::createTextElement (text));
            run.clear();
        };

        for (auto child = parent.source.first_child(); child; child = child.next_sibling())
        {
            if (child.type() == pugi::node_pcdata)
            {
                run += child.value();
            }
            else if (child.type() == pugi::node_cdata)
            {
                endTextRun();
                children.emplace_back (juce::XmlElement::createTextElement (textOf (child.value())));
            }
            else if (child.type() == pugi::node_element)
            {
                endTextRun();
                children.push_back (elementWithAttributes (child));
                queue.push_back ({ child, children.back().get() });
            }
        }
        endTextRun();

        // Prepending from the back keeps the build linear: the framework appends by walking the list.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            parent.target->prependChildElement (child->release());
    }

    std::unique_ptr<juce::XmlElement> read (const char* data, int size, Scope scope)
    {
        const auto text = documentText (data, size);
        if (text.empty() || ! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
            return nullptr;

        pugi::xml_document document;
        if (! document.load_buffer (text.data(), text.size(), parseOptions, pugi::encoding_utf8)
            || ! isAcceptable (document))
            return nullptr;

        auto rootNode = document.first_child();
        while (rootNode && rootNode.type() != pugi::node_element)
            rootNode = rootNode.next_sibling();
        if (! rootNode)
            return nullptr;

        auto root = elementWithAttributes (rootNode);
        if (scope == Scope::wholeDocument)
            for (std::vector<PendingElement> queue { { rootNode, root.get() } }; ! queue.empty();)
            {
                const auto next = queue.back();
                queue.pop_back();
                addChildren (next, queue);
            }
        return root;
    }
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlText (const char* data, int size)
{
    return read (data, size, Scope::wholeDocument);
}

std::unique_ptr<juce::XmlElement> parseXmlRoot (const char* data, int size)
{
    return read (data, size, Scope::rootOnly);
}
} // namespace corvane::presets
