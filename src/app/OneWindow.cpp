/*
 * Decides whether a start opens a window or passes its files to the one already running, and sets
 * up the running window to take them. The start alternates between claiming the place and handing
 * over, in a local event loop driven by the answers and two timers. The loop ends with the place
 * claimed, with a status for the process, or when the user closes the waiting box.
 */
#include "app/OneWindow.h"

#include <cstdio>

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "app/CCindervaleDlg.h"
#include "platform/UserMessages.h"
#include "platform/WindowHandover.h"
#include "sources/CVideoFileListBox.h"

namespace OneWindow {

namespace {

// A window that is closing or starting lets go of the place, or takes it up, within a few
// tenths of a second; this many tries, this far apart, cover that many times over.
constexpr int RetryMs = 100;
// The first hand-over counts as try 1, so up to 99 retries follow: 99 x 100 ms, about ten seconds
// of pauses before giving up.
constexpr int MaxTries = 100;

void tellTerminal(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

QString noAnswerText()
{
    return QStringLiteral("Cindervale is already running, but its window does not answer. "
                          "The files join its list as soon as it does.");
}

QString unreachableText()
{
    return QStringLiteral("Cindervale is already running, but its window cannot be reached. "
                          "Close it and start Cindervale again.");
}

std::optional<int> handToRunningWindow(WindowHandover &handover, const QStringList &files)
{
    if (handover.claim())
        return std::nullopt;

    QEventLoop loop;
    std::optional<int> status;
    bool claimed = false;
    int tries = 1;
    QPointer<QMessageBox> waiting;
    QTimer retry;
    retry.setSingleShot(true);
    retry.setInterval(RetryMs);
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(NoAnswerMs);

    QObject::connect(&retry, &QTimer::timeout, &loop, [&] {
        // Claims before handing over again, since the holder may have gone during the pause.
        if (handover.claim()) {
            claimed = true;
            loop.quit();
            return;
        }
        handover.handOver(files);
    });
    QObject::connect(&handover, &WindowHandover::answered, &loop,
                     [&](WindowHandover::Answer answer) {
                         if (answer == WindowHandover::Answer::Taken) {
                             status = 0;
                             loop.quit();
                             return;
                         }
                         // Closing, or not listening yet: the place is about to change hands.
                         if (++tries <= MaxTries) {
                             retry.start();
                             return;
                         }
                         // Stopped before the final box opens, so the notice of silence cannot
                         // appear beside it.
                         silence.stop();
                         delete waiting;
                         tellTerminal(unreachableText());
                         UserMessages::show(nullptr, unreachableText(), QMessageBox::Warning);
                         status = 1;
                         loop.quit();
                     });
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
        tellTerminal(noAnswerText());
        waiting = UserMessages::showAbove(nullptr, UserMessages::applicationName(), noAnswerText(),
                                          QMessageBox::Information, QMessageBox::Close,
                                          [&](QMessageBox::StandardButton) {
                                              // Closing the box must not replace a result already
                                              // reached, such as status 0 for files taken.
                                              if (!status && !claimed) {
                                                  status = 1;
                                                  loop.quit();
                                              }
                                          });
    });

    // Sent after the connections are made, so that no answer is missed.
    handover.handOver(files);
    silence.start();
    loop.exec();
    // The handover outlives this call, but its slots refer to local variables. The box is cut off
    // from its callback below for the same reason.
    QObject::disconnect(&handover, nullptr, &loop, nullptr);
    if (waiting) {
        waiting->disconnect();
        delete waiting;
    }
    if (claimed)
        return std::nullopt;
    // A loop ended from elsewhere leaves no status and counts as failure, 1.
    return status.value_or(1);
}

void receiveInto(WindowHandover &handover, CCindervaleDlg &window)
{
    // The window is captured by reference, so it has to outlive the use of this receiver.
    // Returning false is the refusal that makes the start try again.
    handover.setReceiver([&window](const QStringList &files) {
        // Closed, or closing: its list has been written for the last time.
        if (!window.isVisible())
            return false;
        // A start without files is accepted too: it just brings the window to the front.
        if (!files.isEmpty())
            window.sourceList()->addSourceFiles(files);
        if (window.isMinimized())
            window.showNormal();
        window.raise();
        window.activateWindow();
        return true;
    });
}

} // namespace OneWindow
