// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/plural_forms.h"

#include "tests/support/failure_of.h"

#include <QTest>

using namespace velunio;
using namespace Qt::StringLiterals;

namespace {

// A formula `depth` levels deep: `open` that many times, then `middle`, then
// `close` as many times.
[[nodiscard]] QByteArray nested(const QByteArray& open, const QByteArray& middle,
                                const QByteArray& close, int depth) {
    // With "(", "n", ")" and a depth of 2 this gives "nplurals=2; plural=((n));".
    return "nplurals=2; plural=" + open.repeated(depth) + middle + close.repeated(depth) + ";";
}

} // namespace

// Two tables drive formsByMeaning(): byMeaning holds fields that give a form for one and a form
// for many, and unusable holds fields that must fail with a telling message. The nesting limit is
// tested on both sides, at kMaxPluralFormsNesting and one above.
class TestPluralForms : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void byMeaning_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("singular");
        QTest::addColumn<int>("plural");

        // With a single form, one and many share it.
        QTest::newRow("one form") << "nplurals=1; plural=0;"_ba << 0 << 0;
        QTest::newRow("French, two forms") << "nplurals=2; plural=(n > 1);"_ba << 0 << 1;
        QTest::newRow("gettext's default") << QByteArray() << 0 << 1;
        QTest::newRow("French, three forms, millions at 1")
            << "nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;"_ba
            << 0 << 2;
        // 2 gives form 1, while 5 and 10 give form 2. The form for many is thus not simply the one
        // of 2.
        QTest::newRow("Russian: 2 is in the minority")
            << "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
               "(n%100<10 || n%100>=20) ? 1 : 2);"_ba
            << 0 << 2;
        QTest::newRow("Slovenian, four forms")
            << "nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);"_ba
            << 0 << 3;
        QTest::newRow("Arabic, six forms")
            << "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
               "n%100>=11 ? 4 : 5;"_ba
            << 1 << 3;
        // 2, 5 and 10 give the forms 1, 2 and 3, so none has a majority, and the one of 2 is
        // expected.
        QTest::newRow("Irish: 2, 5 and 10 all differ")
            << "nplurals=5; plural=n==1 ? 0 : n==2 ? 1 : (n>2 && n<7) ? 2 :(n>6 && n<11) ? 3 : 4;"_ba
            << 0 << 1;
        QTest::newRow("parts in either order, no last semicolon")
            << "plural=(n != 1); nplurals=2"_ba << 0 << 1;
        // For 1, `1 < 0` is 0 and not equal to 1, so the last branch counts: `(1 + 1 % 2 * 0 + 1)
        // || 0` is 1, where a looser `||` would leave 2. For 5, `1 < 4` is 1, and `2 - 2 * 1`
        // gives form 0. nplurals=3 keeps a wrong 2 in range, so that it shows as a wrong form.
        QTest::newRow("operators bind as in C")
            << "nplurals=3; plural=!n + 1 < n - 1 == 1 ? 2 - 2 * 1 : 1 + n % 2 * 0 + 1 || 0;"_ba
            << 1 << 0;
        // For 1, n - 2 wraps to a huge number, which is greater than 1: form 1. Signed arithmetic
        // would give -1 and form 0.
        QTest::newRow("unsigned subtraction wraps around")
            << "nplurals=2; plural=n - 2 > n;"_ba << 1 << 0;
        // For 1, `&&` must skip 1 / 0, and then `||` must skip 1 / (n - n). For 2, the first
        // branch is taken, and neither division in the other one may be evaluated.
        QTest::newRow("divisions by zero where C computes nothing")
            << "nplurals=2; plural=n != 1 && 1 / (n - 1) >= 0 ? 1 : "
               "n == 1 || 1 / (n - n) ? 0 : 2 % (n - n);"_ba
            << 0 << 1;
        QTest::newRow("parentheses as deep as allowed")
            << nested("("_ba, "n > 1"_ba, ")"_ba, kMaxPluralFormsNesting) << 0 << 1;
    }
    void byMeaning() {
        QFETCH(QByteArray, field);
        QFETCH(int, singular);
        QFETCH(int, plural);
        const Result<FormsByMeaning> forms = formsByMeaning(field);
        QVERIFY2(forms, qPrintable(test::failureOf(forms)));
        QCOMPARE(forms->singular, singular);
        QCOMPARE(forms->plural, plural);
    }

    // Each fails, its message saying what is wrong with the field.
    void unusable_data() {
        QTest::addColumn<QByteArray>("field");
        // A part of the message, not the whole of it.
        QTest::addColumn<QString>("saying");

        // Characters are counted from 1 within the formula: in "n >> 1" the first ">" is a valid
        // comparison, and the second, character 4, is where an operand was due.
        QTest::newRow("syntax error") << "nplurals=2; plural=n >> 1;"_ba << u"character 4"_s;
        QTest::newRow("parenthesis left open") << "nplurals=2; plural=(n > 1;"_ba << u"\")\""_s;
        QTest::newRow("parenthesis never opened")
            << "nplurals=2; plural=n > 1);"_ba << u"character 6"_s;
        QTest::newRow("no formula") << "nplurals=2; plural=;"_ba << u"character 1"_s;
        QTest::newRow("division by zero for 2")
            << "nplurals=2; plural=1 / (n - 2);"_ba << u"divides by zero for n = 2"_s;
        QTest::newRow("remainder by zero") << "nplurals=2; plural=n % 0;"_ba << u"by zero"_s;
        // 1 gives form 1, which exists; 2 gives form 2, though two forms are numbered 0 and 1.
        QTest::newRow("form beyond nplurals")
            << "nplurals=2; plural=n;"_ba << u"gives form 2 for n = 2, beyond nplurals=2"_s;
        QTest::newRow("nplurals missing") << "plural=(n > 1);"_ba << u"no nplurals"_s;
        QTest::newRow("nplurals 0") << "nplurals=0; plural=0;"_ba << u"nplurals"_s;
        QTest::newRow("nplurals not a number")
            << "nplurals=two; plural=(n > 1);"_ba << u"nplurals"_s;
        // This is 2^64 + 1, which would read as 1 if it wrapped around in 64 bits.
        QTest::newRow("nplurals absurdly large")
            << "nplurals=18446744073709551617; plural=n;"_ba << u"nplurals"_s;
        QTest::newRow("plural formula missing") << "nplurals=2;"_ba << u"no plural formula"_s;
        QTest::newRow("a part of another kind")
            << "nplurals=2; plural=n != 1; n=1"_ba << u"neither"_s;
        // The length is refused before the nesting is looked at, as the message shows.
        QTest::newRow("100000 parentheses deep")
            << nested("("_ba, "n"_ba, ")"_ba, 100000) << u"longer than"_s;
        QTest::newRow("parentheses too deep")
            << nested("("_ba, "n"_ba, ")"_ba, kMaxPluralFormsNesting + 1) << u"nested"_s;
        // Negations and conditions nest without parentheses, so each must count towards the same
        // limit. Here there is nothing to close.
        QTest::newRow("negations too deep")
            << nested("!"_ba, "n"_ba, ""_ba, kMaxPluralFormsNesting + 1) << u"nested"_s;
        QTest::newRow("conditions too deep")
            << nested("n ? "_ba, "1"_ba, " : 0"_ba, kMaxPluralFormsNesting + 1) << u"nested"_s;
        QTest::newRow("overflowing number")
            << "nplurals=2; plural=n > 99999999999999999999999;"_ba << u"too large"_s;
    }
    void unusable() {
        QFETCH(QByteArray, field);
        QFETCH(QString, saying);
        const Result<FormsByMeaning> forms = formsByMeaning(field);
        QVERIFY(!forms);
        QVERIFY2(forms.message().contains(saying), qPrintable(forms.message()));
    }
};

QTEST_GUILESS_MAIN(TestPluralForms)
#include "tst_plural_forms.moc"
