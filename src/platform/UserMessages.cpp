/*
 * Builds message boxes that show their text literally, markup included: show() blocks in exec()
 * and returns the button, while showAbove() returns at once and passes the button to a callback.
 */
#include "platform/UserMessages.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include "platform/BoxAboveWindow.h"

namespace UserMessages {

QString applicationName()
{
    return QCoreApplication::applicationName();
}

QMessageBox::StandardButton show(QWidget *owner, const QString &text, QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, applicationName(), text, buttons, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return box.standardButton(box.clickedButton());
}

QMessageBox *showAbove(QWidget *window, const QString &caption, const QString &text,
                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                       std::function<void(QMessageBox::StandardButton)> onAnswer,
                       const std::function<void(QMessageBox *)> &prepare)
{
    QWidget *owner = window ? window->window() : nullptr;
    auto *box = new QMessageBox(icon, caption, text, buttons, owner);
    box->setTextFormat(Qt::PlainText);
    // The box deletes itself once closed, so the returned pointer must not be used beyond that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    if (prepare)
        prepare(box);
    BoxAboveWindow::attach(box, owner);
    // A box destroyed with its owner while still open emits no finished(), so onAnswer then never
    // runs. A button that prepare adds with its own text arrives as NoButton.
    QObject::connect(box, &QMessageBox::finished, box, [box, onAnswer = std::move(onAnswer)] {
        if (onAnswer)
            onAnswer(box->standardButton(box->clickedButton()));
    });
    box->show();
    return box;
}

} // namespace UserMessages
