// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/gettext_po.h"

#include "base/file_names.h"
#include "base/regular_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <csetjmp>

namespace velunio {
namespace {

// libgettextpo calls its handler for each problem and expects a fatal one
// never to return; the handler then leaves the library through longjmp. Only
// plain data lives between setjmp and the jump, and each call sets its own
// place: nothing here runs on two threads.
struct ErrorCapture {
    std::jmp_buf fatal;
    std::vector<QString> problems;
};
ErrorCapture* capture = nullptr;

[[nodiscard]] QString described(const char* file, size_t line, const char* text) {
    QString where;
    if (file) {
        where = fileNameFromBytes(file);
        if (line != size_t(-1))
            where += QStringLiteral(":%1").arg(line);
        where += QStringLiteral(": ");
    }
    return where + QString::fromUtf8(text).trimmed();
}

void onProblem(int severity, po_message_t, const char* file, size_t line, size_t, int,
               const char* text) {
    if (severity != PO_SEVERITY_WARNING)
        capture->problems.push_back(described(file, line, text));
    if (severity == PO_SEVERITY_FATAL_ERROR)
        std::longjmp(capture->fatal, 1);
}

// The first of the two places is the one at fault; the second only points
// back at what it clashes with.
void onProblemPair(int severity, po_message_t, const char* file1, size_t line1, size_t, int,
                   const char* text1, po_message_t, const char*, size_t, size_t, int, const char*) {
    if (severity != PO_SEVERITY_WARNING)
        capture->problems.push_back(described(file1, line1, text1));
    if (severity == PO_SEVERITY_FATAL_ERROR)
        std::longjmp(capture->fatal, 1);
}

constexpr po_xerror_handler kHandler{onProblem, onProblemPair};

// Runs `call` with the problems it reports caught; false when it was fatal.
template <typename Call> [[nodiscard]] bool capturing(ErrorCapture& here, Call&& call) {
    ErrorCapture* const outer = capture;
    capture = &here;
    const bool finished = setjmp(here.fatal) == 0;
    if (finished)
        call(&kHandler);
    capture = outer;
    return finished;
}

} // namespace

Result<PoFile> readPoFile(const QString& path) {
    // gettext opens the file by name, and would wait on a pipe for ever.
    if (const Status usable = checkRegularFile(path, kMaxPoFileBytes); !usable)
        return usable.failure();
    const QByteArray name = fileNameBytes(path);
    ErrorCapture errors;
    PoFile file;
    const bool finished = capturing(errors, [&](po_xerror_handler_t handler) {
        file.reset(po_file_read(name.constData(), handler));
    });
    if (!finished || !errors.problems.empty() || !file)
        return Failure{errors.problems.empty()
                           ? QStringLiteral("%1: gettext cannot read it").arg(path)
                           : errors.problems.front()};
    return file;
}

Result<QByteArray> poFileBytes(po_file_t file) {
    // gettext writes to a named file only.
    QTemporaryDir folder;
    if (!folder.isValid())
        return Failure{QStringLiteral("cannot make a temporary folder for the catalogue: %1")
                           .arg(folder.errorString())};
    const QString path = folder.filePath(QStringLiteral("catalogue.po"));
    const QByteArray name = fileNameBytes(path);
    ErrorCapture errors;
    const bool finished = capturing(errors, [&](po_xerror_handler_t handler) {
        po_file_write(file, name.constData(), handler);
    });
    if (!finished || !errors.problems.empty())
        return Failure{QStringLiteral("gettext cannot write the catalogue: %1")
                           .arg(errors.problems.empty() ? QString() : errors.problems.front())};
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("cannot read back the catalogue gettext wrote: %1")
                           .arg(written.errorString())};
    return written.readAll();
}

std::vector<po_message_t> poMessages(po_file_t file) {
    std::vector<po_message_t> messages;
    for (const char* const* domain = po_file_domains(file); domain && *domain; ++domain) {
        const PoIterator iterator(po_message_iterator(file, *domain));
        while (po_message_t message = po_next_message(iterator.get()))
            messages.push_back(message);
    }
    return messages;
}

std::vector<QString> poMessageProblems(po_file_t file, po_message_t message) {
    ErrorCapture errors;
    const PoIterator iterator(po_message_iterator(file, nullptr));
    if (!capturing(errors,
                   [&](po_xerror_handler_t handler) {
                       po_message_check_all(message, iterator.get(), handler);
                   }) &&
        errors.problems.empty())
        errors.problems.push_back(QStringLiteral("gettext's check stopped"));
    return errors.problems;
}

} // namespace velunio
