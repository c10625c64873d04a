#pragma once

#include <QByteArray>

/// One profile's entry in "Mapping.xml". Both texts stay as the bytes of the file: the
/// type is compared byte for byte with the type names of "OptionData.xml", and the preset
/// is a file name (or relative path) below the data folder.
struct ProfileMapping
{
    QByteArray type;
    QByteArray preset;
};
