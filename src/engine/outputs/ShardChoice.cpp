/*
 * Turns a "K/N" text into a share and picks that share's positions from a list; the constructor is
 * private, so pick() relies on the range parse() has checked.
 */
#include "engine/outputs/ShardChoice.h"

#include <algorithm>
#include <numeric>

std::optional<ShardChoice> ShardChoice::parse(const QString &text, QString *problem)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    bool indexOk = false;
    bool countOk = false;
    // Without exactly two parts both flags stay false, so "3" and "1/2/3" fail the same check as
    // "a/2".
    const int index = parts.size() == 2 ? parts.at(0).toInt(&indexOk) : 0;
    const int count = parts.size() == 2 ? parts.at(1).toInt(&countOk) : 0;
    if (!indexOk || !countOk || count < 1 || index < 1 || index > count) {
        if (problem)
            *problem =
                    QStringLiteral("--shard takes K/N, the K-th of N shares, 1 <= K <= N (\"%1\").")
                            .arg(text);
        return std::nullopt;
    }
    return ShardChoice(index, count);
}

QList<int> ShardChoice::pick(const QStringList &paths) const
{
    QList<int> order(paths.size());
    std::iota(order.begin(), order.end(), 0);
    // By the path's bytes, not the locale's collation, which differs between machines.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return paths.at(a).toUtf8() < paths.at(b).toUtf8(); });
    QList<int> share;
    // K counts from 1, places from 0: 2/3 of seven paths takes sorted places 1 and 4. Fewer than K
    // paths give an empty share.
    for (int i = m_index - 1; i < order.size(); i += m_count)
        share << order.at(i);
    // Back from path order to the list's own order.
    std::sort(share.begin(), share.end());
    return share;
}
