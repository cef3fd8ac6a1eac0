// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/form_encoding.h"

#include "lang/codes.h"

#include <QString>

#include <algorithm>

namespace velunio {
namespace {

[[nodiscard]] constexpr bool staysAsIs(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

[[nodiscard]] qsizetype encodedLength(QByteArrayView utf8) {
    qsizetype length = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        length += staysAsIs(byte) || byte == ' ' ? 1 : 3;
    }
    return length;
}

// Grows `out` once by the encoded length: a source text can be megabytes long.
void appendEncoded(QByteArray& out, QByteArrayView utf8) {
    qsizetype at = out.size();
    out.resize(at + encodedLength(utf8));
    char* data = out.data();
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (staysAsIs(byte)) {
            data[at++] = c;
        } else if (byte == ' ') {
            data[at++] = '+';
        } else {
            data[at++] = '%';
            data[at++] = hex[byte >> 4];
            data[at++] = hex[byte & 0xF];
        }
    }
}

} // namespace

QByteArray formEncode(QStringView value) {
    // A lone surrogate, which is no character, becomes U+FFFD, as it does in
    // the translation form; QString::toUtf8() would make it a '?', which
    // reads as a real question mark.
    QStringEncoder toUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray out;
    appendEncoded(out, QByteArray(toUtf8(value)));
    return out;
}

QByteArray encodeForm(std::initializer_list<FormField> fields) {
    QByteArray out;
    for (const FormField& field : fields) {
        if (!out.isEmpty())
            out += '&';
        out += formEncode(field.name);
        out += '=';
        out += formEncode(field.value);
    }
    return out;
}

TranslationForm::TranslationForm() : body_("s="), toUtf8_(QStringConverter::Utf8) {}

void TranslationForm::appendText(QStringView piece) {
    // A slice at a time, so that a long paragraph is not converted whole.
    constexpr qsizetype kSlice = 64 * 1024;
    for (qsizetype at = 0; at < piece.size(); at += kSlice)
        appendEncoded(body_,
                      QByteArray(toUtf8_(piece.sliced(at, std::min(kSlice, piece.size() - at)))));
}

QByteArray TranslationForm::finish(QStringView targetCode, QStringView clientKey) && {
    appendText(u"\n");
    const std::string_view source = sourceCode();
    const QString sourceLanguage = QString::fromLatin1(source.data(), qsizetype(source.size()));
    body_ += '&';
    body_ += encodeForm(
        {{u"sSource", sourceLanguage}, {u"sTarget", targetCode}, {u"sApikey", clientKey}});
    return std::move(body_);
}

} // namespace velunio
