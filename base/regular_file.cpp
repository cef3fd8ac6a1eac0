// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/regular_file.h"

#include "base/file_names.h"
#include "base/system_error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velunio {
namespace {

// For messages only: a carried byte comes out as text such as \xE9, so the result no longer opens
// the file. Calls that reach the system take fileNameBytes() instead.
[[nodiscard]] QString quoted(const QString& path) {
    return u'"' + shownFileName(path) + u'"';
}

// Both values go in through one arg() call, which fills the places in a single pass, so a "%2"
// within the file's own name is shown as it stands.
[[nodiscard]] Failure cannotOpen(const QString& path, const QString& why) {
    return {QStringLiteral("cannot open %1: %2").arg(quoted(path), why)};
}

[[nodiscard]] Failure tooLarge(const QString& path, qint64 maxBytes) {
    return {QStringLiteral("%1 holds more than %2 bytes, the most taken")
                .arg(quoted(path))
                .arg(maxBytes)};
}

[[nodiscard]] Failure notRegular(const QString& path, const QString& kind) {
    return {QStringLiteral("%1 is %2, not a regular file").arg(quoted(path), kind)};
}

#ifdef Q_OS_UNIX
// The words fit after "is" and after "a link to". A regular file has no word of its own and would
// come out as "something else".
[[nodiscard]] QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("something else");
}
#endif

} // namespace

Result<FileToRead> FileToRead::open(const QString& path) {
#ifdef Q_OS_UNIX
    const QByteArray name = fileNameBytes(path);
    // O_NONBLOCK keeps the open from waiting for a pipe's writer, O_NOCTTY keeps a terminal from
    // becoming the process's controlling one, and O_CLOEXEC keeps the descriptor out of programs
    // started meanwhile. A folder opens too, which leaves it to check() to name it.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return cannotOpen(path, systemErrorText(errno));
    return FileToRead(path, descriptor);
#else
    // No descriptor is held here: check() and readAll() go back to the path.
    if (!QFileInfo::exists(path))
        return cannotOpen(path, QStringLiteral("no such file"));
    return FileToRead(path, -1);
#endif
}

// The source is left with -1, so that just one of the two destructors closes the descriptor.
// Handing the object out in a Result relies on this move.
FileToRead::FileToRead(FileToRead&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)) {}

FileToRead::~FileToRead() {
#ifdef Q_OS_UNIX
    // Zero is a valid descriptor; only a negative one means that nothing is held.
    if (descriptor_ >= 0)
        ::close(descriptor_);
#endif
}

Status FileToRead::check(qint64 maxBytes) const {
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode))
        return notRegular(path_, kindOf(status.st_mode));
    // A file of exactly `maxBytes` passes. The size is only what the system reports, so readAll()
    // counts again.
    if (status.st_size > maxBytes)
        return tooLarge(path_, maxBytes);
#else
    const QFileInfo info(path_);
    if (!info.isFile())
        return notRegular(path_, info.isDir() ? QStringLiteral("a folder")
                                              : QStringLiteral("something else"));
    if (info.size() > maxBytes)
        return tooLarge(path_, maxBytes);
#endif
    return Done{};
}

Result<QByteArray> FileToRead::readAll(qint64 maxBytes) {
    QFile file;
#ifdef Q_OS_UNIX
    // Ownership leaves this object before anything can fail, so the destructor will not close the
    // descriptor a second time.
    const int descriptor = std::exchange(descriptor_, -1);
    // The flag served only the open; the reads below are meant to wait for their data.
    if (const int flags = ::fcntl(descriptor, F_GETFL); flags >= 0)
        (void)::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // Kept first, since close() may set errno anew.
        const int cause = errno;
        ::close(descriptor);
        return cannotOpen(path_, systemErrorText(cause));
    }
#else
    file.setFileName(path_);
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpen(path_, systemErrorText(errno));
#endif
    // Files that say they are empty or small (those of /proc) may still run
    // on: reading stops one byte past the limit.
    QByteArray bytes;
    // The limit caps the reservation should the file have grown since check().
    bytes.reserve(qsizetype(qMin(file.size(), maxBytes)) + 1);
    for (;;) {
        constexpr qint64 kChunk = 1 << 20;
        // With a limit of 10, the first read asks for 11 bytes. A file of 10 gives 10, then a read
        // of 1 gives 0 and the file is whole; a file of 11 fills all 11, `want` falls to 0 and the
        // file is refused.
        const qint64 want = qMin(kChunk, maxBytes + 1 - bytes.size());
        if (want <= 0)
            return tooLarge(path_, maxBytes);
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(want));
        const qint64 got = file.read(bytes.data() + at, want);
        if (got < 0)
            return Failure{
                QStringLiteral("cannot read %1: %2").arg(quoted(path_), systemErrorText(errno))};
        // Cuts off the part the read did not fill. A short read is no end of file; only a read of
        // 0 bytes is.
        bytes.resize(at + qsizetype(got));
        if (got == 0)
            return bytes;
    }
}

Result<QByteArray> readRegularFile(const QString& path, qint64 maxBytes) {
    Result<FileToRead> file = FileToRead::open(path);
    if (!file)
        return file.failure();
    if (const Status usable = file->check(maxBytes); !usable)
        return usable.failure();
    return file->readAll(maxBytes);
}

Status checkRegularFile(const QString& path, qint64 maxBytes) {
    const Result<FileToRead> file = FileToRead::open(path);
    if (!file)
        return file.failure();
    return file->check(maxBytes);
}

bool isSameFile(const QString& a, const QString& b) {
#ifdef Q_OS_UNIX
    struct stat first {}, second {};
    // Inode numbers are unique only within one device, so both must agree. A path that cannot be
    // looked up matches nothing, not even itself.
    return ::stat(fileNameBytes(a).constData(), &first) == 0 &&
           ::stat(fileNameBytes(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
#else
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // The canonical path of a missing file is empty; without the first test two missing files
    // would count as the same.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
#endif
}

Status checkMayReplace(const QString& path) {
#ifdef Q_OS_UNIX
    const QByteArray name = fileNameBytes(path);
    struct stat link {};
    // lstat() looks at the link itself, so a link to nothing is not taken for a free name: it gets
    // past here and fails at stat() below.
    if (::lstat(name.constData(), &link) != 0) {
        if (errno == ENOENT)
            return Done{};
        return Failure{
            QStringLiteral("cannot look at %1: %2").arg(quoted(path), systemErrorText(errno))};
    }
    const bool isLink = S_ISLNK(link.st_mode);
    struct stat target {};
    if (::stat(name.constData(), &target) != 0)
        return Failure{
            QStringLiteral("%1 is a link to nothing that can be written").arg(quoted(path))};
    // For a link to a folder this reads: "x" is a link to a folder, not a regular file.
    if (!S_ISREG(target.st_mode))
        return notRegular(path, (isLink ? QStringLiteral("a link to ") : QString()) +
                                    kindOf(target.st_mode));
    // access() lets root write anything: a file that no one may write stays
    // so. Another cause than permission, such as a read-only file system, is
    // left to the write itself to name.
    if ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Failure{QStringLiteral("%1 is %2")
                           .arg(quoted(path), isLink ? QStringLiteral("a link to a read-only file")
                                                     : QStringLiteral("read-only"))};
    if (::access(name.constData(), W_OK) != 0 && errno == EACCES)
        return Failure{
            QStringLiteral("%1 cannot be written: %2").arg(quoted(path), systemErrorText(EACCES))};
#else
    Q_UNUSED(path);
#endif
    return Done{};
}

} // namespace velunio
