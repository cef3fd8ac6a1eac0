// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/full_disk.h"

#include <QFile>
#include <QProcess>

#include <algorithm>

namespace velunio::test {

// Mounts a small tmpfs over a temporary folder, then either remounts it read-only or fills it with
// a filler file. Unmounting happens in the destructor's body, before dir_ is destroyed and removes
// the folder.
FullDisk::~FullDisk() {
    if (mounted_)
        QProcess::execute(QStringLiteral("umount"), {dir_.path()});
}

bool FullDisk::make(const QByteArray& keep, bool readOnly, qint64 roomLeft) {
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=64k"), QStringLiteral("tmpfs"), dir_.path()});
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit ||
        mount.exitCode() != 0) {
        why_ = QStringLiteral("cannot mount a small tmpfs (needs root): ") +
               QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
        return false;
    }
    // Set as soon as the mount succeeds, so that the destructor unmounts even when a later step
    // fails.
    mounted_ = true;
    QFile earlier(path(QStringLiteral("earlier.txt")));
    if (!earlier.open(QIODevice::WriteOnly) || earlier.write(keep) != keep.size()) {
        why_ = QStringLiteral("cannot write the earlier file");
        return false;
    }
    // Closing flushes the file, and a file still open for writing would make the read-only remount
    // fail.
    earlier.close();
    if (readOnly) {
        const int status =
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-o"), QStringLiteral("remount,ro"), dir_.path()});
        if (status != 0)
            why_ = QStringLiteral("cannot mount the tmpfs again read-only");
        return status == 0;
    }
    QFile filler(path(QStringLiteral(".filler")));
    // Unbuffered, so each write meets the file system at once and a full disk shows as a short
    // write.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        why_ = QStringLiteral("cannot make the filler");
        return false;
    }
    const QByteArray block(4096, '#');
    while (filler.write(block) == block.size()) {
    }
    // Shrinking the filler gives room back: at 40960 bytes with roomLeft 8192 it is cut to 32768.
    // A roomLeft above its size empties it.
    return roomLeft == 0 || filler.resize(std::max<qint64>(0, filler.size() - roomLeft));
}

} // namespace velunio::test
