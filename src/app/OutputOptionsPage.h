#pragma once

#include <QWidget>

#include "engine/EncoderSpeed.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

/**
 * The "Output" tab beside "Video" and "Audio": how the encoder spends its time, whether
 * streams that already fit the profile are copied as they are, and whether the list comes
 * back at the next start. All three are the user's settings,
 * kept across starts; the page only shows them and says when they change.
 */
class OutputOptionsPage final : public QWidget
{
    Q_OBJECT
public:
    explicit OutputOptionsPage(QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Output"); }

    EncoderSpeed speed() const;
    void setSpeed(EncoderSpeed speed);
    bool copyFitting() const;
    void setCopyFitting(bool on);

    bool keepList() const;
    void setKeepList(bool on);

    QComboBox *speedBox() const { return m_speedBox; }
    QCheckBox *copyBox() const { return m_copyBox; }
    QCheckBox *keepListBox() const { return m_keepListBox; }

    /// Outputs meant for sharing: the recording's place and the device's tags left out.
    bool stripPlace() const;
    void setStripPlace(bool on);
    QCheckBox *stripPlaceBox() const { return m_stripPlaceBox; }

Q_SIGNALS:
    void speedChanged(EncoderSpeed speed);
    void copyFittingChanged(bool on);
    void keepListChanged(bool on);
    void stripPlaceChanged(bool on);

private:
    QComboBox *m_speedBox;
    QCheckBox *m_copyBox;
    QCheckBox *m_keepListBox;

public:
    // Libraries: files from a folder keep their place, names from a pattern, done files skipped.
    bool keepFolders() const;
    void setKeepFolders(bool on);
    QString namePattern() const;
    void setNamePattern(const QString &pattern);
    bool skipDone() const;
    void setSkipDone(bool on);
    QCheckBox *keepFoldersBox() const { return m_keepFoldersBox; }
    QLineEdit *namePatternEdit() const { return m_namePatternEdit; }
    QCheckBox *skipDoneBox() const { return m_skipDoneBox; }

Q_SIGNALS:
    void keepFoldersChanged(bool on);
    void namePatternChanged(const QString &pattern);
    void skipDoneChanged(bool on);

private:
    void addLibraryChoices();
    QCheckBox *m_keepFoldersBox = nullptr;
    QLineEdit *m_namePatternEdit = nullptr;
    QCheckBox *m_skipDoneBox = nullptr;
    QCheckBox *m_stripPlaceBox;
};
