#pragma once

class QObject;
class QWidget;

/// Numbered controls: a widget carries its number as the property "controlId" and as
/// the object name "ctl<number>".
namespace ControlRegistry {

void setControlId(QWidget *widget, int id);
int controlId(const QObject *object);
/// The descendant of root that carries the number, or nullptr.
QWidget *findControl(const QWidget *root, int id);

template<typename T>
T *find(const QWidget *root, int id)
{
    return qobject_cast<T *>(findControl(root, id));
}

} // namespace ControlRegistry
