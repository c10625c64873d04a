#pragma once

#include <functional>

#include <QList>
#include <QString>

class QObject;

/**
 * A note on the desktop (freedesktop notifications over the session bus). Where no session
 * bus or no notification service runs, nothing is shown and nothing fails: the note is a
 * courtesy, never the only place something is said.
 */
namespace DesktopNotifier {

/// A button on a note: the key it is told by, the label the user reads.
struct Action
{
    QString key;
    QString label;
};

/// True when a notification service took the note.
bool notify(const QString &summary, const QString &body);

/// A note with buttons. When the user presses one, `onAction` gets its key, on the thread of
/// `context` and only while `context` lives. True when a notification service was there to
/// take the note (a service that shows no buttons shows the note without them).
bool notify(const QString &summary, const QString &body, const QList<Action> &actions,
            QObject *context, std::function<void(const QString &key)> onAction);

} // namespace DesktopNotifier
