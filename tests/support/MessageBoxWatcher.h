#pragma once

#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWindow>

/**
 * Watches for real message boxes as they appear (modal or not), records what they say
 * and answers them with a chosen button, so that tests drive the windows as a user would.
 */
class MessageBoxWatcher final : public QObject
{
    Q_OBJECT
public:
    struct Seen
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        bool modal = false;
        bool owned = false;
        /// The window the box is transient for (the window manager keeps it above that one).
        QPointer<QWindow> transientParent;
    };

    explicit MessageBoxWatcher(QMessageBox::StandardButton answer = QMessageBox::Ok,
                               QObject *parent = nullptr);

    void setAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }
    /// Leave boxes open (recorded only) while false.
    void setAutoAnswer(bool on) { m_autoAnswer = on; }

    QList<Seen> seen() const { return m_seen; }
    QStringList texts() const;
    int count() const { return int(m_seen.size()); }
    void clear() { m_seen.clear(); }
    /// The boxes that are open now (only those left open by setAutoAnswer(false)).
    QList<QMessageBox *> openBoxes() const;

    /// Spins the event loop until `count` boxes have been seen in all, or the time is up.
    bool waitForCount(int count, int timeoutMs = 10000);

Q_SIGNALS:
    void boxSeen(const QString &text);

private:
    void scan();

    QTimer m_timer;
    QMessageBox::StandardButton m_answer;
    bool m_autoAnswer = true;
    QList<Seen> m_seen;
    QSet<QMessageBox *> m_known;
    QList<QPointer<QMessageBox>> m_open;
};
