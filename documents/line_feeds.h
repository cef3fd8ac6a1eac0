// SPDX-License-Identifier: GPL-3.0-or-later
// Line feeds and carriage returns that begin or end a text of a document
// belong to its layout, not to its words: they are not sent, and the
// translation gets the source's, whatever the service kept of them.
#pragma once

#include <QString>

namespace velunio {

[[nodiscard]] QString withoutLineFeeds(const QString& text);

// `translation` with the line ends that begin and end `source`, and no others.
[[nodiscard]] QString withLineFeedsOf(const QString& source, const QString& translation);

} // namespace velunio
