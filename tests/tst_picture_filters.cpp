// The picture's filters made by the real encoder from the command line, and read back from
// the outputs: turned and mirrored corners, colour gone, noise and sharpness moved the way
// asked; a filter converts a picture that would be copied; bad words are refused.
#include <QtTest>

#include <cmath>

#include "support/ProgramRun.h"
#include "support/TestMedia.h"

namespace {

// Both sides divide by four, so each quadrant is 80x48 and its middle falls on a whole pixel. They
// differ, so a quarter turn shows in the size as well as in the corners. The lavfi sources and the
// exact size below spell out 160x96 themselves and must change along with these.
constexpr int Width = 160;
constexpr int Height = 96;

// Red, green, blue and white quadrants: top left, top right, bottom left, bottom right.
QString quadrants()
{
    // Each quadrant is 80x48; 0.4 seconds at 25 frames a second makes ten frames.
    const QString side = QStringLiteral("s=%1x%2:d=0.4:r=25").arg(Width / 2).arg(Height / 2);
    // One arg() fills all four %1 places with the same size and length, which the stacking needs:
    // hstack wants equal heights and vstack equal widths. Green is asked for as lime, because
    // ffmpeg's "green" is only half bright and would fall short of the 180 that colourAt wants.
    return TestMedia::make(
            QStringLiteral("quadrants.mp4"),
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("color=red:%1[a];color=lime:%1[b];color=blue:%1[c];color=white:%1[d];"
                            "[a][b]hstack[t];[c][d]hstack[u];[t][u]vstack[out0]")
                     .arg(side),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
             QStringLiteral("yuv420p")});
}

// Converted with profile 1 (MP4, H.264) into a folder of the row's own.
QString convert(const QString &source, const QStringList &options, const QString &name)
{
    // The name must differ for each conversion: the folder is not emptied here, and a second MP4
    // left in it would make the result an empty string.
    const QString out = TestMedia::folder() + QStringLiteral("/out-") + name;
    QDir().mkpath(out);
    QStringList args{QStringLiteral("--convert"), QStringLiteral("--profile"), QStringLiteral("1"),
                     QStringLiteral("--output"), out};
    const ProgramRun::Run run = ProgramRun::run(args + options + QStringList{source});
    // A failed run is logged with both of its outputs and gives an empty path, which the callers
    // test for before they decode anything.
    if (run.code != 0) {
        qWarning() << run.err << run.out;
        return {};
    }
    const QStringList made = QDir(out).entryList({QStringLiteral("*.mp4")}, QDir::Files);
    // Exactly one MP4 counts as success; none, or more than one, gives an empty path too.
    return made.size() == 1 ? out + QLatin1Char('/') + made.first() : QString();
}

// The first frame (or the first `frames`) decoded to a pixel format.
QByteArray frames(const QString &path, const QString &pixelFormat, int count = 1)
{
    // The exit code is not looked at, so a failed decode shows as too few bytes. Frames lie back
    // to back with no header: at 160x96 one takes 46080 bytes in rgb24 and 15360 in gray.
    QByteArray raw;
    TestMedia::run(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                    QStringLiteral("-frames:v"), QString::number(count), QStringLiteral("-f"),
                    QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), pixelFormat,
                    QStringLiteral("-")},
                   &raw);
    return raw;
}

QSize sizeOf(const QString &path)
{
    // A width or height absent from the probe reads as 0, so it fails the comparison with the
    // expected size.
    const QJsonObject video = TestMedia::firstStream(TestMedia::probe(path), QStringLiteral("video"));
    return {video.value(QStringLiteral("width")).toInt(), video.value(QStringLiteral("height")).toInt()};
}

// The colour at the middle of a quadrant (0 top left, 1 top right, 2 bottom left, 3 bottom
// right) as the letter of the nearest of the four.
char colourAt(const QByteArray &rgb, QSize size, int quadrant)
{
    // The middle is far from the seams, where subsampled chroma and compression mix neighbouring
    // colours. For quadrant 3 of 160x96: x = 40 + 80 = 120, y = 24 + 48 = 72, so the pixel starts
    // at byte (72 * 160 + 120) * 3 = 34920.
    const int x = size.width() / 4 + (quadrant % 2) * size.width() / 2;
    const int y = size.height() / 4 + (quadrant / 2) * size.height() / 2;
    const qsizetype at = (qsizetype(y) * size.width() + x) * 3;
    // A short or empty decode answers '?', which matches no expected corner, instead of reading
    // past the end.
    if (at + 2 >= rgb.size())
        return '?';
    const int r = uchar(rgb[at]), g = uchar(rgb[at + 1]), b = uchar(rgb[at + 2]);
    // The limits leave room for what lossy coding and the trip through YUV do to pure colours.
    // They don't overlap, so the order of the tests doesn't matter, and a colour between them ends
    // as '?'.
    if (r > 200 && g > 200 && b > 200)
        return 'W';
    if (r > 180 && g < 80 && b < 80)
        return 'R';
    if (g > 180 && r < 80 && b < 80)
        return 'G';
    if (b > 180 && r < 80 && g < 80)
        return 'B';
    return '?';
}

// Mean of |a - b| over the luma of consecutive gray frames.
double frameToFrame(const QByteArray &gray, int pixels)
{
    // The whole-number division drops an incomplete last frame.
    const int count = int(gray.size() / pixels);
    double sum = 0;
    for (int f = 1; f < count; ++f) {
        // The casts matter: where char is signed, a luma of 200 would read as -56 and spoil the
        // difference.
        for (int i = 0; i < pixels; ++i)
            sum += std::abs(uchar(gray[f * pixels + i]) - uchar(gray[(f - 1) * pixels + i]));
    }
    // Eight frames give seven differences for each pixel. With fewer than two frames there is
    // nothing to compare, and the answer is 0 instead of a division by zero.
    return count > 1 ? sum / (double(count - 1) * pixels) : 0;
}

// Mean of |a - its right neighbour| over one gray frame: how much fine detail it holds.
double edges(const QByteArray &gray, QSize size)
{
    // Only the first frame's bytes are read, even when the buffer holds more. Each row has one
    // pair fewer than pixels: 159 * 96 = 15264 pairs at 160x96.
    double sum = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 1; x < size.width(); ++x)
            sum += std::abs(uchar(gray[y * size.width() + x]) - uchar(gray[y * size.width() + x - 1]));
    }
    return sum / (double(size.width() - 1) * size.height());
}

} // namespace

// The turning, grey and strength tests convert a clip and judge the decoded pixels; the last two
// ask for --print-commands and judge the text and exit code. Rows come from the _data slot of the
// same name, which Qt Test pairs with its test.
class TestPictureFilters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip here skips the whole class, not just this function.
        if (TestMedia::run(QStringLiteral("ffmpeg"), {QStringLiteral("-version")}) != 0)
            QSKIP("ffmpeg is not installed");
        QVERIFY2(!quadrants().isEmpty(), qPrintable(TestMedia::lastError()));
    }

    void turnsAndMirrors_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("corners"); // top left, top right, bottom left, bottom right
        // Clockwise, the bottom left corner comes to the top left and the top left goes to the top
        // right: RGBW becomes BRWG, and width and height change places.
        QTest::newRow("90") << QStringList{"--rotate", "90"} << QSize(Height, Width) << QByteArray("BRWG");
        QTest::newRow("180") << QStringList{"--rotate", "180"} << QSize(Width, Height) << QByteArray("WBGR");
        QTest::newRow("270") << QStringList{"--rotate", "270"} << QSize(Height, Width) << QByteArray("GWRB");
        QTest::newRow("horizontal") << QStringList{"--flip", "horizontal"} << QSize(Width, Height)
                                    << QByteArray("GRWB");
        QTest::newRow("vertical") << QStringList{"--flip", "vertical"} << QSize(Width, Height)
                                  << QByteArray("BWRG");
        // The turn first, then the mirror: clockwise gives BRWG, mirrored left to right.
        QTest::newRow("90 and horizontal") << QStringList{"--rotate", "90", "--flip", "horizontal"}
                                           << QSize(Height, Width) << QByteArray("RBGW");
        // An exact size turns with the picture: the encoder is not asked to squash it back.
        QTest::newRow("90 at an exact size") << QStringList{"--rotate", "90", "--resolution", "160x96"}
                                             << QSize(Height, Width) << QByteArray("BRWG");
    }

    void turnsAndMirrors()
    {
        QFETCH(QStringList, options);
        QFETCH(QSize, size);
        QFETCH(QByteArray, corners);
        const QString out = convert(quadrants(), options, QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(!out.isEmpty());
        // The size is checked first because colourAt works out its byte positions from the
        // expected size; with another one it would sample the wrong places.
        QCOMPARE(sizeOf(out), size);
        const QByteArray rgb = frames(out, QStringLiteral("rgb24"));
        QByteArray seen;
        for (int q = 0; q < 4; ++q)
            seen += colourAt(rgb, size, q);
        QCOMPARE(seen, corners);
    }

    void greyTakesTheColourOut()
    {
        const QString out = convert(quadrants(), {QStringLiteral("--grayscale")}, QStringLiteral("grey"));
        QVERIFY(!out.isEmpty());
        // In yuv444p all three planes are full size, luma first, so everything after the first
        // 15360 bytes is chroma.
        const QByteArray yuv = frames(out, QStringLiteral("yuv444p"));
        const int plane = Width * Height;
        QCOMPARE(yuv.size(), qsizetype(3 * plane));
        int furthest = 0;
        // Chroma without colour is 128; the few steps allowed below are for rounding and lossy
        // coding.
        for (int i = plane; i < 3 * plane; ++i)
            furthest = std::max(furthest, std::abs(uchar(yuv[i]) - 128));
        QVERIFY2(furthest <= 3, qPrintable(QStringLiteral("chroma %1 from neutral").arg(furthest)));
        // The picture is still there: the quadrants' brightness differs.
        QVERIFY(std::abs(uchar(yuv[0]) - uchar(yuv[plane - 1])) > 50);
    }

    void denoiseAndSharpen_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("option");
        // It also picks the measure: true compares frame with frame, false neighbour with
        // neighbour.
        QTest::addColumn<bool>("lower"); // the measure goes down, else up
        // A still picture under noise that changes from frame to frame: denoised, frames differ less.
        QTest::newRow("denoise") << "smptebars=s=160x96:d=0.6:r=25,noise=alls=30:allf=t+u" << "--denoise" << true;
        // A soft picture: sharpened, neighbours differ more.
        QTest::newRow("sharpen") << "testsrc2=s=160x96:d=0.6:r=25,gblur=sigma=1.5" << "--sharpen" << false;
    }

    void denoiseAndSharpen()
    {
        QFETCH(QString, source);
        QFETCH(QString, option);
        QFETCH(bool, lower);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The low CRF keeps the noise and fine detail in the clip; a coarser encode would smooth
        // away what the filters are measured on.
        const QString clip = TestMedia::make(tag + QStringLiteral(".mp4"),
                                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                                              QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-crf"),
                                              QStringLiteral("10"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
        QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
        // Without --no-copy this clip could be copied, and the comparison would then include the
        // loss of one more encode on the filtered side only.
        const QString plain = convert(clip, {QStringLiteral("--no-copy")}, tag + QStringLiteral("-plain"));
        const QString filtered = convert(clip, {option, QStringLiteral("strong")}, tag + QStringLiteral("-strong"));
        QVERIFY(!plain.isEmpty() && !filtered.isEmpty());
        const QSize size(Width, Height);
        const auto measure = [&](const QString &path) {
            const QByteArray gray = frames(path, QStringLiteral("gray"), 8);
            return lower ? frameToFrame(gray, Width * Height) : edges(gray, size);
        };
        const double before = measure(plain), after = measure(filtered);
        const QString said = QStringLiteral("%1 without, %2 with").arg(before).arg(after);
        qInfo("%s: %s", QTest::currentDataTag(), qPrintable(said));
        // The measure must move by more than a fifth: from 10, denoising has to get below 8 and
        // sharpening above 12.
        QVERIFY2(lower ? after < before * 0.8 : after > before * 1.2, qPrintable(said));
    }

    // A picture that fits the profile is copied; any filter makes it converted, with that
    // filter in the chain.
    void filterForcesConversion_data()
    {
        QTest::addColumn<QStringList>("options");
        // An empty chain means the picture is expected to be copied. The leading -vf and the
        // closing space pin both ends, so a chain with an extra filter or a longer last value
        // doesn't match.
        QTest::addColumn<QString>("chain");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("denoise") << QStringList{"--denoise", "light"} << "-vf hqdn3d=2:1.5:3:2.25 ";
        QTest::newRow("sharpen") << QStringList{"--sharpen", "medium"} << "-vf unsharp=5:5:1.0 ";
        QTest::newRow("turn") << QStringList{"--rotate", "180"} << "-vf hflip,vflip ";
        QTest::newRow("mirror") << QStringList{"--flip", "vertical"} << "-vf vflip ";
        QTest::newRow("grey") << QStringList{"--grayscale"} << "-vf hue=s=0 ";
        // The options are given in the reverse of the expected order, so the chain can't simply
        // follow the command line.
        QTest::newRow("in order") << QStringList{"--grayscale", "--flip", "horizontal", "--rotate", "270",
                                                 "--sharpen", "light", "--denoise", "strong"}
                                  << "-vf hqdn3d=8:6:12:9,unsharp=5:5:0.5,transpose=cclock,hflip,hue=s=0 ";
    }

    void filterForcesConversion()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, chain);
        const ProgramRun::Run run = ProgramRun::run(QStringList{"--print-commands", "--profile", "1", "--output",
                                                                TestMedia::folder()} +
                                                    options + QStringList{quadrants()});
        QCOMPARE(run.code, 0);
        // This checks both ways: the copy must appear without a filter and must be absent with
        // one.
        QCOMPARE(run.out.contains(QLatin1String("-vcodec copy")), chain.isEmpty());
        if (!chain.isEmpty()) {
            QVERIFY2(run.out.contains(QLatin1String("-vcodec libx264")), qPrintable(run.out));
            QVERIFY2(run.out.contains(chain), qPrintable(run.out));
        }
    }

    void badWordsAreRefused_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("said");
        QTest::newRow("crop") << QStringList{"--crop", "wide"} << "--crop takes none, auto, always or TOP:BOTTOM:LEFT:RIGHT";
        QTest::newRow("crop sides") << QStringList{"--crop", "1:2:3"} << "--crop takes";
        // Four numbers, as the form asks, so only the negative one can be refused.
        QTest::newRow("crop below zero") << QStringList{"--crop", "0:0:-2:0"} << "--crop takes";
        QTest::newRow("interlacing") << QStringList{"--interlacing", "yes"} << "--interlacing takes auto, off, deinterlace or detelecine";
        QTest::newRow("denoise") << QStringList{"--denoise", "max"} << "--denoise takes off, light, medium or strong";
        QTest::newRow("sharpen") << QStringList{"--sharpen", "2"} << "--sharpen takes off, light, medium or strong";
        QTest::newRow("rotate") << QStringList{"--rotate", "45"} << "--rotate takes 90, 180 or 270";
        QTest::newRow("rotate 0") << QStringList{"--rotate", "0"} << "--rotate takes 90, 180 or 270";
        QTest::newRow("flip") << QStringList{"--flip", "both"} << "--flip takes horizontal or vertical";
    }

    void badWordsAreRefused()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, said);
        // The source is a good clip, so the word under test is the only thing wrong with the
        // command.
        const ProgramRun::Run run = ProgramRun::run(QStringList{"--print-commands", "--profile", "1", "--output",
                                                                TestMedia::folder()} +
                                                    options + QStringList{quadrants()});
        QCOMPARE(run.code, 2);
        // Part of the message is enough, which lets rows give only its beginning.
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
    }
};

// The guiless main makes a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPictureFilters)
#include "tst_picture_filters.moc"
