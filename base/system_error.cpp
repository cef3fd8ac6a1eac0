// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/system_error.h"

#include <cstring>

#ifdef Q_OS_UNIX
#include <clocale>
#include <locale.h>
#endif

namespace velunio {

// Turns an errno value into text; 0 is answered first, since strerror would describe it as
// success.
QString systemErrorText(int error) {
    if (error == 0)
        return QStringLiteral("the system gave no cause");
#ifdef Q_OS_UNIX
    // Created on the first call that gets here, then reused by later ones.
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (plain)
        return QString::fromLocal8Bit(::strerror_l(error, plain));
#endif
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace velunio
