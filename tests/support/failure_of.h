// SPDX-License-Identifier: GPL-3.0-or-later
// A Result's failure as text for a test's message.
#pragma once

#include "base/result.h"

#include <QString>

namespace velunio::test {

// The failure's message; empty when `result` holds a value.
template <typename T> [[nodiscard]] QString failureOf(const Result<T>& result) {
    return result.ok() ? QString() : result.message();
}

} // namespace velunio::test
