// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/input_names.h"

#include <QDir>
#include <QFile>

namespace velunio {

// Derives an input's output name, shown name and progress line, with `-` treated apart. The output
// name keeps the raw bytes after the last slash, so `a/b.txt` gives `b.txt`; the shown name is
// decoded for display.
QByteArray outputFileName(const QByteArray& input) {
    if (input == kStandardInput)
        return QByteArrayLiteral("stdin.txt");
    return input.mid(input.lastIndexOf('/') + 1);
}

QString shownInput(const QByteArray& input) {
    if (input == kStandardInput)
        return QStringLiteral("standard input");
    return QDir::toNativeSeparators(QFile::decodeName(input));
}

QString progressLine(int position, int count, const QByteArray& input) {
    // The name goes in last, so that a `%1` within it is not taken for a placeholder.
    return QStringLiteral("%1/%2 %3").arg(position).arg(count).arg(shownInput(input));
}

} // namespace velunio
