#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>

/// An input split at its first line end (looked for in the first 64 bytes): the line names
/// what the reader is asked for, the rest is the file. Without a line end, the name is
/// fallback and the whole input is the file.
struct NamedInput
{
    QByteArray name;
    QByteArrayView file;

    static NamedInput split(const uint8_t *data, size_t size, const char *fallback)
    {
        const QByteArrayView all(reinterpret_cast<const char *>(data), qsizetype(size));
        const qsizetype end = all.first(qMin<qsizetype>(all.size(), 64)).indexOf('\n');
        if (end < 0)
            return {QByteArray(fallback), all};
        return {all.first(end).toByteArray(), all.sliced(end + 1)};
    }
};
