// One whole session through the main window, as a user has it: start, add files, pick
// profiles and a codec, preview, convert, look at the Theme and About dialogs, close. In the
// sanitizer build it runs under LeakSanitizer (see session.cmake), so that anything of the
// program's own still allocated and unreachable at the end fails it.
#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

#include "MainWindowRig.h"
#include "TestMedia.h"
#include "engine/batch/BatchJob.h"
#include "profiles/ProfileGallery.h"
#include "preview/PreviewPane.h"
#include "preview/PreviewPlayer.h"

namespace {

// Answers the next modal dialog as its Cancel button would, and says whether one came.
void rejectNextDialog(bool *seen)
{
    QTimer::singleShot(0, [seen] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            *seen = true;
            dialog->reject();
        }
    });
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void aWholeSession();
};

void TestSession::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestSession::aWholeSession()
{
    const QString withSound =
            TestMedia::clip(QStringLiteral("with sound.mkv"), 1.5, QStringLiteral("160x120"),
                            QStringLiteral("25"), true, {"-c:v", "mpeg4"});
    const QString silent = TestMedia::clip(QStringLiteral("silent.mp4"), 1.0,
                                           QStringLiteral("176x144"), QStringLiteral("25"), false);
    QVERIFY2(!withSound.isEmpty() && !silent.isEmpty(), qPrintable(TestMedia::lastError()));

    MainWindowRig rig;
    QVERIFY(rig.open());
    QVERIFY(rig.addFiles({withSound, silent}));
    QCOMPARE(rig.list()->entryCount(), 2);

    auto *gallery = ControlRegistry::find<ProfileGallery>(rig.window.get(), MainIds::ProfileBar);
    Q_EMIT gallery->profileSelected(6); // a device
    Q_EMIT gallery->profileSelected(1); // a format
    QVERIFY(rig.window->profiles().chooseVideoCodec(QStringLiteral("MPEG-4")));
    QCOMPARE(rig.window->profiles().text(ProfileSession::Option::VideoCodec),
             QStringLiteral("MPEG-4"));

    PreviewPane &preview = rig.window->preview();
    QTest::mouseDClick(rig.list()->viewport(), Qt::LeftButton, {},
                       rig.list()->entryRect(0).center());
    QTRY_VERIFY_WITH_TIMEOUT(preview.player().positionMs().value_or(0) > 0, 15000);
    auto *play = ControlRegistry::find<QAbstractButton>(rig.window.get(), MainIds::PreviewPlay);
    play->click();
    QVERIFY(preview.isPaused());
    ControlRegistry::find<QAbstractButton>(rig.window.get(), MainIds::PreviewStop)->click();
    QVERIFY(!preview.isLoaded());

    QTemporaryDir out;
    QVERIFY(rig.convertInto(out.path()));
    QCOMPARE(rig.boxes->seen().last().text, BatchJob::completedMessage());
    QTRY_VERIFY(rig.isIdle());
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("with sound.mp4"))).size() > 0);
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("silent.mp4"))).size() > 0);

    bool themeShown = false;
    rejectNextDialog(&themeShown);
    rig.window->OnThemeButton();
    QVERIFY(themeShown);
    bool aboutShown = false;
    rejectNextDialog(&aboutShown);
    rig.window->OnAboutButton();
    QVERIFY(aboutShown);

    rig.window->OnCloseButton();
    QTRY_VERIFY(!rig.window->isVisible());
    QCOMPARE(rig.settings->recordDir(), out.path());
    rig.close();
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
