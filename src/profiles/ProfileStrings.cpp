/*
 * Each text is held twice: the setters change m_latest at once, while m_published, which
 * snapshot() copies, follows only when no ChangeScope is open. The other methods take m_mutex
 * themselves. publishLocked() does not, so its callers must already hold it.
 */
#include "profiles/ProfileStrings.h"

ProfileStrings::ChangeScope::ChangeScope(ProfileStrings &strings)
    : m_strings(strings)
{
    std::lock_guard lock(m_strings.m_mutex);
    ++m_strings.m_scopeDepth;
}

ProfileStrings::ChangeScope::~ChangeScope()
{
    std::lock_guard lock(m_strings.m_mutex);
    // With two nested scopes the depth goes 2, 1, 0: the inner end leaves m_published alone, and
    // the outer one copies all the gathered writes in one step.
    if (--m_strings.m_scopeDepth == 0)
        m_strings.publishLocked();
}

void ProfileStrings::publishLocked()
{
    if (m_scopeDepth == 0)
        m_published = m_latest;
}

void ProfileStrings::setOutputFormat(const QString &text)
{
    std::lock_guard lock(m_mutex);
    m_latest.outputFormat = text;
    publishLocked();
}

void ProfileStrings::setVideoCodecArgs(const QString &text)
{
    std::lock_guard lock(m_mutex);
    m_latest.videoCodecArgs = text;
    publishLocked();
}

void ProfileStrings::setAudioCodecArgs(const QString &text)
{
    std::lock_guard lock(m_mutex);
    m_latest.audioCodecArgs = text;
    publishLocked();
}

QString ProfileStrings::outputFormat() const
{
    std::lock_guard lock(m_mutex);
    return m_latest.outputFormat;
}

QString ProfileStrings::videoCodecArgs() const
{
    std::lock_guard lock(m_mutex);
    return m_latest.videoCodecArgs;
}

QString ProfileStrings::audioCodecArgs() const
{
    std::lock_guard lock(m_mutex);
    return m_latest.audioCodecArgs;
}

ProfileStrings::Snapshot ProfileStrings::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_published;
}
