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

} // namespace

Result<InitializeChoice> choosePreferences(const Result<PreferencesFileBytes>& file,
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
    if (*values)
        choice.fileKey = (*values)->rapidapiKey;
    return choice;
}

KeyChoice chooseKey(const Result<std::optional<QString>>& storedKey,
                    const std::optional<QString>& fileKey, const QString& inForce) {
    KeyChoice choice;
    if (!storedKey)
        choice.problem = Failure{QStringLiteral("cannot read the key from the credential store: ") +
                                 storedKey.message()};
    if (storedKey && *storedKey)
        choice.key = **storedKey;
    else if (fileKey)
        choice.key = *fileKey;
    else if (!storedKey)
        choice.key = inForce;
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
