// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/icu_converter.h"

#include <QByteArray>

#include <unicode/ucnv.h>

namespace velunio {

void ConverterCloser::operator()(UConverter* converter) const {
    ucnv_close(converter);
}

Converter openConverter(QByteArrayView charset) {
    const QByteArray name = charset.toByteArray(); // ICU wants it terminated
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.constData(), &status));
    // Some names succeed with a warning (windows-1252 is ambiguous), so only
    // a failure counts.
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

bool namesUtf8(QByteArrayView charset) {
    return ucnv_compareNames(charset.toByteArray().constData(), kUtf8.data()) == 0;
}

} // namespace velunio
