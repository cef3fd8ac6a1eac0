// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/arriving_key.h"

#include "app/answer_wait.h"
#include "app/diagnostics.h"
#include "app/window.h"

#include <QEventLoop>

namespace velunio {

void ArrivingKey::lookUp(App& app, std::optional<QString> fileKey) {
    call_ = lookupMarketplaceKey(
        [this, &app, fileKey = std::move(fileKey)](Result<std::optional<QString>> stored) {
            const KeyChoice choice = chooseKey(stored, fileKey, app.state.sRapidapiKey);
            app.state.sRapidapiKey = choice.key;
            if (choice.problem)
                printDiagnostic(*choice.problem);
            if (waiting_)
                quitNowOrOnStart(*waiting_);
        });
}

void ArrivingKey::drop() {
    call_ = PendingCredentialCall();
}

bool ArrivingKey::await(const Wait& wait) {
    if (!pending())
        return true;
    QEventLoop loop;
    waiting_ = &loop;
    bool cancelled = false;
    wait(loop, [this, &cancelled] {
        if (!pending())
            return; // the key came first, or this is the second cancel
        cancelled = true;
        call_.cancel();
    });
    waiting_ = nullptr;
    if (pending()) { // the wait gave up by itself
        cancelled = true;
        call_.cancel();
    }
    return !cancelled;
}

} // namespace velunio
