// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/text_file_io.h"

#include "base/file_names.h"
#include "base/regular_file.h"
#include "base/write_problem.h"

#include <QSaveFile>

#include <cerrno>
#include <optional>

namespace velunio {

Result<LoadedTextFile> readTextFile(const QString& path, QByteArrayView charset, qint64 maxBytes) {
    Result<QByteArray> bytes = readRegularFile(path, maxBytes);
    if (!bytes)
        return bytes.failure();
    return textFromBytes(std::move(bytes).value(), charset,
                         QStringLiteral("\"%1\"").arg(shownFileName(path)));
}

Result<LoadedTextFile> textFromBytes(QByteArray bytes, QByteArrayView charset,
                                     const QString& shownName) {
    const std::optional<TextFileSource> source = textFileSource(bytes, charset);
    if (!source)
        return Failure{
            QStringLiteral("%1 is in no text encoding that could be recognised").arg(shownName)};
    // The text is the whole file or what follows its byte-order mark.
    const qsizetype textStart = bytes.size() - source->bytes.size();
    QByteArray found = source->charset;
    return LoadedTextFile(std::move(bytes), textStart, std::move(found));
}

Result<WrittenIn> writeTextFile(const QString& path, const PieceSource& pieces,
                                const TextFileStyle& style) {
    // Qt's save would write under another name, each byte that is not text
    // made a question mark.
    if (!isTextFileName(path))
        return Failure{QStringLiteral("not written: \"%1\" is not a name in UTF-8, the only names "
                                      "written")
                           .arg(shownFileName(path))};
    if (const Status replaceable = checkMayReplace(path); !replaceable)
        return Failure{QStringLiteral("not written: ") + replaceable.message()};
    std::optional<QSaveFile> file;
    bool failed = false;
    int cause = 0; // the errno of the call that failed, read at once
    const auto fail = [&] {
        failed = true;
        cause = errno;
    };
    const auto start = [&] {
        file.emplace(path); // a file left uncommitted goes, with what it held
        // Unbuffered, so that a full disk fails the write that meets it,
        // which names the cause; a failed commit no longer does.
        failed = false;
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            fail();
    };
    start();
    const WrittenIn writtenIn = encodeTextFile(
        pieces, style,
        [&](QByteArrayView bytes) {
            if (!failed && !writeWhole(*file, bytes))
                fail();
        },
        start);
    if (!failed && !file->commit())
        fail();
    if (failed)
        return Failure{QStringLiteral("cannot write \"%1\": %2")
                           .arg(shownFileName(path), writeProblem(path, cause))};
    return writtenIn;
}

} // namespace velunio
