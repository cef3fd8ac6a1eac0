// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/document.h"

#include "base/regular_file.h"
#include "documents/subtitle_file.h"
#include "text/text_file.h"
#include "text/text_file_io.h"

#include <QDir>

namespace velunio {
namespace {

// The charset a text file is read in first: the platform's.
[[nodiscard]] QByteArray platformCharset() {
    return platformTextFileStyle().charset;
}

// A file's name is quoted in messages; standard input's is words.
[[nodiscard]] QString quotedName(const DocumentInput& input) {
    return input.path ? QStringLiteral("\"%1\"").arg(input.name) : input.name;
}

// A path wins over bytes: when both are set, the bytes are ignored. maxBytes bounds only the
// reading of a file; bytes already in memory are returned whatever their size.
[[nodiscard]] Result<QByteArray> inputBytes(const DocumentInput& input, qint64 maxBytes) {
    if (input.path)
        return readRegularFile(*input.path, maxBytes);
    return input.bytes;
}

// Decodes the input with the platform's charset to start from, then joins the pieces into one
// string, as the whole text is a single segment. As in inputBytes(), maxBytes reaches only the
// branch that reads a file.
[[nodiscard]] Result<QString> plainText(const DocumentInput& input, qint64 maxBytes) {
    Result<LoadedTextFile> loaded = input.path
                                        ? readTextFile(*input.path, platformCharset(), maxBytes)
                                        : textFromBytes(input.bytes, platformCharset(), input.name);
    if (!loaded)
        return loaded.failure();
    TextPieces pieces = loaded->pieces();
    return joinedPieces(pieces);
}

} // namespace

QStringList Document::texts() const {
    if (const auto* po = std::get_if<PoDocument>(&content_))
        return po->texts();
    if (const auto* subtitles = std::get_if<std::shared_ptr<const Subtitles>>(&content_))
        return (*subtitles)->texts();
    // With the catalogue and the subtitles ruled out, the plain text is the alternative left, so
    // std::get finds it.
    return {*std::get<std::shared_ptr<const QString>>(content_)};
}

int Document::keptEntries() const {
    const auto* po = std::get_if<PoDocument>(&content_);
    return po ? po->keptEntries() : 0;
}

QStringList Document::notes() const {
    const auto* po = std::get_if<PoDocument>(&content_);
    return po ? po->notes() : QStringList();
}

QStringList Document::leftUntranslated() const {
    const auto* subtitles = std::get_if<std::shared_ptr<const Subtitles>>(&content_);
    return subtitles ? (*subtitles)->leftInFrench() : QStringList();
}

QString Document::whereIs(const QString& text) const {
    const auto* subtitles = std::get_if<std::shared_ptr<const Subtitles>>(&content_);
    return subtitles ? (*subtitles)->whereIs(text) : QString();
}

bool Document::isWholeText() const {
    return std::holds_alternative<std::shared_ptr<const QString>>(content_);
}

Result<std::optional<QString>> Document::write(const Translations& translations,
                                               std::vector<Failure>& problems) {
    if (auto* po = std::get_if<PoDocument>(&content_)) {
        const Result<QByteArray> bytes = po->write(translations, problems);
        if (!bytes)
            return bytes.failure();
        return std::optional(QString::fromUtf8(*bytes)); // gettext writes no byte-order mark
    }
    // A subtitle file's byte-order mark is the U+FEFF it starts with.
    if (const auto* subtitles = std::get_if<std::shared_ptr<const Subtitles>>(&content_))
        return (*subtitles)->write(translations, problems);
    // The key is the entire text, exactly as texts() gave it out; a key that differs by a single
    // character is not found.
    const auto found = translations.constFind(*std::get<std::shared_ptr<const QString>>(content_));
    // A missing translation is an empty optional within a successful Result, which a caller can
    // tell from a Failure.
    if (found == translations.constEnd())
        return std::optional<QString>();
    return std::optional(found->text);
}

// Fills the fields of one format only, and document() later goes by which of them is set. Text and
// subtitles are parsed here and return from within the switch; a catalogue leaves it and only gets
// its path settled.
Result<DocumentSource> DocumentSource::read(const DocumentInput& input, DocumentFormat format,
                                            qint64 maxBytes, SubtitleLayout layout) {
    DocumentSource read;
    switch (format) {
    case DocumentFormat::Text: {
        Result<QString> text = plainText(input, maxBytes);
        if (!text)
            return text.failure();
        read.text_ = std::make_shared<const QString>(std::move(*text));
        return read;
    }
    case DocumentFormat::Subtitles:
    case DocumentFormat::WebVtt: {
        const Result<QByteArray> bytes = inputBytes(input, maxBytes);
        if (!bytes)
            return bytes.failure();
        const Result<SubtitleText> text =
            subtitleText(*bytes, platformCharset(), quotedName(input));
        if (!text)
            return text.failure();
        Result<Subtitles> subtitles = Subtitles::read(
            text->text,
            format == DocumentFormat::WebVtt ? SubtitleMarkup::WebVtt : SubtitleMarkup::SubRip,
            layout);
        // The parser is given the text but no name, so its message gets the input's name here.
        if (!subtitles)
            return Failure{input.name + QStringLiteral(": ") + subtitles.message()};
        read.subtitles_ = std::make_shared<const Subtitles>(std::move(*subtitles));
        // Kept so that document() can hand it on and the subtitles go back out in the charset they
        // came in.
        read.subtitleCharset_ = text->charset;
        return read;
    }
    case DocumentFormat::Po:
        break;
    }
    // The file is checked but not parsed: document() opens it by this path at each call, so it has
    // to stay in place until the last variety is made.
    if (input.path) {
        read.poPath_ = *input.path;
        // gettext opens the file by name, and would wait on a pipe.
        if (const Status usable = checkRegularFile(read.poPath_, maxBytes); !usable)
            return usable.failure();
        return read;
    }
    const QByteArray& bytes = input.bytes;
    // The temporary file is deleted with its QTemporaryFile, so the source holds on to it for as
    // long as poPath_ may be opened; copies of the source share it.
    read.poCopy_ = std::make_shared<QTemporaryFile>(
        QDir::temp().filePath(QStringLiteral("tk-translate-XXXXXX.po")));
    // A short write counts as a failure, as does an error. Without the flush, bytes could still
    // sit in Qt's buffer when gettext opens the file by name, and it would read a truncated
    // catalogue.
    if (!read.poCopy_->open() || read.poCopy_->write(bytes) != bytes.size() ||
        !read.poCopy_->flush())
        return Failure{QStringLiteral("cannot keep %1's catalogue: %2")
                           .arg(input.name, read.poCopy_->errorString())};
    // The name is asked for after open(), which is what replaces the X's with a unique string.
    read.poPath_ = read.poCopy_->fileName();
    return read;
}

// Subtitles and plain text are handed out as shared pointers, with the options and the earlier
// output ignored. A catalogue is parsed afresh at each call, since writing spends it.
Result<Document> DocumentSource::document(const PoOptions& options,
                                          const std::optional<QString>& earlierOutput) const {
    if (subtitles_)
        return Document(subtitles_, subtitleCharset_);
    // No charset is passed, so a plain text is written back as UTF-8 whatever it was decoded from.
    if (text_)
        return Document(text_);
    Result<PoDocument> po = PoDocument::read(poPath_, options, earlierOutput);
    if (!po)
        return po.failure();
    return Document(std::move(*po));
}

} // namespace velunio
