#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

class QWidget;

/**
 * The program's message boxes. Boxes owned by a window are modal to it and carry the
 * application's name as caption (the program file's name without extension). Modeless boxes
 * are not modal to anything, so every window of the program stays usable while they are
 * open; their answer arrives through a callback. A modeless box shown above a window stays
 * above it (see BoxAboveWindow), so a click on the window does not bury it.
 */
namespace UserMessages {

/// The caption of owned boxes: the program file's name without extension.
QString applicationName();

/// A modal box owned by owner; returns the button pressed (Escape gives the escape button).
QMessageBox::StandardButton show(QWidget *owner, const QString &text,
                                 QMessageBox::Icon icon = QMessageBox::NoIcon,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok);

/// A modeless box kept above window's window (which owns it), shown at once; returns
/// immediately. Without a window it is a box with no owner. `prepare` may name its buttons or
/// add a check box before it is shown; onAnswer runs before the box goes.
QMessageBox *showAbove(QWidget *window, const QString &caption, const QString &text,
                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                       std::function<void(QMessageBox::StandardButton)> onAnswer = {},
                       const std::function<void(QMessageBox *)> &prepare = {});

} // namespace UserMessages
