// The main window on a real X server under a real window manager (Xvfb with openbox, see
// support/under-openbox.sh): where the window manager puts the window and its pop-ups, and
// which window it keeps on top. What the window manager did is read back from the X server
// (xwininfo, xprop) and the user's clicks are real X clicks (xdotool), so nothing here
// takes the toolkit's word for it.
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "MainWindowRig.h"
#include "TestMedia.h"
#include "profiles/ProfileGallery.h"

namespace {

/// Where the X server has the window's top-left corner on the screen.
QPoint realTopLeft(const QWidget *window)
{
    QByteArray out;
    if (TestMedia::run(QStringLiteral("xwininfo"),
                       {QStringLiteral("-id"), QString::number(window->winId())}, &out) != 0)
        return {-1, -1};
    const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)"));
    const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)"));
    const QString text = QString::fromUtf8(out);
    return {x.match(text).captured(1).toInt(), y.match(text).captured(1).toInt()};
}

/// The window's size as the X server has it.
QSize realSize(const QWidget *window)
{
    QByteArray out;
    if (TestMedia::run(QStringLiteral("xwininfo"),
                       {QStringLiteral("-id"), QString::number(window->winId())}, &out) != 0)
        return {};
    const QRegularExpression width(QStringLiteral("\\sWidth:\\s+(\\d+)"));
    const QRegularExpression height(QStringLiteral("\\sHeight:\\s+(\\d+)"));
    const QString text = QString::fromUtf8(out);
    return {width.match(text).captured(1).toInt(), height.match(text).captured(1).toInt()};
}

/// The managed windows from the bottom of the stack to the top, as the window manager keeps them.
QList<WId> stackingOrder()
{
    QByteArray out;
    TestMedia::run(QStringLiteral("xprop"),
                   {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}, &out);
    QList<WId> order;
    const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    for (const QRegularExpressionMatch &m : id.globalMatch(QString::fromLatin1(out)))
        order << WId(m.captured().toULongLong(nullptr, 16));
    return order;
}

/// Clicks at a point of the screen as the user does, through the X server and the window
/// manager.
bool realClick(const QPoint &onScreen)
{
    return TestMedia::run(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(onScreen.x()),
                           QString::number(onScreen.y()), QStringLiteral("click"),
                           QStringLiteral("1")}) == 0;
}

/// A double click at a point of the screen, as the user makes one.
bool realDoubleClick(const QPoint &onScreen)
{
    return TestMedia::run(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(onScreen.x()),
                           QString::number(onScreen.y()), QStringLiteral("click"),
                           QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                           QStringLiteral("80"), QStringLiteral("1")}) == 0;
}

/// The pointer at a point of the screen, its left button pressed or released there.
bool realPointer(const QPoint &onScreen, const QString &button = {})
{
    QStringList steps{QStringLiteral("mousemove"), QString::number(onScreen.x()),
                      QString::number(onScreen.y())};
    if (!button.isEmpty())
        steps << button << QStringLiteral("1");
    return TestMedia::run(QStringLiteral("xdotool"), steps) == 0;
}

/// Counts the presses of the left button that reach a window.
class PressCount final : public QObject
{
public:
    explicit PressCount(QWindow *window) : m_window(window) { m_window->installEventFilter(this); }
    ~PressCount() override { m_window->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            ++m_count;
        return false;
    }

private:
    QWindow *m_window = nullptr;
    int m_count = 0;
};

/// Dragged as the user drags an edge: pressed at one point, moved to another until the
/// window manager, which takes over the pointer once it has the request, has given the
/// window that size, then released.
bool realDragTo(const QWidget *window, const QPoint &from, const QPoint &to, const QSize &size)
{
    const PressCount presses(window->windowHandle());
    if (!realPointer(from, QStringLiteral("mousedown")))
        return false;
    // The window asks the window manager to take over where the pointer is when it handles
    // the press: the pointer moves on only once it has. This very press, not the toolkit's
    // idea of the buttons: the release that ended the last drag went to the window manager,
    // so the toolkit may still think the button is down from then.
    if (!QTest::qWaitFor([&presses] { return presses.count() > 0; }, 5000))
        return false;
    bool reached = false;
    for (QDeadlineTimer deadline(10000); !reached && !deadline.hasExpired();) {
        realPointer(to);
        reached = realSize(window) == size;
        if (!reached)
            QTest::qWait(50); // the window manager works in its own process; poll it
    }
    return realPointer(to, QStringLiteral("mouseup")) && reached;
}

/// Waits until the window manager has put the window somewhere and left it there.
QPoint settledTopLeft(const QWidget *window)
{
    QPoint last = realTopLeft(window);
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired();) {
        QTest::qWait(100); // the window manager works in its own process; poll it
        const QPoint now = realTopLeft(window);
        if (now == last)
            return now;
        last = now;
    }
    return last;
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void popupsOpenAtTheirControlAtFirstStart();
    void fileDialogOpensOverTheWindowAtFirstStart();
    void runBoxStaysAboveTheWindowWhenItIsClicked();
    void windowMaximisesFromItsTopStrip();
    void windowGrowsFromItsCorner();

private:
    MainWindowRig m_rig;
};

void TestDesktop::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestDesktop::cleanup()
{
    m_rig.close();
}

void TestDesktop::popupsOpenAtTheirControlAtFirstStart()
{
    // The window as the program opens it, never moved by anyone.
    QVERIFY(m_rig.open());
    QWidget *window = m_rig.window.get();
    const QPoint real = settledTopLeft(window);
    QVERIFY(real != QPoint(-1, -1));
    // The toolkit knows where the window stands. (Where the window manager alone placed the
    // frameless window, the toolkit missed its place now and then, and then every pop-up
    // below stood off its control by the window's place on the screen until the window was
    // first moved.)
    QCOMPARE(window->windowHandle()->position(), real);

    struct Opener
    {
        QWidget *control;
        std::function<QWidget *()> open;
        std::function<void()> close;
    };
    QList<Opener> openers;
    for (int id : {VideoPageIds::Codec, VideoPageIds::Resolution, VideoPageIds::Bitrate,
                   VideoPageIds::FrameRate}) {
        auto *combo = ControlRegistry::find<QComboBox>(window, id);
        QVERIFY(combo && combo->isVisible() && combo->count() > 0);
        openers.append(Opener{combo,
                        [combo]() -> QWidget * {
                            combo->showPopup();
                            return combo->view()->window();
                        },
                        [combo] { combo->hidePopup(); }});
    }
    auto *gallery = ControlRegistry::find<ProfileGallery>(window, MainIds::ProfileBar);
    QVERIFY(gallery);
    // The gallery's drop-down spreads from the gallery's own left edge.
    openers.append(Opener{gallery,
                    [gallery]() -> QWidget * {
                        gallery->openDropDown();
                        return gallery->dropDown()->window();
                    },
                    [gallery] { gallery->closeDropDown(); }});

    for (const Opener &opener : std::as_const(openers)) {
        QWidget *popup = opener.open();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        // Where the toolkit meant the pop-up to stand from its control, and where it stands
        // from the control on the screen.
        const QPoint meant = popup->geometry().topLeft() - opener.control->mapToGlobal(QPoint());
        const QPoint controlOnScreen = real + opener.control->mapTo(window, QPoint());
        const QPoint got = realTopLeft(popup) - controlOnScreen;
        const QString name = QString::fromLatin1(opener.control->metaObject()->className()) +
                             QLatin1Char(' ') + opener.control->objectName();
        QVERIFY2(got == meant, qPrintable(QStringLiteral("%1: meant %2,%3 from its control, "
                                                         "stands at %4,%5")
                                                  .arg(name)
                                                  .arg(meant.x())
                                                  .arg(meant.y())
                                                  .arg(got.x())
                                                  .arg(got.y())));
        // And that is at its control: over it or right under it.
        QVERIFY2(qAbs(got.y()) <= popup->height() + opener.control->height() &&
                         qAbs(got.x()) <= popup->width(),
                 qPrintable(QStringLiteral("%1: at %2,%3 from its control")
                                    .arg(name)
                                    .arg(got.x())
                                    .arg(got.y())));
        opener.close();
        QTRY_VERIFY(!popup->isVisible());
    }
}

void TestDesktop::fileDialogOpensOverTheWindowAtFirstStart()
{
    QVERIFY(m_rig.open());
    QWidget *window = m_rig.window.get();
    const QPoint real = settledTopLeft(window);
    QPoint dialogCentre;
    QPoint meantCentre;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (QTest::qWaitForWindowExposed(dialog)) {
            dialogCentre = settledTopLeft(dialog) + dialog->rect().center();
            meantCentre = dialog->geometry().center();
        }
        dialog->reject();
    });
    m_rig.window->OnAddFiles();
    // The dialog stands over the middle of its window (the window manager may nudge it to
    // make room for its frame), where the toolkit thinks it is.
    const QPoint windowCentre = real + window->rect().center();
    QVERIFY2((dialogCentre - windowCentre).manhattanLength() <= 80,
             qPrintable(QStringLiteral("dialog centre %1,%2, window centre %3,%4")
                                .arg(dialogCentre.x())
                                .arg(dialogCentre.y())
                                .arg(windowCentre.x())
                                .arg(windowCentre.y())));
    QCOMPARE(meantCentre, dialogCentre);
}

void TestDesktop::runBoxStaysAboveTheWindowWhenItIsClicked()
{
    QVERIFY(m_rig.open());
    QWidget *window = m_rig.window.get();
    const QString clip = TestMedia::clip(QStringLiteral("desk.mkv"), 1.0, QStringLiteral("160x120"),
                                         QStringLiteral("25"), true, {"-c:v", "mpeg4"});
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    QVERIFY(m_rig.addFiles({clip}));
    QTemporaryDir out;
    m_rig.boxes->setAutoAnswer(false);
    QVERIFY(m_rig.convertInto(out.path()));
    QMessageBox *box = m_rig.boxes->openBoxes().value(0);
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Converting completed."));
    QVERIFY(QTest::qWaitForWindowExposed(box));
    settledTopLeft(box);

    // The user clicks on the main window, away from the box: the window manager raises and
    // activates the window, and keeps the box above it.
    const QPoint real = settledTopLeft(window);
    QPoint spot = real + QPoint(window->width() / 2 + 20, 8);
    QVERIFY(!QRect(realTopLeft(box), box->size()).contains(spot));
    QVERIFY(realClick(spot));
    QTRY_VERIFY(window->isActiveWindow());
    QTRY_VERIFY_WITH_TIMEOUT(stackingOrder().contains(window->winId()), 5000);
    const QList<WId> order = stackingOrder();
    QVERIFY2(order.indexOf(box->winId()) > order.indexOf(window->winId()),
             "the box stays above the window that was clicked");
    QVERIFY(box->isVisible());
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(m_rig.isIdle());
}

void TestDesktop::windowMaximisesFromItsTopStrip()
{
    QVERIFY(m_rig.open());
    QWidget *window = m_rig.window.get();
    const QPoint real = settledTopLeft(window);
    const QSize smallest = window->size();
    const QRect list = ControlRegistry::find<QWidget>(window, MainIds::SourceList)->geometry();
    const QRect preview = ControlRegistry::find<QWidget>(window, MainIds::PreviewPicture)->geometry();
    // A double click on a free spot of the top strip, as on a title bar.
    QVERIFY(realDoubleClick(real + QPoint(window->width() / 2 + 20, 8)));
    const QSize screen = window->screen()->availableGeometry().size();
    QTRY_COMPARE_WITH_TIMEOUT(realSize(window), screen, 10000);
    QTRY_VERIFY(window->isMaximized());
    QTRY_COMPARE(window->size(), screen);
    const QSize gained = screen - smallest;
    QCOMPARE(ControlRegistry::find<QWidget>(window, MainIds::SourceList)->geometry(),
             list.adjusted(0, 0, gained.width() / 2, gained.height()));
    QCOMPARE(ControlRegistry::find<QWidget>(window, MainIds::PreviewPicture)->geometry(),
             preview.adjusted(gained.width() / 2, 0, gained.width(), gained.height()));
    QCOMPARE(window->minimumSize(), smallest);

    // Again: back to its size and place.
    QVERIFY(realDoubleClick(settledTopLeft(window) + QPoint(window->width() / 2 + 20, 8)));
    QTRY_COMPARE_WITH_TIMEOUT(realSize(window), smallest, 10000);
    QTRY_VERIFY(!window->isMaximized());
    QCOMPARE(settledTopLeft(window), real);
    QCOMPARE(ControlRegistry::find<QWidget>(window, MainIds::SourceList)->geometry(), list);
}

void TestDesktop::windowGrowsFromItsCorner()
{
    QVERIFY(m_rig.open());
    QWidget *window = m_rig.window.get();
    const QPoint real = settledTopLeft(window);
    const QSize smallest = window->size();
    const QRect list = ControlRegistry::find<QWidget>(window, MainIds::SourceList)->geometry();
    const QSize gained(200, 120);
    // Dragged by its bottom-right corner, where the window manager takes over the resize.
    const QPoint corner = real + QPoint(smallest.width() - 2, smallest.height() - 2);
    QVERIFY(realDragTo(window, corner, corner + QPoint(gained.width(), gained.height()),
                       smallest + gained));
    QTRY_COMPARE(window->size(), smallest + gained);
    QCOMPARE(settledTopLeft(window), real);
    QCOMPARE(ControlRegistry::find<QWidget>(window, MainIds::SourceList)->geometry(),
             list.adjusted(0, 0, gained.width() / 2, gained.height()));
    // Dragged back past its smallest size: it stops there.
    const QPoint grown = real + QPoint(window->width() - 2, window->height() - 2);
    QVERIFY(realDragTo(window, grown, grown - QPoint(400, 300), smallest));
    QTRY_COMPARE(window->size(), smallest);

    // Grown again, closed: the next start opens at that size, at that place.
    QVERIFY(realDragTo(window, corner, corner + QPoint(gained.width(), gained.height()),
                       smallest + gained));
    QTRY_COMPARE(window->size(), smallest + gained);
    m_rig.window->OnCloseButton();
    m_rig.close();
    QVERIFY(m_rig.open());
    QCOMPARE(settledTopLeft(m_rig.window.get()), real);
    QTRY_COMPARE_WITH_TIMEOUT(realSize(m_rig.window.get()), smallest + gained, 10000);
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
