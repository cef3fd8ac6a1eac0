// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/file_names.h"

#include <QDir>

namespace velunio {
namespace {

constexpr char16_t kCarriedBase = 0xDC00;

// Whether `name[i]` carries a byte: a lone surrogate of the carried range.
// After a high surrogate it is the low half of a character, and carries none.
[[nodiscard]] bool carriesByteAt(const QString& name, qsizetype i) {
    const char16_t unit = name[i].unicode();
    return unit >= 0xDC80 && unit <= 0xDCFF && !(i > 0 && name[i - 1].isHighSurrogate());
}

// The length of the UTF-8 character at the start of `bytes`, or 0 when none
// starts there: a stray or missing continuation byte, an overlong form, a
// surrogate or a code point past U+10FFFF.
[[nodiscard]] qsizetype utf8CharacterLength(QByteArrayView bytes, char32_t& codePoint) {
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    qsizetype length = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, least = 0x80, codePoint = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, least = 0x800, codePoint = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, least = 0x10000, codePoint = lead & 0x07;
    if (length == 0 || bytes.size() < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString fileNameFromBytes(QByteArrayView bytes) {
    QString name;
    name.reserve(bytes.size());
    while (!bytes.isEmpty()) {
        const auto lead = static_cast<unsigned char>(bytes.front());
        char32_t codePoint = 0;
        qsizetype length = 1;
        if (lead < 0x80)
            name += QChar(lead);
        else if ((length = utf8CharacterLength(bytes, codePoint)) > 0)
            name += QString::fromUcs4(&codePoint, 1);
        else
            name += QChar(char16_t(kCarriedBase + lead)), length = 1;
        bytes = bytes.sliced(length);
    }
    return name;
}

QByteArray fileNameBytes(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype textStart = 0;
    const auto flushText = [&](qsizetype end) {
        bytes += name.sliced(textStart, end - textStart).toUtf8();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!carriesByteAt(name, i))
            continue;
        flushText(i);
        bytes += char(name[i].unicode() - kCarriedBase);
        textStart = i + 1;
    }
    flushText(name.size());
    return bytes;
}

bool isTextFileName(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (carriesByteAt(name, i))
            return false;
    }
    return true;
}

QString shownFileName(const QString& name) {
    QString shown;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (carriesByteAt(name, i))
            shown += QStringLiteral("\\x") +
                     QString::number(name[i].unicode() - kCarriedBase, 16).toUpper();
        else
            shown += name[i];
    }
    return QDir::toNativeSeparators(shown);
}

} // namespace velunio
