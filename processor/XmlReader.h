#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane::presets
{
/** The limits of what the reader takes: none of our documents comes near them (a state is three
    levels deep, with a few hundred elements and some thirty names; a settings file holds one element
    per key). Beyond them a document is refused rather than built. No element names an attribute
    twice, so its attributes stay within the distinct names too. */
namespace xml_limits
{
    inline constexpr int nesting = 64;
    // Nodes: elements, runs of text inside them, character data, and the declaration, counted whether the
    // text has one or not, since the framework's writer adds one to every document it writes.
    inline constexpr int elements = 65536;
    // Attributes of elements, all told: each takes memory many times its text (a full state has some
    // 750, a settings file at most two for each of its values), so that a document of them stays within
    // a few times its size.
    inline constexpr int attributes = 65536;
    // Every name goes into the framework's string pool, whose insertions take time that grows with its
    // size: a flood of distinct names across many files would take seconds.
    inline constexpr int distinctNames = 128;
    // What the framework makes of the document when it writes it back (on one line, escaping as it
    // does: a '"' takes six bytes), unless that is no more than the text itself: a state the plug-in
    // reads must save into a chunk of at most 8 MB that reads again, with room for what a save adds
    // (every parameter, the pattern, the learn map, the editor's state: the largest state is 25 KB).
    // Each writer then checks, whatever the size, that what it writes of the document reads again.
    inline constexpr int writtenBytes = 8 * 1024 * 1024 - 256 * 1024;
} // namespace xml_limits

/** Reads XML that comes from outside the program (host chunks, preset files, settings files) into the
    framework's element tree. The framework's own parser never sees it: the raw text is first checked
    in one pass that stops at the first thing refused, before anything is built; then pugixml parses
    it, without recursion, expanding no entity but the five predefined ones and numeric character
    references, and the tree is built without recursion.

    Refused (null): text that is not strict UTF-8 (no overlong form, no surrogate, nothing past
    U+10FFFF) or not well-formed, a numeric reference to no character UTF-8 text holds (0, a
    surrogate, past U+10FFFF, however many digits), an element naming an attribute twice, an attribute
    named "base64:..." (the framework's tree reads it as binary data of any size it claims), a document
    type declaration or a processing instruction anywhere (only the XML declaration at the start is
    taken), and documents beyond the limits above. As with the framework's reader, text ends at its
    first zero byte, a byte-order mark is skipped, only the first root element is read, comments are
    skipped and text split by a comment joins up again; a '&' or '<' that starts no reference or tag
    inside a value reads as written. */
std::unique_ptr<juce::XmlElement> parseXmlText (const char* data, int size);

/** What a listing or a summary reads of a document: the root's attributes it names, the root's
    children it names with their text, the elements it names at any depth below them, and the
    attributes it names of those children and elements. Element names match ignoring case, as the
    framework looks elements up. */
struct XmlExcerpt
{
    std::vector<std::string> rootAttributes, children, descendants, childAttributes;
};

/** The same reading and the same refusals as parseXmlText, but only the excerpt is built: names it
    leaves out never reach the framework's string pool, so a listing of many files with names of
    their own costs no more than one of files that share their names. The root, and each element
    below a kept child that the excerpt does not name, stands under one name of the reader's own
    with its text and children in place, so that the text of a kept element reads as in the whole
    tree; look elements up only by the names the excerpt gives. */
std::unique_ptr<juce::XmlElement> parseXmlExcerpt (const char* data, int size, const XmlExcerpt& excerpt);
} // namespace corvane::presets
