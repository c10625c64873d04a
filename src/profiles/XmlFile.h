#pragma once

#include <QByteArray>
#include <QString>

class TiXmlDocument;
class TiXmlElement;

/**
 * Parsing the program's XML files with TinyXML, for the data files and the user's own
 * profiles alike: the text is made safe for the parser first (a cut or damaged file must
 * never be read past its end), and a fault is described with its line and column as a
 * phrase that completes "The file ... ": "is empty", "is not valid XML (line 3, column 7:
 * ...)", "has no root element".
 */
namespace XmlFile {

/// Parses text into doc and returns its root, or nullptr with *detail saying why.
const TiXmlElement *parse(TiXmlDocument &doc, QByteArray text, QString *detail);

/// Reads the file at path and parses it; "cannot be opened" when it cannot be read.
const TiXmlElement *load(TiXmlDocument &doc, const QString &path, QString *detail);

/// The text of an element (its first child, when that is text) as UTF-8; empty when none.
QString textOf(const TiXmlElement *element);

} // namespace XmlFile
