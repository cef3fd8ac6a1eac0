// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/preference_handlers.h"

#include "app/diagnostics.h"
#include "app/key_wait.h"
#include "app/window/localisation.h"
#include "app/window_wait.h"
#include "prefs/preferences_location.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velunio {

// Moves preferences between the file, the credential store and the window. Initialize applies the
// file's choices at once, while the key comes later through the callback given to storedKey.
// Saving waits for that key, writes the file, then stores the key. Registering a typed key drops
// the pending lookup first and then saves the same way.
bool Initialize(App& app, InvalidFile invalid) {
    Widgets& w = app.w;
    const PreferenceSelection current{
        .targetIndex = w.comboboxTarget->currentIndex(),
        .writingModeIndex = w.combobox2->currentIndex(),
        .interfaceIndex = app.state.iInterfaceLang,
        .key = app.state.sRapidapiKey,
    };
    // Every value of the file is read before any is applied.
    const std::optional<InitializeChoice> choice = preferencesInForce(current, invalid);
    if (!choice)
        return false;

    const PreferenceSelection& chosen = choice->selection;
    w.comboboxTarget->setCurrentIndex(chosen.targetIndex);
    w.combobox2->setCurrentIndex(chosen.writingModeIndex);
    app.state.iInterfaceLang = chosen.interfaceIndex;
    // The index is dereferenced, so a successful choice must carry an interface index.
    InitializeInterface(app, *app.state.iInterfaceLang);
    // The store may take long, or prompt; the window goes on meanwhile.
    app.state.storedKey.lookUp(
        [&app, fileKey = choice->fileKey](const Result<std::optional<QString>>& stored) {
            // The key in memory is read when the store answers, not when the lookup began.
            const KeyChoice key = chooseKey(stored, fileKey, app.state.sRapidapiKey);
            app.state.sRapidapiKey = key.key;
            if (key.problem)
                printDiagnostic(*key.problem);
        });
    return true;
}

void initialize_clicked(App& app) {
    // An invalid file ends the click here, so both texts stay as they were.
    if (!Initialize(app, InvalidFile::ChangeNothing))
        return;
    app.w.input->clear();
    app.w.dest->clear();
}

void savepreferences_clicked(App& app) {
    WindowWait& wait = *app.w.wait;
    // The key to store is the one the store is still to give.
    whenKeyArrived(app.state.storedKey, wait, [&app, &wait] {
        const Widgets& w = app.w;
        // The lists are read once the key has arrived, so a pick made during the wait is what gets
        // written.
        const PreferencesToWrite values =
            preferencesToWrite(w.comboboxInterface->currentIndex(), w.combobox2->currentIndex(),
                               w.comboboxTarget->currentIndex());
        const QString path = preferencesFilePath();
        // The key is stored only after the file is written; a failed write leaves the credential
        // store alone.
        if (const Status written = writePreferencesFile(path, writePreferences(values)); !written) {
            printDiagnostic(written.failure());
            return;
        }
        answerInWindow<KeyStored>(
            wait,
            [&app](KeyStoreDone done) {
                return storeMarketplaceKey(app.state.sRapidapiKey, std::move(done));
            },
            [](const Result<KeyStored>& stored) {
                if (!stored) {
                    printDiagnostic(
                        QStringLiteral("cannot store the key in the credential store: %1")
                            .arg(stored.message()));
                    return;
                }
                // Storing can succeed and still carry problems, so these are reported apart from a
                // failure.
                for (const Failure& problem : stored->problems)
                    printDiagnostic(problem);
            });
    });
    wait.runLoopIfNoneRuns();
}

void registerapikey_clicked(App& app) {
    // Dropped before the typed key is set, so that a late answer to Initialize cannot put another
    // key in its place.
    app.state.storedKey.drop();
    app.state.sRapidapiKey = app.w.entry2->text();
    savepreferences_clicked(app);
}

} // namespace velunio
