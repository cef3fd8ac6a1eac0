// SPDX-License-Identifier: GPL-3.0-or-later
// A subtitle file's bytes made the text that Subtitles reads. Its
// translation goes back in UTF-8, where U+FEFF is the byte-order mark again.
#pragma once

#include "base/result.h"

#include <QByteArrayView>
#include <QString>

namespace velunio {

// The text of `bytes` in the charset that a text file of theirs is read in
// (`charset` first, see textFileSource()), but with every line end as it
// stands, and a UTF-8 byte-order mark kept as U+FEFF at its start: the
// numbers, timecodes and blank lines are to come back byte for byte. Fails,
// naming the file as `shownName`, when the bytes fit no charset.
[[nodiscard]] Result<QString> subtitleText(QByteArrayView bytes, QByteArrayView charset,
                                           const QString& shownName);

} // namespace velunio
