#include "profiles/XmlNesting.h"

#include <cctype>
#include <utility>

#include <QVarLengthArray>

namespace XmlNesting {

namespace {

// Where the parser gives up: nothing after it is read.
constexpr qsizetype Stop = -1;

// The bytes TinyXML takes as one character behind a lead byte, whatever they are.
int characterBytes(uchar lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool isWhiteSpace(char c)
{
    return std::isspace(uchar(c)) || c == '\n' || c == '\r';
}

// Every byte from 127 up counts as a letter.
bool isNameStart(char c)
{
    return uchar(c) < 127 ? std::isalpha(uchar(c)) || c == '_' : true;
}

bool isNameCharacter(char c)
{
    return uchar(c) < 127 ? std::isalnum(uchar(c)) || c == '_' || c == '-' || c == '.' || c == ':'
                          : true;
}

/**
 * One pass over the text with the parser's own steps. Each step returns where the parser
 * goes on, or Stop where it reports an error (and so reads no further).
 */
class Scan
{
public:
    Scan(const QByteArray &text, int stopAbove)
        : m_text(text.constData())
        , m_size(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'))
        , m_stopAbove(stopAbove)
    {
    }

    int deepest();

private:
    // The parser reads its text up to the first zero byte; past that, and behind a step that
    // jumped over it, it finds zeros.
    char at(qsizetype i) const { return i >= 0 && i < m_size ? m_text[i] : '\0'; }

    bool startsWith(qsizetype p, const char *tag, bool ignoreCase = false) const;
    qsizetype skipWhiteSpace(qsizetype p) const;
    qsizetype name(qsizetype p) const;
    qsizetype character(qsizetype p) const;
    qsizetype entity(qsizetype p) const;
    qsizetype find(qsizetype p, char c) const;
    qsizetype textEnd(qsizetype p, const char *end, bool trim) const;
    qsizetype attribute(qsizetype p) const;
    qsizetype declaration(qsizetype p) const;
    qsizetype comment(qsizetype p) const;
    qsizetype cdata(qsizetype p) const;
    qsizetype unknown(qsizetype p) const;

    struct ElementStart
    {
        qsizetype next = Stop;
        bool hasContent = false;
        qsizetype nameAt = 0;
        qsizetype nameLength = 0;
    };
    ElementStart elementStart(qsizetype p) const;

    const char *m_text;
    qsizetype m_size;
    int m_stopAbove;
};

bool Scan::startsWith(qsizetype p, const char *tag, bool ignoreCase) const
{
    if (!at(p))
        return false;
    for (; *tag; ++tag, ++p) {
        const char c = at(p);
        if (!c)
            return false;
        if (ignoreCase ? std::tolower(uchar(c)) != std::tolower(uchar(*tag)) : c != *tag)
            return false;
    }
    return true;
}

qsizetype Scan::skipWhiteSpace(qsizetype p) const
{
    if (p == Stop || !at(p))
        return Stop;
    while (at(p)) {
        // Byte order marks and the two non-characters beside them are passed over as blanks.
        if (startsWith(p, "\xEF\xBB\xBF") || startsWith(p, "\xEF\xBF\xBE") ||
            startsWith(p, "\xEF\xBF\xBF")) {
            p += 3;
            continue;
        }
        if (!isWhiteSpace(at(p)))
            break;
        ++p;
    }
    return p;
}

qsizetype Scan::name(qsizetype p) const
{
    if (!at(p) || !isNameStart(at(p)))
        return Stop;
    while (at(p) && isNameCharacter(at(p)))
        ++p;
    return p;
}

qsizetype Scan::character(qsizetype p) const
{
    const int bytes = characterBytes(uchar(at(p)));
    if (bytes > 1)
        return p + bytes;
    return at(p) == '&' ? entity(p) : p + 1;
}

qsizetype Scan::find(qsizetype p, char c) const
{
    for (; at(p); ++p) {
        if (at(p) == c)
            return p;
    }
    return Stop;
}

qsizetype Scan::entity(qsizetype p) const
{
    if (at(p + 1) == '#' && at(p + 2)) {
        // A character reference runs to the next ';', and only digits may stand before it
        // back to the "x" or the "#".
        const bool hex = at(p + 2) == 'x';
        if (hex && !at(p + 3))
            return Stop;
        const qsizetype semicolon = find(p + (hex ? 3 : 2), ';');
        if (semicolon == Stop)
            return Stop;
        for (qsizetype q = semicolon - 1; at(q) != (hex ? 'x' : '#'); --q) {
            const char c = at(q);
            const bool digit = (c >= '0' && c <= '9') ||
                               (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
            if (!digit)
                return Stop;
        }
        return semicolon + 1;
    }
    for (const char *named : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        if (startsWith(p, named))
            return p + qsizetype(qstrlen(named));
    }
    return p + 1;
}

// Where a text up to `end` ends: at the end, or at the end of the whole text.
qsizetype Scan::textEnd(qsizetype p, const char *end, bool trim) const
{
    if (trim) {
        p = skipWhiteSpace(p);
        if (p == Stop)
            return Stop;
    }
    while (at(p) && !startsWith(p, end)) {
        p = trim && isWhiteSpace(at(p)) ? p + 1 : character(p);
        if (p == Stop)
            return Stop;
    }
    return p;
}

qsizetype Scan::attribute(qsizetype p) const
{
    p = name(skipWhiteSpace(p));
    if (p == Stop || !at(p))
        return Stop;
    p = skipWhiteSpace(p);
    if (p == Stop || at(p) != '=')
        return Stop;
    p = skipWhiteSpace(p + 1);
    if (p == Stop)
        return Stop;
    if (at(p) == '\'' || at(p) == '"') {
        const char quote[2] = {at(p), '\0'};
        p = textEnd(p + 1, quote, false);
        return p == Stop ? Stop : p + 1;
    }
    for (; at(p) && !isWhiteSpace(at(p)) && at(p) != '/' && at(p) != '>'; ++p) {
        if (at(p) == '\'' || at(p) == '"')
            return Stop;
    }
    return p;
}

qsizetype Scan::declaration(qsizetype p) const
{
    for (p += 5; at(p);) {
        if (at(p) == '>')
            return p + 1;
        p = skipWhiteSpace(p);
        if (startsWith(p, "version", true) || startsWith(p, "encoding", true) ||
            startsWith(p, "standalone", true)) {
            p = attribute(p);
            if (p == Stop)
                return Stop;
        } else {
            while (at(p) && at(p) != '>' && !isWhiteSpace(at(p)))
                ++p;
        }
    }
    return Stop;
}

qsizetype Scan::comment(qsizetype p) const
{
    for (p += 4; at(p) && !startsWith(p, "-->");)
        ++p;
    return p + 3;
}

qsizetype Scan::cdata(qsizetype p) const
{
    for (p += 9; at(p) && !startsWith(p, "]]>");)
        ++p;
    return p + 3;
}

qsizetype Scan::unknown(qsizetype p) const
{
    for (++p; at(p) && at(p) != '>';)
        ++p;
    return at(p) == '>' ? p + 1 : p;
}

Scan::ElementStart Scan::elementStart(qsizetype p) const
{
    ElementStart start;
    p = skipWhiteSpace(p + 1);
    start.nameAt = p;
    p = name(p);
    if (p == Stop || !at(p))
        return start;
    start.nameLength = p - start.nameAt;
    while (at(p)) {
        p = skipWhiteSpace(p);
        if (p == Stop || !at(p))
            return start;
        if (at(p) == '/') {
            if (at(p + 1) == '>')
                start.next = p + 2;
            return start;
        }
        if (at(p) == '>') {
            start.next = p + 1;
            start.hasContent = true;
            return start;
        }
        p = attribute(p);
        if (p == Stop || !at(p))
            return start;
    }
    return start;
}

int Scan::deepest()
{
    if (!at(0))
        return 0;
    // The elements whose content is being read, by their names (for the end tags).
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 16> open;
    int found = 0;
    for (qsizetype p = 0;;) {
        p = skipWhiteSpace(p);
        if (p == Stop)
            return found;
        if (open.isEmpty()) {
            // The document: nodes one after another, as long as one begins here.
            if (at(p) != '<')
                return found;
        } else if (at(p) != '<') {
            p = textEnd(p, "<", true);
            continue;
        } else if (startsWith(p, "</")) {
            const auto [nameAt, nameLength] = open.back();
            open.removeLast();
            for (qsizetype i = 0; i < nameLength; ++i) {
                if (at(p + 2 + i) != at(nameAt + i))
                    return found;
            }
            p = skipWhiteSpace(p + 2 + nameLength);
            if (p == Stop || at(p) != '>')
                return found;
            ++p;
            continue;
        }

        // A node: what TinyXML takes it for decides how far it reaches.
        if (startsWith(p, "<?xml", true)) {
            p = declaration(p);
        } else if (startsWith(p, "<!--")) {
            p = comment(p);
        } else if (startsWith(p, "<![CDATA[")) {
            p = cdata(p);
        } else if (startsWith(p, "<!") || !isNameStart(at(p + 1))) {
            p = unknown(p);
        } else {
            const ElementStart start = elementStart(p);
            if (start.hasContent) {
                open.append({start.nameAt, start.nameLength});
                found = qMax(found, int(open.size()));
                if (found > m_stopAbove)
                    return found;
            }
            p = start.next;
        }
    }
}

} // namespace

int depth(const QByteArray &text, int stopAbove)
{
    return Scan(text, stopAbove).deepest();
}

} // namespace XmlNesting
