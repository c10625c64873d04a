// The window's side of whole libraries: the Output page's choices kept in the settings, a
// dropped folder tree converted into the same tree, the entries that a run would leave alone
// named with why, and a pattern refused at Convert. Real clips, the real encoder.
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include "LibraryRig.h"
#include "MainWindowRig.h"
#include "TestMedia.h"
#include "app/ExistingFileBox.h"
#include "app/OutputOptionsPage.h"
#include "engine/batch/BatchJob.h"

namespace {


QStringList notes(CVideoFileListBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->entryCount(); ++i)
        texts << list->entries().at(i)->planNote;
    return texts;
}

} // namespace

class TestLibraryWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends Qt's standard paths to separate locations, so the user's own settings are
    // not touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void choicesKept()
    {
        MainWindowRig rig;
        QVERIFY(rig.open());
        OutputOptionsPage *page = rig.window->outputPage();
        // Folders keep their tree unless the user says otherwise; names are the sources'.
        QVERIFY(page->keepFolders());
        QCOMPARE(page->namePattern(), QStringLiteral("{name}"));
        QVERIFY(!page->skipDone());
        // The new rows (and the place's, below them) fit on the page, not cut off by the sheet.
        QTabWidget *sheet = nullptr;
        // A tab widget keeps its pages in an inner stack, so it is not the page's direct parent.
        // The climb ends at the first QTabWidget, or at the top with null, which the check below
        // reports.
        for (QWidget *up = page->parentWidget(); up && !sheet; up = up->parentWidget())
            sheet = qobject_cast<QTabWidget *>(up);
        QVERIFY(sheet);
        // A page that has not been shown may not have been laid out yet, so its controls' geometry
        // means something only after it is brought forward and visible.
        sheet->setCurrentWidget(page);
        QTRY_VERIFY(page->isVisible());
        // geometry() is relative to a widget's parent, so comparing it with the page's rect holds
        // for controls placed directly on the page.
        for (QWidget *control : {static_cast<QWidget *>(page->keepFoldersBox()),
                                 static_cast<QWidget *>(page->namePatternEdit()),
                                 static_cast<QWidget *>(page->skipDoneBox()),
                                 static_cast<QWidget *>(page->stripPlaceBox())})
            QVERIFY2(page->rect().contains(control->geometry()),
                     qPrintable(QStringLiteral("%1 of %2 in %3x%4")
                                        .arg(control->geometry().bottom())
                                        .arg(control->objectName())
                                        .arg(page->width())
                                        .arg(page->height())));
        // click() is used rather than setChecked(), so that the signals of a real click go out as
        // well.
        page->keepFoldersBox()->click();
        page->skipDoneBox()->click();
        page->namePatternEdit()->setText(QStringLiteral("{folder}, {name}"));
        // A second store reads the same file while the window is still open, so the choices must
        // already have been written and not wait for closing.
        SettingsStore again(rig.settingsPath());
        again.load();
        QVERIFY(!again.keepFolders());
        QVERIFY(again.skipDone());
        QCOMPARE(again.namePattern(), QStringLiteral("{folder}, {name}"));
    }

    // A folder tree added and converted keeps its tree; added again with "Skip files already
    // converted", every entry says it will be skipped and why, and a run leaves them alone.
    void treeThenSkipped()
    {
        QTemporaryDir work;
        const QString library = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(LibraryRig::plant(library, {"a/clip.mkv", "b/clip.mkv", "b/c/clip.mkv"}));
        QVERIFY(QDir().mkpath(out));
        QStringList outputs;
        {
            MainWindowRig rig;
            QVERIFY(rig.open());
            QVERIFY(rig.addFiles({library}));
            QCOMPARE(rig.list()->entryCount(), 3);
            QVERIFY(rig.convertInto(out));
            QTRY_VERIFY(rig.isIdle());
            outputs = LibraryRig::filesUnder(out);
            QCOMPARE(outputs.size(), 3);
            for (const QString &file : outputs) {
                QVERIFY2(QFileInfo(file).completeBaseName() == QLatin1String("clip"),
                         qPrintable(file));
                QVERIFY(!TestMedia::firstStream(TestMedia::probe(QDir(out).filePath(file)), "video")
                                 .isEmpty());
            }
            QStringList folders;
            for (const QString &file : outputs)
                folders << QFileInfo(file).path();
            folders.sort();
            QCOMPARE(folders, (QStringList{"a", "b", "b/c"}));
        }
        const QDateTime before = QFileInfo(QDir(out).filePath(outputs.first())).lastModified();
        MainWindowRig rig;
        QVERIFY(rig.open());
        rig.window->outputPage()->skipDoneBox()->click();
        rig.outputBox()->setText(out);
        QVERIFY(rig.addFiles({library}));
        QTRY_VERIFY(
                notes(rig.list()).filter(QStringLiteral("will skip: already converted")).size() ==
                3);
        QVERIFY(rig.convertInto(out));
        QTRY_VERIFY(rig.isIdle());
        QCOMPARE(LibraryRig::filesUnder(out), outputs);
        QCOMPARE(QFileInfo(QDir(out).filePath(outputs.first())).lastModified(), before);
        for (int i = 0; i < 3; ++i) {
            const SourceItem item = *rig.list()->entries().at(i);
            QCOMPARE(item.status.state, EntryStatus::State::Converted);
            QVERIFY2(item.status.detail.startsWith(QStringLiteral("already converted")),
                     qPrintable(item.status.detail));
        }
    }

    void fileInTheWay_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<bool>("skipDone");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("forAll");
        QTest::addColumn<int>("asked");
        QTest::newRow("keep both, for all") << "other" << false << int(QMessageBox::Save) << true << 1;
        QTest::newRow("keep both, each") << "other" << false << int(QMessageBox::Save) << false << 3;
        QTest::newRow("skip, for all") << "other" << false << int(QMessageBox::Cancel) << true << 1;
        QTest::newRow("replace, for all") << "other" << false << int(QMessageBox::Yes) << true << 1;
        QTest::newRow("skip files already converted, keep both")
                << "other" << true << int(QMessageBox::Save) << true << 1;
        QTest::newRow("own outputs") << "own" << false << int(QMessageBox::Cancel) << true << 0;
    }

    // Files of the user's at the outputs' names: the run asks before it replaces one, once for
    // the rest of the run when the check box says so; outputs of its own it replaces unasked.
    void fileInTheWay()
    {
        QFETCH(QString, present);
        QFETCH(bool, skipDone);
        QFETCH(int, answer);
        QFETCH(bool, forAll);
        QFETCH(int, asked);
        QTemporaryDir work;
        const QString library = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        const QStringList names{"one", "two", "three"};
        QStringList sources;
        for (const QString &name : names)
            sources << QDir(library).filePath(name + ".mkv");
        QVERIFY(LibraryRig::plant(library, {"one.mkv", "two.mkv", "three.mkv"}));
        QVERIFY(QDir().mkpath(out));
        MainWindowRig rig;
        QVERIFY(rig.open());
        const QString format = rig.window->profiles().profileStrings().outputFormat;
        QVERIFY(!format.isEmpty());
        const QString other = TestMedia::clip(QStringLiteral("unrelated.mp4"), 0.3, QStringLiteral("96x64"));
        QVERIFY2(!other.isEmpty(), qPrintable(TestMedia::lastError()));
        QStringList taken;
        for (const QString &name : names)
            taken << QDir(out).filePath(name + '.' + format);
        QVERIFY(rig.addFiles(sources));
        if (present == QLatin1String("own")) {
            QVERIFY(rig.convertInto(out));
            QTRY_VERIFY(rig.isIdle());
        } else {
            for (const QString &path : taken)
                QVERIFY(QFile::copy(other, path));
        }
        QCOMPARE(LibraryRig::filesUnder(out).size(), 3);
        QMap<QString, QByteArray> before;
        for (const QString &path : taken) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            before[path] = file.readAll();
        }
        if (skipDone) {
            // The list says first, and whole, that the run will ask about the file in its way.
            rig.outputBox()->setText(out);
            rig.window->outputPage()->skipDoneBox()->click();
            const QString first = QStringLiteral("will ask before replacing one.%1").arg(format);
            QTRY_VERIFY2(rig.list()->entries().at(0)->planNote.startsWith(first),
                         qPrintable(rig.list()->entries().at(0)->planNote));
            const QString shown = rig.list()->entryTextBlock(0).status;
            QVERIFY2(shown.startsWith(QStringLiteral("Waiting: ") + first), qPrintable(shown));
        }

        rig.boxes->setAutoAnswer(false);
        rig.outputBox()->setText(out);
        const int boxesBefore = rig.boxes->count();
        rig.convertButton()->click();
        int questions = 0;
        for (;;) {
            QTRY_VERIFY_WITH_TIMEOUT(!rig.boxes->openBoxes().isEmpty(), 120000);
            QPointer<QMessageBox> box = rig.boxes->openBoxes().first();
            if (!box->checkBox()) {
                // The run's closing box.
                QVERIFY2(box->text().startsWith(BatchJob::completedMessage()), qPrintable(box->text()));
                box->button(QMessageBox::Ok)->click();
                break;
            }
            ++questions;
            QVERIFY2(box->text().contains(taken.at(questions - 1)), qPrintable(box->text()));
            QCOMPARE(box->checkBox()->text(), ExistingFileBox::forAllText());
            box->checkBox()->setChecked(forAll);
            box->button(QMessageBox::StandardButton(answer))->click();
            QTRY_VERIFY(!box || !box->isVisible());
        }
        QTRY_VERIFY(rig.isIdle());
        QCOMPARE(questions, asked);
        QCOMPARE(rig.boxes->count() - boxesBefore, asked + 1);

        const bool kept = present == QLatin1String("other") && answer != int(QMessageBox::Yes);
        const bool beside = present == QLatin1String("other") && answer == int(QMessageBox::Save);
        QStringList expected;
        for (const QString &name : names) {
            if (beside)
                expected << QStringLiteral("%1 (1).%2").arg(name, format);
            expected << name + '.' + format;
        }
        expected.sort();
        QCOMPARE(LibraryRig::filesUnder(out), expected);
        for (int i = 0; i < names.size(); ++i) {
            QFile file(taken.at(i));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll() == before.value(taken.at(i)), kept || present == QLatin1String("own"));
            const SourceItem item = *rig.list()->entries().at(i);
            if (present == QLatin1String("other") && answer == int(QMessageBox::Cancel)) {
                QCOMPARE(item.status.state, EntryStatus::State::Waiting);
                QCOMPARE(item.status.text(),
                         QStringLiteral("Skipped: %1.%2 was already there and is kept").arg(names.at(i), format));
                // Whole on the entry's line, not cut off.
                QCOMPARE(rig.list()->entryTextBlock(i).status, item.status.text());
            } else {
                QCOMPARE(item.status.state, EntryStatus::State::Converted);
                QCOMPARE(item.status.outputPath,
                         beside ? QDir(out).filePath(QStringLiteral("%1 (1).%2").arg(names.at(i), format))
                                : taken.at(i));
                QVERIFY(LibraryRig::readsBack(item.status.outputPath));
            }
        }
    }

    // Stop pressed while the run asks about a file in the way: the question goes, the run ends
    // rather than wait for an answer nobody gives, and the file in the way is left as it was.
    void stopWhileAsked()
    {
        QTemporaryDir work;
        const QString library = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(LibraryRig::plant(library, {"one.mkv"}));
        QVERIFY(QDir().mkpath(out));
        MainWindowRig rig;
        QVERIFY(rig.open());
        const QString format = rig.window->profiles().profileStrings().outputFormat;
        const QString other = TestMedia::clip(QStringLiteral("unrelated.mp4"), 0.3, QStringLiteral("96x64"));
        QVERIFY2(!other.isEmpty(), qPrintable(TestMedia::lastError()));
        const QString taken = QDir(out).filePath(QStringLiteral("one.") + format);
        QVERIFY(QFile::copy(other, taken));
        QVERIFY(rig.addFiles({QDir(library).filePath(QStringLiteral("one.mkv"))}));

        rig.boxes->setAutoAnswer(false);
        rig.outputBox()->setText(out);
        rig.convertButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.boxes->openBoxes().isEmpty(), 60000);
        QPointer<QMessageBox> question = rig.boxes->openBoxes().first();
        QVERIFY2(question->checkBox(), qPrintable(question->text()));
        rig.boxes->setAutoAnswer(true);
        rig.convertButton()->click(); // "Stop Convert"
        QTRY_VERIFY_WITH_TIMEOUT(!question || !question->isVisible(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.isIdle(), 30000);
        QCOMPARE(LibraryRig::filesUnder(out), QStringList{QStringLiteral("one.") + format});
        QFile file(taken);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QFile original(other);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), original.readAll());
    }

    void patternRefused_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("message");
        // The first pattern leaves the output folder by way of "..". The second has nothing in it
        // that differs between files, so a/clip.mkv and b/clip.mkv, run with one profile, get the
        // same name.
        QTest::newRow("climbs out") << "../{name}"
                                    << "leads outside the output folder";
        QTest::newRow("two on one name") << "{profile}"
                                         << "would both be converted to";
    }

    void patternRefused()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, message);
        QTemporaryDir work;
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        QVERIFY(LibraryRig::plant(work.path(), {"a/clip.mkv", "b/clip.mkv"}));
        MainWindowRig rig;
        QVERIFY(rig.open());
        rig.window->outputPage()->namePatternEdit()->setText(pattern);
        QVERIFY(rig.addFiles({work.filePath("a/clip.mkv"), work.filePath("b/clip.mkv")}));
        QVERIFY(rig.convertInto(out));
        // last() needs at least one text, so the refusal must have been shown by the time
        // convertInto() returns.
        QVERIFY2(rig.boxes->texts().last().contains(message),
                 qPrintable(rig.boxes->texts().last()));
        QTRY_VERIFY(rig.isIdle());
        // The refusal has to come before anything is written: not even the first of two clashing
        // files may be converted.
        QCOMPARE(LibraryRig::filesUnder(out), QStringList());
    }

    void clashJudgedAmongConverted_data()
    {
        QTest::addColumn<QString>("added");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("outputs");
        // With "Skip files already converted" every entry has one output name of its own. A
        // folder added twice lists its files once, and they convert into their tree.
        QTest::newRow("one folder added twice") << "folder twice" << 0 << ""
                                                << QStringList{"a/clip.avi", "b/clip.avi"};
        // Two files of one name added on their own meet on one output; a run from the second
        // converts only that one, and may go.
        QTest::newRow("one name twice, the run from the second")
                << "two files" << 1 << "" << QStringList{"clip.avi"};
        QTest::newRow("one name twice, the run from the first")
                << "two files" << 0
                << "would both be converted to \"%1\". Please add {folder} or another field to "
                   "the name pattern."
                << QStringList{};
    }

    void clashJudgedAmongConverted()
    {
        QFETCH(QString, added);
        QFETCH(int, selected);
        QFETCH(QString, refusal);
        QFETCH(QStringList, outputs);
        QTemporaryDir work;
        const QString library = work.filePath(QStringLiteral("library"));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        QVERIFY(LibraryRig::plant(library, {"a/clip.mkv", "b/clip.mkv"}));
        MainWindowRig rig;
        QVERIFY(rig.open());
        // Outputs that are done are left alone: every entry has one output name of its own.
        rig.window->outputPage()->skipDoneBox()->click();
        if (added == QLatin1String("folder twice")) {
            QVERIFY(rig.addFiles({library}));
            QVERIFY(rig.addFiles({library}));
            QVERIFY(rig.boxes->waitForCount(1));
            QCOMPARE(rig.boxes->texts().last(), QStringLiteral("2 files already in the list"));
        } else {
            QVERIFY(rig.addFiles({QDir(library).filePath("a/clip.mkv"),
                                  QDir(library).filePath("b/clip.mkv")}));
        }
        QCOMPARE(rig.list()->entryCount(), 2);
        rig.list()->selectEntry(selected);
        QVERIFY(rig.convertInto(out));
        QTRY_VERIFY(rig.isIdle());
        const QString told = rig.boxes->texts().last();
        if (refusal.isEmpty())
            QVERIFY2(!told.contains(QStringLiteral("would both be converted")), qPrintable(told));
        else
            QVERIFY2(told.contains(refusal.arg(QDir::toNativeSeparators(QDir(out).filePath("clip.avi")))) &&
                             !told.contains(QStringLiteral("keep the folders")),
                     qPrintable(told));
        QCOMPARE(LibraryRig::filesUnder(out), outputs);
    }
};

// Widgets need a QApplication, which this main creates, unlike the guiless one.
QTEST_MAIN(TestLibraryWindow)
#include "tst_library_window.moc"
