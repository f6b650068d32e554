#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <optional>

// Serial programs guard a device with a lock file in /var/lock naming the
// process that uses it, so that no two of them talk on one line. The usual
// form (HDB) is the process id in ASCII, padded with blanks to ten
// characters, and a line feed; Qt's own lock has the id on its first line and
// further lines after it.

// The lock file other programs look for: "/var/lock/LCK.." and the device's
// name below /dev, with any further slashes as "_".
QString LockFilePath(const QString& device);

// The process a lock names: the decimal id on its first line, blanks around
// it allowed. None when the contents name no process.
std::optional<pid_t> LockOwner(const QByteArray& contents);

// Whether another program holds the device. A lock whose process has ended is
// removed, so the device may be taken over; a lock whose owner cannot be
// told (unreadable, in an unknown form, or being written just now) counts as
// held.
bool DeviceHeldByOther(const QString& device);
