#pragma once

#include <memory>
#include <utility>

#include <QList>
#include <QRect>
#include <QString>

class QSettings;

// clang-format off
/**
 * The user settings, kept under Software\Cindervale\Settings: the registry on
 * Windows, an INI file in the user's config folder elsewhere (QSettings picks).
 *
 * | key               | type    | default                                   | meaning |
 * |-------------------|---------|-------------------------------------------|---------|
 * | "HUE"             | int     | 32                                        | theme hue in degrees, 0..359 |
 * | "Satu"            | int     | 88                                        | theme saturation; 100 means 0.0 |
 * | "Update"          | int     | 1                                         | not 0: check for updates at start |
 * | "RecordDir"       | text    | the user's Videos folder (created), or "" | output folder |
 * | "Speed"           | int     | 1                                         | encoder speed: 0 faster, 1 balanced, 2 smaller file |
 * | "CopyFitting"     | int     | 1                                         | not 0: copy streams that already fit |
 * | "KeepList"        | int     | 1                                         | not 0: the list comes back at the next start |
 * | "StripPlace"      | int     | 0                                         | not 0: outputs leave out the recording's place and device tags |
 * | "WindowPlace"     | text    | "" (none: the smallest size, centred)     | the main window's place and size when not maximised: "x,y,width,height" on the virtual desktop |
 * | "WindowMaximized" | int     | 0                                         | not 0: the main window opens maximised |
 * | "KeepFolders"     | int     | 1                                         | not 0: files added from a folder keep their place under the output folder |
 * | "NamePattern"     | text    | "{name}"                                  | output name pattern (OutputNamePattern's fields) |
 * | "SkipDone"        | int     | 0                                         | not 0: entries whose output is there and fits are not converted again |
 *
 * The values are read once at start. Every setter writes its key to the store at once, so a
 * change outlives a crash or a kill of the program; save() writes them all (at exit). A value
 * that cannot be read as its type takes its default; a stored empty RecordDir stays empty.
 */
// clang-format on
class SettingsStore final
{
public:
    /// The user's own settings.
    SettingsStore();
    /// Settings kept in the given INI file (tests, portable use).
    explicit SettingsStore(const QString &iniPath);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    void load();
    void save();
    /// Where the settings are kept (a file path, or the registry key on Windows).
    QString location() const;

    int hue() const { return m_hue; }
    void setHue(int hue);
    int saturation() const { return m_saturation; }
    void setSaturation(int saturation);
    /// Both theme values in one write, as the Theme dialog hands them on.
    void setTheme(int hue, int saturation);
    int update() const { return m_update; }
    void setUpdate(int update);
    QString recordDir() const { return m_recordDir; }
    void setRecordDir(const QString &folder);
    int speed() const { return m_speed; }
    void setSpeed(int speed);
    bool copyFitting() const { return m_copyFitting; }
    void setCopyFitting(bool on);
    bool keepList() const { return m_keepList; }
    void setKeepList(bool on);
    bool stripPlace() const { return m_stripPlace; }
    void setStripPlace(bool on);
    /// Where the main window stood, not maximised; an empty rectangle when it never closed.
    QRect windowPlace() const { return m_windowPlace; }
    bool windowMaximized() const { return m_windowMaximized; }
    /// Both in one write, as the window closes.
    void setWindowPlace(const QRect &place, bool maximized);

    static constexpr int DefaultHue = 32;
    static constexpr int DefaultSaturation = 88;
    static constexpr int DefaultUpdate = 1;
    static constexpr int DefaultSpeed = 1;
    /// The user's Videos folder, created when missing; empty when there is none.
    static QString defaultRecordDir();

private:
    std::unique_ptr<QSettings> m_settings;
    int m_hue = DefaultHue;
    int m_saturation = DefaultSaturation;
    int m_update = DefaultUpdate;
    QString m_recordDir;
    int m_speed = DefaultSpeed;
    bool m_copyFitting = true;
    bool m_keepList = true;
    bool m_stripPlace = false;
    QRect m_windowPlace;
    bool m_windowMaximized = false;

    void writeThrough(const QString &key, int value);

public:
    // Libraries: the tree kept, the names' pattern, and outputs already done left alone.
    bool keepFolders() const { return m_keepFolders; }
    void setKeepFolders(bool on);
    QString namePattern() const { return m_namePattern; }
    void setNamePattern(const QString &pattern);
    bool skipDone() const { return m_skipDone; }
    void setSkipDone(bool on);

    // The picture: the parts of its choices the user set on the Picture page, as (part, word)
    // in the command line's words; a part never set is the profile's own.
    QList<std::pair<QString, QString>> pictureWords() const { return m_pictureWords; }
    void setPictureWord(const QString &part, const QString &word);

private:
    void loadLibrary();
    void loadPicture();
    QList<std::pair<QString, QString>> m_pictureWords;
    bool m_keepFolders = true;
    QString m_namePattern;
    bool m_skipDone = false;
};
