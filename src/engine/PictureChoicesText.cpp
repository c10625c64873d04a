/*
 * Turns the picture choices into name and word pairs and back. One word list per enum serves both
 * directions: fields() indexes it by the enum's value, set() searches it and casts the index found
 * back to the enum. Rotation, grayscale and a custom crop have no enum list and are written and
 * read by their own code. The lists hold their words in the enum's order, so a value added to an
 * enum or moved in it needs the same change here.
 */
#include "engine/PictureChoicesText.h"

#include <QStringList>

namespace {

using P = PictureChoices;

// Custom has no word here: its value, 3, lies past the end of this list, so cropWord() handles it
// before any lookup.
const QStringList &cropWords()
{
    static const QStringList words{QStringLiteral("none"), QStringLiteral("auto"), QStringLiteral("always")};
    return words;
}

const QStringList &interlacingWords()
{
    static const QStringList words{QStringLiteral("auto"), QStringLiteral("off"),
                                   QStringLiteral("deinterlace"), QStringLiteral("detelecine")};
    return words;
}

const QStringList &strengthWords()
{
    static const QStringList words{QStringLiteral("off"), QStringLiteral("light"),
                                   QStringLiteral("medium"), QStringLiteral("strong")};
    return words;
}

const QStringList &flipWords()
{
    static const QStringList words{QStringLiteral("none"), QStringLiteral("horizontal"),
                                   QStringLiteral("vertical")};
    return words;
}

QString cropWord(const P &p)
{
    if (p.crop != P::Crop::Custom)
        return cropWords().at(int(p.crop));
    return QStringLiteral("%1:%2:%3:%4").arg(p.cropTop).arg(p.cropBottom).arg(p.cropLeft).arg(p.cropRight);
}

// Four whole numbers of pixels, none below zero.
bool setCustomCrop(const QString &word, P &p)
{
    // Empty parts are kept by the split, so "10::0:0" still gives four parts and is refused at the
    // number check below.
    const QStringList parts = word.split(QLatin1Char(':'));
    if (parts.size() != 4)
        return false;
    // Gathered apart first, so that a bad fourth number leaves the choices untouched.
    int sides[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        sides[i] = parts.at(i).toInt(&ok);
        if (!ok || sides[i] < 0 || sides[i] > 100000)
            return false;
    }
    p.crop = P::Crop::Custom;
    p.cropTop = sides[0];
    p.cropBottom = sides[1];
    p.cropLeft = sides[2];
    p.cropRight = sides[3];
    return true;
}

// The index of the word is the enum's value: "medium" is found at 2 and becomes Strength::Medium.
// The match is exact, so the caller passes the word already trimmed and in lower case.
template<typename E>
bool setFrom(const QStringList &words, const QString &word, E &value)
{
    const qsizetype index = words.indexOf(word);
    if (index < 0)
        return false;
    value = E(index);
    return true;
}

} // namespace

namespace PictureChoicesText {

QList<std::pair<QString, QString>> fields(const PictureChoices &p)
{
    return {{QLatin1String(Crop), cropWord(p)},
            {QLatin1String(Interlacing), interlacingWords().at(int(p.interlacing))},
            {QLatin1String(Denoise), strengthWord(p.denoise)},
            {QLatin1String(Sharpen), strengthWord(p.sharpen)},
            {QLatin1String(Rotate), QString::number(p.rotate)},
            {QLatin1String(Flip), flipWords().at(int(p.flip))},
            {QLatin1String(Grayscale), p.grayscale ? QStringLiteral("yes") : QStringLiteral("no")}};
}

bool set(const QString &name, const QString &given, PictureChoices &p)
{
    // Only the word is forgiven its case and outer spaces; the name must match exactly.
    const QString word = given.trimmed().toLower();
    if (name == QLatin1String(Crop)) {
        // A colon alone marks a custom crop, since none of the crop words holds one.
        if (word.contains(QLatin1Char(':')))
            return setCustomCrop(word, p);
        return setFrom(cropWords(), word, p.crop);
    }
    if (name == QLatin1String(Interlacing))
        return setFrom(interlacingWords(), word, p.interlacing);
    if (name == QLatin1String(Denoise))
        return setFrom(strengthWords(), word, p.denoise);
    if (name == QLatin1String(Sharpen))
        return setFrom(strengthWords(), word, p.sharpen);
    if (name == QLatin1String(Flip))
        return setFrom(flipWords(), word, p.flip);
    if (name == QLatin1String(Rotate)) {
        // Compared as text, so "090" or "+90" is refused although toInt() would read both as 90.
        static const QStringList turns{QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"),
                                       QStringLiteral("270")};
        if (!turns.contains(word))
            return false;
        p.rotate = word.toInt();
        return true;
    }
    if (name == QLatin1String(Grayscale)) {
        // Checked before assigning, or any unknown word would count as "no".
        if (word != QLatin1String("yes") && word != QLatin1String("no"))
            return false;
        p.grayscale = word == QLatin1String("yes");
        return true;
    }
    return false;
}

QString accepted(const QString &name)
{
    const auto either = [](QStringList words, const QString &last) {
        return words.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
    };
    if (name == QLatin1String(Crop))
        return either(cropWords(), QStringLiteral("TOP:BOTTOM:LEFT:RIGHT in pixels"));
    // The lists of four are split into three and the last, which goes after "or".
    if (name == QLatin1String(Interlacing))
        return either(interlacingWords().first(3), interlacingWords().last());
    if (name == QLatin1String(Denoise) || name == QLatin1String(Sharpen))
        return either(strengthWords().first(3), strengthWords().last());
    if (name == QLatin1String(Rotate))
        return QStringLiteral("90, 180 or 270");
    if (name == QLatin1String(Flip))
        return QStringLiteral("horizontal or vertical");
    // Reached for grayscale, and also for a name that is none of the parts.
    return QStringLiteral("yes or no");
}

QString strengthWord(PictureChoices::Strength strength)
{
    return strengthWords().at(int(strength));
}

} // namespace PictureChoicesText
