#pragma once

#include <functional>
#include <memory>

#include <QHash>

#include <QDialog>

#include "engine/PictureChoices.h"
#include "engine/run/RunFlags.h"

class CVideoFileListBox;
class ConvertButton;
class ConvertCommand;
class CxSkinButton;
class ListKeeper;
class MainWindowHost;
class MyProfilesMenu;
class OptionSheet;
class OutputOptionsPage;
class PicturePage;
class TracksPage;
class PreviewPane;
class ProfileGallery;
class ProfileSession;
class QAbstractButton;
struct ConvertedPicture;
struct PlanRequest;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSlider;
class QTimer;
class QToolButton;
class SettingsStore;
class UpdateChecker;
class VisualManager;
class WindowFrame;
class WindowLayout;

/**
 * The program's one window: frameless, laid out in dialog units at its smallest size and
 * growing from there (the list and the preview take the room; WindowLayout), holding
 * the source list with its toolbar, the preview, the profile gallery, the option pages, the
 * output folder, the Convert button and the progress bar. It wires them together and owns
 * the window-level commands; the commands of each part live with the part.
 *
 * While a conversion runs, every way of closing the window is refused.
 */
class CCindervaleDlg final : public QDialog
{
    Q_OBJECT
public:
    explicit CCindervaleDlg(SettingsStore &settings, QWidget *parent = nullptr);
    /// A window over the data files of another folder than the one beside the program.
    CCindervaleDlg(SettingsStore &settings, const QString &dataFolder, QWidget *parent = nullptr);
    ~CCindervaleDlg() override;

    static QString busyMessage();

    // The commands, public so that tests drive them as the buttons do.
    void OnConvert();
    void OnAddFiles();
    void OnCloseButton();
    void OnMinimizeButton();
    void OnThemeButton();
    void OnAboutButton();
    void OnOpenOutputFolder();
    void OnProfileSelected(int number);

    /// Keeps the list in that file from now on, after bringing back what it holds (unless
    /// `restore` is false: then what it held is forgotten). A message for the user says when a
    /// kept list was found damaged.
    void keepList(const QString &path, bool restore = true);
    ListKeeper *listKeeper() const { return m_keeper; }
    OutputOptionsPage *outputPage() const { return m_outputPage; }
    TracksPage *tracksPage() const { return m_tracksPage; }
    PicturePage *picturePage() const { return m_picturePage; }
    MyProfilesMenu *myProfilesMenu() const { return m_myProfiles; }
    OptionSheet *optionSheet() const { return m_optionSheet; }

    RunFlags &runFlags() { return m_flags; }
    ConvertCommand &convertCommand() { return *m_convert; }
    CVideoFileListBox *sourceList() const { return m_sourceList; }
    ProfileSession &profiles() { return *m_profiles; }
    PreviewPane &preview() { return *m_preview; }
    UpdateChecker &updateChecker() { return *m_updates; }
    MainWindowHost &host() { return *m_host; }
    VisualManager &visualManager() { return *m_visualManager; }
    /// How long a stopped encoder gets to finish its file (tests shorten it).
    void setStopGraceMs(int ms);

public Q_SLOTS:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    /// A line edit or editable combo box (or a part of one), where Enter ends the typing.
    static bool isTypingBox(const QWidget *widget);
    void createControls();
    void anchorControls(QLabel *outputLabel);
    void OnInitDialog();
    void placeToolbar();
    void browseOutputFolder();
    /// What a run would do with each entry is worked out again before the next paint.
    void planAgain();
    /// The Output page shows the user's settings, keeps every change and hands it to the run.
    void connectOutputPage();
    /// Each entry's plan is made as its facts come in, all of them when the options change.
    void connectPlans();
    /// The Output page's library choices: shown from the settings, kept and handed to the run.
    void connectLibraryChoices();
    /// The Tracks page follows the selected entry; its changes are the entry's choice.
    void connectTracksPage(MyProfilesMenu *myProfiles);
    void showTracks();
    /// The Picture page: the profile's choices with the user's own over them, kept and
    /// handed to the run; a saved profile's come with it.
    void connectPicturePage(MyProfilesMenu *myProfiles);
    void showPicture(const PictureChoices &choices);
    void showProfilePicture(int number);
    // The preview's frame as converted (CCindervaleDlgPreview.cpp): what the plan does to the
    // entry's picture, its bars measured once per source beside the window's thread.
    ConvertedPicture previewPicture(int entry);
    void connectPreviewPicture();

    SettingsStore &m_settings;
    QString m_dataFolder;
    RunFlags m_flags;
    std::unique_ptr<VisualManager> m_visualManager;

    CVideoFileListBox *m_sourceList = nullptr;
    ProfileGallery *m_gallery = nullptr;
    OptionSheet *m_optionSheet = nullptr;
    std::unique_ptr<ProfileSession> m_profiles;

    CxSkinButton *m_themeButton = nullptr;
    CxSkinButton *m_closeButton = nullptr;
    CxSkinButton *m_minimizeButton = nullptr;
    CxSkinButton *m_aboutBanner = nullptr;
    CxSkinButton *m_aboutButton = nullptr;
    QToolButton *m_moveUpButton = nullptr;
    QToolButton *m_moveDownButton = nullptr;
    QToolButton *m_clearButton = nullptr;
    CxSkinButton *m_addButton = nullptr;
    CxSkinButton *m_playButton = nullptr;
    CxSkinButton *m_stopButton = nullptr;
    QToolButton *m_markInButton = nullptr;
    QToolButton *m_markOutButton = nullptr;
    QSlider *m_previewSlider = nullptr;
    QLabel *m_previewTime = nullptr;
    QLabel *m_previewPicture = nullptr;
    QLineEdit *m_outputFolder = nullptr;
    QToolButton *m_openFolderButton = nullptr;
    ConvertButton *m_convertButton = nullptr;
    QProgressBar *m_progress = nullptr;

    PreviewPane *m_preview = nullptr;
    QAbstractButton *m_asConverted = nullptr;
    // Per source: what measuring its bars found for the preview; a null feed while measuring.
    QHash<QString, std::function<void(PlanRequest &)>> m_previewBars;
    UpdateChecker *m_updates = nullptr;
    std::unique_ptr<MainWindowHost> m_host;
    std::unique_ptr<ConvertCommand> m_convert;
    OutputOptionsPage *m_outputPage = nullptr;
    TracksPage *m_tracksPage = nullptr;
    PicturePage *m_picturePage = nullptr;
    MyProfilesMenu *m_myProfiles = nullptr;
    ListKeeper *m_keeper = nullptr;
    QTimer *m_planTimer = nullptr;
    std::unique_ptr<WindowLayout> m_layout;
    WindowFrame *m_frame = nullptr;
};
