// The nesting scan against TinyXML itself: on any text the scan allows, the parser never
// builds elements deeper than the scan found (plus the innermost element, content or not),
// so the bound the readers set before parsing holds.

#include <cstddef>
#include <cstdint>

#include <tinyxml.h>

#include "FuzzCheck.h"
#include "profiles/XmlNesting.h"

namespace {

constexpr int Allowed = 200;

int builtDepth(const TiXmlNode &node)
{
    int deepest = 0;
    for (const TiXmlNode *child = node.FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, builtDepth(*child) + (child->ToElement() ? 1 : 0));
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
        text.truncate(zero);
    const int scanned = XmlNesting::depth(text, Allowed);
    if (scanned > Allowed)
        return 0; // refused: the parser never sees it
    // As the readers hand text over: zero bytes behind it for the parser's steps past its end.
    text.append(8, '\0');
    TiXmlDocument doc;
    doc.Parse(text.constData(), nullptr, TIXML_ENCODING_UTF8);
    FUZZ_CHECK(builtDepth(doc) <= scanned + 1);
    return 0;
}
