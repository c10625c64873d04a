// What the shipped profiles offer their targets: every size and rate a device profile
// offers stays within its H.264 or H.265 level, the older devices cap their rate and keep
// their lists, and today's profiles offer their boxes, caps and quality words first.

#include <cmath>

#include <QRegularExpression>
#include <QtTest>

#include "ShippedProfiles.h"
#include "profiles/MemoryOptionList.h"
#include "profiles/OptionList.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileReaders.h"
#include "profiles/ProfileSession.h"

using namespace ShippedProfiles;
using Option = ProfileSession::Option;

namespace {

// A level's limits in its own units: macroblocks of 16 x 16 for H.264 (Table A-1), luma
// samples for H.265 (Table A.8, Main tier); peak rate in kbit/s.
struct Level
{
    bool hevc;
    double number;
    qint64 perFrame;
    qint64 perSecond;
    int peakKbps;
};

const Level kLevels[] = {{false, 1.3, 396, 11880, 768},     {false, 3.0, 1620, 40500, 10000},
                         {false, 3.1, 3600, 108000, 14000}, {false, 4.1, 8192, 245760, 62500},
                         {false, 4.2, 8704, 522240, 62500}, {true, 5.1, 8912896, 534773760, 40000}};

const Level *levelOf(const QString &args)
{
    const bool hevc = args.contains(QLatin1String("libx265"));
    const QRegularExpressionMatch m =
            QRegularExpression(hevc ? QStringLiteral("level-idc=(\\d\\.\\d)")
                                    : QStringLiteral("-level:v (\\d\\.\\d)"))
                    .match(args);
    if (!m.hasMatch())
        return nullptr;
    for (const Level &level : kLevels) {
        if (level.hevc == hevc && std::abs(level.number - m.captured(1).toDouble()) < 0.01)
            return &level;
    }
    return nullptr;
}

// What a size costs a level: "WxH" or the box "Up to WxH" (the most it can give); -1 for
// anything else.
qint64 sizeCost(const Level &level, QString size)
{
    size.remove(QStringLiteral("Up to "));
    const QStringList wh = size.split(QLatin1Char('x'));
    if (wh.size() != 2 || wh[0].toInt() <= 0 || wh[1].toInt() <= 0)
        return -1;
    if (level.hevc)
        return qint64(wh[0].toInt()) * wh[1].toInt();
    return qint64((wh[0].toInt() + 15) / 16) * ((wh[1].toInt() + 15) / 16);
}

// A frame rate as its highest: "30", a cap "Up to 30", or "N/A" (the source's, taken as 60).
double highestRate(const QString &rate)
{
    if (rate == QLatin1String("N/A"))
        return 60.0;
    return QString(rate).remove(QStringLiteral("Up to ")).toDouble();
}

int kbpsOf(const QString &args, const QString &option)
{
    const QRegularExpressionMatch m =
            QRegularExpression(option + QStringLiteral(" (\\d+)k")).match(args);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

const QStringList kQualityWords{"Quality: high", "Quality: standard", "Quality: low (small file)"};

} // namespace

class TestProfileTargets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deviceOffersStayWithinTheLevel_data();
    void deviceOffersStayWithinTheLevel();
    void olderDevicesCapTheRateAndKeepTheirLists_data();
    void olderDevicesCapTheRateAndKeepTheirLists();
    void todayProfiles_data();
    void todayProfiles();
    void todayCodecsOfferQualityFirst();
};

void TestProfileTargets::deviceOffersStayWithinTheLevel_data()
{
    QTest::addColumn<int>("number");
    for (int n = ProfileNames::formatCount; n < ProfileNames::count; ++n) {
        if (isSpecified(n))
            QTest::newRow(qPrintable(ProfileNames::caption(n))) << n;
    }
}

void TestProfileTargets::deviceOffersStayWithinTheLevel()
{
    QFETCH(int, number);
    ProfileSession session(dataFolder());
    session.OnProfileSelected(number);
    const QString args = session.profileStrings().videoCodecArgs;
    const Level *level = levelOf(args);
    QVERIFY2(level, qPrintable(args));
    // The level's peak rate and buffer cap every bit rate, the quality words' too.
    const int peak = kbpsOf(args, QStringLiteral("-maxrate:v"));
    QVERIFY2(peak > 0 && peak <= level->peakKbps, qPrintable(args));
    QVERIFY2(kbpsOf(args, QStringLiteral("-bufsize:v")) > 0, qPrintable(args));
    QVERIFY(args.contains(QLatin1String("-pix_fmt yuv420p")));
    QCOMPARE(args.contains(QLatin1String("-movflags +faststart")),
             session.profileStrings().outputFormat == QLatin1String("mp4"));
    QVERIFY(session.profileStrings().audioCodecArgs.contains(QLatin1String("-ac 2")));
    // Today's devices offer no number above the cap. (The older ones share the defaults,
    // which go above the lowest levels' caps; the cap still holds there.)
    for (const QString &rate : items(session.list(Option::VideoBitrate))) {
        if (number >= ProfileNames::todayFirst && rate.toInt() > 0)
            QVERIFY2(rate.toInt() <= peak, qPrintable(rate));
    }

    // Every size with every frame rate the lists offer. "N/A" keeps the source's rate,
    // which is only offered where the level leaves room for 60 frames a second; "Keep
    // original" leaves the size to the source, as the user asked.
    const QStringList sizes = items(session.list(Option::Resolution));
    const QStringList rates = items(session.list(Option::FrameRate));
    for (const QString &size : sizes) {
        if (size == QLatin1String("Keep original"))
            continue;
        const qint64 perFrame = sizeCost(*level, size);
        QVERIFY2(perFrame > 0, qPrintable(size));
        QVERIFY2(perFrame <= level->perFrame, qPrintable(size));
        for (const QString &rate : rates) {
            const double fps = highestRate(rate);
            QVERIFY2(fps > 0, qPrintable(rate));
            QVERIFY2(perFrame * fps <= level->perSecond,
                     qPrintable(size + QLatin1Char('@') + rate));
        }
    }
}

void TestProfileTargets::olderDevicesCapTheRateAndKeepTheirLists_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("rate");
    for (int n = ProfileNames::formatCount; n < ProfileNames::todayFirst; ++n) {
        const QString caption = ProfileNames::caption(n);
        const QString rate = caption == QLatin1String("PSP")       ? "Up to 29.97"
                             : caption == QLatin1String("YouTube") ? "N/A"
                                                                   : "Up to 30";
        QTest::newRow(qPrintable(caption)) << n << rate;
    }
}

void TestProfileTargets::olderDevicesCapTheRateAndKeepTheirLists()
{
    // The source's rate up to the device's cap: less work and a truer picture than forcing
    // the cap. Everything else of the older devices stays: the lists of DefData.xml first,
    // in their order, then the preset's values they lack.
    QFETCH(int, number);
    QFETCH(QString, rate);
    ProfileSession session(dataFolder());
    session.OnProfileSelected(number);
    QCOMPARE(session.text(Option::FrameRate), rate);

    MemoryOptionList codec(false), size(true), bitrate(true), frames(true);
    MemoryOptionList audioCodec(false), audioBitrate(true), sampleRate(true);
    QVERIFY(ProfileReaders::LoadDefaultLists(
            ProfileReaders::defaultListsPath(dataFolder()),
            {&codec, &size, &bitrate, &frames, &audioCodec, &audioBitrate, &sampleRate}));
    const std::pair<Option, const MemoryOptionList *> lists[] = {
            {Option::Resolution, &size},
            {Option::VideoBitrate, &bitrate},
            {Option::FrameRate, &frames},
            {Option::AudioBitrate, &audioBitrate},
            {Option::SampleRate, &sampleRate}};
    for (const auto &[option, defaults] : lists) {
        const QStringList shown = items(session.list(option));
        QCOMPARE(shown.mid(0, defaults->count()), defaults->items());
        QVERIFY(shown.size() <= defaults->count() + 1);
    }
    QVERIFY(!items(session.list(Option::VideoBitrate)).join(' ').contains("Quality"));
}

void TestProfileTargets::todayProfiles_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("videoCodecs");
    QTest::addColumn<QStringList>("audioCodecs");
    // The preselected texts: resolution, video bit rate, frame rate, audio bit rate, sample
    // rate; each is also the first entry of its list where the list leads with it.
    QTest::addColumn<QStringList>("preselected");
    QTest::addColumn<QString>("unit");

    const QStringList hd{"H.264 (High 4.2)"};
    const QStringList hd41{"H.264 (High 4.1)"};
    const QStringList uhd{"H.265 (Main 5.1)"};
    const QStringList aac{"AAC"};
    const auto row = [](int n, const QStringList &video, const QStringList &audio,
                        const QStringList &preselected, const char *unit = "kbps") {
        QTest::newRow(qPrintable(ProfileNames::caption(n)))
                << n << video << audio << preselected << QString::fromLatin1(unit);
    };
    row(25, {"H.265", "H.264", "VP9", "AV1"}, {"Opus", "AAC", "FLAC", "AC-3", "Disable Audio"},
        {"Keep original", "Quality: standard", "N/A", "128", "48000"});
    row(26, {"VP9", "AV1"}, {"Opus", "Disable Audio"},
        {"Keep original", "Quality: standard", "N/A", "128", "48000"});
    row(27, {"H.265"}, {"AAC", "Disable Audio"},
        {"Keep original", "Quality: standard", "N/A", "160", "48000"});
    row(28, {"GIF"}, {"Disable Audio"}, {"Up to 480x480", "N/A", "Up to 15", "N/A", "N/A"});
    row(29, {"Disable Video"}, {"AAC", "ALAC (lossless)"}, {"N/A", "N/A", "N/A", "192", "48000"});
    row(30, {"Disable Video"}, {"FLAC"}, {"N/A", "N/A", "N/A", "N/A", "N/A"});
    row(31, hd, aac, {"Up to 1920x1080", "Quality: standard", "Up to 60", "160", "48000"});
    row(32, uhd, aac, {"Up to 3840x2160", "Quality: standard", "Up to 60", "160", "48000"});
    row(33, hd41, aac, {"Up to 1920x1080", "Quality: standard", "Up to 30", "128", "48000"});
    row(34, hd41, aac, {"Up to 1920x1080", "Quality: standard", "Up to 30", "160", "48000"});
    row(35, uhd, aac, {"Up to 3840x2160", "Quality: standard", "Up to 60", "160", "48000"});
    row(36, hd, aac, {"Up to 1920x1080", "Quality: standard", "Up to 60", "160", "48000"});
    row(37, hd, aac, {"Up to 1920x1080", "Quality: standard", "Up to 60", "384", "48000"});
    row(38, hd41, aac, {"Up to 1920x1080", "25 MB", "Up to 30", "128", "48000"}, "MB");
}

void TestProfileTargets::todayProfiles()
{
    QFETCH(int, number);
    QFETCH(QStringList, videoCodecs);
    QFETCH(QStringList, audioCodecs);
    QFETCH(QStringList, preselected);
    QFETCH(QString, unit);
    ProfileSession session(dataFolder());
    session.loadStartupProfile();
    session.OnProfileSelected(number);
    QVERIFY2(session.problems().messages().isEmpty(),
             qPrintable(session.problems().messages().join('\n')));
    QCOMPARE(ProfileNames::groupHeading(number), QStringLiteral("Today"));
    QCOMPARE(items(session.list(Option::VideoCodec)), videoCodecs);
    QCOMPARE(items(session.list(Option::AudioCodec)), audioCodecs);
    QCOMPARE(session.text(Option::VideoCodec), videoCodecs.first());
    QCOMPARE(session.text(Option::AudioCodec), audioCodecs.first());
    QCOMPARE(session.videoBitrateUnit(), unit);

    const Option options[] = {Option::Resolution, Option::VideoBitrate, Option::FrameRate,
                              Option::AudioBitrate, Option::SampleRate};
    for (int i = 0; i < 5; ++i) {
        const QString text = session.text(options[i]);
        QCOMPARE(text, preselected.at(i));
        // Boxes, caps and the profile's own first choices lead their lists.
        const QString first = session.list(options[i]).itemText(0);
        if (text.startsWith(QLatin1String("Up to ")) || text == QLatin1String("Keep original") ||
            text == QLatin1String("N/A"))
            QCOMPARE(first, text);
    }
    // The bit rate offers the quality words first, high to low, then numbers.
    const QStringList bitrates = items(session.list(Option::VideoBitrate));
    if (preselected.at(1).startsWith(QLatin1String("Quality")))
        QCOMPARE(bitrates.mid(0, 3), kQualityWords);
    if (unit == QLatin1String("MB"))
        QCOMPARE(bitrates, (QStringList{"8 MB", "10 MB", "25 MB", "50 MB", "100 MB"}));

    // What devices.md asks of every video target of today.
    const ProfileStrings::Snapshot strings = session.profileStrings();
    const QString video = strings.videoCodecArgs;
    if (video.contains(QLatin1String("libx26"))) {
        QVERIFY(video.contains(QLatin1String("-pix_fmt yuv420p")));
        QCOMPARE(video.contains(QLatin1String("-movflags +faststart")),
                 strings.outputFormat == QLatin1String("mp4"));
    }
    if (video.contains(QLatin1String("libx265"))) {
        QVERIFY(video.contains(QLatin1String("log-level=error")));
        QCOMPARE(video.contains(QLatin1String("-tag:v hvc1")),
                 strings.outputFormat == QLatin1String("mp4"));
    }
    if (strings.audioCodecArgs.contains(QLatin1String("-acodec")))
        QVERIFY(strings.audioCodecArgs.contains(QLatin1String("-ac 2")));
}

void TestProfileTargets::todayCodecsOfferQualityFirst()
{
    // Every H.264, H.265, VP9 and AV1 codec of today's formats: constant quality first and
    // preselected when chosen, the encoder's own settings for speed in its arguments.
    int checked = 0;
    for (int n = ProfileNames::todayFirst; n < ProfileNames::count; ++n) {
        if (isSpecified(n))
            continue;
        ProfileSession session(dataFolder());
        session.OnProfileSelected(n);
        const std::vector<VideoCodecEntry> codecs = session.catalogue().videoCodecs;
        for (const VideoCodecEntry &codec : codecs) {
            const QString &args = codec.codecArgs;
            if (!QRegularExpression(QStringLiteral("libx26[45]|libvpx-vp9|libsvtav1"))
                         .match(args)
                         .hasMatch())
                continue;
            ++checked;
            QCOMPARE(codec.bitrates.mid(0, 3), kQualityWords);
            QCOMPARE(codec.resolutions.value(0), QStringLiteral("Keep original"));
            QVERIFY(args.contains(QLatin1String("-pix_fmt yuv420p")));
            if (args.contains(QLatin1String("libvpx-vp9")))
                QVERIFY(args.contains(QLatin1String("-deadline good -cpu-used 4 -row-mt 1")));
            if (args.contains(QLatin1String("libx265")))
                QVERIFY(args.contains(QLatin1String("-x265-params log-level=error")));
            QVERIFY(session.chooseVideoCodec(codec.name));
            QCOMPARE(session.text(Option::VideoBitrate), QStringLiteral("Quality: standard"));
        }
    }
    QCOMPARE(checked, 7); // MKV 4, WebM 2, HEVC 1
}

QTEST_GUILESS_MAIN(TestProfileTargets)
#include "tst_profiles_targets.moc"
