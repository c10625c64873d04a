// The Tracks page: the selected entry's sound and subtitle tracks (files beside it among them)
// listed from a real film's probe, the choice made there carried by a conversion through the
// real encoder and read back, burned in where the page says, kept with the list on disk, and
// turned into a saved profile's rule that picks a new entry's tracks by language.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "MainWindowRig.h"
#include "ProgramRun.h"
#include "TestMedia.h"
#include "TrackMedia.h"
#include "app/MainWindowHost.h"
#include "app/MyProfilesMenu.h"
#include "cli/ProfileTrackRule.h"
#include "app/TracksPage.h"
#include "engine/tracks/TrackPick.h"
#include "engine/tracks/TrackRule.h"
#include "entries/kept/ListFile.h"
#include "entries/kept/ListKeeper.h"
#include "profiles/OptionSheet.h"
#include "profiles/ProfileNames.h"
#include "profiles/UserProfiles.h"

namespace {

QStringList rowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList ticked(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            texts << list->item(i)->text();
    }
    return texts;
}

// Clicks a row's box as the user does.
void clickBox(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
}

void chooseBurn(QComboBox *box, int subtitlePlace)
{
    box->setCurrentIndex(box->findData(subtitlePlace));
}

// Per stream of the output: the sound's languages and "codec language" of each subtitle.
struct ReadBack
{
    QStringList sound;
    QStringList subtitles;
};

ReadBack readBack(const QString &path)
{
    ReadBack result;
    QByteArray out;
    if (TestMedia::run("ffprobe", {"-v", "error", "-show_streams", "-of", "json", path}, &out) != 0)
        return result;
    for (const QJsonValue &value : QJsonDocument::fromJson(out).object().value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        const QString language = stream.value("tags").toObject().value("language").toString();
        if (stream.value("codec_type") == QLatin1String("audio"))
            result.sound << language;
        else if (stream.value("codec_type") == QLatin1String("subtitle"))
            result.subtitles << stream.value("codec_name").toString() + ' ' + language;
    }
    return result;
}


} // namespace

class TestTracksPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listsTheSelectedEntry_data();
    void listsTheSelectedEntry();
    void untickedTrackLeftOut();
    void burnChosenOnThePage();
    void choiceOutlivesTheProgram();
    void profileRulePicksByLanguage();
    void deviceShowsItsForcedSubtitlesDrawn();
    void badFileBesideNamedOnTheEntry();
    void ruleOfAChoice_data();
    void ruleOfAChoice();

private:
    /// The window with MKV chosen and the Tracks page on show.
    bool open(MainWindowRig &rig);
    TracksPage *page(MainWindowRig &rig) { return rig.window->tracksPage(); }
    /// Lists the files and selects the first of them; true once the page shows its tracks.
    bool listAndSelect(MainWindowRig &rig, const QStringList &files);

    QTemporaryDir m_home;
    QString m_film;    // the film with a subtitle file beside it
    QString m_filmTwo; // the same film elsewhere, with nothing beside it
    QString m_tone;
    QString m_black;   // black, with an English cue late and a forced French one early
};

void TestTracksPage::initTestCase()
{
    // Saved profiles go to a home of the test's own.
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    QVERIFY(UserProfiles::defaultFolder().startsWith(m_home.path()));
    // The device's pick would fall back to the desktop's language; make it one no source has.
    QLocale::setDefault(QLocale(QLocale::Japanese));

    const QString film = TrackMedia::film("film.mkv");
    QVERIFY2(!film.isEmpty(), qPrintable(TestMedia::lastError()));
    QDir folder(TestMedia::folder());
    for (const char *sub : {"beside", "alone"})
        QVERIFY(folder.mkpath(sub));
    m_film = folder.filePath("beside/film.mkv");
    m_filmTwo = folder.filePath("alone/other.mkv");
    QVERIFY(QFile::copy(film, m_film));
    QVERIFY(QFile::copy(film, m_filmTwo));
    QVERIFY(!TrackMedia::subtitleFile("beside/film.en.srt", "Hello").isEmpty());
    m_tone = TestMedia::make("tone.m4a", {"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac"});
    QVERIFY2(!m_tone.isEmpty(), qPrintable(TestMedia::lastError()));
    const QString english = TrackMedia::cueFile("late.srt", "01,200", "01,800");
    const QString french = TrackMedia::cueFile("early.srt", "00,200", "00,800");
    m_black = TestMedia::make("black.mkv",
                              {"-f", "lavfi", "-i", "color=black:size=160x120:rate=25:duration=2", "-i",
                               english, "-i", french, "-map", "0", "-map", "1", "-map", "2", "-c:v",
                               "libx264", "-preset", "ultrafast", "-c:s", "srt", "-metadata:s:s:0",
                               "language=eng", "-metadata:s:s:1", "language=fra", "-disposition:s:1",
                               "forced"});
    QVERIFY2(!m_black.isEmpty(), qPrintable(TestMedia::lastError()));
}

void TestTracksPage::cleanupTestCase()
{
    qunsetenv("XDG_DATA_HOME");
}

bool TestTracksPage::open(MainWindowRig &rig)
{
    if (!rig.open())
        return false;
    rig.window->OnProfileSelected(ProfileNames::find("MKV"));
    rig.window->optionSheet()->setCurrentWidget(page(rig));
    return page(rig)->isVisible();
}

bool TestTracksPage::listAndSelect(MainWindowRig &rig, const QStringList &files)
{
    if (!rig.addFiles(files))
        return false;
    rig.list()->selectEntry(0);
    return QTest::qWaitFor([&] { return !page(rig)->messageLabel()->isVisible(); });
}

void TestTracksPage::listsTheSelectedEntry_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("sound");
    QTest::addColumn<QStringList>("subtitles");
    QTest::addColumn<QStringList>("burnChoices");
    QTest::addColumn<QString>("message");

    QTest::newRow("film with a subtitle file beside it")
            << "film"
            << QStringList{"1. English, AAC mono", "2. French, \u201cFrancais\u201d, AAC mono, default"}
            << QStringList{"1. English, SubRip text, default", "2. French, SubRip text, forced",
                           "3. German, DVD picture", "4. English, SubRip text, file film.en.srt"}
            << QStringList{"No subtitle", "1. English, SubRip text, default",
                           "2. French, SubRip text, forced", "4. English, SubRip text, file film.en.srt"}
            << QString();
    QTest::newRow("sound only") << "tone" << QStringList{} << QStringList{} << QStringList{}
                                << "tone.m4a is sound only";
    QTest::newRow("nothing selected") << QString() << QStringList{} << QStringList{}
                                      << QStringList{} << "Select a file";
}

void TestTracksPage::listsTheSelectedEntry()
{
    QFETCH(QString, file);
    QFETCH(QStringList, sound);
    QFETCH(QStringList, subtitles);
    QFETCH(QStringList, burnChoices);
    QFETCH(QString, message);
    MainWindowRig rig;
    QVERIFY(open(rig));
    TracksPage *tracks = page(rig);
    if (!file.isEmpty()) {
        QVERIFY(rig.addFiles({file == "film" ? m_film : m_tone}));
        rig.list()->selectEntry(0);
    }
    if (message.isEmpty()) {
        QTRY_VERIFY(tracks->soundList()->isVisible());
        QVERIFY(!tracks->messageLabel()->isVisible());
        QCOMPARE(rowTexts(tracks->soundList()), sound);
        QCOMPARE(rowTexts(tracks->subtitleList()), subtitles);
        // With no choice of the entry's own, MKV keeps every track and burns none.
        QCOMPARE(ticked(tracks->soundList()), sound);
        QCOMPARE(ticked(tracks->subtitleList()), subtitles);
        QStringList burns;
        for (int i = 0; i < tracks->burnBox()->count(); ++i)
            burns << tracks->burnBox()->itemText(i);
        QCOMPARE(burns, burnChoices);
        QCOMPARE(tracks->burnBox()->currentIndex(), 0);
        QVERIFY(!tracks->ruleButton()->isEnabled());
    } else {
        QTRY_VERIFY2(tracks->messageLabel()->text().contains(message),
                     qPrintable(tracks->messageLabel()->text()));
        QVERIFY(tracks->messageLabel()->isVisible());
        QVERIFY(!tracks->soundList()->isVisible());
        QVERIFY(!tracks->burnBox()->isVisible());
    }
    // Everything on show lies on the page, over nothing else on it.
    const QList<QWidget *> shown = [&] {
        QList<QWidget *> list;
        for (QWidget *w : tracks->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible())
                list << w;
        }
        return list;
    }();
    for (QWidget *w : shown) {
        QVERIFY2(tracks->rect().contains(w->geometry()),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 on a page of %6x%7")
                                    .arg(w->metaObject()->className())
                                    .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                                    .arg(tracks->width()).arg(tracks->height())));
        for (QWidget *other : shown) {
            if (other != w)
                QVERIFY2(!other->geometry().intersects(w->geometry()),
                         qPrintable(QStringLiteral("%1 over %2").arg(other->metaObject()->className(),
                                                                     w->metaObject()->className())));
        }
    }
}

void TestTracksPage::untickedTrackLeftOut()
{
    MainWindowRig rig;
    QVERIFY(open(rig));
    QVERIFY(listAndSelect(rig, {m_film}));
    TracksPage *tracks = page(rig);
    QTRY_VERIFY2(rig.list()->entryStatus(0).contains("2 sound tracks, 4 subtitles, chapters"),
                 qPrintable(rig.list()->entryStatus(0)));

    clickBox(tracks->soundList(), 1);    // the French sound
    clickBox(tracks->subtitleList(), 2); // the German pictures
    QCOMPARE(ticked(tracks->soundList()).size(), 1);
    QVERIFY(rig.list()->entries().at(0)->source.tracks.has_value());
    QVERIFY(tracks->ruleButton()->isEnabled());
    // The entry's line says what the run carries now.
    QTRY_VERIFY2(rig.list()->entryStatus(0).contains("3 subtitles, chapters") &&
                         !rig.list()->entryStatus(0).contains("sound tracks"),
                 qPrintable(rig.list()->entryStatus(0)));

    QTemporaryDir out;
    QVERIFY(rig.convertInto(out.path()));
    const ReadBack written = readBack(out.filePath("film.mkv"));
    QCOMPARE(written.sound, QStringList{"eng"});
    QCOMPARE(written.subtitles, (QStringList{"subrip eng", "subrip fra", "subrip eng"}));

    // Back to the profile's say: every track again.
    tracks->ruleButton()->click();
    QVERIFY(!rig.list()->entries().at(0)->source.tracks.has_value());
    QTRY_COMPARE(ticked(tracks->soundList()).size(), 2);
}

void TestTracksPage::burnChosenOnThePage()
{
    MainWindowRig rig;
    QVERIFY(open(rig));
    QVERIFY(listAndSelect(rig, {m_black}));
    TracksPage *tracks = page(rig);
    chooseBurn(tracks->burnBox(), 0); // English, whose cue is late
    QCOMPARE(rig.list()->entries().at(0)->source.tracks->burn, TrackChoice::Burn::Number);
    // The page shows what the output keeps: the burned track is no track of it.
    QCOMPARE(ticked(tracks->subtitleList()), QStringList{"2. French, SubRip text, forced"});
    QVERIFY(!(tracks->subtitleList()->item(0)->flags() & Qt::ItemIsEnabled));

    QTemporaryDir out;
    QVERIFY(rig.convertInto(out.path()));
    const QString output = out.filePath("black.mkv");
    const double before = TrackMedia::brightnessAt(output, 0.5);
    const double after = TrackMedia::brightnessAt(output, 1.5);
    QVERIFY(before >= 0 && after >= 0);
    // A black frame's mean is 0; a cue's two white lines lift it to about 2.
    QVERIFY2(before < 0.5 && after > 0.5, qPrintable(QStringLiteral("%1 %2").arg(before).arg(after)));
    // What is burned is not kept as a track too.
    QCOMPARE(readBack(output).subtitles, QStringList{"subrip fra"});
}

void TestTracksPage::choiceOutlivesTheProgram()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.json");
    TrackChoice chosen;
    {
        MainWindowRig rig;
        QVERIFY(open(rig));
        rig.window->keepList(path);
        QVERIFY(listAndSelect(rig, {m_film}));
        clickBox(page(rig)->soundList(), 0);
        clickBox(page(rig)->subtitleList(), 3);
        chooseBurn(page(rig)->burnBox(), 1);
        chosen = *rig.list()->entries().at(0)->source.tracks;
        // As closing the window does.
        rig.window->listKeeper()->writeNow();
        rig.close();
    }
    // On disk, by track.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QJsonObject kept = QJsonDocument::fromJson(text)
                                     .object()
                                     .value("entries")
                                     .toArray()
                                     .at(0)
                                     .toObject()
                                     .value("tracks")
                                     .toObject();
    QCOMPARE(kept.value("sound").toArray(), QJsonArray{1});
    QCOMPARE(kept.value("subtitles").toArray(), (QJsonArray{0, 1, 2}));
    QCOMPARE(kept.value("burn").toInt(), 1);

    MainWindowRig rig;
    QVERIFY(open(rig));
    rig.window->keepList(path);
    QCOMPARE(rig.list()->entries().at(0)->source.tracks, std::optional<TrackChoice>(chosen));
    rig.list()->selectEntry(0);
    QTRY_VERIFY(page(rig)->soundList()->isVisible());
    QCOMPARE(ticked(page(rig)->soundList()).size(), 1);
    QVERIFY(ticked(page(rig)->soundList()).first().contains("French"));
    QCOMPARE(page(rig)->burnBox()->currentData().toInt(), 1);

    // The same list as kept before entries had tracks of their own still loads; the entry
    // follows the rule.
    QJsonObject root = QJsonDocument::fromJson(text).object();
    QJsonArray entries = root.value("entries").toArray();
    QJsonObject first = entries.at(0).toObject();
    first.remove("tracks");
    entries[0] = first;
    root.insert("entries", entries);
    QString problem;
    QStringList leftOut;
    const std::optional<ListFile> old = ListFile::fromJson(QJsonDocument(root).toJson(), &problem, &leftOut);
    QVERIFY2(old, qPrintable(problem));
    QCOMPARE(old->entries.size(), 1);
    QCOMPARE(old->entries.first().path, m_film);
    QVERIFY(!old->entries.first().tracks.has_value());
}

void TestTracksPage::profileRulePicksByLanguage()
{
    MainWindowRig rig;
    QVERIFY(open(rig));
    QVERIFY(listAndSelect(rig, {m_film}));
    TracksPage *tracks = page(rig);
    // French sound, French subtitles, the forced ones burned in.
    clickBox(tracks->soundList(), 0);
    for (const int row : {0, 2, 3})
        clickBox(tracks->subtitleList(), row);
    chooseBurn(tracks->burnBox(), 1);
    QVERIFY(rig.window->myProfilesMenu()->saveAs("French film"));
    QFile saved(rig.window->myProfilesMenu()->store().filePath("French film"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray xml = saved.readAll();
    QVERIFY2(xml.contains("<SOUND>fra</SOUND>") && xml.contains("<SUBTITLES>fra</SUBTITLES>") &&
                     xml.contains("<BURN>forced</BURN>"),
             xml.constData());

    // A new entry under one of the program's profiles: every track.
    rig.window->OnProfileSelected(ProfileNames::find("MKV"));
    QVERIFY(rig.addFiles({m_filmTwo}));
    rig.list()->selectEntry(1);
    QTRY_COMPARE(rowTexts(tracks->soundList()).size(), 2);
    QTRY_COMPARE(ticked(tracks->soundList()).size(), 2);
    // Under the saved profile: its rule, by language, for the entry with no choice of its own.
    QVERIFY(rig.window->myProfilesMenu()->pick("French film"));
    QTRY_COMPARE(ticked(tracks->soundList()).size(), 1);
    QVERIFY(ticked(tracks->soundList()).first().contains("French"));
    // The French subtitles are burned in, so no track is kept beside the picture.
    QCOMPARE(ticked(tracks->subtitleList()), QStringList{});
    QCOMPARE(tracks->burnBox()->currentData().toInt(), 1);
    QVERIFY(!rig.list()->entries().at(1)->source.tracks.has_value());
    QVERIFY(!tracks->ruleButton()->isEnabled());
    QTRY_VERIFY2(!rig.list()->entryStatus(1).contains("sound tracks"),
                 qPrintable(rig.list()->entryStatus(1)));

    // The command line takes the saved profile's rule too (from the program's own store).
    const QString store = m_home.filePath("Cindervale/profiles");
    QVERIFY(QDir().mkpath(store));
    QVERIFY(QFile::copy(saved.fileName(), QDir(store).filePath(QFileInfo(saved.fileName()).fileName())));
    QProcess program;
    program.start(ProgramRun::program(),
                  {"--print-commands", "--profile", "French film", "--output", m_home.path(), m_filmTwo});
    QVERIFY(program.waitForFinished(30000));
    const QString printed = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(program.exitCode() == 0 && printed.contains("0:a:1") && !printed.contains("0:a:0"),
             qPrintable(printed + program.readAllStandardError()));
}

void TestTracksPage::deviceShowsItsForcedSubtitlesDrawn()
{
    MainWindowRig rig;
    QVERIFY(open(rig));
    rig.window->OnProfileSelected(ProfileNames::find("Android"));
    QVERIFY(listAndSelect(rig, {m_film}));
    TracksPage *tracks = page(rig);
    // Left to the profile, a device plays the default French sound with its forced French
    // subtitles drawn in; the page shows what the run will do.
    QTRY_COMPARE(ticked(tracks->soundList()).size(), 1);
    QVERIFY(ticked(tracks->soundList()).first().contains("French"));
    QCOMPARE(tracks->burnBox()->currentData().toInt(), 1);
    QTRY_VERIFY2(rig.list()->entryStatus(0).contains("French forced subtitles burned in"),
                 qPrintable(rig.list()->entryStatus(0)));
    // Drawn into the picture, the forced French track is not shown as kept, nor can it be ticked.
    const QStringList soft{"1. English, SubRip text, default", "3. German, DVD picture",
                           "4. English, SubRip text, file film.en.srt"};
    QCOMPARE(ticked(tracks->subtitleList()), soft);
    QVERIFY(!(tracks->subtitleList()->item(1)->flags() & Qt::ItemIsEnabled));
    // "No subtitle" chosen on the page is a choice of none, not the profile's.
    chooseBurn(tracks->burnBox(), -1);
    QVERIFY(rig.list()->entries().at(0)->source.tracks.has_value());
    QCOMPARE(rig.list()->entries().at(0)->source.tracks->burn, TrackChoice::Burn::None);
    // Burned no more, the track is kept as a track again, as the rule picks it.
    QCOMPARE(ticked(tracks->subtitleList()).size(), soft.size() + 1);
    QVERIFY(tracks->subtitleList()->item(1)->flags() & Qt::ItemIsEnabled);
    QVERIFY(rig.list()->entries().at(0)->source.tracks->subtitleTracks.contains(1));
    QTRY_VERIFY2(!rig.list()->entryStatus(0).contains("burned in"),
                 qPrintable(rig.list()->entryStatus(0)));
}

void TestTracksPage::badFileBesideNamedOnTheEntry()
{
    QDir folder(TestMedia::folder());
    QVERIFY(folder.mkpath("bad-beside"));
    const QString film = folder.filePath("bad-beside/film.mkv");
    QVERIFY(QFileInfo::exists(film) || QFile::copy(m_filmTwo, film));
    QFile empty(folder.filePath("bad-beside/film.de.srt"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    MainWindowRig rig;
    QVERIFY(open(rig));
    QVERIFY(listAndSelect(rig, {film}));
    // Not among the tracks, but named on the entry's line.
    QCOMPARE(page(rig)->subtitleList()->count(), 3);
    QTRY_VERIFY2(rig.list()->entryStatus(0).contains("film.de.srt left out: not readable subtitles"),
                 qPrintable(rig.list()->entryStatus(0)));
}

void TestTracksPage::ruleOfAChoice_data()
{
    QTest::addColumn<QList<int>>("sound");     // the sound tracks ticked
    QTest::addColumn<QList<int>>("subtitles"); // the subtitle tracks ticked
    QTest::addColumn<int>("burn");             // the subtitle track burned in, -1 none
    QTest::addColumn<QStringList>("rule");     // sound, subtitles, burn as a profile keeps them

    QTest::newRow("French, its forced subtitles burned") << QList<int>{1} << QList<int>{1} << 1
                                                         << QStringList{"fra", "fra", "forced"};
    QTest::newRow("everything") << QList<int>{0, 1} << QList<int>{0, 1, 2, 3} << -1
                                << QStringList{"all", "", ""};
    QTest::newRow("no subtitles") << QList<int>{0} << QList<int>{} << -1
                                  << QStringList{"eng", "none", ""};
    QTest::newRow("both English subtitles, the file's and the one beside it")
            << QList<int>{0, 1} << QList<int>{0, 3} << -1 << QStringList{"all", "eng", ""};
    // "eng" would bring in the file beside it too: a language cannot tell them apart.
    QTest::newRow("one of two English subtitles") << QList<int>{0, 1} << QList<int>{0, 1} << -1
                                                  << QStringList{"all", "", ""};
    QTest::newRow("burned by its language") << QList<int>{0, 1} << QList<int>{1, 2} << 0
                                            << QStringList{"all", "fra,deu", "eng"};
}

void TestTracksPage::ruleOfAChoice()
{
    QFETCH(QList<int>, sound);
    QFETCH(QList<int>, subtitles);
    QFETCH(int, burn);
    QFETCH(QStringList, rule);
    // The film's tracks: English and French sound; English, forced French and German picture
    // subtitles, and an English file beside it.
    const auto track = [](SourceTrack::Kind kind, int number, const char *language) {
        SourceTrack t;
        t.kind = kind;
        t.number = number;
        t.language = QString::fromLatin1(language);
        return t;
    };
    SourceTracks tracks;
    tracks.sound = {track(SourceTrack::Kind::Sound, 0, "eng"), track(SourceTrack::Kind::Sound, 1, "fra")};
    tracks.subtitles = {track(SourceTrack::Kind::Subtitle, 0, "eng"), track(SourceTrack::Kind::Subtitle, 1, "fra"),
                        track(SourceTrack::Kind::Subtitle, 2, "deu"), track(SourceTrack::Kind::Subtitle, 0, "eng")};
    tracks.subtitles[1].forced = true;
    tracks.subtitles[2].picture = true;
    tracks.subtitles[3].sidecarPath = QStringLiteral("/films/film.en.srt");

    TrackChoice choice;
    choice.sound = TrackChoice::Sound::Tracks;
    choice.soundTracks = sound;
    choice.subtitles = TrackChoice::Subtitles::Tracks;
    choice.subtitleTracks = subtitles;
    if (burn >= 0) {
        choice.burn = TrackChoice::Burn::Number;
        choice.burnNumber = burn;
    }
    const UserProfile::TrackRule texts = ProfileTrackRule::rulesOf(TrackRule::of(choice, tracks));
    QCOMPARE((QStringList{texts.sound, texts.subtitles, texts.burn}), rule);
    // Read back, the rule picks the same tracks of this file.
    const TrackChoice again = ProfileTrackRule::choiceOf(texts);
    if (!rule.at(0).isEmpty() && rule.at(0) != QLatin1String("all"))
        QCOMPARE(TrackPick::sound(again, tracks.sound, false), sound);
}

QTEST_MAIN(TestTracksPage)
#include "tst_tracks_page.moc"
