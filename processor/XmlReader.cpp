#include "processor/XmlReader.h"

#include "processor/XmlTextCheck.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace corvane::presets
{
namespace
{
    // Whitespace-only text is kept in pugixml's tree so that runs split by a comment join up as the
    // framework's reader joins them; the attribute values keep their line breaks, as it keeps them too.
    // The check before the parse has refused document types and instructions; the options are those
    // it reads the text with.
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
        if (text.empty() || ! isAcceptableXmlText (text))
            return nullptr;

        pugi::xml_document document;
        if (! document.load_buffer (text.data(), text.size(), parseOptions, pugi::encoding_utf8))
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
