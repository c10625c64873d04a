#pragma once

#include <QString>

/**
 * How a run lays out and resumes a library: a tree of folders converted into the same tree,
 * names made from a pattern, and outputs that are already there left alone. Without a pattern
 * or resuming a run names its outputs as it always has (numbering a name that is taken).
 */
struct LibraryChoices
{
    /// The output's name without its extension, from fields ("{name}", "{date}/{name}");
    /// empty for the source's own name, numbered when taken.
    QString namePattern;
    /// A file added from a folder goes to the same place under the output folder.
    bool keepFolders = false;
    /// An entry whose output is there and reads back as fitting the profile is not converted.
    bool skipDone = false;
    /// The profile's name, for "{profile}".
    QString profileName;

    /// Whether outputs get fixed names: one output name per entry, a collision refused, and
    /// a name another copy of the program is writing left to it rather than numbered. Kept
    /// folders alone do not fix names: a name taken in its folder is numbered there, as always.
    bool fixedNames() const { return !namePattern.isEmpty() || skipDone; }
};
