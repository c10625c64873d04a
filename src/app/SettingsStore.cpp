/*
 * Keeps the user's settings as plain members in front of a QSettings store. load() fills the
 * members and turns missing or unreadable values into defaults; the getters then answer from
 * memory, while a setter updates its member and syncs the store in the same call. save() writes
 * the members back, so load() has to come first: without it the stored output folder, for one,
 * would be overwritten with an empty text. The key texts name what is already stored for users, so
 * a changed key leaves the old value unread.
 */
#include "app/SettingsStore.h"

#include <algorithm>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "engine/PictureChoicesText.h"

namespace {

const QString HueKey = QStringLiteral("HUE");
const QString SaturationKey = QStringLiteral("Satu");
const QString UpdateKey = QStringLiteral("Update");
const QString RecordDirKey = QStringLiteral("RecordDir");
const QString SpeedKey = QStringLiteral("Speed");
const QString CopyFittingKey = QStringLiteral("CopyFitting");
const QString KeepListKey = QStringLiteral("KeepList");
const QString StripPlaceKey = QStringLiteral("StripPlace");
const QString WindowPlaceKey = QStringLiteral("WindowPlace");
// QSettings takes the slash as a group separator, so the picture's parts are stored in a group of
// their own.
const QString PicturePrefix = QStringLiteral("Picture/");
const QString WindowMaximizedKey = QStringLiteral("WindowMaximized");

// Goes through text so that a number stored as an integer and one stored as text, with or without
// spaces around it, read alike. A missing key, a text such as "12px" and a number too large for an
// int give the fallback.
int readInt(const QSettings &settings, const QString &key, int fallback)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : fallback;
}

// "x,y,width,height"; an empty rectangle for anything else.
QRect readPlace(const QSettings &settings)
{
    const QVariant value = settings.value(WindowPlaceKey);
    // QSettings reads an unquoted text with commas as a list of texts.
    const QStringList parts = value.typeId() == QMetaType::QStringList
                                      ? value.toStringList()
                                      : value.toString().split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    // A negative position is kept, since a screen can lie left of or above the main one, but the
    // size must be positive: "-1200,40,800,600" is accepted and "10,10,0,600" gives an empty
    // rectangle.
    const QRect place(numbers[0], numbers[1], numbers[2], numbers[3]);
    return place.width() > 0 && place.height() > 0 ? place : QRect();
}

// Writes the form readPlace() takes apart. An empty rectangle becomes "0,0,0,0", which reads back
// as empty because its width is 0.
QString placeText(const QRect &place)
{
    return QStringLiteral("%1,%2,%3,%4")
            .arg(place.x())
            .arg(place.y())
            .arg(place.width())
            .arg(place.height());
}

} // namespace

SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Cindervale"),
                                             QStringLiteral("Settings")))
{
}

SettingsStore::SettingsStore(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

// Defined here because the header only declares QSettings, and unique_ptr needs the complete type
// to delete it.
SettingsStore::~SettingsStore() = default;

void SettingsStore::load()
{
    // Picks up what other processes have changed in the store since it was opened.
    m_settings->sync();
    m_hue = readInt(*m_settings, HueKey, DefaultHue);
    m_saturation = readInt(*m_settings, SaturationKey, DefaultSaturation);
    m_update = readInt(*m_settings, UpdateKey, DefaultUpdate);
    // A stored 7 becomes 2 and a stored -1 becomes 0, while a text that is no number gives
    // DefaultSpeed.
    m_speed = std::clamp(readInt(*m_settings, SpeedKey, DefaultSpeed), 0, 2);
    m_copyFitting = readInt(*m_settings, CopyFittingKey, 1) != 0;
    m_keepList = readInt(*m_settings, KeepListKey, 1) != 0;
    m_stripPlace = readInt(*m_settings, StripPlaceKey, 0) != 0;
    m_windowPlace = readPlace(*m_settings);
    m_windowMaximized = readInt(*m_settings, WindowMaximizedKey, 0) != 0;
    loadLibrary();
    loadPicture();
    const QVariant folder = m_settings->value(RecordDirKey);
    // Only a value that cannot be read as text takes the default: an empty text is the
    // user's choice of no folder and stays empty.
    // (An unquoted text with commas is read as a list of texts, which converts to "".)
    if (folder.isValid() && folder.canConvert<QString>() &&
        folder.typeId() != QMetaType::QVariantList && folder.typeId() != QMetaType::QStringList)
        m_recordDir = folder.toString();
    else
        m_recordDir = defaultRecordDir();
}

void SettingsStore::save()
{
    m_settings->setValue(HueKey, m_hue);
    m_settings->setValue(SaturationKey, m_saturation);
    m_settings->setValue(UpdateKey, m_update);
    m_settings->setValue(RecordDirKey, m_recordDir);
    m_settings->setValue(SpeedKey, m_speed);
    m_settings->setValue(CopyFittingKey, int(m_copyFitting));
    m_settings->setValue(KeepListKey, int(m_keepList));
    m_settings->setValue(QStringLiteral("KeepFolders"), int(m_keepFolders));
    m_settings->setValue(QStringLiteral("NamePattern"), m_namePattern);
    m_settings->setValue(QStringLiteral("SkipDone"), int(m_skipDone));
    m_settings->setValue(StripPlaceKey, int(m_stripPlace));
    // Holds only the parts with a word of their own; the others are not written, so they stay with
    // the profile.
    for (const auto &[part, word] : m_pictureWords)
        m_settings->setValue(PicturePrefix + part, word);
    // With no place known, neither key is touched, so the next load() still finds that there is
    // none.
    if (m_windowPlace.isValid()) {
        m_settings->setValue(WindowPlaceKey, placeText(m_windowPlace));
        m_settings->setValue(WindowMaximizedKey, int(m_windowMaximized));
    }
    m_settings->sync();
}

// For settings kept as whole numbers, switches being stored as 0 or 1. The sync() writes the
// change out now instead of when QSettings next gets to it.
void SettingsStore::writeThrough(const QString &key, int value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

void SettingsStore::setSpeed(int speed)
{
    // Limited before it is kept, so that the member and the store hold the same value.
    m_speed = std::clamp(speed, 0, 2);
    writeThrough(SpeedKey, m_speed);
}

void SettingsStore::setCopyFitting(bool on)
{
    m_copyFitting = on;
    writeThrough(CopyFittingKey, int(on));
}

void SettingsStore::setKeepList(bool on)
{
    m_keepList = on;
    writeThrough(KeepListKey, int(on));
}

void SettingsStore::setWindowPlace(const QRect &place, bool maximized)
{
    m_windowPlace = place;
    m_windowMaximized = maximized;
    m_settings->setValue(WindowPlaceKey, placeText(place));
    m_settings->setValue(WindowMaximizedKey, int(maximized));
    m_settings->sync();
}

void SettingsStore::setHue(int hue)
{
    // The saturation goes along unchanged: setTheme() writes both keys even when only one value is
    // new.
    setTheme(hue, m_saturation);
}

void SettingsStore::setSaturation(int saturation)
{
    setTheme(m_hue, saturation);
}

void SettingsStore::setTheme(int hue, int saturation)
{
    m_hue = hue;
    m_saturation = saturation;
    m_settings->setValue(HueKey, m_hue);
    m_settings->setValue(SaturationKey, m_saturation);
    // Written through at once: a program that is killed or crashes never reaches save().
    m_settings->sync();
}

void SettingsStore::setUpdate(int update)
{
    m_update = update;
    m_settings->setValue(UpdateKey, m_update);
    m_settings->sync();
}

void SettingsStore::setRecordDir(const QString &folder)
{
    m_recordDir = folder;
    m_settings->setValue(RecordDirKey, m_recordDir);
    m_settings->sync();
}

QString SettingsStore::location() const
{
    return m_settings->fileName();
}

// Has a side effect: the folder is created when it is missing, and mkpath() also succeeds when it
// is already there. The text is empty when the system names no such folder or it cannot be
// created.
QString SettingsStore::defaultRecordDir()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty())
        return {};
    if (!QDir().mkpath(folder))
        return {};
    return QDir::toNativeSeparators(folder);
}

void SettingsStore::loadLibrary()
{
    m_keepFolders = readInt(*m_settings, QStringLiteral("KeepFolders"), 1) != 0;
    m_skipDone = readInt(*m_settings, QStringLiteral("SkipDone"), 0) != 0;
    const QVariant pattern = m_settings->value(QStringLiteral("NamePattern"));
    // A pattern with a comma comes back as a list of texts: joined again as it was written.
    m_namePattern = pattern.typeId() == QMetaType::QStringList ? pattern.toStringList().join(QLatin1Char(','))
                                                               : pattern.toString();
    // A missing, empty or blank pattern would give no name to build on, so "{name}" takes its
    // place.
    if (m_namePattern.trimmed().isEmpty())
        m_namePattern = QStringLiteral("{name}");
}

void SettingsStore::setKeepFolders(bool on)
{
    m_keepFolders = on;
    writeThrough(QStringLiteral("KeepFolders"), int(on));
}

void SettingsStore::setNamePattern(const QString &pattern)
{
    // Kept as given; a blank pattern turns into "{name}" only at the next load().
    m_namePattern = pattern;
    m_settings->setValue(QStringLiteral("NamePattern"), m_namePattern);
    m_settings->sync();
}

void SettingsStore::setSkipDone(bool on)
{
    m_skipDone = on;
    writeThrough(QStringLiteral("SkipDone"), int(on));
}

void SettingsStore::setStripPlace(bool on)
{
    m_stripPlace = on;
    writeThrough(StripPlaceKey, int(on));
}

void SettingsStore::loadPicture()
{
    // A word this program does not read (a file edited by hand) leaves its part to the profile.
    m_pictureWords.clear();
    // Serves to list the parts and to try each stored word on. Its values are thrown away: what is
    // kept is the word itself, as text.
    PictureChoices scratch;
    for (const auto &[part, unused] : PictureChoicesText::fields(scratch)) {
        const QString word = m_settings->value(PicturePrefix + part).toString();
        if (!word.isEmpty() && PictureChoicesText::set(part, word, scratch))
            m_pictureWords.append({part, word});
    }
}

// Replaces the word of a part already in the list and appends a new part otherwise, so a part
// stands there once. The word is not tested here as loadPicture() tests it: one that cannot be
// read is stored, and is dropped at the next load().
void SettingsStore::setPictureWord(const QString &part, const QString &word)
{
    auto kept = std::find_if(m_pictureWords.begin(), m_pictureWords.end(),
                             [&part](const auto &field) { return field.first == part; });
    if (kept != m_pictureWords.end())
        kept->second = word;
    else
        m_pictureWords.append({part, word});
    m_settings->setValue(PicturePrefix + part, word);
    m_settings->sync();
}
