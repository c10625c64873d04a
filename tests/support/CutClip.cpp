/*
 * Builds a synthetic test clip with ffmpeg, and decodes files back into raw bytes to measure which
 * source frame or moment they hold. The picture functions take single entries of the list frames()
 * returns and index them directly, without checking their size, so a frame must be a full luma
 * plane, two halves wide. soundSourceTime() compares two sample lists from sound(), one for the
 * output and one for the source. Nothing is kept between calls.
 */
#include "CutClip.h"

#include <cmath>
#include <cstring>

#include "TestMedia.h"

namespace CutClip {

namespace {

constexpr int SampleRate = 48000;

QByteArray ffmpegOut(const QStringList &args)
{
    QByteArray out;
    // A failed run discards any partial output, so frames() and sound() give empty lists.
    if (TestMedia::run(QStringLiteral("ffmpeg"), args, &out) != 0)
        return {};
    return out;
}

} // namespace

QString make(const QString &fileName, double seconds)
{
    const QString length = QString::number(seconds);
    // The noise is drawn at 16x12 and enlarged four times without smoothing, giving blocks of 4x4
    // pixels; hstack then puts the grey half to its right.
    return TestMedia::make(
            fileName,
            {"-f", "lavfi", "-i",
             // Blocks of noise of their own in every frame: neighbouring frames look nothing
             // alike, even after an encoder has blurred them.
             QStringLiteral(
                     "nullsrc=s=%1x%2:r=%3:d=%4,format=gray,"
                     "geq=lum='255*mod(abs(sin(X*12.9898+Y*78.233+N*37.719))*43758.5453\\,1)',"
                     "scale=%5:%6:flags=neighbor,format=yuv420p")
                     .arg(HalfWidth / 4)
                     .arg(Height / 4)
                     .arg(Fps)
                     .arg(length)
                     .arg(HalfWidth)
                     .arg(Height),
             "-f", "lavfi", "-i",
             QStringLiteral("color=c=gray:s=%1x%2:r=%3:d=%4,geq=lum='mod(N*2\\,256)':cb=128:cr=128")
                     .arg(HalfWidth)
                     .arg(Height)
                     .arg(Fps)
                     .arg(length),
             "-f", "lavfi", "-i",
             QStringLiteral("anoisesrc=c=pink:seed=7:a=0.3:r=%1:d=%2").arg(SampleRate).arg(length),
             "-filter_complex", "[0:v][1:v]hstack,format=yuv420p[v]", "-map", "[v]", "-map", "2",
             "-c:v", "libx264", "-preset", "veryfast", "-g", "50", "-keyint_min", "50",
             "-sc_threshold", "0", "-bf", "2", "-threads", "1", "-c:a", "aac", "-b:a", "192k"});
}

QList<QByteArray> frames(const QString &path)
{
    // The luma plane as stored, every frame as decoded: no range conversion, no frame made
    // up or dropped to fill a rate.
    const QByteArray raw = ffmpegOut({"-v", "error", "-i", path, "-fps_mode", "passthrough", "-f",
                                      "rawvideo", "-pix_fmt", "yuv420p", "-"});
    const int luma = 2 * HalfWidth * Height;
    // In yuv420p the two chroma planes add half the luma size: 6144 bytes of luma make a frame of
    // 9216. The loop steps by the whole frame but keeps only the luma, and drops an incomplete
    // frame at the end.
    const int size = luma * 3 / 2;
    QList<QByteArray> list;
    for (qsizetype at = 0; at + size <= raw.size(); at += size)
        list << raw.mid(at, luma);
    return list;
}

int counter(const QByteArray &frame)
{
    // The flat half away from its edges, where the encoder leaves it flat.
    double sum = 0;
    int count = 0;
    for (int y = 8; y < Height - 8; ++y) {
        for (int x = HalfWidth + 8; x < 2 * HalfWidth - 8; ++x) {
            // Without the cast, levels above 127 would count as negative where char is signed.
            sum += uchar(frame.at(y * 2 * HalfWidth + x));
            ++count;
        }
    }
    // Halving undoes the doubling in make(): a mean of 74.3 gives 37. Frame 128 wraps round to
    // level 0 and reads as 0 again.
    return int(std::lround(sum / count / 2));
}

double patternDistance(const QByteArray &a, const QByteArray &b)
{
    double sum = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < HalfWidth; ++x)
            sum += std::abs(int(uchar(a.at(y * 2 * HalfWidth + x))) -
                            int(uchar(b.at(y * 2 * HalfWidth + x))));
    }
    return sum / (HalfWidth * Height);
}

QVector<float> sound(const QString &path)
{
    const QByteArray raw = ffmpegOut({"-v", "error", "-i", path, "-vn", "-ac", "1", "-ar",
                                      QString::number(SampleRate), "-f", "f32le", "-"});
    QVector<float> samples(raw.size() / qsizetype(sizeof(float)));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    return samples;
}

double soundSourceTime(const QVector<float> &samples, double at, const QVector<float> &source,
                       double near)
{
    const qsizetype window = SampleRate / 25;
    const qsizetype from = qsizetype(at * SampleRate);
    if (from < 0 || from + window > samples.size())
        return -1;
    // The best match of the window within 60 ms of where it should be, by normalised
    // correlation: noise matches itself at one place only.
    const qsizetype reach = SampleRate * 60 / 1000;
    const qsizetype centre = qsizetype(near * SampleRate);
    double best = -2;
    qsizetype bestAt = -1;
    // With near at 2.0 the starts tried run from 93120 to 98880; close to either end of the source
    // the range is cut short.
    for (qsizetype s = std::max<qsizetype>(0, centre - reach);
         s <= centre + reach && s + window <= source.size(); ++s) {
        double cross = 0, own = 0, other = 0;
        for (qsizetype i = 0; i < window; ++i) {
            const double a = samples.at(from + i);
            const double b = source.at(s + i);
            cross += a * b;
            own += a * a;
            other += b * b;
        }
        // Dividing by both energies makes the score independent of loudness; the small term avoids
        // a division by zero on silence, which then scores 0.
        const double score = cross / std::sqrt(own * other + 1e-12);
        if (score > best) {
            best = score;
            bestAt = s;
        }
    }
    // When no start could be tried, best is still -2, so this gives -1 too.
    return best > 0.5 ? double(bestAt) / SampleRate : -1;
}

} // namespace CutClip
