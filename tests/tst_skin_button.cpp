/*
 * Drives a CxSkinButton step by step and checks, after each step, the colour it paints, its
 * checked state and the clicks its owner receives. Each skin picture is one solid colour, so the
 * colour read back tells which picture the button chose. A test builds its own host or parent
 * widgets, so no button state passes from one test to the next. The data functions supply the rows
 * that vary button type, starting state and place of release, and the matching test reads them
 * with QFETCH before it builds the host.
 */
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include "platform/ResourceImages.h"
#include "SkinButtonHost.h"
#include "skin/CxSkinButton.h"

// The skin button driven as a user drives it: mouse events through the window (so masks,
// the implicit grab and hovering work as on screen), keys to the focused button, and the
// pictures read back from what the button paints.


using namespace SkinTest;

class TestSkinButton : public QObject
{
    Q_OBJECT
private slots:
    void hoverReturnsOnlyAfterMoveFollowingRelease();
    void pressedLookFollowsPointer();
    void checkOnRelease_data();
    void checkOnRelease();
    void spaceBar_data();
    void spaceBar();
    void spaceCancelledByFocusLossDoesNotSwallowNextClick();
    void pushButtonNeverChecked();
    void doubleClickIsTwoPresses();
    void radioGroup();
};

// The order matters: the hover colour is seen once before the press, so that its absence after the
// release shows that the release dropped it and not that hovering never worked.
void TestSkinButton::hoverReturnsOnlyAfterMoveFollowingRelease()
{
    Host host;
    host.button->SetAlphaSkin(solid(NormalColor), solid(DownColor), solid(OverColor));
    QVERIFY(host.show());

    host.hover(host.center());
    QCOMPARE(host.shown(), OverColor);
    QTest::mousePress(host.handle(), Qt::LeftButton, {}, host.center());
    QCOMPARE(host.shown(), DownColor);
    QTest::mouseRelease(host.handle(), Qt::LeftButton, {}, host.center());
    // Still over the button, but no move since the release.
    QCOMPARE(host.shown(), NormalColor);
    // One pixel sideways stays over the button but is a real change of position, and that is what
    // brings the hover picture back.
    QTest::mouseMove(host.handle(), host.center() + QPoint(1, 0));
    QCOMPARE(host.shown(), OverColor);
    QTest::mouseMove(host.handle(), QPoint(150, 100));
    // The look after leaving is polled, because it may change only once the event loop has run.
    QTRY_COMPARE(host.shown(), NormalColor);
}

// While the mouse button is held, the down picture goes along with isDown(): leaving lifts the
// button, returning presses it again. A release after such a detour is still one whole click,
// which the check box shows by ending up checked.
void TestSkinButton::pressedLookFollowsPointer()
{
    Host host(CxSkinButton::CheckType::CheckBox);
    host.button->SetAlphaSkin(solid(NormalColor), solid(DownColor), solid(OverColor));
    QVERIFY(host.show());
    QSignalSpy clicked(host.button, &QAbstractButton::clicked);

    QTest::mousePress(host.handle(), Qt::LeftButton, {}, host.center());
    QCOMPARE(host.shown(), DownColor);
    QTest::mouseMove(host.handle(), QPoint(150, 100));
    QVERIFY(!host.button->isDown());
    // Off the button while held: neither pressed nor hovered.
    QCOMPARE(host.shown(), NormalColor);
    QTest::mouseMove(host.handle(), host.center());
    QVERIFY(host.button->isDown());
    QCOMPARE(host.shown(), DownColor);
    QTest::mouseRelease(host.handle(), Qt::LeftButton, {}, host.center());
    QCOMPARE(clicked.count(), 1);
    QVERIFY(host.button->isChecked());
}

// Clicks and checked state have separate columns because they do not go together: a checked radio
// button that is clicked stays checked yet reports a click, and a push button reports one without
// becoming checked. A release outside gives neither.
void TestSkinButton::checkOnRelease_data()
{
    QTest::addColumn<CxSkinButton::CheckType>("type");
    QTest::addColumn<bool>("initiallyChecked");
    QTest::addColumn<bool>("releaseOver");
    QTest::addColumn<bool>("expectChecked");
    QTest::addColumn<int>("expectClicks");

    using T = CxSkinButton::CheckType;
    QTest::newRow("check box checks") << T::CheckBox << false << true << true << 1;
    QTest::newRow("check box unchecks") << T::CheckBox << true << true << false << 1;
    QTest::newRow("check box, released outside") << T::CheckBox << false << false << false << 0;
    QTest::newRow("radio checks") << T::Radio << false << true << true << 1;
    QTest::newRow("radio stays checked") << T::Radio << true << true << true << 1;
    QTest::newRow("radio, released outside") << T::Radio << false << false << false << 0;
    QTest::newRow("push button") << T::Push << false << true << false << 1;
}

void TestSkinButton::checkOnRelease()
{
    QFETCH(CxSkinButton::CheckType, type);
    QFETCH(bool, initiallyChecked);
    QFETCH(bool, releaseOver);
    QFETCH(bool, expectChecked);
    QFETCH(int, expectClicks);

    Host host(type);
    host.button->SetAlphaSkin(solid(NormalColor), solid(DownColor));
    host.button->setChecked(initiallyChecked);
    QVERIFY(host.show());
    // Reading isChecked() inside the handler records what an owner would see at that moment; the
    // length of the list is also the number of clicks.
    QList<bool> seenByOwner;
    connect(host.button, &QAbstractButton::clicked, host.button,
            [&] { seenByOwner << host.button->isChecked(); });

    QTest::mousePress(host.handle(), Qt::LeftButton, {}, host.center());
    // Nothing changes on the press.
    QCOMPARE(host.button->isChecked(), initiallyChecked);
    // For a release outside, the pointer is first moved there, as a real mouse would be, so the
    // button learns that the pointer has left before the mouse button goes up.
    const QPoint releaseAt = releaseOver ? host.center() : QPoint(150, 100);
    if (!releaseOver)
        QTest::mouseMove(host.handle(), releaseAt);
    QTest::mouseRelease(host.handle(), Qt::LeftButton, {}, releaseAt);

    QCOMPARE(host.button->isChecked(), expectChecked);
    QCOMPARE(seenByOwner.size(), expectClicks);
    // The owner's click handler already sees the new state.
    if (expectClicks)
        QCOMPARE(seenByOwner.first(), expectChecked);
}

// Checked state expected after the key-down, which must still hold after a repeat and after the
// key-up. A check box that starts checked goes to unchecked on the key-down and stays there.
void TestSkinButton::spaceBar_data()
{
    QTest::addColumn<CxSkinButton::CheckType>("type");
    QTest::addColumn<bool>("initiallyChecked");
    QTest::addColumn<bool>("expectChecked");

    using T = CxSkinButton::CheckType;
    QTest::newRow("check box checks") << T::CheckBox << false << true;
    QTest::newRow("check box unchecks") << T::CheckBox << true << false;
    QTest::newRow("radio checks") << T::Radio << false << true;
    QTest::newRow("radio stays checked") << T::Radio << true << true;
    QTest::newRow("push button") << T::Push << false << false;
}

void TestSkinButton::spaceBar()
{
    QFETCH(CxSkinButton::CheckType, type);
    QFETCH(bool, initiallyChecked);
    QFETCH(bool, expectChecked);

    Host host(type);
    host.button->SetAlphaSkin(solid(NormalColor), solid(DownColor));
    host.button->setChecked(initiallyChecked);
    QVERIFY(host.show());
    host.button->setFocus();
    QSignalSpy clicked(host.button, &QAbstractButton::clicked);

    QTest::keyPress(host.button, Qt::Key_Space);
    // Toggled on the key-down, before any click.
    QCOMPARE(host.button->isChecked(), expectChecked);
    QCOMPARE(clicked.count(), 0);
    // A held key repeats its key-down; that is not a second toggle.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    // The event is built by hand because its last argument marks it as an auto-repeat, which
    // QTest::keyPress has no parameter for. A check box toggled by it would be back in its
    // starting state.
    QApplication::sendEvent(host.button, &repeat);
    QCOMPARE(host.button->isChecked(), expectChecked);

    QTest::keyRelease(host.button, Qt::Key_Space);
    // The click comes with the key-up, but the toggle has already been done. Toggling here as well
    // would take an unchecked box from false to true and back to false.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(host.button->isChecked(), expectChecked);
}

// The key-down toggles at once and the matching key-up then goes to another widget, so whatever
// the button remembers about that toggle must not outlive the loss of focus. The state runs from
// false to true by the key, stays true through the foreign key-up, and returns to false by the
// click.
void TestSkinButton::spaceCancelledByFocusLossDoesNotSwallowNextClick()
{
    Host host(CxSkinButton::CheckType::CheckBox);
    host.button->SetAlphaSkin(solid(NormalColor), solid(DownColor));
    auto *other = new QPushButton(QStringLiteral("other"), &host.window);
    other->move(100, 80);
    QVERIFY(host.show());
    host.window.activateWindow();
    // Focus moves between widgets only in an active window; without this wait the button might
    // never get the focus and so could not lose it.
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.button->setFocus();

    QTest::keyPress(host.button, Qt::Key_Space);
    QVERIFY(host.button->isChecked());
    other->setFocus();
    QTest::keyRelease(other, Qt::Key_Space);
    QVERIFY(host.button->isChecked());

    // A click taken for the end of the interrupted key press would leave the box checked.
    QTest::mouseClick(host.handle(), Qt::LeftButton, {}, host.center());
    QVERIFY(!host.button->isChecked());
}

// A Host built without a type holds a push button, on which setChecked(true) has no effect. The
// same call works as soon as the type allows a check.
void TestSkinButton::pushButtonNeverChecked()
{
    Host host;
    host.button->setChecked(true);
    QVERIFY(!host.button->isChecked());
    host.button->setCheckType(CxSkinButton::CheckType::CheckBox);
    host.button->setChecked(true);
    QVERIFY(host.button->isChecked());
    // Becoming a push button again drops the check.
    host.button->setCheckType(CxSkinButton::CheckType::Push);
    QVERIFY(!host.button->isChecked());
}

// The second press of a double click must count like the first. The box goes from false to true to
// false, so the final state alone would also fit a button that ignored everything; the two counts
// rule that out.
void TestSkinButton::doubleClickIsTwoPresses()
{
    Host host(CxSkinButton::CheckType::CheckBox);
    host.button->SetAlphaSkin(solid(NormalColor), solid(DownColor));
    QVERIFY(host.show());
    QSignalSpy clicked(host.button, &QAbstractButton::clicked);
    QSignalSpy toggled(host.button, &QAbstractButton::toggled);

    QTest::mouseDClick(host.handle(), Qt::LeftButton, {}, host.center());
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(toggled.count(), 2);
    QVERIFY(!host.button->isChecked());
}

// Radio buttons exclude each other only if they share both parent and group number. The one being
// checked changes at once and the others are unchecked through the event loop, so two can be
// checked for a short time.
void TestSkinButton::radioGroup()
{
    using T = CxSkinButton::CheckType;
    QWidget parent;
    auto *a = new CxSkinButton(T::Radio, &parent);
    auto *b = new CxSkinButton(T::Radio, &parent);
    auto *c = new CxSkinButton(T::Radio, &parent);
    auto *otherGroup = new CxSkinButton(T::Radio, &parent);
    otherGroup->setRadioGroup(1);
    auto *checkBox = new CxSkinButton(T::CheckBox, &parent);
    QWidget elsewhere;
    auto *otherParent = new CxSkinButton(T::Radio, &elsewhere);
    // These four can be checked together, since no two of them are radio buttons with the same
    // parent and group. Handling the posted events now ensures that a later change to the first
    // one comes from the click on b.
    for (auto *button : {a, otherGroup, checkBox, otherParent})
        button->setChecked(true);
    QCoreApplication::processEvents();

    // Direct events, so that nothing posted is handled before we look.
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(b->isChecked());
    QVERIFY(a->isChecked());
    // Polling runs the event loop, which delivers the uncheck. The checks after it show that it
    // reached a and left the other group, the check box and the other parent's button alone.
    QTRY_VERIFY(!a->isChecked());
    QVERIFY(b->isChecked());
    QVERIFY(!c->isChecked());
    QVERIFY(otherGroup->isChecked());
    QVERIFY(checkBox->isChecked());
    QVERIFY(otherParent->isChecked());

    // The owner checking one works the same way.
    c->setChecked(true);
    QVERIFY(b->isChecked());
    QTRY_VERIFY(!b->isChecked());
    QVERIFY(c->isChecked());

    // A button that goes away before its uncheck arrives takes the call with it.
    a->setChecked(true);
    // At this point c is still checked and its uncheck is waiting; handling events afterwards must
    // not touch the deleted button.
    delete c;
    QCoreApplication::processEvents();
    QVERIFY(a->isChecked());
    QVERIFY(!b->isChecked());
}

QTEST_MAIN(TestSkinButton)
#include "tst_skin_button.moc"
