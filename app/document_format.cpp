// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/document_format.h"

#include "app/input_names.h"

namespace velunio {

// Settles the format by the first rule that applies: the one given, standard input, then the
// ending of the last path component in lower case, so `a.po/Notes.SRT` gives Subtitles and
// `x.po.txt` gives Text.
DocumentFormat formatOf(const QByteArray& input, const std::optional<DocumentFormat>& given) {
    if (given)
        return *given;
    if (input == kStandardInput)
        return DocumentFormat::Text;
    const QByteArray name = input.mid(input.lastIndexOf('/') + 1).toLower();
    if (name.endsWith(".po") || name.endsWith(".pot"))
        return DocumentFormat::Po;
    if (name.endsWith(".srt"))
        return DocumentFormat::Subtitles;
    return DocumentFormat::Text;
}

} // namespace velunio
