// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/plural_forms.h"

#include <QList>
#include <QString>

#include <array>
#include <climits>
#include <optional>
#include <string_view>

namespace velunio {
namespace {

// Turns a Plural-Forms field into the two forms that stand for singular and plural, by trying its
// formula on a few sample numbers. The field is first split into a form count and a formula text;
// the formula is then read afresh for each sample, and each result is checked against the count.
// Evaluation reads and computes in one pass, without building a tree: its methods call one another
// by precedence and share a cursor, a nesting depth and the first failure. Once a failure is set,
// the numbers they return mean nothing, and value() reports the failure instead.
constexpr char kGettextDefault[] = "nplurals=2; plural=(n != 1);";
// Real languages have at most six forms.
constexpr int kMaxForms = 100;

[[nodiscard]] bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
[[nodiscard]] bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

enum class Operation {
    Or,
    And,
    Equal,
    NotEqual,
    LessOrEqual,
    GreaterOrEqual,
    Less,
    Greater,
    Plus,
    Minus,
    Times,
    Divide,
    Remainder
};

struct BinaryOperator {
    std::string_view token;
    Operation operation;
    int precedence; // the higher, the tighter it binds
};

// "<=" before "<", so that the longer token is the one read.
constexpr BinaryOperator kBinaryOperators[] = {
    {"||", Operation::Or, 1},          {"&&", Operation::And, 2},
    {"==", Operation::Equal, 3},       {"!=", Operation::NotEqual, 3},
    {"<=", Operation::LessOrEqual, 4}, {">=", Operation::GreaterOrEqual, 4},
    {"<", Operation::Less, 4},         {">", Operation::Greater, 4},
    {"+", Operation::Plus, 5},         {"-", Operation::Minus, 5},
    {"*", Operation::Times, 6},        {"/", Operation::Divide, 6},
    {"%", Operation::Remainder, 6},
};

// A plural formula evaluated for one n as it is read, by gettext's grammar
// and with C's unsigned long, the type gettext computes it in. As in C, the
// branch of "?:" not taken and the right of an "&&" or "||" its left decided
// are not computed, so a division by zero there is no failure; `computed`
// says whether the part being read is.
class Evaluation {
  public:
    // Holds only a view, so the formula's bytes must outlive this object. The cursor moves only
    // forward, so one object serves for one call of value().
    Evaluation(QByteArrayView formula, unsigned long n) : formula_(formula), n_(n) {}

    [[nodiscard]] Result<unsigned long> value() {
        const unsigned long value = conditional(true);
        skipSpace();
        // Text left over is an error: in "n 2" the expression ends after n, and the 2 is caught
        // here. If an earlier failure caused the stop, that one is still the one reported.
        if (at_ < formula_.size())
            expected(QStringLiteral("an operator or the formula's end"));
        if (failure_)
            return *failure_;
        return value;
    }

  private:
    [[nodiscard]] unsigned long conditional(bool computed) {
        const unsigned long condition = binary(1, computed);
        if (failure_ || !take("?"))
            return condition;
        if (!enter())
            return 0;
        // Both branches are read whichever is chosen, since the cursor must get past them; only
        // the flag passed down differs.
        const unsigned long ifTrue = conditional(computed && condition != 0);
        if (!take(":"))
            expected(QStringLiteral("\":\""));
        // Recursing here makes "?:" group from the right, as in C. The level is given back only
        // afterwards, so each further "?:" in an else branch counts as one level deeper.
        const unsigned long ifFalse = conditional(computed && condition == 0);
        --nesting_;
        return condition != 0 ? ifTrue : ifFalse;
    }

    // The operators that bind at least as tightly as `precedence`, from the
    // left; the recursion goes no deeper than the number of precedences.
    [[nodiscard]] unsigned long binary(int precedence, bool computed) {
        unsigned long left = unary(computed);
        while (!failure_) {
            const BinaryOperator* const next = nextOperator();
            // The operator has not been consumed yet, so one that binds more loosely is left for a
            // calling level to take.
            if (!next || next->precedence < precedence)
                break;
            at_ += qsizetype(next->token.size());
            // In "n == 1 || 5 % (n - 1) == 0" with n = 1 the left is 1, so the right is read with
            // `computed` false and its remainder by zero yields 0 without a failure.
            const bool decided = (next->operation == Operation::Or && left != 0) ||
                                 (next->operation == Operation::And && left == 0);
            // Asking for one precedence higher groups equal operators from the left: in "10 - 3 -
            // 2" the right operand is 3 alone, the loop then holds 7, and the next turn gives 5.
            const unsigned long right = binary(next->precedence + 1, computed && !decided);
            left = apply(next->operation, left, right, computed);
        }
        return left;
    }

    [[nodiscard]] unsigned long unary(bool computed) {
        // Every operand is read through here, so this check is what stops the descent after a
        // failure.
        if (failure_)
            return 0;
        // Taken only where an operand starts, so it does not clash with "!=", which is looked for
        // after one. It applies before any binary operator: "!n == 0" means "(!n) == 0".
        if (!take("!"))
            return primary(computed);
        if (!enter())
            return 0;
        const unsigned long operand = unary(computed);
        --nesting_;
        return operand == 0 ? 1 : 0;
    }

    [[nodiscard]] unsigned long primary(bool computed) {
        if (take("n"))
            return n_;
        if (take("(")) {
            if (!enter())
                return 0;
            const unsigned long inside = conditional(computed);
            if (!take(")"))
                expected(QStringLiteral("\")\""));
            --nesting_;
            return inside;
        }
        // The failed take() calls above have already skipped the spaces, so the cursor is on the
        // operand's first character, if there is one.
        if (at_ < formula_.size() && isDigit(formula_[at_]))
            return number();
        expected(QStringLiteral("a number, n, \"(\" or \"!\""));
        return 0;
    }

    [[nodiscard]] unsigned long number() {
        const qsizetype start = at_;
        unsigned long value = 0;
        for (; at_ < formula_.size() && isDigit(formula_[at_]); ++at_) {
            const unsigned long digit = formula_[at_] - '0';
            // Tests before multiplying, because unsigned arithmetic would wrap silently. With a
            // 32-bit type, 429496729 may still take the digit 5 but not 6. A number too large
            // fails even in a branch that is not computed.
            if (value > (ULONG_MAX - digit) / 10) {
                fail(QStringLiteral("has a number too large to compute with at character %1")
                         .arg(start + 1));
                return 0;
            }
            value = value * 10 + digit;
        }
        return value;
    }

    [[nodiscard]] unsigned long apply(Operation operation, unsigned long left, unsigned long right,
                                      bool computed) {
        switch (operation) {
        case Operation::Or:
            return left != 0 || right != 0;
        case Operation::And:
            return left != 0 && right != 0;
        case Operation::Equal:
            return left == right;
        case Operation::NotEqual:
            return left != right;
        case Operation::LessOrEqual:
            return left <= right;
        case Operation::GreaterOrEqual:
            return left >= right;
        case Operation::Less:
            return left < right;
        case Operation::Greater:
            return left > right;
        case Operation::Plus:
            return left + right;
        // Wraps below zero as unsigned long does: "n - 2" for n = 1 is ULONG_MAX, so "n - 2 < 3"
        // is false.
        case Operation::Minus:
            return left - right;
        case Operation::Times:
            return left * right;
        case Operation::Divide:
        case Operation::Remainder:
            break;
        }
        // The division must be skipped even when its result is unused, as dividing by zero is
        // undefined in C++; 0 then stands in for the value.
        if (right == 0) {
            if (computed)
                fail(QStringLiteral("divides by zero for n = %1").arg(n_));
            return 0;
        }
        return operation == Operation::Divide ? left / right : left % right;
    }

    [[nodiscard]] const BinaryOperator* nextOperator() {
        skipSpace();
        const QByteArrayView rest = formula_.sliced(at_);
        for (const BinaryOperator& candidate : kBinaryOperators) {
            if (rest.startsWith(
                    QByteArrayView(candidate.token.data(), qsizetype(candidate.token.size()))))
                return &candidate;
        }
        return nullptr;
    }

    // Skips spaces even when the token is absent, and otherwise moves the cursor only on a match.
    [[nodiscard]] bool take(const char* token) {
        skipSpace();
        if (!formula_.sliced(at_).startsWith(token))
            return false;
        at_ += qsizetype(qstrlen(token));
        return true;
    }

    void skipSpace() {
        while (at_ < formula_.size() && isSpace(formula_[at_]))
            ++at_;
    }

    // Bounds the recursion, and so the stack, whatever the formula. After true, the caller must
    // lower nesting_ once its part is read; after false it need not, since the failure ends the
    // evaluation.
    [[nodiscard]] bool enter() {
        if (++nesting_ <= kMaxPluralFormsNesting)
            return true;
        fail(QStringLiteral("is nested more than %1 levels deep").arg(kMaxPluralFormsNesting));
        return false;
    }

    // Positions are told from 1: for "n +" the cursor ends at 3 and the message says character 4.
    void expected(const QString& what) {
        fail(QStringLiteral("cannot be read at character %1: %2 expected").arg(at_ + 1).arg(what));
    }

    // The first failure is the one told; what is read after it is not.
    void fail(const QString& why) {
        if (!failure_)
            failure_ = Failure{QStringLiteral("its Plural-Forms formula ") + why};
    }

    QByteArrayView formula_;
    unsigned long n_;
    qsizetype at_ = 0;
    int nesting_ = 0;
    std::optional<Failure> failure_;
};

struct PluralForms {
    int count = 0;
    QByteArray formula;
};

// `why` continues the sentence, so it must start with a verb.
[[nodiscard]] Failure fieldFailure(const QString& why) {
    return Failure{QStringLiteral("its Plural-Forms field ") + why};
}

[[nodiscard]] std::optional<int> formCount(const QByteArray& text) {
    if (text.isEmpty())
        return std::nullopt;
    int count = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        // The limit is checked after each digit, so count never exceeds 1009 and cannot overflow.
        // Leading zeros are accepted, a sign is not.
        count = count * 10 + (c - '0');
        if (count > kMaxForms)
            return std::nullopt;
    }
    return count == 0 ? std::nullopt : std::optional<int>(count);
}

// The parts of the field, in either order, each once.
[[nodiscard]] Result<PluralForms> pluralFormsOf(const QByteArray& field) {
    std::optional<int> count;
    std::optional<QByteArray> formula;
    for (const QByteArray& part : field.split(';')) {
        if (part.trimmed().isEmpty())
            continue;
        // The first "=" ends the name, so any "==" or "!=" in the formula stays in the value.
        const qsizetype equals = part.indexOf('=');
        const QByteArray name = equals < 0 ? QByteArray() : part.left(equals).trimmed();
        const QByteArray value = part.mid(equals + 1).trimmed();
        if (name != "nplurals" && name != "plural")
            return fieldFailure(QStringLiteral("has a part that is neither nplurals= nor plural="));
        if (name == "plural") {
            if (formula)
                return fieldFailure(QStringLiteral("gives its plural formula twice"));
            formula = value;
            continue;
        }
        if (count)
            return fieldFailure(QStringLiteral("gives nplurals twice"));
        count = formCount(value);
        if (!count)
            return fieldFailure(
                QStringLiteral("gives nplurals that is not a number of forms from 1 to %1")
                    .arg(kMaxForms));
    }
    if (!count)
        return fieldFailure(QStringLiteral("gives no nplurals"));
    if (!formula)
        return fieldFailure(QStringLiteral("gives no plural formula"));
    return PluralForms{*count, *formula};
}

[[nodiscard]] Result<int> formFor(const PluralForms& forms, unsigned long n) {
    const Result<unsigned long> form = Evaluation(forms.formula, n).value();
    if (!form)
        return form.failure();
    // Compared while still unsigned long: a wrapped result such as ULONG_MAX is refused here,
    // whereas a cast to int first could make it look like a valid form.
    if (*form >= unsigned(forms.count))
        return Failure{
            QStringLiteral("its Plural-Forms formula gives form %1 for n = %2, beyond nplurals=%3")
                .arg(*form)
                .arg(n)
                .arg(forms.count)};
    return int(*form);
}

} // namespace

Result<FormsByMeaning> formsByMeaning(const QByteArray& pluralForms) {
    if (pluralForms.size() > kMaxPluralFormsLength)
        return fieldFailure(QStringLiteral("is longer than %1 bytes").arg(kMaxPluralFormsLength));
    const Result<PluralForms> forms =
        pluralFormsOf(pluralForms.trimmed().isEmpty() ? QByteArray(kGettextDefault) : pluralForms);
    if (!forms)
        return forms.failure();
    // The singular, then the numbers a plural is most often said of.
    constexpr std::array<unsigned long, 4> kNumbers{1, 2, 5, 10};
    std::array<int, 4> form{};
    for (size_t i = 0; i < kNumbers.size(); ++i) {
        const Result<int> found = formFor(*forms, kNumbers[i]);
        if (!found)
            return found.failure();
        form[i] = *found;
    }
    const auto [one, two, five, ten] = form;
    // When 5 and 10 agree they are the majority; otherwise 2 either sides with one of them or all
    // three differ, and its form is the answer both times. With "n==1 ? 0 : n>=2 && n<=4 ? 1 : 2"
    // the forms are 0, 1, 2, 2, so the plural is 2. A language with one form gives 0 for both.
    return FormsByMeaning{one, five == ten ? five : two};
}

} // namespace velunio
