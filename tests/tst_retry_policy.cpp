// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/retry_policy.h"

#include <QTest>

using namespace velunio;
using namespace std::chrono_literals;

// Checks the pause before a refused text is sent again, with table rows run against a clock fixed
// at 10:00 UTC on 17 December 2026, so HTTP dates give the same result on each run. pauses() feeds
// a status, a Retry-After value and an attempt number to retryPause, where an empty result means
// no further sending. beyondTheLimit() gives the same kinds of header to pauseBeyondLimit, which
// returns the pause asked when it is over a minute, and then checks that the two functions agree.
class TestRetryPolicy : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void pauses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<int>("attempt");
        QTest::addColumn<qint64>("pauseMs"); // -1: not sent again

        QTest::newRow("429, seconds") << 429 << QByteArray("7") << 1 << qint64(7'000);
        QTest::newRow("503, seconds") << 503 << QByteArray(" 2 ") << 2 << qint64(2'000);
        QTest::newRow("zero seconds") << 429 << QByteArray("0") << 1 << qint64(0);
        QTest::newRow("exactly a minute") << 429 << QByteArray("60") << 1 << qint64(60'000);
        // An hour is refused outright, not cut down to the minute that the row above still
        // accepts.
        QTest::newRow("beyond a minute") << 429 << QByteArray("3600") << 1 << qint64(-1);
        QTest::newRow("HTTP date")
            << 503 << QByteArray("Thu, 17 Dec 2026 10:00:30 GMT") << 1 << qint64(30'000);
        // A date 60 seconds before the fixed clock gives a pause of zero, not a negative one and
        // not a refusal.
        QTest::newRow("date passed")
            << 503 << QByteArray("Thu, 17 Dec 2026 09:59:00 GMT") << 1 << qint64(0);
        QTest::newRow("date far ahead")
            << 503 << QByteArray("Fri, 18 Dec 2026 10:00:00 GMT") << 1 << qint64(-1);
        // Without a usable header the pause doubles with each attempt: 1000, 2000, then 4000 ms.
        // Unreadable and negative headers further down fall back to the same series.
        QTest::newRow("no header, first") << 429 << QByteArray() << 1 << qint64(1'000);
        QTest::newRow("no header, second") << 429 << QByteArray() << 2 << qint64(2'000);
        QTest::newRow("no header, third") << 503 << QByteArray() << 3 << qint64(4'000);
        QTest::newRow("nonsense header grows") << 429 << QByteArray("soon") << 2 << qint64(2'000);
        QTest::newRow("negative header grows") << 429 << QByteArray("-5") << 1 << qint64(1'000);
        // The fourth attempt is refused although the header asks for one second only, so the count
        // of attempts outranks the header.
        QTest::newRow("retries used up") << 429 << QByteArray("1") << 4 << qint64(-1);
        QTest::newRow("another refusal") << 500 << QByteArray("1") << 1 << qint64(-1);
        QTest::newRow("forbidden") << 403 << QByteArray() << 1 << qint64(-1);
    }
    void pauses() {
        QFETCH(int, status);
        QFETCH(QByteArray, retryAfter);
        QFETCH(int, attempt);
        QFETCH(qint64, pauseMs);
        const QDateTime now(QDate(2026, 12, 17), QTime(10, 0), Qt::UTC);
        const std::optional<std::chrono::milliseconds> pause =
            retryPause(status, retryAfter, attempt, now);
        // A negative expectation stands for an empty optional; returning here keeps such rows from
        // the dereference below.
        if (pauseMs < 0) {
            QVERIFY(!pause);
            return;
        }
        QVERIFY(pause);
        QCOMPARE(pause->count(), pauseMs);
    }

    // What the message of a text not sent again names: the pause asked,
    // however long, when it is beyond the limit.
    void beyondTheLimit_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<qint64>("seconds"); // -1: none

        QTest::newRow("a minute") << 429 << QByteArray("60") << qint64(-1);
        // Sixty seconds is still within the limit, so 61 is the first whole second to be reported.
        QTest::newRow("a second more") << 429 << QByteArray("61") << qint64(61);
        QTest::newRow("days") << 503 << QByteArray("100000") << qint64(100'000);
        // Times 1000 this would overflow a signed 64-bit count of milliseconds, so the value has
        // to stay in seconds all the way through.
        QTest::newRow("past what milliseconds count")
            << 429 << QByteArray("9000000000000000000") << qint64(9'000'000'000'000'000'000);
        QTest::newRow("HTTP date, a day ahead")
            << 503 << QByteArray("Fri, 18 Dec 2026 10:00:00 GMT") << qint64(86'400);
        QTest::newRow("nonsense") << 429 << QByteArray("later") << qint64(-1);
        QTest::newRow("not a busy answer") << 500 << QByteArray("3600") << qint64(-1);
    }
    void beyondTheLimit() {
        QFETCH(int, status);
        QFETCH(QByteArray, retryAfter);
        QFETCH(qint64, seconds);
        const QDateTime now(QDate(2026, 12, 17), QTime(10, 0), Qt::UTC);
        const std::optional<std::chrono::seconds> asked = pauseBeyondLimit(status, retryAfter, now);
        QCOMPARE(asked ? asked->count() : -1, seconds);
        // A row that expects a reported pause must also be refused by retryPause at its first
        // attempt. Rows with -1 pass either way, since "a minute" is sent again and "not a busy
        // answer" is not.
        QVERIFY(!retryPause(status, retryAfter, 1, now) || seconds < 0);
    }
};

QTEST_GUILESS_MAIN(TestRetryPolicy)
#include "tst_retry_policy.moc"
