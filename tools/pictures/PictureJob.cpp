/*
 * Turns the picture list into jobs in a single pass: each line loses its comment, is split at
 * blanks, and then either changes the current matte or becomes one job. The matte carries on down
 * the list, so the order of lines matters. The first malformed line drops the jobs read before it,
 * and an empty result comes with a reason in `error`.
 */
#include "PictureJob.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

bool kindFromText(const QString &text, PictureJob::Kind *kind)
{
    if (text == QLatin1String("argb"))
        *kind = PictureJob::Kind::Argb;
    else if (text == QLatin1String("rgb"))
        *kind = PictureJob::Kind::Rgb;
    else if (text == QLatin1String("mask"))
        *kind = PictureJob::Kind::Mask;
    else
        return false;
    return true;
}

// Zero passes here, since it is a valid x or y; sizes of zero are caught later by the
// empty-picture check. The caller makes sure that `from + count` stays within `fields`.
bool toInts(const QStringList &fields, qsizetype from, qsizetype count, QList<int> *values)
{
    for (qsizetype i = from; i < from + count; ++i) {
        bool ok = false;
        const int value = fields.at(i).toInt(&ok);
        if (!ok || value < 0)
            return false;
        values->append(value);
    }
    return true;
}

} // namespace

QList<PictureJob> PictureJob::readList(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return {};
    }

    QList<PictureJob> jobs;
    QColor matte = Qt::black;
    QTextStream in(&file);
    int lineNumber = 0;
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QRegularExpression commentStart(QStringLiteral("(^|\\s)#(\\s|$)"));
    while (!in.atEnd()) {
        // Counted before blank and comment lines are skipped, so that messages give the line's
        // real place in the file.
        ++lineNumber;
        // A comment is a `#` at the start or after a blank and before a blank; colours such
        // as #303236 are not comments.
        QString line = in.readLine();
        const QRegularExpressionMatch comment = commentStart.match(line);
        if (comment.hasMatch())
            line.truncate(comment.capturedStart());
        const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        const auto fail = [&](const QString &why) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNumber).arg(why);
            return QList<PictureJob>();
        };

        if (fields.first() == QLatin1String("matte")) {
            if (fields.size() != 2 || !QColor::isValidColorName(fields.at(1)))
                return fail(QStringLiteral("expected `matte #rrggbb`"));
            matte = QColor::fromString(fields.at(1));
            continue;
        }

        // Seven fields leave four numbers and nine leave six; eight are refused, as an output
        // width would stand without its height.
        if (fields.size() != 7 && fields.size() != 9)
            return fail(QStringLiteral("expected <name> <kind> <svg> <x> <y> <w> <h> [<w> <h>]"));
        PictureJob job;
        job.name = fields.at(0);
        if (!kindFromText(fields.at(1), &job.kind))
            return fail(QStringLiteral("unknown kind `%1`").arg(fields.at(1)));
        job.source = fields.at(2);
        QList<int> numbers;
        if (!toInts(fields, 3, fields.size() - 3, &numbers))
            return fail(QStringLiteral("sizes must be whole numbers"));
        // With `40 0 20 10 60 30` a 20x10 rectangle is drawn at 60x30; without the last two
        // numbers it comes out at 20x10.
        job.sourceRect = QRect(numbers.at(0), numbers.at(1), numbers.at(2), numbers.at(3));
        job.outputSize =
                numbers.size() == 6 ? QSize(numbers.at(4), numbers.at(5)) : job.sourceRect.size();
        if (job.sourceRect.isEmpty() || job.outputSize.isEmpty())
            return fail(QStringLiteral("empty picture"));
        job.matte = matte;
        job.lineNumber = lineNumber;
        jobs.append(job);
    }
    // A list of nothing but comments and mattes is an error too, since callers tell failure by the
    // empty list.
    if (jobs.isEmpty())
        *error = QStringLiteral("%1: no pictures listed").arg(path);
    return jobs;
}
