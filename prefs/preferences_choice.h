// SPDX-License-Identifier: GPL-3.0-or-later
// What Initialize applies, decided from what was read: the preferences file,
// the stored key and the window's current settings.
#pragma once

#include "base/result.h"
#include "prefs/preferences_file.h"
#include "prefs/preferences_location.h"

#include <QByteArray>
#include <QString>

#include <functional>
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

using KeyLookup = std::function<Result<std::optional<QString>>()>;

// What a preferences file that exists but is not valid does.
enum class InvalidFile {
    UseDefaults,   // at start-up: the window still has to come up somehow
    ChangeNothing, // on the button: the window stays as the user had it
};

// The settings to apply, with every failure met on the way that did not stop
// Initialize (an unreadable file, a store that could not be asked), for
// standard error.
struct InitializeChoice {
    PreferenceSelection selection;
    std::vector<Failure> problems;
};

// Decides what Initialize applies. `file` is what stands at the preferences
// file's path `path` (see readPreferencesFile()); `lookupKey` asks the
// credential store for its entry (none when it has none), once the file is
// known to be usable. A file that cannot be read gives the defaults, as does
// an invalid one with UseDefaults; an invalid one with ChangeNothing fails,
// and nothing is to change. Codes that match nothing leave their setting as
// it is in `current`, but a variety and a language are always chosen. The
// key: the store's entry, else the file's RapidapiKey, else empty; a store
// that cannot be asked keeps the key in force unless the file has one.
[[nodiscard]] Result<InitializeChoice> choosePreferences(const Result<PreferencesFileBytes>& file,
                                                         const KeyLookup& lookupKey,
                                                         const PreferenceSelection& current,
                                                         InvalidFile invalid, const QString& path);

// The values Save preferences writes for the lists' selections.
[[nodiscard]] PreferencesToWrite preferencesToWrite(int interfaceIndex, int writingModeIndex,
                                                    int targetIndex);

} // namespace velunio
