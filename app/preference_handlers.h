// SPDX-License-Identifier: GPL-3.0-or-later
// The stored preferences brought into the window, and the window's settings
// stored: the Initialize, Save preferences and Register API key buttons.
#pragma once

#include "app/window.h"
#include "prefs/preferences_choice.h"

namespace velunio {

// Reads the preferences file and the stored key and applies them to the
// lists, iInterfaceLang and sRapidapiKey, then applies the interface
// language. Returns false, having changed nothing, only when the file is not
// valid and `invalid` is ChangeNothing.
bool Initialize(App& app, InvalidFile invalid);

void initialize_clicked(App& app);
void savepreferences_clicked(App& app);
void registerapikey_clicked(App& app);

} // namespace velunio
