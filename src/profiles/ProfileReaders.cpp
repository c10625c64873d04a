/*
 * Reads the XML data files with TinyXML and hands their contents on as plain values, catalogue
 * entries or list rows. The readers that open a file go through loadRoot, which reports a failed
 * load, and then pick out children by tag. The parsed document is a local of the reader, so texts
 * are copied out before it returns and no element pointer may be kept. ApplyPreset builds on
 * ReadPreset and touches the lists and strings only after the whole preset has been read.
 */
#include "profiles/ProfileReaders.h"

#include <tinyxml.h>

#include "platform/PlatformPaths.h"
#include "profiles/DataFileProblems.h"
#include "profiles/OptionList.h"
#include "profiles/ProfileStrings.h"
#include "profiles/XmlFile.h"

namespace ProfileReaders {

namespace {

// The collector is optional. Without one the detail is dropped, and the caller learns of the fault
// only from the return value.
void report(DataFileProblems *problems, const QString &path, const QString &detail)
{
    if (problems)
        problems->report(path, detail);
}

// Loads the document and finds its root; reports why not when it cannot.
const TiXmlElement *loadRoot(TiXmlDocument &doc, const QString &path, DataFileProblems *problems)
{
    // The document belongs to the caller because the returned element lives inside it; the pointer
    // is good only as long as doc is.
    QString detail;
    const TiXmlElement *root = XmlFile::load(doc, path, &detail);
    if (!root)
        report(problems, path, detail);
    return root;
}

using XmlFile::textOf;

// The entries of a value list such as BITRATES/BITRATE below parent.
QStringList valueList(const TiXmlNode *parent, const char *listTag, const char *valueTag)
{
    // The handle passes a null along at each step, so a null parent, a missing list or a list
    // without values all give an empty result rather than an error. The cast is there because the
    // handle takes a non-const node; nothing is modified through it.
    QStringList values;
    const TiXmlElement *value = TiXmlHandle(const_cast<TiXmlNode *>(parent))
                                        .FirstChild(listTag)
                                        .FirstChild(valueTag)
                                        .ToElement();
    for (; value; value = value->NextSiblingElement())
        values.append(textOf(value));
    return values;
}

void appendAll(OptionList *list, const QStringList &values)
{
    // Adds to what the list holds, so a caller that wants a fresh list clears it first.
    for (const QString &value : values)
        list->append(value);
}

QString lineOf(const TiXmlNode *node)
{
    return QStringLiteral("line %1").arg(node->Row());
}

// Walks a codec sequence (VIDEO/VIDEOCODECS/VIDEOCODEC...): the first node with the codec
// tag and every later sibling node. False at the first node without NAME or FOURCC.
template<typename Entry, typename ReadLists>
bool readCodecs(const TiXmlNode *type, const char *partTag, const char *listTag,
                const char *codecTag, std::vector<Entry> &codecs, const QString &path,
                DataFileProblems *problems, ReadLists readLists)
{
    // A type that lacks the part, the list or the first codec gives a null node here. The loop
    // then does not run and the result is true with no codecs added.
    const TiXmlNode *node = TiXmlHandle(const_cast<TiXmlNode *>(type))
                                    .FirstChild(partTag)
                                    .FirstChild(listTag)
                                    .FirstChild(codecTag)
                                    .ToNode();
    // This steps over nodes, not just elements. An XML comment after the first codec is visited
    // too, and as it has no child elements it ends the read with false.
    for (; node; node = node->NextSibling()) {
        const TiXmlElement *name = node->FirstChildElement("NAME");
        const TiXmlElement *args = node->FirstChildElement("FOURCC");
        if (!name || !args) {
            // When both children are missing, the message names NAME.
            report(problems, path,
                   QStringLiteral("has an entry among the %1 elements without <%2> (%3)")
                           .arg(QString::fromLatin1(codecTag),
                                QString::fromLatin1(name ? "FOURCC" : "NAME"), lineOf(node)));
            return false;
        }
        // The entry is added only once it is complete. Those added before a faulty one stay in
        // codecs, which the caller must have cleared beforehand.
        Entry entry;
        entry.name = textOf(name);
        entry.codecArgs = textOf(args);
        // Video and audio entries differ in their value lists, so the caller supplies the step
        // that fills them.
        readLists(node, entry);
        codecs.push_back(std::move(entry));
    }
    return true;
}

const TiXmlElement *childElement(const TiXmlNode *node, const char *tag)
{
    // Accepting a null node lets a preset without a VIDEO or AUDIO part be handled as one whose
    // children are missing, with no separate check.
    return node ? node->FirstChildElement(tag) : nullptr;
}

} // namespace

QString mappingPath(const QString &dataFolder)
{
    return PlatformPaths::join(dataFolder, QStringLiteral("Mapping.xml"));
}

QString optionDataPath(const QString &dataFolder)
{
    return PlatformPaths::join(dataFolder, QStringLiteral("OptionData.xml"));
}

QString defaultListsPath(const QString &dataFolder)
{
    return PlatformPaths::join(dataFolder, QStringLiteral("DefData.xml"));
}

QString presetPath(const QString &dataFolder, const QByteArray &preset)
{
    // The preset name is kept as raw bytes until here, where it is read as UTF-8.
    return PlatformPaths::join(dataFolder, QString::fromUtf8(preset));
}

bool isSpecifiedType(const QByteArray &type)
{
    return type.compare("specified", Qt::CaseInsensitive) == 0;
}

bool ReadProfileMapping(const QString &dataFolder, const QByteArray &tag, ProfileMapping *mapping,
                        DataFileProblems *problems)
{
    const QString path = mappingPath(dataFolder);
    TiXmlDocument doc;
    const TiXmlElement *root = loadRoot(doc, path, problems);
    if (!root)
        return false;
    // The tag is used as the element name itself, so each profile has its own element, and the
    // first one wins if a tag occurs twice.
    const TiXmlNode *profile = root->FirstChild(tag.constData());
    if (!profile) {
        report(problems, path, QStringLiteral("has no element <%1>").arg(QString::fromLatin1(tag)));
        return false;
    }
    const TiXmlElement *type = profile->FirstChildElement("type");
    const TiXmlElement *preset = profile->FirstChildElement("preset");
    if (!type || !preset) {
        report(problems, path,
               QStringLiteral("has no <%1> in <%2> (%3)")
                       .arg(QString::fromLatin1(type ? "preset" : "type"), QString::fromLatin1(tag),
                            lineOf(profile)));
        return false;
    }
    // A null mapping is allowed and turns the call into a check that the entry exists and is
    // complete.
    if (mapping) {
        // GetText gives null for an element without text, such as an empty type. That becomes an
        // empty byte array, and the entry still counts as found.
        mapping->type = QByteArray(type->GetText() ? type->GetText() : "");
        mapping->preset = QByteArray(preset->GetText() ? preset->GetText() : "");
    }
    return true;
}

bool LoadOptionData(const QString &path, const QByteArray &typeName, ProfileCatalogue &catalogue,
                    DataFileProblems *problems)
{
    TiXmlDocument doc;
    const TiXmlElement *root = loadRoot(doc, path, problems);
    if (!root)
        return false;

    // The search stops at the first matching name, so an entry without NAME is a fault only when
    // it comes before the match. Nothing in the catalogue has changed up to this point, and such a
    // fault leaves the earlier contents in place.
    const TiXmlNode *type = nullptr;
    for (const TiXmlNode *node = root->FirstChild(); node; node = node->NextSibling()) {
        const TiXmlElement *name = node->FirstChildElement("NAME");
        if (!name) {
            report(problems, path,
                   QStringLiteral("has an entry among the profile types without <NAME> (%1)")
                           .arg(lineOf(node)));
            return false;
        }
        // A type without a name can never be meant, not even by an empty type text.
        const char *text = name->GetText();
        if (text && *text && typeName == text) {
            type = node;
            break;
        }
    }

    // Cleared only now that the search has ended without a fault. The audio codecs are cleared
    // later, after the video part was read, so a fault among the video codecs leaves the audio
    // codecs of the previous load.
    catalogue.videoCodecs.clear();
    // An unknown type is reported but still counts as success. Callers that need to know whether
    // it was found have to look at the codec sequences, which are both empty.
    if (!type) {
        catalogue.audioCodecs.clear();
        report(problems, path,
               QStringLiteral("has no profile type named \"%1\"").arg(QString::fromUtf8(typeName)));
        return true;
    }

    const bool videoRead =
            readCodecs(type, "VIDEO", "VIDEOCODECS", "VIDEOCODEC", catalogue.videoCodecs, path,
                       problems, [](const TiXmlNode *codec, VideoCodecEntry &entry) {
                           entry.bitrates = valueList(codec, "BITRATES", "BITRATE");
                           entry.frameRates = valueList(codec, "FRAMES", "FRAME");
                           entry.resolutions = valueList(codec, "SCALES", "SCALE");
                       });
    if (!videoRead)
        return false;

    catalogue.audioCodecs.clear();
    // The video codecs are complete by now and stay even if this part fails.
    return readCodecs(type, "AUDIO", "AUDIOCODECS", "AUDIOCODEC", catalogue.audioCodecs, path,
                      problems, [](const TiXmlNode *codec, AudioCodecEntry &entry) {
                          entry.bitrates = valueList(codec, "BITRATES", "BITRATE");
                          entry.sampleRates = valueList(codec, "SAMPLERATES", "SAMPLERATE");
                      });
}

// All seven list pointers are used without a check, so the caller must have set each of them.
bool LoadDefaultLists(const QString &path, const OptionLists &lists, DataFileProblems *problems)
{
    TiXmlDocument doc;
    const TiXmlElement *root = loadRoot(doc, path, problems);
    if (!root)
        return false;

    // A part that is missing leaves its lists empty; the user hears why.
    const TiXmlNode *video = root->FirstChild("VIDEO");
    if (!video)
        report(problems, path, QStringLiteral("has no <VIDEO>"));
    // The lists are emptied even when the part is missing, so no values of an earlier profile
    // remain. The two codec lists are only cleared here; this file has no codecs to refill them
    // with.
    lists.videoCodec->clear();
    lists.resolution->clear();
    lists.videoBitrate->clear();
    lists.frameRate->clear();
    appendAll(lists.videoBitrate, valueList(video, "BITRATES", "BITRATE"));
    appendAll(lists.frameRate, valueList(video, "FRAMES", "FRAME"));
    appendAll(lists.resolution, valueList(video, "SCALES", "SCALE"));

    const TiXmlNode *audio = root->FirstChild("AUDIO");
    if (!audio)
        report(problems, path, QStringLiteral("has no <AUDIO>"));
    lists.audioCodec->clear();
    lists.audioBitrate->clear();
    lists.sampleRate->clear();
    appendAll(lists.audioBitrate, valueList(audio, "BITRATES", "BITRATE"));
    appendAll(lists.sampleRate, valueList(audio, "SAMPLERATES", "SAMPLERATE"));
    return true;
}

bool ReadPreset(const QString &path, PresetValues *values, DataFileProblems *problems)
{
    TiXmlDocument doc;
    const TiXmlElement *root = loadRoot(doc, path, problems);
    if (!root)
        return false;
    // The element check knows no file name, so it hands back only the detail, and the path is
    // added here.
    QString detail;
    if (!readPresetElements(*root, values, &detail)) {
        report(problems, path, detail);
        return false;
    }
    return true;
}

// Works on an element that is already parsed, so it needs no file. Everything is checked before
// the first write to values: on false they are unchanged and detail, which must not be null, names
// the missing element. With null values it only checks.
bool readPresetElements(const TiXmlElement &presetRoot, PresetValues *values, QString *detail)
{
    const TiXmlElement *root = &presetRoot;
    const TiXmlNode *video = root->FirstChild("VIDEO");
    const TiXmlNode *audio = root->FirstChild("AUDIO");
    struct Required
    {
        const char *where;
        const char *tag;
        const TiXmlElement *element;
    };
    // The lookups are all done up front, and the order of the rows decides which missing element
    // is named. With no VIDEO part at all, the first complaint is about VIDEO/vCodecD. Only
    // presence is checked, so an empty element passes.
    const Required required[] = {
            {"", "NAME", root->FirstChildElement("NAME")},
            {"VIDEO/", "vCodecD", childElement(video, "vCodecD")},
            {"VIDEO/", "FOURCC", childElement(video, "FOURCC")},
            {"VIDEO/", "fps", childElement(video, "fps")},
            {"VIDEO/", "vBitrate", childElement(video, "vBitrate")},
            {"VIDEO/", "width", childElement(video, "width")},
            {"AUDIO/", "aCodecD", childElement(audio, "aCodecD")},
            {"AUDIO/", "FOURCC", childElement(audio, "FOURCC")},
            {"AUDIO/", "aBitrate", childElement(audio, "aBitrate")},
            {"AUDIO/", "aSrate", childElement(audio, "aSrate")},
    };
    for (const Required &r : required) {
        if (!r.element) {
            *detail = QStringLiteral("has no <%1%2>")
                              .arg(QString::fromLatin1(r.where), QString::fromLatin1(r.tag));
            return false;
        }
    }

    // The width element may hold words instead of a number. "N/A" or "Keep original" becomes the
    // resolution as it stands, and no height is asked for. Otherwise the two are joined: width 640
    // and height 480 give "640x480".
    QString resolution = textOf(childElement(video, "width"));
    const bool sizeLeftOut =
            resolution.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0 ||
            resolution.compare(QLatin1String("Keep original"), Qt::CaseInsensitive) == 0;
    if (!sizeLeftOut) {
        const TiXmlElement *height = childElement(video, "height");
        if (!height) {
            *detail = QStringLiteral("has no <VIDEO/height>");
            return false;
        }
        resolution += QLatin1Char('x') + textOf(height);
    }

    if (values) {
        values->outputFormat = textOf(root->FirstChildElement("NAME"));
        values->videoCodec = textOf(childElement(video, "vCodecD"));
        values->videoCodecArgs = textOf(childElement(video, "FOURCC"));
        values->frameRate = textOf(childElement(video, "fps"));
        values->videoBitrate = textOf(childElement(video, "vBitrate"));
        values->resolution = resolution;
        values->audioCodec = textOf(childElement(audio, "aCodecD"));
        values->audioCodecArgs = textOf(childElement(audio, "FOURCC"));
        values->audioBitrate = textOf(childElement(audio, "aBitrate"));
        values->sampleRate = textOf(childElement(audio, "aSrate"));
        // These lists are optional in a preset; one that is absent comes back empty.
        values->resolutions = valueList(video, "SCALES", "SCALE");
        values->videoBitrates = valueList(video, "BITRATES", "BITRATE");
        values->frameRates = valueList(video, "FRAMES", "FRAME");
        values->audioBitrates = valueList(audio, "BITRATES", "BITRATE");
        values->sampleRates = valueList(audio, "SAMPLERATES", "SAMPLERATE");
    }
    return true;
}

bool ApplyPreset(const QString &path, const OptionLists &lists, ProfileStrings &strings,
                 DataFileProblems *problems, PresetValues *applied)
{
    // Read into a local first, so a preset that fails halfway leaves the lists and strings as they
    // were.
    PresetValues preset;
    if (!ReadPreset(path, &preset, problems))
        return false;

    // The scope object lives until the function returns, so it spans all the string changes and
    // selections below.
    const ProfileStrings::ChangeScope change(strings);
    strings.setOutputFormat(preset.outputFormat);
    SelectOrAppend(*lists.videoCodec, preset.videoCodec);
    strings.setVideoCodecArgs(preset.videoCodecArgs);
    SelectOrAppend(*lists.frameRate, preset.frameRate);
    SelectOrAppend(*lists.videoBitrate, preset.videoBitrate);
    SelectOrAppend(*lists.resolution, preset.resolution);
    SelectOrAppend(*lists.audioCodec, preset.audioCodec);
    strings.setAudioCodecArgs(preset.audioCodecArgs);
    SelectOrAppend(*lists.audioBitrate, preset.audioBitrate);
    SelectOrAppend(*lists.sampleRate, preset.sampleRate);
    // The preset is moved from, so this has to stay behind the last use of its values.
    if (applied)
        *applied = std::move(preset);
    return true;
}

void SelectOrAppend(OptionList &list, const QString &text)
{
    // The first match ends the search, so the order of the list matters: with 1280 before 128, a
    // text of 128 selects 1280, and with the two swapped it selects 128.
    for (int row = 0; row < list.count(); ++row) {
        if (list.itemText(row).startsWith(text, Qt::CaseInsensitive)) {
            list.selectRow(row);
            return;
        }
    }
    // Reached when no entry begins with text, which includes an empty list. The new entry is the
    // last, hence row count() - 1.
    list.append(text);
    list.selectRow(list.count() - 1);
}

} // namespace ProfileReaders
