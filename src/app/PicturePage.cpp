/*
 * Builds a page of widgets at fixed places and translates between their rows and a PictureChoices
 * value. The constructor makes the widgets, setChoices() writes a value into them and choices()
 * reads one back. A change in a widget runs tell(), which opens or closes the four crop numbers
 * and then emits choicesChanged(), unless m_showing says that setChoices() is at work. Rows are
 * tied to values by position, through CropRows and Turns or by a cast to an enum, so the order of
 * the items in the constructor is part of the logic.
 */
#include "app/PicturePage.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>

#include "platform/DialogUnits.h"
#include "profiles/OptionPageLayout.h"

namespace {

using P = PictureChoices;

// The crop box's rows in the order shown, each with the choice it stands for.
constexpr P::Crop CropRows[] = {P::Crop::Automatic, P::Crop::Always, P::Crop::None, P::Crop::Custom};
// The Turn box's rows in degrees, row 2 being 180. It must stay in step with the items given to
// m_turn.
constexpr int Turns[] = {0, 90, 180, 270};

// In dialog units: where each column's labels and boxes begin.
constexpr int LeftColumn = 8;
constexpr int LeftBoxes = 56;
constexpr int RightColumn = 126;
constexpr int RightBoxes = 164;

// A crop that is not in CropRows gives row 2, which is None.
int rowOf(P::Crop crop)
{
    for (int row = 0; row < 4; ++row) {
        if (CropRows[row] == crop)
            return row;
    }
    return 2;
}

// Qt gives row -1 for a box with no current item; it is read as row 0, so the result can index a
// table. The box must hold at least one item, or std::clamp gets an upper bound below its lower
// one.
int clampedRow(const QComboBox *box)
{
    return std::clamp(box->currentIndex(), 0, box->count() - 1);
}

} // namespace

PicturePage::PicturePage(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(caption());
    const QStringList strengths{QStringLiteral("Off"), QStringLiteral("Light"), QStringLiteral("Medium"),
                                QStringLiteral("Strong")};
    // Two columns: what is cut and how fields are made whole on the left, the filters on the right.
    m_crop = addBox(QStringLiteral("Crop:"), LeftColumn, 9,
                    {QStringLiteral("Automatic"), QStringLiteral("Always"), QStringLiteral("None"),
                     QStringLiteral("Custom")},
                    QStringLiteral("Automatic: black bars are cut off where the picture is converted anyway.\n"
                                   "Always: they are cut off, converting the picture.\n"
                                   "Custom: the pixels given off each side."));
    const QString sideNames[] = {QStringLiteral("Top"), QStringLiteral("Bottom"), QStringLiteral("Left"),
                                 QStringLiteral("Right")};
    // An arrow for the side each number takes off: the boxes are too narrow for its name.
    const QString arrows[] = {QStringLiteral("\u2191\u2009"), QStringLiteral("\u2193\u2009"), QStringLiteral("\u2190\u2009"),
                              QStringLiteral("\u2192\u2009")};
    // The sides run top, bottom, left, right here, in choices() and in setChoices(). They fill two
    // rows of two: side 3 (right) lands at x = 56 + 35 = 91, y = 26 + 15 = 41.
    for (int side = 0; side < 4; ++side) {
        m_sides[side] = new QSpinBox(this);
        m_sides[side]->setRange(0, 9999);
        m_sides[side]->setPrefix(arrows[side]);
        m_sides[side]->setGeometry(DialogUnits::rect(LeftBoxes + (side % 2) * 35, 26 + (side / 2) * 15, 33, 13));
        m_sides[side]->setButtonSymbols(QAbstractSpinBox::NoButtons);
        m_sides[side]->setToolTip(QStringLiteral("%1: pixels cut off").arg(sideNames[side]));
        m_sides[side]->setAccessibleName(sideNames[side]);
        connect(m_sides[side], &QSpinBox::valueChanged, this, &PicturePage::tell);
    }
    m_interlacing = addBox(QStringLiteral("Interlacing:"), LeftColumn, 59,
                           {QStringLiteral("Automatic"), QStringLiteral("Off"), QStringLiteral("Deinterlace"),
                            QStringLiteral("Detelecine")},
                           QStringLiteral("Automatic: interlaced pictures are made whole and film brought back\n"
                                          "to its own rate, as the picture shows it. Off: left as it is."));
    m_grey = new QCheckBox(QStringLiteral("Grey"), this);
    m_grey->setGeometry(DialogUnits::rect(LeftColumn, 78, 100, 12));
    m_grey->setToolTip(QStringLiteral("The colour taken out of the picture."));
    connect(m_grey, &QCheckBox::toggled, this, &PicturePage::tell);

    m_denoise = addBox(QStringLiteral("Denoise:"), RightColumn, 9, strengths,
                       QStringLiteral("Grain and noise smoothed away; stronger also softens detail."));
    m_sharpen = addBox(QStringLiteral("Sharpen:"), RightColumn, 26, strengths,
                       QStringLiteral("Edges made crisper; stronger also brings out noise."));
    m_turn = addBox(QStringLiteral("Turn:"), RightColumn, 43,
                    {QStringLiteral("None"), QStringLiteral("90°"), QStringLiteral("180°"), QStringLiteral("270°")},
                    QStringLiteral("Turned clockwise."));
    m_mirror = addBox(QStringLiteral("Mirror:"), RightColumn, 60,
                      {QStringLiteral("None"), QStringLiteral("Horizontal"), QStringLiteral("Vertical")},
                      QStringLiteral("Horizontal: left and right swapped. Vertical: top and bottom."));
    // The widgets must all exist by now: the change of row runs tell(), which goes on to read the
    // other boxes through choices().
    m_crop->setCurrentIndex(rowOf(P::Crop::None));
    setChoices({});
}

QComboBox *PicturePage::addBox(const QString &label, int x, int y, const QStringList &items, const QString &tip)
{
    // The label gets the room up to its box less a gap of 2: 56 - 8 - 2 = 46 units on the left,
    // 164 - 126 - 2 = 36 on the right.
    const int boxes = x == LeftColumn ? LeftBoxes : RightBoxes;
    OptionPageLayout::addLabel(this, label, x, y + 3, boxes - x - 2, 8);
    auto *box = new QComboBox(this);
    box->setGeometry(DialogUnits::rect(boxes, y, 62, 14));
    box->addItems(items);
    box->setToolTip(tip);
    // The label without its colon: "Crop:" becomes "Crop".
    box->setAccessibleName(label.chopped(1));
    // Connected after the items are in: the first item moves the row from -1 to 0, which would run
    // tell() before the later boxes are made.
    connect(box, &QComboBox::currentIndexChanged, this, &PicturePage::tell);
    return box;
}

PictureChoices PicturePage::choices() const
{
    PictureChoices c;
    c.crop = CropRows[clampedRow(m_crop)];
    // For the other crops the numbers stay at PictureChoices' own defaults, whatever the closed
    // boxes still show.
    if (c.crop == P::Crop::Custom) {
        c.cropTop = m_sides[0]->value();
        c.cropBottom = m_sides[1]->value();
        c.cropLeft = m_sides[2]->value();
        c.cropRight = m_sides[3]->value();
    }
    // The casts take the row as the enumerator's value, so these boxes must list their items in
    // the enum's order.
    c.interlacing = P::Interlacing(clampedRow(m_interlacing));
    c.denoise = P::Strength(clampedRow(m_denoise));
    c.sharpen = P::Strength(clampedRow(m_sharpen));
    c.rotate = Turns[clampedRow(m_turn)];
    c.flip = P::Flip(clampedRow(m_mirror));
    c.grayscale = m_grey->isChecked();
    return c;
}

void PicturePage::setChoices(const PictureChoices &c)
{
    // Each widget that changes below runs tell(); without the flag, listeners would hear of
    // half-applied choices.
    m_showing = true;
    m_crop->setCurrentIndex(rowOf(c.crop));
    const int sides[] = {c.cropTop, c.cropBottom, c.cropLeft, c.cropRight};
    for (int side = 0; side < 4; ++side) {
        m_sides[side]->setValue(sides[side]);
        // Set here too, because tell() does not run when no widget changes its value.
        m_sides[side]->setEnabled(c.crop == P::Crop::Custom);
    }
    m_interlacing->setCurrentIndex(int(c.interlacing));
    m_denoise->setCurrentIndex(int(c.denoise));
    m_sharpen->setCurrentIndex(int(c.sharpen));
    // A turn that is not in the table is found at the end, place 4, and 4 % 4 = 0 shows it as
    // "None"; 270 is found at 3 and stays 3.
    m_turn->setCurrentIndex(std::max(0, int(std::find(std::begin(Turns), std::end(Turns), c.rotate) - Turns) % 4));
    m_mirror->setCurrentIndex(int(c.flip));
    m_grey->setChecked(c.grayscale);
    m_showing = false;
}

void PicturePage::tell()
{
    const bool custom = CropRows[clampedRow(m_crop)] == P::Crop::Custom;
    for (QSpinBox *side : m_sides)
        side->setEnabled(custom);
    if (!m_showing)
        Q_EMIT choicesChanged(choices());
}
