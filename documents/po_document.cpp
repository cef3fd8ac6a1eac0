// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/po_document.h"

#include "base/regular_file.h"
#include "documents/document_names.h"
#include "documents/french_record.h"
#include "documents/gettext_po.h"
#include "documents/line_feeds.h"
#include "documents/msgid_match.h"
#include "documents/plural_forms.h"
#include "documents/po_charset.h"
#include "documents/po_entries.h"
#include "documents/po_header.h"
#include "documents/po_nul.h"
#include "documents/printf_directives.h"
#include "lang/codes.h"
#include "text/icu_converter.h"
#include "velunio_version.h"

#include <QFileInfo>
#include <QSet>

namespace velunio {

// An entry whose French goes to the service, and what becomes of it when
// the replies come back.
struct Plan {
    po_message_t message;
    // The French of each Corsican form: one, or the singular and the plural.
    QStringList french;
    // The French before, when it changed since the earlier output: the entry
    // stays fuzzy whatever comes back, for a person to see what changed.
    QStringList was;
    // It holds the earlier output's Corsican, which stays, fuzzy, when no
    // reply comes; its record stays too, so that the next run tries again.
    bool carried = false;
};

struct PoDocument::Parts {
    PoFile file;
    PoFile earlier; // kept alive: its entries are copied at the end
    PoOptions options;
    PoSource source = PoSource::Detect;
    FormsByMeaning forms;
    std::vector<Plan> plans;
    QStringList texts;
    QStringList notes;
    int kept = 0; // entries whose translation the earlier output gave
};

namespace {

// The header field that names the variety a catalogue is in, by its code.
constexpr char kVarietyField[] = "X-Velunio-Variety";

// "Sartinesu", as a header names it.
[[nodiscard]] QString varietyName(int targetIndex) {
    const std::string_view name = lsTargetLanguage[size_t(targetIndex)].name;
    QString shown = QString::fromLatin1(name.data(), qsizetype(name.size()));
    shown[0] = shown[0].toUpper();
    return shown;
}

[[nodiscard]] QByteArray varietyCode(int targetIndex) {
    const std::string_view code = targetCode(targetIndex);
    return QByteArray(code.data(), qsizetype(code.size()));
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
    // gettext's reader would end a text at a NUL without a word.
    const Result<QByteArray> bytes = readRegularFile(path, kMaxPoFileBytes);
    if (!bytes)
        return bytes.failure();
    if (const std::optional<int> line = lineWithNul(*bytes))
        return Failure{QStringLiteral("%1:%2: a text holds a NUL byte, which gettext would cut "
                                      "it at; nothing was sent")
                           .arg(path)
                           .arg(*line)};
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
    if (!isTemplateName(path) &&
        (language.isEmpty() ? namesFrench(QFileInfo(path).fileName()) : isFrenchLanguage(language)))
        return PoSource::Msgstr;
    const QString why = isTemplateName(path) ? QStringLiteral("is a template")
                        : language.isEmpty()
                            ? QStringLiteral("names no language, nor does its file name")
                            : QStringLiteral("is in the language \"%1\"").arg(language);
    QString message =
        QStringLiteral("%1 %2, not a French translation: nothing was sent").arg(path, why);
    if (!options.undetectedHint.isEmpty())
        message += QStringLiteral("; ") + options.undetectedHint;
    return Failure{message};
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

// The French of each Corsican form of `message`: for a plural, the French
// forms that mean one and many, wherever the French plural rule puts them.
// None when the entry sends nothing.
[[nodiscard]] std::optional<QStringList> frenchOf(po_message_t message,
                                                  const PoDocument::Parts& parts) {
    if (!sendsFrench(message, parts.source))
        return std::nullopt;
    if (parts.source == PoSource::Msgid) {
        QStringList french{QString::fromUtf8(po_message_msgid(message))};
        if (hasPlural(message))
            french.append(QString::fromUtf8(po_message_msgid_plural(message)));
        return french;
    }
    const std::vector<QByteArray> forms = poTranslations(message);
    if (!hasPlural(message))
        return QStringList{QString::fromUtf8(forms.front())};
    const auto form = [&forms](int index) -> std::optional<QString> {
        if (index < 0 || size_t(index) >= forms.size())
            return std::nullopt;
        return QString::fromUtf8(forms[size_t(index)]);
    };
    const std::optional<QString> one = form(parts.forms.singular);
    const std::optional<QString> many = form(parts.forms.plural);
    if (!one || !many)
        return std::nullopt;
    return QStringList{*one, *many};
}

// The earlier entries that can lend their translation, by key.
[[nodiscard]] QHash<QByteArray, po_message_t> entriesByKey(po_file_t file) {
    QHash<QByteArray, po_message_t> entries;
    for (po_message_t message : poMessages(file)) {
        // An earlier header, obsolete or not, is no translation to keep.
        if (!hasHeaderKey(message) && isTranslated(message))
            entries.insert(poEntryKey(message), message);
    }
    return entries;
}

[[nodiscard]] std::optional<FrenchRecord> recordOf(po_message_t message) {
    return frenchRecordIn(orEmpty(po_message_comments(message)));
}

void setRecord(po_message_t message, const std::optional<FrenchRecord>& record) {
    const QByteArray comments = withFrenchRecord(orEmpty(po_message_comments(message)), record);
    po_message_set_comments(message, comments.constData());
}

// Whether the earlier output at `earlierPath` is this catalogue's translation
// into this variety, which the run may merge with; a failure naming both
// when it is not. An earlier output that names no variety is taken as the
// run's, and a note says so.
[[nodiscard]] Status checkEarlierOutput(PoDocument::Parts& parts, const QString& path,
                                        const QString& earlierPath) {
    const QByteArray earlierHeader = headerText(parts.earlier.get());
    const int target = parts.options.targetIndex;
    const QString refused = QStringLiteral("%1: the earlier output %2 %3: nothing was sent for it");
    const QByteArray variety = poHeaderField(earlierHeader, kVarietyField);
    if (variety.isEmpty()) {
        parts.notes.append(QStringLiteral("%1: the earlier output %2 names no variety; it is "
                                          "taken as %3, and named so from now on")
                               .arg(path, earlierPath, varietyName(target)));
    } else if (const std::optional<int> index = targetIndexOf(variety.toStdString());
               index != target) {
        return Failure{refused.arg(
            path, earlierPath,
            QStringLiteral("is in %1, not %2")
                .arg(index ? varietyName(*index)
                           : QStringLiteral("the variety \"%1\"").arg(QString::fromUtf8(variety)),
                     varietyName(target)))};
    }
    const QString package = packageName(
        QString::fromUtf8(poHeaderField(headerText(parts.file.get()), "Project-Id-Version")));
    const QString earlierPackage =
        packageName(QString::fromUtf8(poHeaderField(earlierHeader, "Project-Id-Version")));
    if (!package.isEmpty() && !earlierPackage.isEmpty() &&
        package.compare(earlierPackage, Qt::CaseInsensitive) != 0)
        return Failure{refused.arg(
            path, earlierPath,
            QStringLiteral("is the translation of %1, not of %2").arg(earlierPackage, package))};
    // Programs of one project share a name; their catalogues share few msgids.
    QSet<QByteArray> keys;
    for (po_message_t message : poMessages(parts.file.get())) {
        if (!po_message_is_obsolete(message))
            keys.insert(poEntryKey(message));
    }
    int entries = 0, shared = 0;
    for (po_message_t message : poMessages(parts.earlier.get())) {
        if (po_message_is_obsolete(message) || hasHeaderKey(message))
            continue;
        ++entries;
        shared += keys.contains(poEntryKey(message)) ? 1 : 0;
    }
    if (2 * shared < entries)
        return Failure{refused.arg(path, earlierPath,
                                   QStringLiteral("shares only %1 of its %2 entries with it, "
                                                  "and is another catalogue's")
                                       .arg(shared)
                                       .arg(entries))};
    return Done{};
}

// Gives `message` the translation of the earlier entry `from`, and plans
// what its French asks for: nothing while the French is the one the
// Corsican was made from; else the entry is fuzzy, with the French before
// shown, and is sent again unless a person changed its Corsican. With
// `close`, `from` is another msgid close to this one, carried across as
// msgmerge carries it: fuzzy, with the msgid before shown.
void carry(PoDocument::Parts& parts, po_message_t message, po_message_t from, bool close) {
    const std::optional<QStringList> french = frenchOf(message, parts);
    adoptPoTranslation(message, from);
    if (close) {
        // A fuzzy lender that shows its own msgid before passes that on, as
        // msgmerge does: it is what its translation was made from.
        const bool passedOn = po_message_is_fuzzy(from) && po_message_prev_msgid(from);
        po_message_set_prev_msgctxt(message, passedOn ? po_message_prev_msgctxt(from)
                                                      : po_message_msgctxt(from));
        po_message_set_prev_msgid(message,
                                  passedOn ? po_message_prev_msgid(from) : po_message_msgid(from));
        po_message_set_prev_msgid_plural(message, passedOn ? po_message_prev_msgid_plural(from)
                                                           : po_message_msgid_plural(from));
        po_message_set_fuzzy(message, 1);
    }
    const std::optional<FrenchRecord> record = recordOf(message);
    if (!french) {
        ++parts.kept;
        return;
    }
    if (!record) {
        // Made before the French was kept, or by a person: from now on, a
        // change of its French is seen.
        setRecord(message, FrenchRecord{kNotTheMachines, *french, {}});
        ++parts.kept;
        return;
    }
    if (record->french == *french) {
        // Once a person has seen the change, the French before goes.
        if (!record->was.isEmpty() && !po_message_is_fuzzy(message))
            setRecord(message, FrenchRecord{record->mark, record->french, {}});
        ++parts.kept;
        return;
    }
    po_message_set_fuzzy(message, 1);
    // The earlier entry's own forms: an entry that gained a plural has one
    // more now.
    if (record->mark == machineMark(poTranslations(from))) {
        parts.plans.push_back({message, *french, record->french, true});
        return;
    }
    setRecord(message, FrenchRecord{record->mark, *french, record->french});
    ++parts.kept;
}

// Plans each entry of the input: a translation carried over from the earlier
// output, texts to send, or nothing.
void planEntries(PoDocument::Parts& parts) {
    po_file_t earlier = parts.earlier.get();
    QHash<QByteArray, po_message_t> unused =
        earlier ? entriesByKey(earlier) : QHash<QByteArray, po_message_t>();
    std::vector<po_message_t> unmatched;
    for (po_message_t message : poMessages(parts.file.get())) {
        if (isPoHeader(message))
            continue;
        // The msgid before is ours to show, when this run carries a close
        // msgid's translation across; the French team's means nothing here.
        po_message_set_prev_msgctxt(message, nullptr);
        po_message_set_prev_msgid(message, nullptr);
        po_message_set_prev_msgid_plural(message, nullptr);
        if (const po_message_t reviewed = unused.take(poEntryKey(message)))
            carry(parts, message, reviewed, false);
        else
            unmatched.push_back(message);
    }
    // What msgmerge would carry across to a msgid changed a little: any
    // earlier entry whose first form holds a translation, obsolete, fuzzy or
    // taken by another entry already.
    std::vector<po_message_t> lenders;
    std::vector<MsgidCandidate> candidates;
    for (po_message_t message : earlier ? poMessages(earlier) : std::vector<po_message_t>()) {
        const std::vector<QByteArray> forms = poTranslations(message);
        if (!hasHeaderKey(message) && !forms.empty() && !forms.front().isEmpty()) {
            lenders.push_back(message);
            const char* context = po_message_msgctxt(message);
            candidates.push_back({context ? std::optional<QByteArray>(context) : std::nullopt,
                                  QByteArray(po_message_msgid(message))});
        }
    }
    for (po_message_t message : unmatched) {
        const char* context = po_message_msgctxt(message);
        const std::optional<size_t> close =
            po_message_is_obsolete(message) || lenders.empty()
                ? std::nullopt
                : closestEarlierEntry(context ? std::optional<QByteArray>(context) : std::nullopt,
                                      QByteArray(po_message_msgid(message)), candidates);
        if (close) {
            const po_message_t lender = lenders[*close];
            carry(parts, message, lender, true);
            if (unused.value(poEntryKey(lender)) == lender)
                unused.remove(poEntryKey(lender));
        } else if (const std::optional<QStringList> french = frenchOf(message, parts)) {
            parts.plans.push_back({message, *french, {}, false});
        } else if (parts.source == PoSource::Msgstr) {
            clearPoTranslation(message); // its French must not stay
        }
    }
    // Entries no longer in the input stay as obsolete ones, as msgmerge keeps
    // them, in the order of the earlier file.
    if (!earlier || unused.isEmpty())
        return;
    const PoIterator end(po_message_iterator(parts.file.get(), nullptr));
    while (po_next_message(end.get())) {
    }
    for (po_message_t message : poMessages(earlier)) {
        if (unused.value(poEntryKey(message)) == message)
            po_message_insert(end.get(), obsoleteCopy(message));
    }
}

[[nodiscard]] QByteArray withField(const QByteArray& header, const char* field,
                                   const QByteArray& value) {
    const PoString changed(po_header_set_field(header.constData(), field, value.constData()));
    return QByteArray(changed.get());
}

// The header comment of a new Corsican catalogue, in place of the French
// team's.
[[nodiscard]] QByteArray newHeaderComment(const QString& package, int targetIndex) {
    const QString program = package.isEmpty() ? QStringLiteral("PACKAGE") : package;
    return QStringLiteral("Corsican (%1) translation of %2.\n"
                          "This file is distributed under the same license as the %2 package.\n"
                          "Translated by machine with Velunio, for a person to review.\n")
        .arg(varietyName(targetIndex), program)
        .toUtf8();
}

// The header of the Corsican catalogue. A new one names the variety and
// whoever translates; an earlier output's keeps its translator, its team and
// its comment, a reviewer's own, and takes from the input what names the
// program and its template.
void makeHeaderCorsican(PoDocument::Parts& parts) {
    po_file_t file = parts.file.get();
    const po_message_t earlier = parts.earlier ? headerOf(parts.earlier.get()) : nullptr;
    const QByteArray input = headerText(file);
    QByteArray header;
    QByteArray comment;
    if (earlier) {
        header = po_message_msgstr(earlier);
        for (const char* field :
             {"Project-Id-Version", "POT-Creation-Date", "Report-Msgid-Bugs-To"}) {
            if (const QByteArray value = poHeaderField(input, field); !value.isEmpty())
                header = withField(header, field, value);
        }
        comment = orEmpty(po_message_comments(earlier));
    } else {
        // One line: a line break would start another header field.
        const QString translator = parts.options.translator.simplified();
        header = withField(input, "Last-Translator",
                           translator.isEmpty() ? QByteArray("FULL NAME <EMAIL@ADDRESS>")
                                                : translator.toUtf8());
        header = withField(
            header, "Language-Team",
            QStringLiteral("Corsican (%1)").arg(varietyName(parts.options.targetIndex)).toUtf8());
        comment = newHeaderComment(
            packageName(QString::fromUtf8(poHeaderField(input, "Project-Id-Version"))),
            parts.options.targetIndex);
    }
    header =
        withField(corsicanPoHeader(header), kVarietyField, varietyCode(parts.options.targetIndex));
    po_message_t target = headerOf(file);
    if (!target) {
        // A header made obsolete holds the key a new one would take: it comes
        // back instead.
        for (po_message_t message : poMessages(file)) {
            if (hasHeaderKey(message)) {
                po_message_set_obsolete(message, 0);
                target = message;
                break;
            }
        }
    }
    if (!target) {
        target = po_message_create();
        po_message_set_msgid(target, "");
        const PoIterator start(po_message_iterator(file, nullptr));
        po_message_insert(start.get(), target);
    }
    po_message_set_msgstr(target, header.constData());
    po_message_set_comments(target, comment.constData());
    // A fuzzy header leaves its charset and plural forms out of the .mo.
    po_message_set_fuzzy(target, 0);
}

} // namespace

PoDocument::PoDocument(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
PoDocument::~PoDocument() = default;
PoDocument::PoDocument(PoDocument&&) noexcept = default;
PoDocument& PoDocument::operator=(PoDocument&&) noexcept = default;

Result<PoDocument> PoDocument::read(const QString& path, const PoOptions& options,
                                    const std::optional<QString>& earlierOutput) {
    auto parts = std::make_unique<Parts>();
    parts->options = options;
    Result<PoFile> file = readCatalogue(path);
    if (!file)
        return file.failure();
    parts->file = std::move(file).value();
    const Result<PoSource> source = frenchSource(parts->file.get(), path, options);
    if (!source)
        return source.failure();
    parts->source = *source;
    if (parts->source == PoSource::Msgstr) {
        const Result<FormsByMeaning> forms =
            formsByMeaning(poHeaderField(headerText(parts->file.get()), "Plural-Forms"));
        if (!forms)
            return Failure{QStringLiteral("%1: its plural forms cannot be told apart: %2; "
                                          "nothing was sent")
                               .arg(path, forms.message())};
        parts->forms = *forms;
    }
    if (earlierOutput && QFileInfo::exists(*earlierOutput)) {
        Result<PoFile> earlier = readCatalogue(*earlierOutput);
        if (!earlier)
            return earlier.failure();
        parts->earlier = std::move(earlier).value();
        if (const Status same = checkEarlierOutput(*parts, path, *earlierOutput); !same)
            return same.failure();
    }
    planEntries(*parts);
    makeHeaderCorsican(*parts);
    for (const Plan& plan : parts->plans) {
        for (const QString& french : plan.french) {
            const QString words = withoutLineFeeds(french);
            if (!words.isEmpty())
                parts->texts.append(words);
        }
    }
    return PoDocument(std::move(parts));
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

const QStringList& PoDocument::notes() const {
    return parts_->notes;
}

namespace {

// The translation of one French form, its line ends put back; none when its
// text got no translation.
[[nodiscard]] std::optional<QByteArray> translated(const QString& french,
                                                   const Translations& translations) {
    const QString words = withoutLineFeeds(french);
    if (words.isEmpty())
        return french.toUtf8();
    const auto found = translations.constFind(words);
    if (found == translations.constEnd())
        return std::nullopt;
    return withLineFeedsOf(french, found->text).toUtf8();
}

// What is wrong with the Corsican of a planned entry: what gettext's checks
// find, and any printf directive of the French it lost. An entry that does
// not say it is a format string keeps the directives its msgid holds too.
[[nodiscard]] std::vector<QString> problemsOf(po_file_t file, const Plan& plan,
                                              const std::vector<QByteArray>& corsican) {
    std::vector<QString> problems = poMessageProblems(file, plan.message);
    if (!problems.empty())
        return problems; // gettext's words say it of a format string
    const bool format = po_message_is_format(plan.message, "c-format");
    QStringList lost;
    for (qsizetype form = 0; form < plan.french.size(); ++form) {
        const QString msgid = QString::fromUtf8(form > 0 && hasPlural(plan.message)
                                                    ? po_message_msgid_plural(plan.message)
                                                    : po_message_msgid(plan.message));
        for (const QString& directive :
             missingDirectives(plan.french[form], QString::fromUtf8(corsican[size_t(form)]),
                               format ? std::nullopt : std::optional<QStringView>(msgid))) {
            if (!lost.contains(directive))
                lost.append(directive);
        }
    }
    if (!lost.isEmpty())
        problems.push_back(
            QStringLiteral("its translation lost the directives %1").arg(lost.join(u' ')));
    return problems;
}

// The catalogue written after its header: what tells whether a run changed
// any entry.
[[nodiscard]] QByteArrayView entriesPart(const QByteArray& bytes) {
    const qsizetype header = bytes.indexOf("msgid \"\"\n");
    if (header < 0)
        return bytes;
    const qsizetype end = bytes.indexOf("\n\n", header);
    return end < 0 ? QByteArrayView() : QByteArrayView(bytes).sliced(end + 2);
}

// gettext's form of a revision date: "2026-12-18 09:30+0100".
[[nodiscard]] QByteArray revisionDate(const QDateTime& when) {
    const int offset = when.offsetFromUtc() / 60;
    return (when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
            (offset < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
            QStringLiteral("%1%2")
                .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0')))
        .toLatin1();
}

} // namespace

Result<QByteArray> PoDocument::write(const Translations& translations,
                                     std::vector<Failure>& problems) {
    for (const Plan& plan : parts_->plans) {
        std::vector<QByteArray> corsican;
        bool complete = true;
        for (const QString& french : plan.french) {
            const std::optional<QByteArray> form = translated(french, translations);
            complete = complete && form.has_value();
            corsican.push_back(form.value_or(QByteArray()));
        }
        if (!complete) {
            if (plan.carried)
                continue;
            clearPoTranslation(plan.message);
            setRecord(plan.message, std::nullopt);
            continue;
        }
        setPoTranslations(plan.message, corsican);
        setRecord(plan.message, FrenchRecord{machineMark(corsican), plan.french, plan.was});
        const std::vector<QString> broken = problemsOf(parts_->file.get(), plan, corsican);
        po_message_set_fuzzy(plan.message,
                             parts_->options.markFuzzy || !plan.was.isEmpty() || !broken.empty());
        for (const QString& why : broken)
            problems.push_back(Failure{
                QStringLiteral("entry %1 kept fuzzy: %2").arg(shownPoEntry(plan.message), why)});
    }
    parts_->plans.clear();
    Result<QByteArray> bytes = poFileBytes(parts_->file.get());
    if (!bytes)
        return bytes;
    // A run that changed no entry writes the same bytes as before.
    if (parts_->earlier) {
        const Result<QByteArray> before = poFileBytes(parts_->earlier.get());
        if (before && entriesPart(*bytes) == entriesPart(*before))
            return bytes;
    }
    const po_message_t header = headerOf(parts_->file.get());
    if (!header)
        return bytes;
    const QDateTime now =
        parts_->options.now.isValid() ? parts_->options.now : QDateTime::currentDateTime();
    QByteArray stamped =
        withField(po_message_msgstr(header), "PO-Revision-Date", revisionDate(now));
    stamped = withField(stamped, "X-Generator", QByteArray("Velunio " VELUNIO_VERSION));
    po_message_set_msgstr(header, stamped.constData());
    return poFileBytes(parts_->file.get());
}

} // namespace velunio
