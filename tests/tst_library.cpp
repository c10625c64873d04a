// Whole libraries converted as a user runs them from a shell: folder trees, name patterns and
// the commands printed for them; the real program, real clips in folder trees and the real
// encoder, every output read back.
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QTest>

#include "LibraryRig.h"

using namespace LibraryRig;

// Runs the converter program on small source trees and judges it from outside, by its exit code,
// its messages and the files it leaves. The tests come in pairs: a _data function fills a table,
// and Qt Test calls the body of the same name once per row, which fetches the columns by name. A
// body makes its own temporary folder, plants the sources there, starts the program and compares
// the result with the row. No row relies on what another left behind, so a row can be run alone.
// What they share is the base clip and the program's path, both checked by initTestCase before the
// first row.
class TestLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the tests and runs none of them when it fails, so a missing
    // clip or program shows as one failure here instead of one per row.
    void initTestCase()
    {
        QVERIFY2(!baseClip().isEmpty(), qPrintable(TestMedia::lastError()));
        QVERIFY(QFileInfo::exists(program()));
    }

    // The expected lists are compared element by element, so they must stand in the sorted order
    // filesUnder gives: "clip (1).mp4" comes before "clip.mp4" because a blank sorts before a dot.
    void trees_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<bool>("keepFolders");
        QTest::addColumn<QStringList>("expected");
        // Three of the four files are called clip.mkv. Flat, they compete for clip.mp4 and two get
        // numbers; in kept folders each has its name to itself.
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
        // The folder and everything in it go when this object leaves scope, also when a failed
        // check returns early from the test.
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(plant(source, tree));
        QVERIFY(QDir().mkpath(out));
        QStringList arguments{"--convert", "--profile", "MP4", "--output", out};
        // Kept folders need a root to be relative to, so the folder itself is passed and
        // a/clip.mkv becomes out/a/clip.mp4. The other branch names the files one by one on the
        // command line.
        if (keepFolders) {
            arguments << "--keep-folders" << source;
        } else {
            for (const QString &file : tree)
                arguments << QDir(source).filePath(file);
        }
        const Run run = runProgram(arguments);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // The whole listing is compared, so a leftover work file or a surplus output fails the row
        // just as a missing output does.
        QCOMPARE(filesUnder(out), expected);
        for (const QString &file : expected)
            QVERIFY2(readsBack(QDir(out).filePath(file)), qPrintable(file));
    }

    void patterns_data()
    {
        // All rows convert one file that lies in a folder called holiday; expected is the output's
        // path relative to the output folder.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "{name}"
                              << "tagged"
                              << "tagged.mp4";
        QTest::newRow("profile") << "{name} for {profile}"
                                 << "tagged"
                                 << "tagged for MP4.mp4";
        // 160x120 is the picture size the tagged clip is made with in patterns(); the two must be
        // changed together.
        QTest::newRow("size") << "{name}-{width}x{height}"
                              << "tagged"
                              << "tagged-160x120.mp4";
        // The tagged clip carries a creation time in 2021 while its file is dated 2019, so this
        // row shows that the tag goes before the file's date.
        QTest::newRow("recording date") << "{date} {name}"
                                        << "tagged"
                                        << "2021-05-06 tagged.mp4";
        // Without the tag, {date} comes from the modification time that patterns() sets, 4 March
        // 2019.
        QTest::newRow("file's date") << "{date} {name}"
                                     << "untagged"
                                     << "2019-03-04 untagged.mp4";
        QTest::newRow("folder") << "{folder}_{name}"
                                << "tagged"
                                << "holiday_tagged.mp4";
        // A slash in the pattern makes folders below the output folder, here two levels that do
        // not exist before the run.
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
        // Ten in the morning UTC falls on 6 May in time zones from UTC-10 to UTC+13, so there the
        // expected date is the same whether the tag is read as UTC or as local time.
        const QString tagged =
                TestMedia::clip(QStringLiteral("tagged.mkv"), 1.0, QStringLiteral("160x120"),
                                QStringLiteral("25"), true,
                                {"-c:v", "mpeg4", "-c:a", "mp2", "-metadata",
                                 "creation_time=2021-05-06T10:00:00Z"});
        QTemporaryDir work;
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        // The same file is named twice: in full here, for setting its time and for the command
        // line, and relative to the work folder in the call of plant.
        const QString path = work.filePath(QStringLiteral("holiday/%1.mkv").arg(sourceName));
        QVERIFY(plant(work.path(), {QStringLiteral("holiday/%1.mkv").arg(sourceName)},
                      sourceName == QLatin1String("tagged") ? tagged : baseClip()));
        // setFileTime works on an open file only, and ReadWrite opens it without emptying it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The time is set after planting, since a freshly written file bears the present time.
        // Noon is local time and keeps the day well away from midnight.
        QVERIFY(file.setFileTime(QDateTime(QDate(2019, 3, 4), QTime(12, 0)),
                                 QFileDevice::FileModificationTime));
        file.close();
        const Run run = runProgram(
                {"--convert", "--profile", "MP4", "--name", pattern, "--output", out, path});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(filesUnder(out), QStringList{expected});
        QVERIFY(readsBack(QDir(out).filePath(expected)));
    }

    // Two kinds of refusal have two exit codes: 2 for a pattern that is wrong in itself, 1 for a
    // valid pattern under which the two given files collide.
    void refusedPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Both sources would become MP4.mp4, as this pattern has nothing that differs between
        // them.
        QTest::newRow("two on one name") << "{profile}" << 1 << "would both be converted to";
        // Both files are called clip, so a pattern the user gave is refused here, where the
        // default naming in trees() would number them.
        QTest::newRow("same name, other folders") << "{name}" << 1 << "would both be converted to";
        QTest::newRow("climbs out") << "../{name}" << 2 << "leads outside the output folder";
        // For a/clip.mkv this is a/../../clip: the first step up only undoes {folder}, the second
        // leaves the output folder.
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
        // The output folder lies one level down, so a file that climbed out of it by one step
        // would land in "out", still within reach of the listing at the end.
        const QString out = work.filePath(QStringLiteral("out/inner"));
        QVERIFY(QDir().mkpath(out));
        QVERIFY(plant(work.path(), {"a/clip.mkv", "b/clip.mkv"}));
        const Run run = runProgram({"--convert", "--profile", "MP4", "--name", pattern, "--output",
                                    out, work.filePath("a/clip.mkv"), work.filePath("b/clip.mkv")});
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // The listing starts at the parent of the output folder and must be empty, which covers
        // both the folder itself and the level above it.
        QCOMPARE(filesUnder(work.filePath(QStringLiteral("out"))), QStringList());
    }

    void printedCommandsFollowTheLayout_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("kept folders")
                << QStringList{"--keep-folders"} << QStringList{"a/clip.mp4", "b/clip.mp4"};
        // Pattern and kept folders add up: the file a/clip.mkv gets the name a-clip from the
        // pattern and keeps its place in a.
        QTest::newRow("pattern in kept folders")
                << QStringList{"--keep-folders", "--name", "{folder}-{name}"}
                << QStringList{"a/a-clip.mp4", "b/b-clip.mp4"};
    }

    // What --print-commands prints is what the run would write.
    void printedCommandsFollowTheLayout()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, outputs);
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(plant(source, {"a/clip.mkv", "b/clip.mkv"}));
        // The output folder is not created here, unlike in trees(): printing has to succeed
        // without it.
        const Run run = runProgram(
                QStringList{"--print-commands", "--profile", "MP4", "--output", out} + options
                << source);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The counts are compared first, as the loop reads outputs at the index of the printed
        // line and would run past its end if more lines were printed.
        QCOMPARE(lines.size(), outputs.size());
        // Line and output are matched by position, so the commands must also come in the order of
        // the tree.
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines.at(i).contains(QDir(out).filePath(outputs.at(i))),
                     qPrintable(lines.at(i)));
    }

    void reportTargets_data()
    {
        // A target that starts with a slash is used as the report's path as it is; the other
        // values are words that the body turns into something at the path "report". An empty
        // message means that the report is expected to be written.
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("converted");
        QTest::addColumn<QString>("message");
        QTest::newRow("pipe") << "pipe" << 1 << false << "it is a pipe (FIFO), not a regular file";
        // Writes to /dev/full fail with "no space left" on Linux, but the expected message shows
        // that the program refuses it earlier, for being a device.
        QTest::newRow("device that takes nothing")
                << "/dev/full" << 1 << false << "it is a device, not a regular file";
        QTest::newRow("folder") << "folder" << 1 << false << "it is a folder, not a regular file";
        QTest::newRow("regular file") << "file" << 0 << true << "";
        // A regular file that cannot grow (the file size limit reached): the conversion stands,
        // the lost line is said, and the run fails.
        QTest::newRow("regular file that cannot grow")
                << "full file" << 1 << true << "could not be written: File too large (1 of 1 lines lost)";
    }

    // --report takes a regular file only, refused before anything is converted; a line it
    // cannot write is said and fails the run. The run is waited on with a bound, as a pipe
    // held it for good.
    void reportTargets()
    {
        QFETCH(QString, target);
        QFETCH(int, code);
        QFETCH(bool, converted);
        QFETCH(QString, message);
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(plant(source, {"clip.mkv"}));
        QVERIFY(QDir().mkpath(out));
        QString report = work.filePath(QStringLiteral("report"));
        QStringList arguments{"--convert", "--profile", "MP4", "--output", out};
        if (target == QLatin1String("pipe")) {
            // Opening a pipe for writing waits until somebody opens it for reading. Nobody does
            // here, so a program that simply opened its report would hang.
            QCOMPARE(::mkfifo(QFile::encodeName(report).constData(), 0600), 0);
        } else if (target == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(report));
        } else if (target.startsWith(QLatin1Char('/'))) {
            report = target;
        } else if (target == QLatin1String("full file")) {
            // Done already, so that the limited run writes nothing but the report's line.
            const Run first = runProgram({"--convert", "--profile", "MP4", "--keep-folders", "--output", out,
                                          source});
            QVERIFY2(first.code == 0, qPrintable(first.err));
            QFile file(report);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The report is filled to exactly the 4096 bytes that the limit below allows, so not
            // one more byte can be added to it.
            QCOMPARE(file.write(QByteArray(4096, ' ')), qint64(4096));
            arguments << "--skip-done";
        }
        // Added after the branches above, because the row for a device replaces the path of the
        // report.
        arguments << "--keep-folders" << "--report" << report << source;

        QProcess p;
        p.setProcessEnvironment(environment());
        if (target == QLatin1String("full file")) {
            // The modifier runs in the child between fork and exec. The limit and the ignored
            // signal survive the exec, while the test process itself stays unlimited.
            p.setChildProcessModifier([] {
                const rlimit limit{4096, 4096};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                // By default SIGXFSZ ends the process that goes over the limit. Ignored, the write
                // fails with EFBIG instead, whose text is the "File too large" the row expects.
                std::signal(SIGXFSZ, SIG_IGN);
            });
        }
        p.start(program(), arguments);
        const Run run = finish(p, 60000);
        // Checked before the expected code, so that a hang is reported as one and not as a wrong
        // exit code.
        QVERIFY2(run.code != -1, "the run did not end within a minute");
        QCOMPARE(run.code, code);
        // For refused targets the missing output shows that the refusal came before the
        // conversion. For the full file the output is there from the first run.
        QCOMPARE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("clip.mp4"))), converted);
        if (message.isEmpty()) {
            const QList<QJsonObject> lines = reportLines(report);
            // The count is checked before first(), which must not be called on an empty list.
            QCOMPARE(lines.size(), 1);
            QCOMPARE(lines.first().value("outcome").toString(), QStringLiteral("converted"));
        } else {
            QVERIFY2(run.err.contains(QStringLiteral("The report \"%1\" ").arg(report)), qPrintable(run.err));
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
        }
    }

    void linksStayInside_data()
    {
        // A link planted in the tree "library" beside a.mkv and sub/s.mkv, to a target given
        // relative to the work folder ("/" as it is); what is planned, relative to the tree.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("planned");
        // The number of links the program must report as left out. Links that stay inside the tree
        // count as none, even when they bring nothing new.
        QTest::addColumn<int>("leftOut");
        const QStringList tree{"a.mkv", "sub/s.mkv"};
        QTest::newRow("to /") << "everything" << "/" << tree << 1;
        QTest::newRow("to a folder outside") << "films" << "outside" << tree << 1;
        QTest::newRow("to a file outside") << "film.mkv" << "outside/o.mkv" << tree << 1;
        // The folder is listed under its own name; the link brings nothing twice.
        QTest::newRow("to a folder inside") << "alias" << "library/sub" << tree << 0;
        // A file given twice is listed once, under its own name.
        QTest::newRow("to a file inside") << "alias.mkv" << "library/sub/s.mkv" << tree << 0;
        // The hidden folder .kept is not listed by itself, so the link is the one name by which
        // its file is reached, and the file is planned under that name.
        QTest::newRow("to a hidden file inside") << "alias.mkv" << "library/.kept/k.mkv"
                                                 << QStringList{"a.mkv", "alias.mkv", "sub/s.mkv"} << 0;
        QTest::newRow("to a hidden folder inside") << "shown" << "library/.kept"
                                                   << QStringList{"a.mkv", "shown/k.mkv", "sub/s.mkv"} << 0;
        // Followed blindly this would go round for good: sub/up/sub/up and so on, with a.mkv found
        // again at each turn.
        QTest::newRow("to the tree itself") << "sub/up" << "library" << tree << 0;
    }

    // A folder tree is read within the folder given: no link out of it is followed, none
    // round in it, and what --print-commands plans names nothing outside the tree and the
    // output folder.
    void linksStayInside()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(QStringList, planned);
        QFETCH(int, leftOut);
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(plant(work.path(), {"library/a.mkv", "library/sub/s.mkv", "library/.kept/k.mkv",
                                    "outside/o.mkv"}));
        QVERIFY(QDir().mkpath(out));
        const QString to = target.startsWith(QLatin1Char('/')) ? target : work.filePath(target);
        // The first argument is what the link points to, the second is the link that gets created.
        QVERIFY(QFile::link(to, QDir(source).filePath(link)));

        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program(), {"--print-commands", "--profile", "MP4", "--keep-folders", "--output", out, source});
        const Run run = finish(p, 120000);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QStringList sources;
        for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Splitting at blanks is enough because none of the names planted here holds one; a
            // planted name with a blank would break the words apart.
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Word 0 is the command itself, and starting at 1 keeps the look back at the preceding
            // word in range.
            for (qsizetype i = 1; i < words.size(); ++i) {
                if (!words.at(i).startsWith(QLatin1Char('/')))
                    continue;
                // The slash at the end matters: without it a neighbouring folder such as
                // "library2" would pass as being inside "library".
                QVERIFY2(words.at(i).startsWith(source + QLatin1Char('/')) ||
                                 words.at(i).startsWith(out + QLatin1Char('/')),
                         qPrintable(line));
                // Where a path through a link really leads.
                const QString real = QFileInfo(words.at(i)).canonicalFilePath();
                // canonicalFilePath is empty for a file that does not exist, which is the case for
                // outputs that are merely planned. The tree's path is resolved too, as the
                // temporary folder may itself be reached through a link.
                QVERIFY2(real.isEmpty() || real.startsWith(QFileInfo(source).canonicalFilePath() + QLatin1Char('/')),
                         qPrintable(words.at(i)));
                if (words.at(i - 1) == QLatin1String("-i"))
                    sources << QDir(source).relativeFilePath(words.at(i));
            }
        }
        sources.sort();
        // Sorted but not freed of duplicates, so a file planned twice fails the row.
        QCOMPARE(sources, planned);
        // Compared in both directions: the message must be there when a link leads out and must be
        // absent when none does.
        QCOMPARE(run.err.contains(QStringLiteral("1 link left out: it leads outside the folder")), leftOut == 1);
    }
};

// The guiless form sets up a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
