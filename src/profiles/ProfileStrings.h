#pragma once

#include <mutex>

#include <QString>

/**
 * The three texts of the chosen profile that every conversion reads: the output format
 * and the encoder arguments of the two codecs. The window thread replaces them when the
 * user picks a profile or a codec, which stays possible while a run goes on, and the
 * conversion worker takes its copies at the start of every source; one lock covers both.
 *
 * Loading a profile writes the texts in several steps. Inside a ChangeScope the writes
 * are gathered and published together when the outermost scope ends, so a worker never
 * copies the format of one profile with the codec arguments of another.
 */
class ProfileStrings final
{
public:
    struct Snapshot
    {
        QString outputFormat;
        QString videoCodecArgs;
        QString audioCodecArgs;

        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    /// Gathers the writes made while it lives (window thread only; scopes may nest).
    class ChangeScope final
    {
    public:
        explicit ChangeScope(ProfileStrings &strings);
        ~ChangeScope();
        ChangeScope(const ChangeScope &) = delete;
        ChangeScope &operator=(const ChangeScope &) = delete;

    private:
        ProfileStrings &m_strings;
    };

    ProfileStrings() = default;
    ProfileStrings(const ProfileStrings &) = delete;
    ProfileStrings &operator=(const ProfileStrings &) = delete;

    void setOutputFormat(const QString &text);
    void setVideoCodecArgs(const QString &text);
    void setAudioCodecArgs(const QString &text);

    /// The latest texts as the window thread wrote them (including gathered writes).
    QString outputFormat() const;
    QString videoCodecArgs() const;
    QString audioCodecArgs() const;

    /// The published texts, all three copied under one lock: what a worker uses.
    Snapshot snapshot() const;

private:
    void publishLocked();

    mutable std::mutex m_mutex;
    Snapshot m_latest;
    Snapshot m_published;
    int m_scopeDepth = 0;
};
