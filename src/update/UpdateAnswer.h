#pragma once

#include <QByteArrayView>
#include <QString>

/**
 * What the update server answers: a short single-byte text of '|'-separated fields, the
 * newest major version, the newest minor version and the address of a page about it.
 * Anything after the third field is ignored.
 */
struct UpdateAnswer
{
    /// Major in the high 16 bits, minor in the low 16 bits (each taken modulo 65536), packed
    /// like the program's own version so that the two compare as numbers.
    quint32 newestMS = 0;
    /// The third field, without surrounding white space; not checked in any way.
    QString infoUrl;
};

/// The most bytes an answer may have; one more and the check ends without a word.
inline constexpr qsizetype MaxUpdateAnswerBytes = 1024;

/**
 * Whether the bytes received so far can still be an answer: no more than
 * MaxUpdateAnswerBytes, and no byte 0xFF in its text. The text ends at the first zero byte,
 * as everywhere in the answer, so a 0xFF after it goes unnoticed.
 */
bool isAcceptableUpdateAnswer(QByteArrayView soFar);

/**
 * Reads an answer. The major version is the first non-zero decimal number found anywhere in
 * the text (so a byte-order mark or stray bytes before it are skipped, and a major version of 0
 * cannot be announced), read up to the next '|'. The minor version and the address are counted
 * from the first '|' of the whole text, not from the major's position. Missing fields read as
 * 0 and as an empty address. Never fails: every byte sequence gives some answer.
 */
UpdateAnswer parseUpdateAnswer(QByteArrayView answer);

/// True only for an absolute http or https address with a host (scheme in any case): the only
/// kind of address the program hands on to be opened.
bool isWebAddress(const QString &address);
