// What the window's own buttons, keys and menu do, the edge it draws around itself, and the
// Output page's choices.
#include "app/CCindervaleDlg.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QUrl>

#include "app/MainWindowHost.h"
#include "app/OutputOptionsPage.h"
#include "app/SettingsStore.h"
#include "app/WindowFrame.h"
#include "entries/kept/ListKeeper.h"
#include "profiles/ProfileSession.h"
#include "skin/ThemeDialog.h"
#include "skin/VisualManager.h"
#include "update/CAboutDlg.h"
#include "update/UpdateChecker.h"

// These members carry out the window's own commands and tie the Output page to the settings and to
// the run. Each command hands its work to the part that owns it, such as m_frame, m_profiles or a
// dialog, and stores in m_settings what must last. The two connect methods fill the page from
// m_settings, pass the page's values to m_host, and only then connect the change signals. They
// therefore need m_outputPage and m_host to exist already.
void CCindervaleDlg::OnMinimizeButton()
{
    showMinimized();
}

void CCindervaleDlg::OnThemeButton()
{
    ThemeDialog dialog(m_settings.hue(), m_settings.saturation(), *m_visualManager,
                       [this](int hue, int satu) {
                           // The choice is stored whenever the dialog calls back, so the result of
                           // exec() isn't needed.
                           m_settings.setTheme(hue, satu);
                           update();
                       },
                       this);
    dialog.exec();
}

void CCindervaleDlg::OnAboutButton()
{
    int update = m_settings.update();
    CAboutDlg dialog(update, *m_updates, this);
    dialog.exec();
    // Written back however the dialog was closed, since the result of exec() isn't looked at.
    m_settings.setUpdate(update);
}

void CCindervaleDlg::OnOpenOutputFolder()
{
    const QString folder = m_outputFolder->text();
    if (!folder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void CCindervaleDlg::OnProfileSelected(int number)
{
    // The session switches first, and planAgain() comes last so that new plans see the profile,
    // track rule and picture together.
    m_profiles->OnProfileSelected(number);
    // One of the program's profiles: the default tracks for entries with no choice of their own.
    m_host->setTrackRule({});
    // Rebuilds the picture from this profile's defaults and the user's stored words, so a saved
    // profile's picture no longer applies.
    showProfilePicture(number);
    if (m_keeper)
        m_keeper->changed();
    planAgain();
}

void CCindervaleDlg::browseOutputFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Output folder"),
                                                             m_outputFolder->text());
    // A cancelled dialog returns an empty string; the folder in use then stays.
    if (folder.isEmpty())
        return;
    m_outputFolder->setText(QDir::toNativeSeparators(folder));
    m_settings.setRecordDir(m_outputFolder->text());
}

void CCindervaleDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Enter in a box being typed into ends the typing there (the box has taken the value
        // by now); it closes the window only from elsewhere, as it closes a dialog.
        if (!isTypingBox(focusWidget()))
            accept();
        // Taken in both cases, so Enter reaches neither QDialog's default button handling nor a
        // parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Walks from the widget up through its parents, and the first line edit or combo box met decides.
// A read-only line edit gives false at once, even inside another box; a null widget gives false
// too.
bool CCindervaleDlg::isTypingBox(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (const auto *line = qobject_cast<const QLineEdit *>(widget))
            return !line->isReadOnly();
        if (const auto *combo = qobject_cast<const QComboBox *>(widget))
            return combo->isEditable();
        // Stops at the window, so a box outside it can't answer for a widget within.
        if (widget->isWindow())
            break;
    }
    return false;
}

void CCindervaleDlg::contextMenuEvent(QContextMenuEvent *event)
{
    // Stands in for the system menu a framed window would have.
    QMenu menu(this);
    menu.addAction(QStringLiteral("&About Cindervale..."), this, &CCindervaleDlg::OnAboutButton);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Mi&nimize"), this, &CCindervaleDlg::OnMinimizeButton);
    // The label is chosen as the menu opens, while the action toggles either way.
    menu.addAction(isMaximized() ? QStringLiteral("&Restore") : QStringLiteral("Ma&ximize"), this,
                   [this] { m_frame->toggleMaximized(); });
    menu.addAction(QStringLiteral("&Close"), this, &CCindervaleDlg::OnCloseButton);
    menu.exec(event->globalPos());
}

void CCindervaleDlg::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so that the edge lands on top.
    QDialog::paintEvent(event);
    // A frameless window needs an edge of its own against whatever lies behind it.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline reaches one pixel beyond the rectangle's size: a 100 by 50 window needs
    // 99 by 49 to keep its right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CCindervaleDlg::connectOutputPage()
{
    // The Output page shows the user's settings and keeps every change at once.
    m_outputPage->setSpeed(EncoderSpeed(m_settings.speed()));
    m_outputPage->setCopyFitting(m_settings.copyFitting());
    m_outputPage->setKeepList(m_settings.keepList());
    m_host->setSpeed(m_outputPage->speed());
    m_host->setCopyFitting(m_outputPage->copyFitting());
    // The host gets the new speed before planAgain(), because plans are made from the host's
    // values.
    connect(m_outputPage, &OutputOptionsPage::speedChanged, this, [this](EncoderSpeed speed) {
        m_settings.setSpeed(int(speed));
        m_host->setSpeed(speed);
        planAgain();
    });
    connect(m_outputPage, &OutputOptionsPage::copyFittingChanged, this, [this](bool on) {
        m_settings.setCopyFitting(on);
        m_host->setCopyFitting(on);
        planAgain();
    });
    // This choice is only stored; neither the host nor the plans are told from here.
    connect(m_outputPage, &OutputOptionsPage::keepListChanged, this,
            [this](bool on) { m_settings.setKeepList(on); });
    connectLibraryChoices();
    m_outputPage->setStripPlace(m_settings.stripPlace());
    m_host->setStripPlace(m_outputPage->stripPlace());
    connect(m_outputPage, &OutputOptionsPage::stripPlaceChanged, this, [this](bool on) {
        m_settings.setStripPlace(on);
        m_host->setStripPlace(on);
    });
}

void CCindervaleDlg::connectLibraryChoices()
{
    m_outputPage->setKeepFolders(m_settings.keepFolders());
    m_outputPage->setNamePattern(m_settings.namePattern());
    m_outputPage->setSkipDone(m_settings.skipDone());
    // The host takes the three choices as one value, so a change to one resends the others as the
    // page shows them. It reads the page, not the signal's argument, so the page must hold the new
    // value before it signals. The handlers keep copies, which hold only the window pointer.
    const auto toHost = [this] {
        LibraryChoices choices;
        choices.keepFolders = m_outputPage->keepFolders();
        choices.namePattern = m_outputPage->namePattern();
        choices.skipDone = m_outputPage->skipDone();
        m_host->setLibrary(choices);
    };
    toHost();
    connect(m_outputPage, &OutputOptionsPage::keepFoldersChanged, this, [this, toHost](bool on) {
        m_settings.setKeepFolders(on);
        toHost();
        planAgain();
    });
    connect(m_outputPage, &OutputOptionsPage::namePatternChanged, this, [this, toHost](const QString &pattern) {
        m_settings.setNamePattern(pattern);
        toHost();
        planAgain();
    });
    connect(m_outputPage, &OutputOptionsPage::skipDoneChanged, this, [this, toHost](bool on) {
        m_settings.setSkipDone(on);
        toHost();
        planAgain();
    });
}
