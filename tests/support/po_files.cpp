// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/po_files.h"

#include <QProcess>

namespace velunio::test {

const QByteArray kFrenchHeader = "msgid \"\"\n"
                                 "msgstr \"\"\n"
                                 "\"Project-Id-Version: velo 1.0\\n\"\n"
                                 "\"Language: fr\\n\"\n"
                                 "\"MIME-Version: 1.0\\n\"\n"
                                 "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                 "\"Content-Transfer-Encoding: 8bit\\n\"\n"
                                 "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n\n";

const QByteArray kCorsicanHeader = "msgid \"\"\n"
                                   "msgstr \"\"\n"
                                   "\"Project-Id-Version: velo 1.0\\n\"\n"
                                   "\"Language: co\\n\"\n"
                                   "\"MIME-Version: 1.0\\n\"\n"
                                   "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                   "\"Content-Transfer-Encoding: 8bit\\n\"\n"
                                   "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";

QString msgfmtCheck(const QString& path) {
    QProcess msgfmt;
    msgfmt.start(QStringLiteral("msgfmt"), {QStringLiteral("--check"), QStringLiteral("-o"),
                                            QStringLiteral("/dev/null"), path});
    if (!msgfmt.waitForFinished(60'000))
        return QStringLiteral("msgfmt did not finish");
    if (msgfmt.exitStatus() != QProcess::NormalExit || msgfmt.exitCode() != 0)
        return QString::fromLocal8Bit(msgfmt.readAllStandardError());
    return {};
}

} // namespace velunio::test
