// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window/window.h"

namespace velunio {

// Puts the whole window into interface language `iLanguage` (0 to 5): every
// label, button and tab, the writing-mode entries, the About and Help pages.
void InitializeInterface(App& app, int iLanguage);

// Gives screen readers the name of each text area and list: the text of its
// label; the key field, which has none, takes that of Register API key.
void nameForScreenReaders(const Widgets& w);

// The user's choice of an entry in the interface language list.
void interfacelanguage_selected(App& app, int index);

} // namespace velunio
