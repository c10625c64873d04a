/*
 * Builds the Output page from widgets at fixed places and turns their changes into the page's
 * signals. The widgets themselves hold the values: getters read them and setters write them, with
 * no second copy to keep in step. A setter that really changes a value therefore emits the same
 * signal as a change by the user, which matters to code that both listens to the page and sets it.
 */
#include "app/OutputOptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "engine/outputs/OutputNamePattern.h"
#include "platform/DialogUnits.h"
#include "profiles/OptionPageLayout.h"

// Starts with balanced speed, copying on, the list and folders kept, the place left in and done
// files not skipped. These hold until a setter is called.
OutputOptionsPage::OutputOptionsPage(QWidget *parent)
    : QWidget(parent)
    , m_speedBox(new QComboBox(this))
    , m_copyBox(new QCheckBox(QStringLiteral("Copy streams that already fit"), this))
    , m_keepListBox(new QCheckBox(QStringLiteral("Keep the list for the next start"), this))
    , m_stripPlaceBox(new QCheckBox(QStringLiteral("Leave out where it was recorded"), this))
{
    setWindowTitle(caption());
    // Laid out like the other two pages: labels at 10 units, boxes at 75.
    OptionPageLayout::addLabel(this, QStringLiteral("Speed:"), 10, 12, 55, 8);
    m_speedBox->setGeometry(DialogUnits::rect(75, 9, 130, 14));
    // The row number is cast straight to EncoderSpeed and back, so the names must come in the
    // order of the enum's values, 0 to 2.
    m_speedBox->addItems(EncoderSpeeds::names());
    m_speedBox->setCurrentIndex(int(EncoderSpeed::Balanced));
    m_speedBox->setToolTip(QStringLiteral("Faster: about half the time, slightly larger files.\n"
                                          "Smaller file: more time for a smaller file at the same quality."));
    m_copyBox->setGeometry(DialogUnits::rect(10, 36, 220, 12));
    m_copyBox->setChecked(true);
    m_copyBox->setToolTip(QStringLiteral("A picture or sound that already meets the profile is taken over as it is:\n"
                                         "much faster, and nothing of its quality is lost."));
    auto *hint = new QLabel(QStringLiteral("Streams whose options you changed are always converted."), this);
    hint->setGeometry(DialogUnits::rect(22, 49, 214, 18));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Disabled only to draw it greyed, as a remark belonging to the box above; the indent from 10
    // to 22 units serves the same end.
    hint->setEnabled(false);
    m_keepListBox->setGeometry(DialogUnits::rect(10, 72, 220, 12));
    m_keepListBox->setChecked(true);
    m_keepListBox->setToolTip(
            QStringLiteral("The files, their outcomes, the profile and the options come back\n"
                           "when the program starts again, even after a crash."));
    setTabOrder(m_speedBox, m_copyBox);
    setTabOrder(m_copyBox, m_keepListBox);
    // Needs m_keepListBox in place, because the tab order of the added rows continues from it.
    addLibraryChoices();

    // Qt reports index -1 when a combo box has no current row; the clamp turns that into 0, so
    // listeners get a value within the range. speed() clamps the same way and agrees with the
    // signal.
    connect(m_speedBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { Q_EMIT speedChanged(EncoderSpeed(std::clamp(index, 0, 2))); });
    connect(m_copyBox, &QCheckBox::toggled, this, &OutputOptionsPage::copyFittingChanged);
    connect(m_keepListBox, &QCheckBox::toggled, this, &OutputOptionsPage::keepListChanged);

    // Under the speed, where the page has room: the rows below fill it to its foot.
    m_stripPlaceBox->setGeometry(DialogUnits::rect(10, 24, 220, 10));
    m_stripPlaceBox->setToolTip(
            QStringLiteral("For videos you share: the place a phone or camera wrote, and its make\n"
                           "and model, stay out of the outputs. The date is kept."));
    // Puts the box between two already chained ones. Tab then goes from speed to this box,
    // copying, keeping the list, keeping folders, the name pattern and skipping, which matches the
    // rows from top to bottom.
    setTabOrder(m_speedBox, m_stripPlaceBox);
    setTabOrder(m_stripPlaceBox, m_copyBox);
    connect(m_stripPlaceBox, &QCheckBox::toggled, this, &OutputOptionsPage::stripPlaceChanged);
}

EncoderSpeed OutputOptionsPage::speed() const
{
    return EncoderSpeed(std::clamp(m_speedBox->currentIndex(), 0, 2));
}

void OutputOptionsPage::setSpeed(EncoderSpeed speed)
{
    m_speedBox->setCurrentIndex(int(speed));
}

bool OutputOptionsPage::copyFitting() const
{
    return m_copyBox->isChecked();
}

// Qt emits toggled only on a real change, so setting true on a new page, where the box is already
// checked, signals nothing.
void OutputOptionsPage::setCopyFitting(bool on)
{
    m_copyBox->setChecked(on);
}

bool OutputOptionsPage::keepList() const
{
    return m_keepListBox->isChecked();
}

void OutputOptionsPage::setKeepList(bool on)
{
    m_keepListBox->setChecked(on);
}

// Called once, from the constructor. The three pointers made here are null until then, and their
// getters and setters use them without a check.
void OutputOptionsPage::addLibraryChoices()
{
    // Packed under the older rows: the sheet is no taller than the Video page's rows need.
    m_keepFoldersBox = new QCheckBox(QStringLiteral("Keep the folders of added folders"), this);
    // The rows touch: the box above ends at 72 + 12 = 84, this one at 94, the name field runs from
    // 95 to 107 and the last box starts at 107. Making a row taller means moving those below it.
    m_keepFoldersBox->setGeometry(DialogUnits::rect(10, 84, 220, 10));
    m_keepFoldersBox->setChecked(true);
    m_keepFoldersBox->setToolTip(QStringLiteral("A file added from a folder goes to the same folder under\n"
                                                "the output folder as it had under the folder added."));
    OptionPageLayout::addLabel(this, QStringLiteral("Names:"), 10, 97, 55, 8);
    m_namePatternEdit = new QLineEdit(QStringLiteral("{name}"), this);
    m_namePatternEdit->setGeometry(DialogUnits::rect(75, 95, 130, 12));
    // The field names are taken from OutputNamePattern, so the tip follows when fields are added
    // there.
    m_namePatternEdit->setToolTip(QStringLiteral("The output's name without its extension, from %1;\n"
                                                 "\"/\" makes folders under the output folder.")
                                          .arg(OutputNamePattern::fieldNames().join(QStringLiteral(", "))));
    m_skipDoneBox = new QCheckBox(QStringLiteral("Skip files already converted"), this);
    m_skipDoneBox->setGeometry(DialogUnits::rect(10, 107, 220, 10));
    m_skipDoneBox->setToolTip(QStringLiteral("An entry whose output is there and reads back as fitting\n"
                                             "the profile is not converted again."));
    setTabOrder(m_keepListBox, m_keepFoldersBox);
    setTabOrder(m_keepFoldersBox, m_namePatternEdit);
    setTabOrder(m_namePatternEdit, m_skipDoneBox);
    connect(m_keepFoldersBox, &QCheckBox::toggled, this, &OutputOptionsPage::keepFoldersChanged);
    // Fires on each edit, not when typing ends, so listeners also receive half-typed patterns such
    // as "{na".
    connect(m_namePatternEdit, &QLineEdit::textChanged, this, &OutputOptionsPage::namePatternChanged);
    connect(m_skipDoneBox, &QCheckBox::toggled, this, &OutputOptionsPage::skipDoneChanged);
}

bool OutputOptionsPage::keepFolders() const
{
    return m_keepFoldersBox->isChecked();
}

void OutputOptionsPage::setKeepFolders(bool on)
{
    m_keepFoldersBox->setChecked(on);
}

// Gives the text exactly as it stands in the field, spaces and unfinished fields included.
QString OutputOptionsPage::namePattern() const
{
    return m_namePatternEdit->text();
}

void OutputOptionsPage::setNamePattern(const QString &pattern)
{
    m_namePatternEdit->setText(pattern);
}

bool OutputOptionsPage::skipDone() const
{
    return m_skipDoneBox->isChecked();
}

void OutputOptionsPage::setSkipDone(bool on)
{
    m_skipDoneBox->setChecked(on);
}

bool OutputOptionsPage::stripPlace() const
{
    return m_stripPlaceBox->isChecked();
}

void OutputOptionsPage::setStripPlace(bool on)
{
    m_stripPlaceBox->setChecked(on);
}
