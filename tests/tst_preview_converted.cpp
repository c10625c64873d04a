// The preview's frame as converted: made by the real encoder from the entry's plan (crop,
// turn), shown beside the source's frame with the crop box over it, without holding up the
// window's thread.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>

#include "PlanFixtures.h"
#include "TestMedia.h"
#include "app/PreviewPlan.h"
#include "preview/ConvertedView.h"
#include "preview/PreviewPane.h"
#include "sources/MediaFacts.h"

namespace {

// A 320x240 frame holding a 320x180 picture between bars of 30 rows.
QString letterboxed()
{
    return TestMedia::make(QStringLiteral("letterboxed.mp4"),
                           {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=4", "-vf",
                            "pad=320:240:0:30:black", "-c:v", "libx264", "-preset", "veryfast",
                            "-pix_fmt", "yuv420p"});
}

// The window's preview controls, with "Show as converted", and one entry planned with the
// device profile and the picture choices of the test.
struct ConvertedRig
{
    QWidget host;
    QWidget *picture = new QWidget(&host);
    QPushButton *play = new QPushButton(QStringLiteral("play"), &host);
    QPushButton *stop = new QPushButton(QStringLiteral("stop"), &host);
    QSlider *slider = new QSlider(Qt::Horizontal, &host);
    QLabel *time = new QLabel(&host);
    QCheckBox *asConverted = new QCheckBox(QStringLiteral("Show as converted"), picture);
    BatchSource source;
    ConversionSettings settings = PlanFixtures::deviceSettings();
    std::unique_ptr<PreviewPane> pane;

    ConvertedRig(const QString &path, const QString &encoder)
        : source{path, 0, MediaFacts::probe(path)}
    {
        settings.strEncoderPath = encoder;
        host.resize(480, 300);
        picture->setGeometry(0, 0, 480, 240);
        play->setGeometry(0, 250, 40, 24);
        stop->setGeometry(45, 250, 40, 24);
        slider->setGeometry(90, 250, 300, 24);
        time->setGeometry(400, 250, 70, 24);
        play->setCheckable(true);
        PreviewPane::SourceList list{[] { return 1; }, [] { return 0; },
                                     [this](int) { return source.path; }};
        list.converted = [this](int) { return PreviewPlan::of(source, settings); };
        pane = std::make_unique<PreviewPane>(
                PreviewPane::Controls{picture, play, stop, slider, time, nullptr, nullptr, asConverted},
                std::move(list));
        host.show();
    }

    ConvertedView *view() const { return pane->convertedView(); }
};

QString encoder()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

} // namespace

class TestPreviewConverted : public QObject
{
    Q_OBJECT
private slots:
    void frameAsConverted_data();
    void frameAsConverted();
    void optionChangeRedraws();
    void toggleSwitchesBack();
};

void TestPreviewConverted::frameAsConverted_data()
{
    QTest::addColumn<PictureChoices::Crop>("crop");
    QTest::addColumn<int>("rotate");
    QTest::addColumn<QSize>("converted");
    QTest::addColumn<QRect>("box");
    QTest::newRow("bars cropped") << PictureChoices::Crop::Custom << 0 << QSize(320, 180) << QRect(0, 30, 320, 180);
    QTest::newRow("turned a quarter") << PictureChoices::Crop::None << 90 << QSize(240, 320) << QRect();
    QTest::newRow("cropped and turned") << PictureChoices::Crop::Custom << 270 << QSize(180, 320)
                                        << QRect(0, 30, 320, 180);
}

void TestPreviewConverted::frameAsConverted()
{
    QFETCH(PictureChoices::Crop, crop);
    QFETCH(int, rotate);
    QFETCH(QSize, converted);
    QFETCH(QRect, box);
    if (encoder().isEmpty())
        QSKIP("ffmpeg is not installed");
    const QString path = letterboxed();
    QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));

    ConvertedRig rig(path, encoder());
    rig.settings.picture.crop = crop;
    rig.settings.picture.cropTop = 30;
    rig.settings.picture.cropBottom = 30;
    rig.settings.picture.rotate = rotate;
    QVERIFY(!rig.view()->isVisible());

    // The encoder runs beside the window's thread: the click returns at once, nothing made yet.
    QElapsedTimer clock;
    clock.start();
    rig.asConverted->click();
    QVERIFY(clock.elapsed() < 100);
    QVERIFY(rig.view()->isVisible());
    QVERIFY(rig.pane->convertedFrame().isBusy());
    QVERIFY(rig.view()->converted().isNull());

    QTRY_VERIFY_WITH_TIMEOUT(!rig.view()->converted().isNull(), 20000);
    QCOMPARE(rig.view()->source().size(), QSize(320, 240));
    QCOMPARE(rig.view()->converted().size(), converted);
    QCOMPARE(rig.view()->crop(), box);
    if (!box.isNull()) {
        // The box lies over the source's frame where the bars end, in the pane's scale.
        const QRect shown = rig.view()->sourceArea();
        const QRect drawn = rig.view()->cropArea();
        QVERIFY(shown.contains(drawn));
        QCOMPARE(drawn.width(), shown.width());
        QVERIFY(qAbs(drawn.top() - shown.top() - shown.height() / 8) <= 1);
    }
    if (const QByteArray shot = qgetenv("CV_PREVIEW_SHOT"); !shot.isEmpty() && rotate == 0)
        QVERIFY(rig.host.grab().save(QString::fromLocal8Bit(shot)));
}

void TestPreviewConverted::optionChangeRedraws()
{
    if (encoder().isEmpty())
        QSKIP("ffmpeg is not installed");
    const QString path = letterboxed();
    QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));
    ConvertedRig rig(path, encoder());
    rig.settings.picture.crop = PictureChoices::Crop::Custom;
    rig.settings.picture.cropTop = 30;
    rig.settings.picture.cropBottom = 30;
    rig.asConverted->click();
    QTRY_COMPARE_WITH_TIMEOUT(rig.view()->converted().size(), QSize(320, 180), 20000);

    // A turn chosen while it is shown: the frame is made again with its sides swapped.
    rig.settings.picture.rotate = 90;
    rig.pane->redrawConverted();
    QVERIFY(rig.pane->convertedFrame().isBusy());
    QTRY_COMPARE_WITH_TIMEOUT(rig.view()->converted().size(), QSize(180, 320), 20000);
}

void TestPreviewConverted::toggleSwitchesBack()
{
    if (encoder().isEmpty())
        QSKIP("ffmpeg is not installed");
    const QString path = letterboxed();
    QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));
    ConvertedRig rig(path, encoder());
    rig.asConverted->click();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.view()->converted().isNull(), 20000);
    // Nothing done to the picture: as converted it is the source's frame.
    QCOMPARE(rig.view()->converted().size(), QSize(320, 240));
    rig.asConverted->click();
    QVERIFY(!rig.view()->isVisible());
    // Hidden, it is not made again.
    rig.pane->redrawConverted();
    QVERIFY(!rig.pane->convertedFrame().isBusy());
}

QTEST_MAIN(TestPreviewConverted)
#include "tst_preview_converted.moc"
