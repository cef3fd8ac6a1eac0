// SPDX-License-Identifier: GPL-3.0-or-later
// Which plural forms of a French catalogue become Corsican's two, chosen by
// what they mean as the header's Plural-Forms tells, not by their position.
#pragma once

#include "base/result.h"

#include <QByteArray>

namespace velunio {

// Limits on a header's Plural-Forms field, whose real values are a line
// long and nest a few levels deep.
inline constexpr qsizetype kMaxPluralFormsLength = 1024;
// Parentheses, "!" and "?:" within one another.
inline constexpr int kMaxPluralFormsNesting = 50;

// The French forms that stand for Corsican's singular and plural.
struct FormsByMeaning {
    int singular = 0;
    int plural = 1;
    bool operator==(const FormsByMeaning&) const = default;
};

// From the value of a catalogue header's Plural-Forms field ("nplurals=3;
// plural=...;"); an empty value is gettext's default, "nplurals=2;
// plural=(n != 1);". The singular is the form for n = 1; the plural the form
// most of n = 2, 5 and 10 take, n = 2's when all three differ. Fails, saying
// why in plain words, when the field cannot be parsed or evaluated (a syntax
// error, a division or remainder by zero, a form outside 0..nplurals-1,
// nplurals missing, not a number, 0, or absurdly large).
[[nodiscard]] Result<FormsByMeaning> formsByMeaning(const QByteArray& pluralForms);

} // namespace velunio
