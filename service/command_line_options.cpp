// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/command_line_options.h"

#include "lang/codes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <string_view>

namespace velunio {
namespace {

// Turns the program's arguments into one checked CommandLine, or into a failure whose message
// names the offending argument. A single "--help" or "--version" is settled first; anything else
// is gathered argument by argument into a Given, which holds text and flags without judging them
// together. parseCommandLine() then checks how the options combine, turns target and route into
// their typed values and looks for clashing output names. The naming helpers at the end serve
// messages and output files, and the clash check relies on the same file name helper.
[[nodiscard]] QString shown(std::string_view argument) {
    return QFile::decodeName(QByteArray(argument.data(), qsizetype(argument.size())));
}

// The value must equal a whole name or a whole code, letter case aside; a prefix is not enough.
// The result is the index into lsTargetLanguage, so that table's order matters to whoever uses it.
[[nodiscard]] std::optional<int> targetNamed(const QString& value) {
    for (int index = 0; index < kTargetCount; ++index) {
        const auto& [name, code] = lsTargetLanguage[size_t(index)];
        if (value.compare(QString::fromUtf8(name.data(), qsizetype(name.size())),
                          Qt::CaseInsensitive) == 0 ||
            value.compare(QString::fromUtf8(code.data(), qsizetype(code.size())),
                          Qt::CaseInsensitive) == 0)
            return index;
    }
    return std::nullopt;
}

// The options that take a value, and where each goes.
struct Given {
    std::optional<QString> target, route, outputDir;
    bool translate = false;
    bool failFast = false;
    bool helpOrVersion = false;
    // Kept only for the message when "--translate" is missing: it names the option the user gave
    // first.
    std::optional<QString> firstTranslateOption;
    QStringList inputs;
};

[[nodiscard]] Status setOnce(std::optional<QString>& slot, const QString& option,
                             const QString& value) {
    if (slot)
        return Failure{QStringLiteral("option '%1' given twice").arg(option)};
    slot = value;
    return Done{};
}

// Fails at the first bad argument, from left to right. Rules that need the whole line, such as
// options without "--translate", are left to parseCommandLine().
[[nodiscard]] Result<Given> readArguments(std::span<const char* const> arguments) {
    Given given;
    bool optionsEnded = false;
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        // A lone "-" begins with a dash and yet is an input, so it is tested before the options.
        // After "--" everything is an input, even "--target" or a second "--".
        if (optionsEnded || argument == kStandardInput || !argument.starts_with('-')) {
            given.inputs.append(shown(argument));
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Only the first '=' splits: "--output-dir=a=b" gives the name "--output-dir" and the
        // value "a=b". Without '=', find() returns npos and substr() yields the whole argument.
        const size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const std::optional<QString> inlineValue =
            equals == std::string_view::npos
                ? std::nullopt
                : std::optional<QString>(shown(argument.substr(equals + 1)));
        const QString option = shown(name);
        const bool takesValue = name == "--target" || name == "--route" || name == "--output-dir";
        const bool isFlag = name == "--translate" || name == "--fail-fast" || name == "--help" ||
                            name == "--version";
        if (!takesValue && !isFlag)
            return Failure{QStringLiteral("unknown argument '%1'").arg(shown(argument))};
        if (isFlag) {
            if (inlineValue)
                return Failure{QStringLiteral("option '%1' takes no value").arg(option)};
            // Repeating "--translate" is harmless, as it only sets the flag again.
            if (name == "--translate")
                given.translate = true;
            else if (name == "--fail-fast") {
                if (given.failFast)
                    return Failure{QStringLiteral("option '%1' given twice").arg(option)};
                given.failFast = true;
                given.firstTranslateOption = given.firstTranslateOption.value_or(option);
            } else
                given.helpOrVersion = true;
            continue;
        }
        // The next argument is taken whatever it begins with, so "--output-dir -x" gives "-x";
        // ++at keeps the loop from reading it again as an argument of its own. "--target=", an
        // empty next argument and no next argument all leave the value empty and fail below.
        QString value;
        if (inlineValue)
            value = *inlineValue;
        else if (at + 1 < arguments.size())
            value = shown(arguments[++at]);
        if (value.isEmpty())
            return Failure{QStringLiteral("option '%1' needs a value").arg(option)};
        // value_or() keeps the earlier name once there is one: after "--route direct --target CIS"
        // it is still "--route".
        given.firstTranslateOption = given.firstTranslateOption.value_or(option);
        std::optional<QString>& slot = name == "--target"  ? given.target
                                       : name == "--route" ? given.route
                                                           : given.outputDir;
        if (const Status once = setOnce(slot, option, value); !once)
            return once.failure();
    }
    return given;
}

} // namespace

QString outputFileName(const QString& input) {
    // The text alone decides, so "-" means standard input even after "--", while "./-" names a
    // file called "-".
    if (input == QLatin1String(kStandardInput))
        return QStringLiteral("stdin.txt");
    return QFileInfo(input).fileName();
}

QString shownInput(const QString& input) {
    if (input == QLatin1String(kStandardInput))
        return QStringLiteral("standard input");
    return QDir::toNativeSeparators(input);
}

QString progressLine(int position, int count, const QString& input) {
    return QStringLiteral("%1/%2 %3").arg(position).arg(count).arg(shownInput(input));
}

Result<CommandLine> parseCommandLine(std::span<const char* const> arguments) {
    if (arguments.empty())
        return CommandLine{};
    if (arguments.size() == 1 && std::string_view(arguments[0]) == "--help")
        return CommandLine{.action = Action::Help, .translate = {}};
    if (arguments.size() == 1 && std::string_view(arguments[0]) == "--version")
        return CommandLine{.action = Action::Version, .translate = {}};
    Result<Given> read = readArguments(arguments);
    if (!read)
        return read.failure();
    Given& given = *read;
    // Reached when either option comes with other arguments or is repeated, since the lone forms
    // have returned above. An error found while reading the arguments is reported before this one.
    if (given.helpOrVersion)
        return Failure{QStringLiteral("--help and --version stand alone: one argument at most")};
    if (!given.translate) {
        // Without "--translate" a plain file name has no meaning, so it is reported as unknown,
        // ahead of any option that was also given.
        if (!given.inputs.isEmpty())
            return Failure{QStringLiteral("unknown argument '%1'").arg(given.inputs.constFirst())};
        return Failure{QStringLiteral("option '%1' goes with --translate")
                           .arg(given.firstTranslateOption.value_or(QString()))};
    }

    CommandLine line{.action = Action::Translate, .translate = {}};
    TranslateOptions& options = line.translate;
    options.inputs =
        given.inputs.isEmpty() ? QStringList{QLatin1String(kStandardInput)} : given.inputs;
    options.failFast = given.failFast;
    if (given.target) {
        // Left empty when no target is given, which is distinct from index 0, the first target.
        options.targetIndex = targetNamed(*given.target);
        if (!options.targetIndex)
            return Failure{QStringLiteral("unknown target '%1': cismuntincu, sartinesu or taravesu "
                                          "(or CIS, SAR, TAR)")
                               .arg(*given.target)};
    }
    if (given.route) {
        if (given.route->compare(QLatin1String("marketplace"), Qt::CaseInsensitive) == 0)
            options.route = Route::Marketplace;
        else if (given.route->compare(QLatin1String("direct"), Qt::CaseInsensitive) == 0)
            options.route = Route::Direct;
        else
            return Failure{
                QStringLiteral("unknown route '%1': marketplace or direct").arg(*given.route)};
    }
    options.outputDir = given.outputDir;
    if (options.outputDir) {
        // Two translations written under one name: the second would replace
        // the first without a word.
        QSet<QString> names;
        for (const QString& input : std::as_const(options.inputs)) {
            const QString name = outputFileName(input);
            // "a/x.txt" and "b/x.txt" clash here, as do one file given twice and "-" beside
            // "notes/stdin.txt". Without an output folder the same inputs are accepted.
            if (names.contains(name))
                return Failure{QStringLiteral("two inputs would be written to the same file "
                                              "\"%1\" in the output folder")
                                   .arg(name)};
            names.insert(name);
        }
    }
    return line;
}

} // namespace velunio
