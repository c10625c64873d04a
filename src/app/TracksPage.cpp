/*
 * Shows the sound tracks and subtitles of one entry as lists with check boxes, and turns the
 * user's clicks into a TrackChoice. showEntry() either puts up a message or calls fill(), which
 * builds the rows from what TrackPick makes of the entry's choice. A click leads through
 * userChanged() to choiceOnShow(), which reads the rows back, and then to the choiceChanged()
 * signal. Two members hold this together: m_filling keeps the code's own changes from passing as
 * the user's, and m_shown is the entry on show, updated before the signal so that its return does
 * not rebuild the rows.
 */
#include "app/TracksPage.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "engine/tracks/TrackLanguage.h"
#include "engine/tracks/TrackPick.h"
#include "platform/DialogUnits.h"
#include "profiles/OptionPageLayout.h"

namespace {

// The role that holds a row's track: its number (sound) or its place (subtitles).
constexpr int TrackRole = Qt::UserRole;
// A burned subtitle's row: whether the choice keeps the track once it is no longer burned.
constexpr int KeptRole = Qt::UserRole + 1;

// PCM has many sample formats, so the prefix covers them: "pcm_s16le" gives "PCM". A codec that is
// not in the table is shown under the name it came with.
QString codecText(const QString &codec)
{
    static const QHash<QString, QString> names{
            {"aac", "AAC"},          {"ac3", "AC-3"},       {"eac3", "E-AC-3"},
            {"mp3", "MP3"},          {"mp2", "MP2"},        {"opus", "Opus"},
            {"vorbis", "Vorbis"},    {"flac", "FLAC"},      {"dts", "DTS"},
            {"truehd", "TrueHD"},    {"subrip", "SubRip"},  {"ass", "ASS"},
            {"ssa", "SSA"},          {"webvtt", "WebVTT"},  {"mov_text", "MP4 text"},
            {"dvd_subtitle", "DVD"}, {"dvb_subtitle", "DVB"}, {"hdmv_pgs_subtitle", "Blu-ray"},
    };
    if (codec.startsWith(QLatin1String("pcm_")))
        return QStringLiteral("PCM");
    return names.value(codec, codec);
}

// Goes by the count alone: 6 gives "5.1" and 3 gives "3 channels". 0 gives an empty text, which
// trackText() leaves out.
QString channelsText(int channels)
{
    switch (channels) {
    case 0:
        return {};
    case 1:
        return QStringLiteral("mono");
    case 2:
        return QStringLiteral("stereo");
    case 6:
        return QStringLiteral("5.1");
    case 8:
        return QStringLiteral("7.1");
    default:
        return QStringLiteral("%1 channels").arg(channels);
    }
}

} // namespace

TracksPage::TracksPage(QWidget *parent)
    : QWidget(parent)
    , m_soundLabel(OptionPageLayout::addLabel(this, QStringLiteral("Sound tracks to keep:"), 10, 4, 215, 8))
    , m_soundList(new QListWidget(this))
    , m_subtitleLabel(OptionPageLayout::addLabel(this, QStringLiteral("Subtitles to keep:"), 10, 46, 215, 8))
    , m_subtitleList(new QListWidget(this))
    , m_burnLabel(OptionPageLayout::addLabel(this, QStringLiteral("Burn in:"), 10, 96, 32, 8))
    , m_burnBox(new QComboBox(this))
    , m_ruleButton(new QPushButton(QStringLiteral("As the profile says"), this))
    , m_message(OptionPageLayout::addLabel(this, QString(), 10, 10, 215, 40))
{
    setWindowTitle(caption());
    // Two short lists and a row under them: the sheet is no taller than the Video page's rows.
    m_soundList->setGeometry(DialogUnits::rect(10, 13, 215, 30));
    m_subtitleList->setGeometry(DialogUnits::rect(10, 55, 215, 36));
    m_burnBox->setGeometry(DialogUnits::rect(42, 94, 94, 13));
    m_ruleButton->setGeometry(DialogUnits::rect(139, 94, 86, 13));
    for (QListWidget *list : {m_soundList, m_subtitleList}) {
        list->setUniformItemSizes(true);
        list->setTextElideMode(Qt::ElideMiddle);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // itemChanged comes for any change to a row, its tooltip and flags included, not just for
        // a click on its check box. Hence the test of m_filling, which fill() and markBurned() set
        // while they work.
        connect(list, &QListWidget::itemChanged, this, [this] {
            if (!m_filling)
                userChanged();
        });
    }
    m_burnBox->setToolTip(QStringLiteral("A text subtitle track drawn into the picture, for players\n"
                                         "that show no subtitles. It is then not kept as a track."));
    m_ruleButton->setToolTip(QStringLiteral("Forget the choice made here: the file's tracks are kept\n"
                                            "as the profile's rule (or the program) says."));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(m_burnBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            userChanged();
    });
    connect(m_ruleButton, &QPushButton::clicked, this, [this] {
        if (!m_shown || !m_shown->ownChoice)
            return;
        // Disabled at once, so a second click cannot send the same request again. m_shown keeps
        // the old choice here; the rows change when showEntry() is given an entry that differs
        // from it.
        m_ruleButton->setEnabled(false);
        Q_EMIT choiceChanged(std::nullopt);
    });
    setTabOrder(m_soundList, m_subtitleList);
    setTabOrder(m_subtitleList, m_burnBox);
    setTabOrder(m_burnBox, m_ruleButton);
    // Comes last because it hides and fills the widgets made above.
    showNothing();
}

void TracksPage::showNothing()
{
    // With no entry on record, the next showEntry() cannot take its early return and draws the
    // page afresh.
    m_shown.reset();
    showMessage(QStringLiteral("Select a file in the list to choose its sound tracks and subtitles."));
}

void TracksPage::showMessage(const QString &text)
{
    // The message lies over the area of the lists, so they are hidden while it shows; fill() does
    // the reverse.
    for (QWidget *w : std::initializer_list<QWidget *>{m_soundLabel, m_soundList, m_subtitleLabel,
                                                       m_subtitleList, m_burnLabel, m_burnBox,
                                                       m_ruleButton})
        w->hide();
    m_message->setText(text);
    m_message->show();
}

void TracksPage::showEntry(const Entry &entry)
{
    // The same entry as on show (the page's own change coming back): the rows stay as the
    // user left them, with the focus and the scroll.
    if (m_shown && *m_shown == entry)
        return;
    // Recorded before the checks below, so an entry that only gets a message counts as on show
    // too. When it comes back with its tracks read, it differs from this record and the page is
    // drawn again.
    m_shown = entry;
    if (!entry.probed) {
        showMessage(QStringLiteral("%1: its tracks are read...").arg(entry.name));
        return;
    }
    if (!entry.hasPicture) {
        showMessage(QStringLiteral("%1 is sound only: it has no subtitles, and its sound is "
                                   "converted as the profile says.")
                            .arg(entry.name));
        return;
    }
    fill(entry);
}

// Joins what is known of a track with commas and leaves out what is not. A default AC-3 track with
// six channels and no language or title reads "Language not stated, AC-3 5.1, default".
QString TracksPage::trackText(const SourceTrack &track)
{
    QStringList parts;
    parts << (track.language.isEmpty() ? QStringLiteral("Language not stated")
                                       : TrackLanguage::name(track.language));
    if (!track.title.isEmpty())
        parts << QStringLiteral("\u201c%1\u201d").arg(track.title);
    QString codec = codecText(track.codec);
    if (track.kind == SourceTrack::Kind::Sound) {
        if (const QString channels = channelsText(track.channels); !channels.isEmpty())
            codec += QLatin1Char(' ') + channels;
    } else {
        codec += track.picture ? QStringLiteral(" picture") : QStringLiteral(" text");
    }
    parts << codec;
    if (track.forced)
        parts << QStringLiteral("forced");
    if (track.isDefault)
        parts << QStringLiteral("default");
    // Only the last part of the path is shown: "/media/film.srt" gives "file film.srt".
    if (track.isSidecar())
        parts << QStringLiteral("file %1").arg(track.sidecarPath.section(QLatin1Char('/'), -1));
    return parts.join(QStringLiteral(", "));
}

void TracksPage::fill(const Entry &entry)
{
    // Stays set until the rows and the burn box are complete; otherwise each row added would be
    // reported as a choice of the user's.
    m_filling = true;
    m_message->hide();
    // Worked out first, because the choice of the burned subtitle below depends on which sound is
    // kept.
    const QList<int> sound = TrackPick::sound(entry.choice, entry.tracks.sound, entry.oneSoundTrack);
    m_soundList->clear();
    for (const SourceTrack &track : entry.tracks.sound) {
        auto *row = new QListWidgetItem(QStringLiteral("%1. %2").arg(track.number + 1).arg(trackText(track)),
                                        m_soundList);
        // The row carries the track's own number, which choiceOnShow() hands back; the text counts
        // from 1 only for the reader.
        row->setData(TrackRole, track.number);
        row->setToolTip(row->text());
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(sound.contains(track.number) ? Qt::Checked : Qt::Unchecked);
    }
    // This row gets no TrackRole, and that is how choiceOnShow() knows to pass over it.
    if (entry.tracks.sound.isEmpty())
        new QListWidgetItem(QStringLiteral("The file has no sound."), m_soundList);

    const QList<SourceTrack> &subtitles = entry.tracks.subtitles;
    // Left to the profile, a device draws in the forced subtitles; the page shows it so.
    const int burned = entry.oneSoundTrack && entry.choice.burn == TrackChoice::Burn::Automatic
                               ? TrackPick::devicesForced(entry.choice, entry.tracks, sound)
                               : TrackPick::burned(entry.choice, entry.tracks, sound);
    m_subtitleList->clear();
    m_burnBox->clear();
    // The first item added becomes the current one, so "No subtitle" stands unless a burned track
    // is found below. Its -1 can match no place, as places count from 0.
    m_burnBox->addItem(QStringLiteral("No subtitle"), -1);
    for (qsizetype place = 0; place < subtitles.size(); ++place) {
        const SourceTrack &track = subtitles.at(place);
        auto *row = new QListWidgetItem(QStringLiteral("%1. %2").arg(place + 1).arg(trackText(track)),
                                        m_subtitleList);
        row->setData(TrackRole, int(place));
        row->setToolTip(row->text());
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(TrackPick::subtitle(entry.choice, subtitles, int(place)) ? Qt::Checked
                                                                                    : Qt::Unchecked);
        // Only text is drawn into the picture.
        if (!track.picture) {
            // Picture subtitles are left out of this box, so its rows do not line up with the
            // list's. The place is therefore kept as the item's data, and the box's row number
            // must not be used for it.
            m_burnBox->addItem(row->text(), int(place));
            if (place == burned)
                m_burnBox->setCurrentIndex(m_burnBox->count() - 1);
        }
    }
    if (subtitles.isEmpty())
        new QListWidgetItem(QStringLiteral("The file has no subtitles."), m_subtitleList);
    // Has to follow the check states set above: it moves the burned row's state into KeptRole.
    markBurned(burned);
    // A count of 1 means that "No subtitle" is the only item and there is nothing to choose.
    m_burnBox->setEnabled(m_burnBox->count() > 1);
    m_ruleButton->setEnabled(entry.ownChoice);
    for (QWidget *w : std::initializer_list<QWidget *>{m_soundLabel, m_soundList, m_subtitleLabel,
                                                       m_subtitleList, m_burnLabel, m_burnBox,
                                                       m_ruleButton})
        w->show();
    m_filling = false;
}

// Reads the rows into a choice that names its tracks one by one, even where it matches what the
// profile would pick. The page must have been filled: an empty burn box would read as 0, the first
// subtitle.
TrackChoice TracksPage::choiceOnShow() const
{
    TrackChoice choice;
    choice.sound = TrackChoice::Sound::Tracks;
    for (int i = 0; i < m_soundList->count(); ++i) {
        const QListWidgetItem *row = m_soundList->item(i);
        if (row->data(TrackRole).isValid() && row->checkState() == Qt::Checked)
            choice.soundTracks << row->data(TrackRole).toInt();
    }
    choice.subtitles = TrackChoice::Subtitles::Tracks;
    for (int i = 0; i < m_subtitleList->count(); ++i) {
        const QListWidgetItem *row = m_subtitleList->item(i);
        // A burned row shows no check mark, so its KeptRole counts instead. With subtitles 0 and 1
        // checked and 1 burned, the result still lists 0 and 1, with burnNumber 1.
        const QVariant kept = row->data(KeptRole);
        if (row->data(TrackRole).isValid() && (kept.isValid() ? kept.toBool() : row->checkState() == Qt::Checked))
            choice.subtitleTracks << row->data(TrackRole).toInt();
    }
    const int burn = m_burnBox->currentData().toInt();
    if (burn >= 0) {
        choice.burn = TrackChoice::Burn::Number;
        choice.burnNumber = burn;
    } else {
        choice.burn = TrackChoice::Burn::None;
    }
    return choice;
}

// Takes the check mark off the burned row and puts it back on a row that is no longer burned.
// Moving from place 1 to place 2 does both in one pass, and -1 matches no row, so it only
// restores.
void TracksPage::markBurned(int place)
{
    // The old value is put back at the end instead of false, because fill() calls this with the
    // flag already set and still has work to do.
    const bool filling = m_filling;
    m_filling = true;
    for (int i = 0; i < m_subtitleList->count(); ++i) {
        QListWidgetItem *row = m_subtitleList->item(i);
        if (!row->data(TrackRole).isValid())
            continue;
        const bool burned = row->data(TrackRole).toInt() == place;
        const bool shownBurned = row->data(KeptRole).isValid();
        // A valid KeptRole marks a row already treated. Treating it twice would store the cleared
        // check mark over the user's own.
        if (burned && !shownBurned) {
            row->setData(KeptRole, row->checkState() == Qt::Checked);
            row->setCheckState(Qt::Unchecked);
            // Without ItemIsEnabled the row is greyed and cannot be clicked while its track is
            // burned.
            row->setFlags(Qt::ItemIsUserCheckable);
            row->setToolTip(row->text() + QStringLiteral("\nBurned into the picture: not kept as a track."));
        } else if (!burned && shownBurned) {
            // The stored state has to be read before the next line clears it.
            row->setCheckState(row->data(KeptRole).toBool() ? Qt::Checked : Qt::Unchecked);
            row->setData(KeptRole, QVariant());
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            row->setToolTip(row->text());
        }
    }
    m_filling = filling;
}

void TracksPage::userChanged()
{
    // With no entry on show there is nothing the choice could belong to.
    if (!m_shown)
        return;
    // Reading before markBurned() is sound: a row newly burned still has its check mark, and one
    // just released still has its KeptRole, so both count as the user left them.
    const TrackChoice choice = choiceOnShow();
    markBurned(m_burnBox->currentData().toInt());
    // What comes back from the list is this very entry: nothing to fill again.
    m_shown->choice = choice;
    m_shown->ownChoice = true;
    m_ruleButton->setEnabled(true);
    // Sent last, when the rows and m_shown agree with the choice: a listener may call showEntry()
    // from within this signal.
    Q_EMIT choiceChanged(choice);
}
