#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

/**
 * The K-th of N shares of a list, for runs of one list spread over processes or machines:
 * the list's paths in sorted order, every N-th from the K-th. Every process given the same
 * list (in any order) takes the same share, and the shares together hold each file once.
 */
class ShardChoice final
{
public:
    /// "K/N" with 1 <= K <= N; nothing, with the reason, when the text is not that.
    static std::optional<ShardChoice> parse(const QString &text, QString *problem = nullptr);

    int index() const { return m_index; }
    int count() const { return m_count; }

    /// The positions of the paths in this share, in the list's own order.
    QList<int> pick(const QStringList &paths) const;

private:
    ShardChoice(int index, int count)
        : m_index(index)
        , m_count(count)
    {
    }

    int m_index = 1;
    int m_count = 1;
};
