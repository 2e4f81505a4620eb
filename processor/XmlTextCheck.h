#pragma once

#include <string_view>

namespace corvane::presets
{
/** Whether the reader may build a tree from a document's text (see parseXmlText): one pass over the
    raw text, before anything is built, that stops at the first thing it refuses. `text` is the
    document without its byte-order mark, ending before its first zero byte. */
bool isAcceptableXmlText (std::string_view text);
} // namespace corvane::presets
