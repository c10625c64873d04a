#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>

/**
 * Follows the encoder's "time=" stamps in its console output, read by read.
 *
 * A stamp may arrive cut in two by a read; the cut part is carried over and completed by
 * the next read instead of being taken as whatever its first half says. Output is treated
 * as bytes throughout, so a zero byte hides nothing.
 */
class ProgressParser final
{
public:
    /// Takes the next read. Returns the output time, in whole seconds rounded half up, of the
    /// last complete stamp that the read finished; nothing when it finished none.
    std::optional<int> feed(QByteArrayView chunk);

    /// The seconds a stamp value stands for: "00:01:05.49" (65.49), "12.34" (plain seconds),
    /// "01:05" (minutes:seconds). Nothing for "N/A", a negative stamp or anything else.
    static std::optional<double> stampSeconds(QByteArrayView value);

    /// Whole seconds as the progress shows them: 65.49 gives 65, 65.50 gives 66.
    static int roundedSeconds(double seconds);

private:
    QByteArray m_carry;
};
