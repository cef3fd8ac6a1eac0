// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

namespace velunio {

// The translations that came back for a document, by the text sent; a text
// missing there got none.
using Translations = QHash<QString, QString>;

} // namespace velunio
