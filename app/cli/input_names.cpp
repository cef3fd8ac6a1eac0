// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/input_names.h"

#include "base/file_names.h"
#include "documents/document_names.h"

namespace velunio {
namespace {

// Turns an input's raw bytes into a document format, an output file name and a name for messages,
// handling the standard input marker before any name is parsed.
[[nodiscard]] QByteArray standardInputName(DocumentFormat format) {
    switch (format) {
    case DocumentFormat::Po:
        return QByteArrayLiteral("stdin.po");
    case DocumentFormat::Subtitles:
        return QByteArrayLiteral("stdin.srt");
    case DocumentFormat::WebVtt:
        return QByteArrayLiteral("stdin.vtt");
    case DocumentFormat::Text:
        break;
    }
    return QByteArrayLiteral("stdin.txt");
}

} // namespace

DocumentFormat formatOf(const QByteArray& input, const std::optional<DocumentFormat>& given) {
    if (given)
        return *given;
    // No extension to judge by, so a catalogue or subtitles piped in need the format given.
    if (input == kStandardInput)
        return DocumentFormat::Text;
    // Without a slash, lastIndexOf gives -1 and mid(0) keeps the whole name; "dir/FR.PO" becomes
    // "fr.po", for this test only.
    const QByteArray name = input.mid(input.lastIndexOf('/') + 1).toLower();
    if (name.endsWith(".po") || name.endsWith(".pot"))
        return DocumentFormat::Po;
    if (name.endsWith(".srt"))
        return DocumentFormat::Subtitles;
    if (name.endsWith(".vtt"))
        return DocumentFormat::WebVtt;
    return DocumentFormat::Text;
}

QByteArray outputFileName(const QByteArray& input, DocumentFormat format) {
    const QByteArray name =
        input == kStandardInput ? standardInputName(format) : input.mid(input.lastIndexOf('/') + 1);
    // Plain text keeps its name, so an output folder holding the input would collide; loadInput
    // refuses that case.
    if (format == DocumentFormat::Text)
        return name;
    return fileNameBytes(corsicanFileName(fileNameFromBytes(name)));
}

QString shownInput(const QByteArray& input) {
    if (input == kStandardInput)
        return QStringLiteral("standard input");
    return shownFileName(fileNameFromBytes(input));
}

} // namespace velunio
