// What comes into the source list from a folder and what is left out: every file the probe
// reads as video or sound, judged by its content, the others counted and said; a file that is
// listed already not listed again. Dropped on the real list (offscreen), handed to the window
// on the command line, and given to --print-commands; and the Add Files box's filters. Real
// clips of many containers made by ffmpeg's lavfi sources.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

#include <unistd.h>

#include "MessageBoxWatcher.h"
#include "ProgramRun.h"
#include "TestMedia.h"
#include "cli/CommandLineMode.h"
#include "sources/AddFilesDialog.h"
#include "sources/CVideoFileListBox.h"
#include "sources/MediaFileCheck.h"
#include "sources/SourceFileScan.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

const QStringList Picture{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1"};
const QStringList Tone{"-f", "lavfi", "-i", "sine=frequency=440:duration=1"};

/// The clips by the name they are made under, and what the probe makes of them.
struct Sample
{
    const char *name;
    QStringList args;
    bool media;
};

QList<Sample> samples()
{
    const QStringList both = Picture + Tone;
    return {
            {"clip.webm", both + QStringList{"-c:v", "libvpx", "-c:a", "libvorbis"}, true},
            {"clip.ogv", both + QStringList{"-c:v", "libtheora", "-c:a", "libvorbis"}, true},
            {"clip.m4v", Picture + QStringList{"-c:v", "mpeg4", "-f", "mp4"}, true},
            {"clip.mts", both + QStringList{"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts"}, true},
            {"clip.m2ts", both + QStringList{"-c:v", "mpeg2video", "-c:a", "ac3", "-f", "mpegts"}, true},
            // Program streams and FLV make their streams only as the packets come.
            {"clip.vob", both + QStringList{"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"}, true},
            {"clip.mod", Picture + QStringList{"-c:v", "mpeg2video", "-f", "mpeg"}, true},
            {"clip.flv", both + QStringList{"-c:v", "flv", "-c:a", "libmp3lame", "-ar", "44100"}, true},
            {"clip.mxf", Picture + QStringList{"-c:v", "mpeg2video", "-f", "mxf"}, true},
            {"clip.y4m", Picture + QStringList{"-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe"}, true},
            {"clip.nut", both + QStringList{"-c:v", "mpeg4", "-c:a", "pcm_s16le", "-f", "nut"}, true},
            {"tone.wav", Tone, true},
            {"tone.mp3", Tone, true},
            {"tone.flac", Tone, true},
            {"tone.opus", Tone, true},
            {"tone.m4a", Tone + QStringList{"-c:a", "aac"}, true},
            // The name says text; the content is a film.
            {"holiday.txt", Picture + QStringList{"-c:v", "mpeg4", "-f", "matroska"}, true},
            {"no extension", Tone + QStringList{"-f", "wav"}, true},
            {"still.png", Picture + QStringList{"-frames:v", "1"}, false},
            {"still.jpg", Picture + QStringList{"-frames:v", "1"}, false},
            // A camera's thumbnail beside its clip is a JPEG picture.
            {"CLIP.THM", Picture + QStringList{"-frames:v", "1", "-f", "mjpeg"}, false},
    };
}

/// Small files of other kinds, by name and content.
const QList<QPair<QString, QByteArray>> Others{
        {QStringLiteral("notes.txt"), "Trip to the coast, second day.\n"},
        {QStringLiteral("clip.srt"), "1\n00:00:00,100 --> 00:00:00,900\nHello\n"},
        {QStringLiteral("subtitles.vtt"), "WEBVTT\n\n00:00.100 --> 00:00.900\nHello\n"},
        {QStringLiteral("readme.nfo"), "RELEASE NOTES\n"},
        {QStringLiteral("empty.mp4"), ""},
        // A thumbnail database: binary, and no media.
        {QStringLiteral("Thumbs.db"), QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) +
                                              QByteArray(4096, '\x07')},
};

QString g_made; // the folder where every sample lies

QString made(const QString &name)
{
    return QDir(g_made).filePath(name);
}

/// A folder of copies: the clips a camera card and a download folder hold, and three files
/// that are no video. Returns the folder; the files to list, in the list's order, go to
/// listed.
QString mixedFolder(const QString &name, QStringList &listed, int notVideo = 3)
{
    const QDir folder(QDir(TestMedia::folder()).filePath(name));
    folder.mkpath(QStringLiteral("."));
    const QStringList videos{"clip.m2ts", "clip.m4v", "clip.mts", "clip.ogv", "clip.webm",
                             "holiday.txt"};
    const QStringList others = QStringList{"notes.txt", "still.png", "clip.srt"}.mid(0, notVideo);
    for (const QString &file : videos + others)
        QFile::copy(made(file), folder.filePath(file));
    listed.clear();
    for (const QString &file : videos)
        listed << QDir::toNativeSeparators(folder.filePath(file));
    return QDir::toNativeSeparators(folder.path());
}

QStringList listedPaths(const CVideoFileListBox &list)
{
    QStringList paths;
    for (int i = 0; i < list.entryCount(); ++i)
        paths << list.entries().at(i)->source.path;
    return paths;
}

bool dropOn(CVideoFileListBox &list, const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    return enter.isAccepted() && drop.isAccepted();
}

/// Adds the paths the way the row names and waits for the add to end.
bool addTo(CVideoFileListBox &list, const QString &way, const QStringList &paths)
{
    QSignalSpy finished(&list, &CVideoFileListBox::addingFinished);
    if (way == QLatin1String("drop")) {
        if (!dropOn(list, paths))
            return false;
    } else {
        // As main() hands its arguments to the window.
        list.addSourceFiles(CommandLineMode::filesForWindow(paths));
    }
    return finished.wait(30000) && !finished.first().first().toBool();
}

bool anyBoxOpen()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox *>(window) && window->isVisible())
            return true;
    }
    return false;
}

using ProgramRun::Run;

/// The sources of the commands --print-commands printed, in order: the "-i" argument of
/// each line.
QStringList printedSources(const QString &out)
{
    QStringList sources;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype at = line.indexOf(QLatin1String(" -i "));
        if (at < 0)
            continue;
        QString rest = line.mid(at + 4);
        // Quoted by the shell's rules: a name with blanks is in single quotes.
        if (rest.startsWith(QLatin1Char('\'')))
            sources << rest.mid(1, rest.indexOf(QLatin1Char('\''), 1) - 1);
        else
            sources << rest.left(rest.indexOf(QLatin1Char(' ')));
    }
    return sources;
}

} // namespace

class TestSourcesAdding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void mediaFileCheck_data();
    void mediaFileCheck();
    void manyFilesJudgedQuickly();
    void folderComesIn_data();
    void folderComesIn();
    void folderOnTheCommandLine_data();
    void folderOnTheCommandLine();
    void addFilesBoxOffersEveryType();
    void listedFilesNotListedAgain_data();
    void listedFilesNotListedAgain();
};

void TestSourcesAdding::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    av_log_set_level(AV_LOG_QUIET);
    g_made = QDir(TestMedia::folder()).filePath(QStringLiteral("made"));
    QVERIFY(QDir().mkpath(g_made));
    for (const Sample &sample : samples()) {
        const QString path = TestMedia::make(QString::fromLatin1(sample.name), sample.args);
        QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));
        QVERIFY(QFile::rename(path, made(QString::fromLatin1(sample.name))));
    }
    for (const auto &[name, content] : Others) {
        QFile file(made(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
}

void TestSourcesAdding::mediaFileCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("media");
    for (const Sample &sample : samples())
        QTest::newRow(sample.name) << QString::fromLatin1(sample.name) << sample.media;
    for (const auto &[name, content] : Others)
        QTest::newRow(qPrintable(name)) << name << false;
    QTest::newRow("a folder") << QString() << false;
}

void TestSourcesAdding::mediaFileCheck()
{
    QFETCH(QString, name);
    QFETCH(bool, media);
    const QString path = name.isEmpty() ? g_made : made(name);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(MediaFileCheck::isMediaFile(path), media);
    // A cancelled check reads nothing and takes nothing.
    const std::atomic<bool> cancel{true};
    QVERIFY(!MediaFileCheck::isMediaFile(path, &cancel));
}

void TestSourcesAdding::manyFilesJudgedQuickly()
{
    // A folder of 200 small files, half of them clips under names that tell nothing: reading
    // it stays well within the time a user waits for a folder to come in.
    QTemporaryDir folder;
    for (int i = 0; i < 200; ++i) {
        const QString from = made(i % 2 ? QStringLiteral("clip.mts") : QStringLiteral("notes.txt"));
        QVERIFY(QFile::copy(from, folder.filePath(QStringLiteral("file%1").arg(i, 3, 10, QLatin1Char('0')))));
    }
    QElapsedTimer timer;
    timer.start();
    const SourceFileScan::Result found = SourceFileScan::scan({folder.path()});
    const qint64 ms = timer.elapsed();
    QCOMPARE(found.files.size(), 100);
    QCOMPARE(found.notMedia.size(), 100);
    qInfo("A folder of 200 files read in %lld ms", ms);
    QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
}

void TestSourcesAdding::folderComesIn_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("notVideo");
    QTest::addColumn<QString>("note");
    QTest::newRow("dropped on the list") << "drop" << 3 << "3 files left out: not video";
    QTest::newRow("given to the window on the command line")
            << "arguments" << 3 << "3 files left out: not video";
    QTest::newRow("one file left out") << "drop" << 1 << "1 file left out: not video";
    QTest::newRow("nothing left out") << "drop" << 0 << "";
}

void TestSourcesAdding::folderComesIn()
{
    QFETCH(QString, way);
    QFETCH(int, notVideo);
    QFETCH(QString, note);
    QStringList expected;
    const QString folder = mixedFolder(QStringLiteral("card-%1-%2").arg(way).arg(notVideo),
                                       expected, notVideo);
    CVideoFileListBox list;
    list.resize(400, 300);
    list.show();
    MessageBoxWatcher boxes;
    QVERIFY(addTo(list, way, {folder}));
    QCOMPARE(listedPaths(list), expected);
    QCOMPARE(list.addNote(), note);
    if (note.isEmpty()) {
        QTest::qWait(50); // a box would be up at once: the add has ended
        QCOMPARE(boxes.count(), 0);
        return;
    }
    // Said in a box the user need not answer.
    QVERIFY(boxes.waitForCount(1));
    QCOMPARE(boxes.seen().first().text, note);
    QCOMPARE(boxes.seen().first().icon, QMessageBox::Information);
    QVERIFY(!boxes.seen().first().modal);
}

void TestSourcesAdding::folderOnTheCommandLine_data()
{
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("note");
    QTest::newRow("once") << 1 << "3 files left out: not video";
    QTest::newRow("twice") << 2 << "6 files already in the list; 3 files left out: not video";
}

void TestSourcesAdding::folderOnTheCommandLine()
{
    QFETCH(int, times);
    QFETCH(QString, note);
    QStringList expected;
    const QString folder = mixedFolder(QStringLiteral("shell-%1").arg(times), expected);
    QTemporaryDir out;
    QStringList arguments{"--print-commands", "--profile", "MP4", "--output", out.path(),
                          "--keep-folders"};
    for (int i = 0; i < times; ++i)
        arguments << folder;
    const Run run = ProgramRun::run(arguments);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY2(run.err.split(QLatin1Char('\n')).contains(note), qPrintable(run.err));
    QCOMPARE(printedSources(run.out), expected);
}

void TestSourcesAdding::addFilesBoxOffersEveryType()
{
    std::unique_ptr<QFileDialog> dialog(AddFilesDialog::create(nullptr));
    const QStringList filters = dialog->nameFilters();
    QCOMPARE(filters.size(), 3);
    // The first stays as it always was, and the box opens on it.
    QCOMPARE(AddFilesDialog::filterNames().first(),
             QStringLiteral("All Supported Video Files(*.avi;*.mpeg;*.mpg;*.dat;*.mov;*.mp4;*.asf;"
                            "*.wmv;*.rm;*.rmvb;*.3gp;*.vob;*.divx;*.dv;*.flv;*.ts;*.dvr-ms;*.mkv)"));
    QVERIFY(filters.at(0).startsWith(AddFilesDialog::filterNames().first() + QStringLiteral(" (")));
    QVERIFY(!filters.at(0).contains(QStringLiteral("*.webm")));
    QCOMPARE(dialog->selectedNameFilter(), AddFilesDialog::filterNames().first());
    QCOMPARE(AddFilesDialog::filterNames().last(), QStringLiteral("All Files(*.*)"));
    QCOMPARE(filters.at(2), QStringLiteral("All Files(*.*) (*)"));

    // The new one takes every type the probe reads, in either case.
    QCOMPARE(AddFilesDialog::filterNames().at(1), QStringLiteral("All Video and Sound Files"));
    const QString wide = filters.at(1);
    QVERIFY(wide.startsWith(QStringLiteral("All Video and Sound Files (")));
    const QStringList patterns =
            wide.section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(' '));
    const char *const everyType[] = {
            "avi",  "mpeg", "mpg", "dat", "mov", "mp4",  "asf", "wmv",  "rm",  "rmvb", "3gp",
            "vob",  "divx", "dv",  "flv", "ts",  "dvr-ms", "mkv", "webm", "ogv", "ogg", "m4v",
            "mts",  "m2ts", "m2t", "mxf", "wtv", "y4m",  "nut", "f4v",  "3g2", "mpe",  "vro",
            "mod",  "tod",  "m4a", "mp3", "flac", "wav", "opus", "oga", "wma",  "aac", "ac3"};
    for (const char *type : everyType) {
        const QString extension = QString::fromLatin1(type);
        QVERIFY2(patterns.contains(QStringLiteral("*.") + extension), type);
        QVERIFY2(patterns.contains(QStringLiteral("*.") + extension.toUpper()), type);
    }
    for (const char *notMedia : {"*.txt", "*.srt", "*.png", "*.jpg"})
        QVERIFY2(!patterns.contains(QString::fromLatin1(notMedia)), notMedia);
}

void TestSourcesAdding::listedFilesNotListedAgain_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("note");
    QTest::newRow("the folder dropped again")
            << "drop" << "folder" << "6 files already in the list; 3 files left out: not video";
    QTest::newRow("the folder given again on the command line")
            << "arguments" << "folder"
            << "6 files already in the list; 3 files left out: not video";
    QTest::newRow("the folder and a file of it in one drop")
            << "drop" << "folder and file" << "1 file already in the list; 3 files left out: not video";
    QTest::newRow("a file of it and another name of one")
            << "drop" << "file and link" << "2 files already in the list";
}

void TestSourcesAdding::listedFilesNotListedAgain()
{
    QFETCH(QString, way);
    QFETCH(QString, again);
    QFETCH(QString, note);
    QStringList expected;
    const QString folder = mixedFolder(QStringLiteral("twice-%1").arg(QTest::currentDataTag()), expected);
    CVideoFileListBox list;
    list.resize(400, 300);
    list.show();
    MessageBoxWatcher boxes;
    if (again == QLatin1String("folder and file")) {
        QVERIFY(addTo(list, way, {folder, expected.at(1)}));
    } else {
        QVERIFY(addTo(list, way, {folder}));
        // The first add's note is answered before the second add tells its own.
        QVERIFY(boxes.waitForCount(1));
        QTRY_VERIFY(!anyBoxOpen());
        QStringList second{folder};
        if (again == QLatin1String("file and link")) {
            // The same clip under a name of its own in another folder (a hard link).
            const QString other = QDir(TestMedia::folder()).filePath(QStringLiteral("elsewhere.mts"));
            QFile::remove(other);
            QVERIFY(QFile::exists(expected.at(2)));
            QVERIFY(::link(QFile::encodeName(expected.at(2)).constData(),
                           QFile::encodeName(other).constData()) == 0);
            second = {expected.at(0), other};
        }
        QVERIFY(addTo(list, way, second));
    }
    // Each file once, in the order it first came.
    QCOMPARE(listedPaths(list), expected);
    QCOMPARE(list.addNote(), note);
    QTRY_VERIFY(!boxes.texts().isEmpty() && boxes.texts().last() == note);
}

QTEST_MAIN(TestSourcesAdding)
#include "tst_sources_adding.moc"
