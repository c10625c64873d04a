/*
 * Tests a media preview from the bottom up: first the pane's two static conversions, then the
 * player and the slider tracker on their own, and last the whole pane driven through a Rig with
 * mouse clicks and key presses. The media files are made once before the tests, and their paths
 * are the state the tests share. Each function ending in _data supplies the rows that the test of
 * the same name fetches. The playback backend reports in its own time, so results that hang on it
 * are awaited with the QTRY macros, while the plain macros check what must already hold when a
 * call returns.
 */
#include <functional>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "PreviewRig.h"
#include "TestMedia.h"
#include "preview/PreviewPane.h"
#include "preview/PreviewPlayer.h"
#include "preview/PreviewSliderTracker.h"

using State = PreviewPlayer::State;

// Qt Test runs the private slots as tests, with initTestCase ahead of them all. The paths below
// are written there and merely read afterwards, so a test can run alone or in another order.
class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void elapsedTextAndSliderPosition_data();
    void elapsedTextAndSliderPosition();
    void openReportsWhatTheFileAllows_data();
    void openReportsWhatTheFileAllows();
    void openRefusesASecondFileAndCloseStartsAfresh();
    void openGivesUpAfterTheLoadTimeout();

    void sliderGestureEndsOnce_data();
    void sliderGestureEndsOnce();
    void playPauseResume();
    void playPicksTheEntry_data();
    void playPicksTheEntry();
    void seekingDecidesTheSlider_data();
    void seekingDecidesTheSlider();
    void tickShowsThePositionAndStopKeepsTheLabel();
    void sliderGestureRestoresTheState_data();
    void sliderGestureRestoresTheState();
    void doubleClickPlaysAnotherEntryFromItsStart();
    void fileThatCannotBePreviewed_data();
    void fileThatCannotBePreviewed();
    void paneTornDownWhileAFileLoads();

private:
    QString m_long;       // 3 s with sound
    QString m_short;      // 2 s, another size
    QString m_unseekable; // plays but never seeks
    QString m_elementary; // tells its duration only after it has loaded
    QString m_tone;       // sound only
    // Plain text under an .mp4 name, so the name promises a video that the content does not hold.
    QString m_notMedia;
    QString m_noDecoder;
};

void TestPreview::initTestCase()
{
    // Points QStandardPaths at separate test locations, so a run leaves the user's own data alone.
    // It has to come before anything asks for such a path.
    QStandardPaths::setTestModeEnabled(true);
    // Later tests count on these 3 seconds: one percent of the slider is 30 ms, and 50 percent is
    // 1500 ms.
    m_long = TestMedia::clip(QStringLiteral("long.mp4"), 3, QStringLiteral("160x120"));
    m_short = TestMedia::clip(QStringLiteral("short.mp4"), 2, QStringLiteral("176x144"));
    m_unseekable = TestMedia::clip(QStringLiteral("unseekable.ivf"), 2, QStringLiteral("160x120"),
                                   QStringLiteral("25"), false,
                                   {QStringLiteral("-c:v"), QStringLiteral("libvpx")});
    // GStreamer's MPEG video parser estimates the length of such a stream from its bit rate
    // every 1.5 s of it that it has read, and the player learns the length from the message
    // each estimate sends: a clip of 2 s sent a single one, three quarters in, so the row
    // stood on one message near the clip's end. Six seconds send several, the first long
    // before it.
    m_elementary = TestMedia::clip(QStringLiteral("elementary.m2v"), 6, QStringLiteral("160x120"),
                                   QStringLiteral("25"), false,
                                   {QStringLiteral("-c:v"), QStringLiteral("mpeg2video")});
    // A tone has no frame size to pass, so this file is described by its input arguments instead
    // of going through clip().
    m_tone = TestMedia::make(QStringLiteral("tone.mp3"),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:duration=2")});
    // A real codec that the playback backend has no decoder for.
    m_noDecoder = TestMedia::clip(QStringLiteral("nodecoder.mkv"), 1, QStringLiteral("160x120"),
                                  QStringLiteral("25"), false,
                                  {QStringLiteral("-c:v"), QStringLiteral("utvideo")});
    // An empty path means that the file could not be made. Failing here makes Qt Test skip the
    // tests, which would otherwise fail one by one for a reason that has nothing to do with the
    // preview.
    for (const QString &path : {m_long, m_short, m_unseekable, m_elementary, m_tone, m_noDecoder})
        QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));

    // Written by hand, hence not in the list checked above. The QFile closes when the function
    // returns, which flushes the text to disk before a test opens it.
    m_notMedia = TestMedia::folder() + QStringLiteral("/notes.mp4");
    QFile notes(m_notMedia);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("These are notes about a holiday, not a video.\n");
}

// Both conversions round down. 999 ms is still second 0, and 59999 of 60000 ms is 99 percent, so
// 100 is kept for the real end.
void TestPreview::elapsedTextAndSliderPosition_data()
{
    QTest::addColumn<qint64>("positionMs");
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("percent");

    // Being qint64, it makes products such as 2 * hour qint64 too. Qt Test checks the type of
    // every streamed value against its column when the row is built, and a plain int would not
    // match.
    const qint64 hour = 3600 * 1000;
    QTest::newRow("start") << qint64(0) << qint64(3000) << "00:00:00" << 0;
    QTest::newRow("just under a second") << qint64(999) << qint64(3000) << "00:00:00" << 33;
    // 3665000 ms is 3600 s and 65 s, hence 01:01:05. Of 7200000 ms that is 50.9 percent, cut to
    // 50.
    QTest::newRow("1:01:05 into two hours") << qint64(3665000) << 2 * hour << "01:01:05" << 50;
    QTest::newRow("last second of a minute") << qint64(59999) << qint64(60000) << "00:00:59" << 99;
    QTest::newRow("the end") << qint64(60000) << qint64(60000) << "00:01:00" << 100;
    QTest::newRow("hours do not wrap at 24") << 25 * hour + 61000 << 50 * hour << "25:01:01" << 50;
    QTest::newRow("three-digit hours") << 100 * hour << 200 * hour << "100:00:00" << 50;
    // With a duration of 0 there is nothing to divide by: the position must stay at 0 percent
    // while the text still counts up.
    QTest::newRow("unknown duration") << qint64(5000) << qint64(0) << "00:00:05" << 0;
}

void TestPreview::elapsedTextAndSliderPosition()
{
    QFETCH(qint64, positionMs);
    QFETCH(qint64, durationMs);
    QFETCH(QString, text);
    QFETCH(int, percent);
    QCOMPARE(PreviewPane::elapsedText(positionMs), text);
    QCOMPARE(PreviewPane::positionPercent(positionMs, durationMs), percent);
}

void TestPreview::openReportsWhatTheFileAllows_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("canSeek");
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<bool>("hasVideo");

    QTest::newRow("video with sound") << m_long << true << true << qint64(3000) << true;
    QTest::newRow("sound only") << m_tone << true << true << qint64(2000) << false;
    // This file opens and plays, yet reports a length of 0, so a zero duration alone does not mean
    // that opening failed.
    QTest::newRow("cannot seek") << m_unseekable << true << false << qint64(0) << true;
    QTest::newRow("not a media file") << m_notMedia << false << false << qint64(0) << false;
    QTest::newRow("no decoder") << m_noDecoder << false << false << qint64(0) << false;
    QTest::newRow("missing file") << TestMedia::folder() + QStringLiteral("/gone.mp4") << false
                                  << false << qint64(0) << false;
}

void TestPreview::openReportsWhatTheFileAllows()
{
    QFETCH(QString, path);
    QFETCH(bool, opens);
    QFETCH(bool, canSeek);
    QFETCH(qint64, durationMs);
    QFETCH(bool, hasVideo);

    // The widget is declared before the player so that it is destroyed after it; the player holds
    // a pointer to it.
    QVideoWidget video;
    PreviewPlayer player(&video);
    const bool opened = player.Open(path);
    QVERIFY2(opened == opens, qPrintable(player.lastError()));
    QCOMPARE(player.isOpened(), opens);
    // The error text is empty exactly when the file opened, so a caller may rely on finding a
    // reason after a failure.
    QCOMPARE(player.lastError().isEmpty(), opens);
    QCOMPARE(player.canSeek(), canSeek);
    // Containers round their lengths a little.
    QVERIFY2(qAbs(player.durationMs() - durationMs) <= 60,
             qPrintable(QString::number(player.durationMs())));
    QCOMPARE(player.hasVideo(), hasVideo);
    // The position is optional: an open file has one even at 0 ms, a closed player has none.
    QCOMPARE(player.positionMs().has_value(), opens);
}

void TestPreview::openRefusesASecondFileAndCloseStartsAfresh()
{
    QVideoWidget video;
    PreviewPlayer player(&video);
    QVERIFY(player.Open(m_long));
    player.run();
    QCOMPARE(player.state(), State::Running);

    // The refusal must leave the first file as it was, which the path and the duration below
    // confirm.
    QVERIFY(!player.Open(m_short));
    QCOMPARE(player.path(), m_long);
    QCOMPARE(player.durationMs(), qint64(3000));

    // Close takes back everything that Open and run set, including the running state, so that the
    // same player can take another file.
    player.Close();
    QVERIFY(!player.isOpened());
    QVERIFY(!player.canSeek());
    QCOMPARE(player.durationMs(), qint64(0));
    QCOMPARE(player.state(), State::Stopped);
    QVERIFY(!player.positionMs().has_value());

    QVERIFY(player.Open(m_short));
    QCOMPARE(player.path(), m_short);
    QVERIFY(qAbs(player.durationMs() - 2000) <= 60);
}

void TestPreview::openGivesUpAfterTheLoadTimeout()
{
    QVideoWidget video;
    PreviewPlayer player(&video);
    // No real file loads in a millisecond, which stands in for a backend that never answers.
    player.setLoadTimeoutMs(1);
    // Giving up counts as a failed open: nothing stays opened and an error is left behind. The
    // second half shows that the late file does not block a new attempt on the same player.
    QVERIFY(!player.Open(m_long));
    QVERIFY(!player.isOpened());
    QVERIFY(!player.lastError().isEmpty());

    player.setLoadTimeoutMs(PreviewPlayer::defaultLoadTimeoutMs);
    QVERIFY(player.Open(m_long));
}

void TestPreview::sliderGestureEndsOnce_data()
{
    QTest::addColumn<QString>("gesture");
    for (const char *gesture : {"drag", "held key", "page click", "wheel"})
        QTest::newRow(gesture) << QString::fromLatin1(gesture);
}

// Whatever the input device, a gesture must report its steps and then exactly one end. Each branch
// performs the opening part of its gesture and leaves the closing event in finish, so that the
// shared checks can look at the signals before and after it.
void TestPreview::sliderGestureEndsOnce()
{
    QFETCH(QString, gesture);
    DraggableSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.resize(200, 24);
    slider.show();
    PreviewSliderTracker tracker(&slider);
    QSignalSpy moved(&tracker, &PreviewSliderTracker::moved);
    QSignalSpy ended(&tracker, &PreviewSliderTracker::interactionEnded);

    slider.setValue(30); // the program's own moves are not steps
    QCOMPARE(moved.count(), 0);

    std::function<void()> finish;
    if (gesture == QLatin1String("drag")) {
        // The press has to land on the handle, which stands at 30, for a drag to begin. Elsewhere
        // on the groove it would be a page click, the case tested further down.
        QTest::mousePress(&slider, Qt::LeftButton, {}, slider.handleCentreAt(30));
        QTest::mouseMove(&slider, slider.handleCentreAt(50));
        QTest::mouseMove(&slider, slider.handleCentreAt(70));
        finish = [&] {
            QTest::mouseRelease(&slider, Qt::LeftButton, {}, slider.handleCentreAt(70));
        };
    } else if (gesture == QLatin1String("held key")) {
        QTest::keyPress(&slider, Qt::Key_Right);
        // Some platforms send a held key as pairs of release and press marked as auto-repeat,
        // which is the last argument here. Such a release must not end the gesture. The events are
        // built by hand because QTest::keyPress has no parameter for the mark.
        QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, {}, true);
        QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, {}, true);
        QApplication::sendEvent(&slider, &repeatRelease);
        QApplication::sendEvent(&slider, &repeatPress);
        finish = [&] {
            QTest::keyRelease(&slider, Qt::Key_Right);
        };
    } else if (gesture == QLatin1String("page click")) {
        // Four pixels from the right edge is well past the handle at 30, so the click pages
        // upwards.
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(slider.width() - 4, 12));
        finish = [&] {
            QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(slider.width() - 4, 12));
        };
    } else {
        // A wheel notch has neither press nor release, so the whole gesture sits in finish. An
        // angle delta of 120 is one notch, and a positive one raises the slider.
        finish = [&] {
            const QPointF at(100, 12);
            QWheelEvent notch(at, slider.mapToGlobal(at), {}, {0, 120}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&slider, &notch);
        };
    }
    // Delivers anything still queued, so that an end signalled too early is counted by the next
    // check.
    QCoreApplication::processEvents();
    QCOMPARE(ended.count(), 0);

    finish();
    // The end may arrive through the event loop after the closing event, so it is awaited.
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!moved.isEmpty());
    QVERIFY(!tracker.inInteraction());
    // The last step reported has to be where the slider finally stands, or the player would be
    // left at an outdated position.
    QCOMPARE(moved.last().at(0).toInt(), slider.sliderPosition());
    QVERIFY(slider.sliderPosition() > 30);
    // One more round of events would bring out a second, surplus end.
    QCoreApplication::processEvents();
    QCOMPARE(ended.count(), 1);
}

// One button plays, pauses and resumes. The pane's flags, the buttons and the player's state are
// compared after each click, since they have to change together.
void TestPreview::playPauseResume()
{
    Rig rig({m_long}, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&rig.host));
    QVERIFY(rig.pictureShowsPlaceholder());
    QVERIFY(!rig.slider->isEnabled());
    QCOMPARE(rig.slider->maximum(), 100);

    QTest::mouseClick(rig.play, Qt::LeftButton);
    // Opening waits for the file inside the click, so the loaded state can be checked without
    // waiting.
    QVERIFY(rig.pane->isLoaded());
    QVERIFY(!rig.pane->isPaused());
    QVERIFY(rig.play->isChecked());
    QVERIFY(rig.stop->isEnabled());
    // A busy machine may learn that the file seeks only after it has loaded.
    QTRY_VERIFY(rig.slider->isEnabled());
    QVERIFY(rig.pane->isTimerRunning());
    QVERIFY(rig.pane->videoWidget()->isVisible());
    QVERIFY(!rig.pane->messageLabel()->isVisible());
    QCOMPARE(rig.pane->videoWidget()->geometry(), rig.picture->rect());
    QCOMPARE(rig.player().state(), State::Running);
    QTRY_VERIFY(rig.player().positionMs().value_or(0) > 300);
    QTRY_VERIFY(rig.slider->value() > 0);

    QTest::mouseClick(rig.play, Qt::LeftButton);
    QVERIFY(rig.pane->isPaused());
    QVERIFY(!rig.play->isChecked());
    QVERIFY(rig.stop->isEnabled());
    QCOMPARE(rig.player().state(), State::Paused);
    // The backend pauses in its own time; once it has, the position stands still.
    const qint64 pausedAt = rig.settledPosition();
    // Well short of the end, where a file that failed to pause would stand still too.
    QVERIFY2(pausedAt >= 0 && pausedAt < 2000, qPrintable(QString::number(pausedAt)));
    QCOMPARE(rig.positionAfterTick(), pausedAt);
    // Pausing does not stop the timer; the ticks go on and find the same position.
    QVERIFY(rig.pane->isTimerRunning());

    QTest::mouseClick(rig.play, Qt::LeftButton);
    QVERIFY(!rig.pane->isPaused());
    QVERIFY(rig.play->isChecked());
    QCOMPARE(rig.player().state(), State::Running);
    // The pause came before 2000 ms, so this asks for less than 2200 ms, which a clip of 3 s can
    // still reach.
    QTRY_VERIFY(rig.player().positionMs().value_or(0) > pausedAt + 200);
}

void TestPreview::playPicksTheEntry_data()
{
    QTest::addColumn<int>("entryCount");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("played");

    QTest::newRow("empty list") << 0 << -1 << -1;
    // With nothing selected, play falls back to the first entry.
    QTest::newRow("no selection") << 2 << -1 << 0;
    QTest::newRow("second selected") << 2 << 1 << 1;
}

void TestPreview::playPicksTheEntry()
{
    QFETCH(int, entryCount);
    QFETCH(int, selected);
    QFETCH(int, played);

    // mid(0, 0) gives the empty list, mid(0, 2) both entries.
    const QStringList entries = QStringList{m_short, m_long}.mid(0, entryCount);
    Rig rig(entries, selected);
    QTest::mouseClick(rig.play, Qt::LeftButton);

    if (played < 0) {
        QVERIFY(!rig.pane->isLoaded());
        QVERIFY(!rig.player().isOpened());
        QVERIFY(!rig.play->isChecked());
        QVERIFY(!rig.stop->isEnabled());
        QVERIFY(!rig.slider->isEnabled());
        QVERIFY(!rig.pane->isTimerRunning());
        QVERIFY(rig.pictureShowsPlaceholder());
        // Leaves before entries.at(played), which has no entry for -1.
        return;
    }
    QVERIFY(rig.pane->isLoaded());
    QVERIFY(rig.play->isChecked());
    QCOMPARE(rig.player().path(), entries.at(played));
    QCOMPARE(rig.player().state(), State::Running);
}

void TestPreview::seekingDecidesTheSlider_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("seekable");

    QTest::newRow("seekable at once") << m_short << true;
    QTest::newRow("duration learnt after loading") << m_elementary << true;
    QTest::newRow("never seekable") << m_unseekable << false;
}

// The slider and the timer depend on whether the file can seek, not on whether it plays. A file
// may become seekable some time after loading, so the enabled slider is awaited.
void TestPreview::seekingDecidesTheSlider()
{
    QFETCH(QString, path);
    QFETCH(bool, seekable);

    Rig rig({path}, 0);
    QTest::mouseClick(rig.play, Qt::LeftButton);
    QVERIFY(rig.pane->isLoaded());
    if (seekable) {
        QTRY_VERIFY(rig.slider->isEnabled());
        QVERIFY(rig.pane->isTimerRunning());
        QTRY_VERIFY(rig.slider->value() > 0);
        return;
    }
    // The file plays; the slider and the label stand still.
    QTRY_VERIFY(rig.player().positionMs().value_or(0) > 400);
    QVERIFY(!rig.slider->isEnabled());
    QVERIFY(!rig.pane->isTimerRunning());
    QCOMPARE(rig.time->text(), QStringLiteral("00:00:00"));
}

void TestPreview::tickShowsThePositionAndStopKeepsTheLabel()
{
    Rig rig({m_long}, 0);
    QTest::mouseClick(rig.play, Qt::LeftButton);
    QTest::mouseClick(rig.play, Qt::LeftButton);
    QVERIFY(rig.pane->isPaused());
    QTRY_VERIFY(rig.slider->isEnabled());

    // Five page steps of 10 %: each is a gesture of its own, and each leaves the file paused.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(rig.slider, Qt::Key_PageUp);
    // The slider reaches 5 * 10 = 50 at once. The player follows when its seek is done, at 50
    // percent of 3000 ms, which is 1500 ms.
    QCOMPARE(rig.slider->sliderPosition(), 50);
    QTRY_COMPARE(rig.player().positionMs().value_or(-1), qint64(1500));
    QCOMPARE(rig.player().state(), State::Paused);

    // A real tick turns 1.5 s of 3 s into the label and the slider.
    QTRY_COMPARE(rig.time->text(), QStringLiteral("00:00:01"));
    QCOMPARE(rig.slider->value(), 50);

    QTest::mouseClick(rig.stop, Qt::LeftButton);
    QVERIFY(!rig.pane->isLoaded());
    QVERIFY(!rig.player().isOpened());
    QVERIFY(!rig.play->isChecked());
    QVERIFY(!rig.stop->isEnabled());
    // Stop sends the slider back to 0 but leaves the label at the last time shown, as the end of
    // this block checks.
    QCOMPARE(rig.slider->value(), 0);
    QVERIFY(!rig.slider->isEnabled());
    QVERIFY(!rig.pane->isTimerRunning());
    QVERIFY(rig.pictureShowsPlaceholder());
    QCOMPARE(rig.time->text(), QStringLiteral("00:00:01"));

    // Stop on an idle pane changes nothing, and play starts the file afresh.
    QTest::mouseClick(rig.stop, Qt::LeftButton);
    QVERIFY(!rig.pane->isLoaded());
    QTest::mouseClick(rig.play, Qt::LeftButton);
    QVERIFY(rig.pane->isLoaded());
    // The earlier position was 1500 ms, so a value below 1000 shows that it was not carried over.
    QVERIFY(rig.player().positionMs().value_or(-1) < 1000);
}

void TestPreview::sliderGestureRestoresTheState_data()
{
    QTest::addColumn<State>("before");

    QTest::newRow("playing") << State::Running;
    QTest::newRow("paused") << State::Paused;
    QTest::newRow("stopped") << State::Stopped;
}

// Moving the slider pauses the player for as long as the gesture lasts, and the end of the gesture
// brings back the state from before it, whichever of the three that was.
void TestPreview::sliderGestureRestoresTheState()
{
    QFETCH(State, before);

    Rig rig({m_long}, 0);
    QTest::mouseClick(rig.play, Qt::LeftButton);
    if (before == State::Paused)
        QTest::mouseClick(rig.play, Qt::LeftButton);
    else if (before == State::Stopped)
        rig.player().stop(); // a loaded file whose player stands still
    QCOMPARE(rig.player().state(), before);
    QTRY_VERIFY(rig.slider->isEnabled());

    // While the file plays the handle moves along, so its place is read just before the press.
    const QPoint grab = rig.slider->handleCentreAt(rig.slider->value());
    QTest::mousePress(rig.slider, Qt::LeftButton, {}, grab);
    QVERIFY(rig.slider->isSliderDown());
    // Taking hold of the thumb is not a step yet; the first movement is.
    QCOMPARE(rig.player().state(), before);
    QTest::mouseMove(rig.slider, rig.slider->handleCentreAt(40));
    QCOMPARE(rig.player().state(), State::Paused);
    QTest::mouseMove(rig.slider, rig.slider->handleCentreAt(60));
    // Pixels do not map exactly onto percents, so the handle may land a little off 60. The
    // position reached is read back and used for the target.
    const int position = rig.slider->sliderPosition();
    QVERIFY2(position >= 55 && position <= 65, qPrintable(QString::number(position)));
    // 3000 / 100 gives 30 ms per percent, so position 60 means 1800 ms. The player must get there
    // during the drag, before the button is released.
    const qint64 target = 3000 / 100 * position;
    QTRY_COMPARE(rig.player().positionMs().value_or(-1), target);
    QCOMPARE(rig.player().state(), State::Paused);

    QTest::mouseRelease(rig.slider, Qt::LeftButton, {}, rig.slider->handleCentreAt(position));
    QTRY_COMPARE(rig.player().state(), before);
    switch (before) {
    case State::Running:
        // The target is at most 65 * 30 = 1950 ms, which leaves room for another 200 ms before the
        // clip ends.
        QTRY_VERIFY(rig.player().positionMs().value_or(0) > target + 200);
        break;
    case State::Paused:
        QCOMPARE(rig.positionAfterTick(), target);
        break;
    case State::Stopped:
        break;
    }
    // The pane's own state is untouched by the gesture.
    QVERIFY(rig.pane->isLoaded());
    // The player's pause during the drag is not the pane's pause. In the stopped row the pane is
    // not paused either, although its player stands still.
    QCOMPARE(rig.pane->isPaused(), before == State::Paused);

    // The next gesture saves the state afresh.
    QTest::keyClick(rig.slider, Qt::Key_PageDown);
    QTRY_COMPARE(rig.player().state(), before);
}

void TestPreview::doubleClickPlaysAnotherEntryFromItsStart()
{
    Rig rig({m_long, m_short}, 0);
    QTest::mouseClick(rig.play, Qt::LeftButton);
    // Lets the first file run past 500 ms, so that the limit of 300 ms below can tell a fresh
    // start from a position carried over.
    QTRY_VERIFY(rig.player().positionMs().value_or(0) > 500);

    rig.selected = 1; // a double-click selects the entry first
    rig.pane->onListDoubleClicked(1);
    QCOMPARE(rig.player().path(), m_short);
    QVERIFY(qAbs(rig.player().durationMs() - 2000) <= 60);
    QVERIFY(rig.player().positionMs().value_or(-1) < 300);
    QCOMPARE(rig.player().state(), State::Running);
    QVERIFY(rig.pane->isLoaded());
    QVERIFY(rig.play->isChecked());
    QVERIFY(rig.stop->isEnabled());
    QTRY_VERIFY(rig.slider->isEnabled());
    QVERIFY(rig.pane->videoWidget()->isVisible());
    QTRY_VERIFY(rig.player().positionMs().value_or(0) > 200);

    // From the paused state too.
    QTest::mouseClick(rig.play, Qt::LeftButton);
    QVERIFY(rig.pane->isPaused());
    rig.selected = 0;
    rig.pane->onListDoubleClicked(0);
    QCOMPARE(rig.player().path(), m_long);
    // A pause belongs to the file it was made on; the newly chosen entry starts running.
    QVERIFY(!rig.pane->isPaused());
    QCOMPARE(rig.player().state(), State::Running);
}

void TestPreview::fileThatCannotBePreviewed_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("not a media file") << m_notMedia;
    QTest::newRow("no decoder") << m_noDecoder;
    QTest::newRow("missing file") << TestMedia::folder() + QStringLiteral("/gone.mp4");
}

// A file that fails to open still counts as loaded in the pane: play stays checked and stop stays
// enabled, so the user leaves it in the usual way. The failure shows as a line of text over the
// placeholder, not as a dialog.
void TestPreview::fileThatCannotBePreviewed()
{
    QFETCH(QString, path);

    Rig rig({path, m_short}, 0);
    QTest::mouseClick(rig.play, Qt::LeftButton);
    QVERIFY(rig.pane->isLoaded());
    QVERIFY(rig.play->isChecked());
    QVERIFY(rig.stop->isEnabled());
    QVERIFY(!rig.slider->isEnabled());
    QVERIFY(!rig.pane->isTimerRunning());
    QVERIFY(rig.pictureShowsPlaceholder());
    QVERIFY(rig.pane->messageLabel()->isVisible());
    QCOMPARE(rig.pane->messageLabel()->text(), QStringLiteral("Cannot preview this file"));
    // The line has to fit inside the picture area, or part of it would be cut off.
    QVERIFY(rig.picture->rect().contains(rig.pane->messageLabel()->geometry()));
    QVERIFY(!anyDialogOpen());

    // Pause and resume still toggle the button.
    QTest::mouseClick(rig.play, Qt::LeftButton);
    QVERIFY(!rig.play->isChecked());
    QTest::mouseClick(rig.play, Qt::LeftButton);
    QVERIFY(rig.play->isChecked());

    QTest::mouseClick(rig.stop, Qt::LeftButton);
    QVERIFY(!rig.pane->isLoaded());
    QVERIFY(!rig.stop->isEnabled());
    QVERIFY(!rig.pane->messageLabel()->isVisible());

    // The next file plays normally, without the line.
    rig.selected = 1;
    rig.pane->onListDoubleClicked(1);
    // The failure must not stick to the player, which opens the next entry without being replaced.
    QVERIFY(rig.player().isOpened());
    QVERIFY(!rig.pane->messageLabel()->isVisible());
    QVERIFY(rig.pane->videoWidget()->isVisible());
}

// Destroys the pane while its own click handler is still waiting for the file. When the wait ends,
// the handler must return without touching the members of the deleted pane.
void TestPreview::paneTornDownWhileAFileLoads()
{
    Rig rig({m_long}, 0);
    // Runs inside the wait for the file, as a window closing at that moment would.
    QTimer::singleShot(0, this, [&rig] { rig.pane.reset(); });
    // A timer of 0 ms fires when events are next processed, and that happens in the wait inside
    // this click.
    QTest::mouseClick(rig.play, Qt::LeftButton);
    // Proves that the timer did fire during the click; otherwise the test would pass without
    // having torn anything down.
    QVERIFY(!rig.pane);
    // The buttons and the slider outlive the pane, so they must be left disabled with nothing
    // behind them to answer.
    QVERIFY(!rig.stop->isEnabled());
    QVERIFY(!rig.slider->isEnabled());
}

// Supplies a main() that creates the application object and runs the class. The moc include after
// it is needed because a class with Q_OBJECT is declared in this .cpp file and not in a header.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
