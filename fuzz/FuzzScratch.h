#pragma once

#include <cstdio>
#include <cstdlib>

#include <QByteArrayView>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

/**
 * A folder of the fuzz process's own for the readers that take a path: each input is written
 * to a file there and read back by the code under test. The folder lives in TMPDIR, which
 * fuzz/run.sh points at a scratch folder in memory that it clears afterwards.
 */
class FuzzScratch final
{
public:
    FuzzScratch()
        : m_dir(QDir::tempPath() + QStringLiteral("/cv-fuzz-XXXXXX"))
    {
        if (!m_dir.isValid()) {
            std::fprintf(stderr, "cannot make a scratch folder in %s\n",
                         qPrintable(QDir::tempPath()));
            std::abort();
        }
    }

    QString folder() const { return m_dir.path(); }

    /// Writes bytes to name inside the folder (replacing what was there) and returns its path.
    QString write(const QString &name, QByteArrayView bytes) const
    {
        const QString path = m_dir.filePath(name);
        // A fresh file rather than a truncated one: ext4 writes a truncated file out on close.
        std::remove(path.toLocal8Bit().constData());
        std::FILE *file = std::fopen(path.toLocal8Bit().constData(), "wb");
        if (!file ||
            std::fwrite(bytes.data(), 1, size_t(bytes.size()), file) != size_t(bytes.size()) ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::abort();
        }
        return path;
    }

private:
    QTemporaryDir m_dir;
};
