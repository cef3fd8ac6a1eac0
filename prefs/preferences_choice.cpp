// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/preferences_choice.h"

#include "lang/codes.h"

#include <string>

namespace velunio {
namespace {

[[nodiscard]] std::string codeText(const std::optional<QString>& value, const PreferenceKey& key) {
    return value ? value->toStdString() : std::string(key.fallback);
}

[[nodiscard]] PreferenceSelection withValues(const PreferenceValues& values,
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

[[nodiscard]] PreferenceSelection withDefaults(PreferenceSelection selection) {
    selection.targetIndex = 0;
    selection.writingModeIndex = 0;
    selection.interfaceIndex = 0;
    return selection;
}

// The values of the file at `path`, none for the defaults, with why a file
// there could not be read added to `problems`. Fails when it is not valid.
[[nodiscard]] Result<std::optional<PreferenceValues>>
valuesOf(const Result<PreferencesFileBytes>& file, const QString& path,
         std::vector<Failure>& problems) {
    if (!file)
        return file.failure();
    problems.insert(problems.end(), file->problems.begin(), file->problems.end());
    if (!file->bytes)
        return std::optional<PreferenceValues>();
    Result<PreferenceValues> values = readPreferences(*file->bytes);
    if (!values)
        return Failure{
            QStringLiteral("the preferences file %1 is not valid: %2").arg(path, values.message())};
    return std::optional<PreferenceValues>(std::move(values).value());
}

// The key in force after Initialize: the stored one, else the file's, else
// empty; the one in force when the store cannot be asked and the file has
// none.
[[nodiscard]] QString chosenKey(const Result<std::optional<QString>>& storedKey,
                                const std::optional<PreferenceValues>& values,
                                const QString& inForce) {
    if (storedKey && *storedKey)
        return **storedKey;
    if (values && values->rapidapiKey)
        return *values->rapidapiKey;
    return storedKey ? QString() : inForce;
}

} // namespace

Result<InitializeChoice> choosePreferences(const Result<PreferencesFileBytes>& file,
                                           const KeyLookup& lookupKey,
                                           const PreferenceSelection& current, InvalidFile invalid,
                                           const QString& path) {
    InitializeChoice choice;
    Result<std::optional<PreferenceValues>> values = valuesOf(file, path, choice.problems);
    if (!values) {
        if (invalid == InvalidFile::ChangeNothing)
            return values.failure();
        choice.problems.push_back(values.failure());
        values = std::optional<PreferenceValues>();
    }
    choice.selection = *values ? withValues(**values, current) : withDefaults(current);

    // Asked only now: an invalid file on the button must not bring up the
    // store's unlock prompt for nothing.
    const Result<std::optional<QString>> storedKey = lookupKey();
    if (!storedKey)
        choice.problems.push_back(
            Failure{QStringLiteral("cannot read the key from the credential store: ") +
                    storedKey.message()});
    choice.selection.key = chosenKey(storedKey, *values, current.key);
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
