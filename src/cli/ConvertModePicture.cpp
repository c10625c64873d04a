// The picture's choices on the command line: the profile's own (a saved profile's, or the
// defaults of the program's), each part named on the command line over it.
#include "cli/ConvertMode.h"

#include <QCommandLineParser>

#include "cli/CommandLineOptions.h"
#include "cli/PrintLine.h"
#include "cli/ProfilePictureWords.h"
#include "engine/PictureChoicesText.h"

std::optional<int> ConvertMode::readPicture()
{
    const QCommandLineParser &parser = m_parser;
    const CommandLineOptions &o = m_options;
    m_picture = ProfilePictureWords::choicesOf(m_number, m_mine ? &*m_mine : nullptr);
    namespace T = PictureChoicesText;
    const std::pair<const QCommandLineOption *, const char *> named[] = {
            {&o.crop, T::Crop},       {&o.interlacing, T::Interlacing}, {&o.denoise, T::Denoise},
            {&o.sharpen, T::Sharpen}, {&o.rotate, T::Rotate},           {&o.flip, T::Flip},
    };
    for (const auto &[option, name] : named) {
        if (!parser.isSet(*option))
            continue;
        const QString part = QLatin1String(name);
        if (!T::set(part, parser.value(*option), m_picture))
            return usageError(parser, QStringLiteral("--%1 takes %2, not \"%3\".")
                                              .arg(part, T::accepted(part), parser.value(*option)));
    }
    // No turn of 0 on the command line: leaving --rotate out is that.
    if (parser.isSet(o.rotate) && m_picture.rotate == 0)
        return usageError(parser, QStringLiteral("--rotate takes %1, not \"%2\".")
                                          .arg(T::accepted(QLatin1String(T::Rotate)),
                                               parser.value(o.rotate)));
    if (parser.isSet(o.grayscale))
        m_picture.grayscale = true;
    return std::nullopt;
}
