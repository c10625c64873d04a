// Profiles of the user's own in the real window and on the real command line: saved from the
// option boxes, listed in the gallery after a restart, picked with the mouse, renamed, deleted,
// exported and imported through the window's commands; names and broken files refused with
// their messages and nothing applied; the program's --list-profiles and --print-commands.

#include <functional>

#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "MainWindowRig.h"
#include "ProgramRun.h"
#include "app/MyProfilesMenu.h"
#include "platform/ResourceImages.h"
#include "profiles/GalleryGrid.h"
#include "profiles/GalleryPictures.h"
#include "profiles/ProfileGallery.h"
#include "profiles/ProfileNames.h"

namespace {

constexpr int kBoxIds[] = {VideoPageIds::Codec, VideoPageIds::Resolution, VideoPageIds::Bitrate,
                           VideoPageIds::FrameRate, AudioPageIds::Codec, AudioPageIds::Bitrate,
                           AudioPageIds::SampleRate};

QComboBox *box(const MainWindowRig &rig, int id)
{
    return ControlRegistry::find<QComboBox>(rig.window.get(), id);
}

// What the seven boxes show, and what each offers.
QStringList boxState(const MainWindowRig &rig)
{
    QStringList state;
    for (int id : kBoxIds) {
        QComboBox *combo = box(rig, id);
        state << combo->currentText() << QString::number(combo->currentIndex());
        for (int row = 0; row < combo->count(); ++row)
            state << combo->itemText(row);
    }
    return state;
}

QStringList boxTexts(const MainWindowRig &rig)
{
    QStringList texts;
    for (int id : kBoxIds)
        texts << box(rig, id)->currentText();
    return texts;
}

MyProfilesMenu *menuOf(const MainWindowRig &rig)
{
    return rig.window->findChild<MyProfilesMenu *>();
}

ProfileGallery *galleryOf(const MainWindowRig &rig)
{
    return rig.window->findChild<ProfileGallery *>();
}

// A pick in the gallery's drop-down, with the mouse.
void clickItem(const MainWindowRig &rig, int item)
{
    ProfileGallery *gallery = galleryOf(rig);
    gallery->openDropDown();
    GalleryGrid *all = gallery->dropDownGrid();
    QVERIFY(QTest::qWaitForWindowExposed(all->window()));
    QVERIFY(!all->itemRect(item).isEmpty());
    QTest::mouseClick(all, Qt::LeftButton, {}, all->itemRect(item).center());
}

// A codec chosen in its box as a user chooses it.
void chooseCodec(const MainWindowRig &rig, int id, const QString &name)
{
    QComboBox *combo = box(rig, id);
    const int row = combo->findText(name);
    QVERIFY2(row >= 0, qPrintable(name));
    combo->setCurrentIndex(row);
    Q_EMIT combo->activated(row);
}

void typeInto(const MainWindowRig &rig, int id, const QString &text)
{
    QLineEdit *edit = box(rig, id)->lineEdit();
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Long enough for any box to stand on a loaded machine; only a box that never takes the
// keyboard waits this long.
constexpr int kBoxBoundMs = 30000;

/**
 * Hands each modal box of one kind to answer once it stands with the keyboard in it, which is
 * when a user answers it: before that a box may still be settling what it shows (a file box
 * takes a file given to selectFile() into its name field only while that field lacks the
 * keyboard, so answering it a moment too early or too late picks different files). A box
 * left waiting past the bound is cancelled and counted, so that the test fails instead of
 * hanging in the box's own loop.
 */
template<typename Box>
class BoxAnswers final : public QObject
{
public:
    explicit BoxAnswers(std::function<void(Box *)> answer)
        : m_answer(std::move(answer))
    {
        connect(qApp, &QApplication::focusChanged, this, &BoxAnswers::focused);
        qApp->installEventFilter(this);
        m_bound.setSingleShot(true);
        m_bound.setInterval(kBoxBoundMs);
        connect(&m_bound, &QTimer::timeout, this, &BoxAnswers::cancelWaiting);
    }
    int cancelled() const { return m_cancelled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The bound runs while a box stands.
        if (qobject_cast<Box *>(watched)) {
            if (event->type() == QEvent::Show)
                m_bound.start();
            else if (event->type() == QEvent::Hide)
                m_bound.stop();
        }
        return false;
    }

private:
    void focused(QWidget *, QWidget *now)
    {
        auto *box = now ? qobject_cast<Box *>(now->window()) : nullptr;
        if (!box || box == m_last)
            return;
        m_last = box;
        // Out of the window activation that moved the keyboard, as a user's answer comes.
        QMetaObject::invokeMethod(
                this,
                [this, box = QPointer<Box>(box)] {
                    if (box && box->isVisible())
                        m_answer(box);
                },
                Qt::QueuedConnection);
    }

    void cancelWaiting()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<Box *>(widget); box && box->isVisible()) {
                ++m_cancelled;
                box->reject();
            }
        }
    }

    std::function<void(Box *)> m_answer;
    QPointer<Box> m_last;
    QTimer m_bound;
    int m_cancelled = 0;
};

/// Answers the name boxes as they open, one answer each (nothing: Cancel).
class NameAnswers final
{
public:
    explicit NameAnswers(QList<std::optional<QString>> answers)
        : m_answers(std::move(answers))
        , m_boxes([this](QInputDialog *dialog) { answer(dialog); })
    {
    }
    QStringList titles;
    QStringList shownTexts;
    int left() const { return int(m_answers.size()); }
    int unanswered() const { return m_boxes.cancelled(); }

private:
    void answer(QInputDialog *dialog)
    {
        titles << dialog->windowTitle();
        shownTexts << dialog->textValue();
        const std::optional<QString> answer = m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
        if (answer) {
            dialog->setTextValue(*answer);
            dialog->accept();
        } else {
            dialog->reject();
        }
    }

    QList<std::optional<QString>> m_answers;
    BoxAnswers<QInputDialog> m_boxes;
};

/// Answers the file boxes as they open with one path each, typed into the box's name field as
/// a user types it, and records what each box offered and what it took as the choice. A box
/// that reads the path back as anything else is cancelled rather than let it pick another file.
class FileAnswers final
{
public:
    explicit FileAnswers(QStringList paths)
        : m_paths(std::move(paths))
        , m_boxes([this](QFileDialog *dialog) { answer(dialog); })
    {
    }
    /// Title, name filters, folder and the name suggested, of each box answered.
    QStringList offered;
    /// What each box took as the files chosen.
    QList<QStringList> chosen;
    int left() const { return int(m_paths.size()); }
    int unanswered() const { return m_boxes.cancelled(); }

private:
    void answer(QFileDialog *dialog)
    {
        // Out of answers: the box is another's to answer, or the bound cancels it.
        if (m_paths.isEmpty())
            return;
        auto *name = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        offered << QStringList{dialog->windowTitle(), dialog->nameFilters().join(';'),
                               dialog->directory().absolutePath(),
                               name ? name->text() : QStringLiteral("(no name field)")}
                           .join('|');
        if (!name) {
            dialog->reject();
            return;
        }
        const QString path = m_paths.takeFirst();
        name->setText(path);
        chosen << dialog->selectedFiles();
        // QFileDialog hides its accept(), which checks the choice as the box's button does.
        if (chosen.last() == QStringList{path})
            static_cast<QDialog *>(dialog)->accept();
        else
            dialog->reject();
    }

    QStringList m_paths;
    BoxAnswers<QFileDialog> m_boxes;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

using ProgramRun::Run;

} // namespace

class TestMyProfilesWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void galleryShowsSavedProfilesAfterItsOwn();
    void roundTripsThroughTheWindow();
    void renamesFromThePicturesMenu();
    void exportsAndImportsThroughTheFileBoxes();
    void refusesNamesWithTheirMessage_data();
    void refusesNamesWithTheirMessage();
    void refusesABrokenProfileWhole_data();
    void refusesABrokenProfileWhole();
    void commandLineListsAndUsesSavedProfiles();
    void commandLineRefusesABrokenProfile_data();
    void commandLineRefusesABrokenProfile();

private:
    /// A profile saved in the window: MP4 with other codecs and typed values.
    bool saveMp4(MainWindowRig &rig, const QString &name);
    Run runProgram(const QStringList &arguments);
    QString programStore() const { return m_home->filePath(QStringLiteral("Cindervale/profiles")); }

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_realHome;
};

void TestMyProfilesWindow::initTestCase()
{
    // A config folder of the test's own, where the file boxes keep the folders visited and the
    // user's folders are named, so that neither the user's choices nor those of an earlier run
    // reach the boxes. Set before the first settings are read: their folder is fixed then.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestMyProfilesWindow::init()
{
    // The user's home and data folder, fresh for every test, for this process and the program
    // alike.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_realHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
    QVERIFY(UserProfiles::defaultFolder().startsWith(m_home->path()));
}

void TestMyProfilesWindow::cleanup()
{
    if (m_realHome.isNull())
        qunsetenv("HOME");
    else
        qputenv("HOME", m_realHome);
    qunsetenv("XDG_DATA_HOME");
}

bool TestMyProfilesWindow::saveMp4(MainWindowRig &rig, const QString &name)
{
    clickItem(rig, 1);
    chooseCodec(rig, VideoPageIds::Codec, QStringLiteral("MPEG-4"));
    chooseCodec(rig, AudioPageIds::Codec, QStringLiteral("MP3"));
    typeInto(rig, VideoPageIds::Bitrate, QStringLiteral("900"));
    typeInto(rig, VideoPageIds::Resolution, QStringLiteral("640x360"));
    typeInto(rig, AudioPageIds::SampleRate, QStringLiteral("22050"));
    return menuOf(rig)->saveAs(name);
}

Run TestMyProfilesWindow::runProgram(const QStringList &arguments)
{
    // As the user this case made up (its HOME is the test's own), with its saved profiles.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->path());
    return ProgramRun::run(arguments, 60000, env);
}

void TestMyProfilesWindow::galleryShowsSavedProfilesAfterItsOwn()
{
    ProfileGallery gallery;
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    GalleryGrid *all = gallery.dropDownGrid();
    const QImage ownBefore = all->grab(all->itemRect(38)).toImage();
    const int headingsBefore = int(all->headings().size());
    QSignalSpy own(&gallery, &ProfileGallery::profileSelected);
    QSignalSpy mine(&gallery, &ProfileGallery::userProfileSelected);

    gallery.setSelectedItem(7);
    gallery.setUserProfiles({"Alpha", "Beta clips for the phone of my aunt", "Gamma"});
    QCOMPARE(all->itemCount(), ProfileNames::count + 3);
    QCOMPARE(gallery.row()->itemCount(), ProfileNames::count + 3);
    QCOMPARE(gallery.selectedItem(), 7);
    QCOMPARE(all->headings().size(), headingsBefore + 1);
    QCOMPARE(all->headings().last().second, QStringLiteral("My profiles"));
    QCOMPARE(all->grab(all->itemRect(38)).toImage(), ownBefore);
    QCOMPARE(gallery.itemOfUserProfile("Beta clips for the phone of my aunt"), ProfileNames::count + 1);
    QCOMPARE(gallery.itemOfUserProfile("beta"), -1);
    QCOMPARE(gallery.userProfileAt(7), QString());

    // Each on the shared picture, with its own name written on it.
    const QImage blank = ResourceImages::image(175);
    QCOMPARE(blank.size(), QSize(GalleryPictures::cellWidth, GalleryPictures::cellHeight));
    const QImage alpha = GalleryPictures::userProfilePicture(QPixmap::fromImage(blank), "Alpha").toImage();
    const QImage gamma = GalleryPictures::userProfilePicture(QPixmap::fromImage(blank), "Gamma").toImage();
    QVERIFY(alpha != gamma);
    QCOMPARE(alpha.copy(0, 0, 55, 28), gamma.copy(0, 0, 55, 28));
    QCOMPARE(alpha.copy(0, 0, 55, 28), blank.convertToFormat(alpha.format()).copy(0, 0, 55, 28));
    QVERIFY(GalleryPictures::userProfilePicture(QPixmap(), "Alpha").size() == blank.size());

    // A pick of one names it; the program's own still send their numbers.
    gallery.openDropDown();
    QVERIFY(QTest::qWaitForWindowExposed(all->window()));
    QTest::mouseClick(all, Qt::LeftButton, {}, all->itemRect(ProfileNames::count + 2).center());
    QCOMPARE(mine.size(), 1);
    QCOMPARE(mine.first().first().toString(), QStringLiteral("Gamma"));
    QCOMPARE(own.size(), 0);
    QCOMPARE(gallery.selectedUserProfile(), QStringLiteral("Gamma"));
    // The keyboard reaches them too.
    gallery.row()->setFocus();
    gallery.row()->setCurrentItem(ProfileNames::count);
    QTest::keyClick(gallery.row(), Qt::Key_Return);
    QCOMPARE(mine.last().first().toString(), QStringLiteral("Alpha"));
    gallery.row()->setCurrentItem(5);
    QTest::keyClick(gallery.row(), Qt::Key_Return);
    QCOMPARE(own.size(), 1);
    QCOMPARE(own.first().first().toInt(), 5);

    // A new list keeps a saved profile selected by its name, and none when it is gone.
    gallery.setSelectedItem(gallery.itemOfUserProfile("Gamma"));
    gallery.setUserProfiles({"Aardvark", "Alpha", "Gamma"});
    QCOMPARE(gallery.selectedUserProfile(), QStringLiteral("Gamma"));
    gallery.setUserProfiles({"Alpha"});
    QCOMPARE(gallery.selectedItem(), -1);
    gallery.setUserProfiles({});
    QCOMPARE(all->itemCount(), ProfileNames::count);
    QCOMPARE(all->headings().size(), headingsBefore);
}

void TestMyProfilesWindow::roundTripsThroughTheWindow()
{
    const QString name = QStringLiteral("Clips for the web");
    QStringList saved;
    {
        MainWindowRig rig;
        QVERIFY(rig.open());
        QVERIFY(galleryOf(rig)->userProfiles().isEmpty());
        clickItem(rig, 1);
        chooseCodec(rig, VideoPageIds::Codec, QStringLiteral("MPEG-4"));
        typeInto(rig, VideoPageIds::Bitrate, QStringLiteral("900"));
        typeInto(rig, AudioPageIds::SampleRate, QStringLiteral("22050"));
        saved = boxTexts(rig);
        QCOMPARE(saved.at(2), QStringLiteral("900"));
        // Through the button's menu and its name box.
        QToolButton *button = menuOf(rig)->button();
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("My profiles"));
        Q_EMIT button->menu()->aboutToShow();
        QAction *saveAction = button->menu()->actions().value(0);
        QVERIFY(saveAction);
        QCOMPARE(saveAction->text(), QStringLiteral("&Save as my profile..."));
        NameAnswers answers({QStringLiteral("  ") + name + QStringLiteral(" ")});
        saveAction->trigger();
        QCOMPARE(answers.titles, QStringList{"Save as my profile"});
        QCOMPARE(rig.boxes->count(), 0);
        QCOMPARE(galleryOf(rig)->userProfiles(), QStringList{name});
        QCOMPARE(galleryOf(rig)->selectedUserProfile(), name);
        // The file lies in the user's data folder, none beside the program.
        QCOMPARE(QDir(m_home->filePath("tst_profiles_mine_ui/profiles")).entryList(QDir::Files).size(), 1);
    }

    // A restart: a new window over the same data folder.
    MainWindowRig rig;
    QVERIFY(rig.open());
    ProfileGallery *gallery = galleryOf(rig);
    QCOMPARE(gallery->userProfiles(), QStringList{name});
    const int item = gallery->itemOfUserProfile(name);
    QCOMPARE(item, ProfileNames::count);
    gallery->openDropDown();
    const auto headings = gallery->dropDownGrid()->headings();
    QVERIFY(!headings.isEmpty());
    QCOMPARE(headings.last().second, QStringLiteral("My profiles"));
    QVERIFY(headings.last().first.bottom() < gallery->dropDownGrid()->itemRect(item).top());
    gallery->closeDropDown();
    QVERIFY(boxTexts(rig) != saved);
    clickItem(rig, item);
    QCOMPARE(rig.boxes->count(), 0);
    QCOMPARE(boxTexts(rig), saved);
    QCOMPARE(rig.window->profiles().currentProfile(), 1);
    // The typed bit rate is the user's: the video is encoded, not copied.
    QVERIFY(!rig.window->profiles().usesPresetVideo());
    const QStringList shown = boxState(rig);

    // Exported, deleted (after a yes), imported: the same profile, shown the same.
    const QString exported = m_home->filePath(QStringLiteral("web.xml"));
    QVERIFY(menuOf(rig)->exportTo(name, exported));
    const QByteArray exportedText = readAll(exported);
    QVERIFY(exportedText.contains("<TITLE>Clips for the web</TITLE>"));
    rig.boxes->setAnswer(QMessageBox::Yes);
    menuOf(rig)->OnDelete(name);
    QVERIFY(rig.boxes->texts().last().contains("Delete the profile \"Clips for the web\"?"));
    QVERIFY(gallery->userProfiles().isEmpty());
    QCOMPARE(boxTexts(rig), saved); // what it put on show stays
    clickItem(rig, 0);
    QVERIFY(boxTexts(rig) != saved);
    QCOMPARE(menuOf(rig)->importFrom(exported).value_or(QString()), name);
    QCOMPARE(gallery->userProfiles(), QStringList{name});
    const QString storedFile = menuOf(rig)->store().filePath(name);
    QCOMPARE(readAll(storedFile), exportedText);
    clickItem(rig, gallery->itemOfUserProfile(name));
    QCOMPARE(boxState(rig), shown);
}

void TestMyProfilesWindow::renamesFromThePicturesMenu()
{
    MainWindowRig rig;
    QVERIFY(rig.open());
    QVERIFY(saveMp4(rig, QStringLiteral("First")));
    const QStringList saved = boxTexts(rig);
    ProfileGallery *gallery = galleryOf(rig);
    const int item = gallery->itemOfUserProfile(QStringLiteral("First"));

    // The right button on its picture shows its menu; on a picture of the program's, the
    // window's own menu shows as before.
    QSignalSpy asked(gallery, &ProfileGallery::userProfileMenuRequested);
    GalleryGrid *row = gallery->row();
    const auto rightClick = [row](int item) {
        QStringList shown;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&shown] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown << menu->actions().value(0)->text();
                menu->close();
            }
        });
        closer.start(20);
        row->setCurrentItem(item);
        const QPoint at = row->itemRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, row->mapToGlobal(at));
        QCoreApplication::sendEvent(row, &event);
        // The window's menu runs its own loop until closed; a menu of a picture returns at once.
        QDeadlineTimer deadline(5000);
        while (shown.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return shown;
    };
    QCOMPARE(rightClick(3), QStringList{"&About Cindervale..."});
    QCOMPARE(asked.size(), 0);
    QCOMPARE(rightClick(item), QStringList{"&Rename \"First\"..."});
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().first().toString(), QStringLiteral("First"));

    QMenu *menu = menuOf(rig)->menuFor(QStringLiteral("First"));
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{"&Rename \"First\"...", "&Delete \"First\"...", "&Export \"First\"..."}));
    // The old name is offered; a taken or bad one is refused and asked again.
    QVERIFY(saveMp4(rig, QStringLiteral("Second")));
    NameAnswers answers({QStringLiteral("second"), QStringLiteral("a/b"), QStringLiteral("Renamed & co")});
    menu->actions().first()->trigger();
    QCOMPARE(answers.shownTexts,
             (QStringList{"First", "second", "a/b"}));
    QCOMPARE(rig.boxes->count(), 2);
    QVERIFY2(rig.boxes->texts().at(0).contains("A profile named \"Second\" exists already"),
             qPrintable(rig.boxes->texts().at(0)));
    QVERIFY2(rig.boxes->texts().at(1).contains("cannot hold \"/\""), qPrintable(rig.boxes->texts().at(1)));
    QCOMPARE(gallery->userProfiles(), (QStringList{"Renamed & co", "Second"}));
    clickItem(rig, gallery->itemOfUserProfile(QStringLiteral("Renamed & co")));
    QCOMPARE(boxTexts(rig), saved);
}

void TestMyProfilesWindow::exportsAndImportsThroughTheFileBoxes()
{
    MainWindowRig rig;
    QVERIFY(rig.open());
    QVERIFY(saveMp4(rig, QStringLiteral("Travel")));
    const QString exported = m_home->filePath(QStringLiteral("shared/travel.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(exported).path()));

    // Into the folder the user picks, under a name of the user's own. The box suggests the
    // profile's name in the user's documents, or at home while there is no such folder.
    FileAnswers answers({exported, exported});
    menuOf(rig)->OnExport(QStringLiteral("Travel"));
    QCOMPARE(answers.unanswered(), 0);
    QCOMPARE(answers.left(), 1);
    QCOMPARE(answers.chosen, QList<QStringList>{{exported}});
    QCOMPARE(readAll(exported), readAll(menuOf(rig)->store().filePath("Travel")));
    menuOf(rig)->OnImport();
    QCOMPARE(answers.left(), 0);
    QCOMPARE(answers.unanswered(), 0);
    const QString filters = QStringLiteral("|Profiles (*.xml);All files (*)|");
    QCOMPARE(answers.offered,
             (QStringList{"Export profile" + filters + m_home->path() + "|Travel.xml",
                          "Import profile" + filters + m_home->path() + "|"}));
    QCOMPARE(rig.boxes->count(), 0);
    QCOMPARE(galleryOf(rig)->userProfiles(), (QStringList{"Travel", "Travel (2)"}));

    // A file that is not a profile: refused, named, nothing stored.
    const QString documents = m_home->filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(documents));
    const QString notAProfile = m_home->filePath(QStringLiteral("shared/notes.xml"));
    QVERIFY(writeAll(notAProfile, "<NOTES>buy milk</NOTES>"));
    FileAnswers notes({notAProfile});
    menuOf(rig)->OnImport();
    QCOMPARE(notes.unanswered(), 0);
    QCOMPARE(notes.offered, QStringList{"Import profile" + filters + documents + "|"});
    QCOMPARE(notes.chosen, QList<QStringList>{{notAProfile}});
    QCOMPARE(rig.boxes->count(), 1);
    QVERIFY2(rig.boxes->texts().first().startsWith(
                     QStringLiteral("The file \"%1\" cannot be imported as a profile: it has no <")
                             .arg(QDir::toNativeSeparators(notAProfile))),
             qPrintable(rig.boxes->texts().first()));
    QCOMPARE(galleryOf(rig)->userProfiles(), (QStringList{"Travel", "Travel (2)"}));
}

void TestMyProfilesWindow::refusesNamesWithTheirMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << "Please type a name for the profile.";
    QTest::newRow("slashes") << "phones/tablets" << "A profile's name cannot hold \"/\" or \"\\\".";
    QTest::newRow("too long") << QString(101, 'x')
                              << "The name is too long: a profile's name has at most 100 characters.";
    QTest::newRow("a caption of the program's")
            << "YouTube" << "\"YouTube\" is the name of one of the program's profiles. Please choose another name.";
    QTest::newRow("a duplicate") << "KEPT"
                                 << "A profile named \"Kept\" exists already. Do you want to replace it?";
}

void TestMyProfilesWindow::refusesNamesWithTheirMessage()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    MainWindowRig rig;
    QVERIFY(rig.open());
    QVERIFY(saveMp4(rig, QStringLiteral("Kept")));
    const QByteArray keptText = readAll(menuOf(rig)->store().filePath("Kept"));
    clickItem(rig, 0);
    // Asked again after the message (the duplicate after a no); then cancelled.
    rig.boxes->setAnswer(QMessageBox::No);
    NameAnswers answers({name, std::nullopt});
    menuOf(rig)->OnSaveAs();
    QCOMPARE(answers.left(), 0);
    QCOMPARE(answers.shownTexts.value(1), name.trimmed());
    QCOMPARE(rig.boxes->texts(), QStringList{message});
    QCOMPARE(galleryOf(rig)->userProfiles(), QStringList{"Kept"});
    QCOMPARE(readAll(menuOf(rig)->store().filePath("Kept")), keptText);
    // Without the question, saving over a name is refused.
    rig.boxes->clear();
    if (name == "KEPT") {
        QVERIFY(!menuOf(rig)->saveAs(name));
        QCOMPARE(rig.boxes->texts(), QStringList{"A profile named \"Kept\" exists already."});
        QCOMPARE(readAll(menuOf(rig)->store().filePath("Kept")), keptText);
    }
}

void TestMyProfilesWindow::refusesABrokenProfileWhole_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<int>("cutTo");
    QTest::addColumn<QString>("what");
    QTest::newRow("codec gone") << QByteArray("<vCodecD>MPEG-4</vCodecD>")
                                << QByteArray("<vCodecD>MPEG-7</vCodecD>") << -1
                                << R"(The video codec "MPEG-7" is no longer offered by the profile "MP4")";
    QTest::newRow("unknown base") << QByteArray("<BASE>1</BASE>") << QByteArray("<BASE>61</BASE>") << -1
                                  << R"(The profile "MP4" it was made from is no longer one of the program's profiles.)";
    QTest::newRow("value refused") << QByteArray("<vBitrate>900</vBitrate>")
                                   << QByteArray("<vBitrate>fast</vBitrate>") << -1
                                   << R"(The video bitrate "fast" cannot be used.)";
    QTest::newRow("malformed XML") << QByteArray("</VIDEO>") << QByteArray("</VIDE>") << -1
                                   << "is not valid XML (line ";
    QTest::newRow("cut file") << QByteArray() << QByteArray() << 200 << "is not valid XML";
}

void TestMyProfilesWindow::refusesABrokenProfileWhole()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(int, cutTo);
    QFETCH(QString, what);
    MainWindowRig rig;
    QVERIFY(rig.open());
    QVERIFY(saveMp4(rig, QStringLiteral("Broken")));
    const QString file = menuOf(rig)->store().filePath("Broken");
    QVERIFY(!file.isEmpty());
    QByteArray text = readAll(file);
    if (cutTo >= 0) {
        text.truncate(cutTo);
    } else {
        QVERIFY(text.contains(from));
        text.replace(from, to);
    }
    QVERIFY(writeAll(file, text));

    // Something else on show, as the user left it.
    clickItem(rig, 26);
    typeInto(rig, VideoPageIds::FrameRate, QStringLiteral("Up to 24"));
    const QStringList before = boxState(rig);
    const ProfileStrings::Snapshot stringsBefore = rig.window->profiles().profileStrings();

    clickItem(rig, galleryOf(rig)->itemOfUserProfile("Broken"));
    QCOMPARE(rig.boxes->count(), 1);
    const QString message = rig.boxes->texts().first();
    QVERIFY2(message.contains(QStringLiteral("\"%1").arg(QDir::toNativeSeparators(file))), qPrintable(message));
    QVERIFY2(message.contains(what), qPrintable(message));
    QCOMPARE(boxState(rig), before);
    QCOMPARE(rig.window->profiles().profileStrings(), stringsBefore);
    QCOMPARE(rig.window->profiles().currentProfile(), 26);
    QCOMPARE(galleryOf(rig)->selectedItem(), 26);
    // A file that cannot be read is put aside and no longer listed; one that reads is kept,
    // so the user can delete it.
    const bool readable = message.contains("cannot be used");
    QCOMPARE(galleryOf(rig)->userProfiles(), readable ? QStringList{"Broken"} : QStringList{});
    QCOMPARE(QFileInfo::exists(file + ".broken"), !readable);
}

void TestMyProfilesWindow::commandLineListsAndUsesSavedProfiles()
{
    // Saved by the window, used by the program started from a shell.
    {
        MainWindowRig rig;
        QVERIFY(rig.open());
        QVERIFY(saveMp4(rig, QStringLiteral("Web clips")));
        QVERIFY(QDir().mkpath(programStore()));
        QVERIFY(QFile::copy(menuOf(rig)->store().filePath("Web clips"), programStore() + "/web.xml"));
    }

    const Run listed = runProgram({"--list-profiles"});
    QCOMPARE(listed.code, 0);
    const QStringList lines = listed.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), ProfileNames::count + 1);
    QCOMPARE(lines.at(1), QStringLiteral("1\tMP4\tMP4\tmp4"));
    QCOMPARE(lines.last(), QStringLiteral("-\tWeb clips\tmy profile of MP4\tmp4"));
    QCOMPARE(listed.err, QString());

    const QString source = m_home->filePath("clip.mkv");
    const Run printed = runProgram({"--print-commands", "--profile", "web CLIPS", "--output", m_home->path(), source});
    QVERIFY2(printed.code == 0, qPrintable(printed.err));
    QVERIFY2(printed.out.contains(" -f mp4 -vcodec mpeg4 ") && printed.out.contains(" -s 640x360 ") &&
                     printed.out.contains(" -b 900k ") && printed.out.contains(" -acodec libmp3lame ") &&
                     printed.out.contains(" -ar 22050 "),
             qPrintable(printed.out));
    // As picked in the window and typed on the command line: the same command.
    const Run typed = runProgram({"--print-commands", "--profile", "MP4", "--video-codec", "MPEG-4",
                                  "--audio-codec", "MP3", "--video-bitrate", "900", "--resolution",
                                  "640x360", "--sample-rate", "22050", "--output", m_home->path(), source});
    QCOMPARE(typed.code, 0);
    QCOMPARE(printed.out, typed.out);
}

void TestMyProfilesWindow::commandLineRefusesABrokenProfile_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("what");
    QTest::newRow("codec gone") << QByteArray("<aCodecD>MP3</aCodecD>")
                                << QByteArray("<aCodecD>Vorbis</aCodecD>")
                                << R"(The audio codec "Vorbis" is no longer offered)";
    QTest::newRow("unknown base") << QByteArray("<BASENAME>MP4</BASENAME>")
                                  << QByteArray("<BASENAME>Walkman</BASENAME>")
                                  << R"(The profile "Walkman" it was made from is no longer)";
    QTest::newRow("malformed XML") << QByteArray("<MYPROFILE>") << QByteArray("<MYPROFILE")
                                   << "is not valid XML";
}

void TestMyProfilesWindow::commandLineRefusesABrokenProfile()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, what);
    {
        MainWindowRig rig;
        QVERIFY(rig.open());
        QVERIFY(saveMp4(rig, QStringLiteral("Old clips")));
        QByteArray text = readAll(menuOf(rig)->store().filePath("Old clips"));
        QVERIFY(text.contains(from));
        QVERIFY(QDir().mkpath(programStore()));
        QVERIFY(writeAll(programStore() + "/old.xml", text.replace(from, to)));
    }
    const QString file = QDir::toNativeSeparators(programStore() + "/old.xml");
    const QString out = m_home->filePath("out");
    QVERIFY(QDir().mkpath(out));
    for (const char *mode : {"--print-commands", "--convert"}) {
        const Run run = runProgram({mode, "--profile", "Old clips", "--output", out, m_home->filePath("clip.mkv")});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains("\"" + file) && run.err.contains(what), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
    }
}

QTEST_MAIN(TestMyProfilesWindow)
#include "tst_profiles_mine_ui.moc"
