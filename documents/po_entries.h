// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and changing one entry of a catalogue through gettext's library.
#pragma once

#include <QByteArray>
#include <QString>

#include <gettext-po.h>

#include <vector>

namespace velunio {

// gettext's text, or an empty one where gettext gives none.
[[nodiscard]] const char* orEmpty(const char* text);

// What identifies an entry in a catalogue: its context and its msgid.
[[nodiscard]] QByteArray poEntryKey(po_message_t message);

// The header's key (no context, an empty msgid), which gettext lets one entry
// hold, obsolete or not: adding a second aborts the program.
[[nodiscard]] bool hasHeaderKey(po_message_t message);
// The header itself: the entry of the header's key, not obsolete.
[[nodiscard]] bool isPoHeader(po_message_t message);
[[nodiscard]] bool hasPlural(po_message_t message);

// The entry's translations: one, or one for each plural form.
[[nodiscard]] std::vector<QByteArray> poTranslations(po_message_t message);

// Whether every form of the entry's translation holds some text.
[[nodiscard]] bool isTranslated(po_message_t message);

// Sets the entry's translations, the forms beyond them taken away.
void setPoTranslations(po_message_t message, const std::vector<QByteArray>& forms);

// Leaves the entry untranslated and not fuzzy: no text of the file it came
// from stays in it.
void clearPoTranslation(po_message_t message);

// Gives `to` the translation of `from`, its fuzzy mark and its translator's
// comments, as a reviewed translation is carried into a new catalogue.
void adoptPoTranslation(po_message_t to, po_message_t from);

// A copy of `message` marked obsolete, for an entry no longer in the input.
[[nodiscard]] po_message_t obsoleteCopy(po_message_t message);

// The entry's msgid as it is named in messages.
[[nodiscard]] QString shownPoEntry(po_message_t message);

} // namespace velunio
