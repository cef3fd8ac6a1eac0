// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs of a translation run read as the documents they are: a
// catalogue, subtitles or a plain text, each giving the texts it sends.
#pragma once

#include "app/command_line_options.h"
#include "app/platform.h"
#include "base/result.h"
#include "documents/po_document.h"
#include "documents/subtitles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>
#include <optional>
#include <variant>

namespace velunio {

// A catalogue is read for each variety (its earlier output is the
// variety's) and written once; subtitles and plain text serve every
// variety.
using Document =
    std::variant<PoDocument, std::shared_ptr<const Subtitles>, std::shared_ptr<const QString>>;

// The texts that `document` sends, in order; a text may come twice.
[[nodiscard]] QStringList textsOf(const Document& document);

// An input read once, from a file or standard input, from which the
// document of each variety is made.
class LoadedInput {
  public:
    // Reads `input` in `format`. Fails, naming the input and what went
    // wrong, when it cannot be read, is no regular file, holds more than the
    // most taken or is malformed (with the line). Fails also when Ctrl+C
    // comes while standard input is read, which `interruption` then tells.
    [[nodiscard]] static Result<LoadedInput> load(const QByteArray& input, DocumentFormat format,
                                                  qint64 maxBytes,
                                                  platform::InterruptSignal& interruption);

    // The document for one variety. A catalogue is read now, under
    // `options`, with `earlierOutput` (the variety's output of an earlier run,
    // when there is one); it fails as load() does, or for want of a French
    // translation.
    [[nodiscard]] Result<Document> document(const PoOptions& options,
                                            const std::optional<QString>& earlierOutput) const;

  private:
    LoadedInput() = default;

    QString poPath_; // a catalogue's file: standard input's copied to poCopy_
    std::shared_ptr<QTemporaryFile> poCopy_;
    std::shared_ptr<const Subtitles> subtitles_;
    std::shared_ptr<const QString> text_;
};

} // namespace velunio
