// SPDX-License-Identifier: GPL-3.0-or-later
// The printf directives of a text ("%s", "%1$d", "%-5.2f", "%'d", "%zu"),
// which a translation must keep whether or not its entry says it is a
// format string.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velunio {

// The directives of `text` as written, in order. "%%" is none, and neither is
// a "%" followed by a space, as French typography writes "93 % de".
[[nodiscard]] QStringList printfDirectives(QStringView text);

// The directives of `source` that `translation` lacks, as many times as it
// lacks them; with `alsoIn`, only those that text holds as well count (the
// msgid of an entry that does not say it is a format string, where a "%"
// may be only a sign).
[[nodiscard]] QStringList missingDirectives(QStringView source, QStringView translation,
                                            std::optional<QStringView> alsoIn = std::nullopt);

} // namespace velunio
