// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <utility>

namespace velunio {

// Where a translation came from, so that a writer can mark what no service
// gave.
enum class TranslationOrigin {
    Service,   // the service's reply
    Unchanged, // white space alone, its own translation
    Memory,    // a translation found before sending, exact or close
};

// A memory match's likeness to the text, in percent: an exact one's.
inline constexpr int kExactMatch = 100;

struct Translation {
    // Not explicit: a bare text is what the service gave back.
    Translation(QString text, TranslationOrigin origin = TranslationOrigin::Service,
                int score = kExactMatch)
        : text(std::move(text)), origin(origin), score(score) {}

    QString text;
    TranslationOrigin origin;
    int score; // below kExactMatch: a close memory match, for a person to review

    bool operator==(const Translation&) const = default;
};

// The translations that came back for a document, by the text sent; a text
// missing there got none.
using Translations = QHash<QString, Translation>;

} // namespace velunio
