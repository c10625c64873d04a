/*
 * Joins the two option pages into one tab widget, gathers pointers to their lists, and attaches
 * the pages and the bit rate unit to a session or detaches them from it.
 */
#include "profiles/OptionSheet.h"

#include "profiles/CAudioConfigPage.h"
#include "profiles/CVideoConfigPage.h"
#include "profiles/ProfileSession.h"

OptionSheet::OptionSheet(QWidget *parent)
    : QTabWidget(parent)
    , m_videoPage(new CVideoConfigPage)
    , m_audioPage(new CAudioConfigPage)
{
    addTab(m_videoPage, CVideoConfigPage::caption());
    addTab(m_audioPage, CAudioConfigPage::caption());
    // Comes after both tabs are added, so that the size hint covers both pages.
    setFixedSize(sizeHint());
}

OptionSheet::~OptionSheet()
{
    // Runs while the pages still exist; the base class deletes them after this body.
    bind(nullptr);
}

OptionLists OptionSheet::optionLists() const
{
    // The braces fill OptionLists by position, so this order must match its members; two swapped
    // lists would still compile.
    return {&m_videoPage->codecList(),     &m_videoPage->resolutionList(),
            &m_videoPage->bitrateList(),   &m_videoPage->frameRateList(),
            &m_audioPage->codecList(),     &m_audioPage->bitrateList(),
            &m_audioPage->sampleRateList()};
}

void OptionSheet::bind(ProfileSession *session)
{
    m_videoPage->bind(session ? &session->videoPage() : nullptr);
    m_audioPage->bind(session ? &session->audioPage() : nullptr);
    // Ends the unit updates from the session bound before.
    disconnect(m_unitConnection);
    if (session) {
        // The unit beside the bit rate follows the profile on show.
        m_videoPage->setBitrateUnit(session->videoBitrateUnit());
        m_unitConnection = connect(session, &ProfileSession::videoBitrateUnitChanged, m_videoPage,
                                   &CVideoConfigPage::setBitrateUnit);
        // A session that goes first must not leave the pages calling into it.
        connect(session, &QObject::destroyed, this, [this] {
            m_videoPage->bind(nullptr);
            m_audioPage->bind(nullptr);
        });
    }
}
