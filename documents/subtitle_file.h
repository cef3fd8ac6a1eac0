// SPDX-License-Identifier: GPL-3.0-or-later
// A subtitle file's bytes made the text that Subtitles reads, and the charset
// its translation goes back in: UTF-8, where U+FEFF is the byte-order mark
// again, or UTF-16 for a file in UTF-16, which players know by its mark.
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velunio {

struct SubtitleText {
    QString text;
    QByteArray charset; // what the translation is written in
};

// The text of `bytes` in the charset that a text file of theirs is read in
// (`charset` first, see textFileSource()), but with every line end as it
// stands, and a byte-order mark (UTF-8's, UTF-16's) kept as U+FEFF at its
// start: the numbers, timecodes and blank lines are to come back byte for
// byte. A file that starts with UTF-16's mark is read, and written back, in
// UTF-16 of its byte order. Fails, naming the file as `shownName`, when the
// bytes fit no charset.
[[nodiscard]] Result<SubtitleText> subtitleText(QByteArrayView bytes, QByteArrayView charset,
                                                const QString& shownName);

} // namespace velunio
