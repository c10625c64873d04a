#pragma once

#include <QDateTime>
#include <QString>

/// When a file was recorded, as its container or its first stream says ("creation_time", as
/// cameras and phones write it); invalid when neither says.
QDateTime recordingDate(const QString &path);
