/*
 * Polls the top-level widgets every 5 ms, records each message box that has newly become visible,
 * and clicks a button on it unless auto-answer is off. The timer also fires inside the nested loop
 * of a modal exec(), which is how a blocking box gets answered.
 */
#include "MessageBoxWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>

MessageBoxWatcher::MessageBoxWatcher(QMessageBox::StandardButton answer, QObject *parent)
    : QObject(parent)
    , m_answer(answer)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxWatcher::scan);
    m_timer.start();
}

QStringList MessageBoxWatcher::texts() const
{
    QStringList list;
    for (const Seen &s : m_seen)
        list << s.text;
    return list;
}

QList<QMessageBox *> MessageBoxWatcher::openBoxes() const
{
    QList<QMessageBox *> boxes;
    for (const QPointer<QMessageBox> &box : m_open) {
        if (box && box->isVisible())
            boxes << box.data();
    }
    return boxes;
}

// Counts from the last clear(), so boxes seen before the call count too.
bool MessageBoxWatcher::waitForCount(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_seen.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_seen.size() >= count;
}

void MessageBoxWatcher::scan()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *w : widgets) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || !box->isVisible() || m_known.contains(box))
            continue;
        m_known.insert(box);
        // A later box may be allocated at the same address and would be skipped if the old entry
        // stayed.
        connect(box, &QObject::destroyed, this, [this, box] { m_known.remove(box); });
        Seen seen;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.modal = box->isModal();
        seen.owned = box->parentWidget() != nullptr;
        seen.transientParent =
                box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        m_seen << seen;
        Q_EMIT boxSeen(seen.text);
        // The box is already in m_known, so turning auto-answer on later does not click it.
        if (!m_autoAnswer) {
            m_open << box;
            continue;
        }
        QAbstractButton *button = box->button(m_answer);
        // When the box lacks the chosen button, Ok is pressed if present, otherwise No.
        if (!button)
            button = box->button(box->standardButtons().testFlag(QMessageBox::Ok)
                                         ? QMessageBox::Ok
                                         : QMessageBox::No);
        // The click is queued so that the box closes after this scan, not in the middle of the
        // loop over the widgets.
        if (button)
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    }
}
