// SPDX-License-Identifier: GPL-3.0-or-later
// Catalogues as the tests lay them out, and gettext's own check of those a
// run writes.
#pragma once

#include <QByteArray>
#include <QString>

namespace velunio::test {

// The header of a French translation of the program "velo", and the one its
// Corsican translation gets.
extern const QByteArray kFrenchHeader;
extern const QByteArray kCorsicanHeader;

// What gettext's `msgfmt --check` says is wrong with the catalogue at
// `path`, as a localiser runs it: empty when it passes.
[[nodiscard]] QString msgfmtCheck(const QString& path);

} // namespace velunio::test
