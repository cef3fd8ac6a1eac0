// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translate_handlers.h"

#include "app/diagnostics.h"
#include "app/handler_guard.h"
#include "app/request_wait.h"
#include "app/settings_in_force.h"
#include "app/text_area.h"
#include "service/http_post.h"
#include "service/reply_decoding.h"
#include "service/settings.h"
#include "service/translation_request.h"

#include <QComboBox>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace velunio {
namespace {

// Posts the input area's text to the service by one of two routes, shows the reply in the output
// area, and lets a key combination show or hide an extra button. Both click handlers run the same
// steps and differ only in the route. Without a reply, the reason goes to the diagnostics and the
// output area is left alone; a reply with another status than 200 puts an error line there instead
// of a translation.
void reportFailure(const QString& what) {
    printDiagnostic(QStringLiteral("translation request failed: ") + what);
}

void translate(App& app, Route route) {
    const Widgets& w = app.w;
    const ServiceSettings settings = settingsInForce();

    // The form, as long as the text, goes before the reply is shown.
    const Result<HttpReply> result = [&]() -> Result<HttpReply> {
        const Result<PostRequest> request = translationRequest(
            route, [&w](const auto& take) { forEachAreaPiece(w.input, take); },
            w.comboboxTarget->currentIndex(), app.state.sRapidapiKey, settings);
        // A request that cannot be built ends here and nothing is posted; its failure is reported
        // below like one from the network.
        if (!request)
            return request.failure();
        return httpPost(*request, transportFor(settings), requestWait(app));
    }();
    if (!result) {
        reportFailure(result.message());
        return;
    }
    const HttpReply& reply = *result;
    if (reply.status != 200) {
        w.dest->setPlainText(errorLine(reply.status));
        return;
    }
    TextPieces text = replyText(reply.contentType, reply.body);
    setAreaText(w.dest, text);
}

} // namespace

void translatebyRAPIDAPI_clicked(App& app) {
    translate(app, Route::Marketplace);
}

void translatebyAPI_clicked(App& app) {
    translate(app, Route::Direct);
}

void on_key(App& app) {
    Widgets& w = app.w;
    // The flag says whether the button is in the column, not whether a key is held: one activation
    // puts it in, the next takes it out.
    if (app.state.bKeyPressed) {
        // The layout only stops placing the widget, which would stay visible without hide().
        w.rightLayout->removeWidget(w.button7);
        w.button7->hide();
        app.state.bKeyPressed = false;
        return;
    }
    // The column ends with a stretch below Exit; the button goes above it.
    w.rightLayout->insertWidget(w.rightLayout->count() - 1, w.button7);
    w.button7->show();
    app.state.bKeyPressed = true;
}

void bindDirectRouteKey(App& app) {
    auto* shortcut = new QShortcut(app.w.window);
    shortcut->setKeys({Qt::CTRL | Qt::Key_S, Qt::CTRL | Qt::SHIFT | Qt::Key_S});
    // With the window as context, the connection goes when App's destructor deletes it, so the
    // captured app is not used afterwards.
    QObject::connect(shortcut, &QShortcut::activated, app.w.window,
                     [&app] { runAlone(app, [&app] { on_key(app); }); });
}

} // namespace velunio
