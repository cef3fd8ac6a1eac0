// SPDX-License-Identifier: GPL-3.0-or-later
// What a text's outcome from the service means for a run of documents: the
// exit status it counts as, and whether it ends the sending. A refused key,
// or a service that cannot be reached, would turn every other text away too.
#pragma once

#include "base/result.h"
#include "service/translation_queue.h"
#include "service/translation_request.h"

#include <QString>

namespace velunio {

// What a text's failure means for the others.
enum class RunEnd {
    No,
    KeyRefused,  // 401 or 403: the key, or on the direct route this client
    Unreachable, // no connection to the service: refused, no address, no TLS
};

// What became of a text: its translation, or why there is none and the exit
// status that counts as (see exit_status.h). A failure that ends the run
// says so in one line for the whole run.
struct TextOutcome {
    Result<QString> translation;
    int exitStatus = 0;
    RunEnd ends = RunEnd::No;
};

// The outcome of a text sent on `route`, its failure said as the command
// line says it.
[[nodiscard]] TextOutcome outcomeOf(const SentOutcome& sent, Route route);

} // namespace velunio
