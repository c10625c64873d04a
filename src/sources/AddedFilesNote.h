#pragma once

#include <QString>

/**
 * What an add tells besides the files it listed: how many were in the list already, and how
 * many files of the folders given were left out as no video ("3 files left out: not
 * video"). Empty when there is nothing to tell.
 */
namespace AddedFilesNote {

QString text(int alreadyListed, int notVideo);

} // namespace AddedFilesNote
