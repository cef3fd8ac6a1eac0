// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/translate.h"

#include "app/diagnostics.h"
#include "app/text_area.h"

#include "lang/codes.h"
#include "service/form_encoding.h"
#include "service/http_post.h"
#include "service/reply_decoding.h"
#include "service/settings.h"

#include <QComboBox>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace velunio {
namespace {

// Sends the text of the input area to the translation service and puts the answer in the
// destination area. Both click handlers run translate, which differs by route only in the address,
// the client key and an extra header. A failure without a reply goes to the diagnostics and leaves
// the destination as it was, while a reply with another status than 200 replaces its text with an
// error line. Apart from this, a keyboard shortcut shows and hides one more button through on_key.
enum class Route { Direct, Marketplace };

[[nodiscard]] QString selectedTargetCode(const Widgets& w) {
    // A list with no selection reports index -1, which, counted from the
    // end, names the last variety: its code is what goes out.
    const int index = w.comboboxTarget->currentIndex();
    const std::string_view code = targetCode(index >= 0 ? index : kTargetCount - 1);
    return QString::fromLatin1(code.data(), qsizetype(code.size()));
}

void reportFailure(const QString& what) {
    printDiagnostic(QStringLiteral("translation request failed: ") + what);
}

void translate(App& app, Route route) {
    const Widgets& w = app.w;
    const ServiceSettings settings = loadServiceSettings();
    const bool marketplace = route == Route::Marketplace;

    PostRequest request;
    request.url = QUrl(marketplace ? settings.sRapidapiUrl : settings.sApiUrl);
    if (marketplace) {
        const QString& key = app.state.sRapidapiKey;
        // The key is checked before toLatin1() below, which cannot carry characters outside
        // ISO-8859-1. A key with a problem ends the request before anything is sent.
        if (const std::optional<QString> problem = headerValueProblem(key)) {
            reportFailure(QStringLiteral("not sent: the marketplace key ") + *problem);
            return;
        }
        request.originHeaderName = "X-Rapidapi-Key";
        // Qt drops a header whose value is a null array; an empty key is
        // still to be sent.
        request.originHeaderValue = key.isEmpty() ? QByteArray("") : key.toLatin1();
    }
    TranslationForm form;
    forEachAreaPiece(w.input, [&form](QStringView piece) { form.appendText(piece); });
    // finish() is called on an rvalue and uses the form up, so it has to follow the last
    // appendText().
    request.body = std::move(form).finish(
        selectedTargetCode(w), marketplace ? settings.sRapidapiClientKey : settings.sApiClientKey);

    const Result<HttpReply> result = httpPost(request, {.caBundle = settings.caBundle,
                                                        .timeoutSeconds = settings.timeoutSeconds,
                                                        .maxReplyBytes = settings.maxReplyBytes});
    if (!result.ok()) {
        reportFailure(result.message());
        return;
    }
    const HttpReply& reply = *result;
    // Other success codes count as errors too: a 204 shows the error line ending in 204.
    if (reply.status != 200) {
        w.dest->setPlainText(errorLine(reply.status));
        return;
    }
    TextPieces text = replyText(reply.contentType, reply.body);
    setAreaText(w.dest, text);
}

} // namespace

QString errorLine(int status) {
    return QStringLiteral("Error: API POST request unsuccessful, status code: ") +
           QString::number(status);
}

void translatebyRAPIDAPI_clicked(App& app) {
    translate(app, Route::Marketplace);
}

void translatebyAPI_clicked(App& app) {
    translate(app, Route::Direct);
}

void on_key(App& app) {
    Widgets& w = app.w;
    // bKeyPressed tells whether button7 is in the column, not whether a key is down: one press
    // puts the button in, the next takes it out.
    if (app.state.bKeyPressed) {
        w.rightLayout->removeWidget(w.button7);
        // removeWidget() only ends the layout's hold on the button, which stays a child of its
        // window and would still be drawn.
        w.button7->hide();
        app.state.bKeyPressed = false;
        return;
    }
    // The column ends with a stretch below Exit; the button goes above it.
    w.rightLayout->insertWidget(w.rightLayout->count() - 1, w.button7);
    // A button hidden by an earlier press stays hidden in the layout until it is shown again.
    w.button7->show();
    app.state.bKeyPressed = true;
}

// Call this once for a window: a second shortcut with the same keys makes them ambiguous, and Qt
// then no longer emits activated.
void bindDirectRouteKey(App& app) {
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_S, Qt::CTRL | Qt::SHIFT | Qt::Key_S}) {
        auto* shortcut = new QShortcut(QKeySequence(keys), app.w.window);
        shortcut->setContext(Qt::WindowShortcut);
        // The lambda holds app by reference, so app must live as long as the window can deliver
        // key presses.
        QObject::connect(shortcut, &QShortcut::activated, app.w.window, [&app] { on_key(app); });
    }
}

} // namespace velunio
