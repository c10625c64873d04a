// The main window's preview shown as converted: the entry's plan from the window's own
// options, its bars measured on demand beside the window's thread and the crop box drawn.
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include "MainWindowRig.h"
#include "TestMedia.h"
#include "app/PicturePage.h"
#include "preview/ConvertedView.h"
#include "preview/PreviewPane.h"

class TestPreviewWindow : public QObject
{
    Q_OBJECT
private slots:
    void measuredBarsAreShownCropped();
};

void TestPreviewWindow::measuredBarsAreShownCropped()
{
    // A 320x240 frame holding a 320x180 picture between bars of 30 rows.
    const QString clip = TestMedia::make(QStringLiteral("letterboxed.mp4"),
                                         {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=4", "-vf",
                                          "pad=320:240:0:30:black", "-c:v", "libx264", "-preset",
                                          "veryfast", "-pix_fmt", "yuv420p"});
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    MainWindowRig rig;
    QVERIFY(rig.open());
    rig.window->OnProfileSelected(1);
    QVERIFY(rig.addFiles({clip}));
    CVideoFileListBox &list = *rig.window->sourceList();
    QTRY_VERIFY2(list.entryStatus(0).contains(QLatin1String("will")), qPrintable(list.entryStatus(0)));
    list.selectEntry(0);
    // Always: the bars are measured, and cropped.
    rig.window->picturePage()->cropBox()->setCurrentIndex(1);

    auto *asConverted = rig.window->findChild<QCheckBox *>(QStringLiteral("previewAsConverted"));
    QVERIFY(asConverted);
    QCOMPARE(asConverted->text(), QStringLiteral("Show as converted"));
    asConverted->click();
    ConvertedView *view = rig.window->preview().convertedView();
    QVERIFY(view->isVisible());
    // The bars as measured: the box keeps the whole picture and no more than the rows the
    // encoder's block size rounds it to.
    QTRY_VERIFY_WITH_TIMEOUT(!view->crop().isNull() && !view->converted().isNull(), 30000);
    const QRect box = view->crop();
    QVERIFY2(box.contains(QRect(0, 30, 320, 180)) && box.height() <= 188, qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    QTRY_COMPARE_WITH_TIMEOUT(view->converted().size(), box.size(), 10000);
    QCOMPARE(view->source().size(), QSize(320, 240));
    if (const QByteArray shot = qgetenv("CV_PREVIEW_SHOT"); !shot.isEmpty())
        QVERIFY(rig.window->grab().save(QString::fromLocal8Bit(shot)));
    rig.close();
}

QTEST_MAIN(TestPreviewWindow)
#include "tst_preview_window.moc"
