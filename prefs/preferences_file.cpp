// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/preferences_file.h"

#include "text/utf8.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <utility>

namespace velunio {
namespace {

// Turns the bytes of a preferences file into values, and chosen values back into bytes. Reading
// decodes the text, splits it into lines and feeds them in order to IniLines, which keeps the raw
// entries of DEFAULT; one Expander then resolves the percent signs of the keys asked for. The
// first failure ends the reading, so a caller gets either the values or one message. The Expander
// refers to the raw entries, which must outlive it. Writing doubles percent signs, which reading
// undoes.
constexpr int kMaxReferenceDepth = 10;
// What the expansions of one file may produce together: far beyond any real
// file, yet small enough that values referring to others many times over at
// every level cannot exhaust memory.
constexpr qsizetype kExpansionBudget = qsizetype(1) << 20;

[[nodiscard]] QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

[[nodiscard]] bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

[[nodiscard]] QStringView trimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Names in the file, names inside references and the names looked up all pass through here, so
// that they match whatever their case.
[[nodiscard]] QString foldKey(QStringView name) {
    return name.toString().toCaseFolded();
}

// A line feed, a carriage return or the pair of them ends one line. "a\r\nb\n" gives "a" and "b":
// a final line end adds no empty line. The views point into `text`, which must outlive them.
[[nodiscard]] QList<QStringView> splitLines(QStringView text) {
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            continue;
        lines.append(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

[[nodiscard]] QString atLine(int line, const QString& what) {
    return QStringLiteral("line %1: %2").arg(line).arg(what);
}

struct RawEntry {
    QString value; // before expansion
    int line = 0;
};

// The keys of DEFAULT by case-folded name.
using RawEntries = QHash<QString, RawEntry>;

// Takes INI text a line at a time into the raw values of DEFAULT.
class IniLines {
  public:
    IniLines() = default;
    IniLines(const IniLines&) = delete; // `value_` may point into `defaults_`
    IniLines& operator=(const IniLines&) = delete;

    // Fails, saying why the line is not valid, without its line number.
    [[nodiscard]] Status take(QStringView line, int number) {
        qsizetype indent = 0;
        while (indent < line.size() && isBlank(line[indent]))
            ++indent;
        const QStringView content = trimBlanks(line.sliced(indent));
        if (content.isEmpty()) {
            // Only counted for now: empty lines belong to the value if a deeper line follows, and
            // are dropped otherwise.
            ++emptyLinesInValue_;
            return Done{};
        }
        // Tested before the continuation, so a deeper comment line does not join the value, nor
        // does it end it. A # or ; further along a line stays part of the text.
        if (content.front() == u'#' || content.front() == u';')
            return Done{};
        // The lines "a = x", "" and "  y" give "x\n\ny": one line feed for the empty line and one
        // for the new line. With nothing after the equals sign, the value starts with a line feed.
        if (value_ && indent > valueIndent_) {
            value_->append(QString(emptyLinesInValue_ + 1, u'\n'));
            value_->append(content);
            emptyLinesInValue_ = 0;
            return Done{};
        }
        value_ = nullptr;
        // The name needs at least one character: "[]" has its bracket at 1 and goes on to
        // takeKey(). Text after the bracket is ignored.
        if (const qsizetype close = content.front() == u'[' ? content.indexOf(u']') : -1; close > 1)
            return takeSection(content.sliced(1, close - 1).toString(), number);
        return takeKey(content, indent, number);
    }

    [[nodiscard]] RawEntries defaults() && { return std::move(defaults_); }

  private:
    [[nodiscard]] Status takeSection(const QString& name, int number) {
        // DEFAULT may be opened several times and its keys gather in one hash, while other
        // sections may appear once. The case counts: "[default]" is another section.
        if (name == u"DEFAULT") {
            section_ = Section::Default;
            return Done{};
        }
        if (const auto first = otherSections_.constFind(name); first != otherSections_.cend())
            return Failure{
                QStringLiteral("a section given twice (first on line %1)").arg(first.value())};
        otherSections_.insert(name, number);
        section_ = Section::Other;
        return Done{};
    }

    [[nodiscard]] Status takeKey(QStringView content, qsizetype indent, int number) {
        // The first separator of either kind decides: "a:b=c" is key "a" with value "b=c".
        const auto separator = std::find_if(content.begin(), content.end(),
                                            [](QChar c) { return c == u'=' || c == u':'; });
        if (separator == content.end())
            return Failure{QStringLiteral(
                "a line that is neither a section line, a key line, a comment, an empty line nor "
                "the continuation of a value")};
        const qsizetype at = separator - content.begin();
        const QStringView name = trimBlanks(content.first(at));
        if (name.isEmpty())
            return Failure{QStringLiteral("an equals sign or colon with no key name before it")};
        if (section_ == Section::None)
            return Failure{QStringLiteral("a key line before any section line")};
        QString value = trimBlanks(content.sliced(at + 1)).toString();
        if (section_ == Section::Default) {
            const QString key = foldKey(name);
            if (const auto first = defaults_.constFind(key); first != defaults_.cend())
                return Failure{QStringLiteral("a key given twice in DEFAULT (first on line %1)")
                                   .arg(first->line)};
            value_ = &defaults_.insert(key, RawEntry{std::move(value), number})->value;
        } else {
            // Other sections still have to be well formed, and their values need a place for
            // deeper lines to go. Repeated keys are not looked for here.
            ignoredValue_ = std::move(value);
            value_ = &ignoredValue_;
        }
        // Deeper means deeper than the key line itself: a key indented by 2 is continued by lines
        // indented by 3 or more. A tab counts as one.
        valueIndent_ = indent;
        emptyLinesInValue_ = 0;
        return Done{};
    }

    enum class Section { None, Default, Other } section_ = Section::None;
    RawEntries defaults_;
    QHash<QString, int> otherSections_; // name, first line
    QString ignoredValue_;
    // The value that deeper lines continue. It may point into `defaults_`,
    // which grows only after it has been reset.
    QString* value_ = nullptr;
    qsizetype valueIndent_ = 0;
    int emptyLinesInValue_ = 0;
};

[[nodiscard]] Result<RawEntries> parseFile(QStringView text) {
    IniLines ini;
    const QList<QStringView> lines = splitLines(text);
    for (int index = 0; index < lines.size(); ++index) {
        if (const Status taken = ini.take(lines[index], index + 1); !taken)
            return Failure{atLine(index + 1, taken.message())};
    }
    return std::move(ini).defaults();
}

// Expands "%%" and "%(name)s" in values of DEFAULT. Each key is expanded once
// and remembered with the length of the longest chain of references below
// it, so a key met again need not be walked again. A failure says what the
// value does wrong, without naming the key.
class Expander {
  public:
    explicit Expander(const RawEntries& keys) : keys_(keys) {}

    [[nodiscard]] Result<QString> expand(const QString& key) {
        // After a failure the keys on the way stay in `inProgress_` and would look like a cycle,
        // so the expander is not to be used again. readPreferences() stops at the first failure.
        Result<Expanded> expanded = expandAt(key, 0);
        if (!expanded)
            return expanded.failure();
        return std::move(expanded->text);
    }

  private:
    struct Expanded {
        QString text;
        int height = 0;
    };

    [[nodiscard]] static Failure tooDeep() {
        return {QStringLiteral("refers through more than %1 levels of references")
                    .arg(kMaxReferenceDepth)};
    }

    [[nodiscard]] static Failure tooLong() {
        return {QStringLiteral("expands to more text than a preferences file can hold")};
    }

    [[nodiscard]] Result<Expanded> expandAt(const QString& key, int depth) {
        if (const auto known = done_.constFind(key); known != done_.cend()) {
            // A remembered key must still fit below this point: height 3 met at depth 8 would
            // reach 11 and fails. Without this, the outcome would depend on which key was expanded
            // first.
            if (depth + known->height > kMaxReferenceDepth)
                return tooDeep();
            return *known;
        }
        // A key is in here only while its own value is being expanded, so meeting it again means a
        // cycle. Two separate references to one key are fine, as the first has moved it to
        // `done_`.
        if (inProgress_.contains(key))
            return Failure{QStringLiteral("refers to itself through a chain of references")};
        // The value asked for is at depth 0, so ten references in a row pass and the eleventh
        // fails. This also bounds the recursion.
        if (depth > kMaxReferenceDepth)
            return tooDeep();
        inProgress_.insert(key);
        // The key must exist, as find() is not checked: valueOf() and addReferenced() look it up
        // before they come here.
        Result<Expanded> expanded = expandValue(keys_.find(key)->value, depth);
        if (!expanded)
            return expanded;
        // Each key pays once for its full expanded length, referenced text included. The budget is
        // shared by all keys expanded through this object.
        budget_ -= expanded->text.size();
        if (budget_ < 0)
            return tooLong();
        inProgress_.remove(key);
        done_.insert(key, *expanded);
        return expanded;
    }

    // `raw`, a value at `depth`, with its percent signs expanded.
    [[nodiscard]] Result<Expanded> expandValue(QStringView raw, int depth) {
        Expanded result;
        qsizetype pos = 0;
        while (pos < raw.size()) {
            const qsizetype percent = raw.indexOf(u'%', pos);
            if (percent < 0) {
                result.text += raw.sliced(pos);
                break;
            }
            result.text += raw.sliced(pos, percent - pos);
            const QStringView rest = raw.sliced(percent + 1);
            if (rest.startsWith(u'%')) {
                // Output is not scanned again, so "%%(a)s" gives the plain text "%(a)s".
                result.text += u'%';
                pos = percent + 2;
                continue;
            }
            // For "%(ab)s", `rest` is "(ab)s" and `close` is 3: the name is the 2 characters from
            // 1, the s is at 4, and `pos` moves on by 6. A `close` below 2 means no bracket pair
            // or an empty name.
            const qsizetype close = rest.startsWith(u'(') ? rest.indexOf(u')') : -1;
            if (close < 2 || close + 1 >= rest.size() || rest[close + 1] != u's')
                return Failure{
                    QStringLiteral("holds a percent sign that is neither \"%%\" nor \"%(name)s\"")};
            if (const Status added = addReferenced(rest.sliced(1, close - 1), depth, result);
                !added)
                return added.failure();
            pos = percent + close + 3;
        }
        return result;
    }

    // Adds the expanded value of key `name` to `result`, a value at `depth`.
    [[nodiscard]] Status addReferenced(QStringView name, int depth, Expanded& result) {
        const QString key = foldKey(name);
        if (!keys_.contains(key))
            return Failure{QStringLiteral("refers to a key missing from DEFAULT")};
        const Result<Expanded> referenced = expandAt(key, depth + 1);
        if (!referenced)
            return referenced.failure();
        result.text += referenced->text;
        // A value without references has height 0. If a refers to b and b to c, then c has 0, b 1
        // and a 2; of several references the tallest counts.
        result.height = std::max(result.height, referenced->height + 1);
        // Checked after each reference, since a value repeating a long one many times would
        // otherwise be built in full before expandAt() charges it.
        if (result.text.size() > budget_)
            return tooLong();
        return Done{};
    }

    const RawEntries& keys_;
    QHash<QString, Expanded> done_;
    QSet<QString> inProgress_;
    qsizetype budget_ = kExpansionBudget;
};

// The expanded value of `key`, none when DEFAULT lacks it. A failure names
// the key and its line.
[[nodiscard]] Result<std::optional<QString>>
valueOf(const PreferenceKey& key, const RawEntries& defaults, Expander& expander) {
    const QString name = foldKey(toQString(key.name));
    const auto entry = defaults.constFind(name);
    if (entry == defaults.cend())
        return std::optional<QString>();
    Result<QString> value = expander.expand(name);
    if (!value)
        return Failure{
            // The line is that of the key asked for, even when the fault is in a value it refers
            // to.
            atLine(entry->line,
                   QStringLiteral("the value of %1 %2").arg(toQString(key.name), value.message()))};
    return std::optional<QString>(std::move(value).value());
}

} // namespace

Result<PreferenceValues> readPreferences(QByteArrayView fileBytes) {
    // The mark is itself valid UTF-8, so decoding alone would not report it.
    if (fileBytes.startsWith("\xEF\xBB\xBF"))
        return Failure{QStringLiteral("the file begins with a byte-order mark")};
    const std::optional<QString> text = strictUtf8(fileBytes);
    if (!text)
        return Failure{QStringLiteral("the file is not UTF-8 text")};
    const Result<RawEntries> defaults = parseFile(*text);
    if (!defaults)
        return defaults.failure();

    Expander expander(*defaults);
    PreferenceValues values;
    // Only these keys are expanded: a stray percent sign in another key of DEFAULT matters only if
    // one of them refers to it. A key that is absent leaves its value empty for the caller to
    // settle.
    for (const auto& [key, into] : {std::pair{&kInterfaceLanguageKey, &values.interfaceLanguage},
                                    std::pair{&kWritingModeKey, &values.writingMode},
                                    std::pair{&kTargetLanguageKey, &values.targetLanguage},
                                    std::pair{&kRapidapiKeyKey, &values.rapidapiKey}}) {
        Result<std::optional<QString>> value = valueOf(*key, *defaults, expander);
        if (!value)
            return value.failure();
        *into = std::move(value).value();
    }
    return values;
}

QByteArray writePreferences(const PreferencesToWrite& values, QByteArrayView lineEnd) {
    QByteArray bytes;
    const auto line = [&](const QString& text) {
        bytes.append(text.toUtf8());
        bytes.append(lineEnd);
    };
    const auto entry = [&](std::string_view name, QString value) {
        // Doubling keeps a percent sign from being read as a reference: "50%" is written as "50%%"
        // and read back as "50%".
        line(toQString(name).toLower() + QStringLiteral(" = ") +
             value.replace(QChar(u'%'), QStringLiteral("%%")));
    };
    line(QStringLiteral("[DEFAULT]"));
    entry(kInterfaceLanguageKey.name, values.interfaceLanguage);
    entry(kWritingModeKey.name, values.writingMode);
    // Comes from sourceCode(), not from the caller, and readPreferences() does not return it. The
    // RapidapiKey is not written at all.
    entry(kSourceLanguageName, toQString(sourceCode()));
    entry(kTargetLanguageKey.name, values.targetLanguage);
    bytes.append(lineEnd);
    return bytes;
}

} // namespace velunio
