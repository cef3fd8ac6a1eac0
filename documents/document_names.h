// SPDX-License-Identifier: GPL-3.0-or-later
// What a document's names say of it: the language in its file name, and, for
// a catalogue, the program it belongs to in its header.
#pragma once

#include <QString>

namespace velunio {

// Whether a language code ("fr", "fr_FR", "fr-CA", "fr@latin") names French.
[[nodiscard]] bool isFrenchLanguage(QStringView code);

// Whether the file is a catalogue's template, by its extension (.pot).
[[nodiscard]] bool isTemplateName(const QString& fileName);

// Whether the file name (without its folder) carries a French language tag
// ("fr", "fr_CA", "fr-FR", "fra", "fre"): the whole base name ("fr.po") or
// one of its dot-separated parts ("sed-4.9.fr.po", "film.fra.srt").
[[nodiscard]] bool namesFrench(const QString& fileName);

// The Corsican catalogue's file name for the catalogue `fileName`: "co.po"
// for a template; else the same name, each French language tag in it made
// "co" ("sed-4.9.fr.po" becomes "sed-4.9.co.po").
[[nodiscard]] QString corsicanFileName(const QString& fileName);

// The program a catalogue belongs to, from its Project-Id-Version: the value
// without its version ("GNU diffutils 3.7.41" and "bash-5.2-rc1" give "GNU
// diffutils" and "bash"). Empty when it names nothing: no value, gettext's
// template placeholder, or a language code where a translator put one.
[[nodiscard]] QString packageName(const QString& projectIdVersion);

} // namespace velunio
