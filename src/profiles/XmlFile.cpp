#include "profiles/XmlFile.h"

#include <cctype>

#include <tinyxml.h>

#include <QFile>

#include "profiles/XmlNesting.h"

namespace XmlFile {

namespace {

// TinyXML steps over the rest of a multi-byte character without looking, so a text that
// ends inside one (a cut or damaged file) would be read on past its end. The file is read
// here as TinyXML's own loader reads it, up to the first zero byte with its line ends made
// '\n', and handed over with zero bytes behind it for such a step to land on.
constexpr qsizetype kParserSlack = 8;

struct TextPlace
{
    int line = 1;
    int column = 1;
};

// The place of byte `end` in text, counted as TinyXML counts the places of its errors: lines
// from 1, characters (not bytes) from 1, tabs to the next stop, byte order marks taking no room.
TextPlace placeOf(const QByteArray &text, qsizetype end, int tabSize)
{
    TextPlace place;
    int column = 0;
    for (qsizetype i = 0; i < end;) {
        const auto byte = uchar(text.at(i));
        if (byte == '\n') {
            ++place.line;
            column = 0;
            ++i;
        } else if (byte == '\t') {
            column = tabSize > 0 ? (column / tabSize + 1) * tabSize : column + 1;
            ++i;
        } else if (byte == 0xEF && text.mid(i, 3) == "\xEF\xBB\xBF") {
            i += 3;
        } else {
            // A lead byte and the continuation bytes behind it make one character.
            ++i;
            while (i < end && (uchar(text.at(i)) & 0xC0) == 0x80)
                ++i;
            ++column;
        }
    }
    place.column = column + 1;
    return place;
}

// TinyXML places most errors itself. Those it finds when the text runs out inside an
// element (a cut file) come without a place; they lie at the end of the text. A text with
// no markup at all is faulty where its first non-blank character stands.
TextPlace errorPlace(const TiXmlDocument &doc, const QByteArray &paddedText)
{
    if (doc.ErrorRow() > 0)
        return {doc.ErrorRow(), doc.ErrorCol()};
    const qsizetype end =
            paddedText.indexOf('\0') < 0 ? paddedText.size() : paddedText.indexOf('\0');
    qsizetype at = end;
    if (doc.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY) {
        at = 0;
        while (at < end && std::isspace(uchar(paddedText.at(at))))
            ++at;
    }
    return placeOf(paddedText, at, doc.TabSize());
}

QString tooLarge()
{
    return QStringLiteral("is too large (more than the %1 MB read of such a file)")
            .arg(MaxBytes / (1024 * 1024));
}

} // namespace

const TiXmlElement *parse(TiXmlDocument &doc, QByteArray text, QString *detail)
{
    if (text.size() > MaxBytes) {
        *detail = tooLarge();
        return nullptr;
    }
    if (text.trimmed().isEmpty()) {
        *detail = QStringLiteral("is empty");
        return nullptr;
    }
    if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
        text.truncate(zero);
    text.replace("\r\n", "\n").replace('\r', '\n');
    text.append(kParserSlack, '\0');
    if (XmlNesting::depth(text, MaxDepth) > MaxDepth) {
        *detail =
                QStringLiteral("nests its elements too deeply (more than %1 levels)").arg(MaxDepth);
        return nullptr;
    }

    // The program's files are written in UTF-8, so character references come out as UTF-8 too.
    doc.Parse(text.constData(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        const TextPlace place = errorPlace(doc, text);
        *detail = QStringLiteral("is not valid XML (line %1, column %2: %3)")
                          .arg(place.line)
                          .arg(place.column)
                          .arg(QString::fromUtf8(doc.ErrorDesc()));
        return nullptr;
    }
    const TiXmlElement *root = doc.FirstChildElement();
    if (!root)
        *detail = QStringLiteral("has no root element");
    return root;
}

std::optional<QByteArray> read(const QString &path, QString *detail)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *detail = QStringLiteral("cannot be opened");
        return std::nullopt;
    }
    // No further than one byte past the bound, whatever size the file claims (a device
    // claims none).
    QByteArray text = file.read(MaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *detail = QStringLiteral("cannot be read");
        return std::nullopt;
    }
    if (text.size() > MaxBytes) {
        *detail = tooLarge();
        return std::nullopt;
    }
    return text;
}

const TiXmlElement *load(TiXmlDocument &doc, const QString &path, QString *detail)
{
    std::optional<QByteArray> text = read(path, detail);
    if (!text) {
        // The data files' readers have always said this of a file that fails to read too.
        if (*detail == QLatin1String("cannot be read"))
            *detail = QStringLiteral("cannot be opened");
        return nullptr;
    }
    return parse(doc, std::move(*text), detail);
}

QString textOf(const TiXmlElement *element)
{
    const char *text = element ? element->GetText() : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace XmlFile
