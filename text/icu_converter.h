// SPDX-License-Identifier: GPL-3.0-or-later
// ICU's character-set converters, closed when they go out of scope. ICU's
// own headers stay in the core's sources.
#pragma once

#include <QByteArrayView>

#include <memory>

struct UConverter;

namespace velunio {

// ICU's name for UTF-8, where a charset must be named.
inline constexpr QByteArrayView kUtf8 = "UTF-8";

struct ConverterCloser {
    void operator()(UConverter* converter) const;
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter for `charset` under any name or alias ICU knows, or null.
[[nodiscard]] Converter openConverter(QByteArrayView charset);

// Whether `charset` is written as UTF-8's name, in any letter case and with
// or without its hyphen, as ICU compares names.
[[nodiscard]] bool namesUtf8(QByteArrayView charset);

} // namespace velunio
