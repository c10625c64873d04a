#include "platform/UserMessages.h"

#include <QAbstractButton>
#include <QCoreApplication>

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

QMessageBox *showUnowned(const QString &caption, const QString &text, QMessageBox::Icon icon,
                         QMessageBox::StandardButtons buttons,
                         std::function<void(QMessageBox::StandardButton)> onAnswer)
{
    auto *box = new QMessageBox(icon, caption, text, buttons, nullptr);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    QObject::connect(box, &QMessageBox::finished, box, [box, onAnswer = std::move(onAnswer)] {
        if (onAnswer)
            onAnswer(box->standardButton(box->clickedButton()));
    });
    box->show();
    return box;
}

} // namespace UserMessages
