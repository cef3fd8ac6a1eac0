// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/po_document.h"

#include "documents/gettext_po.h"
#include "documents/line_feeds.h"
#include "documents/po_charset.h"
#include "documents/po_entries.h"
#include "documents/po_header.h"
#include "text/icu_converter.h"

#include <QFileInfo>
#include <QSet>

namespace velunio {

// One text of an entry sent for translation: the entry, which form of its
// translation it fills (0 where it has no plural), and the French as it
// stands in the file.
struct Slot {
    po_message_t message;
    int form;
    QString french;
};

struct PoDocument::Parts {
    PoFile file;
    PoFile earlier; // kept alive: its entries are copied at the end
    PoSource source = PoSource::Detect;
    bool markFuzzy = true;
    std::vector<Slot> slots;
    QStringList texts;
    int kept = 0; // entries whose translation the earlier output gave
};

namespace {

[[nodiscard]] QString baseName(const QString& path) {
    return QFileInfo(path).completeBaseName();
}

[[nodiscard]] bool isTemplate(const QString& path) {
    return QFileInfo(path).suffix().compare(u"pot", Qt::CaseInsensitive) == 0;
}

[[nodiscard]] po_message_t headerOf(po_file_t file) {
    for (po_message_t message : poMessages(file)) {
        if (isPoHeader(message))
            return message;
    }
    return nullptr;
}

[[nodiscard]] QByteArray headerText(po_file_t file) {
    const po_message_t header = headerOf(file);
    return header ? QByteArray(po_message_msgstr(header)) : QByteArray();
}

// A catalogue read whole, in UTF-8 whatever charset its header names.
[[nodiscard]] Result<PoFile> readCatalogue(const QString& path) {
    Result<PoFile> file = readPoFile(path);
    if (!file)
        return file;
    const QByteArray charset = poHeaderCharset(headerText(file->get()));
    const bool utf8 = charset.isEmpty() || namesUtf8(charset) ||
                      charset.compare("ASCII", Qt::CaseInsensitive) == 0;
    const Status read =
        utf8 ? checkPoFileIsUtf8(file->get()) : convertPoFileToUtf8(file->get(), charset);
    if (!read)
        return Failure{path + QStringLiteral(": ") + read.message()};
    return file;
}

// Where the French of the catalogue at `path` is, or why that cannot be told.
[[nodiscard]] Result<PoSource> frenchSource(po_file_t file, const QString& path,
                                            const PoOptions& options) {
    if (options.source != PoSource::Detect)
        return options.source;
    const QString language = QString::fromUtf8(poHeaderField(headerText(file), "Language"));
    if (!isTemplate(path) &&
        (language.isEmpty() ? isFrenchLanguage(baseName(path)) : isFrenchLanguage(language)))
        return PoSource::Msgstr;
    const QString why = isTemplate(path) ? QStringLiteral("is a template")
                        : language.isEmpty()
                            ? QStringLiteral("names no language, nor does its file name")
                            : QStringLiteral("is in the language \"%1\"").arg(language);
    QString message =
        QStringLiteral("%1 %2, not a French translation: nothing was sent").arg(path, why);
    if (!options.undetectedHint.isEmpty())
        message += QStringLiteral("; ") + options.undetectedHint;
    return Failure{message};
}

// The texts of `message` that carry its French, form by form.
[[nodiscard]] std::vector<QByteArray> frenchForms(po_message_t message, PoSource source) {
    if (source == PoSource::Msgstr) {
        std::vector<QByteArray> forms = poTranslations(message);
        forms.resize(std::min<size_t>(forms.size(), hasPlural(message) ? 2 : 1));
        return forms;
    }
    if (!hasPlural(message))
        return {QByteArray(po_message_msgid(message))};
    return {QByteArray(po_message_msgid(message)), QByteArray(po_message_msgid_plural(message))};
}

// Whether the entry's French is there to be sent.
[[nodiscard]] bool sendsFrench(po_message_t message, PoSource source) {
    if (po_message_is_obsolete(message))
        return false;
    if (source == PoSource::Msgstr)
        return isTranslated(message) && !po_message_is_fuzzy(message);
    // Translated or fuzzy: a person has been at it.
    const std::vector<QByteArray> forms = poTranslations(message);
    return std::all_of(forms.begin(), forms.end(),
                       [](const QByteArray& f) { return f.isEmpty(); }) &&
           !po_message_is_fuzzy(message);
}

[[nodiscard]] QHash<QByteArray, po_message_t> entriesByKey(po_file_t file) {
    QHash<QByteArray, po_message_t> entries;
    for (po_message_t message : poMessages(file)) {
        // An earlier header, obsolete or not, is no translation to keep.
        if (!hasHeaderKey(message) && isTranslated(message))
            entries.insert(poEntryKey(message), message);
    }
    return entries;
}

// Plans each entry of the input: a translation carried over from the earlier
// output, texts to send, or nothing.
void planEntries(PoDocument::Parts& parts, po_file_t earlier) {
    QHash<QByteArray, po_message_t> kept = earlier ? entriesByKey(earlier) : decltype(kept){};
    for (po_message_t message : poMessages(parts.file.get())) {
        if (isPoHeader(message))
            continue;
        if (const po_message_t reviewed = kept.take(poEntryKey(message))) {
            adoptPoTranslation(message, reviewed);
            ++parts.kept;
        } else if (sendsFrench(message, parts.source)) {
            int form = 0;
            for (const QByteArray& french : frenchForms(message, parts.source))
                parts.slots.push_back({message, form++, QString::fromUtf8(french)});
        } else if (parts.source == PoSource::Msgstr) {
            clearPoTranslation(message); // its French must not stay
        }
    }
    // Entries no longer in the input stay as obsolete ones, as msgmerge keeps
    // them, in the order of the earlier file.
    if (!earlier || kept.isEmpty())
        return;
    const PoIterator end(po_message_iterator(parts.file.get(), nullptr));
    while (po_next_message(end.get())) {
    }
    for (po_message_t message : poMessages(earlier)) {
        if (kept.contains(poEntryKey(message)) && kept.value(poEntryKey(message)) == message)
            po_message_insert(end.get(), obsoleteCopy(message));
    }
}

void makeHeaderCorsican(po_file_t file, po_file_t earlier) {
    const QByteArray from = earlier && headerOf(earlier) ? headerText(earlier) : headerText(file);
    const QByteArray header = corsicanPoHeader(from);
    if (const po_message_t existing = headerOf(file)) {
        po_message_set_msgstr(existing, header.constData());
        return;
    }
    // A header made obsolete holds the key a new one would take: it comes
    // back instead.
    for (po_message_t message : poMessages(file)) {
        if (hasHeaderKey(message)) {
            po_message_set_obsolete(message, 0);
            po_message_set_msgstr(message, header.constData());
            return;
        }
    }
    const po_message_t created = po_message_create();
    po_message_set_msgid(created, "");
    po_message_set_msgstr(created, header.constData());
    const PoIterator start(po_message_iterator(file, nullptr));
    po_message_insert(start.get(), created);
}

} // namespace

PoDocument::PoDocument(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
PoDocument::~PoDocument() = default;
PoDocument::PoDocument(PoDocument&&) noexcept = default;
PoDocument& PoDocument::operator=(PoDocument&&) noexcept = default;

Result<PoDocument> PoDocument::read(const QString& path, const PoOptions& options,
                                    const std::optional<QString>& earlierOutput) {
    auto parts = std::make_unique<Parts>();
    Result<PoFile> file = readCatalogue(path);
    if (!file)
        return file.failure();
    parts->file = std::move(file).value();
    const Result<PoSource> source = frenchSource(parts->file.get(), path, options);
    if (!source)
        return source.failure();
    parts->source = *source;
    parts->markFuzzy = options.markFuzzy;
    if (earlierOutput && QFileInfo::exists(*earlierOutput)) {
        Result<PoFile> earlier = readCatalogue(*earlierOutput);
        if (!earlier)
            return earlier.failure();
        parts->earlier = std::move(earlier).value();
    }
    planEntries(*parts, parts->earlier.get());
    makeHeaderCorsican(parts->file.get(), parts->earlier.get());
    for (const Slot& slot : parts->slots) {
        const QString words = withoutLineFeeds(slot.french);
        if (!words.isEmpty())
            parts->texts.append(words);
    }
    return PoDocument(std::move(parts));
}

QString PoDocument::outputName(const QString& inputName, PoSource source) {
    if (isTemplate(inputName) ||
        (source == PoSource::Msgstr && isFrenchLanguage(baseName(inputName))))
        return QStringLiteral("co.po");
    return QFileInfo(inputName).fileName();
}

PoSource PoDocument::source() const {
    return parts_->source;
}

const QStringList& PoDocument::texts() const {
    return parts_->texts;
}

int PoDocument::keptEntries() const {
    return parts_->kept;
}

namespace {

// The translation of one slot's French, its line feeds put back; none when
// its text got no translation.
[[nodiscard]] std::optional<QByteArray> translated(const Slot& slot,
                                                   const Translations& translations) {
    const QString words = withoutLineFeeds(slot.french);
    if (words.isEmpty())
        return slot.french.toUtf8();
    const auto found = translations.constFind(words);
    if (found == translations.constEnd())
        return std::nullopt;
    return withLineFeedsOf(slot.french, found->text).toUtf8();
}

} // namespace

Result<QByteArray> PoDocument::write(const Translations& translations,
                                     std::vector<Failure>& problems) {
    // The slots of one entry stand together, in the order of its forms.
    for (auto slot = parts_->slots.begin(); slot != parts_->slots.end();) {
        const po_message_t message = slot->message;
        std::vector<QByteArray> forms;
        bool complete = true;
        for (; slot != parts_->slots.end() && slot->message == message; ++slot) {
            const std::optional<QByteArray> form = translated(*slot, translations);
            complete = complete && form.has_value();
            forms.push_back(form.value_or(QByteArray()));
        }
        if (!complete) {
            clearPoTranslation(message);
            continue;
        }
        setPoTranslations(message, forms);
        const std::vector<QString> broken = poMessageProblems(parts_->file.get(), message);
        po_message_set_fuzzy(message, parts_->markFuzzy || !broken.empty());
        for (const QString& why : broken)
            problems.push_back(
                Failure{QStringLiteral("entry %1 kept fuzzy: %2").arg(shownPoEntry(message), why)});
    }
    parts_->slots.clear();
    return poFileBytes(parts_->file.get());
}

} // namespace velunio
