#pragma once

#include <QByteArray>

/**
 * How deeply TinyXML would nest the elements of a text, found without TinyXML. Its parser
 * descends one level of recursion for every element inside another, so a small hostile file
 * (a user's profile of 40,000 nested elements is 150 KB) runs it out of stack; the depth has to
 * be known before the parser sees the text.
 *
 * The scan steps through the text as TinyXML 2.6 does with UTF-8 text (comments, CDATA,
 * declarations and other markup, quoted and unquoted attribute values, entities, the bytes
 * it steps over behind a multi-byte lead byte) and stops where TinyXML would give up, so it
 * never finds less depth than the parser reaches. Text on which the two could part is text
 * TinyXML refuses first.
 */
namespace XmlNesting {

/// The deepest nesting of elements in text, as the text will be handed to TinyXML (up to its
/// first zero byte). The scan ends as soon as the depth passes stopAbove, which it then
/// returns as found so far.
int depth(const QByteArray &text, int stopAbove);

} // namespace XmlNesting
