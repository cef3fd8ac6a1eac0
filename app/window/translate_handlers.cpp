// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/translate_handlers.h"

#include "app/diagnostics.h"
#include "app/handler_guard.h"
#include "app/key_wait.h"
#include "app/send_translation.h"
#include "app/settings_in_force.h"
#include "app/window/text_area.h"
#include "app/window_wait.h"

#include <QComboBox>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace velunio {
namespace {

// Sends the source text on one of two routes and shows what comes back. Both buttons go through
// translate(), which on the marketplace route holds send() back until the stored key has arrived;
// showReply() then gets the result. on_key() relies on bKeyPressed to tell whether button7 is in
// the right column.
void showReply(const Widgets& w, const Result<TranslationReply>& reply) {
    if (!reply) {
        printDiagnostic(reply.message());
        return;
    }
    // A reply without a translation replaces the shown text with an error line made from its
    // status; no reply at all leaves the area untouched.
    if (!reply->translated()) {
        w.dest->setPlainText(errorLine(reply->status));
        return;
    }
    TextPieces text = reply->text();
    setAreaText(w.dest, text);
}

void send(App& app, Route route) {
    const Widgets& w = app.w;
    // The first callback refers to the local route, so it must run before send() returns; the
    // second holds only the widgets, which live as long as the App.
    answerInWindow<TranslationReply>(
        *w.wait,
        [&](TranslationAnswered done) {
            return sendTranslation(
                {.route = route,
                 .targetIndex = w.comboboxTarget->currentIndex(),
                 .sourceText = [&w](const auto& take) { forEachAreaPiece(w.input, take); },
                 .marketplaceKey = app.state.sRapidapiKey},
                settingsInForce(), std::move(done));
        },
        [&w](const Result<TranslationReply>& reply) { showReply(w, reply); });
}

void translate(App& app, Route route) {
    // The route is captured by value because the key may arrive after this call's arguments are
    // gone.
    if (route == Route::Marketplace)
        whenKeyArrived(app.state.storedKey, *app.w.wait, [&app, route] { send(app, route); });
    else
        send(app, route);
    app.w.wait->runLoopIfNoneRuns();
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
    if (app.state.bKeyPressed) {
        // Leaving the layout neither hides nor deletes the button, hence the separate hide(); the
        // same widget is inserted again next time.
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
    // The window owns the shortcut and is the connection's context, so neither outlives it.
    QObject::connect(shortcut, &QShortcut::activated, app.w.window,
                     [&app] { runAlone(*app.w.wait, [&app] { on_key(app); }); });
}

} // namespace velunio
