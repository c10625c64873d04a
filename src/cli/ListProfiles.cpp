/*
 * Prints a tab-separated table in two passes: the program's profiles by number, then the saved
 * ones with "-" in place of a number. Reasons why a profile cannot be used go to the error stream,
 * which keeps the table plain, and the status is 0 even then.
 */
#include "cli/ListProfiles.h"

#include "cli/PrintLine.h"
#include "cli/UserProfileValueCheck.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSession.h"
#include "profiles/UserProfileApplier.h"
#include "profiles/UserProfiles.h"

int listProfiles()
{
    const QString dataFolder = ProfileSession::defaultDataFolder();
    ProfileSession session(dataFolder);
    for (int n = 0; n < ProfileNames::count; ++n) {
        const ProfileSession::ProfileInfo info = session.profileInfo(n);
        // The texts go in through one arg() call, so a "%4" inside a caption is not taken for a
        // place to fill.
        printOut(QStringLiteral("%1\t%2\t%3\t%4")
                         .arg(n)
                         .arg(info.caption, info.found ? info.type : QStringLiteral("(missing)"),
                              info.outputFormat));
    }
    // The user's own: listed even when they no longer make sense, so they can be found and
    // mended; why not is said on the error stream.
    UserProfiles store(UserProfiles::defaultFolder());
    store.setPutAside(false);
    const UserProfileApplier applier(dataFolder, userProfileValueProblem);
    for (const UserProfile &profile : store.list()) {
        const QString problem = applier.problem(profile, store.filePath(profile.name));
        printOut(QStringLiteral("-\t%1\t%2\t%3")
                         .arg(profile.name,
                              problem.isEmpty()
                                      ? QStringLiteral("my profile of %1").arg(profile.baseCaption)
                                      : QStringLiteral("(cannot be used)"),
                              profile.strings.outputFormat));
        if (!problem.isEmpty())
            printErr(problem);
    }
    // Taken last, so that whatever the store noted while listing is included.
    for (const QString &problem : store.takeProblems())
        printErr(problem);
    return 0;
}
