#pragma once

#include <QString>
#include <QStringList>

/**
 * Reading a codec-argument text of the data files ("-vcodec libx264 -profile:v high …") the
 * way the encoder splits it: on blanks. An option's value is the word after it.
 */
namespace CodecArgs {

QStringList split(const QString &args);

/// The value of the first of the given options (e.g. {"-vcodec", "-c:v", "-codec:v"}); empty
/// when none is there or it has no value.
QString value(const QStringList &words, std::initializer_list<const char *> options);
bool has(const QStringList &words, const char *option);

/// The words with every option named in `options` removed together with its value.
QStringList without(const QStringList &words, std::initializer_list<const char *> options);

QString videoEncoder(const QStringList &words);
QString audioEncoder(const QStringList &words);

/// The value of key in an encoder parameter list such as "-x265-params a=1:level-idc=5.1".
QString parameter(const QString &list, const QString &key);

} // namespace CodecArgs
