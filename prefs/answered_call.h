// SPDX-License-Identifier: GPL-3.0-or-later
// A credential-store call whose outcome is known before it returns, as with
// stores that answer at once: the outcome still comes from the event loop,
// as every store's does.
#pragma once

#include "prefs/credential_store.h"

#include <QCoreApplication>

namespace velunio {

template <typename T> class AnsweredCall final : public PendingCredentialCall::Call {
  public:
    AnsweredCall(Result<T> outcome, std::function<void(Result<T>)> done)
        : outcome_(std::move(outcome)), done_(std::move(done)) {}

    void give(Result<T> outcome) {
        if (over_)
            return;
        over_ = true;
        const std::function<void(Result<T>)> done = std::move(done_);
        done(std::move(outcome));
    }
    void giveOutcome() { give(outcome_); }
    void cancel() override { give(Failure{QStringLiteral("cancelled")}); }
    void drop() override {
        over_ = true;
        done_ = {};
    }
    [[nodiscard]] bool pending() const override { return !over_; }

  private:
    Result<T> outcome_;
    std::function<void(Result<T>)> done_;
    bool over_ = false;
};

template <typename T>
[[nodiscard]] PendingCredentialCall answeredCall(Result<T> outcome,
                                                 std::function<void(Result<T>)> done) {
    auto call = std::make_shared<AnsweredCall<T>>(std::move(outcome), std::move(done));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::weak_ptr(call)] {
            if (const auto call = weak.lock())
                call->giveOutcome();
        },
        Qt::QueuedConnection);
    return PendingCredentialCall(call);
}

} // namespace velunio
