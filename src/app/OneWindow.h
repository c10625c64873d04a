#pragma once

#include <optional>

#include <QStringList>

class CCindervaleDlg;
class WindowHandover;

/**
 * One window per user, from the program's side: a start of the window first takes the
 * place (WindowHandover); when another window holds it, the start hands its files to that
 * window and ends instead of opening a second window, which would keep a second list and
 * overwrite the first's. Only one process writes the kept list.
 *
 * A window that is closing refuses the files: the start then tries again, and opens the
 * window itself once the place is free. A window that does not answer (it hangs, or has
 * been stopped) gets a few seconds; then the start says so in a box and waits on for the
 * answer, until the user closes the box.
 */
namespace OneWindow {

/// Seconds of silence from the running window before the start says it waits.
constexpr int NoAnswerMs = 4000;

/// Either takes the place for this process (nothing returned: open the window), or hands
/// the files to the window that holds it and gives the status the process ends with.
std::optional<int> handToRunningWindow(WindowHandover &handover, const QStringList &files);

/// The window takes the files of later starts into its list and comes to the front; once
/// it is closing it refuses them.
void receiveInto(WindowHandover &handover, CCindervaleDlg &window);

/// Texts the start shows (tests look for them).
QString noAnswerText();
QString unreachableText();

} // namespace OneWindow
