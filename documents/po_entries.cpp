// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/po_entries.h"

namespace velunio {
namespace {

// The plural forms an untranslated plural entry of a Corsican catalogue has.
constexpr int kCorsicanForms = 2;

// gettext joins a context and its msgid with this byte, as in a .mo file.
constexpr char kContextGlue = '\x04';

} // namespace

const char* orEmpty(const char* text) {
    return text ? text : "";
}

// Unique per entry: the msgid "Ouvrir" under the context "Menu" gives "Menu", the glue byte,
// "Ouvrir". A context that is present but empty still adds the glue byte, so it stays apart from
// no context at all.
QByteArray poEntryKey(po_message_t message) {
    const char* const context = po_message_msgctxt(message);
    QByteArray key = context ? QByteArray(context) + kContextGlue : QByteArray();
    return key + po_message_msgid(message);
}

// True for an obsolete entry too; isPoHeader is the stricter test.
bool hasHeaderKey(po_message_t message) {
    return !po_message_msgctxt(message) && *po_message_msgid(message) == '\0';
}

bool isPoHeader(po_message_t message) {
    return hasHeaderKey(message) && !po_message_is_obsolete(message);
}

bool hasPlural(po_message_t message) {
    return po_message_msgid_plural(message) != nullptr;
}

std::vector<QByteArray> poTranslations(po_message_t message) {
    if (!hasPlural(message))
        return {QByteArray(po_message_msgstr(message))};
    std::vector<QByteArray> forms;
    // gettext returns null past the last form, which ends the loop; an empty form is kept and
    // counted.
    for (int form = 0; const char* text = po_message_msgstr_plural(message, form); ++form)
        forms.emplace_back(text);
    return forms;
}

bool isTranslated(po_message_t message) {
    const std::vector<QByteArray> forms = poTranslations(message);
    // all_of holds for an empty list, so a plural entry without forms needs the check of its own.
    return !forms.empty() && std::all_of(forms.begin(), forms.end(),
                                         [](const QByteArray& f) { return !f.isEmpty(); });
}

// Replaces the whole translation. A singular entry takes the first form only, or an empty text
// when there is none.
void setPoTranslations(po_message_t message, const std::vector<QByteArray>& forms) {
    if (!hasPlural(message)) {
        po_message_set_msgstr(message, forms.empty() ? "" : forms.front().constData());
        return;
    }
    int form = 0;
    for (const QByteArray& text : forms)
        po_message_set_msgstr_plural(message, form++, text.constData());
    // gettext takes a form away only when it is the last one: the forms
    // beyond go from the end backwards.
    int count = form;
    // With three forms present and two given, count goes from 2 to 3, then the form at index 2 is
    // removed.
    while (po_message_msgstr_plural(message, count))
        ++count;
    while (count > form)
        po_message_set_msgstr_plural(message, --count, nullptr);
}

void clearPoTranslation(po_message_t message) {
    // The forms are empty texts, not null pointers, so they are written as empty instead of being
    // removed.
    setPoTranslations(message, std::vector<QByteArray>(hasPlural(message) ? kCorsicanForms : 1));
    po_message_set_fuzzy(message, 0);
}

void adoptPoTranslation(po_message_t to, po_message_t from) {
    std::vector<QByteArray> forms = poTranslations(from);
    // A singular "a" becomes "a" and an empty second form, which isTranslated reports as
    // untranslated; a plural keeps only its first form.
    if (hasPlural(to) != hasPlural(from)) // the entry gained or lost its plural
        forms.resize(hasPlural(to) ? kCorsicanForms : 1);
    setPoTranslations(to, forms);
    po_message_set_fuzzy(to, po_message_is_fuzzy(from));
    // Comments already on the target survive when the source has none.
    if (*orEmpty(po_message_comments(from)))
        po_message_set_comments(to, po_message_comments(from));
}

po_message_t obsoleteCopy(po_message_t message) {
    const po_message_t copy = po_message_create();
    po_message_set_msgctxt(copy, po_message_msgctxt(message));
    po_message_set_msgid(copy, po_message_msgid(message));
    // Must come before setPoTranslations, which asks hasPlural of the copy to choose between
    // msgstr and plural forms.
    po_message_set_msgid_plural(copy, po_message_msgid_plural(message));
    po_message_set_msgstr(copy, "");
    setPoTranslations(copy, poTranslations(message));
    po_message_set_comments(copy, orEmpty(po_message_comments(message)));
    po_message_set_extracted_comments(copy, orEmpty(po_message_extracted_comments(message)));
    po_message_set_fuzzy(copy, po_message_is_fuzzy(message));
    po_message_set_obsolete(copy, 1);
    // The copy is not inserted into a catalogue here; that is left to the caller.
    return copy;
}

QString shownPoEntry(po_message_t message) {
    QString shown = QString::fromUtf8(po_message_msgid(message));
    if (const char* context = po_message_msgctxt(message))
        shown = QString::fromUtf8(context) + QStringLiteral(" | ") + shown;
    constexpr qsizetype kShownCharacters = 60;
    // The context counts towards the 60 characters. Line feeds are escaped after the cut, so an
    // escape is never split, but the result can run longer.
    if (shown.size() > kShownCharacters)
        shown = shown.left(kShownCharacters) + QStringLiteral("…");
    return QStringLiteral("\"%1\"").arg(shown.replace(u'\n', QStringLiteral("\\n")));
}

} // namespace velunio
