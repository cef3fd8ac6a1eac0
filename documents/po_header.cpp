// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/po_header.h"

#include "documents/gettext_po.h"

#include <QRegularExpression>

namespace velunio {

// The string gettext returns is newly allocated and is held by the PoString, so its text is copied
// into a QByteArray before that goes out of scope.
QByteArray poHeaderField(const QByteArray& header, const char* field) {
    const PoString value(po_header_field(header.constData(), field));
    return value ? QByteArray(value.get()).trimmed() : QByteArray();
}

QByteArray poHeaderCharset(const QByteArray& header) {
    const QByteArray type = poHeaderField(header, "Content-Type");
    static const QRegularExpression charset(QStringLiteral("charset=([^;\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(QString::fromLatin1(type));
    // The pattern ignores case but this comparison does not. "charset=UTF-8; x" yields "UTF-8",
    // since the capture stops at a semicolon or white space.
    if (!match.hasMatch() || match.captured(1) == u"CHARSET")
        return {};
    return match.captured(1).toLatin1();
}

QByteArray corsicanPoHeader(const QByteArray& header) {
    QByteArray result = header;
    // Each call starts from the header the call before it left, so the three changes add up. The
    // new text is copied into `result` before `changed` is released.
    const auto set = [&result](const char* field, const char* value) {
        const PoString changed(po_header_set_field(result.constData(), field, value));
        result = QByteArray(changed.get());
    };
    set("Language", "co");
    set("Content-Type", "text/plain; charset=UTF-8");
    set("Plural-Forms", "nplurals=2; plural=(n != 1);");
    return result;
}

} // namespace velunio
