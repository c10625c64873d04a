// Runs of whole libraries that resume and that are shared: outputs already there, a run ended
// from outside and run again, shares by GNU parallel and through the job runners' wrapper, and
// copies racing over one list; the real program, several at once, and the real encoder.
#include <csignal>

#include <sys/stat.h>

#include <QSize>
#include <QStandardPaths>
#include <QTest>

#include "LibraryRig.h"

using namespace LibraryRig;

// Checks what happens when the converter meets earlier results or other copies of itself: it
// prepares an output folder, runs the real program and reads the outcomes from the report it
// writes, one JSON object per line. Most tests work in two steps, a first run or a planted file
// that sets the scene and a second run that is judged. The state between the steps is the output
// folder itself, so a file's time, inode or bytes must be noted after the scene is set and before
// the second run. The last tests start several processes on one list and add up their reports. The
// listing of the output folder then shows that nothing was left over or missed.
class TestLibraryRuns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests; if the clip or the program is missing, none of them is started.
    void initTestCase()
    {
        QVERIFY2(!baseClip().isEmpty(), qPrintable(TestMedia::lastError()));
        QVERIFY(QFileInfo::exists(program()));
    }

    void resume_data()
    {
        // What stands at a/one.mp4 before the run. The outcome column is for a/one.mkv alone; the
        // other two files are converted in all rows.
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("fits") << "fits"
                              << "skipped";
        QTest::newRow("short") << "short"
                               << "converted";
        QTest::newRow("unreadable") << "unreadable"
                                    << "converted";
        QTest::newRow("other profile") << "other profile"
                                       << "converted";
    }

    // Outputs of an earlier run present: only those that fit the profile are left alone.
    void resume()
    {
        QFETCH(QString, present);
        QFETCH(QString, outcome);
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(plant(source, {"a/one.mkv", "a/two.mkv", "b/one.mkv"}));
        QVERIFY(QDir().mkpath(out));
        const QString earlier = QDir(out).filePath(QStringLiteral("a/one.mp4"));
        // The folder a must exist before the run under test, since the branches below rename, copy
        // or write a file into it and none of these calls creates folders.
        QVERIFY(QDir().mkpath(QFileInfo(earlier).path()));
        if (present == QLatin1String("fits")) {
            const Run first = runProgram({"--convert", "--profile", "MP4", "--keep-folders",
                                          "--output", out, QDir(source).filePath("a/one.mkv")});
            // Given as a file, it lands at the top; moved to where the tree puts it.
            QVERIFY2(first.code == 0, qPrintable(first.err));
            QVERIFY(QFile::rename(QDir(out).filePath("one.mp4"), earlier));
        } else if (present == QLatin1String("short")) {
            // Called for the file it leaves in the media folder, which is then copied from there;
            // the returned path is used just to see that it worked.
            QVERIFY(!TestMedia::clip(QStringLiteral("short.mp4"), 0.2, QStringLiteral("160x120"))
                             .isEmpty());
            QVERIFY(QFile::copy(QDir(TestMedia::folder()).filePath("short.mp4"), earlier));
        } else if (present == QLatin1String("unreadable")) {
            QFile file(earlier);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 4096 equal bytes have the right name and a size above zero, but nothing in them can
            // be read as a video.
            QVERIFY(file.write(QByteArray(4096, 'x')) == 4096);
        } else {
            // A whole conversion, but by a profile of another codec: not this profile's output.
            const Run first = runProgram({"--convert", "--profile", "WebM", "--output", out,
                                          QDir(source).filePath("a/one.mkv")});
            QVERIFY2(first.code == 0, qPrintable(first.err));
            // The name of the output is looked up rather than assumed, since its extension comes
            // from the other profile. QDir::Files leaves out the folder a, so one entry is
            // expected.
            const QStringList written = QDir(out).entryList(QDir::Files);
            QCOMPARE(written.size(), 1);
            QVERIFY(QFile::rename(QDir(out).filePath(written.first()), earlier));
        }
        // Noted when the file is in its final state; taken any earlier, the preparation itself
        // would count as a change.
        const QDateTime before = QFileInfo(earlier).lastModified();
        const QString report = work.filePath(QStringLiteral("report.jsonl"));
        const Run run = runProgram({"--convert", "--profile", "MP4", "--keep-folders",
                                    "--skip-done", "--report", report, "--output", out, source});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QMap<QString, QStringList> outcomes = outcomesBySource(reportLines(report));
        // One entry per source: the report must cover all three files, the skipped one included.
        QCOMPARE(outcomes.size(), 3);
        QCOMPARE(outcomes.value(QDir(source).filePath("a/one.mkv")), QStringList{outcome});
        QCOMPARE(outcomes.value(QDir(source).filePath("a/two.mkv")), QStringList{"converted"});
        QCOMPARE(outcomes.value(QDir(source).filePath("b/one.mkv")), QStringList{"converted"});
        // The message is required when the file is skipped and forbidden when it is converted.
        QCOMPARE(run.out.contains(QStringLiteral("skipped one.mkv: already converted")),
                 outcome == "skipped");
        // What is not this profile's output of the file is not the run's to replace: it stays,
        // and the output is written beside it.
        QCOMPARE(QFileInfo(earlier).lastModified(), before);
        // In front of the other names, because "one (1)" sorts before "one.mp4" and the listing is
        // compared in order.
        const QStringList beside = outcome == "skipped" ? QStringList() : QStringList{"a/one (1).mp4"};
        QCOMPARE(filesUnder(out), beside + QStringList({"a/one.mp4", "a/two.mp4", "b/one.mp4"}));
        // Holds for skipped files too: their report line must name an output that exists and reads
        // back, with its true size in bytes.
        for (const QJsonObject &line : reportLines(report)) {
            QVERIFY2(readsBack(line.value("output").toString()), qPrintable(line.value("output").toString()));
            QVERIFY(line.value("bytes").toInteger() > 0);
            QVERIFY(line.value("seconds").toDouble() >= 0);
            QCOMPARE(QFileInfo(line.value("output").toString()).size(),
                     line.value("bytes").toInteger());
        }
    }

    void fileInTheWay_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("outcome");
        // Everything expected in the folder afterwards. The source is part of it, because source
        // and output share one folder in this test.
        QTest::addColumn<QStringList>("files");
        // Whether film.mp4 is still the very same file after the run, by inode and by content.
        QTest::addColumn<bool>("presentKept");
        const QStringList beside{"film (1).mp4", "film.mkv", "film.mp4"};
        const QStringList alone{"film.mkv", "film.mp4"};
        QTest::newRow("other file, by default") << "other" << QStringList() << "converted" << beside << true;
        QTest::newRow("other file, rename") << "other" << QStringList{"--existing", "rename"} << "converted"
                                            << beside << true;
        QTest::newRow("other file, skip") << "other" << QStringList{"--existing", "skip"} << "skipped" << alone
                                          << true;
        QTest::newRow("other file, replace") << "other" << QStringList{"--existing", "replace"} << "converted"
                                             << alone << false;
        // Resuming does not take a foreign file for a finished output: the source is converted,
        // and the result goes beside it.
        QTest::newRow("other file, skip-done") << "other" << QStringList{"--skip-done"} << "converted" << beside
                                               << true;
        // With both options the foreign file is still not counted as done, but --existing then
        // decides that it stays and nothing is written.
        QTest::newRow("other file, skip-done, skip")
                << "other" << QStringList{"--skip-done", "--existing", "skip"} << "skipped" << alone << true;
        QTest::newRow("other file, skip-done, replace")
                << "other" << QStringList{"--skip-done", "--existing", "replace"} << "converted" << alone << false;
        QTest::newRow("other file, name pattern")
                << "other" << QStringList{"--name", "{name}"} << "converted" << beside << true;
        // --existing speaks of foreign files only. An output the program made itself is written
        // anew even with "skip"; the next row shows that --skip-done is what leaves it alone.
        QTest::newRow("own output, replaced") << "own" << QStringList{"--existing", "skip"} << "converted" << alone
                                              << false;
        QTest::newRow("own output, skip-done") << "own" << QStringList{"--skip-done"} << "skipped" << alone << true;
    }

    // A file at the output's name that this program did not write from the source with this
    // profile is replaced only when the user says so; an output it wrote earlier is replaced
    // (or, resuming, left alone) as before.
    void fileInTheWay()
    {
        QFETCH(QString, present);
        QFETCH(QStringList, options);
        QFETCH(QString, outcome);
        QFETCH(QStringList, files);
        QFETCH(bool, presentKept);
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("film.mkv"));
        QVERIFY(QFile::copy(baseClip(), source));
        const QString taken = work.filePath(QStringLiteral("film.mp4"));
        if (present == QLatin1String("own")) {
            const Run first = runProgram({"--convert", "--profile", "MP4", "--output", work.path(), source});
            QVERIFY2(first.code == 0, qPrintable(first.err));
        } else {
            // Someone's own clip, shorter than the source, under the name the output would take.
            const QString other = TestMedia::clip(QStringLiteral("unrelated.mp4"), 0.3, QStringLiteral("96x64"));
            QVERIFY2(!other.isEmpty(), qPrintable(TestMedia::lastError()));
            QVERIFY(QFile::copy(other, taken));
        }
        // The starting point is the same in both cases, two files and nothing else; a file left by
        // the first run would upset the later listing.
        QCOMPARE(filesUnder(work.path()), (QStringList{"film.mkv", "film.mp4"}));
        QFile before(taken);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        // An output written again from the same source may come out byte for byte the same:
        // a replaced file is told by its being another file.
        const auto inode = [&] {
            struct stat info {};
            return ::stat(QFile::encodeName(taken).constData(), &info) == 0 ? info.st_ino : ino_t(0);
        };
        // Must be read before the run, which may put another file under this name.
        const ino_t inodeBefore = inode();
        const QString report = work.filePath(QStringLiteral("report.jsonl"));
        // The options of the row come after the source here, so the program has to accept them in
        // that place as well.
        const Run run = runProgram(QStringList{"--convert", "--profile", "MP4", "--report", report, "--output",
                                               work.path(), source}
                                   + options);
        QVERIFY2(run.code == 0, qPrintable(run.err + run.out));
        QCOMPARE(outcomesBySource(reportLines(report)).value(source), QStringList{outcome});
        // The report lies in the listed folder and would turn up in the comparison below. Removing
        // it also fails when no report was written.
        QVERIFY(QFile::remove(report));
        QCOMPARE(filesUnder(work.path()), files);
        QFile after(taken);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // Both parts are needed: a new file moved into place has another inode even with equal
        // bytes, and a file overwritten in place keeps its inode but shows in the bytes.
        QCOMPARE(inode() == inodeBefore && after.readAll() == bytes, presentKept);
        if (files.contains("film (1).mp4"))
            QVERIFY(readsBack(work.filePath("film (1).mp4")));
        if (!presentKept)
            QVERIFY(readsBack(taken));
        QCOMPARE(run.out.contains(QStringLiteral("skipped film.mkv")), outcome == "skipped");
        // The longer message belongs to foreign files; for an own output that is skipped, the
        // check above asks just for the start of the line.
        if (outcome == "skipped" && present == "other")
            QVERIFY2(run.out.contains(QStringLiteral("skipped film.mkv: film.mp4 was already there and is kept")),
                     qPrintable(run.out));
    }

    void printedForAFileInTheWay_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("written"); // the output the printed command writes; empty: none
        QTest::newRow("by default") << QStringList() << "film (1).mp4";
        // Nothing is to be done, so no command is printed and the exit code is still 0; the reason
        // goes to the error output.
        QTest::newRow("skip") << QStringList{"--existing", "skip"} << "";
        QTest::newRow("replace") << QStringList{"--existing", "replace"} << "film.mp4";
    }

    // The printed commands write where the run would: a pasted line does not replace a file
    // the run would keep.
    void printedForAFileInTheWay()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, written);
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("film.mkv"));
        QVERIFY(QFile::copy(baseClip(), source));
        const QString other = TestMedia::clip(QStringLiteral("unrelated.mp4"), 0.3, QStringLiteral("96x64"));
        QVERIFY2(!other.isEmpty(), qPrintable(TestMedia::lastError()));
        QVERIFY(QFile::copy(other, work.filePath(QStringLiteral("film.mp4"))));
        const Run run = runProgram(QStringList{"--print-commands", "--profile", "MP4", "--output", work.path(), source}
                                   + options);
        QCOMPARE(run.code, 0);
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        if (written.isEmpty()) {
            QCOMPARE(lines, QStringList());
            QVERIFY2(run.err.contains(QStringLiteral("film.mp4 was already there and is kept")), qPrintable(run.err));
            // The checks below take the last line, which does not exist in this row.
            return;
        }
        QVERIFY(!lines.isEmpty());
        // The output is the last word, quoted when it holds a blank.
        QString last = lines.last();
        // "film (1).mp4" holds a blank, so its path is quoted and the line ends with a quote mark,
        // which is cut off before the path is compared.
        if (last.endsWith(QLatin1Char('\'')))
            last.chop(1);
        QVERIFY2(last.endsWith(work.filePath(written)), qPrintable(lines.last()));
        // The path of "film (1).mp4" does not contain that of "film.mp4", so a hit here means that
        // the command mentions the file that is to be kept.
        QVERIFY2(!lines.last().contains(work.filePath(QStringLiteral("film.mp4"))) || written == "film.mp4",
                 qPrintable(lines.last()));
    }

    void resumeOnlyWhole_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("extension");
        // whole, half, damaged or smaller: what is done to the first run's output, or in the last
        // case to its source, before the second run.
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QSize>("picture"); // what the profile makes of the 320x240 source
        // Where the new output goes: in the place of the entry's own output, beside a file that
        // is not (another source's picture), which is kept.
        QTest::addColumn<QString>("writtenAs");
        QTest::newRow("MP4 whole") << "MP4" << "mp4" << "whole" << "skipped" << QSize(320, 240) << "clip.mp4";
        QTest::newRow("MP4 cut after its header")
                << "MP4" << "mp4" << "half" << "converted" << QSize(320, 240) << "clip.mp4";
        QTest::newRow("MP4 damaged in the middle")
                << "MP4" << "mp4" << "damaged" << "converted" << QSize(320, 240) << "clip.mp4";
        // The file present is sound but comes from a 160x120 source of the same name. It counts as
        // somebody else's output, so it stays and the new one gets a number.
        QTest::newRow("MP4 of a smaller picture")
                << "MP4" << "mp4" << "smaller" << "converted" << QSize(320, 240) << "clip (1).mp4";
        QTest::newRow("WebM whole") << "WebM" << "webm" << "whole" << "skipped" << QSize(320, 240) << "clip.webm";
        QTest::newRow("WebM cut short")
                << "WebM" << "webm" << "half" << "converted" << QSize(320, 240) << "clip.webm";
        // Containers that add their streams as their packets come.
        QTest::newRow("FLV whole") << "FLV" << "flv" << "whole" << "skipped" << QSize(320, 240) << "clip.flv";
        // This profile makes 720x576 from the 320x240 source, so a finished output has to be
        // measured against what the profile makes and not against the source's own size.
        QTest::newRow("VOB whole") << "VOB" << "vob" << "whole" << "skipped" << QSize(720, 576) << "clip.vob";
    }

    // An output whose header is whole but whose media is not (cut short, damaged), or of
    // another picture size than this source makes, is converted again; only the whole one of
    // the right size is left alone.
    void resumeOnlyWhole()
    {
        QFETCH(QString, profile);
        QFETCH(QString, extension);
        QFETCH(QString, present);
        QFETCH(QString, outcome);
        QFETCH(QSize, picture);
        QFETCH(QString, writtenAs);
        const QString clip = TestMedia::clip(QStringLiteral("whole.mkv"), 2.0, QStringLiteral("320x240"),
                                             QStringLiteral("25"), true, {"-c:v", "mpeg4", "-c:a", "mp2"});
        // Same length, codecs and sound as the other clip; the picture size is the one difference
        // the "smaller" row has to be told by.
        const QString small = TestMedia::clip(QStringLiteral("whole-small.mkv"), 2.0, QStringLiteral("160x120"),
                                              QStringLiteral("25"), true, {"-c:v", "mpeg4", "-c:a", "mp2"});
        QVERIFY2(!clip.isEmpty() && !small.isEmpty(), qPrintable(TestMedia::lastError()));
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("library/clip.mkv"));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out) && QDir().mkpath(work.filePath("library")) && QDir().mkpath(work.filePath("other")));
        QVERIFY(QFile::copy(clip, source));
        // MP4's profile writes its index at the front (+faststart), so half of it keeps the
        // header whole; a WebM keeps its length in the header at the front.
        const QString made = present == QLatin1String("smaller") ? work.filePath("other/clip.mkv") : source;
        if (made != source)
            QVERIFY(QFile::copy(small, made));
        // The first run makes a complete output in all rows; the damage is done to it afterwards.
        const Run first = runProgram({"--convert", "--profile", profile, "--output", out, made});
        QVERIFY2(first.code == 0, qPrintable(first.err));
        const QString output = QDir(out).filePath(QStringLiteral("clip.") + extension);
        QVERIFY(QFileInfo::exists(output));
        const qint64 size = QFileInfo(output).size();
        if (present == QLatin1String("half")) {
            // Cuts off the second half and leaves the first as it was.
            QVERIFY(QFile::resize(output, size / 2));
        } else if (present == QLatin1String("damaged")) {
            QFile file(output);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(size / 2));
            // Overwrites 200 bytes in the middle without changing the length, so the damage cannot
            // be seen from the file's size.
            QCOMPARE(file.write(QByteArray(200, '\xff')), qint64(200));
        }
        // Taken after the cutting or overwriting above, which changes the time itself.
        const QDateTime before = QFileInfo(output).lastModified();
        const QString report = work.filePath(QStringLiteral("report.jsonl"));
        const Run run = runProgram({"--convert", "--profile", profile, "--skip-done", "--report", report,
                                    "--output", out, source});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QList<QJsonObject> lines = reportLines(report);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().value("outcome").toString(), outcome);
        const QString written = QDir(out).filePath(writtenAs);
        // The old file keeps its time when it was skipped or when the new output went to another
        // name. For a cut MP4 neither holds, so the time must have changed. For the smaller
        // picture, clip (1).mp4 is written and clip.mp4 keeps its time.
        QCOMPARE(QFileInfo(output).lastModified() == before, outcome == "skipped" || written != output);
        QVERIFY2(readsBack(written), qPrintable(written));
        const QJsonObject stream = TestMedia::firstStream(TestMedia::probe(written), QStringLiteral("video"));
        // Reads the size from the finished file, so a skipped or wrongly sized output cannot pass
        // on the report's word.
        QCOMPARE(QSize(stream.value("width").toInt(), stream.value("height").toInt()), picture);
    }

    // A run ended from outside halfway, then run again: every file converted exactly once
    // over both runs.
    void stoppedThenResumed()
    {
        // Two runs with the same arguments and separate reports: the first is stopped by a signal,
        // the second must do the rest and no more.
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        // These clips are longer and larger than those of the tests above, which gives the signal
        // time to arrive while files are still waiting.
        const QString clip =
                TestMedia::clip(QStringLiteral("longer.mkv"), 3.0, QStringLiteral("640x360"),
                                QStringLiteral("25"), true, {"-c:v", "mpeg4", "-c:a", "mp2"});
        QStringList names;
        // All six sources have the same file name, so the folder is what tells their outputs
        // apart.
        for (int i = 1; i <= 6; ++i)
            names << QStringLiteral("part%1/clip.mkv").arg(i);
        QVERIFY(plant(source, names, clip));
        QVERIFY(QDir().mkpath(out));
        const QString firstReport = work.filePath(QStringLiteral("first.jsonl"));
        // Shared by both runs, so that the second looks for outputs exactly where the first put
        // them. One job at a time means that the later files are still waiting when the first is
        // done.
        const QStringList arguments{"--convert",   "--profile",
                                    "MP4",         "--keep-folders",
                                    "--skip-done", "--delete-partial",
                                    "--jobs",      "1",
                                    "--output",    out,
                                    source};
        // Started by hand rather than through runProgram, because the signal has to be sent while
        // the program is running.
        QProcess first;
        first.setProcessEnvironment(environment());
        first.start(program(), QStringList(arguments) << "--report" << firstReport);
        QVERIFY(first.waitForStarted());
        // Waits for the first finished output, so at least one file is done when the signal is
        // sent. It looks again and again, for up to a minute.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QDir(out).filePath("part1/clip.mp4")), 60000);
        ::kill(pid_t(first.processId()), SIGTERM);
        const Run stopped = finish(first);
        // A run stopped this way has not done its list, and it must say so by ending with code 1.
        QCOMPARE(stopped.code, 1);

        const QString secondReport = work.filePath(QStringLiteral("second.jsonl"));
        const Run again = runProgram(QStringList(arguments) << "--report" << secondReport);
        QVERIFY2(again.code == 0, qPrintable(again.err));

        const QMap<QString, QStringList> before = outcomesBySource(reportLines(firstReport));
        const QMap<QString, QStringList> after = outcomesBySource(reportLines(secondReport));
        int convertedFirst = 0;
        for (const QString &name : names) {
            const QString path = QDir(source).filePath(name);
            // A source the first run did not reach has no line in its report; value() then gives
            // an empty list, which contains nothing.
            const bool doneFirst = before.value(path).contains("converted");
            convertedFirst += doneFirst ? 1 : 0;
            // Files done by the first run are skipped and the others converted, so across both
            // reports each source is converted once. The comparison with a list of one also rules
            // out a second line for it.
            QCOMPARE(after.value(path), QStringList{doneFirst ? "skipped" : "converted"});
        }
        QVERIFY(convertedFirst >= 1);
        // If all six were done before the signal took effect, the second run would have nothing to
        // resume and the test would prove nothing.
        QVERIFY2(convertedFirst < names.size(), "the first run ended before it was stopped");
        QStringList expected;
        for (const QString &name : names)
            expected << QString(name).replace(".mkv", ".mp4");
        // Half-written files of the stopped run would show up here beside the six outputs.
        QCOMPARE(filesUnder(out), expected);
        for (const QString &file : expected)
            QVERIFY2(readsBack(QDir(out).filePath(file)), qPrintable(file));
    }

    void manyProcesses_data()
    {
        QTest::addColumn<QString>("runner");
        QTest::newRow("four shards by GNU parallel") << "parallel";
        QTest::newRow("two racing with skip-done") << "race";
        QTest::newRow("Slurm array of four through the wrapper") << "slurm";
        QTest::newRow("Kubernetes Indexed Job of four through the wrapper") << "kubernetes";
    }

    // Several processes over one list into one folder: every file converted exactly once,
    // nothing left behind but the outputs.
    void manyProcesses()
    {
        QFETCH(QString, runner);
        // Shares split the list between the processes, while both racing copies get the whole of
        // it; this decides how many report lines a source must have at the end.
        const bool shards = runner != QLatin1String("race");
        const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
        // Skips this one row where the tool is missing; the other three start their processes
        // themselves.
        if (runner == QLatin1String("parallel") && parallel.isEmpty())
            QSKIP("GNU parallel is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        QStringList names;
        // Nine files in three folders with the same three names in each. They are built in sorted
        // order, as the list is later compared with the listing of the output folder.
        for (const char *folder : {"x", "y", "z"}) {
            for (const char *name : {"clip", "talk", "walk"})
                names << QStringLiteral("%1/%2.mkv").arg(folder, name);
        }
        QVERIFY(plant(source, names));
        QVERIFY(QDir().mkpath(out));
        // What all processes have in common. The share, the report and --skip-done are added for
        // each kind of runner below.
        const QStringList common{"--convert", "--profile", "MP4", "--keep-folders", "--jobs", "1",
                                 "--output",  out,         source};
        // GNU parallel starts the program once for each value after ":::" and puts the value in
        // place of {}: the second job gets --shard 2/4 and report-2.jsonl.
        if (runner == QLatin1String("parallel")) {
            QProcess run;
            run.setProcessEnvironment(environment());
            // -q: parallel hands every argument over as it is, whatever it holds.
            run.start(parallel,
                      QStringList{"--will-cite", "-q", "-j", "4", program()} + common +
                              QStringList{"--shard", "{}/4", "--report",
                                          work.filePath(QStringLiteral("report-{}.jsonl")),
                                          ":::", "1", "2", "3", "4"});
            const Run ran = finish(run);
            // GNU parallel returns 0 only when none of its jobs failed, so this one check covers
            // all four shares.
            QVERIFY2(ran.code == 0, qPrintable(ran.err + ran.out));
        } else {
            // Started together, as the job runner starts its tasks; the wrapper is given the
            // task's number as the runner sets it.
            QList<QProcess *> runs;
            const int tasks = runner == QLatin1String("race") ? 2 : 4;
            for (int i = 0; i < tasks; ++i) {
                // Owned by the test object, so a check that fails and returns before the delete
                // below does not lose the process objects for good.
                auto *run = new QProcess(this);
                // A separate copy for each task, since the variables set below differ from one to
                // the next.
                QProcessEnvironment env = environment();
                // Each process gets a report file of its own; they are brought together after all
                // have ended.
                QStringList arguments = QStringList(common)
                                        << "--report"
                                        << work.filePath(QStringLiteral("report-%1.jsonl").arg(i));
                QString started = program();
                if (runner == QLatin1String("race")) {
                    // The copies get no share, so both go through all nine files and have to
                    // settle between themselves who converts which.
                    arguments << "--skip-done";
                } else {
                    if (runner == QLatin1String("slurm")) {
                        // --array=1-4
                        env.insert("SLURM_ARRAY_TASK_ID", QString::number(i + 1));
                        // The smallest number and the count let the wrapper work out the share:
                        // task 3 of an array that starts at 1 and has 4 tasks is the third of
                        // four.
                        env.insert("SLURM_ARRAY_TASK_MIN", "1");
                        env.insert("SLURM_ARRAY_TASK_COUNT", "4");
                    } else {
                        // Here the numbers start at 0, so the indexes 0 to 3 stand for the shares
                        // 1 to 4. Kubernetes sets the index itself, while the number of shares
                        // comes in a variable of this project.
                        env.insert("JOB_COMPLETION_INDEX", QString::number(i));
                        env.insert("CINDERVALE_SHARES", "4");
                    }
                    // The wrapper is started in the program's place and gets the program as its
                    // first argument, followed by the options meant for it.
                    arguments.prepend(program());
                    started = QStringLiteral(CV_SOURCE_DIR "/tools/library/cindervale-share");
                }
                run->setProcessEnvironment(env);
                run->start(started, arguments);
                runs << run;
            }
            // Waiting begins when all have been started. Waited for in the loop above, they would
            // run one after another and never meet.
            for (QProcess *run : runs) {
                const Run ran = finish(*run);
                QVERIFY2(ran.code == 0, qPrintable(ran.err));
                delete run;
            }
        }
        QList<QJsonObject> lines;
        // The pattern fits the reports of both branches, numbered 1 to 4 by GNU parallel and from
        // 0 by the loop.
        for (const QFileInfo &report : QDir(work.path()).entryInfoList({"report-*.jsonl"}))
            lines << reportLines(report.filePath());
        const QMap<QString, QStringList> outcomes = outcomesBySource(lines);
        // Counts sources, not lines: no file of the list may be missing from all the reports.
        QCOMPARE(outcomes.size(), names.size());
        for (const QString &name : names) {
            const QStringList got = outcomes.value(QDir(source).filePath(name));
            // The heart of the test: over all processes together, one conversion per source,
            // neither none nor two.
            QCOMPARE(got.count("converted"), 1);
            // A share holds each file once; racing copies leave each other's files alone.
            QCOMPARE(got.size(), shards ? 1 : 2);
        }
        QStringList expected;
        for (const QString &name : names)
            expected << QString(name).replace(".mkv", ".mp4");
        // Claims, work files or numbered doubles left by processes getting in each other's way
        // would appear in this listing.
        QCOMPARE(filesUnder(out), expected);
        for (const QString &file : expected)
            QVERIFY2(readsBack(QDir(out).filePath(file)), qPrintable(file));
    }

    void shardsOfMoreThanTheList()
    {
        QTemporaryDir work;
        QVERIFY(plant(work.path(), {"only.mkv"}));
        // One file cannot fill four shares, so the third is empty. That is no error: with more
        // tasks than files, an idle task must still end with code 0.
        const Run run = runProgram({"--convert", "--profile", "MP4", "--shard", "3/4", "--output",
                                    work.path(), work.filePath("only.mkv")});
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains("Share 3/4 holds no file of the list."), qPrintable(run.out));
        // A share number above the number of shares is a mistake in the command line, answered
        // with code 2 and a message that shows the K/N form.
        const Run bad = runProgram({"--convert", "--profile", "MP4", "--shard", "5/4", "--output",
                                    work.path(), work.filePath("only.mkv")});
        QCOMPARE(bad.code, 2);
        QVERIFY(bad.err.contains("K/N"));
    }
};

// Needs no display either, as the guiless form creates a QCoreApplication.
QTEST_GUILESS_MAIN(TestLibraryRuns)
#include "tst_library_runs.moc"
