// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/po_files.h"

#include "documents/french_record.h"
#include "velunio_version.h"

#include <QProcess>
#include <QRegularExpression>

namespace velunio::test {

// Holds the expected catalogue headers and the helpers that bring catalogues into a comparable
// form, then has msgfmt check written ones. kCorsicanHeader carries kRunTime, 2026-01-02 03:04
// UTC, as its revision date, so output written at that time can be compared byte for byte. dated()
// rewrites a clock-stamped date to that same text, while entriesOf() drops the header altogether.
// The date stands separately in kRunTime, kCorsicanHeader and dated(), so the three have to change
// together.
const QByteArray kFrenchHeader = "msgid \"\"\n"
                                 "msgstr \"\"\n"
                                 "\"Project-Id-Version: velo 1.0\\n\"\n"
                                 "\"Language: fr\\n\"\n"
                                 "\"MIME-Version: 1.0\\n\"\n"
                                 "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                 "\"Content-Transfer-Encoding: 8bit\\n\"\n"
                                 "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n\n";

const QDateTime kRunTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC);

const QByteArray kCorsicanHeader =
    "# Corsican (Cismuntincu) translation of velo.\n"
    "# This file is distributed under the same license as the velo package.\n"
    "# Translated by machine with Velunio, for a person to review.\n"
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Project-Id-Version: velo 1.0\\n\"\n"
    "\"Language: co\\n\"\n"
    "\"MIME-Version: 1.0\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Content-Transfer-Encoding: 8bit\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
    "\"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n\"\n"
    "\"Language-Team: Corsican (Cismuntincu)\\n\"\n"
    "\"X-Velunio-Variety: CIS\\n\"\n"
    "\"PO-Revision-Date: 2026-01-02 03:04+0000\\n\"\n"
    "\"X-Generator: Velunio " VELUNIO_VERSION "\\n\"\n\n";

QByteArray dated(const QByteArray& catalogue) {
    // The character class stops at a backslash, so the match ends at the escaped \n that closes
    // the date and cannot run on into the next header line.
    static const QRegularExpression date(QStringLiteral("\"PO-Revision-Date: [^\\\\]*\\\\n\""));
    return QString::fromUtf8(catalogue)
        .replace(date, QStringLiteral("\"PO-Revision-Date: 2026-01-02 03:04+0000\\n\""))
        .toUtf8();
}

QByteArray entriesOf(const QByteArray& catalogue) {
    const qsizetype header = catalogue.indexOf("msgid \"\"\n");
    // The search starts at the header's msgid, so a blank line among the comments above it is
    // passed over. Without a header or a blank line after it, the result is empty.
    const qsizetype end = header < 0 ? -1 : catalogue.indexOf("\n\n", header);
    return end < 0 ? QByteArray() : catalogue.sliced(end + 2);
}

QByteArray recorded(const QStringList& french, const QStringList& corsican) {
    std::vector<QByteArray> forms;
    for (const QString& form : corsican)
        forms.push_back(form.toUtf8());
    return "# " + withFrenchRecord({}, FrenchRecord{machineMark(forms), french, {}});
}

QString msgfmtCheck(const QString& path) {
    QProcess msgfmt;
    msgfmt.start(QStringLiteral("msgfmt"), {QStringLiteral("--check"), QStringLiteral("-o"),
                                            QStringLiteral("/dev/null"), path});
    // This is also false when msgfmt could not be started, so a missing program is reported with
    // this text and does not count as a pass.
    if (!msgfmt.waitForFinished(60'000))
        return QStringLiteral("msgfmt did not finish");
    if (msgfmt.exitStatus() != QProcess::NormalExit || msgfmt.exitCode() != 0)
        return QString::fromLocal8Bit(msgfmt.readAllStandardError());
    return {};
}

} // namespace velunio::test
