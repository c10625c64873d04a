#include "app/CCindervaleDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/ConvertButton.h"
#include "app/EntryMenu.h"
#include "app/EntryPlans.h"
#include "entries/kept/ListKeeper.h"
#include "app/MainWindowHost.h"
#include "app/MyProfilesMenu.h"
#include "app/OutputOptionsPage.h"
#include "app/TracksPage.h"
#include "app/PicturePage.h"
#include "app/SettingsStore.h"
#include "app/WindowFrame.h"
#include "app/WindowLayout.h"
#include "engine/batch/ConvertCommand.h"
#include "platform/ControlIds.h"
#include "platform/ControlRegistry.h"
#include "platform/DialogUnits.h"
#include "platform/PlatformPaths.h"
#include "platform/ResourceImages.h"
#include "platform/UserMessages.h"
#include "profiles/OptionSheet.h"
#include "profiles/ProfileGallery.h"
#include "profiles/ProfileSession.h"
#include "skin/CxSkinButton.h"
#include "skin/ThemeDialog.h"
#include "skin/VisualManager.h"
#include "sources/CVideoFileListBox.h"
#include "preview/PreviewPane.h"
#include "update/CAboutDlg.h"
#include "update/UpdateChecker.h"

namespace {

constexpr int WindowWidthDlu = 554;
constexpr int WindowHeightDlu = 327;

template<typename W>
W *place(W *widget, int id, int x, int y, int width, int height)
{
    ControlRegistry::setControlId(widget, id);
    widget->setGeometry(DialogUnits::rect(x, y, width, height));
    return widget;
}

QIcon programIcon()
{
    QIcon icon;
    for (const char *name : {":/res/128_16.png", ":/res/128_32.png", ":/res/128_48.png", ":/res/128.png"})
        icon.addFile(QString::fromLatin1(name));
    return icon;
}

// "..." on the output box: the button beside the box (a folder) opens the folder instead.
QIcon browseIcon()
{
    QPixmap dots(16, 16);
    dots.fill(Qt::transparent);
    QPainter painter(&dots);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd8, 0xd8, 0xd8));
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(3.5 + 4.5 * i, 11.5), 1.6, 1.6);
    return QIcon(dots);
}

// Calls f on every change of an option box's text under the sheet, picked or typed.
template<typename F>
void onOptionChange(QWidget *sheet, QObject *receiver, F f)
{
    for (QComboBox *box : sheet->findChildren<QComboBox *>()) {
        QObject::connect(box, &QComboBox::currentTextChanged, receiver, f);
        if (box->isEditable())
            QObject::connect(box, &QComboBox::editTextChanged, receiver, f);
    }
}

} // namespace

CCindervaleDlg::CCindervaleDlg(SettingsStore &settings, QWidget *parent)
    : CCindervaleDlg(settings, ProfileSession::defaultDataFolder(), parent)
{
}

CCindervaleDlg::CCindervaleDlg(SettingsStore &settings, const QString &dataFolder, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_settings(settings)
    , m_dataFolder(dataFolder)
    , m_visualManager(std::make_unique<VisualManager>())
{
    setWindowIcon(programIcon());
    // The layout in dialog units is the window at its smallest; it grows from there.
    const QSize smallest = DialogUnits::size(WindowWidthDlu, WindowHeightDlu);
    setMinimumSize(smallest);
    resize(smallest);
    m_layout = std::make_unique<WindowLayout>(smallest);
    createControls();
    OnInitDialog();
    // The strip above the list stands in for a title bar.
    m_frame = new WindowFrame(this, m_sourceList->y());
    m_frame->restorePlace(m_settings.windowPlace(), m_settings.windowMaximized());
    m_layout->apply(size());
}

CCindervaleDlg::~CCindervaleDlg()
{
    // A run cannot be in progress here (closing is refused meanwhile), but its worker may
    // still be returning from its last step.
    if (m_convert)
        m_convert->waitForRun();
    // The pane and the sheet reach other parts of the window; take them down while those
    // still stand.
    delete m_preview;
    m_optionSheet->bind(nullptr);
}

QString CCindervaleDlg::busyMessage()
{
    return QStringLiteral("Converting in progress. Please try later.");
}

void CCindervaleDlg::createControls()
{
    m_addButton = place(new CxSkinButton(this), MainIds::AddFiles, 5, 0, 31, 26);
    m_addButton->setToolTip(QStringLiteral("Add video files"));
    m_convertButton = place(new ConvertButton(this), MainIds::Convert, 49, 292, 200, 22);
    m_minimizeButton = place(new CxSkinButton(this), MainIds::Minimize, 520, 14, 12, 12);
    m_minimizeButton->setToolTip(QStringLiteral("Minimize"));
    m_closeButton = place(new CxSkinButton(this), MainIds::Close, 532, 14, 17, 12);
    m_closeButton->setToolTip(QStringLiteral("Close"));
    m_sourceList = place(new CVideoFileListBox(this), MainIds::SourceList, 9, 29, 280, 140);

    m_previewPicture = place(new QLabel(this), MainIds::PreviewPicture, 310, 27, 223, 140);
    m_previewPicture->setAlignment(Qt::AlignCenter);
    m_asConverted = new QCheckBox(QStringLiteral("Show as converted"), m_previewPicture);
    m_asConverted->setObjectName(QStringLiteral("previewAsConverted"));
    m_asConverted->setToolTip(QStringLiteral("The frame as the options will encode it, beside the source's"));
    // A few units left of its old place: at 496 it overlapped the small About button.
    m_themeButton = place(new CxSkinButton(this), MainIds::Theme, 490, 11, 15, 14);
    m_themeButton->setToolTip(QStringLiteral("Theme"));
    m_progress = place(new QProgressBar(this), MainIds::Progress, 13, 274, 274, 12);
    m_progress->setVisible(false);
    m_progress->setTextVisible(true);
    // A little shorter than laid out, so that the time label beside it has room for its text.
    // The slider gives the start of its row to the in and out buttons of a cut.
    m_previewSlider = place(new QSlider(Qt::Horizontal, this), MainIds::PreviewSlider, 373, 171, 138, 14);
    m_markInButton = place(new QToolButton(this), MainIds::MarkIn, 343, 172, 14, 13);
    m_markInButton->setText(QStringLiteral("["));
    m_markInButton->setToolTip(QStringLiteral("Keep from here: the in point of a range (I)"));
    m_markOutButton = place(new QToolButton(this), MainIds::MarkOut, 358, 172, 14, 13);
    m_markOutButton->setText(QStringLiteral("]"));
    m_markOutButton->setToolTip(QStringLiteral("Keep up to here: the out point of the range (O)"));
    m_previewSlider->setRange(0, 100);
    m_previewSlider->setEnabled(false);
    m_playButton = place(new CxSkinButton(this, CxSkinButton::CheckType::CheckBox), MainIds::PreviewPlay,
                         299, 168, 18, 16);
    m_playButton->setToolTip(QStringLiteral("Play / pause the preview"));

    m_moveUpButton = place(new QToolButton(this), MainIds::MoveUp, 39, 15, 14, 11);
    m_moveUpButton->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_moveUpButton->setToolTip(QStringLiteral("Move up"));
    m_clearButton = place(new QToolButton(this), MainIds::ClearAll, 69, 15, 13, 10);
    m_clearButton->setIcon(ResourceImages::icon(142));
    m_clearButton->setToolTip(QStringLiteral("Clear the list"));
    m_moveDownButton = place(new QToolButton(this), MainIds::MoveDown, 55, 15, 12, 11);
    m_moveDownButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_moveDownButton->setToolTip(QStringLiteral("Move down"));

    // Wide enough for the hours to grow past two digits; it ends where the slider's row ends.
    m_previewTime = place(new QLabel(QStringLiteral("00:00:00"), this), MainIds::PreviewTime, 512, 172, 40, 12);
    m_previewTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_aboutBanner = place(new CxSkinButton(this), MainIds::About, 215, 10, 169, 16);
    m_aboutBanner->setToolTip(QStringLiteral("About Cindervale"));

    m_outputFolder = place(new QLineEdit(this), MainIds::OutputFolder, 44, 246, 225, 13);
    auto *outputLabel = new QLabel(QStringLiteral("Output:"), this);
    // Its place in the layout is narrower than the text in common desktop fonts: the label
    // reaches to just short of the box, and further left when the font needs it.
    QRect labelPlace = DialogUnits::rect(11, 248, 28, 10);
    labelPlace.setRight(m_outputFolder->x() - 4);
    labelPlace.setLeft(
            qBound(2, labelPlace.right() + 1 - outputLabel->sizeHint().width(), labelPlace.left()));
    outputLabel->setGeometry(labelPlace);
    QAction *browse = m_outputFolder->addAction(browseIcon(), QLineEdit::TrailingPosition);
    browse->setToolTip(QStringLiteral("Choose the output folder"));
    connect(browse, &QAction::triggered, this, &CCindervaleDlg::browseOutputFolder);

    m_stopButton = place(new CxSkinButton(this), MainIds::PreviewStop, 325, 173, 14, 13);
    m_stopButton->setToolTip(QStringLiteral("Stop the preview"));
    m_openFolderButton = place(new QToolButton(this), MainIds::OpenOutputFolder, 272, 246, 14, 13);
    m_openFolderButton->setIcon(ResourceImages::icon(170));
    m_openFolderButton->setToolTip(QStringLiteral("Open the output folder"));
    m_aboutButton = place(new CxSkinButton(this), MainIds::AboutSmall, 507, 14, 12, 10);
    m_aboutButton->setToolTip(QStringLiteral("About Cindervale"));

    // The profile chooser and the option sheet stand over the places the layout keeps for
    // them; the option sheet 7 pixels up and left of its place.
    m_gallery = place(new ProfileGallery(this), MainIds::ProfileBar, 10, 176, 278, 61);
    const QRect sheetPlace = DialogUnits::rect(303, 196, 243, 123);
    m_optionSheet = new OptionSheet(this);
    m_optionSheet->move(OptionSheet::placeFor(sheetPlace));
    m_outputPage = new OutputOptionsPage;
    m_optionSheet->addTab(m_outputPage, OutputOptionsPage::caption());
    m_tracksPage = new TracksPage;
    m_optionSheet->addTab(m_tracksPage, TracksPage::caption());
    m_picturePage = new PicturePage;
    m_optionSheet->addTab(m_picturePage, PicturePage::caption());
    anchorControls(outputLabel);

    // Enter (outside a box being typed into) and Escape close the window as they close a
    // dialog; no button takes Enter.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void CCindervaleDlg::anchorControls(QLabel *outputLabel)
{
    using Across = WindowLayout::Across;
    using Down = WindowLayout::Down;
    // The list and the preview take the room the window gains.
    m_layout->add(m_sourceList, {Across::Stay, Across::List, Down::Stay, Down::All});
    m_layout->add(m_previewPicture, {Across::List, Across::All, Down::Stay, Down::All});
    // The preview's controls under it, the slider as wide as the preview.
    m_layout->addMoving(m_playButton, Across::List, Down::All);
    m_layout->addMoving(m_stopButton, Across::List, Down::All);
    m_layout->addMoving(m_markInButton, Across::List, Down::All);
    m_layout->addMoving(m_markOutButton, Across::List, Down::All);
    m_layout->add(m_previewSlider, {Across::List, Across::All, Down::All, Down::All});
    m_layout->addMoving(m_previewTime, Across::All, Down::All);
    // The buttons of the top strip stay at its right end; the banner in its middle.
    for (QWidget *button :
         {static_cast<QWidget *>(m_themeButton), static_cast<QWidget *>(m_aboutButton),
          static_cast<QWidget *>(m_minimizeButton), static_cast<QWidget *>(m_closeButton)})
        m_layout->addMoving(button, Across::All, Down::Stay);
    m_layout->addMoving(m_aboutBanner, Across::List, Down::Stay);
    // Under the list: the gallery and the Convert button keep their size, centred under it;
    // the output box and the progress bar reach across it.
    m_layout->addMoving(m_gallery, Across::HalfList, Down::All);
    m_layout->addMoving(outputLabel, Across::Stay, Down::All);
    m_layout->add(m_outputFolder, {Across::Stay, Across::List, Down::All, Down::All});
    m_layout->addMoving(m_openFolderButton, Across::List, Down::All);
    m_layout->add(m_progress, {Across::Stay, Across::List, Down::All, Down::All});
    m_layout->addMoving(m_convertButton, Across::HalfList, Down::All);
    // Under the preview: the option pages keep their size, centred under it.
    m_layout->addMoving(m_optionSheet, Across::HalfPreview, Down::All);
}

void CCindervaleDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_layout)
        m_layout->apply(size());
}

void CCindervaleDlg::OnInitDialog()
{
    // The source list: thumbnails, remove buttons, the getting-started picture.
    m_sourceList->setShowRemoveButtons(true);
    m_sourceList->SetBackgroundBitmap(168);
    m_sourceList->setConvertingCheck([this] { return m_flags.m_bConverting.load() == 1; });
    // The entries have a fixed light fill, so their text keeps a dark window-text colour
    // whatever the theme; the highlight still follows the theme.
    QPalette listPalette = m_sourceList->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        listPalette.setColor(group, QPalette::WindowText, QColor(0x1b, 0x1b, 0x1b));
        listPalette.setColor(group, QPalette::Text, QColor(0x1b, 0x1b, 0x1b));
    }
    m_sourceList->setPalette(listPalette);

    m_profiles = std::make_unique<ProfileSession>(m_dataFolder, m_optionSheet->optionLists());
    m_optionSheet->bind(m_profiles.get());
    connect(m_profiles.get(), &ProfileSession::dataFileProblem, this,
            [this](const QString &message) {
                UserMessages::show(this, message, QMessageBox::Warning);
            },
            Qt::QueuedConnection);

    m_aboutBanner->SetAlphaSkin(154, 154, 0, 0, 0);
    m_themeButton->SetAlphaSkin(156, 156, 155, 0, 0);
    m_aboutButton->SetAlphaSkin(172, 172, 173, 0, 0);
    m_closeButton->SetSkin(136, 136, 137, 138);
    m_minimizeButton->SetSkin(140, 140, 139, 141);
    m_addButton->SetAlphaSkin(144, 144, 143, 0, 0);
    m_playButton->SetAlphaSkin(151, 146, 149, 148, 151);
    m_stopButton->SetAlphaSkin(166, 166, 164, 163, 166);
    m_stopButton->setEnabled(false);
    placeToolbar();

    m_convertButton->setLook(ConvertLook::Idle);
    m_outputFolder->setText(m_settings.recordDir());

    m_host = std::make_unique<MainWindowHost>(
            MainWindowHost::Widgets{this, m_sourceList, m_progress, m_convertButton, m_outputFolder},
            *m_profiles);
    m_convert = std::make_unique<ConvertCommand>(*m_host, m_flags);

    connectOutputPage();
    connectPlans();
    m_preview = new PreviewPane(
            PreviewPane::Controls{m_previewPicture, m_playButton, m_stopButton, m_previewSlider, m_previewTime,
                                  m_markInButton, m_markOutButton, m_asConverted},
            PreviewPane::SourceList{
                    [this] { return m_sourceList->entryCount(); },
                    [this] { return m_sourceList->selectedEntry(); },
                    [this](int entry) {
                        const std::optional<SourceItem> item = m_sourceList->entries().at(entry);
                        return item ? item->source.path : QString();
                    },
                    [this](int entry) {
                        const std::optional<SourceItem> item = m_sourceList->entries().at(entry);
                        return item ? item->source.cuts : CutRangeList{};
                    },
                    [this](int entry, const CutRangeList &cuts) {
                        m_sourceList->entries().setCuts(entry, cuts);
                    },
                    [this](int entry) {
                        const std::optional<SourceItem> item = m_sourceList->entries().at(entry);
                        return item ? std::pair{item->source.facts.video.fpsNum,
                                                item->source.facts.video.fpsDen}
                                    : std::pair{0, 0};
                    },
                    [this](int entry) { return previewPicture(entry); }},
            this);
    connectPreviewPicture();
    connect(&m_sourceList->entries(), &EntryList::cutsChanged, this, [this](int pos) {
        EntryPlans::refresh(m_sourceList->entries(), *m_host, m_host->profileStrings(), {pos});
    });

    m_updates = new UpdateChecker(this);
    m_updates->scheduleStartupCheck(m_settings.update());

    m_profiles->loadStartupProfile();
    setWindowTitle(QStringLiteral("Cindervale"));
    m_visualManager->applySettings(m_settings.hue(), m_settings.saturation());

    connect(m_addButton, &QAbstractButton::clicked, this, &CCindervaleDlg::OnAddFiles);
    connect(m_themeButton, &QAbstractButton::clicked, this, &CCindervaleDlg::OnThemeButton);
    connect(m_closeButton, &QAbstractButton::clicked, this, &CCindervaleDlg::OnCloseButton);
    connect(m_minimizeButton, &QAbstractButton::clicked, this, &CCindervaleDlg::OnMinimizeButton);
    connect(m_moveUpButton, &QAbstractButton::clicked, m_sourceList, &CVideoFileListBox::moveSelectedUp);
    connect(m_moveDownButton, &QAbstractButton::clicked, m_sourceList, &CVideoFileListBox::moveSelectedDown);
    connect(m_clearButton, &QAbstractButton::clicked, m_sourceList, &CVideoFileListBox::clearAll);
    connect(m_aboutBanner, &QAbstractButton::clicked, this, &CCindervaleDlg::OnAboutButton);
    connect(m_aboutButton, &QAbstractButton::clicked, this, &CCindervaleDlg::OnAboutButton);
    connect(m_gallery, &ProfileGallery::profileSelected, this, &CCindervaleDlg::OnProfileSelected);
    // The profiles the user saved: their group in the gallery and the commands on them.
    m_myProfiles = new MyProfilesMenu(*m_profiles, *m_gallery, m_dataFolder, this);
    connectTracksPage(m_myProfiles);
    connectPicturePage(m_myProfiles);
    connect(m_convertButton, &QAbstractButton::clicked, this, &CCindervaleDlg::OnConvert);
    connect(m_openFolderButton, &QAbstractButton::clicked, this, &CCindervaleDlg::OnOpenOutputFolder);
    // A folder typed into the box is kept once the typing is done (Enter, or the focus
    // leaves), not only when the window closes.
    connect(m_outputFolder, &QLineEdit::editingFinished, this,
            [this] { m_settings.setRecordDir(m_outputFolder->text()); });
    connect(m_sourceList, &CListBoxST::entryDoubleClicked, m_preview, &PreviewPane::onListDoubleClicked);
    m_sourceList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_sourceList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { EntryMenu::show(*m_sourceList, *m_preview, at); });
}

void CCindervaleDlg::connectPlans()
{
    m_planTimer = new QTimer(this);
    m_planTimer->setSingleShot(true);
    m_planTimer->setInterval(0);
    connect(m_planTimer, &QTimer::timeout, this,
            [this] { EntryPlans::refresh(m_sourceList->entries(), *m_host, m_host->profileStrings()); });
    // A plan depends on the entry and the options only: entries are planned as their facts
    // come in, all of them again when the options change.
    connect(m_sourceList, &CVideoFileListBox::entriesProbed, this,
            [this](const QList<int> &positions) {
                EntryPlans::refresh(m_sourceList->entries(), *m_host, m_host->profileStrings(), positions);
            });
    onOptionChange(m_optionSheet, this, [this] { planAgain(); });
}

void CCindervaleDlg::keepList(const QString &path, bool restore)
{
    delete m_keeper;
    m_keeper = new ListKeeper(
            m_sourceList->entries(), *m_profiles,
            [this](int number) {
                m_gallery->setSelectedItem(number);
                OnProfileSelected(number);
            },
            path, this);
    m_keeper->keepSelection([this] { return m_sourceList->selectedEntry(); },
                            [this](int pos) { m_sourceList->selectEntry(pos); });
    m_keeper->keepPicture([this] { return m_host->picture(); },
                          [this](const PictureChoices &choices) { showPicture(choices); });
    connect(m_sourceList, &CListBoxST::entrySelectionChanged, m_keeper, &ListKeeper::changed);
    onOptionChange(m_optionSheet, m_keeper, [keeper = m_keeper] { keeper->changed(); });
    if (!restore) {
        m_keeper->startEmpty();
        return;
    }
    const QString message = m_keeper->restore();
    if (!message.isEmpty()) {
        QMetaObject::invokeMethod(
                this, [this, message] { UserMessages::show(this, message, QMessageBox::Warning); },
                Qt::QueuedConnection);
    }
}

void CCindervaleDlg::planAgain()
{
    m_planTimer->start();
}

void CCindervaleDlg::placeToolbar()
{
    // The three list buttons sit in a row on the list's top edge, 50 pixels in; each step is
    // the width of the first.
    const QSize step = m_moveUpButton->size();
    const QPoint origin(m_sourceList->x() + 50, m_sourceList->y() - step.height());
    m_moveUpButton->move(origin);
    m_moveDownButton->move(origin + QPoint(step.width(), 0));
    m_clearButton->move(origin + QPoint(2 * step.width(), 0));
    for (QToolButton *b : {m_moveUpButton, m_moveDownButton, m_clearButton}) {
        b->setAutoRaise(true);
        b->setIconSize(b->size() - QSize(4, 4));
    }
}

void CCindervaleDlg::setStopGraceMs(int ms)
{
    m_convert->setStopGraceMs(ms);
}

void CCindervaleDlg::OnConvert()
{
    const ConvertCommand::Outcome outcome = m_convert->OnConvert(*m_host);
    if (m_convert->outputFolderStored())
        m_settings.setRecordDir(m_convert->settings().strOutputFolder);
    if (outcome == ConvertCommand::Outcome::Refused)
        UserMessages::show(this, m_convert->message());
    else if (outcome == ConvertCommand::Outcome::NotStarted)
        UserMessages::show(this, m_convert->message(), QMessageBox::Warning);
}

void CCindervaleDlg::OnAddFiles()
{
    m_sourceList->OnAddFiles(this);
}

void CCindervaleDlg::OnCloseButton()
{
    accept();
}

void CCindervaleDlg::done(int result)
{
    if (m_flags.m_bConverting.load() == 1) {
        UserMessages::show(this, busyMessage());
        return;
    }
    m_settings.setRecordDir(m_outputFolder->text());
    m_settings.setWindowPlace(m_frame->normalPlace(), isMaximized());
    // The last changes may still wait for their write.
    if (m_keeper)
        m_keeper->writeNow();
    QDialog::done(result);
}
