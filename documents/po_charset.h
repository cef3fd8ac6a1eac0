// SPDX-License-Identifier: GPL-3.0-or-later
// A catalogue read in the charset its header names, to be written in UTF-8.
#pragma once

#include "base/result.h"

#include <QByteArrayView>

#include <gettext-po.h>

namespace velunio {

// Converts every text of every message of `file` from `charset` to UTF-8.
// Fails, naming the charset, when it is unknown or a text is not in it.
[[nodiscard]] Status convertPoFileToUtf8(po_file_t file, QByteArrayView charset);

// Fails when some text of `file`, which names UTF-8 or no charset, is not
// UTF-8.
[[nodiscard]] Status checkPoFileIsUtf8(po_file_t file);

} // namespace velunio
