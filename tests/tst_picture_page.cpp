// The Picture page's choices reach the run, are kept across starts part by part over the
// profile's own, come back with a saved profile and with the kept list.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include "app/MainWindowHost.h"
#include "app/MyProfilesMenu.h"
#include "app/PicturePage.h"
#include "cli/ProfilePictureWords.h"
#include "engine/PictureChoicesText.h"
#include "entries/kept/ListFile.h"
#include "entries/kept/ListKeeper.h"
#include "profiles/ProfileNames.h"
#include "profiles/UserProfile.h"
#include "support/MainWindowRig.h"
#include "support/TestMedia.h"

namespace {

using P = PictureChoices;

PictureChoices everyPart()
{
    PictureChoices c;
    c.crop = P::Crop::Custom;
    c.cropTop = 8;
    c.cropBottom = 6;
    c.cropLeft = 4;
    c.cropRight = 2;
    c.interlacing = P::Interlacing::Detelecine;
    c.denoise = P::Strength::Medium;
    c.sharpen = P::Strength::Light;
    c.rotate = 270;
    c.flip = P::Flip::Vertical;
    c.grayscale = true;
    return c;
}

} // namespace

class TestPicturePage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each box as the user sets it reaches what the run is handed, and comes back at the
    // next start; parts not touched stay the profile's.
    void choicesReachTheRunAndSurviveARestart_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("word");
        QTest::newRow("crop") << "crop" << 1 << "crop" << "always";
        QTest::newRow("interlacing") << "interlacing" << 2 << "interlacing" << "deinterlace";
        QTest::newRow("denoise") << "denoise" << 3 << "denoise" << "strong";
        QTest::newRow("sharpen") << "sharpen" << 2 << "sharpen" << "medium";
        QTest::newRow("turn") << "turn" << 1 << "rotate" << "90";
        QTest::newRow("mirror") << "mirror" << 1 << "flip" << "horizontal";
        QTest::newRow("grey") << "grey" << 1 << "grayscale" << "yes";
    }

    void choicesReachTheRunAndSurviveARestart()
    {
        QFETCH(QString, box);
        QFETCH(int, row);
        QFETCH(QString, part);
        QFETCH(QString, word);
        MainWindowRig rig;
        QVERIFY(rig.open());
        PicturePage *page = rig.window->picturePage();
        QVERIFY(page);
        QCOMPARE(page->choices(), PictureChoices{});
        const QMap<QString, QComboBox *> boxes{{"crop", page->cropBox()},       {"interlacing", page->interlacingBox()},
                                               {"denoise", page->denoiseBox()}, {"sharpen", page->sharpenBox()},
                                               {"turn", page->turnBox()},       {"mirror", page->mirrorBox()}};
        if (box == QLatin1String("grey"))
            page->greyBox()->click();
        else
            boxes.value(box)->setCurrentIndex(row);
        const auto wordOf = [&part](const PictureChoices &c) {
            for (const auto &[name, value] : PictureChoicesText::fields(c)) {
                if (name == part)
                    return value;
            }
            return QString();
        };
        QCOMPARE(wordOf(rig.window->host().picture()), word);
        QVERIFY(rig.window->host().picture() != PictureChoices{});
        rig.window.reset();

        // The next start, over the same settings: that part is the user's, the rest the profile's.
        SettingsStore again(rig.settingsPath());
        again.load();
        QCOMPARE(again.pictureWords(), (QList<std::pair<QString, QString>>{{part, word}}));
        rig.settings = std::make_unique<SettingsStore>(rig.settingsPath());
        rig.settings->load();
        rig.window = std::make_unique<CCindervaleDlg>(*rig.settings);
        QCOMPARE(wordOf(rig.window->picturePage()->choices()), word);
        QCOMPARE(rig.window->picturePage()->choices(), rig.window->host().picture());
    }

    // Today's profiles crop bars where they convert anyway; the older ones do not, until the
    // user says otherwise.
    void cropFollowsTheProfileUntilChosen()
    {
        MainWindowRig rig;
        QVERIFY(rig.open());
        PicturePage *page = rig.window->picturePage();
        rig.window->OnProfileSelected(ProfileNames::todayFirst);
        QCOMPARE(page->choices().crop, P::Crop::Automatic);
        QCOMPARE(rig.window->host().picture().crop, P::Crop::Automatic);
        rig.window->OnProfileSelected(1);
        QCOMPARE(page->choices().crop, P::Crop::None);
        page->cropBox()->setCurrentIndex(3); // Custom: its sides open
        QVERIFY(page->cropSide(0)->isEnabled());
        page->cropSide(1)->setValue(12);
        rig.window->OnProfileSelected(ProfileNames::todayFirst);
        QCOMPARE(page->choices().crop, P::Crop::Custom);
        QCOMPARE(page->choices().cropBottom, 12);
    }

    // A profile saved keeps the choices on show, and brings them back when picked again.
    void savedProfileKeepsThem()
    {
        MainWindowRig rig;
        QVERIFY(rig.open());
        PicturePage *page = rig.window->picturePage();
        page->turnBox()->setCurrentIndex(2);
        page->denoiseBox()->setCurrentIndex(1);
        page->greyBox()->click();
        const PictureChoices saved = page->choices();
        QVERIFY(rig.window->myProfilesMenu()->saveAs(QStringLiteral("Turned grey")));
        page->turnBox()->setCurrentIndex(0);
        page->greyBox()->click();
        QVERIFY(page->choices() != saved);
        QVERIFY(rig.window->myProfilesMenu()->pick(QStringLiteral("Turned grey")));
        QCOMPARE(page->choices(), saved);
        QCOMPARE(rig.window->host().picture(), saved);
    }

    // An entry whose picture would be copied is converted once a filter is on, and its note
    // says why.
    void noteSaysAFilterConverts()
    {
        const QString clip = TestMedia::clip(QStringLiteral("fits.mp4"), 1.0, QStringLiteral("320x240"),
                                             QStringLiteral("25"), true,
                                             {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ar", "48000"});
        QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
        MainWindowRig rig;
        QVERIFY(rig.open());
        rig.window->OnProfileSelected(1);
        QSignalSpy added(rig.window->sourceList(), &CVideoFileListBox::addingFinished);
        rig.window->sourceList()->addSourceFiles({clip});
        QVERIFY(added.wait(30000));
        CVideoFileListBox &list = *rig.window->sourceList();
        QTRY_VERIFY2(list.entryStatus(0).contains(QLatin1String("will copy picture and sound")),
                     qPrintable(list.entryStatus(0)));
        rig.window->picturePage()->turnBox()->setCurrentIndex(1);
        rig.window->picturePage()->greyBox()->click();
        QTRY_VERIFY2(list.entryStatus(0).contains(QLatin1String("; it is filtered (turned, grey)")),
                     qPrintable(list.entryStatus(0)));
        QVERIFY2(list.entryStatus(0).startsWith(QLatin1String("Waiting: will convert the picture, copy the sound")),
                 qPrintable(list.entryStatus(0)));
        rig.close();
    }

    // The kept list brings the choices back with its profile, also to a window whose own
    // settings hold none.
    void keptListBringsThemBack()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("list.json"));
        {
            MainWindowRig rig;
            QVERIFY(rig.open());
            rig.window->keepList(path);
            rig.window->OnProfileSelected(1);
            rig.window->picturePage()->setChoices(everyPart());
            Q_EMIT rig.window->picturePage()->choicesChanged(everyPart());
            QVERIFY(rig.window->listKeeper()->writeNow());
            rig.close();
        }
        MainWindowRig rig;
        QVERIFY(rig.open());
        QCOMPARE(rig.window->picturePage()->choices(), PictureChoices{});
        rig.window->keepList(path);
        QCOMPARE(rig.window->picturePage()->choices(), everyPart());
        QCOMPARE(rig.window->host().picture(), everyPart());
        rig.close();
    }

    // The words a profile's file and the kept list hold give every part back.
    void filesKeepEveryPart()
    {
        UserProfile profile;
        profile.name = QStringLiteral("Mine");
        profile.baseProfile = ProfileNames::todayFirst;
        profile.picture = ProfilePictureWords::wordsOf(everyPart());
        QString detail;
        const std::optional<UserProfile> read = UserProfile::fromXml(profile.toXml(), &detail);
        QVERIFY2(read, qPrintable(detail));
        QCOMPARE(ProfilePictureWords::choicesOf(read->baseProfile, &*read), everyPart());
        // None kept: the defaults of the profile it was made from.
        profile.picture.clear();
        QCOMPARE(ProfilePictureWords::choicesOf(0, &profile).crop, P::Crop::Automatic);

        ListFile list;
        list.profile = 3;
        list.picture = everyPart();
        QString problem;
        const std::optional<ListFile> back = ListFile::fromJson(list.toJson(), &problem);
        QVERIFY2(back, qPrintable(problem));
        QCOMPARE(back->picture, list.picture);
        // A list kept before the page: nothing to bring back.
        list.picture.reset();
        QCOMPARE(ListFile::fromJson(list.toJson(), &problem)->picture, std::nullopt);
    }
};

QTEST_MAIN(TestPicturePage)
#include "tst_picture_page.moc"
