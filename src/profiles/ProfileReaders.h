#pragma once

#include <QByteArray>
#include <QString>

#include "profiles/OptionLists.h"
#include "profiles/PresetValues.h"
#include "profiles/ProfileCatalogue.h"
#include "profiles/ProfileMapping.h"

class DataFileProblems;
class TiXmlElement;
class OptionList;
class ProfileStrings;

/**
 * The readers of the data files. Each one loads its file afresh, walks it and lets it go;
 * nothing is cached here. Every reader answers as its callers expect (found or not, true
 * or false) and, when given a DataFileProblems, also says what was wrong with which file.
 *
 * Walking rules shared by all files: the root is the first element of the document;
 * children are found by tag, case-sensitively; a value list starts at the first child
 * with the value tag and takes that and every later sibling element, whatever its tag.
 */
namespace ProfileReaders {

QString mappingPath(const QString &dataFolder);
QString optionDataPath(const QString &dataFolder);
QString defaultListsPath(const QString &dataFolder);
/// The preset file named in "Mapping.xml", below the data folder as it was written.
QString presetPath(const QString &dataFolder, const QByteArray &preset);

/// "specified" in any letter case; an empty type never is.
bool isSpecifiedType(const QByteArray &type);

/// Looks up the element named tag ("ID7") under the root of "Mapping.xml". Not found when
/// the file cannot be read, has no root, no such element, or the element lacks its
/// `type` or `preset` child element.
bool ReadProfileMapping(const QString &dataFolder, const QByteArray &tag, ProfileMapping *mapping,
                        DataFileProblems *problems = nullptr);

/// Reads the codecs of one profile type of "OptionData.xml" into the catalogue. True when
/// the file was read to its end or holds no such type (both codec sequences are then
/// empty); false at the first fault, keeping what was read before it.
bool LoadOptionData(const QString &path, const QByteArray &typeName, ProfileCatalogue &catalogue,
                    DataFileProblems *problems = nullptr);

/// Clears the seven lists and fills the five value lists from "DefData.xml"; selects
/// nothing. False (nothing changed) when the file cannot be read or has no root.
bool LoadDefaultLists(const QString &path, const OptionLists &lists,
                      DataFileProblems *problems = nullptr);

/// Reads a preset file, with its own value lists where it has them. False when it cannot be
/// read, has no root, or lacks one of the elements every preset must have.
bool ReadPreset(const QString &path, PresetValues *values, DataFileProblems *problems = nullptr);
/// The elements of a preset under its root element, as ReadPreset reads them; false with
/// *detail ("has no <VIDEO/fps>") when one that every preset must have is missing.
bool readPresetElements(const TiXmlElement &root, PresetValues *values, QString *detail);

/// Applies a preset: sets the three profile strings and selects the preset's codecs and
/// values in the lists, appending those that are missing. The codec selections are not a
/// user's choice, so the value lists keep what they held. False (nothing changed) where
/// ReadPreset fails. With applied, the preset as it was read.
bool ApplyPreset(const QString &path, const OptionLists &lists, ProfileStrings &strings,
                 DataFileProblems *problems = nullptr, PresetValues *applied = nullptr);

/// Selects the first entry that begins with text, ignoring case; else appends text and
/// selects it. So 128 selects an earlier 1280, and an empty text the first entry.
void SelectOrAppend(OptionList &list, const QString &text);

} // namespace ProfileReaders
