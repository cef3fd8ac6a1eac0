// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/charset_detection.h"

#include "text/icu_converter.h"

#include <uchardet.h>

#include <memory>
#include <type_traits>

namespace velunio {

// Feeds all the bytes to a fresh uchardet detector in one call and turns its verdict into a
// charset name.
std::optional<QByteArray> detectCharset(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return std::nullopt;
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    if (uchardet_handle_data(detector.get(), bytes.data(), size_t(bytes.size())) != 0)
        return std::nullopt;
    // Ends the input, which settles the verdict; the name is read only after this.
    uchardet_data_end(detector.get());
    const QByteArray found(uchardet_get_charset(detector.get()));
    if (found.isEmpty())
        return std::nullopt;
    // With this name, fitsWhole() checks the bytes by Qt's faster UTF-8 path.
    if (found == "ASCII")
        return kUtf8.toByteArray();
    return found;
}

} // namespace velunio
