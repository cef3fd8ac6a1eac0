// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/preferences.h"

#include "app/diagnostics.h"
#include "lang/codes.h"
#include "lang/localisation.h"
#include "prefs/credential_store.h"
#include "prefs/preferences_file.h"
#include "prefs/preferences_location.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velunio {
namespace {

[[nodiscard]] std::string codeText(const std::optional<QString>& value, const PreferenceKey& key) {
    return value ? value->toStdString() : std::string(key.fallback);
}

// The key in force after Initialize: the store's entry, else the file's
// value, else the empty key. A store that cannot be asked leaves the key in
// force as it is.
[[nodiscard]] QString keyToUse(const std::optional<PreferenceValues>& values,
                               const QString& current) {
    const StoredKey stored = lookupMarketplaceKey();
    if (stored.status == KeyLookup::Found)
        return stored.key;
    if (stored.status == KeyLookup::Failed)
        printDiagnostic(
            QStringLiteral("cannot read the key from the credential store: %1").arg(stored.error));
    if (values && values->rapidapiKey)
        return *values->rapidapiKey;
    return stored.status == KeyLookup::Failed ? current : QString();
}

void applyValues(App& app, const PreferenceValues& values) {
    Widgets& w = app.w;
    if (const auto target = targetIndexOf(codeText(values.targetLanguage, kTargetLanguageKey)))
        w.comboboxTarget->setCurrentIndex(*target);
    else if (w.comboboxTarget->currentIndex() < 0)
        // At start-up nothing is selected yet; a variety must be.
        w.comboboxTarget->setCurrentIndex(0);
    if (const auto mode = writingModeIndexOf(codeText(values.writingMode, kWritingModeKey)))
        w.combobox2->setCurrentIndex(*mode);
    if (const auto language =
            interfaceIndexOf(codeText(values.interfaceLanguage, kInterfaceLanguageKey)))
        app.state.iInterfaceLang = *language;
}

void applyDefaults(App& app) {
    app.w.comboboxTarget->setCurrentIndex(0);
    app.w.combobox2->setCurrentIndex(0);
    app.state.iInterfaceLang = 0;
}

} // namespace

bool Initialize(App& app, InvalidFile invalid) {
    // Every value is read, the stored key included, before any is applied.
    const QString path = preferencesFilePath();
    const FileRead file = readPreferencesFile(path);
    std::optional<PreferenceValues> values; // none: the defaults
    if (file.bytes) {
        PreferencesReading reading = readPreferences(*file.bytes);
        if (!reading.values) {
            printDiagnostic(QStringLiteral("the preferences file %1 is not valid: %2")
                                .arg(path, reading.error));
            if (invalid == InvalidFile::ChangeNothing)
                return false;
        }
        values = std::move(reading.values);
    } else if (QFileInfo::exists(path)) {
        printDiagnostic(QStringLiteral("cannot read the preferences file: %1").arg(file.error));
    }
    const QString key = keyToUse(values, app.state.sRapidapiKey);

    if (values)
        applyValues(app, *values);
    else
        applyDefaults(app);
    app.state.sRapidapiKey = key;
    // A first file whose language matches nothing still needs a language.
    if (!app.state.iInterfaceLang)
        app.state.iInterfaceLang = 0;
    InitializeInterface(app, *app.state.iInterfaceLang);
    return true;
}

void initialize_clicked(App& app) {
    if (!Initialize(app, InvalidFile::ChangeNothing))
        return;
    app.w.input->clear();
    app.w.dest->clear();
}

void savepreferences_clicked(App& app) {
    const Widgets& w = app.w;
    const PreferencesToWrite values{
        QString::fromUtf8(interfaceCode(w.comboboxInterface->currentIndex())),
        QString::fromUtf8(writingModeCode(w.combobox2->currentIndex())),
        // With no variety selected this gives the source code, which the
        // next start matches to no variety.
        QString::fromUtf8(storedTargetCode(w.comboboxTarget->currentIndex())),
    };
    const QString path = preferencesFilePath();
    QString error;
    if (!writePreferencesFile(path, writePreferences(values), &error)) {
        printDiagnostic(QStringLiteral("cannot save the preferences to %1: %2").arg(path, error));
        return;
    }
    if (!storeMarketplaceKey(app.state.sRapidapiKey, &error))
        printDiagnostic(
            QStringLiteral("cannot store the key in the credential store: %1").arg(error));
    else if (!error.isEmpty())
        printDiagnostic(error);
}

void registerapikey_clicked(App& app) {
    app.state.sRapidapiKey = app.w.entry2->text();
    savepreferences_clicked(app);
}

} // namespace velunio
