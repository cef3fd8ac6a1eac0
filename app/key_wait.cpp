// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/key_wait.h"

#include <memory>

namespace velunio {

void whenKeyArrived(ArrivingKey& key, WindowWait& wait, std::function<void()> then) {
    if (!key.pending()) {
        then();
        return;
    }
    // Another window may end the lookup too; this one goes on then.
    auto givenUp = std::make_shared<bool>(false);
    key.whenSettled(&wait, [&wait, givenUp, then = std::move(then)] {
        wait.endThen([&] {
            if (!*givenUp)
                then();
        });
    });
    wait.begin([&key, givenUp] {
        *givenUp = true;
        key.cancel();
    });
}

} // namespace velunio
