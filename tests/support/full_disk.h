// SPDX-License-Identifier: GPL-3.0-or-later
// A tiny file system of its own, filled up or read-only, for tests of writes
// that meet a full disk or a read-only folder. Making one takes root; tests skip without it.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace velunio::test {

class FullDisk {
  public:
    FullDisk() = default;
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Mounts a 64 KiB tmpfs, puts `keep` in it as "earlier.txt", and fills
    // what room is left but `roomLeft` bytes, or with `readOnly` mounts it
    // again read-only. False, with the reason in why(), when it cannot.
    [[nodiscard]] bool make(const QByteArray& keep, bool readOnly = false, qint64 roomLeft = 0);
    [[nodiscard]] QString path(const QString& name) const { return dir_.filePath(name); }
    [[nodiscard]] const QString& why() const { return why_; }

  private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString why_;
};

} // namespace velunio::test
