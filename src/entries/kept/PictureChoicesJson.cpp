/*
 * Turns picture choices into one-line JSON text and back. Both directions take the part names from
 * PictureChoicesText::fields, so a part listed there is written and looked up under the same name.
 */
#include "entries/kept/PictureChoicesJson.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "engine/PictureChoicesText.h"

namespace PictureChoicesJson {

QByteArray toJson(const PictureChoices &choices)
{
    QJsonObject object;
    for (const auto &[part, word] : PictureChoicesText::fields(choices))
        object.insert(part, word);
    // The words are plain: no part of them needs the document's quoting beyond its own.
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // Compact output has no spaces, so {"a":"b","c":"d"} becomes {"a": "b", "c": "d"}.
    return text.replace("\",\"", "\", \"").replace("\":\"", "\": \"");
}

std::optional<PictureChoices> fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    PictureChoices choices;
    for (const auto &[part, unused] : PictureChoicesText::fields(PictureChoices{})) {
        const QJsonValue word = object.value(part);
        // The length counts UTF-16 units: 64 still passes, 65 leaves the default.
        if (word.isString() && word.toString().size() <= 64)
            PictureChoicesText::set(part, word.toString(), choices);
    }
    return choices;
}

} // namespace PictureChoicesJson
