#include "processor/XmlReader.h"

#include "processor/XmlTextCheck.h"

#include <pugixml.hpp>

#include <algorithm>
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

    /** The attributes a tree takes: all of them, or those an excerpt names. */
    using AttributeNames = const std::vector<std::string>*;

    void addAttributes (pugi::xml_node node, juce::XmlElement& element, AttributeNames names)
    {
        for (auto attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
            if (names == nullptr || std::find (names->begin(), names->end(), attribute.name()) != names->end())
                element.setAttribute (juce::Identifier (textOf (attribute.name())), textOf (attribute.value()));
    }

    std::unique_ptr<juce::XmlElement> elementWithAttributes (pugi::xml_node node, AttributeNames names)
    {
        auto element = std::make_unique<juce::XmlElement> (textOf (node.name()));
        addAttributes (node, *element, names);
        return element;
    }

    /** Whether the element's name is one of these, ignoring case as the framework looks elements up. */
    bool isNamed (pugi::xml_node node, const std::vector<std::string>& names)
    {
        const auto name = textOf (node.name());
        return std::any_of (names.begin(), names.end(),
                            [&name] (const std::string& wanted) { return name.equalsIgnoreCase (juce::StringRef (wanted.c_str())); });
    }

    /** Where an excerpt leaves an element's name out (the root's, and those below the children it
        keeps that it does not name), the element takes this one: it holds its text and children in
        place, so that the text of what the excerpt keeps reads as in the whole tree. */
    std::unique_ptr<juce::XmlElement> unnamedElement()
    {
        static const juce::Identifier unnamed ("unnamed");
        return std::make_unique<juce::XmlElement> (unnamed);
    }

    /** An element of the tree below the root: the whole tree's, or an excerpt's. */
    std::unique_ptr<juce::XmlElement> elementFor (pugi::xml_node node, const XmlExcerpt* excerpt)
    {
        if (excerpt == nullptr)
            return elementWithAttributes (node, nullptr);
        return isNamed (node, excerpt->descendants) ? elementWithAttributes (node, &excerpt->childAttributes) : unnamedElement();
    }

    struct PendingElement
    {
        pugi::xml_node source;
        juce::XmlElement* target;
    };

    /** Prepending from the back keeps the build linear: the framework appends by walking the list. */
    void adoptChildren (juce::XmlElement& parent, std::vector<std::unique_ptr<juce::XmlElement>>& children)
    {
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            parent.prependChildElement (child->release());
    }

    /** Gives `target` the children of `source` as the framework's reader makes them: text runs split
        only by a skipped comment join up, a run of whitespace alone is dropped, and a CDATA section is
        text of its own. Child elements are queued to receive theirs in turn. */
    void addChildren (const PendingElement& parent, std::vector<PendingElement>& queue, const XmlExcerpt* excerpt)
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
                children.push_back (elementFor (child, excerpt));
                queue.push_back ({ child, children.back().get() });
            }
        }
        endTextRun();
        adoptChildren (*parent.target, children);
    }

    void addDescendants (std::vector<PendingElement> queue, const XmlExcerpt* excerpt)
    {
        while (! queue.empty())
        {
            const auto next = queue.back();
            queue.pop_back();
            addChildren (next, queue, excerpt);
        }
    }

    /** The root's children the excerpt names, each with its text and the attributes the excerpt names. */
    void addExcerptedChildren (pugi::xml_node rootNode, juce::XmlElement& root, const XmlExcerpt& excerpt)
    {
        std::vector<std::unique_ptr<juce::XmlElement>> children;
        std::vector<PendingElement> queue;
        for (auto child = rootNode.first_child(); child; child = child.next_sibling())
        {
            if (child.type() != pugi::node_element || ! isNamed (child, excerpt.children))
                continue;
            children.push_back (elementWithAttributes (child, &excerpt.childAttributes));
            queue.push_back ({ child, children.back().get() });
        }
        adoptChildren (root, children);
        addDescendants (std::move (queue), &excerpt);
    }

    /** The root element of the text, checked and parsed; none where the text is refused. */
    pugi::xml_node parsedRoot (const char* data, int size, pugi::xml_document& document)
    {
        const auto text = documentText (data, size);
        if (text.empty() || ! isAcceptableXmlText (text)
            || ! document.load_buffer (text.data(), text.size(), parseOptions, pugi::encoding_utf8))
            return {};

        auto node = document.first_child();
        while (node && node.type() != pugi::node_element)
            node = node.next_sibling();
        return node;
    }
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlText (const char* data, int size)
{
    pugi::xml_document document;
    const auto rootNode = parsedRoot (data, size, document);
    if (! rootNode)
        return nullptr;

    auto root = elementWithAttributes (rootNode, nullptr);
    addDescendants ({ { rootNode, root.get() } }, nullptr);
    return root;
}

std::unique_ptr<juce::XmlElement> parseXmlExcerpt (const char* data, int size, const XmlExcerpt& excerpt)
{
    pugi::xml_document document;
    const auto rootNode = parsedRoot (data, size, document);
    if (! rootNode)
        return nullptr;

    auto root = unnamedElement();
    addAttributes (rootNode, *root, &excerpt.rootAttributes);
    addExcerptedChildren (rootNode, *root, excerpt);
    return root;
}
} // namespace corvane::presets
