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
#include "app/OutputOptionsPage.h"

namespace {


QStringList notes(CVideoFileListBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->entryCount(); ++i)
        texts << list->sourceItemAt(i)->planNote;
    return texts;
}

} // namespace

class TestLibraryWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        for (QWidget *up = page->parentWidget(); up && !sheet; up = up->parentWidget())
            sheet = qobject_cast<QTabWidget *>(up);
        QVERIFY(sheet);
        sheet->setCurrentWidget(page);
        QTRY_VERIFY(page->isVisible());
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
        page->keepFoldersBox()->click();
        page->skipDoneBox()->click();
        page->namePatternEdit()->setText(QStringLiteral("{folder}, {name}"));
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
            const SourceItem item = *rig.list()->sourceItemAt(i);
            QCOMPARE(item.status.state, EntryStatus::State::Converted);
            QVERIFY2(item.status.detail.startsWith(QStringLiteral("already converted")),
                     qPrintable(item.status.detail));
        }
    }

    void patternRefused_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("message");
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
        QVERIFY2(rig.boxes->texts().last().contains(message),
                 qPrintable(rig.boxes->texts().last()));
        QTRY_VERIFY(rig.isIdle());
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

QTEST_MAIN(TestLibraryWindow)
#include "tst_library_window.moc"
