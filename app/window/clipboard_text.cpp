// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <memory>

namespace velunio {
namespace {

// Whether the X server names an owner of the CLIPBOARD selection; false on
// any other platform, or when the server cannot be asked.
[[nodiscard]] bool x11ClipboardHasOwner() {
#if QT_CONFIG(xcb)
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    constexpr char kName[] = "CLIPBOARD";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection,
                                      xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
#else
    return false;
#endif
}

[[nodiscard]] qint64 utf8Length(QStringView text) {
    qint64 bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        // A surrogate pair is four bytes, two for each half; a lone half
        // becomes the three bytes of U+FFFD.
        else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                 QChar::isLowSurrogate(text[i + 1].unicode()))
            bytes += 4, ++i;
        else
            bytes += 3;
    }
    return bytes;
}

} // namespace

Result<QString> clipboardText(qint64 maxBytes) {
    const QMimeData* const offer = QGuiApplication::clipboard()->mimeData();
    // Asking for the formats waits for the owner's list once; asking for the
    // text after an owner that gave none would wait again for each kind of
    // text.
    if (!offer || offer->formats().isEmpty()) {
        if (x11ClipboardHasOwner())
            return Failure{QStringLiteral(
                "cannot paste: the program holding the clipboard did not answer in time")};
        return QString();
    }
    if (!offer->hasText())
        return QString();
    QString text = offer->text();
    if (text.isEmpty())
        return Failure{
            QStringLiteral(
            "cannot paste: the program holding the clipboard offered text but sent none")};
    if (utf8Length(text) > maxBytes)
        return Failure{QStringLiteral("cannot paste: the clipboard holds more than %1 bytes of "
                                      "text, the most taken")
                           .arg(maxBytes)};
    return text;
}

} // namespace velunio
