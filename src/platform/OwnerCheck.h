#pragma once

#include <QString>
#include <QtGlobal>

/**
 * Whether a place in the file system, or the other end of a local socket, is this user's
 * alone: what a lock, a socket or a folder in a place others can write must be before it is
 * trusted. Links are never followed: a link is not the thing it names.
 */
namespace OwnerCheck {

/// A folder (not a link to one) owned by this user and closed to everyone else.
bool isPrivateFolder(const QString &path);
/// Makes the folder closed to everyone else, when it is not there yet; an existing one is
/// left as it is (isPrivateFolder tells whether it may be used).
void makePrivateFolder(const QString &path);
/// A regular file (not a link) owned by this user.
bool isOwnFile(const QString &path);
/// A local socket (not a link) owned by this user.
bool isOwnSocket(const QString &path);
/// True when nothing is at path at all (not even a dangling link).
bool isAbsent(const QString &path);
/// The process at the other end of a connected local socket runs as this user.
bool peerIsThisUser(qintptr socketDescriptor);

} // namespace OwnerCheck
