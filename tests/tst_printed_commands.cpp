// What the program would run, held still: `--print-commands` for every profile, from sources
// of the shapes users bring (a phone's 1080p that already fits, an old AVI, an odd size, 10-bit
// HDR, a song, a clip held upright, a camera's fields, a silent clip), as each profile comes
// and with the options a user types, compared line by line with the lines kept in
// tests/data/printed-commands.txt. A change to how a run is decided that changes what would
// run shows up here, row by row; when the change is meant, the kept lines are captured again:
// CV_CAPTURE_PRINTED_COMMANDS=1 writes them to the kept file (then read the diff).
//
// The lines carry no machine's folders: the encoder's path, the clips' folder and the output
// folder stand as <vc>, <clips> and <out>.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "ProgramHome.h"
#include "ProgramRun.h"
#include "TestMedia.h"
#include "profiles/ProfileNames.h"

namespace {

using ProgramRun::program;

// The options of a row, typed as a user types them.
struct Variant
{
    const char *name;
    QStringList options;
};

const QList<Variant> &variants()
{
    static const QList<Variant> list{
            {"as it comes", {}},
            {"no copy", {"--no-copy"}},
            {"faster", {"--speed", "Faster"}},
            {"smaller file", {"--speed", "Smaller file"}},
            {"typed 1500 kbps, 24 fps, 640x360, 96 kbps at 44.1 kHz",
             {"--video-bitrate", "1500", "--fps", "24", "--resolution", "640x360",
              "--audio-bitrate", "96", "--sample-rate", "44100"}},
            {"typed 2 MB, up to 15 fps, up to 480x480",
             {"--video-bitrate", "2 MB", "--fps", "Up to 15", "--resolution", "Up to 480x480"}},
            {"cut 0.4-0.8", {"--cut", "0.4-0.8"}},
            {"cut 0.2-0.6 and 0.8-1", {"--cut", "0.2-0.6,0.8-1"}},
    };
    return list;
}

QStringList args(std::initializer_list<const char *> words)
{
    QStringList list;
    for (const char *w : words)
        list << QString::fromLatin1(w);
    return list;
}

QStringList pattern(const char *size, const char *rate, const char *extra = "")
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=%1:rate=%2:duration=1%3")
                    .arg(QLatin1String(size), QLatin1String(rate), QLatin1String(extra))};
}

QStringList tone(int sampleRate, double seconds = 1)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                    .arg(sampleRate)
                    .arg(seconds)};
}

// The sources, each a second or two. The encoders this file starts run on one thread, so that
// machines with more cores make the same bytes, and with them the same rates and sizes.
QStringList makeSources()
{
    const QStringList one = args({"-threads", "1"});
    QStringList paths;
    // A phone's 1080p30, H.264 High and AAC-LC at 96 kbps: fits the Android profile as it is.
    paths << TestMedia::make(
            "hd.mp4",
            pattern("1920x1080", "30") + tone(48000) +
                    args({"-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "veryfast",
                          "-profile:v", "high", "-crf", "30"}) +
                    one +
                    args({"-c:a", "aac", "-profile:a", "aac_low", "-ac", "2", "-b:a", "96k"}));
    // An old AVI: MPEG-4 640x480 with MP3.
    paths << TestMedia::make("xvid.avi",
                             pattern("640x480", "25") + tone(44100) +
                                     args({"-pix_fmt", "yuv420p", "-c:v", "mpeg4", "-vtag", "XVID",
                                           "-q:v", "5", "-c:a", "libmp3lame", "-b:a", "128k"}) +
                                     one);
    // Odd sides (testsrc keeps them; testsrc2 rounds to even).
    paths << TestMedia::make(
            "odd.mkv", args({"-f", "lavfi", "-i", "testsrc=size=274x269:rate=25:duration=1"}) +
                               tone(44100) +
                               args({"-c:v", "ffv1", "-pix_fmt", "yuv444p", "-c:a", "aac"}) + one);
    // 10-bit HDR (PQ) H.265 with Opus, as an HDR camera or a disc rip gives it.
    paths << TestMedia::make(
            "hdr.mkv", pattern("320x240", "25", ",format=yuv420p10le") + tone(48000) +
                               args({"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                                     "log-level=error:pools=1:frame-threads=1", "-color_primaries",
                                     "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc",
                                     "-c:a", "libopus", "-b:a", "96k"}));
    // A song: MP3 alone, two seconds.
    paths << TestMedia::make("song.mp3",
                             tone(44100, 2) + args({"-c:a", "libmp3lame", "-b:a", "128k"}));
    // A phone held upright, a camera's fields, and a picture without sound.
    paths << TestMedia::turnedPhoneClip("upright.mp4", 1, "libx264");
    paths << TestMedia::interlacedClip("fields.mp4", 1);
    paths << TestMedia::make(
            "silent.mp4",
            pattern("320x240", "25") +
                    args({"-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast"}) + one);
    return paths;
}

QString rowKey(int profile, const Variant &variant)
{
    return QStringLiteral("%1 %2, %3")
            .arg(profile)
            .arg(ProfileNames::caption(profile), QLatin1String(variant.name));
}

// The kept lines: "== <row>" and the row's lines under it.
QHash<QString, QStringList> readKept(const QString &path, QString *error)
{
    QHash<QString, QStringList> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.errorString();
        return rows;
    }
    QString key;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("== ")))
            rows.insert(key = line.mid(3), {});
        else if (!key.isEmpty() && !line.isEmpty())
            rows[key] << line;
    }
    return rows;
}

} // namespace

class TestPrintedCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sameAsKept_data();
    void sameAsKept();

private:
    QStringList m_sources;
    QString m_clips;
    QTemporaryDir m_out;
    QHash<QString, QStringList> m_printed;
    QHash<QString, QStringList> m_kept;
};

void TestPrintedCommands::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QFileInfo(program()).isExecutable());
    QVERIFY(ProgramRun::home().isValid() && m_out.isValid());
    m_sources = makeSources();
    QVERIFY2(!m_sources.contains(QString()), qPrintable(TestMedia::lastError()));
    m_clips = TestMedia::folder();

    // Every row printed first, two programs at a time (the machines have two cores).
    QList<std::pair<QString, QProcess *>> running;
    const auto finish = [&] {
        auto [key, process] = running.takeFirst();
        const ProgramRun::Run run = ProgramRun::finish(*process, 60000);
        QStringList lines;
        for (const QString &line : run.out.split(QLatin1Char('\n'))) {
            if (!line.isEmpty())
                lines << line;
        }
        for (const QString &line : run.err.split(QLatin1Char('\n'))) {
            if (!line.isEmpty())
                lines << QStringLiteral("stderr: ") + line;
        }
        lines << QStringLiteral("exit %1").arg(run.code);
        // The output folder first: it may lie inside the clips' folder.
        const QString vc = QCoreApplication::applicationDirPath() + QStringLiteral("/vc");
        for (QString &line : lines) {
            line.replace(vc, QStringLiteral("<vc>"));
            line.replace(m_out.path(), QStringLiteral("<out>"));
            line.replace(m_clips, QStringLiteral("<clips>"));
        }
        m_printed.insert(key, lines);
        delete process;
    };
    for (int n = 0; n < ProfileNames::count; ++n) {
        for (const Variant &variant : variants()) {
            auto *process = new QProcess;
            process->setProcessEnvironment(ProgramRun::environment());
            process->start(program(), QStringList{"--print-commands", "--profile",
                                                  QString::number(n), "--output", m_out.path()} +
                                              variant.options + m_sources);
            running.append({rowKey(n, variant), process});
            if (running.size() == 2)
                finish();
        }
    }
    while (!running.isEmpty())
        finish();

    const QString keptPath = QStringLiteral(CV_PRINTED_COMMANDS);
    if (qEnvironmentVariableIsSet("CV_CAPTURE_PRINTED_COMMANDS")) {
        QFile file(keptPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        file.write("# The lines --print-commands printed for each profile and options (see\n"
                   "# tests/tst_printed_commands.cpp); stderr and the exit status follow each "
                   "row's lines.\n");
        for (int n = 0; n < ProfileNames::count; ++n) {
            for (const Variant &variant : variants()) {
                const QString key = rowKey(n, variant);
                file.write(("== " + key + '\n').toUtf8());
                file.write((m_printed.value(key).join('\n') + '\n').toUtf8());
            }
        }
    }
    QString error;
    m_kept = readKept(keptPath, &error);
    QVERIFY2(error.isEmpty(), qPrintable(keptPath + ": " + error));
}

void TestPrintedCommands::sameAsKept_data()
{
    QTest::addColumn<QString>("key");
    for (int n = 0; n < ProfileNames::count; ++n) {
        for (const Variant &variant : variants())
            QTest::newRow(qPrintable(rowKey(n, variant))) << rowKey(n, variant);
    }
}

void TestPrintedCommands::sameAsKept()
{
    QFETCH(QString, key);
    QVERIFY2(m_kept.contains(key), "no kept lines for this row");
    const QStringList printed = m_printed.value(key);
    const QStringList kept = m_kept.value(key);
    for (qsizetype i = 0; i < std::min(printed.size(), kept.size()); ++i) {
        const QString &line = printed.at(i);
        const QString &was = kept.at(i);
        if (line == was)
            continue;
        // Lines run long: show them from a little before where they part.
        qsizetype at = 0;
        while (at < line.size() && at < was.size() && line.at(at) == was.at(at))
            ++at;
        const qsizetype from = std::max<qsizetype>(0, at - 40);
        QFAIL(qPrintable(
                QStringLiteral(
                        "line %1 parts at character %2\n   printed: ...%3\n   kept:    ...%4")
                        .arg(i + 1)
                        .arg(at)
                        .arg(line.mid(from), was.mid(from))));
    }
    QCOMPARE(printed.size(), kept.size());
}

QTEST_GUILESS_MAIN(TestPrintedCommands)
#include "tst_printed_commands.moc"
