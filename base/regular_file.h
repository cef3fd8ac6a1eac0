// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file that the user or another program may have put anything in
// the place of: a pipe, a device, a folder, a file of any size.
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

namespace velunio {

// A path opened for reading without waiting on a pipe or a device. What is
// there is judged through the open file, so that nothing swapped in after a
// look by name slips through. The steps apart serve a caller that tells a
// file it cannot open or read from something there that is no file to read;
// others take readRegularFile().
class FileToRead {
  public:
    // Fails, naming the file and the cause, when it cannot be opened.
    [[nodiscard]] static Result<FileToRead> open(const QString& path);

    FileToRead(FileToRead&& other) noexcept;
    FileToRead& operator=(FileToRead&&) = delete;
    ~FileToRead();

    // Fails, naming the file, when it is no regular file (a folder, a pipe,
    // a device, a socket) or holds more than `maxBytes`. Reads nothing.
    [[nodiscard]] Status check(qint64 maxBytes) const;

    // The file whole, once check() has passed. Fails, naming the file and the
    // cause, when it cannot be read or runs on past `maxBytes`, as files of
    // /proc do that say they are empty.
    [[nodiscard]] Result<QByteArray> readAll(qint64 maxBytes);

  private:
    FileToRead(QString path, int descriptor) : path_(std::move(path)), descriptor_(descriptor) {}

    QString path_;
    int descriptor_ = -1; // -1 once read, and where the platform opens by name
};

// Reads the regular file at `path` whole, at most `maxBytes`: the three steps
// of FileToRead, failing at the first that fails.
[[nodiscard]] Result<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

// Fails as readRegularFile() would, without reading: for a file that another
// library opens by name afterwards, which would wait on a pipe or read a
// device without end.
[[nodiscard]] Status checkRegularFile(const QString& path, qint64 maxBytes);

// Whether a save may replace what stands at `path`: nothing yet, a regular
// file the user may write, or a link to one, which then stays a link. Fails,
// naming why, on anything else (a folder, a pipe, a device, a socket, a link
// to one of those or to nothing, a read-only file), which a save would
// otherwise put a new file in the place of, even for root.
[[nodiscard]] Status checkMayReplace(const QString& path);

// Whether `a` and `b` both name one existing file, through links and hard
// links too.
[[nodiscard]] bool isSameFile(const QString& a, const QString& b);

} // namespace velunio
