/*
 * Keeps a widget's number twice: as a property to read it back, and as an object name that
 * findChild() can search by.
 */
#include "platform/ControlRegistry.h"

#include <QVariant>
#include <QWidget>

namespace ControlRegistry {

void setControlId(QWidget *widget, int id)
{
    widget->setProperty("controlId", id);
    widget->setObjectName(QStringLiteral("ctl%1").arg(id));
}

int controlId(const QObject *object)
{
    // 0 answers for a null object and for one without a number.
    return object ? object->property("controlId").toInt() : 0;
}

QWidget *findControl(const QWidget *root, int id)
{
    return root ? root->findChild<QWidget *>(QStringLiteral("ctl%1").arg(id)) : nullptr;
}

} // namespace ControlRegistry
