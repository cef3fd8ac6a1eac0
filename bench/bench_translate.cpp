// SPDX-License-Identifier: GPL-3.0-or-later
// Translation requests through the real button handler, against the bench
// server named by VELUNIO_RAPIDAPI_URL and trusted through VELUNIO_CA_BUNDLE.
//
//   bench_translate overhead COUNT REPLY  COUNT short translations in a row,
//       each timed from the click to the text shown; then as many times
//       what the two areas alone cost for the same texts
//   bench_translate transfer COUNT REPLY  COUNT of the same requests from
//       the same window, built and waited for as the button does, with
//       nothing shown: what the transport costs there
//   bench_translate large SOURCE REPLY    one translation of the text in the
//       file SOURCE, timed from the click to the text shown, with the peak
//       memory it took above the window at rest holding the source
//
// REPLY holds the bytes the server answers, which the translation area must
// show afterwards. Prints its figures as one line of JSON.
#include "app/send_translation.h"
#include "app/settings_in_force.h"
#include "app/window/text_area.h"
#include "app/window/translate_handlers.h"
#include "app/window_wait.h"
#include "bench_support.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <cstdio>
#include <numeric>
#include <vector>

using namespace velunio;
using namespace velunio::bench;

namespace {

// Clicks untimed first: the first request loads the TLS backend.
constexpr int kWarmUp = 5;

[[nodiscard]] double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// `count` timings of `once`, after untimed ones that warm it up.
template <typename Once> [[nodiscard]] std::vector<double> timings(int count, Once once) {
    std::vector<double> ms;
    for (int i = -kWarmUp; i < count; ++i) {
        const double each = once();
        if (i >= 0)
            ms.push_back(each);
    }
    return ms;
}

// Empties the translation area untimed, so that a request that failed cannot
// pass for one that showed its reply.
void emptyTranslationArea(App& app, PaintCounter& paints) {
    app.w.dest->clear();
    showNow();
    (void)paints.take();
}

// What the two areas alone cost for a translation's texts: the source taken
// out, the reply put in and shown.
[[nodiscard]] double areasAloneMs(App& app, const QString& reply, PaintCounter& paints) {
    emptyTranslationArea(app, paints);
    QElapsedTimer timer;
    timer.start();
    const QString source = app.w.input->toPlainText();
    app.w.dest->setPlainText(reply);
    showNow();
    const double ms = msSince(timer);
    if (source.isEmpty() || paints.take() == 0)
        fail("the areas did not show the reply");
    return ms;
}

[[nodiscard]] double sum(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

int overhead(App& app, int count, const QString& reply) {
    app.w.input->setPlainText(QStringLiteral("Le village s’étend au pied de la montagne."));
    showNow();
    PaintCounter paints(app.w.dest->viewport());
    const std::vector<double> ms = timings(count, [&] {
        emptyTranslationArea(app, paints);
        QElapsedTimer timer;
        timer.start();
        translatebyRAPIDAPI_clicked(app);
        showNow();
        const double each = msSince(timer);
        if (app.w.dest->toPlainText() != reply || paints.take() == 0)
            fail("a translation did not show the server's reply");
        return each;
    });
    const std::vector<double> areasMs =
        timings(count, [&] { return areasAloneMs(app, reply, paints); });
    std::printf("{\"total_s\": %.6f, \"median_ms\": %.4f, \"count\": %zu, "
                "\"areas_total_s\": %.6f, \"areas_median_ms\": %.4f}\n",
                sum(ms) / 1000, median(ms), ms.size(), sum(areasMs) / 1000, median(areasMs));
    return 0;
}

int transfer(App& app, int count, const QByteArray& reply) {
    app.w.input->setPlainText(QStringLiteral("Le village s’étend au pied de la montagne."));
    showNow();
    const std::vector<double> ms = timings(count, [&] {
        QElapsedTimer timer;
        timer.start();
        Result<TranslationReply> answer = Failure{QStringLiteral("no answer")};
        answerInWindow<TranslationReply>(
            *app.w.wait,
            [&app](TranslationAnswered done) {
                return sendTranslation(
                    {.route = Route::Marketplace,
                     .targetIndex = app.w.comboboxTarget->currentIndex(),
                     .sourceText =
                         [&app](const auto& take) { forEachAreaPiece(app.w.input, take); },
                     .marketplaceKey = app.state.sRapidapiKey},
                    settingsInForce(), std::move(done));
            },
            [&answer](Result<TranslationReply> heard) { answer = std::move(heard); });
        app.w.wait->runLoopIfNoneRuns();
        const double each = msSince(timer);
        if (!answer || answer->status != 200 || answer->body != reply)
            fail("a request did not bring the server's reply");
        return each;
    });
    std::printf("{\"total_s\": %.6f, \"median_ms\": %.4f, \"count\": %zu}\n", sum(ms) / 1000,
                median(ms), ms.size());
    return 0;
}

int large(App& app, const QString& sourcePath, const QString& replyPath) {
    const long bare = statusKiB("VmRSS");
    app.w.input->setPlainText(QString::fromUtf8(fileBytes(sourcePath)));
    showNow();
    PaintCounter paints(app.w.dest->viewport());
    const long idle = statusKiB("VmRSS");
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    translatebyRAPIDAPI_clicked(app);
    showNow();
    const double wallMs = msSince(timer);
    const long peak = statusKiB("VmHWM");
    const QString reply = QString::fromUtf8(fileBytes(replyPath));
    if (areaText(app.w.dest) != reply || paints.take() == 0)
        fail("the translation area does not show the server's reply");

    const double areasMs = areasAloneMs(app, reply, paints);

    const MemoryCost memory = memoryCost();
    std::printf("{\"wall_ms\": %.3f, \"areas_ms\": %.3f, \"bare_mib\": %.2f, \"idle_mib\": %.2f, "
                "\"peak_mib\": %.2f, \"fresh_ms_per_mib\": %.3f, \"rewrite_ms_per_mib\": %.3f}\n",
                wallMs, areasMs, mib(bare), mib(idle), mib(peak), memory.freshMsPerMib,
                memory.rewriteMsPerMib);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool isOverhead = args.size() == 4 && args[1] == u"overhead";
    const bool isTransfer = args.size() == 4 && args[1] == u"transfer";
    const bool isLarge = args.size() == 4 && args[1] == u"large";
    if (!isOverhead && !isTransfer && !isLarge) {
        std::fprintf(stderr, "usage: bench_translate overhead COUNT REPLY | transfer COUNT REPLY | "
                             "large SOURCE REPLY\n");
        return 2;
    }
    App app;
    showWindow(app);
    if (isOverhead)
        return overhead(app, args[2].toInt(), QString::fromUtf8(fileBytes(args[3])));
    if (isTransfer)
        return transfer(app, args[2].toInt(), fileBytes(args[3]));
    return large(app, args[2], args[3]);
}
