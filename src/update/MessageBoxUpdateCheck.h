#pragma once

#include "update/CUpdateCheck.h"

/**
 * An update check that reports to the user in message boxes. The boxes are modal to no
 * window: they can come up after the dialog that started the check has closed, and they keep
 * no window of the program from being used. They stand above the window the check belongs to
 * (the first widget among its owners, the main window in the program), so that window cannot
 * hide them; a check that belongs to no window shows boxes with no owner.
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
