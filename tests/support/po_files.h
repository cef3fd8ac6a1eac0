// SPDX-License-Identifier: GPL-3.0-or-later
// Catalogues as the tests lay them out, and gettext's own check of those a
// run writes.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace velunio::test {

// The header of a French translation of the program "velo", and the one its
// Corsican translation into Cismuntincu gets when written at kRunTime.
extern const QByteArray kFrenchHeader;
extern const QByteArray kCorsicanHeader;
extern const QDateTime kRunTime;

// The catalogue with its revision date made kRunTime's, for one written by a
// run that took the clock's.
[[nodiscard]] QByteArray dated(const QByteArray& catalogue);

// A catalogue's entries, after its header.
[[nodiscard]] QByteArray entriesOf(const QByteArray& catalogue);

// The comment that records the French a machine translation was made from.
[[nodiscard]] QByteArray recorded(const QStringList& french, const QStringList& corsican);

// What gettext's `msgfmt --check` says is wrong with the catalogue at
// `path`, as a localiser runs it: empty when it passes.
[[nodiscard]] QString msgfmtCheck(const QString& path);

} // namespace velunio::test
