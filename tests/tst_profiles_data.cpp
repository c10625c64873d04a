// The shipped data files (bin/data): every profile loads cleanly and shows exactly its
// preset, and what the device profiles offer keeps each device within its H.264 level.

#include <cmath>

#include <QRegularExpression>
#include <QtTest>

#include "profiles/OptionList.h"
#include "profiles/ProfileLoader.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileReaders.h"
#include "profiles/ProfileSession.h"

using Option = ProfileSession::Option;

namespace {

QStringList items(const OptionList &list)
{
    QStringList result;
    for (int row = 0; row < list.count(); ++row)
        result << list.itemText(row);
    return result;
}

QString dataFolder()
{
    return ProfileSession::defaultDataFolder();
}

struct Level
{
    double number;
    int macroblocksPerFrame;
    int macroblocksPerSecond;
};

// The H.264 levels the devices use (Table A-1).
const Level kLevels[] = {
        {1.3, 396, 11880}, {3.0, 1620, 40500}, {3.1, 3600, 108000}, {4.1, 8192, 245760}};

const Level *levelOf(const QString &args)
{
    const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("-level:v (\\d\\.\\d)")).match(args);
    if (!m.hasMatch())
        return nullptr;
    for (const Level &level : kLevels) {
        if (std::abs(level.number - m.captured(1).toDouble()) < 0.01)
            return &level;
    }
    return nullptr;
}

int macroblocks(const QString &size)
{
    const QStringList wh = size.split(QLatin1Char('x'));
    if (wh.size() != 2)
        return -1;
    return ((wh[0].toInt() + 15) / 16) * ((wh[1].toInt() + 15) / 16);
}

} // namespace

class TestProfileData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyProfileShowsExactlyItsPreset_data();
    void everyProfileShowsExactlyItsPreset();
    void profileList();
    void everyCodecDropsSubtitles();
    void deviceOffersStayWithinTheLevel_data();
    void deviceOffersStayWithinTheLevel();
    void flvMp3OnlyAtRatesFlvCarries();
};

void TestProfileData::everyProfileShowsExactlyItsPreset_data()
{
    QTest::addColumn<int>("number");
    for (int n = 0; n < ProfileNames::count; ++n)
        QTest::newRow(qPrintable(ProfileNames::caption(n))) << n;
}

void TestProfileData::everyProfileShowsExactlyItsPreset()
{
    QFETCH(int, number);
    ProfileSession session(dataFolder());
    session.loadStartupProfile();
    session.OnProfileSelected(number);
    QVERIFY2(session.problems().messages().isEmpty(),
             qPrintable(session.problems().messages().join('\n')));

    ProfileMapping mapping;
    QVERIFY(ProfileReaders::ReadProfileMapping(dataFolder(), ProfileLoader::tagFor(number),
                                               &mapping));
    PresetValues preset;
    QVERIFY(ProfileReaders::ReadPreset(ProfileReaders::presetPath(dataFolder(), mapping.preset),
                                       &preset));

    // Exactly the preset's texts: a prefix match against another entry (800 selecting 8000)
    // would show and use a value the preset never meant.
    const ProfileSession::OptionTexts texts = session.texts();
    QCOMPARE(texts.videoCodec, preset.videoCodec);
    QCOMPARE(texts.frameRate, preset.frameRate);
    QCOMPARE(texts.videoBitrate, preset.videoBitrate);
    QCOMPARE(texts.resolution, preset.resolution);
    QCOMPARE(texts.audioCodec, preset.audioCodec);
    QCOMPARE(texts.audioBitrate, preset.audioBitrate);
    QCOMPARE(texts.sampleRate, preset.sampleRate);
    const ProfileStrings::Snapshot strings = session.profileStrings();
    QCOMPARE(strings.outputFormat, preset.outputFormat);
    QCOMPARE(strings.videoCodecArgs, preset.videoCodecArgs);
    QCOMPARE(strings.audioCodecArgs, preset.audioCodecArgs);

    if (ProfileReaders::isSpecifiedType(mapping.type)) {
        QVERIFY(number >= ProfileNames::formatCount);
        QCOMPARE(session.list(Option::VideoCodec).count(), 1);
        QCOMPARE(session.list(Option::AudioCodec).count(), 1);
        return;
    }
    // An ordinary profile's preset is its first codec with values that codec offers, so
    // the lists on show are that codec's own and nothing was appended to them.
    QVERIFY(number < ProfileNames::formatCount);
    const VideoCodecEntry &video = session.catalogue().videoCodecs.at(0);
    const AudioCodecEntry &audio = session.catalogue().audioCodecs.at(0);
    QCOMPARE(session.list(Option::VideoCodec).selectedRow(), 0);
    QCOMPARE(session.list(Option::AudioCodec).selectedRow(), 0);
    QCOMPARE(preset.videoCodecArgs, video.codecArgs);
    QCOMPARE(preset.audioCodecArgs, audio.codecArgs);
    QCOMPARE(items(session.list(Option::FrameRate)), video.frameRates);
    QCOMPARE(items(session.list(Option::VideoBitrate)), video.bitrates);
    QCOMPARE(items(session.list(Option::Resolution)), video.resolutions);
    QCOMPARE(items(session.list(Option::AudioBitrate)), audio.bitrates);
    QCOMPARE(items(session.list(Option::SampleRate)), audio.sampleRates);
}

void TestProfileData::profileList()
{
    ProfileSession session(dataFolder());
    const QStringList formats{"avi", "mp4", "flv", "3gp", "mp3", "vob"};
    for (int n = 0; n < ProfileNames::count; ++n) {
        const ProfileSession::ProfileInfo info = session.profileInfo(n);
        QVERIFY2(info.found, qPrintable(info.caption));
        QCOMPARE(info.caption, ProfileNames::caption(n));
        if (n < ProfileNames::formatCount) {
            QCOMPARE(info.type, info.caption);
            QCOMPARE(info.outputFormat, formats.at(n));
        } else {
            QCOMPARE(info.type, QStringLiteral("specified"));
            QCOMPARE(info.outputFormat, QStringLiteral("mp4"));
        }
    }
    QVERIFY(!session.profileInfo(25).found);
}

void TestProfileData::everyCodecDropsSubtitles()
{
    // Every command line ends with "-scodec copy", which fails for these containers when
    // the source has a subtitle stream; -sn in every codec's arguments drops it instead.
    const QRegularExpression sn(QStringLiteral("(^| )-sn( |$)"));
    ProfileSession session(dataFolder());
    for (int n = 0; n < ProfileNames::count; ++n) {
        session.OnProfileSelected(n);
        const ProfileStrings::Snapshot strings = session.profileStrings();
        QVERIFY2(strings.videoCodecArgs.contains(sn), qPrintable(strings.videoCodecArgs));
        QVERIFY2(strings.audioCodecArgs.contains(sn), qPrintable(strings.audioCodecArgs));
        if (n >= ProfileNames::formatCount)
            continue;
        for (const VideoCodecEntry &c : session.catalogue().videoCodecs)
            QVERIFY2(c.codecArgs.contains(sn), qPrintable(c.codecArgs));
        for (const AudioCodecEntry &c : session.catalogue().audioCodecs)
            QVERIFY2(c.codecArgs.contains(sn), qPrintable(c.codecArgs));
    }
}

void TestProfileData::deviceOffersStayWithinTheLevel_data()
{
    QTest::addColumn<int>("number");
    for (int n = ProfileNames::formatCount; n < ProfileNames::count; ++n)
        QTest::newRow(qPrintable(ProfileNames::caption(n))) << n;
}

void TestProfileData::deviceOffersStayWithinTheLevel()
{
    QFETCH(int, number);
    ProfileSession session(dataFolder());
    session.OnProfileSelected(number);
    const QString args = session.profileStrings().videoCodecArgs;
    const Level *level = levelOf(args);
    QVERIFY2(level, qPrintable(args));
    QVERIFY(args.contains(QLatin1String("-maxrate:v ")));
    QVERIFY(args.contains(QLatin1String("-bufsize:v ")));
    QVERIFY(args.contains(QLatin1String("-pix_fmt yuv420p")));
    QVERIFY(args.contains(QLatin1String("-movflags +faststart")));
    QVERIFY(session.profileStrings().audioCodecArgs.contains(QLatin1String("-ac 2")));

    // Every size with every frame rate the lists offer; "N/A" keeps the source's rate,
    // which is only offered where the level leaves room for 60 frames a second.
    const QStringList sizes = items(session.list(Option::Resolution));
    const QStringList rates = items(session.list(Option::FrameRate));
    for (const QString &size : sizes) {
        const int perFrame = macroblocks(size);
        QVERIFY2(perFrame > 0, qPrintable(size));
        QVERIFY2(perFrame <= level->macroblocksPerFrame, qPrintable(size));
        for (const QString &rate : rates) {
            const double fps = rate == QLatin1String("N/A") ? 60.0 : rate.toDouble();
            QVERIFY2(fps > 0, qPrintable(rate));
            QVERIFY2(perFrame * fps <= level->macroblocksPerSecond,
                     qPrintable(size + QLatin1Char('@') + rate));
        }
    }
}

void TestProfileData::flvMp3OnlyAtRatesFlvCarries()
{
    ProfileSession session(dataFolder());
    session.OnProfileSelected(2);
    const QStringList carried{"44100", "22050", "11025"};
    bool sawMp3 = false;
    for (const AudioCodecEntry &codec : session.catalogue().audioCodecs) {
        if (!codec.codecArgs.contains(QLatin1String("libmp3lame")))
            continue;
        sawMp3 = true;
        for (const QString &rate : codec.sampleRates)
            QVERIFY2(carried.contains(rate), qPrintable(rate));
    }
    QVERIFY(sawMp3);
    // Choosing any audio codec applies the preset's rate to it: that must be carried too.
    PresetValues preset;
    ProfileMapping mapping;
    QVERIFY(ProfileReaders::ReadProfileMapping(dataFolder(), "ID2", &mapping));
    QVERIFY(ProfileReaders::ReadPreset(ProfileReaders::presetPath(dataFolder(), mapping.preset),
                                       &preset));
    QVERIFY(carried.contains(preset.sampleRate));
}

QTEST_GUILESS_MAIN(TestProfileData)
#include "tst_profiles_data.moc"
