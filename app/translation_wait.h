// SPDX-License-Identifier: GPL-3.0-or-later
// One translation, waited for by a front end.
#pragma once

#include "base/result.h"
#include "base/wait.h"
#include "service/settings.h"
#include "service/translation.h"

namespace velunio {

// Sends `job` and waits for its outcome through `wait`, which may cancel
// it. A failure's message is the line the front ends report:
// "translation request failed: " and why.
[[nodiscard]] Result<TranslationReply>
translateAndWait(const TranslationJob& job, const ServiceSettings& settings, const Wait& wait);

} // namespace velunio
