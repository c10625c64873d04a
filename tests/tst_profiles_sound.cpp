// Every profile through the program itself (--convert) with sources whose sound is unusual:
// mono MP3 at 16 kHz as cameras write it, mono MP3 at 8 kHz, 5.1 AAC, sound that starts late,
// and sound whose packets are stamped closer together than they last. Each output must read
// back without a word from ffmpeg and hold the streams the profile makes.
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ProgramRun.h"
#include "TestMedia.h"
#include "profiles/ProfileNames.h"

namespace {

// Profiles that make sound alone, and the one that makes a picture alone.
bool makesNoVideo(int profile)
{
    const QString caption = ProfileNames::caption(profile);
    return caption == QLatin1String("MP3") || caption == QLatin1String("M4A")
            || caption == QLatin1String("FLAC");
}

bool makesNoSound(int profile)
{
    return ProfileNames::caption(profile) == QLatin1String("GIF");
}

struct Source
{
    const char *name;
    QString file;
    QStringList ffmpegArgs;
};

QStringList picture()
{
    return {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=30:duration=1"};
}

QStringList tone(int sampleRate, double seconds = 1)
{
    return {"-f", "lavfi", "-i",
            QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                    .arg(sampleRate)
                    .arg(seconds)};
}

const QStringList kH264{"-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast"};

QList<Source> sources()
{
    return {
            {"mono MP3 16 kHz", "mono16k.mp4",
             picture() + tone(16000) + kH264 + QStringList{"-c:a", "libmp3lame", "-ac", "1"}},
            {"mono MP3 8 kHz", "mono8k.mkv",
             picture() + tone(8000) + kH264 + QStringList{"-c:a", "libmp3lame", "-ac", "1"}},
            {"5.1 AAC", "surround.mp4",
             picture() + tone(48000) + kH264 + QStringList{"-c:a", "aac", "-ac", "6"}},
            {"sound starting late", "late.mp4",
             picture() + QStringList{"-itsoffset", "0.6"} + tone(44100, 0.4) + kH264 +
                     QStringList{"-c:a", "aac"}},
    };
}

/// The camera's kind of file: 16 kHz MP3 frames last 576 samples, but each is stamped 288
/// samples after the one before, so the stamps say the sound overlaps itself.
const Source kStampedShort{"sound stamped shorter than it lasts", "stamped.mp4", {}};

using ProgramRun::program;

struct Conversion
{
    int profile = 0;
    QString folder;
    int exitCode = -2;
    QByteArray log;
};

/// Runs the program once per profile with every source, two runs at a time (the machine's
/// cores), within a deadline.
void convertAll(QList<Conversion> &conversions, const QStringList &paths, int deadlineMs)
{
    QEventLoop loop;
    qsizetype next = 0;
    int running = 0;
    std::function<void()> startNext = [&] {
        while (running < 2 && next < conversions.size()) {
            Conversion *conversion = &conversions[next++];
            auto *process = new QProcess(&loop);
            process->setProcessChannelMode(QProcess::MergedChannels);
            process->setStandardInputFile(QProcess::nullDevice());
            QObject::connect(process, &QProcess::finished, &loop,
                             [&, process, conversion](int code, QProcess::ExitStatus status) {
                                 conversion->exitCode = status == QProcess::NormalExit ? code : -1;
                                 conversion->log = process->readAll().right(800);
                                 process->deleteLater();
                                 --running;
                                 startNext();
                                 if (running == 0 && next >= conversions.size())
                                     loop.quit();
                             });
            ++running;
            process->start(program(), QStringList{"--convert", "--profile",
                                                  QString::number(conversion->profile), "--output",
                                                  conversion->folder} +
                                              paths);
        }
    };
    QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
    startNext();
    if (running > 0)
        loop.exec();
}

} // namespace

class TestProfileSound : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readsBack_data();
    void readsBack();

private:
    QTemporaryDir m_out;
    QList<Conversion> m_conversions;
};

void TestProfileSound::initTestCase()
{
    QVERIFY(m_out.isValid());
    QStringList paths;
    for (const Source &source : sources()) {
        const QString path = TestMedia::make(source.file, source.ffmpegArgs);
        QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));
        paths << path;
    }
    // Stamps are rewritten on a copy of the 16 kHz file, as ffmpeg cannot encode them so.
    const QString stamped =
            TestMedia::make(kStampedShort.file, {"-i", paths.first(), "-c", "copy", "-bsf:a",
                                                 "setts=ts=N*288", "-strict", "-1"});
    QVERIFY2(!stamped.isEmpty(), qPrintable(TestMedia::lastError()));
    paths << stamped;

    for (int n = 0; n < ProfileNames::count; ++n) {
        const QString folder = m_out.filePath(QString::number(n));
        QVERIFY(QDir().mkpath(folder));
        Conversion conversion;
        conversion.profile = n;
        conversion.folder = folder;
        m_conversions.append(conversion);
    }
    QElapsedTimer timer;
    timer.start();
    convertAll(m_conversions, paths, 900000);
    qInfo("%d profiles x %d sources in %lld ms", int(m_conversions.size()), int(paths.size()),
          timer.elapsed());
}

void TestProfileSound::readsBack_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<QString>("source");
    for (int n = 0; n < ProfileNames::count; ++n) {
        for (const Source &source : sources() + QList<Source>{kStampedShort}) {
            QTest::addRow("%s, %s", qPrintable(ProfileNames::caption(n)), source.name)
                    << n << source.file;
        }
    }
}

void TestProfileSound::readsBack()
{
    QFETCH(int, profile);
    QFETCH(QString, source);
    const Conversion &conversion = m_conversions.at(profile);
    QVERIFY2(conversion.exitCode == 0, conversion.log.constData());

    const QString base = QFileInfo(source).completeBaseName();
    const QStringList outputs =
            QDir(conversion.folder).entryList({base + QStringLiteral(".*")}, QDir::Files);
    QCOMPARE(outputs.size(), 1);
    const QString output = QDir(conversion.folder).filePath(outputs.first());

    QString errors;
    QVERIFY2(TestMedia::decodesCleanly(output, &errors),
             qPrintable(output + QLatin1String(":\n") + errors));
    const QJsonObject probe = TestMedia::probe(output);
    QCOMPARE(TestMedia::firstStream(probe, QStringLiteral("audio")).isEmpty(),
             makesNoSound(profile));
    QCOMPARE(TestMedia::firstStream(probe, QStringLiteral("video")).isEmpty(),
             makesNoVideo(profile));
}

QTEST_GUILESS_MAIN(TestProfileSound)
#include "tst_profiles_sound.moc"
