// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line_options.h"

#include "app/input_names.h"
#include "lang/codes.h"

#include <QFile>
#include <QSet>
#include <QString>

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace velunio {
namespace {

// Turns the program's arguments into a CommandLine, and writes the help from the same table,
// kOptions. parseCommandLine() works in two passes: readArguments() sorts the arguments into
// options and inputs, checking names and the presence of values, then translateOptions() runs each
// given option's setter, which checks the value itself. An option is known throughout by the
// address of its row in kOptions. A step that fails returns a Failure with the message for the
// user, and the first one ends the parsing.
[[nodiscard]] QByteArray bytesOf(std::string_view argument) {
    return QByteArray(argument.data(), qsizetype(argument.size()));
}

// An argument as the user typed it, for a message.
[[nodiscard]] QString decodedArgument(std::string_view argument) {
    return QFile::decodeName(bytesOf(argument));
}

// Gives the index in lsTargetLanguage of the row whose name or code is `value`, in any letter
// case, or nothing when no row matches.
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

// How an option that goes with --translate takes its value (empty for one
// that takes none) into the translation's options.
using SetOption = Status (*)(const QByteArray& value, TranslateOptions& options);

// "all" sets allTargets and leaves targetIndex empty. An unknown name leaves targetIndex empty
// too, but the failure makes translateOptions() drop the options altogether.
Status setTarget(const QByteArray& value, TranslateOptions& options) {
    const QString target = QFile::decodeName(value);
    if (target.compare(u"all", Qt::CaseInsensitive) == 0) {
        options.allTargets = true;
        return Done{};
    }
    options.targetIndex = targetNamed(target);
    if (!options.targetIndex)
        return Failure{QStringLiteral("unknown target '%1': cismuntincu, sartinesu or taravesu "
                                      "(or CIS, SAR, TAR), or all")
                           .arg(target)};
    return Done{};
}

// Sets `into` to the choice that `value` names in any letter case, or fails
// with `unknown`, whose %1 is the value as given.
template <typename Choice, typename Into>
[[nodiscard]] Status setChoice(const QByteArray& value, Into& into,
                               std::initializer_list<std::pair<const char*, Choice>> choices,
                               const QString& unknown) {
    // The first matching name wins; without a match `into` keeps what it had.
    for (const auto& [name, choice] : choices) {
        if (value.compare(name, Qt::CaseInsensitive) == 0) {
            into = choice;
            return Done{};
        }
    }
    return Failure{unknown.arg(QFile::decodeName(value))};
}

// The choice's type is written out here, as in the other calls of setChoice(), because it cannot
// be deduced from a nested braced list. The field's type is a parameter of its own, so it need
// only accept the choice by assignment.
Status setRoute(const QByteArray& value, TranslateOptions& options) {
    return setChoice<Route>(value, options.route,
                            {{"marketplace", Route::Marketplace}, {"direct", Route::Direct}},
                            QStringLiteral("unknown route '%1': marketplace or direct"));
}

Status setOutputDir(const QByteArray& value, TranslateOptions& options) {
    options.outputDir = value;
    return Done{};
}

Status setFailFast(const QByteArray&, TranslateOptions& options) {
    options.failFast = true;
    return Done{};
}

// With no --format, options.format keeps its default and formatOf() goes by each input's name.
Status setFormat(const QByteArray& value, TranslateOptions& options) {
    return setChoice<DocumentFormat>(value, options.format,
                                     {{"po", DocumentFormat::Po},
                                      {"srt", DocumentFormat::Subtitles},
                                      {"text", DocumentFormat::Text}},
                                     QStringLiteral("unknown format '%1': po, srt or text"));
}

Status setPoSource(const QByteArray& value, TranslateOptions& options) {
    return setChoice<PoSource>(
        value, options.poSource, {{"msgid", PoSource::Msgid}, {"msgstr", PoSource::Msgstr}},
        QStringLiteral("unknown place '%1' for a catalogue's French: msgid or msgstr"));
}

// The option is a negative one, so giving it turns markFuzzy off.
Status setNoFuzzy(const QByteArray&, TranslateOptions& options) {
    options.markFuzzy = false;
    return Done{};
}

Status setJobs(const QByteArray& value, TranslateOptions& options) {
    bool number = false;
    // toInt() clears `number` for text such as "8x" and for a number too large for an int, so both
    // get the same message as one out of range.
    const int jobs = value.toInt(&number);
    if (!number || jobs < 1 || jobs > kMaxJobs)
        return Failure{QStringLiteral("--jobs takes a number from 1 to %1, not '%2'")
                           .arg(kMaxJobs)
                           .arg(QFile::decodeName(value))};
    options.jobs = jobs;
    return Done{};
}

Status setYes(const QByteArray&, TranslateOptions& options) {
    options.yes = true;
    return Done{};
}

Status setStatistics(const QByteArray&, TranslateOptions& options) {
    options.statistics = true;
    return Done{};
}

// One option: how it is read, what it sets and how the help shows it. `set` is null for --help,
// --version and --translate, so once standsAlone() has ruled out the first two, a null `set` means
// --translate itself.
struct OptionRow {
    std::string_view name;
    std::string_view valueName; // empty: the option takes no value
    std::string_view help;      // for --help; its lines after the first go under the first
    // Help and Version stand alone; Translate for --translate and for every
    // option that goes with it.
    Action action;
    SetOption set = nullptr; // for the options that go with --translate
};

// Every option, in the order --help lists them, and in which the options of a
// translation are checked.
constexpr OptionRow kOptions[] = {
    {"--help", "", "show this help and exit", Action::Help},
    {"--version", "", "show the version and exit", Action::Version},
    {"--translate", "", "translate the FILEs without a window", Action::Translate},
    {"--target", "VARIETY",
     "cismuntincu, sartinesu or taravesu (or CIS, SAR, TAR),\n"
     "or all three; by default the saved preferences' target,\n"
     "else cismuntincu",
     Action::Translate, setTarget},
    {"--route", "ROUTE", "marketplace (the default, with the stored key) or direct",
     Action::Translate, setRoute},
    {"--output-dir", "DIR",
     "write each translation into DIR under its input's file\n"
     "name (stdin.txt for standard input), not to standard\n"
     "output; with --target all, one folder per variety in DIR",
     Action::Translate, setOutputDir},
    {"--fail-fast", "", "stop at the first input that fails", Action::Translate, setFailFast},
    {"--format", "FORMAT",
     "po, srt or text; by default by each FILE's extension:\n"
     ".po and .pot, .srt, and plain text for any other",
     Action::Translate, setFormat},
    {"--po-source", "FROM",
     "where a .po file's French is taken from: msgstr (its\n"
     "translations, the default for a French translation)\n"
     "or msgid",
     Action::Translate, setPoSource},
    {"--no-fuzzy", "", "leave the translations in a .po file unmarked, not fuzzy",
     Action::Translate, setNoFuzzy},
    {"--jobs", "N", "send at most N requests at once, 1 to 16 (4 by default)", Action::Translate,
     setJobs},
    {"--yes", "", "ask nothing before a run of more than 50 requests", Action::Translate, setYes},
    {"--statistics", "",
     "say for each output how many texts were translated, kept\n"
     "and failed, as a run on a terminal does",
     Action::Translate, setStatistics},
};

// The name must match whole and in the same letter case; abbreviations are not found. The pointer
// is into kOptions, so it stays valid and can be compared to tell options apart.
[[nodiscard]] const OptionRow* optionNamed(std::string_view name) {
    const auto row = std::ranges::find(kOptions, name, &OptionRow::name);
    return row == std::end(kOptions) ? nullptr : row;
}

[[nodiscard]] bool standsAlone(const OptionRow& row) {
    return row.action == Action::Help || row.action == Action::Version;
}

// What the arguments hold, before the options' values are looked at.
struct GivenArguments {
    // Set by --translate itself, not by the options that go with it.
    bool translate = false;
    // Set when either came with other arguments, or with a value; parseCommandLine() handles the
    // plain form earlier.
    bool helpOrVersion = false;
    // The options that go with --translate, in the order given, with their
    // values.
    std::vector<std::pair<const OptionRow*, QByteArray>> options;
    // The inputs as typed, in order; empty when none was named.
    QByteArrayList inputs;

    // Null when the option was not given. The pointer is into `options`, so adding to that list
    // may leave it dangling.
    [[nodiscard]] const QByteArray* valueOf(const OptionRow& row) const {
        for (const auto& [given, value] : options)
            if (given == &row)
                return &value;
        return nullptr;
    }
};

// Takes the option `argument` (with the arguments after it, from which its
// value may come) into `given`.
[[nodiscard]] Status readOption(std::span<const char* const> arguments, size_t& at,
                                GivenArguments& given) {
    const std::string_view argument = arguments[at];
    // For "--target=CIS" this is 8, which gives the name "--target" and the value "CIS". Without a
    // '=' it is npos, and substr() then takes the whole argument as the name.
    const size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const OptionRow* row = optionNamed(name);
    if (!row)
        return Failure{QStringLiteral("unknown argument '%1'").arg(decodedArgument(argument))};
    const QString option = decodedArgument(name);
    QByteArray value;
    if (row->valueName.empty()) {
        // Even "--yes=" is turned away, though nothing follows the sign.
        if (equals != std::string_view::npos)
            return Failure{QStringLiteral("option '%1' takes no value").arg(option)};
    } else {
        // The '=' form comes first, so that "--target=" does not take the next argument as its
        // value.
        if (equals != std::string_view::npos)
            value = bytesOf(argument.substr(equals + 1));
        else if (at + 1 < arguments.size())
            value = arguments[++at];
        // Catches the three ways to give none: nothing after the '=', no next argument, or an
        // empty one.
        if (value.isEmpty())
            return Failure{QStringLiteral("option '%1' needs a value").arg(option)};
    }
    // Has to come before the test of `set`, which is null for --help and --version as well.
    if (standsAlone(*row))
        given.helpOrVersion = true;
    else if (!row->set)
        given.translate = true;
    else if (given.valueOf(*row))
        return Failure{QStringLiteral("option '%1' given twice").arg(option)};
    else
        given.options.emplace_back(row, value);
    return Done{};
}

[[nodiscard]] Result<GivenArguments> readArguments(std::span<const char* const> arguments) {
    GivenArguments given;
    bool optionsEnded = false;
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        // A lone "-" is an input although it begins with a hyphen. optionsEnded is tested first,
        // so after "--" even "--help" or another "--" is an input.
        if (optionsEnded || argument == kStandardInput || !argument.starts_with('-')) {
            given.inputs.append(bytesOf(argument));
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // `at` is passed by reference and may come back one further on, past a value.
        if (const Status read = readOption(arguments, at, given); !read)
            return read.failure();
    }
    return given;
}

// Two translations written under one name: the second would replace the
// first without a word.
[[nodiscard]] Status checkOutputNames(const TranslateOptions& options) {
    // On standard output the translations follow one another, so equal names do no harm.
    if (!options.outputDir)
        return Done{};
    QSet<QByteArray> names;
    for (const QByteArray& input : options.inputs) {
        // The names are compared as they will be written, not as given: a/notes.txt and
        // b/notes.txt both become notes.txt. The format and the French's place count too, since
        // they can change the name.
        const QByteArray name =
            outputFileName(input, formatOf(input, options.format), options.poSource);
        if (names.contains(name))
            return Failure{QStringLiteral("two inputs would be written to the same file "
                                          "\"%1\" in the output folder")
                               .arg(QFile::decodeName(name))};
        names.insert(name);
    }
    return Done{};
}

// Makes the second pass, with defaults for what was not given. Without inputs, standard input is
// the one input.
[[nodiscard]] Result<TranslateOptions> translateOptions(const GivenArguments& given) {
    TranslateOptions options;
    options.inputs = given.inputs.isEmpty() ? QByteArrayList{kStandardInput} : given.inputs;
    // Goes by the table's order and not the user's, so "--jobs 0 --target x" fails on the target
    // first.
    for (const OptionRow& row : kOptions)
        if (const QByteArray* value = given.valueOf(row))
            if (const Status set = row.set(*value, options); !set)
                return set.failure();
    // Comes after the setters, because the output names depend on the folder, format and catalogue
    // options.
    if (const Status names = checkOutputNames(options); !names)
        return names.failure();
    return options;
}

// Gives "--target VARIETY", or "--yes" for an option without a value. Both the usage and the list
// use it, so they show an option alike.
[[nodiscard]] std::string shownWithValue(const OptionRow& row) {
    std::string shown(row.name);
    if (!row.valueName.empty())
        shown.append(" ").append(row.valueName);
    return shown;
}

} // namespace

Result<CommandLine> parseCommandLine(std::span<const char* const> arguments) {
    if (arguments.empty())
        return CommandLine{};
    // A lone --help or --version is settled here. Anything else goes on, so "--help=x" still gets
    // its message from readOption().
    if (const OptionRow* row = arguments.size() == 1 ? optionNamed(arguments[0]) : nullptr;
        row && standsAlone(*row))
        return CommandLine{.action = row->action, .translate = {}};
    // An unknown option or a missing value is reported before the checks below, which look at how
    // the arguments go together.
    Result<GivenArguments> read = readArguments(arguments);
    if (!read)
        return read.failure();
    const GivenArguments& given = *read;
    if (given.helpOrVersion)
        return Failure{QStringLiteral("--help and --version stand alone: one argument at most")};
    // Inputs and options mean something only with --translate. An input is named first, as an
    // unknown argument, and an option only when there is no input.
    if (!given.translate) {
        if (!given.inputs.isEmpty())
            return Failure{QStringLiteral("unknown argument '%1'")
                               .arg(QFile::decodeName(given.inputs.constFirst()))};
        return Failure{QStringLiteral("option '%1' goes with --translate")
                           .arg(given.options.empty()
                                    ? QString()
                                    : decodedArgument(given.options.front().first->name))};
    }
    Result<TranslateOptions> options = translateOptions(given);
    if (!options)
        return options.failure();
    return CommandLine{.action = Action::Translate, .translate = std::move(*options)};
}

// Builds the usage from kOptions: a line for the options that stand alone, then the --translate
// form, wrapped between words to 79 columns.
std::string usageLines() {
    constexpr std::string_view program = "tk-translate ";
    constexpr size_t lineWidth = 79;
    std::string alone, translation;
    std::vector<std::string> words;
    for (const OptionRow& row : kOptions) {
        if (standsAlone(row))
            alone.append(alone.empty() ? "" : " | ").append(row.name);
        else if (!row.set)
            translation.append(program).append(row.name);
        else
            words.push_back("[" + shownWithValue(row) + "]");
    }
    words.insert(words.end(), {"[--]", "[FILE...]"});
    // "Usage: " and "tk-translate " are 7 and 13 characters, so wrapped lines begin after 20
    // spaces, under the first option.
    const std::string indent(std::string_view("Usage: ").size() + program.size(), ' ');
    std::string lines = "Usage: " + std::string(program) + "[" + alone + "]\n";
    // Cutting the program's 13 from the 20 spaces leaves 7, which puts its name under the one on
    // the first line.
    std::string line = indent.substr(program.size()) + translation;
    for (const std::string& word : words) {
        // The 1 is the space before the word. The line stands at 66 characters after "[--route
        // ROUTE]", and "[--output-dir DIR]" would make it 66 + 1 + 18 = 85, so it starts the next
        // line.
        if (line.size() + 1 + word.size() > lineWidth) {
            lines.append(line).append("\n");
            line = indent + word;
        } else
            line.append(" ").append(word);
    }
    // The last line is still unwritten when the loop ends.
    return lines.append(line).append("\n");
}

// Lists the options in two columns, and needs a first pass over the table to find the width of the
// left one.
std::string optionList() {
    size_t width = 0;
    for (const OptionRow& row : kOptions)
        width = std::max(width, shownWithValue(row).size());
    // Two spaces of margin, the column and a gap of two: with a widest entry of 16, such as
    // "--output-dir DIR", the help begins after 20.
    const std::string under(2 + width + 2, ' ');
    std::string list;
    for (const OptionRow& row : kOptions) {
        std::string shown = shownWithValue(row);
        // Only ever pads, since `width` is that of the longest entry.
        shown.resize(width, ' ');
        list.append("  ").append(shown).append("  ");
        for (const char c : row.help)
            list.append(c == '\n' ? "\n" + under : std::string(1, c));
        list.append("\n");
    }
    return list;
}

} // namespace velunio
