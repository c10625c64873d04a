#pragma once

#include <QString>
#include <QStringList>

#include "profiles/OptionList.h"
#include "profiles/ProfileLoader.h"
#include "profiles/ProfileMapping.h"
#include "profiles/ProfileReaders.h"
#include "profiles/ProfileSession.h"

/// The shipped data files (bin/data) as the tests of the profiles read them.
namespace ShippedProfiles {

inline QString dataFolder()
{
    return ProfileSession::defaultDataFolder();
}

inline QStringList items(const OptionList &list)
{
    QStringList result;
    for (int row = 0; row < list.count(); ++row)
        result << list.itemText(row);
    return result;
}

/// Whether profile number's preset fixes both codecs (the type "specified"); the other
/// profiles offer the codecs of their type.
inline bool isSpecified(int number)
{
    ProfileMapping mapping;
    return ProfileReaders::ReadProfileMapping(dataFolder(), ProfileLoader::tagFor(number),
                                              &mapping) &&
           ProfileReaders::isSpecifiedType(mapping.type);
}

} // namespace ShippedProfiles
