// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a core function fails: it returns either its value or a
// Failure whose message says, in plain words, what failed and why. Where the
// message goes is the caller's choice; the core never prints it.
#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace velunio {

struct Failure {
    QString message;
};

// The value of a function that has nothing to return when it succeeds.
struct Done {};

template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : outcome_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : outcome_(std::in_place_index<1>, std::move(failure)) {}

    [[nodiscard]] bool ok() const { return outcome_.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] T& value() & { return std::get<0>(outcome_); }
    [[nodiscard]] const T& value() const& { return std::get<0>(outcome_); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(outcome_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    [[nodiscard]] const Failure& failure() const { return std::get<1>(outcome_); }
    [[nodiscard]] const QString& message() const { return failure().message; }

  private:
    std::variant<T, Failure> outcome_;
};

using Status = Result<Done>;

} // namespace velunio
