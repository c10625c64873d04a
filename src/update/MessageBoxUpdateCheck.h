#pragma once

#include "update/CUpdateCheck.h"

/**
 * An update check that reports to the user in message boxes. The boxes belong to no window:
 * they can come up after the window that started the check has closed, and they keep no
 * window of the program from being used.
 */
class MessageBoxUpdateCheck final : public CUpdateCheck
{
    Q_OBJECT
public:
    using CUpdateCheck::CUpdateCheck;

protected:
    /// Always asks; Yes opens the page about the new version when it is a web address.
    void OnNewVersion(quint32 currentMS, quint32 currentLS, quint32 newestMS, quint32 newestLS,
                      const QString &infoUrl) override;
    void OnUpToDate(quint32 currentMS, quint32 currentLS) override;
    void OnCheckFailed(quint32 currentMS, quint32 currentLS) override;
};
