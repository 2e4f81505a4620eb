#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace corvane::presets
{
/** The limits of what the reader takes: none of our documents comes near them (a state is three
    levels deep, with a few hundred elements and some thirty names; a settings file holds one element
    per key). Beyond them a document is refused rather than built. */
namespace xml_limits
{
    inline constexpr int nesting = 64;
    inline constexpr int attributesPerElement = 256;
    inline constexpr int elements = 65536;
    // Every name goes into the framework's string pool, whose insertions take time that grows with its
    // size: a flood of distinct names across many files would take seconds.
    inline constexpr int distinctNames = 128;
} // namespace xml_limits

/** Reads XML that comes from outside the program (host chunks, preset files, settings files) into the
    framework's element tree. The framework's own parser never sees it: the text is parsed in one pass,
    without recursion, by pugixml, which expands no entity but the five predefined ones and numeric
    character references, and the tree is then checked and built without recursion.

    Refused (null): text that is not valid UTF-8 or not well-formed, a document type declaration or a
    processing instruction anywhere (only the XML declaration at the start is taken), and documents
    beyond the limits above. As with the framework's reader, text ends at its first zero byte, a
    byte-order mark is skipped, only the first root element is read, comments are skipped and text
    split by a comment joins up again. */
std::unique_ptr<juce::XmlElement> parseXmlText (const char* data, int size);

/** The same reading and the same refusals, but only the root element with its attributes is built:
    for listings that need no more than the start tag. */
std::unique_ptr<juce::XmlElement> parseXmlRoot (const char* data, int size);
} // namespace corvane::presets
