// What users feed the program that it did not expect: sources that are not media (or no
// longer are), file names that a command line would trip over, an output folder that cannot
// take the files, an encoder killed from outside. Each through the real window, the real
// encoder and real files; each must end with a clear message and nothing lost.
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUrl>

#include "MainWindowRig.h"
#include "TestMedia.h"
#include "cli/CommandLineMode.h"
#include "engine/batch/BatchJob.h"
#include "profiles/ProfileGallery.h"
#include "preview/PreviewPane.h"
#include "preview/PreviewPlayer.h"

namespace {

QString tinyClip(const QString &name, double seconds = 1.0)
{
    return TestMedia::clip(name, seconds, QStringLiteral("160x120"), QStringLiteral("25"), true,
                           {"-c:v", "mpeg4"});
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString singleFailure(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Converting finished, but 1 file could not be converted:\n\n%1: %2")
            .arg(fileName, reason);
}

// The encoders this process has started and that are still running.
QList<pid_t> runningEncoders()
{
    QList<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        // /proc/<pid>/stat: "pid (comm) state ppid ..."; comm may hold blanks.
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QByteArray comm = stat.mid(stat.indexOf('(') + 1, close - stat.indexOf('(') - 1);
        const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest.at(1).toInt() == ::getpid() && comm == "vc")
            found << pid;
    }
    return found;
}

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sourcesThatAreNotMedia_data();
    void sourcesThatAreNotMedia();
    void awkwardFileNames_data();
    void awkwardFileNames();
    void outputFolderThatCannotTakeTheFiles_data();
    void outputFolderThatCannotTakeTheFiles();
    void encoderKilledFromOutside();
    void sourcesOfOneNameKeepBothResults();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();

private:
    MainWindowRig m_rig;
};

void TestBadInput::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestBadInput::init()
{
    QVERIFY(m_rig.open());
}

void TestBadInput::cleanup()
{
    m_rig.close();
}

void TestBadInput::sourcesThatAreNotMedia_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: the file converts
    const QString invalid = QStringLiteral("the file is damaged or is not a video");
    QTest::newRow("zero bytes") << "empty" << invalid;
    QTest::newRow("a text file") << "text" << invalid;
    QTest::newRow("a folder since it was listed") << "folder"
                                                 << "it is a folder, not a file";
    QTest::newRow("damaged header") << "damaged" << invalid;
    QTest::newRow("cut inside its header") << "header only"
                                           << "Input/output error";
    QTest::newRow("gone since it was listed") << "gone"
                                              << "the file is gone";
    QTest::newRow("cut in half converts what is there") << "half"
                                                        << "";
}

void TestBadInput::sourcesThatAreNotMedia()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString good = tinyClip(QStringLiteral("good.mkv"));
    const QString later = tinyClip(QStringLiteral("later.mkv"));
    QVERIFY2(!good.isEmpty() && !later.isEmpty(), qPrintable(TestMedia::lastError()));
    const QByteArray clipBytes = readFile(tinyClip(QStringLiteral("source.mkv"), 2.0));

    QTemporaryDir sources;
    const QString bad =
            sources.filePath(kind == QLatin1String("text") ? QStringLiteral("notes.txt")
                                                           : QStringLiteral("bad clip.mkv"));
    {
        QByteArray bytes;
        if (kind == QLatin1String("text"))
            bytes = "Shopping list: milk, bread.\n";
        else if (kind == QLatin1String("damaged"))
            bytes = QByteArray(2000, char(0xa5)) + clipBytes.mid(2000);
        else if (kind == QLatin1String("header only"))
            bytes = clipBytes.left(300);
        else if (kind == QLatin1String("half"))
            bytes = clipBytes.left(clipBytes.size() / 2);
        else if (kind == QLatin1String("gone") || kind == QLatin1String("folder"))
            bytes = clipBytes;
        QVERIFY(writeFile(bad, bytes));
    }
    const QByteArray badBefore = readFile(bad);

    QVERIFY(m_rig.addFiles({good, bad, later}));
    // Listed like any file, under its own name.
    QCOMPARE(m_rig.list()->entryCount(), 3);
    QVERIFY2(m_rig.list()->entryText(1).startsWith(QFileInfo(bad).fileName() + QLatin1Char('|')),
             qPrintable(m_rig.list()->entryText(1)));
    if (kind == QLatin1String("gone") || kind == QLatin1String("folder"))
        QVERIFY(QFile::remove(bad));
    // (A folder added as such gives the videos inside it; one in a listed file's place is
    // met only by the run.)
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(bad));

    QTemporaryDir out;
    QVERIFY(m_rig.convertInto(out.path()));
    const MessageBoxWatcher::Seen report = m_rig.boxes->seen().last();
    if (reason.isEmpty()) {
        QCOMPARE(report.text, BatchJob::completedMessage());
    } else {
        QCOMPARE(report.text, singleFailure(QFileInfo(bad).fileName(), reason));
        QCOMPARE(report.icon, QMessageBox::Warning);
    }
    QCOMPARE(m_rig.boxes->count(), 1);
    QTRY_VERIFY(m_rig.isIdle());

    // The files around it are converted; nothing the user had is gone.
    for (const char *name : {"good.avi", "later.avi"})
        QVERIFY2(!TestMedia::firstStream(TestMedia::probe(out.filePath(name)), "video").isEmpty(),
                 name);
    QCOMPARE(m_rig.list()->entryCount(), 3);
    if (kind != QLatin1String("gone") && kind != QLatin1String("folder"))
        QCOMPARE(readFile(bad), badBefore);
    if (reason.isEmpty())
        QVERIFY(!TestMedia::firstStream(TestMedia::probe(out.filePath("bad clip.avi")), "video")
                         .isEmpty());
}

void TestBadInput::awkwardFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << QStringLiteral("my holiday  clip .mkv");
    QTest::newRow("quotes") << QStringLiteral("it's a \"quoted\" clip.mkv");
    QTest::newRow("leading dash like options") << QStringLiteral("-an -vn.mkv");
    QTest::newRow("letters beyond ASCII") << QStringLiteral(u"Übung ñandú 日本語.mkv");
    QTest::newRow("shell characters") << QStringLiteral("$(touch pwned); `x` & y | z.mkv");
}

void TestBadInput::awkwardFileNames()
{
    QFETCH(QString, name);
    const QString clip = tinyClip(name);
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    QVERIFY(m_rig.addFiles({clip}));
    QCOMPARE(m_rig.list()->entryCount(), 1);
    QVERIFY2(m_rig.list()->entryText(0).startsWith(name + QStringLiteral("|(160 x 120")),
             qPrintable(m_rig.list()->entryText(0)));

    // A double-click previews it.
    PreviewPane &preview = m_rig.window->preview();
    QTest::mouseDClick(m_rig.list()->viewport(), Qt::LeftButton, {},
                       m_rig.list()->entryRect(0).center());
    QTRY_VERIFY_WITH_TIMEOUT(preview.player().positionMs().value_or(0) > 0, 15000);
    QVERIFY(preview.player().hasVideo());
    QVERIFY(!preview.messageLabel()->isVisible());
    ControlRegistry::find<QAbstractButton>(m_rig.window.get(), MainIds::PreviewStop)->click();
    QVERIFY(!preview.isLoaded());

    // And it converts under its own name.
    QTemporaryDir out;
    QVERIFY(m_rig.convertInto(out.path()));
    QCOMPARE(m_rig.boxes->seen().last().text, BatchJob::completedMessage());
    const QString output =
            out.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".avi"));
    QVERIFY2(!TestMedia::firstStream(TestMedia::probe(output), "video").isEmpty(),
             qPrintable(output));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(!QFileInfo::exists(QStringLiteral("pwned")));
}

void TestBadInput::outputFolderThatCannotTakeTheFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing")
            << "missing"
            << "The output folder \"%1\" does not exist. Please select an existing folder.";
    QTest::newRow("a file") << "file"
                            << "The output \"%1\" is not a folder. Please select a folder.";
    QTest::newRow("read-only")
            << "read-only"
            << "Cannot write to the output folder \"%1\". Please select another folder.";
}

void TestBadInput::outputFolderThatCannotTakeTheFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir base;
    QString folder = base.filePath(QStringLiteral("out"));
    if (kind == QLatin1String("file")) {
        QVERIFY(writeFile(folder, "not a folder"));
    } else if (kind == QLatin1String("read-only")) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // An administrator writes anywhere permissions allow nothing; a folder of a
        // file system that takes no new files stops even them.
        if (writeFile(folder + QStringLiteral("/probe"), "x")) {
            QFile::remove(folder + QStringLiteral("/probe"));
            folder = QStringLiteral("/proc");
        }
    }

    QVERIFY(m_rig.addFiles({tinyClip(QStringLiteral("kept.mkv"))}));
    m_rig.outputBox()->setText(folder);
    m_rig.convertButton()->click();
    QVERIFY(m_rig.boxes->waitForCount(1));
    QCOMPARE(m_rig.boxes->seen().first().text, message.arg(folder));
    QVERIFY(m_rig.boxes->seen().first().owned);
    QVERIFY(m_rig.isIdle());
    // The press refused is harmless: the list, the typed folder and the folder stay as they were.
    QCOMPARE(m_rig.list()->entryCount(), 1);
    QCOMPARE(m_rig.outputBox()->text(), folder);
    if (kind == QLatin1String("missing"))
        QVERIFY(!QFileInfo::exists(folder));
    QFile::setPermissions(base.filePath(QStringLiteral("out")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A folder that takes the files lets the same list convert.
    QTemporaryDir out;
    QVERIFY(m_rig.convertInto(out.path()));
    QCOMPARE(m_rig.boxes->seen().last().text, BatchJob::completedMessage());
    QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("kept.avi"))));
}

void TestBadInput::encoderKilledFromOutside()
{
    // Long enough at YouTube's 720p that it is still being encoded when it is killed. (A
    // device whose options today's engine reads as they are: the others cap their rate
    // with "Up to 30".)
    const QString slow =
            TestMedia::clip(QStringLiteral("slow.mkv"), 12.0, QStringLiteral("640x480"),
                            QStringLiteral("25"), true, {"-c:v", "mpeg4", "-q:v", "5"});
    QVERIFY2(!slow.isEmpty(), qPrintable(TestMedia::lastError()));
    QVERIFY(m_rig.addFiles({slow, tinyClip(QStringLiteral("after.mkv"))}));
    Q_EMIT ControlRegistry::find<ProfileGallery>(m_rig.window.get(), MainIds::ProfileBar)
            ->profileSelected(14);
    QTemporaryDir out;
    m_rig.outputBox()->setText(out.path());
    m_rig.convertButton()->click();

    QTRY_VERIFY_WITH_TIMEOUT(m_rig.progress()->isVisible() && m_rig.progress()->value() >= 1,
                             60000);
    const QList<pid_t> encoders = runningEncoders();
    QCOMPARE(encoders.size(), 1);
    QCOMPARE(::kill(encoders.first(), SIGKILL), 0);

    QVERIFY(m_rig.boxes->waitForCount(1, 60000));
    const MessageBoxWatcher::Seen report = m_rig.boxes->seen().first();
    QCOMPARE(report.text,
             singleFailure(QStringLiteral("slow.mkv"),
                           QStringLiteral("the encoder was ended abruptly (signal 9)")));
    QCOMPARE(report.icon, QMessageBox::Warning);
    QVERIFY(!report.modal);
    QCOMPARE(report.transientParent, m_rig.window->windowHandle());
    QTRY_VERIFY(m_rig.isIdle());
    QVERIFY(runningEncoders().isEmpty());
    QVERIFY(!TestMedia::firstStream(TestMedia::probe(out.filePath("after.mp4")), "video")
                     .isEmpty());
    QCOMPARE(m_rig.list()->entryCount(), 2);
}

void TestBadInput::sourcesOfOneNameKeepBothResults()
{
    // Two files called clip.mkv from two folders, told apart by their length.
    QTemporaryDir sources;
    QVERIFY(QDir().mkpath(sources.filePath("a")) && QDir().mkpath(sources.filePath("b")));
    QVERIFY(QFile::copy(tinyClip(QStringLiteral("one-second.mkv"), 1.0),
                        sources.filePath("a/clip.mkv")));
    QVERIFY(QFile::copy(tinyClip(QStringLiteral("three-seconds.mkv"), 3.0),
                        sources.filePath("b/clip.mkv")));
    QVERIFY(m_rig.addFiles({sources.filePath("a/clip.mkv"), sources.filePath("b/clip.mkv")}));

    QTemporaryDir out;
    QVERIFY(m_rig.convertInto(out.path()));
    QCOMPARE(m_rig.boxes->seen().last().text, BatchJob::completedMessage());
    const auto seconds = [&](const char *name) {
        return TestMedia::probe(out.filePath(name))
                .value("format")
                .toObject()
                .value("duration")
                .toString()
                .toDouble();
    };
    QCOMPARE(qRound(seconds("clip.avi")), 1);
    QCOMPARE(qRound(seconds("clip (1).avi")), 3);
}

void TestBadInput::namesThatAreNotUtf8_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("dropped") << "drop";
    QTest::newRow("given on the command line") << "command line";
}

void TestBadInput::namesThatAreNotUtf8()
{
    QFETCH(QString, way);
    const QString good = tinyClip(QStringLiteral("readable.mkv"));
    const QString later = tinyClip(QStringLiteral("readable later.mkv"));
    QVERIFY2(!good.isEmpty() && !later.isEmpty(), qPrintable(TestMedia::lastError()));
    // A real file whose name holds a byte that is not UTF-8 (Latin-1 "é" here).
    const QByteArray rawPath = QFile::encodeName(TestMedia::folder()) + "/caf\xe9 " +
                               way.toUtf8() + ".mkv";
    const QString shown = TestMedia::rawNamedCopy(good, rawPath);
    QVERIFY(!shown.isEmpty());
    QVERIFY(shown.contains(QChar::ReplacementCharacter));

    QSignalSpy finished(m_rig.list(), &CVideoFileListBox::addingFinished);
    if (way == "drop") {
        QMimeData data;
        // A file manager escapes the bytes of the name in the address it hands over.
        data.setUrls({QUrl::fromLocalFile(good),
                      QUrl::fromEncoded("file://" + rawPath.toPercentEncoding("/")),
                      QUrl::fromLocalFile(later)});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(m_rig.list()->viewport(), &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_rig.list()->viewport(), &drop);
        QVERIFY(drop.isAccepted());
    } else {
        // As main() reads its arguments and hands them to the window.
        const QStringList arguments{good, QString::fromLocal8Bit(rawPath), later};
        m_rig.list()->addSourceFiles(CommandLineMode::filesForWindow(arguments));
    }
    QVERIFY(finished.wait(30000));

    // The others of the same add went in; the unreadable one was not listed as a dead entry.
    QCOMPARE(m_rig.list()->entryCount(), 2);
    QCOMPARE(m_rig.list()->entries().at(0)->source.path, good);
    QCOMPARE(m_rig.list()->entries().at(1)->source.path, later);
    // A box says why and names it.
    QVERIFY(m_rig.boxes->waitForCount(1));
    const MessageBoxWatcher::Seen box = m_rig.boxes->seen().first();
    QCOMPARE(box.text, CVideoFileListBox::unreadableNamesMessage({shown}));
    QVERIFY(box.text.contains(shown));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(m_rig.boxes->count(), 1);
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
