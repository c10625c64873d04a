// The main window at every size, on the offscreen platform with a screen of 1920x1080 (see
// window.cmake): the layout in dialog units is the window at its smallest and stays exactly
// as it is there; the room the window gains goes to the list and the preview, the option
// pages and the gallery keep their size; the window is maximised, and its size and place
// are kept for the next start.
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include "MainWindowRig.h"
#include "platform/DialogUnits.h"
#include "profiles/OptionSheet.h"
#include "preview/PreviewPane.h"

namespace {

QSize smallest()
{
    return DialogUnits::size(554, 327);
}

/// Every numbered control and the option pages, by name, with where they stand.
QMap<QString, QRect> places(QWidget *window)
{
    QMap<QString, QRect> found;
    for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->objectName().isEmpty())
            found.insert(child->objectName(), child->geometry());
    }
    found.insert(QStringLiteral("option pages"), window->findChild<OptionSheet *>()->geometry());
    return found;
}

QRect placeOf(QWidget *window, int id)
{
    return ControlRegistry::find<QWidget>(window, id)->geometry();
}

QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestWindowSize : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void layoutAtEverySize_data();
    void layoutAtEverySize();
    void smallestSizeIsHeld();
    void maximisedFillsTheScreen();
    void sizeAndPlaceAreKept_data();
    void sizeAndPlaceAreKept();
    void storedPlaceIsBroughtOntoTheScreen_data();
    void storedPlaceIsBroughtOntoTheScreen();
};

void TestWindowSize::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1920, 1080));
}

void TestWindowSize::layoutAtEverySize_data()
{
    QTest::addColumn<QSize>("gained");
    QTest::newRow("wider") << QSize(300, 0);
    QTest::newRow("taller") << QSize(0, 200);
    QTest::newRow("odd amounts") << QSize(401, 233);
    QTest::newRow("the whole screen") << QSize(1920, 1080) - smallest();
}

void TestWindowSize::layoutAtEverySize()
{
    QFETCH(QSize, gained);
    MainWindowRig rig;
    QVERIFY(rig.open());
    QWidget *window = rig.window.get();
    QCOMPARE(window->size(), smallest());
    const QMap<QString, QRect> before = places(window);

    window->resize(smallest() + gained);
    QCOMPARE(window->size(), smallest() + gained);
    const int listShare = gained.width() / 2;

    // The list and the preview take all the room, half the width each.
    const QRect list = placeOf(window, MainIds::SourceList);
    const QRect listBefore = before.value(QStringLiteral("ctl%1").arg(MainIds::SourceList));
    QCOMPARE(list, listBefore.adjusted(0, 0, listShare, gained.height()));
    const QRect preview = placeOf(window, MainIds::PreviewPicture);
    const QRect previewBefore = before.value(QStringLiteral("ctl%1").arg(MainIds::PreviewPicture));
    QCOMPARE(preview, previewBefore.adjusted(listShare, 0, gained.width(), gained.height()));
    // The picture area fills the grown preview, and the picture shown before anything plays
    // grows with it, up to twice its size (the size of its sharpest copy).
    QLabel *placeholder = rig.window->preview().placeholder();
    QCOMPARE(placeholder->geometry(), QRect(QPoint(), preview.size()));
    const QSize laidOut = previewBefore.size();
    QCOMPARE(placeholder->pixmap().deviceIndependentSize().toSize(),
             laidOut.scaled(preview.size().boundedTo(laidOut * 2), Qt::KeepAspectRatio));

    // The option pages and the gallery keep their size, under the preview and the list.
    const QRect pages = window->findChild<OptionSheet *>()->geometry();
    const QRect pagesBefore = before.value(QStringLiteral("option pages"));
    QCOMPARE(pages.size(), pagesBefore.size());
    QCOMPARE(pages.top() - preview.bottom(), pagesBefore.top() - previewBefore.bottom());
    const QRect gallery = placeOf(window, MainIds::ProfileBar);
    const QRect galleryBefore = before.value(QStringLiteral("ctl%1").arg(MainIds::ProfileBar));
    QCOMPARE(gallery.size(), galleryBefore.size());
    QCOMPARE(gallery.top() - list.bottom(), galleryBefore.top() - listBefore.bottom());
    // Centred under the list and under the preview, as at the smallest size.
    QVERIFY(qAbs((gallery.center().x() - list.center().x()) -
                 (galleryBefore.center().x() - listBefore.center().x())) <= 1);
    QVERIFY(qAbs((pages.center().x() - preview.center().x()) -
                 (pagesBefore.center().x() - previewBefore.center().x())) <= 1);

    // The buttons of the top strip stay by the right edge; the window's own bottom edge
    // keeps its distance to what stands lowest.
    for (int id : {MainIds::Close, MainIds::Minimize, MainIds::Theme, MainIds::AboutSmall}) {
        const QRect now = placeOf(window, id);
        const QRect then = before.value(QStringLiteral("ctl%1").arg(id));
        QCOMPARE(now.size(), then.size());
        QCOMPARE(now.topLeft(), then.topLeft() + QPoint(gained.width(), 0));
    }
    for (int id :
         {MainIds::Convert, MainIds::Progress, MainIds::OutputFolder, MainIds::PreviewSlider}) {
        const QRect now = placeOf(window, id);
        const QRect then = before.value(QStringLiteral("ctl%1").arg(id));
        QCOMPARE(window->height() - now.bottom(), smallest().height() - then.bottom());
    }
    // Everything stays in the window, and no two parts of the layout overlap.
    const QList<QRect> parts{list,
                             preview,
                             pages,
                             gallery,
                             placeOf(window, MainIds::Convert),
                             placeOf(window, MainIds::OutputFolder),
                             placeOf(window, MainIds::PreviewSlider)};
    for (const auto &[name, place] : places(window).asKeyValueRange())
        QVERIFY2(window->rect().contains(place), qPrintable(name + QLatin1Char(' ') + text(place)));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        for (qsizetype j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!parts[i].intersects(parts[j]),
                     qPrintable(text(parts[i]) + " / " + text(parts[j])));
    }

    // Back at the smallest size, every control stands exactly where the layout has it.
    window->resize(smallest());
    QCOMPARE(places(window), before);
}

void TestWindowSize::smallestSizeIsHeld()
{
    MainWindowRig rig;
    QVERIFY(rig.open());
    QWidget *window = rig.window.get();
    QCOMPARE(window->minimumSize(), smallest());
    QCOMPARE(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    window->resize(400, 300);
    QCOMPARE(window->size(), smallest());
    window->resize(smallest().width() + 100, 200);
    QCOMPARE(window->size(), QSize(smallest().width() + 100, smallest().height()));
}

void TestWindowSize::maximisedFillsTheScreen()
{
    MainWindowRig rig;
    QVERIFY(rig.open());
    QWidget *window = rig.window.get();
    const QRect normal = window->geometry();
    window->showMaximized();
    const QRect screen = window->screen()->availableGeometry();
    QTRY_COMPARE(window->geometry(), screen);
    QTRY_COMPARE(placeOf(window, MainIds::SourceList).height(),
                 DialogUnits::y(140) + screen.height() - smallest().height());
    window->showNormal();
    QTRY_COMPARE(window->geometry(), normal);
    QCOMPARE(placeOf(window, MainIds::SourceList), DialogUnits::rect(9, 29, 280, 140));
}

void TestWindowSize::sizeAndPlaceAreKept_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("moved and grown") << QRect(100, 80, 1200, 800) << false;
    QTest::newRow("maximised") << QRect(60, 40, 1000, 700) << true;
    QTest::newRow("smallest, in a corner") << QRect(QPoint(0, 0), smallest()) << false;
}

void TestWindowSize::sizeAndPlaceAreKept()
{
    QFETCH(QRect, place);
    QFETCH(bool, maximized);
    MainWindowRig rig;
    QVERIFY(rig.open());
    rig.window->setGeometry(place);
    QTRY_COMPARE(rig.window->geometry(), place);
    if (maximized) {
        rig.window->showMaximized();
        QTRY_VERIFY(rig.window->isMaximized());
    }
    rig.window->OnCloseButton();
    QTRY_VERIFY(!rig.window->isVisible());
    rig.close();

    // The next start, over the same settings.
    QVERIFY(rig.open());
    QCOMPARE(rig.window->isMaximized(), maximized);
    if (maximized) {
        QTRY_COMPARE(rig.window->geometry(), rig.window->screen()->availableGeometry());
        rig.window->showNormal();
    }
    QTRY_COMPARE(rig.window->geometry(), place);
}

void TestWindowSize::storedPlaceIsBroughtOntoTheScreen_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QRect>("expected");
    const QSize s = smallest();
    const QPoint centred((1920 - s.width()) / 2, (1080 - s.height()) / 2);
    QTest::newRow("none") << QByteArray() << QRect(centred, s);
    QTest::newRow("partly off the screen")
            << QByteArray("1200,600,1000,700") << QRect(920, 380, 1000, 700);
    QTest::newRow("on a screen that is gone")
            << QByteArray("5000,5000,1000,700") << QRect(460, 190, 1000, 700);
    QTest::newRow("larger than the screen")
            << QByteArray("0,0,2500,1500") << QRect(0, 0, 1920, 1080);
    QTest::newRow("smaller than the smallest")
            << QByteArray("100,100,300,200") << QRect(QPoint(100, 100), s);
    QTest::newRow("unreadable") << QByteArray("left,top") << QRect(centred, s);
    QTest::newRow("as a list") << QByteArray("300, 200, 1000, 700") << QRect(300, 200, 1000, 700);
}

void TestWindowSize::storedPlaceIsBroughtOntoTheScreen()
{
    QFETCH(QByteArray, stored);
    QFETCH(QRect, expected);
    MainWindowRig rig;
    QByteArray settings = "[General]\nUpdate=0\n";
    if (!stored.isEmpty())
        settings += "WindowPlace=" + stored + "\n";
    QVERIFY(rig.open(ProfileSession::defaultDataFolder(), settings));
    QTRY_COMPARE(rig.window->geometry(), expected);
}

QTEST_MAIN(TestWindowSize)
#include "tst_window_size.moc"
