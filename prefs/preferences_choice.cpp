// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/preferences_choice.h"

#include "lang/codes.h"

#include <string>

namespace velunio {
namespace {

[[nodiscard]] std::string codeText(const std::optional<QString>& value, const PreferenceKey& key) {
    return value ? value->toStdString() : std::string(key.fallback);
}

[[nodiscard]] PreferenceSelection applied(const PreferenceValues& values,
                                          PreferenceSelection selection) {
    if (const auto target = targetIndexOf(codeText(values.targetLanguage, kTargetLanguageKey)))
        selection.targetIndex = *target;
    else if (selection.targetIndex < 0)
        // At start-up nothing is selected yet; a variety must be.
        selection.targetIndex = 0;
    if (const auto mode = writingModeIndexOf(codeText(values.writingMode, kWritingModeKey)))
        selection.writingModeIndex = *mode;
    if (const auto language =
            interfaceIndexOf(codeText(values.interfaceLanguage, kInterfaceLanguageKey)))
        selection.interfaceIndex = *language;
    else if (!selection.interfaceIndex)
        // A first file whose language matches nothing still needs a language.
        selection.interfaceIndex = 0;
    return selection;
}

[[nodiscard]] PreferenceSelection defaults(PreferenceSelection selection) {
    selection.targetIndex = 0;
    selection.writingModeIndex = 0;
    selection.interfaceIndex = 0;
    return selection;
}

} // namespace

Result<InitializeChoice> choosePreferences(const Result<FileContent>& file,
                                           const KeyLookup& lookupKey,
                                           const PreferenceSelection& current, InvalidFile invalid,
                                           const QString& path) {
    InitializeChoice choice;
    std::optional<PreferenceValues> values; // none: the defaults
    if (!file) {
        choice.problems.push_back(
            Failure{QStringLiteral("cannot read the preferences file: ") + file.message()});
    } else if (file->bytes || file->refused) {
        Result<PreferenceValues> reading = file->refused ? Result<PreferenceValues>(*file->refused)
                                                         : readPreferences(*file->bytes);
        if (!reading) {
            const Failure notValid{QStringLiteral("the preferences file %1 is not valid: %2")
                                       .arg(path, reading.message())};
            if (invalid == InvalidFile::ChangeNothing)
                return notValid;
            choice.problems.push_back(notValid);
        } else {
            values = std::move(reading).value();
        }
    }

    choice.selection = values ? applied(*values, current) : defaults(current);

    // Asked only now: an invalid file on the button must not bring up the
    // store's unlock prompt for nothing.
    const Result<std::optional<QString>> storedKey = lookupKey();
    if (storedKey && *storedKey) {
        choice.selection.key = **storedKey;
    } else {
        if (!storedKey)
            choice.problems.push_back(
                Failure{QStringLiteral("cannot read the key from the credential store: ") +
                        storedKey.message()});
        if (values && values->rapidapiKey)
            choice.selection.key = *values->rapidapiKey;
        else if (storedKey)
            choice.selection.key.clear();
    }
    return choice;
}

PreferencesToWrite preferencesToWrite(int interfaceIndex, int writingModeIndex, int targetIndex) {
    return {
        QString::fromUtf8(interfaceCode(interfaceIndex)),
        QString::fromUtf8(writingModeCode(writingModeIndex)),
        // With no variety selected this gives the source code, which the
        // next start matches to no variety.
        QString::fromUtf8(storedTargetCode(targetIndex)),
    };
}

} // namespace velunio
