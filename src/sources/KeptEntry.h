#pragma once

#include <QString>

#include "sources/EntryStatus.h"

/// One entry of a list kept from an earlier start: the file's name and the state it had.
struct KeptEntry
{
    QString path;
    EntryStatus status;

    friend bool operator==(const KeptEntry &, const KeptEntry &) = default;
};
