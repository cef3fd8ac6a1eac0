// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velunio {
namespace {

[[nodiscard]] FileContent tooLarge(const QString& path, qint64 maxBytes) {
    return {std::nullopt, Failure{QStringLiteral("\"%1\" holds more than %2 bytes, the most taken")
                                      .arg(QDir::toNativeSeparators(path))
                                      .arg(maxBytes)}};
}

[[nodiscard]] FileContent notRegular(const QString& path, const QString& kind) {
    return {std::nullopt, Failure{QStringLiteral("\"%1\" is %2, not a regular file")
                                      .arg(QDir::toNativeSeparators(path), kind)}};
}

#ifdef Q_OS_UNIX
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

#ifdef Q_OS_UNIX
// The regular file at `path`, opened without waiting on a pipe or a device,
// and judged through that descriptor: its descriptor, or the refusal.
struct Opened {
    int fd = -1;
    std::optional<Failure> refused;
};

[[nodiscard]] Result<Opened> openRegular(const QString& path, qint64 maxBytes) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Failure{
            QStringLiteral("cannot open \"%1\": %2")
                .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)))};
    struct stat status {};
    std::optional<Failure> refused;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        refused = notRegular(path, kindOf(status.st_mode)).refused;
    else if (status.st_size > maxBytes)
        refused = tooLarge(path, maxBytes).refused;
    if (refused) {
        ::close(fd);
        return Opened{-1, std::move(refused)};
    }
    return Opened{fd, std::nullopt};
}
#endif

} // namespace

std::optional<Failure> regularFileProblem(const QString& path, qint64 maxBytes) {
#ifdef Q_OS_UNIX
    Result<Opened> opened = openRegular(path, maxBytes);
    if (!opened)
        return opened.failure();
    if (opened->refused)
        return opened->refused;
    ::close(opened->fd);
    return std::nullopt;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return Failure{
            QStringLiteral("cannot open \"%1\": no such file").arg(QDir::toNativeSeparators(path))};
    if (!info.isFile())
        return notRegular(path, info.isDir() ? QStringLiteral("a folder")
                                             : QStringLiteral("something else"))
            .refused;
    if (info.size() > maxBytes)
        return tooLarge(path, maxBytes).refused;
    return std::nullopt;
#endif
}

Result<FileContent> readRegularFile(const QString& path, qint64 maxBytes) {
    QFile file;
#ifdef Q_OS_UNIX
    Result<Opened> opened = openRegular(path, maxBytes);
    if (!opened)
        return opened.failure();
    if (opened->refused)
        return FileContent{std::nullopt, std::move(opened->refused)};
    const int fd = opened->fd;
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Failure{QStringLiteral("cannot open \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString())};
    }
#else
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        return notRegular(path, info.isDir() ? QStringLiteral("a folder")
                                             : QStringLiteral("something else"));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("cannot open \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString())};
#endif
    // Files that say they are empty or small (those of /proc) may still run
    // on: reading stops one byte past the limit.
    QByteArray bytes;
    bytes.reserve(qsizetype(qMin(file.size(), maxBytes)) + 1);
    for (;;) {
        constexpr qint64 kChunk = 1 << 20;
        const qint64 want = qMin(kChunk, maxBytes + 1 - bytes.size());
        if (want <= 0)
            return tooLarge(path, maxBytes);
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(want));
        const qint64 got = file.read(bytes.data() + at, want);
        if (got < 0)
            return Failure{QStringLiteral("cannot read \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString())};
        bytes.resize(at + qsizetype(got));
        if (got == 0)
            return FileContent{std::move(bytes), std::nullopt};
    }
}

} // namespace velunio
