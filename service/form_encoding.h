// SPDX-License-Identifier: GPL-3.0-or-later
// The body of a translation request, as "application/x-www-form-urlencoded".
#pragma once

#include <QByteArray>
#include <QStringView>

#include <initializer_list>

namespace velunio {

// A value in UTF-8, percent-encoded: ASCII letters, digits and - . _ ~ stay,
// a space becomes "+", every other byte "%" and two upper-case hex digits.
[[nodiscard]] QByteArray formEncode(QStringView value);

struct FormField {
    QStringView name;
    QStringView value;
};

// "name=value" pairs joined by "&", in the order given.
[[nodiscard]] QByteArray encodeForm(std::initializer_list<FormField> fields);

// The four fields of a translation request, in their order: "s" (the source
// text followed by one line feed, which is appended here), "sSource" ("FRE"),
// "sTarget" and "sApikey".
[[nodiscard]] QByteArray translationForm(QStringView sourceText, QStringView targetCode,
                                         QStringView clientKey);

} // namespace velunio
