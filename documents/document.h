// SPDX-License-Identifier: GPL-3.0-or-later
// The documents a translation run reads and writes back: a gettext
// catalogue, subtitles or a plain text sent whole as one segment. The format
// is chosen once, when an input is read; what follows goes by the document.
#pragma once

#include "base/result.h"
#include "documents/document_format.h"
#include "documents/po_document.h"
#include "documents/subtitles.h"
#include "documents/translations.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace velunio {

// An input as its reader has it: a file still to read, or the bytes of one
// that cannot be read twice, as standard input.
struct DocumentInput {
    QString name;                     // as messages name it
    std::optional<QString> path = {}; // the file to read
    QByteArray bytes = {};            // else what was read
};

// One input into one variety: the texts it sends, and the file written back
// with their translations.
class Document {
  public:
    // The texts to send, in order; a text may come twice.
    [[nodiscard]] QStringList texts() const;

    // How many of its entries an earlier output translated already.
    [[nodiscard]] int keptEntries() const;

    // What its user should be told of how it was read.
    [[nodiscard]] QStringList notes() const;

    // What it leaves untranslated, whatever the service says, each with
    // why: a subtitle cue that cannot be translated in place.
    [[nodiscard]] QStringList leftUntranslated() const;

    // How messages name where `text` stands in it ("cue 12 at 00:01:02,500");
    // empty where the text itself names it best.
    [[nodiscard]] QString whereIs(const QString& text) const;

    // The charset it is written back in: UTF-8, or UTF-16 for subtitles
    // that came in it.
    [[nodiscard]] const QByteArray& charset() const { return charset_; }

    // Whether it is one text sent whole, which a message about its text
    // need not quote.
    [[nodiscard]] bool isWholeText() const;

    // The document whole, translated from `translations`; none when a text
    // is missing there, except from a catalogue, which leaves its entry
    // untranslated. `problems` hears of what is written all the same (an
    // entry kept fuzzy). Once only: a catalogue is spent after it.
    [[nodiscard]] Result<std::optional<QString>> write(const Translations& translations,
                                                       std::vector<Failure>& problems);

  private:
    friend class DocumentSource;
    // A catalogue is read for each variety (its earlier output is the
    // variety's) and written once; subtitles and plain text serve every
    // variety.
    using Content =
        std::variant<PoDocument, std::shared_ptr<const Subtitles>, std::shared_ptr<const QString>>;
    explicit Document(Content content, QByteArray charset = "UTF-8")
        : content_(std::move(content)), charset_(std::move(charset)) {}
    Content content_;
    QByteArray charset_;
};

// An input read once, from which the document of each variety is made.
class DocumentSource {
  public:
    // Reads `input` in `format`, subtitles to be laid out by `layout`: the one
    // place that chooses a reader. Fails,
    // naming the input and what went wrong, when it cannot be read, is no
    // regular file, holds more than `maxBytes` or is malformed (with the
    // line).
    [[nodiscard]] static Result<DocumentSource> read(const DocumentInput& input,
                                                     DocumentFormat format, qint64 maxBytes,
                                                     SubtitleLayout layout = {});

    // The document for one variety. A catalogue is read now, under
    // `options`, with `earlierOutput` (the variety's output of an earlier run,
    // when there is one); it fails as read() does, or for want of a French
    // translation.
    [[nodiscard]] Result<Document> document(const PoOptions& options,
                                            const std::optional<QString>& earlierOutput) const;

  private:
    DocumentSource() = default;

    QString poPath_; // a catalogue's file: bytes already read are copied to poCopy_
    std::shared_ptr<QTemporaryFile> poCopy_;
    std::shared_ptr<const Subtitles> subtitles_;
    QByteArray subtitleCharset_;
    std::shared_ptr<const QString> text_;
};

} // namespace velunio
