// SPDX-License-Identifier: GPL-3.0-or-later
// One translation sent for a front end.
#pragma once

#include "base/result.h"
#include "service/settings.h"
#include "service/translation.h"

#include <functional>

namespace velunio {

using TranslationAnswered = std::function<void(Result<TranslationReply>)>;

// Sends `job` and returns at once; `done` hears the outcome as
// startTranslation() says. A failure's message is the line the front ends
// report: "translation request failed: " and why.
[[nodiscard]] PendingTranslation sendTranslation(const TranslationJob& job,
                                                 const ServiceSettings& settings,
                                                 TranslationAnswered done);

} // namespace velunio
