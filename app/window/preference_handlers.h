// SPDX-License-Identifier: GPL-3.0-or-later
// The stored preferences brought into the window, and the window's settings
// stored: the Initialize, Save preferences and Register API key buttons.
#pragma once

#include "app/window/window.h"
#include "prefs/preferences_choice.h"

namespace velunio {

// Reads the preferences file and applies it to the lists and
// iInterfaceLang, then applies the interface language; asks the credential
// store for the key, which sets sRapidapiKey once it comes (see
// ArrivingKey). Returns false, having changed nothing, only when the file is
// not valid and `invalid` is ChangeNothing.
bool Initialize(App& app, InvalidFile invalid);

void initialize_clicked(App& app);
void savepreferences_clicked(App& app);
void registerapikey_clicked(App& app);

} // namespace velunio
