// The preview's frame as converted: the entry's plan as the options stand gives the encoder its
// picture filters; an entry whose crop is of measured bars has them measured first, once per
// source, beside the window's thread.
#include "app/CCindervaleDlg.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "app/EntryPlans.h"
#include "app/MainWindowHost.h"
#include "app/PreviewPlan.h"
#include "engine/measure/BarMeasurement.h"
#include "entries/EntryList.h"
#include "preview/PreviewPane.h"
#include "sources/CVideoFileListBox.h"

ConvertedPicture CCindervaleDlg::previewPicture(int entry)
{
    const std::optional<SourceItem> item = m_sourceList->entries().at(entry);
    const std::optional<ConversionSettings> settings = EntryPlans::settings(*m_host, m_host->profileStrings());
    if (!item || !item->probed || !settings)
        return {};
    const BatchSource source = item->forPlan();
    const PictureChoices::Crop crop = settings->picture.crop;
    const bool barsAsked = crop == PictureChoices::Crop::Automatic || crop == PictureChoices::Crop::Always;
    if (!barsAsked || m_previewBars.contains(source.path))
        return PreviewPlan::of(source, *settings, m_previewBars.value(source.path));
    // Measured once: the pane is asked again when the bars are known.
    m_previewBars.insert(source.path, {});
    QPointer<CCindervaleDlg> window(this);
    QThread *worker = QThread::create([window, source] {
        RunFlags flags;
        Measured found = BarMeasurement().measure(source, flags);
        QMetaObject::invokeMethod(qApp, [window, path = source.path, feed = std::move(found.feed)] {
            if (!window)
                return;
            window->m_previewBars.insert(path, feed);
            window->m_preview->redrawConverted();
        });
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return PreviewPlan::of(source, *settings);
}

void CCindervaleDlg::connectPreviewPicture()
{
    // The options changed (the list's notes are made again): the frame as converted too.
    connect(m_planTimer, &QTimer::timeout, m_preview, &PreviewPane::redrawConverted);
    connect(m_sourceList, &CListBoxST::entrySelectionChanged, m_preview, [this] {
        if (!m_preview->isLoaded())
            m_preview->redrawConverted();
    });
    connect(m_sourceList, &CVideoFileListBox::entriesProbed, m_preview, &PreviewPane::redrawConverted);
}
