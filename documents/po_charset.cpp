// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/po_charset.h"

#include "documents/gettext_po.h"
#include "text/icu_converter.h"
#include "text/utf8.h"

#include <QString>

#include <unicode/ucnv.h>

#include <functional>
#include <optional>

namespace velunio {
namespace {

// Each text field of a message: how it is read, and how it is written back.
struct TextField {
    const char* (*get)(po_message_t);
    void (*set)(po_message_t, const char*);
};
constexpr TextField kTextFields[] = {
    {po_message_msgctxt, po_message_set_msgctxt},
    {po_message_msgid, po_message_set_msgid},
    {po_message_msgid_plural, po_message_set_msgid_plural},
    {po_message_msgstr, po_message_set_msgstr},
    {po_message_comments, po_message_set_comments},
    {po_message_extracted_comments, po_message_set_extracted_comments},
    {po_message_prev_msgctxt, po_message_set_prev_msgctxt},
    {po_message_prev_msgid, po_message_set_prev_msgid},
    {po_message_prev_msgid_plural, po_message_set_prev_msgid_plural},
};

// Gives each text of the message to `recode`, and sets what it returns in
// its place; false at the first text it cannot take.
using Recode = std::function<std::optional<QByteArray>(const char*)>;

[[nodiscard]] bool recodeMessage(po_message_t message, const Recode& recode) {
    for (const TextField& field : kTextFields) {
        // A plural entry's msgstr is its first form; setting it would drop
        // the others, which the loop below recodes.
        if (field.get == po_message_msgstr && po_message_msgid_plural(message))
            continue;
        if (const char* const text = field.get(message)) {
            const std::optional<QByteArray> recoded = recode(text);
            if (!recoded)
                return false;
            field.set(message, recoded->constData());
        }
    }
    for (int form = 0; const char* text = po_message_msgstr_plural(message, form); ++form) {
        const std::optional<QByteArray> recoded = recode(text);
        if (!recoded)
            return false;
        po_message_set_msgstr_plural(message, form, recoded->constData());
    }
    return true;
}

[[nodiscard]] bool recodeFile(po_file_t file, const Recode& recode) {
    for (po_message_t message : poMessages(file)) {
        if (!recodeMessage(message, recode))
            return false;
    }
    return true;
}

// `text` in `converter`'s charset as UTF-8; none when it holds bytes that
// are not in it.
[[nodiscard]] std::optional<QByteArray> utf8Of(UConverter* converter, const char* text) {
    const int32_t length = int32_t(qstrlen(text));
    QString decoded(qsizetype(length) * 2 + 1, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(converter);
    const int32_t units = ucnv_toUChars(converter, reinterpret_cast<UChar*>(decoded.data()),
                                        int32_t(decoded.size()), text, length, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    decoded.truncate(units);
    return decoded.toUtf8();
}

} // namespace

Status convertPoFileToUtf8(po_file_t file, QByteArrayView charset) {
    const Converter converter = openConverter(charset);
    if (!converter)
        return Failure{QStringLiteral("its header names the charset \"%1\", which is unknown")
                           .arg(QString::fromLatin1(charset))};
    UConverterToUCallback previous = nullptr;
    const void* previousContext = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, &previous,
                        &previousContext, &status);
    if (!recodeFile(file, [&converter](const char* text) { return utf8Of(converter.get(), text); }))
        return Failure{QStringLiteral("it holds text that is not in its charset \"%1\"")
                           .arg(QString::fromLatin1(charset))};
    return Done{};
}

Status checkPoFileIsUtf8(po_file_t file) {
    // gettext's writer aborts the program on text that is not in the charset
    // the header names, which is UTF-8 once the catalogue is Corsican.
    const bool valid = recodeFile(file, [](const char* text) -> std::optional<QByteArray> {
        if (!strictUtf8(text))
            return std::nullopt;
        return QByteArray(text);
    });
    if (!valid)
        return Failure{QStringLiteral("it holds text that is not UTF-8, and its header names no "
                                      "other charset")};
    return Done{};
}

} // namespace velunio
