#include "app/MainWindowHost.h"

#include "engine/outputs/OutputNamePattern.h"
#include "profiles/ProfileNames.h"
#include "sources/RecordingDate.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <future>

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>

#include "app/ConvertButton.h"
#include "cli/ConvertOptionText.h"
#include "app/ExistingFileBox.h"
#include "app/GuiThread.h"
#include "sources/MediaFacts.h"
#include "engine/batch/BatchProgress.h"
#include "engine/plan/ProfileTarget.h"
#include "engine/cut/CutSource.h"
#include "platform/DesktopNotifier.h"
#include "platform/FileManager.h"
#include "platform/SleepInhibitor.h"
#include "platform/UserMessages.h"
#include "profiles/ProfileSession.h"
#include "entries/EntryList.h"
#include "sources/CVideoFileListBox.h"
#include "sources/CopyCutProbe.h"

namespace {

// Shows a modeless box above the window, on the window's thread, and waits, on the calling
// worker thread, for its answer.
QMessageBox::StandardButton askAbove(QWidget *window, const QString &text, QMessageBox::Icon icon,
                                     QMessageBox::StandardButtons buttons)
{
    auto answer = std::make_shared<std::promise<QMessageBox::StandardButton>>();
    std::future<QMessageBox::StandardButton> future = answer->get_future();
    QMetaObject::invokeMethod(window, [window, text, icon, buttons, answer] {
        UserMessages::showAbove(window, UserMessages::applicationName(), text, icon, buttons,
                                [answer](QMessageBox::StandardButton b) { answer->set_value(b); });
    }, Qt::QueuedConnection);
    return future.get();
}

} // namespace

MainWindowHost::MainWindowHost(const Widgets &widgets, ProfileSession &profiles)
    : m_widgets(widgets)
    , m_entries(widgets.sources->entries())
    , m_profiles(profiles)
    , m_notifyAfterMs(NotifyAfterMs)
    , m_awake(std::make_unique<SleepInhibitor>())
{
}

MainWindowHost::~MainWindowHost() = default;

QString MainWindowHost::awakeReason()
{
    return QStringLiteral("Converting videos");
}

QString MainWindowHost::openFolderLabel()
{
    return QStringLiteral("Open folder");
}

int MainWindowHost::sourceCount()
{
    return m_entries.count();
}

QString MainWindowHost::outputFolder()
{
    return m_widgets.outputFolder->text();
}

bool MainWindowHost::mayCopyVideo()
{
    return m_copyFitting && m_profiles.usesPresetVideo();
}

bool MainWindowHost::mayCopyAudio()
{
    return m_copyFitting && m_profiles.usesPresetAudio();
}

QString MainWindowHost::optionText(ConvertCommand::Option option)
{
    return convertOptionText(m_profiles, option);
}

int MainWindowHost::selectedSource()
{
    return runOnThreadOf(m_widgets.window, [this] { return m_widgets.sources->selectedEntry(); });
}

void MainWindowHost::selectSource(int position)
{
    runOnThreadOf(m_widgets.window, [this, position] { m_widgets.sources->selectEntry(position); });
}

std::optional<BatchSource> MainWindowHost::sourceAt(int position)
{
    // Read from the entries themselves: the window's thread need not stop for it.
    const std::optional<SourceItem> item = m_entries.at(position);
    if (!item)
        return std::nullopt;
    if (item->probed)
        return withCopyCut(item->forRun());
    // An entry brought back from the kept list whose probe has not come yet: probed here, on
    // the run's thread, rather than run on facts nobody has learnt.
    SourceItem probed = *item;
    probed.source.facts = MediaFacts::probe(item->source.path);
    probed.source.durationSeconds = int(std::clamp<qint64>(probed.source.facts.durationMs / 1000, 0, INT_MAX));
    return withCopyCut(probed.forRun());
}

QStringList MainWindowHost::sourcePaths()
{
    return m_entries.paths();
}

SourceFacts MainWindowHost::inspect(const QString &path)
{
    // The probe is thread-safe and needs no window.
    return MediaFacts::probe(path);
}

ProfileStringsCopy MainWindowHost::profileStrings()
{
    // The strings carry their own lock; the worker copies them without the window's help.
    const ProfileStrings::Snapshot s = m_profiles.profileStrings();
    return {s.outputFormat, s.videoCodecArgs, s.audioCodecArgs};
}

void MainWindowHost::showProgress(bool visible)
{
    if (visible)
        m_runTime.start();
    runOnThreadOf(m_widgets.window, [this, visible] {
        m_widgets.progress->setVisible(visible);
        if (visible) {
            m_outputs.clear();
        } else {
            m_widgets.progress->reset();
            // Every encoder has ended: nothing is left that sleep could break off.
            m_awake->release();
        }
    });
}

void MainWindowHost::startProgress(int maximum, int fileNumber, int fileCount)
{
    runOnThreadOf(m_widgets.window, [this, maximum, fileNumber, fileCount] {
        m_fileNumber = fileNumber;
        m_fileCount = fileCount;
        QProgressBar *bar = m_widgets.progress;
        // The bar spans the run: it stays where it is while other files begin.
        bar->setRange(0, std::max(1, maximum));
        if (bar->value() < bar->minimum())
            bar->setValue(bar->minimum());
        bar->setFormat(QStringLiteral("%1/%2 \u00b7 %p%").arg(fileNumber).arg(fileCount));
    });
}

void MainWindowHost::setProgressPosition(int position)
{
    runOnThreadOf(m_widgets.window, [this, position] {
        QProgressBar *bar = m_widgets.progress;
        bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
        bar->repaint();
    });
}

void MainWindowHost::setProgressDetails(const ProgressDetails &details)
{
    runOnThreadOf(m_widgets.window, [this, details] {
        QString format = BatchProgress::countText(details.fileNumbers, details.fileCount) + QStringLiteral(" \u00b7 %p%");
        const QString left = BatchProgress::timeLeftText(details.secondsLeft);
        if (!left.isEmpty())
            format += QStringLiteral(" \u00b7 ") + left;
        m_widgets.progress->setFormat(format);
    });
}

void MainWindowHost::showFinishing(const QString &text)
{
    runOnThreadOf(m_widgets.window, [this, text] {
        m_widgets.progress->setFormat(text);
        m_widgets.progress->repaint();
    });
}

void MainWindowHost::setConvertLook(ConvertLook look)
{
    runOnThreadOf(m_widgets.window, [this, look] {
        m_widgets.convert->setLook(look);
        if (look == ConvertLook::Running)
            m_awake->hold(awakeReason());
        else
            m_awake->release();
    });
}

bool MainWindowHost::askYesNo(const QString &text)
{
    // A run asks only once every encoder has ended (a stopped run, about its partial files):
    // the machine need not stay awake for the answer.
    runOnThreadOf(m_widgets.window, [this] { m_awake->release(); });
    return askAbove(m_widgets.window, text, QMessageBox::Information,
                    QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

ExistingAnswer MainWindowHost::askExisting(const QString &sourcePath, const QString &outputPath,
                                          const std::atomic<int> &stopRequested)
{
    // Asked while other encoders of the run may still be writing: the machine stays awake.
    auto answer = std::make_shared<std::promise<ExistingAnswer>>();
    std::future<ExistingAnswer> future = answer->get_future();
    auto box = std::make_shared<QPointer<QMessageBox>>();
    QMetaObject::invokeMethod(m_widgets.window, [this, sourcePath, outputPath, answer, box] {
        *box = ExistingFileBox::show(m_widgets.window, sourcePath, outputPath,
                                     [answer](ExistingAnswer a) { answer->set_value(a); });
    }, Qt::QueuedConnection);
    // A Stop pressed, or the window ended from outside, while the box waits: the run must not
    // hang on the answer. The box goes, and the entry is skipped, which leaves every file as
    // it is.
    while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (stopRequested.load() == 1) {
            runOnThreadOf(m_widgets.window, [box] {
                if (*box)
                    (*box)->reject();
            });
            return {ExistingChoice::Skip, true};
        }
    }
    return future.get();
}

void MainWindowHost::entryStarted(int position)
{
    runOnThreadOf(m_widgets.window, [this, position] {
        EntryStatus status;
        status.state = EntryStatus::State::Converting;
        m_entries.setStatus(position, status);
    });
}

void MainWindowHost::entryProgress(int position, int percent)
{
    runOnThreadOf(m_widgets.window, [this, position, percent] {
        EntryStatus status;
        status.state = EntryStatus::State::Converting;
        status.percent = percent;
        m_entries.setStatus(position, status);
    });
}

void MainWindowHost::entryFinished(int position, const EntryOutcome &outcome)
{
    runOnThreadOf(m_widgets.window, [this, position, status = entryStatusOf(outcome)] {
        m_entries.setStatus(position, status);
        if (status.state == EntryStatus::State::Converted && !status.outputPath.isEmpty())
            m_outputs << status.outputPath;
    });
}

EntryStatus entryStatusOf(const EntryOutcome &outcome)
{
    EntryStatus status;
    switch (outcome.state) {
    case EntryOutcome::State::Converted:
        status.state = EntryStatus::State::Converted;
        status.detail = outcome.misfits.isEmpty()
                                ? QStringLiteral("fits: ") + TargetFit::describe(outcome.output)
                                : QStringLiteral("does not fit: ") +
                                          outcome.misfits.join(QStringLiteral("; "));
        if (!outcome.note.isEmpty())
            status.detail += QStringLiteral(" · ") + outcome.note;
        break;
    case EntryOutcome::State::Failed:
        status.state = EntryStatus::State::Failed;
        status.detail = outcome.reason;
        break;
    case EntryOutcome::State::Stopped:
        status.state = EntryStatus::State::Stopped;
        break;
    case EntryOutcome::State::Skipped:
        // Its output is there and fits (or another process is writing it): the entry is done.
        // Without an output, it was left for a file of someone else's in the way, and a new
        // run would convert it.
        status.state = outcome.outputPath.isEmpty() ? EntryStatus::State::Waiting
                                                    : EntryStatus::State::Converted;
        status.detail = outcome.reason;
        break;
    }
    // A failed entry has no output; a stopped one has its partial file only when it was kept.
    if (outcome.state != EntryOutcome::State::Failed) {
        status.outputPath = outcome.outputPath;
        status.outputBytes = outcome.outputBytes;
    }
    return status;
}

void MainWindowHost::tell(const QString &text, bool problem)
{
    // A long run that ends while the user is elsewhere is told on the desktop too; the box
    // stays the place where it is said in full.
    const bool longRun = m_runTime.isValid() && m_runTime.elapsed() >= m_notifyAfterMs;
    if (longRun) {
        runOnThreadOf(m_widgets.window, [this, text] {
            if (m_widgets.window->isActiveWindow())
                return;
            // The folder with the run's outputs selected; the output folder when none was
            // made.
            DesktopNotifier::notify(UserMessages::applicationName(), text,
                                    {{QStringLiteral("open-folder"), openFolderLabel()}},
                                    m_widgets.window,
                                    [outputs = m_outputs,
                                     folder = m_widgets.outputFolder->text()](const QString &key) {
                                        if (key != QLatin1String("open-folder"))
                                            return;
                                        if (outputs.isEmpty())
                                            FileManager::showFolder(folder);
                                        else
                                            FileManager::showFiles(outputs);
                                    });
        });
    }
    askAbove(m_widgets.window, text, problem ? QMessageBox::Warning : QMessageBox::NoIcon,
             QMessageBox::Ok);
}

LibraryChoices MainWindowHost::library()
{
    LibraryChoices choices = m_library;
    // The plain name is the program's own naming, numbered when taken; only another pattern
    // fixes one name per entry.
    if (choices.namePattern.trimmed() == OutputNamePattern::defaultPattern())
        choices.namePattern.clear();
    choices.profileName = ProfileNames::caption(m_profiles.currentProfile());
    return choices;
}

QDateTime MainWindowHost::recordedAt(const QString &path)
{
    return recordingDate(path);
}
