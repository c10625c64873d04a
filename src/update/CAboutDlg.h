#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class UpdateChecker;

/**
 * The About dialog: product, version, the product's web site, and the start-up update check
 * switched on or off. "Check for new version..." starts a check that reports every outcome;
 * the dialog never waits for it and may close while it runs.
 *
 * updateSetting is the program's Update setting (not 0: check at start-up). The dialog
 * writes it (1 or 0) only when it ends with OK.
 *
 * Run modally, it blocks only the window that owns it: the update check's boxes stay usable.
 */
class CAboutDlg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAboutDlg)
public:
    CAboutDlg(int &updateSetting, UpdateChecker &checker, QWidget *parent = nullptr);

    /// The product web site the link shows and opens.
    static QString productUrl();

    void accept() override;

private:
    void openProductSite();

    int &m_updateSetting;
    UpdateChecker &m_checker;
    QPushButton *m_btnURL = nullptr;
    QCheckBox *m_autoCheck = nullptr;
};
