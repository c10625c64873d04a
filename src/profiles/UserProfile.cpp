/*
 * Turns a saved profile into XML and back. toXml lays the texts out as an ordinary preset and adds
 * a MYPROFILE element for what a preset has no place for; write puts the result on disk. On the
 * way in, read passes the file's bytes to fromXml, which takes the shared part through the preset
 * reader and then the extra element. Only fromXml calls nameProblem: a profile written without
 * that check is refused when it is read again.
 */
#include "profiles/UserProfile.h"

#include <tinyxml.h>

#include <QSaveFile>

#include "profiles/PresetValues.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileReaders.h"
#include "profiles/XmlFile.h"

namespace {

// Counts tabs and line breaks although escaped writes them as references, so a space beside one
// becomes a reference too.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

// The parser folds every run of blanks into one space and drops blanks at either end of a
// text, but takes a character reference as the character it stands for. So a space is written
// as itself only alone between two other characters, and every other blank or control
// character as a reference.
QByteArray escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&')) {
            out += QLatin1String("&amp;");
        } else if (c == QLatin1Char('<')) {
            out += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
        } else if (c == QLatin1Char(' ')) {
            // The first and last characters never count as alone. In "a b" the space stays; in "a
            // b" each space has a blank neighbour, so both become references and neither is folded
            // away.
            const bool alone = i > 0 && i + 1 < text.size() && !isBlank(text.at(i - 1)) &&
                               !isBlank(text.at(i + 1));
            out += alone ? QStringLiteral(" ") : QStringLiteral("&#32;");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            out += QStringLiteral("&#%1;").arg(c.unicode());
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

// Only the text is escaped: tag goes in as given and must already be a valid element name.
void element(QByteArray &xml, int depth, const char *tag, const QString &text)
{
    xml += QByteArray(2 * depth, ' ') + '<' + tag + '>' + escaped(text) + "</" + tag + ">\n";
}

bool isSizeLeftOut(const QString &resolution)
{
    return resolution.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0 ||
           resolution.compare(QLatin1String("Keep original"), Qt::CaseInsensitive) == 0;
}

const TiXmlElement *childElement(const TiXmlNode *node, const char *tag)
{
    return node ? node->FirstChildElement(tag) : nullptr;
}

} // namespace

QByteArray UserProfile::toXml() const
{
    // The preset's width and height: the part before the last "x" and the part after it.
    QString width = texts.resolution;
    QString height;
    const bool leftOut = isSizeLeftOut(texts.resolution);
    if (!leftOut) {
        // Cutting at the last x turns "1280x720" into 1280 and 720. A text without an x, such as
        // "720", stays whole as the width, and the height is then written as an empty element.
        const qsizetype x = texts.resolution.lastIndexOf(QLatin1Char('x'));
        if (x >= 0) {
            width = texts.resolution.left(x);
            height = texts.resolution.mid(x + 1);
        }
    }

    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PRESET>\n";
    element(xml, 1, "NAME", strings.outputFormat);
    xml += "  <VIDEO>\n";
    element(xml, 2, "vCodecD", texts.videoCodec);
    element(xml, 2, "FOURCC", strings.videoCodecArgs);
    element(xml, 2, "fps", texts.frameRate);
    element(xml, 2, "vBitrate", texts.videoBitrate);
    element(xml, 2, "width", width);
    if (!leftOut)
        element(xml, 2, "height", height);
    xml += "  </VIDEO>\n  <AUDIO>\n";
    element(xml, 2, "aCodecD", texts.audioCodec);
    element(xml, 2, "FOURCC", strings.audioCodecArgs);
    element(xml, 2, "aBitrate", texts.audioBitrate);
    element(xml, 2, "aSrate", texts.sampleRate);
    xml += "  </AUDIO>\n  <MYPROFILE>\n";
    element(xml, 2, "TITLE", name);
    element(xml, 2, "BASE", QString::number(baseProfile));
    element(xml, 2, "BASENAME", baseCaption);
    element(xml, 2, "BASETYPE", baseType);
    // Kept unsplit as well, because fromXml prefers this text to the one joined from width and
    // height; what was typed comes back unchanged.
    element(xml, 2, "RESOLUTION", texts.resolution);
    if (!tracks.isEmpty()) {
        xml += "    <TRACKS>\n";
        for (const auto &[tag, text] : {std::pair{"SOUND", tracks.sound}, std::pair{"SUBTITLES", tracks.subtitles},
                                        std::pair{"BURN", tracks.burn}}) {
            if (!text.isEmpty())
                element(xml, 3, tag, text);
        }
        xml += "    </TRACKS>\n";
    }
    if (!picture.isEmpty()) {
        xml += "    <PICTURE>\n";
        // fromXml lower-cases these names again, so only a part named in lower case comes back the
        // same. The temporary bytes behind constData live until the call returns.
        for (const auto &[part, word] : picture)
            element(xml, 3, part.toUpper().toLatin1().constData(), word);
        xml += "    </PICTURE>\n";
    }
    xml += "  </MYPROFILE>\n</PRESET>\n";
    return xml;
}

std::optional<UserProfile> UserProfile::fromXml(const QByteArray &text, QString *detail)
{
    // The document owns the elements reached below, so it has to outlive root and mine; the
    // profile gets copies of their texts.
    TiXmlDocument doc;
    const TiXmlElement *root = XmlFile::parse(doc, text, detail);
    if (!root)
        return std::nullopt;
    PresetValues preset;
    if (!ProfileReaders::readPresetElements(*root, &preset, detail))
        return std::nullopt;
    const TiXmlElement *mine = root->FirstChildElement("MYPROFILE");
    if (!mine) {
        *detail = QStringLiteral("has no <MYPROFILE>: it is a preset, not a profile of one's own");
        return std::nullopt;
    }
    // The other elements of MYPROFILE may be missing; without RESOLUTION the preset's own
    // resolution is used.
    for (const char *tag : {"TITLE", "BASE"}) {
        if (!mine->FirstChildElement(tag)) {
            *detail = QStringLiteral("has no <MYPROFILE/%1>").arg(QString::fromLatin1(tag));
            return std::nullopt;
        }
    }

    UserProfile profile;
    profile.name = XmlFile::textOf(mine->FirstChildElement("TITLE"));
    // A file edited by hand meets the same rules as a typed name, so a title of "7" is refused.
    if (const QString problem = nameProblem(profile.name); !problem.isEmpty()) {
        *detail = QStringLiteral("has a name that cannot be used (%1)").arg(problem);
        return std::nullopt;
    }
    bool isNumber = false;
    // toInt clears isNumber for text such as "abc" or a value too large for an int; -1 parses but
    // fails the range check.
    profile.baseProfile = XmlFile::textOf(mine->FirstChildElement("BASE")).toInt(&isNumber);
    if (!isNumber || profile.baseProfile < 0) {
        *detail = QStringLiteral("has no profile number in <MYPROFILE/BASE>");
        return std::nullopt;
    }
    profile.baseCaption = XmlFile::textOf(childElement(mine, "BASENAME"));
    profile.baseType = XmlFile::textOf(childElement(mine, "BASETYPE"));
    const TiXmlElement *resolution = childElement(mine, "RESOLUTION");
    // Filled by position, and all values are strings: swapping two still compiles and puts, say,
    // the frame rate where the bit rate belongs.
    profile.texts = {
            preset.videoCodec,   resolution ? XmlFile::textOf(resolution) : preset.resolution,
            preset.videoBitrate, preset.frameRate,
            preset.audioCodec,   preset.audioBitrate,
            preset.sampleRate};
    profile.strings = {preset.outputFormat, preset.videoCodecArgs, preset.audioCodecArgs};
    if (const TiXmlElement *tracks = childElement(mine, "TRACKS")) {
        profile.tracks.sound = XmlFile::textOf(childElement(tracks, "SOUND"));
        profile.tracks.subtitles = XmlFile::textOf(childElement(tracks, "SUBTITLES"));
        profile.tracks.burn = XmlFile::textOf(childElement(tracks, "BURN"));
    }
    if (const TiXmlElement *picture = childElement(mine, "PICTURE")) {
        // Every child element is kept in file order, repeated names included.
        for (const TiXmlElement *part = picture->FirstChildElement(); part;
             part = part->NextSiblingElement()) {
            profile.picture.append({QString::fromUtf8(part->Value()).toLower(), XmlFile::textOf(part)});
        }
    }
    return profile;
}

std::optional<UserProfile> UserProfile::read(const QString &path, QString *detail)
{
    const std::optional<QByteArray> text = XmlFile::read(path, detail);
    return text ? fromXml(*text, detail) : std::nullopt;
}

// QSaveFile collects the bytes in a temporary file and replaces path only on commit, so an earlier
// profile there survives a failed save.
bool UserProfile::write(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray xml = toXml();
    // A short write skips the commit.
    if (file.write(xml) != xml.size() || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// Returns an empty string for a usable name, otherwise the message of the first rule broken. So
// blanks alone bring the request for a name, and a trailing tab is reported as a control
// character, not as an outer blank.
QString UserProfile::nameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Please type a name for the profile.");
    if (name.size() > maxNameLength)
        return QStringLiteral("The name is too long: a profile's name has at most %1 characters.")
                .arg(maxNameLength);
    for (const QChar c : name) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return QStringLiteral("A profile's name cannot hold tabs, line breaks or other "
                                  "control characters.");
    }
    if (name != name.trimmed())
        return QStringLiteral("A profile's name cannot begin or end with a blank.");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("A profile's name cannot hold \"/\" or \"\\\".");
    // The command line takes a number or a caption for one of the program's profiles first.
    bool isNumber = false;
    // A 64-bit parse also catches numbers beyond the int range, such as 3000000000, and signed
    // ones such as -5.
    name.toLongLong(&isNumber);
    if (isNumber)
        return QStringLiteral("A profile's name cannot be a number alone: numbers stand for the "
                              "program's profiles.");
    // find ignores letter case, so "IPHONE 4" is refused too; the message shows the program's own
    // spelling.
    if (const int builtIn = ProfileNames::find(name); builtIn >= 0)
        return QStringLiteral("\"%1\" is the name of one of the program's profiles. Please "
                              "choose another name.")
                .arg(ProfileNames::caption(builtIn));
    return {};
}
