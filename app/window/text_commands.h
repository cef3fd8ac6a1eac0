// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that move text into the source area and out of the
// translation area, empty either area, and change the size of their type.
#pragma once

namespace velunio {

struct App;

// Replaces the source area's content with a text file's, chosen by the user.
void loadtosource_clicked(App& app);
// Replaces the source area's content with the clipboard's text.
void pastetosource_clicked(App& app);
void cancelsource_clicked(App& app);
// Puts the translation, followed by one line feed, on the clipboard.
void copytranslation_clicked(App& app);
// Writes the translation to a text file chosen by the user.
void savetranslation_clicked(App& app);
void canceltranslation_clicked(App& app);
// Both areas' type one point larger (smaller); their boxes stay as they are.
void increasefontsize_clicked(App& app);
void decreasefontsize_clicked(App& app);

} // namespace velunio
