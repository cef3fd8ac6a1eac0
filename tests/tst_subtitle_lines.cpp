// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/subtitle_lines.h"

#include <QTest>

using namespace velunio;
using namespace Qt::StringLiterals;

namespace {

// Father, mother, daughter and son joined: one character of 11 UTF-16 units.
const QString kFamily = u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"_s;

} // namespace

// Checks the layout of subtitles through three functions: one counts characters as a reader sees
// them, one sets a text on at most two balanced lines, and one words the complaint about lines too
// long or shown too briefly. Each has a data slot that fills a table and a test slot that runs
// once for each row. The same way of counting runs through the line limits, so a combining accent
// or a joined emoji does not use up extra room. Very long inputs are there to show up work that
// grows much faster than the text.
class TestSubtitleLines : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void shownLength_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");

        QTest::newRow("empty") << QString() << 0;
        // Five, a space and five make 11, though the second accent is a code unit of its own and
        // the string holds 12.
        QTest::newRow("accent precomposed or combining") << u"caffè caffe\u0300"_s << 11;
        QTest::newRow("emoji sequence") << kFamily << 1;
        QTest::newRow("flag") << u"\U0001F1EB\U0001F1F7"_s << 1;
        // Half a surrogate pair is no valid character, yet it counts as one and does not swallow
        // the letter after it.
        QTest::newRow("lone surrogate") << u"a\xD800z"_s << 3;
        QTest::newRow("a letter under ten thousand combining marks")
            << u"a"_s + QString(10'000, QChar(0x0301)) << 1;
    }

    void shownLength() {
        QFETCH(QString, text);
        QFETCH(int, length);

        // The qualified name is needed: inside the class, shownLength alone would find this slot.
        // The other two test slots do the same.
        QCOMPARE(velunio::shownLength(text), length);
    }

    void brokenLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QStringList>("lines");

        // Broken after "ma", the text gives lines of 23 and 22 characters, the closest pair it
        // allows.
        const QString hungry = u"Ùn aghju micca fame, ma aghju una sete di cane"_s;
        const QStringList hungryLines{u"Ùn aghju micca fame, ma"_s, u"aghju una sete di cane"_s};
        QTest::newRow("fits on one line")
            << u"Bonghjornu à tutti"_s << 42 << QStringList{u"Bonghjornu à tutti"_s};
        QTest::newRow("exactly the limit")
            << u"Ùn aghju micca fame!"_s << 20 << QStringList{u"Ùn aghju micca fame!"_s};
        // The first break that fits leaves 8 and 37 characters, the last 41
        // and 4.
        QTest::newRow("two balanced lines, not the first or last break that fits")
            << hungry << 42 << hungryLines;
        // Breaking before or after "o" gives 13 and 15 or 15 and 13 characters, equally balanced,
        // so the order decides.
        QTest::newRow("on a tie, the shorter line first")
            << u"Ghjuvan Petru o Ghjuvan Paulu"_s << 20
            << QStringList{u"Ghjuvan Petru"_s, u"o Ghjuvan Paulu"_s};
        // Both lines pass the limit of 20, but a third line is not made.
        QTest::newRow("too long for two lines: the most balanced break anyway")
            << hungry << 20 << hungryLines;
        QTest::newRow("no space, a hyphen: one line")
            << u"Anticustituziunale-incredibilissimamente"_s << 20
            << QStringList{u"Anticustituziunale-incredibilissimamente"_s};
        // The one space stands before the exclamation mark, so the 23 characters stay together
        // although the limit is 20.
        QTest::newRow("no break before a closing mark, even after a space")
            << u"Incredibilissimamente !"_s << 20 << QStringList{u"Incredibilissimamente !"_s};
        QTest::newRow("combining accent counts one, at the limit")
            << u"U\u0300n aghju micca fame!"_s << 20
            << QStringList{u"U\u0300n aghju micca fame!"_s};
        // By UTF-16 units the break after the emoji would be the balanced one.
        QTest::newRow("emoji sequences count one each")
            << kFamily + kFamily + u" sò ghjunti in casa"_s << 20
            << QStringList{kFamily + kFamily + u" sò ghjunti"_s, u"in casa"_s};
        QTest::newRow("runs of white space made one space, no-break space kept")
            << u"  Bonghjornu \t à\n  tutti\u00A0!  "_s << 42
            << QStringList{u"Bonghjornu à tutti\u00A0!"_s};
        // Expects the same lines as the evenly spaced text, so extra white space must not shift
        // the balance or remain at the line ends.
        QTest::newRow("runs of white space around a break")
            << u"  Ùn aghju  micca fame,   ma\t aghju una sete di cane \n"_s << 42 << hungryLines;
        // A blank text gives an empty list, not a list with one empty line.
        QTest::newRow("blank: no line") << u" \t\n "_s << 42 << QStringList();
        QTest::newRow("a hundred thousand letters, no space")
            << QString(100'000, u'a') << 42 << QStringList{QString(100'000, u'a')};
        // Without its last space the text has 99,999 characters, and the middle space leaves
        // 49,999 on each side. Measuring both sides afresh at each space would make this row very
        // slow.
        QTest::newRow("fifty thousand words") << u"a "_s.repeated(50'000) << 42
                                              << QStringList{u"a "_s.repeated(25'000).chopped(1),
                                                             u"a "_s.repeated(25'000).chopped(1)};
    }

    void brokenLines() {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(QStringList, lines);

        QCOMPARE(velunio::brokenLines(text, maxLength), lines);
    }

    void readingProblem_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<QString>("problem"); // empty for none

        // At most 42 characters a line, 20 a second.
        const QString twenty = u"Ùn aghju micca fame!"_s;
        // Forty characters in two seconds is exactly 20 a second. Counting the line break would
        // make it 20.5 and raise a complaint.
        QTest::newRow("at the rate, the break between lines not counted")
            << QStringList{twenty, twenty} << qint64(2000) << QString();
        // The 67 characters in ten seconds are well within the rate, so the length alone is named.
        QTest::newRow("a long line") << QStringList{twenty, QString(47, u'a')} << qint64(10'000)
                                     << u"a line of 47 characters, beyond 42"_s;
        QTest::newRow("a line at the limit")
            << QStringList{QString(42, u'a')} << qint64(10'000) << QString();
        // Both lines are short enough; 46 characters in two seconds give the 23.
        QTest::newRow("fast") << QStringList{twenty, QString(26, u'a')} << qint64(2000)
                              << u"23 characters a second, beyond 20"_s;
        QTest::newRow("a half past the rate") << QStringList{twenty, twenty + u'!'} << qint64(2000)
                                              << u"20.5 characters a second, beyond 20"_s;
        // 2001 characters in 100 seconds are 20.01 a second. Rounded to the nearest tenth this
        // would read as 20, beyond 20, so it is rounded up to 20.1. It also fixes the order of two
        // complaints and the semicolon between them.
        QTest::newRow("long, and a character past the rate: rounded up")
            << QStringList{QString(40, u'a').repeated(50) + u'a'} << qint64(100'000)
            << u"a line of 2001 characters, beyond 42; 20.1 characters a second, beyond 20"_s;
        // No rate can be worked out by dividing by zero, so this case has a wording of its own,
        // which negative durations share.
        QTest::newRow("zero duration")
            << QStringList{u"Iè"_s} << qint64(0) << u"2 characters shown for no time"_s;
        QTest::newRow("negative duration")
            << QStringList{u"Iè"_s} << qint64(-40) << u"2 characters shown for no time"_s;
        QTest::newRow("nothing shown for no time")
            << QStringList{QString()} << qint64(0) << QString();
    }

    void readingProblem() {
        QFETCH(QStringList, lines);
        QFETCH(qint64, durationMs);
        QFETCH(QString, problem);

        // No problem becomes an empty string, which is how the rows write it. The limits 42 and 20
        // are fixed here, so the numbers in the expected texts depend on them.
        QCOMPARE(velunio::readingProblem(lines, durationMs, 42, 20).value_or(QString()), problem);
    }
};

QTEST_GUILESS_MAIN(TestSubtitleLines)
#include "tst_subtitle_lines.moc"
