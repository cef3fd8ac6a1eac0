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

[[nodiscard]] QString foldKey(QStringView name) {
    return name.toString().toCaseFolded();
}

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

struct ParsedFile {
    QHash<QString, RawEntry> defaults; // by case-folded key name
    QString error;
};

[[nodiscard]] ParsedFile parseFile(QStringView text) {
    ParsedFile parsed;
    const auto fail = [&](int line, const QString& what) {
        parsed.error = atLine(line, what);
        return std::move(parsed);
    };
    enum class Section { None, Default, Other } section = Section::None;
    QHash<QString, int> otherSections; // name, first line
    QString ignoredValue;
    // The value that deeper lines continue. It may point into `defaults`,
    // which grows only after it has been reset.
    QString* value = nullptr;
    qsizetype valueIndent = 0;
    int emptyLinesInValue = 0;

    const QList<QStringView> lines = splitLines(text);
    for (int index = 0; index < lines.size(); ++index) {
        const int line = index + 1;
        qsizetype indent = 0;
        while (indent < lines[index].size() && isBlank(lines[index][indent]))
            ++indent;
        const QStringView content = trimBlanks(lines[index].sliced(indent));
        if (content.isEmpty()) {
            ++emptyLinesInValue;
            continue;
        }
        if (content.front() == u'#' || content.front() == u';')
            continue;
        if (value && indent > valueIndent) {
            value->append(QString(emptyLinesInValue + 1, u'\n'));
            value->append(content);
            emptyLinesInValue = 0;
            continue;
        }
        value = nullptr;

        const qsizetype close = content.front() == u'[' ? content.indexOf(u']') : -1;
        if (close > 1) {
            const QString name = content.sliced(1, close - 1).toString();
            if (name == u"DEFAULT") {
                section = Section::Default;
                continue;
            }
            if (const auto first = otherSections.constFind(name); first != otherSections.cend())
                return fail(
                    line,
                    QStringLiteral("a section given twice (first on line %1)").arg(first.value()));
            otherSections.insert(name, line);
            section = Section::Other;
            continue;
        }

        const auto separator = std::find_if(content.begin(), content.end(),
                                            [](QChar c) { return c == u'=' || c == u':'; });
        if (separator == content.end())
            return fail(line, QStringLiteral(
                                  "a line that is neither a section line, a key line, a comment, "
                                  "an empty line nor the continuation of a value"));
        const qsizetype at = separator - content.begin();
        const QStringView name = trimBlanks(content.first(at));
        if (name.isEmpty())
            return fail(line, QStringLiteral("an equals sign or colon with no key name before it"));
        if (section == Section::None)
            return fail(line, QStringLiteral("a key line before any section line"));
        QString entryValue = trimBlanks(content.sliced(at + 1)).toString();
        if (section == Section::Default) {
            const QString key = foldKey(name);
            if (const auto first = parsed.defaults.constFind(key); first != parsed.defaults.cend())
                return fail(line, QStringLiteral("a key given twice in DEFAULT (first on line %1)")
                                      .arg(first->line));
            value = &parsed.defaults.insert(key, RawEntry{std::move(entryValue), line})->value;
        } else {
            ignoredValue = std::move(entryValue);
            value = &ignoredValue;
        }
        valueIndent = indent;
        emptyLinesInValue = 0;
    }
    return parsed;
}

// Expands "%%" and "%(name)s" in values of DEFAULT. Each key is expanded once
// and remembered with the length of the longest chain of references below
// it, so a key met again need not be walked again.
class Expander {
  public:
    explicit Expander(const QHash<QString, RawEntry>& keys) : keys_(keys) {}

    [[nodiscard]] std::optional<QString> expand(const QString& key) {
        auto expanded = expandAt(key, 0);
        if (!expanded)
            return std::nullopt;
        return std::move(expanded->text);
    }

    // Why the last expansion failed.
    [[nodiscard]] const QString& error() const { return error_; }

  private:
    struct Expanded {
        QString text;
        int height = 0;
    };

    [[nodiscard]] std::nullopt_t fail(const QString& why) {
        error_ = why;
        return std::nullopt;
    }

    [[nodiscard]] std::nullopt_t failTooDeep() {
        return fail(QStringLiteral("refers through more than %1 levels of references")
                        .arg(kMaxReferenceDepth));
    }

    [[nodiscard]] std::optional<Expanded> expandAt(const QString& key, int depth) {
        if (const auto known = done_.constFind(key); known != done_.cend()) {
            if (depth + known->height > kMaxReferenceDepth)
                return failTooDeep();
            return *known;
        }
        if (inProgress_.contains(key))
            return fail(QStringLiteral("refers to itself through a chain of references"));
        if (depth > kMaxReferenceDepth)
            return failTooDeep();
        inProgress_.insert(key);

        const QStringView raw = keys_.find(key)->value;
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
                result.text += u'%';
                pos = percent + 2;
                continue;
            }
            const qsizetype close = rest.startsWith(u'(') ? rest.indexOf(u')') : -1;
            if (close < 2 || close + 1 >= rest.size() || rest[close + 1] != u's')
                return fail(
                    QStringLiteral("holds a percent sign that is neither \"%%\" nor \"%(name)s\""));
            const QString name = foldKey(rest.sliced(1, close - 1));
            if (!keys_.contains(name))
                return fail(QStringLiteral("refers to a key missing from DEFAULT"));
            const auto referenced = expandAt(name, depth + 1);
            if (!referenced)
                return std::nullopt;
            result.text += referenced->text;
            result.height = std::max(result.height, referenced->height + 1);
            if (result.text.size() > budget_)
                return failTooLong();
            pos = percent + close + 3;
        }
        budget_ -= result.text.size();
        if (budget_ < 0)
            return failTooLong();
        inProgress_.remove(key);
        done_.insert(key, result);
        return result;
    }

    [[nodiscard]] std::nullopt_t failTooLong() {
        return fail(QStringLiteral("expands to more text than a preferences file can hold"));
    }

    const QHash<QString, RawEntry>& keys_;
    QHash<QString, Expanded> done_;
    QSet<QString> inProgress_;
    qsizetype budget_ = kExpansionBudget;
    QString error_;
};

} // namespace

Result<PreferenceValues> readPreferences(QByteArrayView fileBytes) {
    if (fileBytes.startsWith("\xEF\xBB\xBF"))
        return Failure{QStringLiteral("the file begins with a byte-order mark")};
    const std::optional<QString> text = strictUtf8(fileBytes);
    if (!text)
        return Failure{QStringLiteral("the file is not UTF-8 text")};

    const ParsedFile parsed = parseFile(*text);
    if (!parsed.error.isEmpty())
        return Failure{parsed.error};

    Expander expander(parsed.defaults);
    PreferenceValues values;
    QString error;
    const auto read = [&](const PreferenceKey& key, std::optional<QString>& into) {
        const QString name = foldKey(toQString(key.name));
        const auto entry = parsed.defaults.constFind(name);
        if (entry == parsed.defaults.cend())
            return true;
        into = expander.expand(name);
        if (!into)
            error = atLine(
                entry->line,
                QStringLiteral("the value of %1 %2").arg(toQString(key.name), expander.error()));
        return into.has_value();
    };
    if (!read(kInterfaceLanguageKey, values.interfaceLanguage) ||
        !read(kWritingModeKey, values.writingMode) ||
        !read(kTargetLanguageKey, values.targetLanguage) ||
        !read(kRapidapiKeyKey, values.rapidapiKey))
        return Failure{error};
    return values;
}

QByteArray writePreferences(const PreferencesToWrite& values, QByteArrayView lineEnd) {
    QByteArray bytes;
    const auto line = [&](const QString& text) {
        bytes.append(text.toUtf8());
        bytes.append(lineEnd);
    };
    const auto entry = [&](std::string_view name, QString value) {
        line(toQString(name).toLower() + QStringLiteral(" = ") +
             value.replace(QChar(u'%'), QStringLiteral("%%")));
    };
    line(QStringLiteral("[DEFAULT]"));
    entry(kInterfaceLanguageKey.name, values.interfaceLanguage);
    entry(kWritingModeKey.name, values.writingMode);
    entry(kSourceLanguageName, toQString(sourceCode()));
    entry(kTargetLanguageKey.name, values.targetLanguage);
    bytes.append(lineEnd);
    return bytes;
}

} // namespace velunio
