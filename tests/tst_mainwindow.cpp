// The main window as a user meets it: real widgets on the offscreen platform, real clips,
// the real encoder, real message boxes (answered by the watcher).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "MessageBoxWatcher.h"
#include "TestMedia.h"
#include "app/CCindervaleDlg.h"
#include "app/ConvertButton.h"
#include "app/SettingsStore.h"
#include "engine/batch/ConvertCommand.h"
#include "platform/ControlIds.h"
#include "platform/ControlRegistry.h"
#include "profiles/ProfileGallery.h"
#include "profiles/ProfileSession.h"
#include "skin/CxSkinButton.h"
#include "sources/CVideoFileListBox.h"
#include "update/UpdateChecker.h"

namespace {

// Records what the desktop would be asked to open, so that nothing is launched.
class UrlRecorder final : public QObject
{
    Q_OBJECT
public:
    // Requests are kept in order and repeats stay in the list, so comparing it with a one-element
    // list also proves that the desktop was asked exactly once.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this by its name given as a string, so it has to stay a slot that
    // takes a single QUrl. A rename here compiles but breaks openOutputFolder().
    void open(const QUrl &url) { opened << url; }
};

// Two seconds at 160x120 convert quickly, which keeps the tests that run the real encoder short. A
// test that must catch a run in progress makes its own, longer clip instead.
QString clipNamed(const QString &name, double seconds = 2.0)
{
    return TestMedia::clip(name, seconds, QStringLiteral("160x120"), QStringLiteral("25"), true,
                           {"-c:v", "mpeg4"});
}

} // namespace

// Drives one main window per test. Qt Test calls init() before and cleanup() after every test
// function and every data row, so each row starts with a new settings file, store, watcher and
// window, and no list entry or flag carries over. A slot whose name ends in _data fills the table
// for the slot of the same name without that ending. Most tests reach a control by its number
// through ControlRegistry, act on it, then check the run flag, the boxes the watcher has seen, or
// the files written.
class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void controlsByNumber_data();
    void controlsByNumber();
    void closeGuard_data();
    void closeGuard();
    void closingSavesTheOutputFolder();
    void convertRefusals_data();
    void convertRefusals();
    void convertsWithProfiles_data();
    void convertsWithProfiles();
    void startsAtTheSelectedEntry();
    void stopDuringARunAsksAndDeletes();
    void openOutputFolder();
    void dragTheWindowBySurface();
    void noStartupCheckWhenSwitchedOff();
    void themeComesFromTheSettings_data();
    void themeComesFromTheSettings();
    void enterInATypingBoxKeepsTheWindow_data();
    void enterInATypingBoxKeepsTheWindow();
    void runBoxAnsweredWhileAboutIsOpen();
    void aboutAndThemeBlockOnlyTheWindow_data();
    void aboutAndThemeBlockOnlyTheWindow();
    void settingsKeptAsTheyChange_data();
    void settingsKeptAsTheyChange();
    void labelsShowTheirWholeText();
    void windowPlacedByTheProgram();

private:
    void addFiles(const QStringList &paths);

    // Members are destroyed in the reverse of this order: the window goes before the store it was
    // built on, and the directory with the settings file goes last. Keep the order when adding a
    // member.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CCindervaleDlg> m_window;
    std::unique_ptr<MessageBoxWatcher> m_boxes;
};

void TestMainWindow::initTestCase()
{
    // Test mode sends the writable QStandardPaths locations to separate test folders, so the
    // settings and data of the user who runs the tests stay untouched. It is set once, before
    // init() builds the first window.
    QStandardPaths::setTestModeEnabled(true);
}

void TestMainWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("settings.ini")));
    m_settings->load();
    // Both values must be in the store before the window is built. With Update at 0 no startup
    // check is pending, and the output box starts with RecordDir, which
    // closingSavesTheOutputFolder() relies on.
    m_settings->setUpdate(0);
    m_settings->setRecordDir(m_dir->path());
    m_boxes = std::make_unique<MessageBoxWatcher>();
    m_window = std::make_unique<CCindervaleDlg>(*m_settings);
    m_window->setStopGraceMs(3000);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMainWindow::cleanup()
{
    // This also runs after a failed test, which may have left a run going or the flag raised by
    // hand. The flag is lowered and the run waited for before the window is destroyed, so that no
    // run outlives it. The watcher goes after the window, so it is still there for a box that
    // comes up meanwhile.
    m_window->runFlags().m_bConverting = 0;
    m_window->convertCommand().waitForRun();
    m_window.reset();
    m_boxes.reset();
}

void TestMainWindow::addFiles(const QStringList &paths)
{
    // wait() counts only a signal that arrives after it starts, so this helper relies on the list
    // reporting its end from the event loop and not from inside addSourceFiles(). A failed check
    // returns from this helper alone: the test is marked as failed, but its remaining lines still
    // run.
    QSignalSpy finished(m_window->sourceList(), &CVideoFileListBox::addingFinished);
    m_window->sourceList()->addSourceFiles(paths);
    QVERIFY(finished.wait(30000));
}

void TestMainWindow::controlsByNumber_data()
{
    QTest::addColumn<int>("id");
    // The class names are wrapped in QByteArray because a bare literal is streamed as a QString,
    // which would not match this column's type and would abort the test.
    QTest::addColumn<QByteArray>("className");
    QTest::newRow("add files") << MainIds::AddFiles << QByteArray("CxSkinButton");
    QTest::newRow("convert") << MainIds::Convert << QByteArray("ConvertButton");
    QTest::newRow("minimise") << MainIds::Minimize << QByteArray("CxSkinButton");
    QTest::newRow("close") << MainIds::Close << QByteArray("CxSkinButton");
    QTest::newRow("source list") << MainIds::SourceList << QByteArray("CVideoFileListBox");
    QTest::newRow("preview picture") << MainIds::PreviewPicture << QByteArray("QLabel");
    QTest::newRow("theme") << MainIds::Theme << QByteArray("CxSkinButton");
    QTest::newRow("progress") << MainIds::Progress << QByteArray("QProgressBar");
    QTest::newRow("preview slider") << MainIds::PreviewSlider << QByteArray("QSlider");
    QTest::newRow("play") << MainIds::PreviewPlay << QByteArray("CxSkinButton");
    QTest::newRow("move up") << MainIds::MoveUp << QByteArray("QToolButton");
    QTest::newRow("clear") << MainIds::ClearAll << QByteArray("QToolButton");
    QTest::newRow("move down") << MainIds::MoveDown << QByteArray("QToolButton");
    QTest::newRow("time") << MainIds::PreviewTime << QByteArray("QLabel");
    QTest::newRow("about banner") << MainIds::About << QByteArray("CxSkinButton");
    QTest::newRow("profile bar") << MainIds::ProfileBar << QByteArray("ProfileGallery");
    QTest::newRow("output folder") << MainIds::OutputFolder << QByteArray("QLineEdit");
    QTest::newRow("preview stop") << MainIds::PreviewStop << QByteArray("CxSkinButton");
    QTest::newRow("open folder") << MainIds::OpenOutputFolder << QByteArray("QToolButton");
    QTest::newRow("small about") << MainIds::AboutSmall << QByteArray("CxSkinButton");
    QTest::newRow("video codec") << VideoPageIds::Codec << QByteArray("QComboBox");
    QTest::newRow("resolution") << VideoPageIds::Resolution << QByteArray("QComboBox");
    QTest::newRow("video bitrate") << VideoPageIds::Bitrate << QByteArray("QComboBox");
    QTest::newRow("frame rate") << VideoPageIds::FrameRate << QByteArray("QComboBox");
    QTest::newRow("audio codec") << AudioPageIds::Codec << QByteArray("QComboBox");
    QTest::newRow("audio bitrate") << AudioPageIds::Bitrate << QByteArray("QComboBox");
    QTest::newRow("sample rate") << AudioPageIds::SampleRate << QByteArray("QComboBox");
}

void TestMainWindow::controlsByNumber()
{
    QFETCH(int, id);
    QFETCH(QByteArray, className);
    // The lookup may yield null, so the pointer is checked before its class is asked for.
    // inherits() also accepts subclasses: a row that names QLabel passes for a class derived from
    // it. On a mismatch the message shows the real class name. A control that would stay hidden
    // even in a shown window is excused from the position check below.
    QWidget *control = ControlRegistry::findControl(m_window.get(), id);
    QVERIFY2(control, qPrintable(QString::number(id)));
    QVERIFY2(control->inherits(className.constData()), control->metaObject()->className());
    // Each control lies inside the window.
    QVERIFY(m_window->rect().contains(control->geometry().center()) || !control->isVisibleTo(m_window.get()));
}

void TestMainWindow::closeGuard_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("close button") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Enter outside a typing box") << "enter";
    QTest::newRow("window manager / Alt+F4") << "close";
    QTest::newRow("context menu Close") << "menu";
}

void TestMainWindow::closeGuard()
{
    QFETCH(QString, way);
    // Each way is tried twice through this one lambda, so the refused and the accepted attempt
    // differ in nothing but the run flag.
    const auto closeBy = [&] {
        if (way == "button")
            ControlRegistry::find<QAbstractButton>(m_window.get(), MainIds::Close)->click();
        else if (way == "escape")
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
        else if (way == "enter") {
            // Focus goes to the list first because Return in a typing box means something else:
            // there it takes the value and leaves the window open, as
            // enterInATypingBoxKeepsTheWindow() checks.
            m_window->sourceList()->setFocus();
            QTest::keyClick(m_window->sourceList(), Qt::Key_Return);
        } else if (way == "close") {
            m_window->close();
        } else {
            // The menu row calls the slot directly; no context menu is opened.
            m_window->OnCloseButton();
        }
    };

    // No run is started here. The raised flag alone has to make the window refuse.
    m_window->runFlags().m_bConverting = 1;
    closeBy();
    QVERIFY(m_boxes->waitForCount(1));
    QCOMPARE(m_boxes->seen().first().text, QStringLiteral("Converting in progress. Please try later."));
    QVERIFY(m_boxes->seen().first().owned);
    QVERIFY(m_window->isVisible());

    m_window->runFlags().m_bConverting = 0;
    // With the flag down the same action must close the window. The count stays at 1, so the
    // second attempt brought up no further box.
    closeBy();
    QTRY_VERIFY(!m_window->isVisible());
    QCOMPARE(m_boxes->count(), 1);
}

void TestMainWindow::closingSavesTheOutputFolder()
{
    auto *box = ControlRegistry::find<QLineEdit>(m_window.get(), MainIds::OutputFolder);
    QCOMPARE(box->text(), m_dir->path());
    // The folder need not exist, since the text is expected back exactly as entered. setText()
    // emits no editingFinished(), so the path cannot reach the store through that signal, and the
    // close has to carry it there.
    box->setText(QStringLiteral("/never/used/folder"));
    m_window->OnCloseButton();
    QTRY_VERIFY(!m_window->isVisible());
    QCOMPARE(m_settings->recordDir(), QStringLiteral("/never/used/folder"));
    m_settings->save();

    // A second store on the same file knows nothing of the first one's memory, so the value must
    // have gone through save() and load().
    SettingsStore again(m_dir->filePath(QStringLiteral("settings.ini")));
    again.load();
    QCOMPARE(again.recordDir(), QStringLiteral("/never/used/folder"));
}

void TestMainWindow::convertRefusals_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("folder");
    // 0 stands for "no box to empty". Each row leaves one thing missing and the rest in place, so
    // the message can be traced to a single cause: the empty-list row, for example, still has a
    // folder.
    QTest::addColumn<int>("emptyBox");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty list") << false << "/tmp" << 0 << "Please add video files for converting.";
    QTest::newRow("no folder") << true << "" << 0 << "Please select output directory.";
    QTest::newRow("no resolution") << true << "/tmp" << VideoPageIds::Resolution << "Please select resolution.";
    QTest::newRow("no fps") << true << "/tmp" << VideoPageIds::FrameRate << "Please select fps.";
    QTest::newRow("no sample rate") << true << "/tmp" << AudioPageIds::SampleRate << "Please select sample rate.";
}

void TestMainWindow::convertRefusals()
{
    QFETCH(bool, withFile);
    QFETCH(QString, folder);
    QFETCH(int, emptyBox);
    QFETCH(QString, message);
    if (withFile)
        addFiles({clipNamed("refused.mkv")});
    ControlRegistry::find<QLineEdit>(m_window.get(), MainIds::OutputFolder)->setText(folder);
    if (emptyBox) {
        // The box must be editable, because its text can then be emptied while the entries of its
        // list stay as they are.
        auto *combo = ControlRegistry::find<QComboBox>(m_window.get(), emptyBox);
        QVERIFY(combo && combo->isEditable());
        combo->setEditText(QString());
    }
    ControlRegistry::find<QAbstractButton>(m_window.get(), MainIds::Convert)->click();
    QVERIFY(m_boxes->waitForCount(1));
    QCOMPARE(m_boxes->seen().first().text, message);
    QCOMPARE(m_boxes->seen().first().caption, QCoreApplication::applicationName());
    // A refusal must leave the flag at 0. If it stayed at 1, the window would refuse to close and
    // report a conversion that is not running.
    QCOMPARE(m_window->runFlags().m_bConverting.load(), 0);
}

void TestMainWindow::convertsWithProfiles_data()
{
    // The number is what the gallery passes along with profileSelected(). The last two columns are
    // compared with the codec_name values of the finished file, so they must be spelled as the
    // probe spells them.
    QTest::addColumn<int>("profile");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("audio");
    QTest::newRow("MP4 (a format)") << 1 << "mp4" << "h264" << "aac";
    QTest::newRow("YouTube (a device)") << 14 << "mp4" << "h264" << "aac";
    QTest::newRow("AVI") << 0 << "avi" << "mpeg4" << "mp3";
}

void TestMainWindow::convertsWithProfiles()
{
    QFETCH(int, profile);
    QFETCH(QString, extension);
    QFETCH(QString, video);
    QFETCH(QString, audio);
    const QStringList clips{clipNamed("one.mkv"), clipNamed("two.mkv"), clipNamed("three.mkv")};
    addFiles(clips);
    QCOMPARE(m_window->sourceList()->entryCount(), 3);
    // The signal is emitted by hand in place of a click on the gallery, so the test covers what
    // the window does with the number and not how the gallery finds it.
    Q_EMIT ControlRegistry::find<ProfileGallery>(m_window.get(), MainIds::ProfileBar)->profileSelected(profile);
    QTemporaryDir out;
    ControlRegistry::find<QLineEdit>(m_window.get(), MainIds::OutputFolder)->setText(out.path());

    auto *convert = ControlRegistry::find<ConvertButton>(m_window.get(), MainIds::Convert);
    convert->click();
    // The label has changed by the time click() returns: the run starts inside the click and then
    // goes on while this test waits for its box.
    QCOMPARE(convert->text(), QStringLiteral("Stop Convert"));
    QVERIFY(m_boxes->waitForCount(1, 120000));
    QCOMPARE(m_boxes->seen().first().text, QStringLiteral("Converting completed."));
    // Not modal, so the window stays usable, but transient for it, so it cannot bury the box.
    QVERIFY(!m_boxes->seen().first().modal);
    QCOMPARE(m_boxes->seen().first().transientParent, m_window->windowHandle());
    // The flag drops after the box has been answered, not when the box appears, so it is polled
    // and not read once. The button text and the bar are checked after that.
    QTRY_COMPARE(m_window->runFlags().m_bConverting.load(), 0);
    QCOMPARE(convert->text(), QStringLiteral("Press to Convert"));
    QVERIFY(!ControlRegistry::findControl(m_window.get(), MainIds::Progress)->isVisible());

    for (const char *name : {"one", "two", "three"}) {
        // The output keeps the base name of its source and takes the extension of the profile:
        // one.mkv becomes one.mp4 in the first row and one.avi in the last.
        const QString path = out.filePath(QStringLiteral("%1.%2").arg(QLatin1String(name), extension));
        // An empty probe counts as a missing or unreadable output, and the message then names the
        // path. Without that check the codec comparison would fail with an empty name and no hint
        // of the file.
        const QJsonObject probe = TestMedia::probe(path);
        QVERIFY2(!probe.isEmpty(), qPrintable(path));
        QCOMPARE(TestMedia::firstStream(probe, "video").value("codec_name").toString(), video);
        QCOMPARE(TestMedia::firstStream(probe, "audio").value("codec_name").toString(), audio);
    }
}

void TestMainWindow::startsAtTheSelectedEntry()
{
    addFiles({clipNamed("first.mkv"), clipNamed("second.mkv"), clipNamed("third.mkv")});
    // Entries count from 0, so this selects second.mkv. The run goes from there to the end and
    // leaves first.mkv out. The selection moves along with it and ends at 2, the last entry. No
    // profile is chosen here, and the expected extension is .avi.
    m_window->sourceList()->selectEntry(1);
    QTemporaryDir out;
    ControlRegistry::find<QLineEdit>(m_window.get(), MainIds::OutputFolder)->setText(out.path());
    m_window->OnConvert();
    QVERIFY(m_boxes->waitForCount(1, 120000));
    QTRY_COMPARE(m_window->runFlags().m_bConverting.load(), 0);
    QVERIFY(!QFileInfo::exists(out.filePath("first.avi")));
    QVERIFY(QFileInfo::exists(out.filePath("second.avi")));
    QVERIFY(QFileInfo::exists(out.filePath("third.avi")));
    QCOMPARE(m_window->sourceList()->selectedEntry(), 2);
}

void TestMainWindow::stopDuringARunAsksAndDeletes()
{
    // Forty seconds at 640x480 keep the encoder busy long enough to be stopped halfway. The quick
    // clip comes first so that one finished output exists by then: the stop must delete the
    // partial slow.mp4 and leave quick.mp4 alone.
    const QString slow = TestMedia::clip("slow.mkv", 40.0, "640x480", "25", true, {"-c:v", "mpeg4", "-q:v", "5"});
    addFiles({clipNamed("quick.mkv"), slow});
    Q_EMIT ControlRegistry::find<ProfileGallery>(m_window.get(), MainIds::ProfileBar)->profileSelected(14); // YouTube: 720p
    QTemporaryDir out;
    ControlRegistry::find<QLineEdit>(m_window.get(), MainIds::OutputFolder)->setText(out.path());
    // Yes agrees to the deletion asked about after the stop, which is why slow.mp4 is expected to
    // be gone at the end.
    m_boxes->setAnswer(QMessageBox::Yes);

    auto *convert = ControlRegistry::find<QAbstractButton>(m_window.get(), MainIds::Convert);
    auto *bar = ControlRegistry::find<QProgressBar>(m_window.get(), MainIds::Progress);
    convert->click();
    // The bar tells which file of how many is running, how far it is, and the time the run
    // still needs, which the encoder's speed tells within moments. Forty seconds of clip need
    // minutes at most.
    const QRegularExpression secondFile(QStringLiteral(
            "^2/2 \u00b7 [1-9][0-9]*% \u00b7 (less than a minute|about [1-9][0-9]? min) left$"));
    // "2/2 · 7% · about 3 min left" matches. "2/2 · 0% · about 3 min left" does not, nor does an
    // estimate of 100 minutes or more, so polling goes on until the second file has made visible
    // progress and the estimate has settled. Reaching 2/2 also means that quick.mkv is done.
    QTRY_VERIFY2_WITH_TIMEOUT(bar->isVisible() && secondFile.match(bar->text()).hasMatch(),
                              qPrintable(bar->text()), 60000);
    // While it runs, the window refuses to close and the list refuses to lose an entry.
    m_window->close();
    // The watcher's count adds up over the whole test: 1 for the refused close, 2 for the refused
    // removal, 3 for the question after the stop. Each time last() is the newest box.
    QVERIFY(m_boxes->waitForCount(1));
    QCOMPARE(m_boxes->seen().last().text, QStringLiteral("Converting in progress. Please try later."));
    m_window->sourceList()->OnRemoveButtonClicked(0);
    QVERIFY(m_boxes->waitForCount(2));
    QCOMPARE(m_boxes->seen().last().text, QStringLiteral("Converting in progress. Please try later."));
    QCOMPARE(m_window->sourceList()->entryCount(), 2);

    convert->click(); // Stop
    QVERIFY(m_boxes->waitForCount(3, 30000));
    const MessageBoxWatcher::Seen question = m_boxes->seen().last();
    QCOMPARE(question.text, QStringLiteral("Converting canceled. Delete the partial converting file?"));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.icon, QMessageBox::Information);
    QVERIFY(!question.modal);
    QCOMPARE(question.transientParent, m_window->windowHandle());
    // The files are looked at after the flag has dropped, since the partial file can be deleted
    // only once the question has been answered.
    QTRY_COMPARE(m_window->runFlags().m_bConverting.load(), 0);
    QVERIFY(QFileInfo::exists(out.filePath("quick.mp4")));
    QVERIFY(!QFileInfo::exists(out.filePath("slow.mp4")));
    QCOMPARE(m_boxes->count(), 3); // no "Converting completed." after a stop
    QVERIFY(!bar->isVisible());
}

void TestMainWindow::openOutputFolder()
{
    UrlRecorder recorder;
    // From here on, file URLs opened through QDesktopServices go to the recorder and not to a file
    // manager. The handler is application-wide, so it is removed again below, before the recorder
    // goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    auto *box = ControlRegistry::find<QLineEdit>(m_window.get(), MainIds::OutputFolder);
    auto *button = ControlRegistry::find<QAbstractButton>(m_window.get(), MainIds::OpenOutputFolder);
    // An empty box must open nothing. The recorder is checked between the two clicks, so a request
    // from the first could not pass for one from the second.
    box->setText(QString());
    button->click();
    QVERIFY(recorder.opened.isEmpty());
    box->setText(m_dir->path());
    button->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(m_dir->path())});
}

void TestMainWindow::dragTheWindowBySurface()
{
    const QPoint before = m_window->pos();
    // A free spot between the list and the preview.
    const QPoint spot(m_window->width() / 2 + 20, 8);
    // childAt() gives null where no child widget lies, so the press reaches the window itself. If
    // the layout changes and a control covers this spot, the test fails here and not with a
    // puzzling position.
    QVERIFY(!m_window->childAt(spot));
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, spot);
    // In a move event no button has changed, hence NoButton, while the held one is listed in the
    // buttons, hence LeftButton. The global position is worked out before the window moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(spot + QPoint(30, 20)),
                     QPointF(m_window->mapToGlobal(spot + QPoint(30, 20))), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(m_window.get(), &move);
    // The point is local to a window that has already moved by (30, 20), so on the screen the
    // release lies (60, 40) from the press. The window must still be at before + (30, 20), so the
    // release itself moves nothing.
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, spot + QPoint(30, 20));
    QCOMPARE(m_window->pos(), before + QPoint(30, 20));
}

void TestMainWindow::noStartupCheckWhenSwitchedOff()
{
    QVERIFY(!m_window->updateChecker().isStartupCheckPending());
    // The old window is destroyed first. Assigning directly would build the new one while the old
    // one still existed. The new window is not shown, so the pending check must come from its
    // construction.
    m_window.reset();
    m_settings->setUpdate(1);
    m_window = std::make_unique<CCindervaleDlg>(*m_settings);
    QVERIFY(m_window->updateChecker().isStartupCheckPending());
}

void TestMainWindow::themeComesFromTheSettings_data()
{
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("satu");
    QTest::newRow("blue") << 200 << 150;
    QTest::newRow("red") << 0 << 120;
    QTest::newRow("default") << 32 << 88;
}

void TestMainWindow::themeComesFromTheSettings()
{
    QFETCH(int, hue);
    QFETCH(int, satu);
    m_window.reset();
    m_settings->setHue(hue);
    m_settings->setSaturation(satu);
    // Construction alone must apply the theme: the window is not shown and no event loop runs
    // before the palette is read.
    m_window = std::make_unique<CCindervaleDlg>(*m_settings);
    // The accent of the whole program carries the stored hue.
    const QColor accent = QApplication::palette().color(QPalette::Highlight);
    // Hue is an angle, so the shorter way round the circle counts. An accent of 357 for a stored 0
    // gives a distance of 357, but 360 - 357 = 3, which is within the 6 degrees allowed.
    const int distance = std::abs(accent.hslHue() - hue);
    QVERIFY2(std::min(distance, 360 - distance) <= 6,
             qPrintable(QStringLiteral("accent hue %1 for %2").arg(accent.hslHue()).arg(hue)));
    QCOMPARE(m_window->palette().color(QPalette::Highlight), accent);
}

void TestMainWindow::enterInATypingBoxKeepsTheWindow_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("typed");
    QTest::newRow("resolution") << VideoPageIds::Resolution << "640x360";
    QTest::newRow("video bit rate") << VideoPageIds::Bitrate << "900";
    QTest::newRow("frame rate") << VideoPageIds::FrameRate << "24";
    QTest::newRow("audio bit rate") << AudioPageIds::Bitrate << "96";
    QTest::newRow("sample rate") << AudioPageIds::SampleRate << "32000";
    QTest::newRow("output folder") << MainIds::OutputFolder << "/tmp/typed";
}

void TestMainWindow::enterInATypingBoxKeepsTheWindow()
{
    QFETCH(int, id);
    QFETCH(QString, typed);
    addFiles({clipNamed("kept.mkv")});
    QWidget *control = ControlRegistry::findControl(m_window.get(), id);
    QVERIFY(control);
    // Null for the output folder, which is a plain line edit. For the option boxes the typing
    // happens in the line edit inside the combo box, so both kinds end up in edit.
    auto *combo = qobject_cast<QComboBox *>(control);
    QVERIFY(!combo || combo->isEditable());
    QLineEdit *edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(control);
    QVERIFY(edit);
    // The page of an option box is brought forward first, as the user clicks its tab.
    for (QWidget *page = control; page->parentWidget(); page = page->parentWidget()) {
        // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
        // grandparent, not its parent. The walk climbs from the control and asks at each level
        // whether the widget is such a page. The output folder lies on no tab, so for it the walk
        // changes nothing. At the top the grandparent is null, which qobject_cast accepts.
        if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
            tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    }
    // Keyboard focus exists only in an active window. Without the wait,
    // QApplication::focusWidget() could be null when the keys are sent to it.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    control->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(control->hasFocus() || edit->hasFocus());
    // The typed text has to replace what the box holds; otherwise it would be inserted into the
    // old value.
    edit->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A close that Return had merely queued would happen here, before the window is checked for
    // being visible.
    QApplication::processEvents();

    // The value is taken, the window and its list stay.
    QVERIFY(m_window->isVisible());
    // An accepted dialog would have the result 1, so this catches Return reaching a default
    // button.
    QCOMPARE(m_window->result(), 0);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(m_window->sourceList()->entryCount(), 1);
    if (combo)
        QCOMPARE(combo->currentText(), typed);
    // Escape keeps its meaning.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!m_window->isVisible());
}

void TestMainWindow::runBoxAnsweredWhileAboutIsOpen()
{
    addFiles({clipNamed("about.mkv")});
    QTemporaryDir out;
    ControlRegistry::find<QLineEdit>(m_window.get(), MainIds::OutputFolder)->setText(out.path());
    // The watcher must leave the box open, because the point is whether a real click gets through
    // while About is up.
    m_boxes->setAutoAnswer(false);
    // The lambda stores what it finds in these flags and asserts nothing, since a failed check
    // would return from the lambda alone and leave About open.
    bool answered = false;
    bool aboutStayedOpen = false;
    bool boxAboveAbout = false;
    m_window->OnConvert();
    QCOMPARE(m_window->runFlags().m_bConverting.load(), 1);
    // OnAboutButton() does not return until About is closed, so this has to be queued beforehand.
    // It then runs inside the dialog's own event loop, with About as the active modal widget, and
    // the captured locals are still alive.
    QTimer::singleShot(0, this, [&] {
        auto *about = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!about)
            return;
        // The run ends while About is open: its box comes up above About.
        if (m_boxes->waitForCount(1, 120000)) {
            QMessageBox *box = m_boxes->openBoxes().value(0);
            boxAboveAbout = box->windowHandle()->transientParent() == about->windowHandle();
            // Clicked as a user clicks: through the window system, which gives nothing to a
            // window that a modal dialog blocks.
            // A click before the window system has shown the box reaches nothing.
            QTest::qWaitForWindowExposed(box->windowHandle());
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                              ok->mapTo(box, ok->rect().center()));
            // The flag dropping to 0 is the proof that the click was taken, as the run waits for
            // its box to be answered. Whether About is still visible is read right after that,
            // before it is closed below.
            answered = QTest::qWaitFor(
                    [&] { return m_window->runFlags().m_bConverting.load() == 0; }, 60000);
            aboutStayedOpen = about->isVisible();
        }
        // Reached even if no box came up in time. Without it OnAboutButton() would never return
        // and the test would hang.
        about->reject();
    });
    m_window->OnAboutButton();
    // Whatever happened, the run is not left waiting for an answer: boxes still open are
    // answered, and any still to come.
    m_boxes->setAutoAnswer(true);
    for (QMessageBox *box : m_boxes->openBoxes())
        box->button(QMessageBox::Ok)->click();
    // The run must be over before the checks, because a failed one leaves the function while the
    // output directory is about to be removed.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->runFlags().m_bConverting.load() == 0, 120000);
    QVERIFY2(answered, "the run's box took the click while About was open");
    QVERIFY(aboutStayedOpen);
    QVERIFY(boxAboveAbout);
    QCOMPARE(m_boxes->seen().first().text, QStringLiteral("Converting completed."));
}

void TestMainWindow::aboutAndThemeBlockOnlyTheWindow_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("About") << "about";
    QTest::newRow("Theme") << "theme";
}

void TestMainWindow::aboutAndThemeBlockOnlyTheWindow()
{
    QFETCH(QString, dialog);
    // These starting values make the test fail if no dialog is found, since the lambda then
    // returns without setting them.
    Qt::WindowModality modality = Qt::NonModal;
    QPointer<QWindow> parent;
    QTimer::singleShot(0, this, [&] {
        auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!open)
            return;
        // Both are read while the dialog is open. Window modality blocks the main window alone,
        // and this is what lets the box of a finished run be answered while such a dialog is up.
        modality = open->windowModality();
        parent = open->windowHandle()->transientParent();
        open->reject();
    });
    if (dialog == "about")
        m_window->OnAboutButton();
    else
        m_window->OnThemeButton();
    QCOMPARE(modality, Qt::WindowModal);
    QCOMPARE(parent, m_window->windowHandle());
}

void TestMainWindow::settingsKeptAsTheyChange_data()
{
    QTest::addColumn<QString>("change");
    // The key is the name in the settings file, in the exact spelling used there. init() stores
    // Update as 0 and another RecordDir, so for those two rows the expected value can come only
    // from the change made here.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("theme hue") << "hue" << "HUE" << "200";
    QTest::newRow("theme saturation") << "satu" << "Satu" << "150";
    QTest::newRow("automatic update check") << "update" << "Update" << "1";
    QTest::newRow("output folder typed") << "folder" << "RecordDir" << "/srv/typed";
}

void TestMainWindow::settingsKeptAsTheyChange()
{
    QFETCH(QString, change);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTimer::singleShot(0, this, [&] {
        auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!open)
            return;
        if (change == "update") {
            // The About box is accepted after the tick, while the theme dialog below is rejected
            // after the slider moves. A theme value must therefore reach the file as the slider
            // changes, without waiting for the dialog to be confirmed.
            auto *box = ControlRegistry::find<QCheckBox>(open, AboutIds::AutoCheck);
            box->setChecked(true);
            QMetaObject::invokeMethod(open, "accept");
            return;
        }
        ControlRegistry::find<QSlider>(open, change == "hue" ? ThemeIds::Hue : ThemeIds::Saturation)
                ->setValue(value.toInt());
        open->reject();
    });
    if (change == "update") {
        m_window->OnAboutButton();
    } else if (change == "folder") {
        auto *box = ControlRegistry::find<QLineEdit>(m_window.get(), MainIds::OutputFolder);
        box->setText(value);
        // setText() does not emit this signal, so it is sent by hand, as the box would send it
        // when the user presses Enter or leaves it.
        Q_EMIT box->editingFinished();
    } else {
        m_window->OnThemeButton();
    }
    // In the file now, with the window still open: nothing waits for a clean exit.
    const QSettings file(m_dir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    QCOMPARE(file.value(key).toString(), value);
    QVERIFY(m_window->isVisible());
}

void TestMainWindow::labelsShowTheirWholeText()
{
    const QList<QLabel *> labels = m_window->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    int checked = 0;
    for (const QLabel *label : labels) {
        // Without text there is nothing to cut off, wrapped text is not bound to one line's width,
        // and a hidden label may not have been laid out yet.
        if (label->text().isEmpty() || label->wordWrap() || !label->isVisible())
            continue;
        // The width the text takes on one line in the label's own font. It is compared with
        // contentsRect(), which leaves out the frame and margins, so text that runs into a margin
        // counts as cut off.
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(needed <= label->contentsRect().width(),
                 qPrintable(QStringLiteral("\"%1\" needs %2 pixels, has %3")
                                    .arg(label->text())
                                    .arg(needed)
                                    .arg(label->contentsRect().width())));
        // And it stays clear of the control to its right.
        for (const QWidget *other : m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Both widgets are direct children of the window, so their geometries share one
            // coordinate system and can be compared as they are. Two labels are not compared with
            // each other.
            if (other != label && other->isVisible() && !qobject_cast<const QLabel *>(other))
                QVERIFY2(!other->geometry().intersects(label->geometry()),
                         qPrintable(label->text() + QStringLiteral(" overlaps ") +
                                    other->objectName()));
        }
        ++checked;
    }
    // Guards against an empty pass: if the labels were hidden or moved into a container, the loop
    // would check nothing and still succeed.
    QVERIFY(checked >= 2); // "Output:" and the preview time at least
}

void TestMainWindow::windowPlacedByTheProgram()
{
    // A position of the program's own, which the window manager keeps and the toolkit knows
    // (tst_desktop shows what happens on a real desktop without one): the middle of the
    // screen, chosen before the window is first shown.
    m_window.reset();
    m_window = std::make_unique<CCindervaleDlg>(*m_settings);
    // Qt sets this attribute when the program positions a widget itself. It is read before show(),
    // so the placement must come from construction.
    QVERIFY(m_window->testAttribute(Qt::WA_Moved));
    const QRect area = m_window->screen()->availableGeometry();
    QVERIFY(area.contains(m_window->frameGeometry().topLeft()));
    // Whole-pixel centres can differ by one: in an area from 0 to 799 the centre is 399, while a
    // window of 601 pixels at 100 ends at 700 and has its centre at 400. The second case covers a
    // window that cannot be centred and starts at the left edge instead.
    QVERIFY(qAbs(m_window->geometry().center().x() - area.center().x()) <= 1 ||
            m_window->x() == area.left());
    QVERIFY(qAbs(m_window->geometry().center().y() - area.center().y()) <= 1 ||
            m_window->y() == area.top());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Every pop-up of the window reckons from this position.
    auto *combo = ControlRegistry::find<QComboBox>(m_window.get(), VideoPageIds::Codec);
    // The left side is where the toolkit believes the box to be; the right side adds its offset
    // inside the window to the position of the native window. If the two disagreed, the drop-down
    // list would open away from its box.
    QCOMPARE(combo->mapToGlobal(QPoint()),
             m_window->windowHandle()->position() + combo->mapTo(m_window.get(), QPoint()));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
