// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/document_inputs.h"

#include "app/input_names.h"
#include "base/file_names.h"
#include "base/regular_file.h"
#include "documents/subtitle_file.h"
#include "text/text_file.h"
#include "text/text_file_io.h"

#include <QDir>

#include <array>

namespace velunio {
namespace {

// The charset a text file is read in first: the platform's.
[[nodiscard]] QByteArray platformCharset() {
    return platformTextFileStyle().charset;
}

// Standard input whole, at most `maxBytes`. Fails too when Ctrl+C came first.
[[nodiscard]] Result<QByteArray> readWholeStandardInput(qint64 maxBytes,
                                                        platform::InterruptSignal& interruption) {
    QByteArray bytes;
    std::array<char, 65536> chunk;
    for (;;) {
        const Result<qsizetype> got = platform::readStandardInput(chunk, interruption);
        if (!got)
            return got.failure();
        // Zero is the end of the input. An interruption arrives as a failure instead, so a partly
        // read input is never returned as if it were whole.
        if (*got == 0)
            return bytes;
        // Tested before the append, so the buffer never grows past the limit: with 100000 allowed,
        // 65536 bytes followed by 40000 would make 105536 and fail, while exactly 100000 pass.
        if (bytes.size() + *got > maxBytes)
            return Failure{QStringLiteral("standard input holds more than %1 bytes, the most taken")
                               .arg(maxBytes)};
        bytes.append(chunk.data(), *got);
    }
}

// The bytes of `input`, a file or standard input.
[[nodiscard]] Result<QByteArray> inputBytes(const QByteArray& input, qint64 maxBytes,
                                            platform::InterruptSignal& interruption) {
    if (input == kStandardInput)
        return readWholeStandardInput(maxBytes, interruption);
    return readRegularFile(fileNameFromBytes(input), maxBytes);
}

// A file's name is put in quotes, while the words for standard input stay bare, since they
// describe the input and are not a name.
[[nodiscard]] QString quotedName(const QByteArray& input) {
    return input == kStandardInput ? shownInput(input)
                                   : QStringLiteral("\"%1\"").arg(shownInput(input));
}

// Both sources end as a LoadedTextFile, so that the pieces are joined in one place. A file is
// opened and limited by readTextFile(); standard input is limited while it is read, then decoded
// under its shown name.
[[nodiscard]] Result<QString> plainText(const QByteArray& input, qint64 maxBytes,
                                        platform::InterruptSignal& interruption) {
    Result<LoadedTextFile> loaded = [&]() -> Result<LoadedTextFile> {
        if (input != kStandardInput)
            return readTextFile(fileNameFromBytes(input), platformCharset(), maxBytes);
        Result<QByteArray> bytes = readWholeStandardInput(maxBytes, interruption);
        if (!bytes)
            return bytes.failure();
        return textFromBytes(std::move(*bytes), platformCharset(), shownInput(input));
    }();
    if (!loaded)
        return loaded.failure();
    TextPieces pieces = loaded->pieces();
    return joinedPieces(pieces);
}

} // namespace

QStringList textsOf(const Document& document) {
    if (const auto* po = std::get_if<PoDocument>(&document))
        return po->texts();
    if (const auto* subtitles = std::get_if<std::shared_ptr<const Subtitles>>(&document))
        return (*subtitles)->texts();
    // The two tests above leave only plain text, which is sent as a list of one, even when it is
    // empty.
    return {*std::get<std::shared_ptr<const QString>>(document)};
}

// Sets one source only: text_, subtitles_, or poPath_ with poCopy_ when the catalogue came from
// standard input. document() tells the kinds apart by which pointer is set, with a catalogue as
// the remaining case, so a further format needs a mark of its own.
Result<LoadedInput> LoadedInput::load(const QByteArray& input, DocumentFormat format,
                                      qint64 maxBytes, platform::InterruptSignal& interruption) {
    LoadedInput loaded;
    switch (format) {
    case DocumentFormat::Text: {
        Result<QString> text = plainText(input, maxBytes, interruption);
        if (!text)
            return text.failure();
        // Shared, so that the documents of several varieties copy a pointer and not the text.
        loaded.text_ = std::make_shared<const QString>(std::move(*text));
        return loaded;
    }
    case DocumentFormat::Subtitles: {
        const Result<QByteArray> bytes = inputBytes(input, maxBytes, interruption);
        if (!bytes)
            return bytes.failure();
        const Result<QString> text = subtitleText(*bytes, platformCharset(), quotedName(input));
        if (!text)
            return text.failure();
        Result<Subtitles> subtitles = Subtitles::read(*text);
        // Subtitles::read() gets the text alone and cannot know where it came from, so the input's
        // name is put before its message here.
        if (!subtitles)
            return Failure{shownInput(input) + QStringLiteral(": ") + subtitles.message()};
        loaded.subtitles_ = std::make_shared<const Subtitles>(std::move(*subtitles));
        return loaded;
    }
    case DocumentFormat::Po:
        // A catalogue is not parsed yet, because each variety reads it with its own earlier
        // output. Only its path is settled, below the switch.
        break;
    }
    if (input != kStandardInput) {
        loaded.poPath_ = fileNameFromBytes(input);
        // gettext opens the file by name, and would wait on a pipe.
        if (const Status usable = checkRegularFile(loaded.poPath_, maxBytes); !usable)
            return usable.failure();
        return loaded;
    }
    const Result<QByteArray> bytes = inputBytes(input, maxBytes, interruption);
    if (!bytes)
        return bytes.failure();
    // The catalogue is read by path, so standard input needs a file. Copies of this LoadedInput
    // share it, and it is deleted with the last of them: poPath_ is good only while one of them
    // lives.
    loaded.poCopy_ = std::make_shared<QTemporaryFile>(
        QDir::temp().filePath(QStringLiteral("tk-translate-XXXXXX.po")));
    // The file stays open here while it is read by name elsewhere, so bytes left in the write
    // buffer would be missing there without the flush. A short write counts as a failure too.
    if (!loaded.poCopy_->open() || loaded.poCopy_->write(*bytes) != bytes->size() ||
        !loaded.poCopy_->flush())
        return Failure{QStringLiteral("cannot keep standard input's catalogue: %1")
                           .arg(loaded.poCopy_->errorString())};
    // Asked for only after open(), which replaces the XXXXXX and so settles the name.
    loaded.poPath_ = loaded.poCopy_->fileName();
    return loaded;
}

Result<Document> LoadedInput::document(const PoOptions& options,
                                       const std::optional<QString>& earlierOutput) const {
    if (subtitles_)
        return Document(subtitles_);
    if (text_)
        return Document(text_);
    // The hint speaks of command-line options, so it is added here, to a copy: the caller's
    // options are const and may serve the next variety.
    PoOptions withHint = options;
    withHint.undetectedHint = QStringLiteral("give --po-source msgid if its msgids are French, or "
                                             "--po-source msgstr if its translations are");
    Result<PoDocument> po = PoDocument::read(poPath_, withHint, earlierOutput);
    if (!po)
        return po.failure();
    return Document(std::move(*po));
}

} // namespace velunio
