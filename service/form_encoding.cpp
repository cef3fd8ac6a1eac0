// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/form_encoding.h"

#include "lang/codes.h"

#include <QString>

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
    QByteArray out;
    appendEncoded(out, value.toUtf8());
    return out;
}

QByteArray encodeForm(std::initializer_list<FormField> fields) {
    QByteArray out;
    for (const FormField& field : fields) {
        if (!out.isEmpty())
            out += '&';
        appendEncoded(out, field.name.toUtf8());
        out += '=';
        appendEncoded(out, field.value.toUtf8());
    }
    return out;
}

QByteArray translationForm(QStringView sourceText, QStringView targetCode, QStringView clientKey) {
    const std::string_view source = sourceCode();
    const QString sourceLanguage = QString::fromLatin1(source.data(), qsizetype(source.size()));
    const QByteArray rest = encodeForm(
        {{u"sSource", sourceLanguage}, {u"sTarget", targetCode}, {u"sApikey", clientKey}});
    // The text is encoded straight into a body sized for it, and its line
    // feed appended in encoded form, sparing copies of a long text.
    const QByteArray text = sourceText.toUtf8();
    QByteArray body;
    body.reserve(2 + encodedLength(text) + 4 + rest.size());
    body += "s=";
    appendEncoded(body, text);
    body += "%0A&";
    body += rest;
    return body;
}

} // namespace velunio
