// Whole libraries converted as a user runs them from a shell: the real program, several of
// them at once, real clips in folder trees and the real encoder; every output read back.
#include <csignal>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "TestMedia.h"

namespace {

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Cindervale");
}

QProcessEnvironment environment()
{
    // A data folder of its own: the profiles a user saved on this machine are not the test's.
    static QTemporaryDir userData;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), userData.path());
    return env;
}

struct Run
{
    int code = -1;
    QString out;
    QString err;
};

Run finish(QProcess &p, int timeoutMs = 300000)
{
    Run run;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

Run runProgram(const QStringList &arguments, const QString &workingFolder = {})
{
    QProcess p;
    p.setProcessEnvironment(environment());
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(program(), arguments);
    return finish(p);
}

QString baseClip()
{
    return TestMedia::clip(QStringLiteral("library.mkv"), 1.0, QStringLiteral("160x120"),
                           QStringLiteral("25"), true, {"-c:v", "mpeg4", "-c:a", "mp2"});
}

// Copies of one clip at the relative paths given under root.
bool plant(const QString &root, const QStringList &relativePaths, const QString &clip = baseClip())
{
    if (clip.isEmpty())
        return false;
    for (const QString &relative : relativePaths) {
        const QString path = QDir(root).filePath(relative);
        if (!QDir().mkpath(QFileInfo(path).path()) || !QFile::copy(clip, path))
            return false;
    }
    return true;
}

// Every file under a folder, relative to it, hidden ones (claims, work files) included.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

bool readsBack(const QString &path)
{
    const QJsonObject probe = TestMedia::probe(path);
    return !TestMedia::firstStream(probe, QStringLiteral("video")).isEmpty() &&
           probe.value(QStringLiteral("format"))
                           .toObject()
                           .value(QStringLiteral("duration"))
                           .toString()
                           .toDouble() > 0.5;
}

QList<QJsonObject> reportLines(const QString &path)
{
    QList<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
}

// source -> the outcomes every report gave it, in the order written.
QMap<QString, QStringList> outcomesBySource(const QList<QJsonObject> &lines)
{
    QMap<QString, QStringList> outcomes;
    for (const QJsonObject &line : lines)
        outcomes[line.value(QStringLiteral("source")).toString()]
                << line.value(QStringLiteral("outcome")).toString();
    return outcomes;
}

} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!baseClip().isEmpty(), qPrintable(TestMedia::lastError()));
        QVERIFY(QFileInfo::exists(program()));
    }

    void trees_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<bool>("keepFolders");
        QTest::addColumn<QStringList>("expected");
        const QStringList tree{"a/clip.mkv", "a/other.mkv", "b/clip.mkv", "b/deeper/clip.mkv"};
        QTest::newRow("kept") << tree << true
                              << QStringList{"a/clip.mp4", "a/other.mp4", "b/clip.mp4",
                                             "b/deeper/clip.mp4"};
        // Without the tree the names meet in one folder and are numbered, as they always were.
        QTest::newRow("flat") << tree << false
                              << QStringList{"clip (1).mp4", "clip (2).mp4", "clip.mp4",
                                             "other.mp4"};
        // Two names meeting within one kept folder are numbered there.
        QTest::newRow("kept, one name twice in a folder")
                << QStringList{"a/clip.avi", "a/clip.mkv", "b/clip.mkv"} << true
                << QStringList{"a/clip (1).mp4", "a/clip.mp4", "b/clip.mp4"};
    }

    // Three folders, names repeating across them; the tree comes out as it went in.
    void trees()
    {
        QFETCH(QStringList, tree);
        QFETCH(bool, keepFolders);
        QFETCH(QStringList, expected);
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(plant(source, tree));
        QVERIFY(QDir().mkpath(out));
        QStringList arguments{"--convert", "--profile", "MP4", "--output", out};
        if (keepFolders) {
            arguments << "--keep-folders" << source;
        } else {
            for (const QString &file : tree)
                arguments << QDir(source).filePath(file);
        }
        const Run run = runProgram(arguments);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(filesUnder(out), expected);
        for (const QString &file : expected)
            QVERIFY2(readsBack(QDir(out).filePath(file)), qPrintable(file));
    }

    void patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "{name}"
                              << "tagged"
                              << "tagged.mp4";
        QTest::newRow("profile") << "{name} for {profile}"
                                 << "tagged"
                                 << "tagged for MP4.mp4";
        QTest::newRow("size") << "{name}-{width}x{height}"
                              << "tagged"
                              << "tagged-160x120.mp4";
        QTest::newRow("recording date") << "{date} {name}"
                                        << "tagged"
                                        << "2021-05-06 tagged.mp4";
        QTest::newRow("file's date") << "{date} {name}"
                                     << "untagged"
                                     << "2019-03-04 untagged.mp4";
        QTest::newRow("folder") << "{folder}_{name}"
                                << "tagged"
                                << "holiday_tagged.mp4";
        QTest::newRow("subfolder") << "{folder}/{date}/{name}"
                                   << "tagged"
                                   << "holiday/2021-05-06/tagged.mp4";
    }

    // Each field of the pattern, read from the source's picture, tags, file and folder.
    void patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, sourceName);
        QFETCH(QString, expected);
        const QString tagged =
                TestMedia::clip(QStringLiteral("tagged.mkv"), 1.0, QStringLiteral("160x120"),
                                QStringLiteral("25"), true,
                                {"-c:v", "mpeg4", "-c:a", "mp2", "-metadata",
                                 "creation_time=2021-05-06T10:00:00Z"});
        QTemporaryDir work;
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        const QString path = work.filePath(QStringLiteral("holiday/%1.mkv").arg(sourceName));
        QVERIFY(plant(work.path(), {QStringLiteral("holiday/%1.mkv").arg(sourceName)},
                      sourceName == QLatin1String("tagged") ? tagged : baseClip()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(QDate(2019, 3, 4), QTime(12, 0)),
                                 QFileDevice::FileModificationTime));
        file.close();
        const Run run = runProgram(
                {"--convert", "--profile", "MP4", "--name", pattern, "--output", out, path});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(filesUnder(out), QStringList{expected});
        QVERIFY(readsBack(QDir(out).filePath(expected)));
    }

    void refusedPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("two on one name") << "{profile}" << 1 << "would both be converted to";
        QTest::newRow("same name, other folders") << "{name}" << 1 << "would both be converted to";
        QTest::newRow("climbs out") << "../{name}" << 2 << "leads outside the output folder";
        QTest::newRow("climbs out further in")
                << "{folder}/../../{name}" << 2 << "leads outside the output folder";
        QTest::newRow("absolute") << "/tmp/{name}" << 2 << "leads outside the output folder";
        QTest::newRow("unknown field") << "{title}" << 2 << "unknown field {title}";
    }

    // Refused before anything is written: no output, no claim, no work file.
    void refusedPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir work;
        const QString out = work.filePath(QStringLiteral("out/inner"));
        QVERIFY(QDir().mkpath(out));
        QVERIFY(plant(work.path(), {"a/clip.mkv", "b/clip.mkv"}));
        const Run run = runProgram({"--convert", "--profile", "MP4", "--name", pattern, "--output",
                                    out, work.filePath("a/clip.mkv"), work.filePath("b/clip.mkv")});
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(filesUnder(work.filePath(QStringLiteral("out"))), QStringList());
    }

    void resume_data()
    {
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
        QVERIFY(QDir().mkpath(QFileInfo(earlier).path()));
        if (present == QLatin1String("fits")) {
            const Run first = runProgram({"--convert", "--profile", "MP4", "--keep-folders",
                                          "--output", out, QDir(source).filePath("a/one.mkv")});
            // Given as a file, it lands at the top; moved to where the tree puts it.
            QVERIFY2(first.code == 0, qPrintable(first.err));
            QVERIFY(QFile::rename(QDir(out).filePath("one.mp4"), earlier));
        } else if (present == QLatin1String("short")) {
            QVERIFY(!TestMedia::clip(QStringLiteral("short.mp4"), 0.2, QStringLiteral("160x120"))
                             .isEmpty());
            QVERIFY(QFile::copy(QDir(TestMedia::folder()).filePath("short.mp4"), earlier));
        } else if (present == QLatin1String("unreadable")) {
            QFile file(earlier);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(QByteArray(4096, 'x')) == 4096);
        } else {
            // A whole conversion, but by a profile of another codec: not this profile's output.
            const Run first = runProgram({"--convert", "--profile", "WebM", "--output", out,
                                          QDir(source).filePath("a/one.mkv")});
            QVERIFY2(first.code == 0, qPrintable(first.err));
            const QStringList written = QDir(out).entryList(QDir::Files);
            QCOMPARE(written.size(), 1);
            QVERIFY(QFile::rename(QDir(out).filePath(written.first()), earlier));
        }
        const QDateTime before = QFileInfo(earlier).lastModified();
        const QString report = work.filePath(QStringLiteral("report.jsonl"));
        const Run run = runProgram({"--convert", "--profile", "MP4", "--keep-folders",
                                    "--skip-done", "--report", report, "--output", out, source});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QMap<QString, QStringList> outcomes = outcomesBySource(reportLines(report));
        QCOMPARE(outcomes.size(), 3);
        QCOMPARE(outcomes.value(QDir(source).filePath("a/one.mkv")), QStringList{outcome});
        QCOMPARE(outcomes.value(QDir(source).filePath("a/two.mkv")), QStringList{"converted"});
        QCOMPARE(outcomes.value(QDir(source).filePath("b/one.mkv")), QStringList{"converted"});
        QCOMPARE(run.out.contains(QStringLiteral("skipped one.mkv: already converted")),
                 outcome == "skipped");
        QCOMPARE(QFileInfo(earlier).lastModified() == before, outcome == "skipped");
        QCOMPARE(filesUnder(out), (QStringList{"a/one.mp4", "a/two.mp4", "b/one.mp4"}));
        for (const QString &file : filesUnder(out))
            QVERIFY2(readsBack(QDir(out).filePath(file)), qPrintable(file));
        for (const QJsonObject &line : reportLines(report)) {
            QVERIFY(line.value("bytes").toInteger() > 0);
            QVERIFY(line.value("seconds").toDouble() >= 0);
            QCOMPARE(QFileInfo(line.value("output").toString()).size(),
                     line.value("bytes").toInteger());
        }
    }

    // A run ended from outside halfway, then run again: every file converted exactly once
    // over both runs.
    void stoppedThenResumed()
    {
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        const QString clip =
                TestMedia::clip(QStringLiteral("longer.mkv"), 3.0, QStringLiteral("640x360"),
                                QStringLiteral("25"), true, {"-c:v", "mpeg4", "-c:a", "mp2"});
        QStringList names;
        for (int i = 1; i <= 6; ++i)
            names << QStringLiteral("part%1/clip.mkv").arg(i);
        QVERIFY(plant(source, names, clip));
        QVERIFY(QDir().mkpath(out));
        const QString firstReport = work.filePath(QStringLiteral("first.jsonl"));
        const QStringList arguments{"--convert",   "--profile",
                                    "MP4",         "--keep-folders",
                                    "--skip-done", "--delete-partial",
                                    "--jobs",      "1",
                                    "--output",    out,
                                    source};
        QProcess first;
        first.setProcessEnvironment(environment());
        first.start(program(), QStringList(arguments) << "--report" << firstReport);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QDir(out).filePath("part1/clip.mp4")), 60000);
        ::kill(pid_t(first.processId()), SIGTERM);
        const Run stopped = finish(first);
        QCOMPARE(stopped.code, 1);

        const QString secondReport = work.filePath(QStringLiteral("second.jsonl"));
        const Run again = runProgram(QStringList(arguments) << "--report" << secondReport);
        QVERIFY2(again.code == 0, qPrintable(again.err));

        const QMap<QString, QStringList> before = outcomesBySource(reportLines(firstReport));
        const QMap<QString, QStringList> after = outcomesBySource(reportLines(secondReport));
        int convertedFirst = 0;
        for (const QString &name : names) {
            const QString path = QDir(source).filePath(name);
            const bool doneFirst = before.value(path).contains("converted");
            convertedFirst += doneFirst ? 1 : 0;
            QCOMPARE(after.value(path), QStringList{doneFirst ? "skipped" : "converted"});
        }
        QVERIFY(convertedFirst >= 1);
        QVERIFY2(convertedFirst < names.size(), "the first run ended before it was stopped");
        QStringList expected;
        for (const QString &name : names)
            expected << QString(name).replace(".mkv", ".mp4");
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
        const bool shards = runner != QLatin1String("race");
        const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
        if (runner == QLatin1String("parallel") && parallel.isEmpty())
            QSKIP("GNU parallel is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        QStringList names;
        for (const char *folder : {"x", "y", "z"}) {
            for (const char *name : {"clip", "talk", "walk"})
                names << QStringLiteral("%1/%2.mkv").arg(folder, name);
        }
        QVERIFY(plant(source, names));
        QVERIFY(QDir().mkpath(out));
        const QStringList common{"--convert", "--profile", "MP4", "--keep-folders", "--jobs", "1",
                                 "--output",  out,         source};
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
            QVERIFY2(ran.code == 0, qPrintable(ran.err + ran.out));
        } else {
            // Started together, as the job runner starts its tasks; the wrapper is given the
            // task's number as the runner sets it.
            QList<QProcess *> runs;
            const int tasks = runner == QLatin1String("race") ? 2 : 4;
            for (int i = 0; i < tasks; ++i) {
                auto *run = new QProcess(this);
                QProcessEnvironment env = environment();
                QStringList arguments = QStringList(common)
                                        << "--report"
                                        << work.filePath(QStringLiteral("report-%1.jsonl").arg(i));
                QString started = program();
                if (runner == QLatin1String("race")) {
                    arguments << "--skip-done";
                } else {
                    if (runner == QLatin1String("slurm")) {
                        // --array=1-4
                        env.insert("SLURM_ARRAY_TASK_ID", QString::number(i + 1));
                        env.insert("SLURM_ARRAY_TASK_MIN", "1");
                        env.insert("SLURM_ARRAY_TASK_COUNT", "4");
                    } else {
                        env.insert("JOB_COMPLETION_INDEX", QString::number(i));
                        env.insert("CINDERVALE_SHARES", "4");
                    }
                    arguments.prepend(program());
                    started = QStringLiteral(CV_SOURCE_DIR "/tools/library/cindervale-share");
                }
                run->setProcessEnvironment(env);
                run->start(started, arguments);
                runs << run;
            }
            for (QProcess *run : runs) {
                const Run ran = finish(*run);
                QVERIFY2(ran.code == 0, qPrintable(ran.err));
                delete run;
            }
        }
        QList<QJsonObject> lines;
        for (const QFileInfo &report : QDir(work.path()).entryInfoList({"report-*.jsonl"}))
            lines << reportLines(report.filePath());
        const QMap<QString, QStringList> outcomes = outcomesBySource(lines);
        QCOMPARE(outcomes.size(), names.size());
        for (const QString &name : names) {
            const QStringList got = outcomes.value(QDir(source).filePath(name));
            QCOMPARE(got.count("converted"), 1);
            // A share holds each file once; racing copies leave each other's files alone.
            QCOMPARE(got.size(), shards ? 1 : 2);
        }
        QStringList expected;
        for (const QString &name : names)
            expected << QString(name).replace(".mkv", ".mp4");
        QCOMPARE(filesUnder(out), expected);
        for (const QString &file : expected)
            QVERIFY2(readsBack(QDir(out).filePath(file)), qPrintable(file));
    }

    void shardsOfMoreThanTheList()
    {
        QTemporaryDir work;
        QVERIFY(plant(work.path(), {"only.mkv"}));
        const Run run = runProgram({"--convert", "--profile", "MP4", "--shard", "3/4", "--output",
                                    work.path(), work.filePath("only.mkv")});
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains("Share 3/4 holds no file of the list."), qPrintable(run.out));
        const Run bad = runProgram({"--convert", "--profile", "MP4", "--shard", "5/4", "--output",
                                    work.path(), work.filePath("only.mkv")});
        QCOMPARE(bad.code, 2);
        QVERIFY(bad.err.contains("K/N"));
    }
};

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
