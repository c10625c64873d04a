// What the desktop reads of the program once it is installed: the desktop entry (with the
// media types the program opens, for the file managers' "Open with") and the AppStream
// metainfo that software centres show, each checked by the desktop's own validator.
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "TestMedia.h"
#include "sources/SourceFileTypes.h"

class TestDesktopFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void validatorAcceptsTheFile_data();
    void validatorAcceptsTheFile();
    void entryNamesTheMediaTypesTheProgramReads();

private:
    QTemporaryDir m_root;
    QString entryPath() const
    {
        return m_root.filePath(QStringLiteral("usr/share/applications/cindervale.desktop"));
    }
};

void TestDesktopFiles::initTestCase()
{
    // Installed as a package would be: under /usr, into a root of the test's own.
    QByteArray output;
    const int code =
            TestMedia::run(QStringLiteral("sh"),
                           {QStringLiteral("-c"),
                            QStringLiteral("DESTDIR=\"$0\" cmake --install \"$1\" --prefix /usr"),
                            m_root.path(), QStringLiteral(CV_BUILD_DIR)},
                           &output);
    QVERIFY2(code == 0, output.constData());
    QVERIFY(QFileInfo::exists(entryPath()));
}

void TestDesktopFiles::validatorAcceptsTheFile_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    const QString metainfo =
            m_root.filePath(QStringLiteral("usr/share/metainfo/" CV_APP_ID ".metainfo.xml"));
    QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList{entryPath()};
    // Strict: a note or a warning fails it as an error does.
    QTest::newRow("metainfo") << "appstreamcli"
                              << QStringList{"validate", "--no-net", "--strict", metainfo};
    // The metainfo and the desktop entry it launches, as installed together.
    QTest::newRow("installed tree")
            << "appstreamcli" << QStringList{"validate-tree", "--no-net", m_root.path()};
}

void TestDesktopFiles::validatorAcceptsTheFile()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    if (QStandardPaths::findExecutable(tool).isEmpty())
        QSKIP(qPrintable(
                tool + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)")));
    QByteArray output;
    const int code = TestMedia::run(tool, arguments, &output);
    QVERIFY2(code == 0, output.constData());
}

void TestDesktopFiles::entryNamesTheMediaTypesTheProgramReads()
{
    // Read by hand: a ';' would start a comment for the toolkit's INI reader.
    QFile entry(entryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList named;
    for (const QByteArray &line : entry.readAll().split('\n')) {
        if (line.startsWith("MimeType="))
            named = QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    QVERIFY(!named.isEmpty());
    // Every kind of file the list takes from a folder opens from the file manager too: one of
    // the types the desktop gives its extension is named, or one of their other names.
    const QMimeDatabase types;
    int checked = 0;
    for (const QString &extension : SourceFileTypes::videoExtensions()) {
        QStringList candidates;
        for (const QMimeType &type :
             types.mimeTypesForFileName(QStringLiteral("clip.") + extension)) {
            if (type.isDefault() || type.name().startsWith(QLatin1String("text/")))
                continue;
            candidates << type.name() << type.aliases();
        }
        // An extension the desktop knows no type for ("dat") cannot be named.
        if (candidates.isEmpty())
            continue;
        ++checked;
        bool found = false;
        for (const QString &candidate : std::as_const(candidates))
            found = found || named.contains(candidate);
        QVERIFY2(found, qPrintable(QStringLiteral("%1 (%2)").arg(
                                extension, candidates.join(QLatin1Char(' ')))));
    }
    QVERIFY(checked >= 10);
}

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktop_files.moc"
