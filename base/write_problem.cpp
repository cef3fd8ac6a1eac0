// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/write_problem.h"

#include "base/file_names.h"
#include "base/system_error.h"

#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace velunio {

// Explains a failed write, letting a folder that refuses writing outrank `cause`, and writes bytes
// out in full.
QString writeProblem(const QString& path, int cause) {
#ifdef Q_OS_UNIX
    // A safe save writes beside the file, so the folder must take writing.
    const QByteArray folder = fileNameBytes(QFileInfo(path).absolutePath());
    if (::access(folder.constData(), W_OK) != 0)
        return systemErrorText(errno);
#else
    Q_UNUSED(path);
#endif
    return systemErrorText(cause);
}

bool writeWhole(QIODevice& device, QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qint64 written = device.write(bytes.data(), bytes.size());
        // Zero counts as failure too: a device that takes nothing would keep this looping forever.
        if (written <= 0)
            return false;
        // If 4 of 10 bytes were taken, the next pass offers the remaining 6.
        bytes = bytes.sliced(written);
    }
    return true;
}

} // namespace velunio
