// SPDX-License-Identifier: GPL-3.0-or-later
// What a Corsican entry remembers of the French it was made from, in a
// translator's comment of its own:
//
//   # velunio-fr: 5d41402a "Ouvrir %s"
//   # velunio-fr: was "Ouvrir le fichier %s"
//
// The mark tells whether the Corsican is still the machine's (a digest of
// the text the machine wrote, "-" when it never was); then the French, a
// quoted text for each form. The second line, while the entry awaits a
// person, shows the French before it changed. A translator's comment is the
// one kind that a localiser's own msgmerge carries over.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <vector>

namespace velunio {

struct FrenchRecord {
    QByteArray mark;
    QStringList french;
    QStringList was; // empty when no change awaits a person
    bool operator==(const FrenchRecord&) const = default;
};

// The mark of a Corsican that no machine wrote.
inline constexpr char kNotTheMachines[] = "-";

// The mark of the Corsican forms the machine wrote.
[[nodiscard]] QByteArray machineMark(const std::vector<QByteArray>& corsican);

// The record in an entry's translator comments (as gettext gives them, a
// line each); none when there is none, or it is not one of ours as written.
[[nodiscard]] std::optional<FrenchRecord> frenchRecordIn(const QByteArray& comments);

// `comments` with `record` in place of the one they held, the other lines
// kept; with none, the record taken away.
[[nodiscard]] QByteArray withFrenchRecord(const QByteArray& comments,
                                          const std::optional<FrenchRecord>& record);

} // namespace velunio
