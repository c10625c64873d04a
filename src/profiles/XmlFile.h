#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

class TiXmlDocument;
class TiXmlElement;

/**
 * Parsing the program's XML files with TinyXML, for the data files and the user's own
 * profiles alike: the text is made safe for the parser first (a cut or damaged file must
 * never be read past its end, a hostile one never run the parser out of memory or stack), and
 * a fault is described with its line and column as a phrase that completes "The file ... ":
 * "is empty", "is not valid XML (line 3, column 7: ...)", "has no root element", "is too large
 * (...)", "nests its elements too deeply (...)".
 */
namespace XmlFile {

/// The most that is read of one file. The data and preset files are a few KB (the largest
/// 36 KB) and a profile of one's own 1 KB: a thousand times that is room for any hand edit.
constexpr qsizetype MaxBytes = 4 * 1024 * 1024;
/// The deepest nesting of elements taken. The program's files nest 7 deep; the parser
/// descends once per level, and tens of thousands of levels end the program on any stack.
constexpr int MaxDepth = 64;

/// Parses text into doc and returns its root, or nullptr with *detail saying why.
const TiXmlElement *parse(TiXmlDocument &doc, QByteArray text, QString *detail);

/// Reads the file at path (at most MaxBytes of it, or says it is too large); the text, or
/// nothing with *detail: "cannot be opened", "cannot be read", "is too large (...)".
std::optional<QByteArray> read(const QString &path, QString *detail);

/// Reads the file at path and parses it; "cannot be opened" when it cannot be read.
const TiXmlElement *load(TiXmlDocument &doc, const QString &path, QString *detail);

/// The text of an element (its first child, when that is text) as UTF-8; empty when none.
QString textOf(const TiXmlElement *element);

} // namespace XmlFile
