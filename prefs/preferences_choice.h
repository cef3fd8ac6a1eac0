// SPDX-License-Identifier: GPL-3.0-or-later
// What Initialize applies, decided from what was read: the preferences file,
// the stored key and the window's current settings.
#pragma once

#include "base/result.h"
#include "prefs/preferences_file.h"
#include "prefs/preferences_location.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace velunio {

// The settings Initialize acts on: the three lists' selections (-1 for
// none), the interface index it last chose and the key in force.
struct PreferenceSelection {
    int targetIndex = -1;
    int writingModeIndex = 0;
    std::optional<int> interfaceIndex;
    QString key;
    bool operator==(const PreferenceSelection&) const = default;
};

// What a preferences file that exists but is not valid does.
enum class InvalidFile {
    UseDefaults,   // at start-up: the window still has to come up somehow
    ChangeNothing, // on the button: the window stays as the user had it
};

// The settings to apply, with every failure met on the way that did not stop
// Initialize (an unreadable file), for standard error. The key comes later,
// from the credential store: the selection keeps the key in force, and
// `fileKey` is the file's RapidapiKey, for chooseKey().
struct InitializeChoice {
    PreferenceSelection selection;
    std::optional<QString> fileKey;
    std::vector<Failure> problems;
};

// Decides what Initialize applies from the file. `file` is what stands at
// the preferences file's path `path` (see readPreferencesFile()). A file that
// cannot be read gives the defaults, as does an invalid one with
// UseDefaults; an invalid one with ChangeNothing fails, and nothing is to
// change, nor is the store to be asked (its unlock prompt would come up for
// nothing). Codes that match nothing leave their setting as it is in
// `current`, but a variety and a language are always chosen.
[[nodiscard]] Result<InitializeChoice> choosePreferences(const Result<PreferencesFileBytes>& file,
                                                         const PreferenceSelection& current,
                                                         InvalidFile invalid, const QString& path);

// The key in force once the credential store has answered Initialize, and
// why its answer could not be taken, for standard error.
struct KeyChoice {
    QString key;
    std::optional<Failure> problem;
};

// The store's entry, else the file's RapidapiKey, else empty; a store that
// could not be asked keeps the key `inForce` unless the file has one.
[[nodiscard]] KeyChoice chooseKey(const Result<std::optional<QString>>& storedKey,
                                  const std::optional<QString>& fileKey, const QString& inForce);

// The values Save preferences writes for the lists' selections.
[[nodiscard]] PreferencesToWrite preferencesToWrite(int interfaceIndex, int writingModeIndex,
                                                    int targetIndex);

} // namespace velunio
