// SPDX-License-Identifier: GPL-3.0-or-later
// gettext's own reader and writer of .po files (libgettextpo), with its
// objects freed by scope and its errors turned into failures. Only the
// documents folder includes this.
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <gettext-po.h>

#include <memory>
#include <vector>

namespace velunio {

struct PoFileFree {
    void operator()(po_file_t file) const { po_file_free(file); }
};
struct PoIteratorFree {
    void operator()(po_message_iterator_t iterator) const { po_message_iterator_free(iterator); }
};
using PoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, PoFileFree>;
using PoIterator = std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, PoIteratorFree>;

// gettext has no use for a file larger than this; a catalogue of a large
// program takes a few MiB.
inline constexpr qint64 kMaxPoFileBytes = qint64(256) << 20;

// Reads the .po file at `path`, which must be a regular file. Fails with the
// file's name, the line and gettext's own words at the first syntax error.
[[nodiscard]] Result<PoFile> readPoFile(const QString& path);

// The file as gettext writes it, in its own layout and line wrapping.
[[nodiscard]] Result<QByteArray> poFileBytes(po_file_t file);

// The messages of every domain of `file`, in order, the header entries and
// obsolete entries among them.
[[nodiscard]] std::vector<po_message_t> poMessages(po_file_t file);

// What gettext's checks (as `msgfmt --check` makes them) find wrong with
// `message` in `file`: one line each, empty when nothing.
[[nodiscard]] std::vector<QString> poMessageProblems(po_file_t file, po_message_t message);

// gettext's own copy of a string, freed by scope.
struct MallocFree {
    void operator()(char* text) const { std::free(text); }
};
using PoString = std::unique_ptr<char, MallocFree>;

} // namespace velunio
