// SPDX-License-Identifier: GPL-3.0-or-later
// The queue of a run's texts against a service and a clock in the test's
// hands: how many requests it lets out and in what order, which answers it
// sends again and after what pause, and what stop() and sendNoMore() leave
// unheard. Nothing waits: each answer and each pause's end comes when the
// test gives it.
#include "service/translation_queue.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace velunio;
using namespace Qt::StringLiterals;

namespace {

const QString kKey = QStringLiteral("clé-de-prova");

// A request the queue started.
struct Request {
    QString text;
    int targetIndex = 0;
    Route route = Route::Direct;
    QString key;
    TranslationDone done; // empty once answered or cancelled
    bool cancelled = false;
};

// The service's kinds of failure by the name the tables give them.
[[nodiscard]] std::optional<NoReply> noReplyNamed(const QString& name) {
    static const std::map<QString, NoReply> kinds = {
        {QStringLiteral("refused"), NoReply::Refused},
        {QStringLiteral("name"), NoReply::NameNotResolved},
        {QStringLiteral("tls"), NoReply::Tls},
        {QStringLiteral("closed"), NoReply::Closed},
        {QStringLiteral("timeout"), NoReply::TimedOut},
        {QStringLiteral("other"), NoReply::Other},
    };
    const auto found = kinds.find(name);
    return found == kinds.end() ? std::nullopt : std::optional(found->second);
}

[[nodiscard]] QString nameOf(NoReply kind) {
    switch (kind) {
    case NoReply::Refused:
        return QStringLiteral("refused");
    case NoReply::NameNotResolved:
        return QStringLiteral("name");
    case NoReply::Tls:
        return QStringLiteral("tls");
    case NoReply::Closed:
        return QStringLiteral("closed");
    case NoReply::TimedOut:
        return QStringLiteral("timeout");
    case NoReply::Other:
        break;
    }
    return QStringLiteral("other");
}

// What the caller heard of a text, in the tables' words: "co:…" for a
// translation, the status of a refusal with the pause asked beyond the
// limit, or the kind of failure with its message.
[[nodiscard]] QString described(const SentOutcome& outcome) {
    if (outcome.translation)
        return *outcome.translation;
    if (!outcome.reply)
        return QStringLiteral("%1 (%2)").arg(nameOf(outcome.noReply), outcome.reply.message());
    QString words = QString::number(outcome.reply->status);
    if (outcome.pauseBeyondLimit)
        words += QStringLiteral(", asked %1 s").arg(outcome.pauseBeyondLimit->count());
    return words;
}

// The service and the clock: each request answers, and each pause ends,
// when the test says.
class Service {
  public:
    [[nodiscard]] StartJob start() {
        return [this](const TranslationJob& job, TranslationDone done) {
            auto request = std::make_shared<Request>();
            job.sourceText([&request](QStringView piece) { request->text += piece; });
            request->targetIndex = job.targetIndex;
            request->route = job.route;
            request->key = job.marketplaceKey;
            request->done = std::move(done);
            requests.push_back(request);
            // As a real cancel does: the request hears "cancelled" at once.
            return std::function<void()>([request] {
                request->cancelled = true;
                if (request->done)
                    std::exchange(request->done, {})(Failure{QStringLiteral("cancelled")},
                                                     NoReply::Other);
            });
        };
    }

    [[nodiscard]] Schedule schedule() {
        return [this](std::chrono::milliseconds pause, std::function<void()> then) {
            pauses.append(pause.count());
            pausing.push_back(std::move(then));
        };
    }

    // Answers the request `index` as `answer` says: a status with, after a
    // space, its Retry-After ("429 2"), or the name of a kind of failure.
    // A 200 carries "co:" and the text.
    void answer(qsizetype index, const QString& answer) {
        Request& request = *requests.at(size_t(index));
        QVERIFY2(request.done, qPrintable(QStringLiteral("%1 answered twice").arg(index)));
        const TranslationDone done = std::exchange(request.done, {});
        if (const std::optional<NoReply> kind = noReplyNamed(answer))
            return done(Failure{QStringLiteral("no reply")}, *kind);
        const QStringList parts = answer.split(u' ');
        const int status = parts.at(0).toInt();
        done(TranslationReply{.status = status,
                              .contentType = "text/plain; charset=UTF-8",
                              .body = status == 200 ? (u"co:"_s + request.text).toUtf8()
                                                    : QByteArray("busy"),
                              .retryAfter = parts.size() > 1 ? parts.at(1).toUtf8() : QByteArray()},
             NoReply::Other);
    }

    // The latest request started.
    void answerLatest(const QString& answer) {
        this->answer(qsizetype(requests.size()) - 1, answer);
    }

    // Ends every pause asked so far.
    void endPauses() {
        for (const std::function<void()>& then : std::exchange(pausing, {}))
            then();
    }

    [[nodiscard]] int inFlight() const {
        return int(std::ranges::count_if(requests,
                                         [](const auto& request) { return bool(request->done); }));
    }

    [[nodiscard]] QStringList textsSent() const {
        QStringList texts;
        for (const auto& request : requests)
            texts.append(request->text);
        return texts;
    }

    std::vector<std::shared_ptr<Request>> requests; // in the order started
    QList<qint64> pauses;                           // in milliseconds, in the order asked
    std::vector<std::function<void()>> pausing;
};

// A queue on that service, and what its caller hears.
struct Run {
    explicit Run(int jobs)
        : queue(
              service.start(), Route::Marketplace, kKey, jobs,
              [this](const SentText& text, const SentOutcome& outcome) {
                  heard.append(text.text + u": "_s + described(outcome));
                  if (onHeard)
                      onHeard(outcome);
              },
              [this] { ++idle; }, service.schedule()) {}

    Service service;
    QStringList heard;
    int idle = 0;
    std::function<void(const SentOutcome&)> onHeard;
    TranslationQueue queue;
};

[[nodiscard]] QStringList textsNamed(int count) {
    QStringList texts;
    for (int index = 0; index < count; ++index)
        texts.append(QStringLiteral("testu %1").arg(index));
    return texts;
}

} // namespace

class TestTranslationQueue : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Never more than `jobs` requests out, a text sent as soon as another
    // answers, in the order added, whichever answers first.
    void limit_data() {
        QTest::addColumn<int>("jobs");
        QTest::addColumn<int>("texts");

        QTest::newRow("one at a time") << 1 << 3;
        QTest::newRow("four for ten texts") << 4 << 10;
        QTest::newRow("exactly as many as texts") << 3 << 3;
        QTest::newRow("more room than texts") << 8 << 3;
    }
    void limit() {
        QFETCH(int, jobs);
        QFETCH(int, texts);
        Run run(jobs);
        const QStringList sent = textsNamed(texts);
        for (int index = 0; index < texts; ++index)
            run.queue.add({sent.at(index), index % 3});
        QCOMPARE(run.service.inFlight(), std::min(jobs, texts));
        for (int answered = 0; answered < texts; ++answered) {
            QCOMPARE(run.idle, 0);
            QCOMPARE(run.service.inFlight(), std::min(jobs, texts - answered));
            QCOMPARE(int(run.service.requests.size()), std::min(texts, jobs + answered));
            // The latest out answers first: the order of sending holds anyway.
            qsizetype latest = qsizetype(run.service.requests.size()) - 1;
            while (!run.service.requests.at(size_t(latest))->done)
                --latest;
            run.service.answer(latest, u"200"_s);
        }
        QCOMPARE(run.service.textsSent(), sent);
        for (int index = 0; index < texts; ++index) {
            const Request& request = *run.service.requests.at(size_t(index));
            QCOMPARE(request.targetIndex, index % 3);
            QCOMPARE(request.route, Route::Marketplace);
            QCOMPARE(request.key, kKey);
        }
        QCOMPARE(run.heard.size(), texts);
        QCOMPARE(run.idle, 1);
    }

    // One text through the answers the service gives it in turn: the busy
    // ones sent again after the pause asked, with no request out meanwhile;
    // a connection closed before any reply tried once more, and only once.
    void oneText_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QList<qint64>>("pauses");
        QTest::addColumn<QString>("heard");

        const QString translated = QStringLiteral("co:Bonjour");
        QTest::newRow("translated at once") << QStringList{"200"} << QList<qint64>{} << translated;
        QTest::newRow("busy, then translated after the pause asked")
            << QStringList{"429 2", "200"} << QList<qint64>{2'000} << translated;
        QTest::newRow("unavailable with no Retry-After: the pause doubles")
            << QStringList{"503", "503", "503", "200"} << QList<qint64>{1'000, 2'000, 4'000}
            << translated;
        QTest::newRow("a pause of a minute exactly is waited")
            << QStringList{"503 60", "200"} << QList<qint64>{60'000} << translated;
        QTest::newRow("the retries used up")
            << QStringList{"429 1", "429 1", "429 1", "429 1"} << QList<qint64>{1'000, 1'000, 1'000}
            << QStringLiteral("429");
        QTest::newRow("Retry-After beyond the limit: told at once")
            << QStringList{"429 3600"} << QList<qint64>{} << QStringLiteral("429, asked 3600 s");
        QTest::newRow("beyond the limit on a retry")
            << QStringList{"503", "503 61"} << QList<qint64>{1'000}
            << QStringLiteral("503, asked 61 s");
        QTest::newRow("another refusal is not sent again")
            << QStringList{"500 1"} << QList<qint64>{} << QStringLiteral("500");
        QTest::newRow("a refused key is not sent again")
            << QStringList{"401"} << QList<qint64>{} << QStringLiteral("401");
        QTest::newRow("closed, then translated")
            << QStringList{"closed", "200"} << QList<qint64>{} << translated;
        QTest::newRow("closed twice: told") << QStringList{"closed", "closed"} << QList<qint64>{}
                                            << QStringLiteral("closed (no reply)");
        QTest::newRow("closed once only, a busy answer between")
            << QStringList{"closed", "429", "closed"} << QList<qint64>{1'000}
            << QStringLiteral("closed (no reply)");
        QTest::newRow("busy, closed, then translated")
            << QStringList{"429", "closed", "200"} << QList<qint64>{1'000} << translated;
        QTest::newRow("connection refused: not sent again")
            << QStringList{"refused"} << QList<qint64>{} << QStringLiteral("refused (no reply)");
        QTest::newRow("name not resolved")
            << QStringList{"name"} << QList<qint64>{} << QStringLiteral("name (no reply)");
        QTest::newRow("TLS") << QStringList{"tls"} << QList<qint64>{}
                             << QStringLiteral("tls (no reply)");
        QTest::newRow("time-out") << QStringList{"timeout"} << QList<qint64>{}
                                  << QStringLiteral("timeout (no reply)");
    }
    void oneText() {
        QFETCH(QStringList, answers);
        QFETCH(QList<qint64>, pauses);
        QFETCH(QString, heard);
        Run run(2);
        run.queue.add({QStringLiteral("Bonjour"), 1});
        for (const QString& answer : answers) {
            QCOMPARE(run.service.inFlight(), 1);
            const qsizetype paused = run.service.pauses.size();
            run.service.answerLatest(answer);
            if (run.service.pauses.size() > paused) {
                // The pause holds no request, and the text is not done.
                QCOMPARE(run.service.inFlight(), 0);
                QCOMPARE(run.idle, 0);
                QVERIFY(run.heard.isEmpty());
                run.service.endPauses();
            }
        }
        QCOMPARE(run.service.inFlight(), 0);
        QCOMPARE(run.service.textsSent(), QStringList(answers.size(), QStringLiteral("Bonjour")));
        QCOMPARE(run.service.pauses, pauses);
        QCOMPARE(run.heard, QStringList{u"Bonjour: "_s + heard});
        QCOMPARE(run.idle, 1);
    }

    // stop() ends the requests out at once, and nothing of them, of the
    // texts queued or of those pausing is heard, nor anything sent after.
    void stop() {
        Run run(2);
        for (const QString& text : textsNamed(4))
            run.queue.add({text, 0});
        run.service.answer(0, u"429"_s);
        QCOMPARE(run.service.inFlight(), 2);

        run.queue.stop();
        QCOMPARE(run.service.inFlight(), 0);
        QVERIFY(run.service.requests.at(1)->cancelled);
        QVERIFY(run.service.requests.at(2)->cancelled);
        run.service.endPauses();
        run.queue.add({QStringLiteral("dopu"), 0});
        QCOMPARE(run.service.textsSent(), textsNamed(3));
        QVERIFY(run.heard.isEmpty());
        QCOMPARE(run.idle, 0);
    }

    // The caller hears a refused key and has the queue send nothing more:
    // the text pausing and the one queued are dropped unheard, those out
    // are heard as they end, a connection closed or a busy answer among them
    // is not sent again, and idle comes once the last is back.
    void sendNoMore_data() {
        QTest::addColumn<QString>("lateAnswer");
        QTest::addColumn<QStringList>("heardLate");

        QTest::newRow("translated")
            << QStringLiteral("200") << QStringList{"testu 2: co:testu 2", "testu 3: co:testu 3"};
        QTest::newRow("closed: told, not sent again")
            << QStringLiteral("closed")
            << QStringList{"testu 2: closed (no reply)", "testu 3: closed (no reply)"};
        QTest::newRow("busy: dropped unheard") << QStringLiteral("429") << QStringList{};
        QTest::newRow("refused") << QStringLiteral("401")
                                 << QStringList{"testu 2: 401", "testu 3: 401"};
    }
    void sendNoMore() {
        QFETCH(QString, lateAnswer);
        QFETCH(QStringList, heardLate);
        Run run(3);
        run.onHeard = [&run](const SentOutcome& outcome) {
            if (outcome.reply && outcome.reply->status == 401)
                run.queue.sendNoMore();
        };
        for (const QString& text : textsNamed(5))
            run.queue.add({text, 0});
        run.service.answer(1, u"429"_s);
        QCOMPARE(run.service.textsSent(), textsNamed(4));

        run.service.answer(0, u"401"_s);
        run.service.endPauses();
        QCOMPARE(run.service.inFlight(), 2);
        run.service.answer(2, lateAnswer);
        QCOMPARE(run.idle, 0);
        run.service.answer(3, lateAnswer);
        QCOMPARE(run.idle, 1);
        QCOMPARE(run.service.textsSent(), textsNamed(4));
        QCOMPARE(run.service.pauses.size(), 1);
        QCOMPARE(run.heard, QStringList{"testu 0: 401"} + heardLate);
    }
};

QTEST_GUILESS_MAIN(TestTranslationQueue)
#include "tst_translation_queue.moc"
