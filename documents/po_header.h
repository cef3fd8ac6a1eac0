// SPDX-License-Identifier: GPL-3.0-or-later
// The header entry of a gettext catalogue: its language, its charset, and the
// fields a Corsican catalogue must carry.
#pragma once

#include <QByteArray>
#include <QString>

namespace velunio {

// The value of `field` in the header text `header`; empty when absent.
[[nodiscard]] QByteArray poHeaderField(const QByteArray& header, const char* field);

// The charset the header's Content-Type names; empty when none is named or
// it is still a template's placeholder.
[[nodiscard]] QByteArray poHeaderCharset(const QByteArray& header);

// The header of the Corsican catalogue made from `header`: Language "co",
// Corsican's Plural-Forms and the charset UTF-8, every other field kept.
// A template's placeholders in those three fields go with them.
[[nodiscard]] QByteArray corsicanPoHeader(const QByteArray& header);

} // namespace velunio
