#pragma once

#include <QTabWidget>

#include "profiles/OptionLists.h"

class CAudioConfigPage;
class CVideoConfigPage;
class ProfileSession;

/**
 * The option sheet: the tabs "Video" and "Audio" as one widget, which the main window
 * places over the group box 1014. The session that fills the pages is built over
 * optionLists() and bound back, so the user's codec choices reach its page logic:
 *
 *     auto *sheet = new OptionSheet(window);
 *     sheet->move(OptionSheet::placeFor(rectOf1014));
 *     auto *session = new ProfileSession(ProfileSession::defaultDataFolder(),
 *                                        sheet->optionLists(), window);
 *     sheet->bind(session);
 */
class OptionSheet final : public QTabWidget
{
    Q_OBJECT
public:
    explicit OptionSheet(QWidget *parent = nullptr);
    ~OptionSheet() override;

    CVideoConfigPage *videoPage() const { return m_videoPage; }
    CAudioConfigPage *audioPage() const { return m_audioPage; }

    /// The seven lists of the two pages, for a ProfileSession to fill.
    OptionLists optionLists() const;
    /// Hands the user's codec choices to the session's page logic; nullptr unbinds.
    void bind(ProfileSession *session);

    /// Where the sheet goes: 7 pixels up and left of the corner of 1014's rectangle.
    static QPoint placeFor(const QRect &groupBox1014)
    {
        return groupBox1014.topLeft() - QPoint(7, 7);
    }

private:
    CVideoConfigPage *m_videoPage;
    CAudioConfigPage *m_audioPage;
    QMetaObject::Connection m_unitConnection;
};
