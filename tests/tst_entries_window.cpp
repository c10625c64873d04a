// The window's entries as a run reads them: from the run's own thread, straight from the entry
// list, while the window's thread is busy with something else.
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <tuple>

#include <QTest>

#include "TestMedia.h"
#include "app/MainWindowHost.h"
#include "support/MainWindowRig.h"

class TestEntriesWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runReadsWithoutTheWindowsThread();
};

/// The window's thread waits here, answering nothing, while another thread asks the host for
/// the run's input: it gets the entry with its cut at once. The run's thread never waits for
/// the window to read its entries.
void TestEntriesWindow::runReadsWithoutTheWindowsThread()
{
    MainWindowRig rig;
    QVERIFY(rig.open());
    const QString clip = TestMedia::clip("entry.mkv", 2.0, "160x120");
    rig.window->sourceList()->AddSourceFile(clip);
    rig.window->sourceList()->entries().setCuts(0, {CutRange{0, 1000}});

    using Read = std::tuple<int, std::optional<BatchSource>, QStringList>;
    auto answer = std::make_shared<std::promise<Read>>();
    std::future<Read> read = answer->get_future();
    MainWindowHost *host = &rig.window->host();
    // Left to itself: if it ever waited for the window, it must not outlive the test's end
    // holding the host.
    std::thread([host, answer] {
        answer->set_value(Read{host->sourceCount(), host->sourceAt(0), host->sourcePaths()});
    }).detach();
    QCOMPARE(read.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto [count, source, paths] = read.get();
    QCOMPARE(count, 1);
    QVERIFY(source);
    QCOMPARE(source->path, clip);
    QCOMPARE(source->cuts, (CutRangeList{{0, 1000}}));
    QCOMPARE(source->durationSeconds, 1);
    QVERIFY(source->facts.hasVideo);
    QCOMPARE(paths, QStringList{clip});
}

QTEST_MAIN(TestEntriesWindow)
#include "tst_entries_window.moc"
