// SPDX-License-Identifier: GPL-3.0-or-later
// The body of a translation request, as "application/x-www-form-urlencoded".
#pragma once

#include <QByteArray>
#include <QStringEncoder>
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

// The body of a translation request, with its four fields in their order:
// "s" (the source text followed by one line feed), "sSource" ("FRE"),
// "sTarget" and "sApikey". The source text comes a piece at a time and is
// encoded as it comes, so that a long text is never copied whole first.
class TranslationForm {
  public:
    TranslationForm();
    // Adds the next piece of the source text; pieces may split anywhere,
    // even between the two halves of a surrogate pair.
    void appendText(QStringView piece);
    // The whole body, with the line feed that ends the source text.
    [[nodiscard]] QByteArray finish(QStringView targetCode, QStringView clientKey) &&;

  private:
    QByteArray body_;
    QStringEncoder toUtf8_;
};

} // namespace velunio
