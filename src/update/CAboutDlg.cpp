#include "update/CAboutDlg.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "platform/ControlIds.h"
#include "platform/ControlRegistry.h"
#include "platform/DialogUnits.h"
#include "platform/ResourceImages.h"
#include "update/CUpdateCheck.h"
#include "update/UpdateChecker.h"

namespace {

constexpr int AboutTemplateId = 100;
constexpr int ApplicationIconId = 128;

QLabel *staticText(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(int &updateSetting, UpdateChecker &checker, QWidget *parent)
    : QDialog(parent)
    , m_updateSetting(updateSetting)
    , m_checker(checker)
{
    setObjectName(QStringLiteral("dlg%1").arg(AboutTemplateId));
    setWindowTitle(QStringLiteral("About Cindervale"));
    // Modal to its owner only: a box the update check shows meanwhile must take its answer.
    setWindowModality(Qt::WindowModal);
    // The layout is in units of an 8-point dialog font; a larger font would not fit it.
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    setFixedSize(DialogUnits::size(254, 164));

    auto *icon = new QLabel(this);
    icon->setGeometry(DialogUnits::rect(14, 14, 21, 20));
    const QPixmap iconPixmap = resourceBitmap(ApplicationIconId);
    if (!iconPixmap.isNull()) {
        // Scaled down to the screen's pixels, not the layout's, so it stays sharp on a
        // denser screen.
        const qreal ratio = ResourceImages::screenRatio();
        QPixmap shown = iconPixmap.scaled(icon->size() * ratio, Qt::KeepAspectRatio,
                                          Qt::SmoothTransformation);
        shown.setDevicePixelRatio(ratio);
        icon->setPixmap(shown);
    }

    const quint32 version = CUpdateCheck::fileVersionMS();
    staticText(this,
               QStringLiteral("Cindervale, Version %1.%2").arg(version >> 16).arg(version & 0xFFFF),
               DialogUnits::rect(40, 14, 201, 8));
    staticText(this, QStringLiteral("A desktop video converter."),
               DialogUnits::rect(42, 26, 114, 8));

    auto *group = new QGroupBox(QStringLiteral("Configration:"), this);
    group->setGeometry(DialogUnits::rect(15, 68, 225, 49));

    // Created after the group box so that they lie on top of it, in the tab order of the
    // template: OK, link, check now, automatic check.
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ControlRegistry::setControlId(ok, AboutIds::Ok);
    ok->setGeometry(DialogUnits::rect(197, 143, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    m_btnURL = new QPushButton(productUrl(), this);
    ControlRegistry::setControlId(m_btnURL, AboutIds::Link);
    m_btnURL->setFlat(true);
    m_btnURL->setCursor(Qt::PointingHandCursor);
    m_btnURL->setToolTip(productUrl());
    m_btnURL->setStyleSheet(QStringLiteral(
            "QPushButton { color: palette(link); text-decoration: underline; border: none;"
            " text-align: left; padding: 0px; }"));
    // Sized to its caption from its place in the template, so that only the text is a link.
    const QRect linkPlace = DialogUnits::rect(40, 41, 149, 12);
    m_btnURL->setGeometry(QRect(linkPlace.topLeft(), m_btnURL->sizeHint()));
    connect(m_btnURL, &QPushButton::clicked, this, &CAboutDlg::openProductSite);

    auto *checkNow = new QPushButton(QStringLiteral("Check for new version..."), this);
    ControlRegistry::setControlId(checkNow, AboutIds::CheckNow);
    checkNow->setGeometry(DialogUnits::rect(25, 81, 148, 14));
    checkNow->setAutoDefault(false);
    // Every press is a check of its own, even while an earlier one is still waiting.
    connect(checkNow, &QPushButton::clicked, this, [this] { m_checker.startInteractiveCheck(); });

    m_autoCheck = new QCheckBox(QStringLiteral("Check update automatically when start up."), this);
    ControlRegistry::setControlId(m_autoCheck, AboutIds::AutoCheck);
    m_autoCheck->setGeometry(DialogUnits::rect(27, 102, 212, 9));
    m_autoCheck->setChecked(m_updateSetting != 0);

    ok->setFocus();
}

QString CAboutDlg::productUrl()
{
    return QStringLiteral(CV_PRODUCT_URL);
}

void CAboutDlg::accept()
{
    m_updateSetting = m_autoCheck->isChecked() ? 1 : 0;
    QDialog::accept();
}

void CAboutDlg::openProductSite()
{
    QDesktopServices::openUrl(QUrl(productUrl()));
}
