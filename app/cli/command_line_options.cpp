// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/command_line_options.h"

#include "app/cli/input_names.h"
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

// Turns the arguments into a CommandLine in two passes, and lays out the option parts of --help
// from the same table. readArguments() only sorts the arguments into modes, options with their raw
// values, inputs and the first problem met. parseCommandLine() then weighs these in a fixed order:
// help or version, the problem, the mode, and last the option values, which each row's setter
// checks and stores. Values and file names travel as bytes and are decoded for messages and for
// comparing a target. A new translation option needs a row in kOptions and a setter.
[[nodiscard]] QByteArray bytesOf(std::string_view argument) {
    return QByteArray(argument.data(), qsizetype(argument.size()));
}

// An argument as the user typed it, for a message.
[[nodiscard]] QString decodedArgument(std::string_view argument) {
    return QFile::decodeName(bytesOf(argument));
}

// Gives the index in lsTargetLanguage of the variety whose name or code is the whole of `value`,
// in any letter case. A shortened name such as "sarti" matches nothing.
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

// Writes both fields on each call, so that a repeated option leaves nothing of the earlier one:
// "--target all -t SAR" ends with allTargets false and the index of SAR, and "-t SAR --target all"
// ends with no index.
Status setTarget(const QByteArray& value, TranslateOptions& options) {
    const QString target = QFile::decodeName(value);
    options.allTargets = target.compare(u"all", Qt::CaseInsensitive) == 0;
    options.targetIndex = options.allTargets ? std::nullopt : targetNamed(target);
    if (options.allTargets)
        return Done{};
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
    for (const auto& [name, choice] : choices) {
        if (value.compare(name, Qt::CaseInsensitive) == 0) {
            // `into` has a type of its own because it may be an optional of the choice, as
            // options.format is. It is written only on a match and keeps its value on a failure.
            into = choice;
            return Done{};
        }
    }
    return Failure{unknown.arg(QFile::decodeName(value))};
}

// Route is spelled out in the call because the compiler cannot deduce Choice from the nested
// braces; the other callers of setChoice() do the same.
Status setRoute(const QByteArray& value, TranslateOptions& options) {
    return setChoice<Route>(value, options.route,
                            {{"marketplace", Route::Marketplace}, {"direct", Route::Direct}},
                            QStringLiteral("unknown route '%1': marketplace or direct"));
}

Status setOutputDir(const QByteArray& value, TranslateOptions& options) {
    // The readers refuse an empty value before any setter runs, so an output folder that is set
    // has a name of at least one byte.
    options.outputDir = value;
    return Done{};
}

Status setFailFast(const QByteArray&, TranslateOptions& options) {
    options.failFast = true;
    return Done{};
}

Status setFormat(const QByteArray& value, TranslateOptions& options) {
    return setChoice<DocumentFormat>(value, options.format,
                                     {{"po", DocumentFormat::Po},
                                      {"srt", DocumentFormat::Subtitles},
                                      {"vtt", DocumentFormat::WebVtt},
                                      {"text", DocumentFormat::Text}},
                                     QStringLiteral("unknown format '%1': po, srt, vtt or text"));
}

// PoSource::Detect has no name here: it holds only as the default, when the option is not given.
Status setPoSource(const QByteArray& value, TranslateOptions& options) {
    return setChoice<PoSource>(
        value, options.poSource, {{"msgid", PoSource::Msgid}, {"msgstr", PoSource::Msgstr}},
        QStringLiteral("unknown place '%1' for a catalogue's French: msgid or msgstr"));
}

Status setNoFuzzy(const QByteArray&, TranslateOptions& options) {
    options.markFuzzy = false;
    return Done{};
}

// `value` as a number from `least` to `most`, given to `option`.
[[nodiscard]] Result<int> numberIn(const QByteArray& value, int least, int most,
                                   const char* option) {
    bool number = false;
    // toInt() reports false for text that is not a number as a whole or does not fit an int, so
    // "4x" and "99999999999" fail through `number`, whatever int comes back.
    const int given = value.toInt(&number);
    // Both ends of the range are allowed. The user's text is filled in last because each arg()
    // replaces the lowest marker left: a "%2" typed by the user would otherwise be taken for one
    // of the message's own.
    if (!number || given < least || given > most)
        return Failure{QStringLiteral("%1 takes a number from %2 to %3, not '%4'")
                           .arg(QLatin1String(option))
                           .arg(least)
                           .arg(most)
                           .arg(QFile::decodeName(value))};
    return given;
}

// The failure names --jobs even when the value came with -j, since a setter sees the value and not
// the name it was given by. With kMaxJobs at 16, "0" and "17" fail and "16" passes.
Status setJobs(const QByteArray& value, TranslateOptions& options) {
    const Result<int> jobs = numberIn(value, 1, kMaxJobs, "--jobs");
    if (!jobs)
        return jobs.failure();
    options.jobs = *jobs;
    return Done{};
}

Status setLineLength(const QByteArray& value, TranslateOptions& options) {
    const Result<int> length = numberIn(value, kMinLineLength, kMaxLineLength, "--line-length");
    if (!length)
        return length.failure();
    // Reached only for 20 to 100, both included; a failure leaves the layout's default length as
    // it was.
    options.layout.lineLength = *length;
    return Done{};
}

Status setMaxCps(const QByteArray& value, TranslateOptions& options) {
    const Result<int> cps = numberIn(value, kMinCps, kMaxCps, "--max-cps");
    if (!cps)
        return cps.failure();
    options.layout.maxCps = *cps;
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

// One option: how it is written, what --help says of it and what it does. `action` and `set`
// together sort the rows: Help and Version show and end, another action without a setter is a
// mode, and a row with a setter is an option of a mode. A translation option whose setter is left
// out would therefore be taken for a second mode and would conflict with --translate.
struct OptionRow {
    char shortName; // '\0': none
    std::string_view name;
    std::string_view valueName; // empty: the option takes no value
    // For --help; its lines after the first go under the first, and each
    // {name} is the number kHelpNumbers gives it.
    std::string_view help;
    // Help and Version show that and end; the other actions are the modes,
    // one at a time, each with its options (set for those).
    Action action;
    SetOption set = nullptr;
};

// Every option, in the order --help lists them, and in which the options of a
// translation are checked.
constexpr OptionRow kOptions[] = {
    {'h', "--help", "", "show this help and exit", Action::Help},
    {'V', "--version", "", "show the version and exit", Action::Version},
    {'\0', "--register-key", "",
     "store the marketplace key, typed unseen on the terminal\n"
     "or read from standard input, in the credential store",
     Action::RegisterKey},
    {'\0', "--translate", "", "translate the FILEs without a window", Action::Translate},
    {'t', "--target", "VARIETY",
     "cismuntincu, sartinesu or taravesu (or CIS, SAR, TAR),\n"
     "or all for the three; by default the saved preferences'\n"
     "target, else cismuntincu",
     Action::Translate, setTarget},
    {'\0', "--route", "ROUTE", "marketplace (the default, with the stored key) or direct",
     Action::Translate, setRoute},
    {'p', "--output-dir", "DIR",
     "write each translation into DIR (made when missing)\n"
     "under its input's file name (stdin.txt for standard\n"
     "input), not to standard output; with --target all, one\n"
     "folder per variety in DIR",
     Action::Translate, setOutputDir},
    {'\0', "--fail-fast", "", "stop at the first input that fails", Action::Translate, setFailFast},
    {'\0', "--format", "FORMAT",
     "po, srt, vtt or text; by default by each FILE's\n"
     "extension: .po and .pot, .srt, .vtt, and plain text\n"
     "for any other",
     Action::Translate, setFormat},
    {'\0', "--po-source", "FROM",
     "where a .po file's French is taken from: msgstr (its\n"
     "translations, the default for a French translation)\n"
     "or msgid",
     Action::Translate, setPoSource},
    {'\0', "--no-fuzzy", "", "leave the translations in a .po file unmarked, not fuzzy",
     Action::Translate, setNoFuzzy},
    {'\0', "--line-length", "N",
     "break a subtitle cue's translation into lines of at most\n"
     "N characters, {min-line} to {max-line} ({line} by default)",
     Action::Translate, setLineLength},
    {'\0', "--max-cps", "N",
     "name a cue whose translation asks more than N characters\n"
     "a second to read, {min-cps} to {max-cps} ({cps} by default)",
     Action::Translate, setMaxCps},
    {'j', "--jobs", "N", "send at most N requests at once, 1 to {max-jobs} ({jobs} by default)",
     Action::Translate, setJobs},
    {'y', "--yes", "",
     "ask nothing before a run of more than {requests} requests\n"
     "or {characters} characters",
     Action::Translate, setYes},
    {'\0', "--statistics", "",
     "say for each output how many texts were translated, kept\n"
     "and failed, as a run on a terminal does",
     Action::Translate, setStatistics},
};

// The numbers that the options' help names, from the constants that hold
// them.
constexpr std::pair<std::string_view, int> kHelpNumbers[] = {
    {"{max-jobs}", kMaxJobs},
    {"{jobs}", kDefaultJobs},
    {"{requests}", kRequestsWithoutAsking},
    {"{min-line}", kMinLineLength},
    {"{max-line}", kMaxLineLength},
    {"{line}", SubtitleLayout{}.lineLength},
    {"{min-cps}", kMinCps},
    {"{max-cps}", kMaxCps},
    {"{cps}", SubtitleLayout{}.maxCps},
    {"{characters}", kCharactersWithoutAsking},
};

// Finds a long option by its whole name, dashes included; a shortened "--targ" is unknown. The
// pointer leads into kOptions, which lasts as long as the program, so GivenArguments can keep it.
[[nodiscard]] const OptionRow* optionNamed(std::string_view name) {
    const auto row = std::ranges::find(kOptions, name, &OptionRow::name);
    return row == std::end(kOptions) ? nullptr : row;
}

// Rows without a short name hold '\0', so that letter is turned away: it would otherwise find the
// first such row, --register-key.
[[nodiscard]] const OptionRow* optionLettered(char letter) {
    const auto row = std::ranges::find(kOptions, letter, &OptionRow::shortName);
    return letter == '\0' || row == std::end(kOptions) ? nullptr : row;
}

[[nodiscard]] bool showsAndEnds(const OptionRow& row) {
    return row.action == Action::Help || row.action == Action::Version;
}

// True for --register-key and --translate, the rows that neither end the program after showing
// something nor set a translation option.
[[nodiscard]] bool isMode(const OptionRow& row) {
    return !showsAndEnds(row) && !row.set;
}

// An option as the user gave it, for a message: "--target" or "-t".
[[nodiscard]] QString givenName(const OptionRow& row, bool asLetter) {
    return asLetter ? QStringLiteral("-") + QChar::fromLatin1(row.shortName)
                    : QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
}

// What the arguments hold, before the options' values are looked at.
struct GivenArguments {
    std::optional<Action> shown; // the first --help or --version
    // Each mode once, in the order given, so more than one entry means two different modes.
    std::vector<const OptionRow*> modes;
    // The options of a mode, in the order given, each with its value and
    // the name it was given by.
    struct Option {
        const OptionRow* row;
        QByteArray value;
        QString givenAs;
    };
    std::vector<Option> options;
    QByteArrayList inputs;
    std::optional<Failure> problem; // the first met

    // Files a recognized option under its kind, without judging its value. The first of --help and
    // --version is kept, while options of a mode are all kept, repeats included, for
    // translateOptions() to apply in order.
    void take(const OptionRow& row, QByteArray value, QString givenAs) {
        if (showsAndEnds(row)) {
            if (!shown)
                shown = row.action;
        } else if (isMode(row)) {
            // Comparing addresses is enough, as `row` refers to an element of kOptions. A repeated
            // "--translate" is thus counted once and does not conflict with itself.
            if (std::ranges::find(modes, &row) == modes.end())
                modes.push_back(&row);
        } else
            options.push_back({&row, std::move(value), std::move(givenAs)});
    }

    // Keeps the first problem only: reading goes on after a mistake, and the user is told of the
    // earliest one.
    void refuse(QString message) {
        if (!problem)
            problem = Failure{std::move(message)};
    }
};

// Takes the long option `arguments[at]` (with the argument after it, from
// which its value may come) into `given`.
void readLongOption(std::span<const char* const> arguments, size_t& at, GivenArguments& given) {
    const std::string_view argument = arguments[at];
    const size_t equals = argument.find('=');
    // Without '=', `equals` is npos and substr() gives the whole argument. For "--jobs=4",
    // `equals` is 6, the name is "--jobs" and the value is "4".
    const std::string_view name = argument.substr(0, equals);
    const OptionRow* row = optionNamed(name);
    if (!row)
        return given.refuse(QStringLiteral("unknown argument '%1'").arg(decodedArgument(argument)));
    const QString option = givenName(*row, false);
    QByteArray value;
    if (row->valueName.empty()) {
        // The '=' alone is enough to refuse, so "--yes=" fails as "--yes=1" does.
        if (equals != std::string_view::npos)
            return given.refuse(QStringLiteral("option '%1' takes no value").arg(option));
    } else {
        // A value after '=' is final: "--output-dir=" fails as empty and does not reach for the
        // next argument. Without '=', the next argument is taken whatever it looks like, even when
        // it begins with '-', and `at` moves on so that readArguments() does not read it a second
        // time.
        if (equals != std::string_view::npos)
            value = bytesOf(argument.substr(equals + 1));
        else if (at + 1 < arguments.size())
            value = arguments[++at];
        if (value.isEmpty())
            return given.refuse(QStringLiteral("option '%1' needs a value").arg(option));
    }
    given.take(*row, std::move(value), option);
}

// Takes the short options bundled in `arguments[at]` ("-y", "-yj4",
// "-t SAR") into `given`: a letter that takes a value takes the rest of the
// argument, or the next argument when nothing is left.
void readShortOptions(std::span<const char* const> arguments, size_t& at, GivenArguments& given) {
    const std::string_view letters = std::string_view(arguments[at]).substr(1);
    // For "-yj4" the letters are "yj4": 'y' takes no value and is filed at once, then 'j' takes
    // the rest, "4", and ends the loop.
    for (size_t i = 0; i < letters.size(); ++i) {
        const OptionRow* row = optionLettered(letters[i]);
        if (!row) {
            const QString letter = QStringLiteral("-") + decodedArgument(letters.substr(i, 1));
            // The whole argument is quoted only when it bundles several letters: "-x" gives
            // "unknown option '-x'", and "-yx" adds "in '-yx'".
            return given.refuse(letters.size() == 1
                                    ? QStringLiteral("unknown option '%1'").arg(letter)
                                    : QStringLiteral("unknown option '%1' in '%2'")
                                          .arg(letter, decodedArgument(arguments[at])));
        }
        const QString option = givenName(*row, true);
        if (row->valueName.empty()) {
            given.take(*row, {}, option);
            continue;
        }
        // What follows the letter is its value even if it could be read as options: "-ty" asks for
        // the target "y". Only when nothing follows, as in "-t SAR", is the next argument used and
        // `at` moved past it.
        QByteArray value = bytesOf(letters.substr(i + 1));
        if (value.isEmpty() && at + 1 < arguments.size())
            value = arguments[++at];
        if (value.isEmpty())
            return given.refuse(QStringLiteral("option '%1' needs a value").arg(option));
        return given.take(*row, std::move(value), option);
    }
}

// Reads every argument, so that --help or --version anywhere before "--"
// counts even beside a mistake.
[[nodiscard]] GivenArguments readArguments(std::span<const char* const> arguments) {
    GivenArguments given;
    bool optionsEnded = false;
    // The two option readers take `at` by reference and may move it on by one, past an argument
    // they used as a value.
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        // The order of these tests matters. After "--" everything is an input, a second "--"
        // included; the name for standard input must be recognized before a leading '-' marks an
        // option; and "--" alone must be caught before the test for long options. An empty
        // argument counts as an input.
        if (optionsEnded || argument == kStandardInput || !argument.starts_with('-'))
            given.inputs.append(bytesOf(argument));
        else if (argument == "--")
            optionsEnded = true;
        else if (argument.starts_with("--"))
            readLongOption(arguments, at, given);
        else
            readShortOptions(arguments, at, given);
    }
    return given;
}

// Two translations written under one name: the second would replace the
// first without a word.
[[nodiscard]] Status checkOutputNames(const TranslateOptions& options) {
    // Without a folder the translations follow one another on standard output, and no name can
    // clash.
    if (!options.outputDir)
        return Done{};
    QSet<QByteArray> names;
    for (const QByteArray& input : options.inputs) {
        // The names are compared as bytes, as the output side makes them, so "a/x.srt" and
        // "b/x.srt" clash in one folder, and so does one file given twice. With --target all each
        // variety has its own folder, so checking the names once covers them all.
        const QByteArray name = outputFileName(input, formatOf(input, options.format));
        if (names.contains(name))
            return Failure{QStringLiteral("two inputs would be written to the same file "
                                          "\"%1\" in the output folder")
                               .arg(QFile::decodeName(name))};
        names.insert(name);
    }
    return Done{};
}

// The options of a translation, each in the order given, so that the last
// of a repeated option wins.
[[nodiscard]] Result<TranslateOptions> translateOptions(const GivenArguments& given) {
    TranslateOptions options;
    options.inputs = given.inputs.isEmpty() ? QByteArrayList{kStandardInput} : given.inputs;
    // Stops at the first value that its setter refuses. A wrong value is an error even when a
    // later one would replace it: "-j99 -j4" fails on 99.
    for (const GivenArguments::Option& option : given.options)
        if (const Status set = option.row->set(option.value, options); !set)
            return set.failure();
    // This has to follow the setters, since the check depends on the folder and the format that
    // they store.
    if (const Status names = checkOutputNames(options); !names)
        return names.failure();
    return options;
}

[[nodiscard]] QString modeName(const OptionRow* mode) {
    return givenName(*mode, false);
}

// The mode the arguments ask for, alone, with nothing that belongs to
// another.
[[nodiscard]] Result<const OptionRow*> modeOf(const GivenArguments& given) {
    // The rows here are distinct, so two entries are a real conflict; with more, the message names
    // the first two.
    if (given.modes.size() > 1)
        return Failure{QStringLiteral("%1 and %2 cannot be given together")
                           .arg(modeName(given.modes[0]), modeName(given.modes[1]))};
    const OptionRow* mode = given.modes.empty() ? nullptr : given.modes.front();
    const bool translates = mode && mode->action == Action::Translate;
    // Options and inputs belong to --translate alone, so they are refused beside --register-key as
    // well as without a mode. An option is reported before a stray input: "-y a.txt" gets the
    // message about '-y'.
    if (!translates && !given.options.empty())
        return Failure{
            QStringLiteral("option '%1' goes with --translate").arg(given.options.front().givenAs)};
    if (!translates && !given.inputs.isEmpty())
        return Failure{QStringLiteral("unknown argument '%1'")
                           .arg(QFile::decodeName(given.inputs.constFirst()))};
    // Null means that no mode was given; it is a success, and the window's case.
    return mode;
}

[[nodiscard]] std::string shownWithValue(const OptionRow& row) {
    // Four spaces stand in for "-t, ", so that the long names line up whether or not a row has a
    // short one.
    std::string shown = row.shortName ? std::string{'-', row.shortName, ',', ' '} : "    ";
    shown.append(row.name);
    if (!row.valueName.empty())
        shown.append("=").append(row.valueName);
    return shown;
}

[[nodiscard]] std::string withNumbers(std::string_view help) {
    std::string text(help);
    // The search resumes where the number was put in, and it ends because digits never hold a name
    // in braces. The braces also keep "{line}" from matching inside "{min-line}". The help of
    // --jobs becomes "1 to 16 (4 by default)".
    for (const auto& [name, number] : kHelpNumbers)
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
            text.replace(at, name.size(), std::to_string(number));
    return text;
}

} // namespace

Result<CommandLine> parseCommandLine(std::span<const char* const> arguments) {
    const GivenArguments given = readArguments(arguments);
    // Comes before the problem is looked at, so that "--bogus --help" still shows the help.
    if (given.shown)
        return CommandLine{.action = *given.shown, .translate = {}};
    // A mistake in the arguments' form is reported before any value is checked: "--target x
    // --bogus" complains of "--bogus", not of the target.
    if (given.problem)
        return *given.problem;
    const Result<const OptionRow*> mode = modeOf(given);
    if (!mode)
        return mode.failure();
    // `!mode` above is a failure, while `!*mode` is a success that holds a null row: no mode, so
    // the default CommandLine, which opens the window.
    if (!*mode)
        return CommandLine{};
    // modeOf() has refused options and inputs beside this mode, so nothing the user gave is lost
    // with the empty translation.
    if ((*mode)->action != Action::Translate)
        return CommandLine{.action = (*mode)->action, .translate = {}};
    // Not const, so that the options can be moved out of the result below.
    Result<TranslateOptions> options = translateOptions(given);
    if (!options)
        return options.failure();
    return CommandLine{.action = Action::Translate, .translate = std::move(*options)};
}

std::string usageLines() {
    constexpr std::string_view usage = "Usage: ";
    constexpr std::string_view program = "tk-translate ";
    std::string shown;
    // Builds "-h | -V" from the table. Each row that shows and ends needs a short name, or its
    // '\0' would land in the text.
    for (const OptionRow& row : kOptions)
        if (showsAndEnds(row))
            shown.append(shown.empty() ? "-" : " | -").append(1, row.shortName);
    std::string lines = std::string(usage).append(program).append("[" + shown + "]\n");
    for (const OptionRow& row : kOptions) {
        if (!isMode(row))
            continue;
        // The blanks are as wide as "Usage: ", 7 characters, which puts the program's name under
        // the one on the first line.
        lines.append(usage.size(), ' ').append(program).append(row.name);
        if (row.action == Action::Translate)
            lines.append(" [OPTION]... [--] [FILE]...");
        lines.append("\n");
    }
    return lines;
}

// Widths are counted in bytes, so the left column lines up only for ASCII text. With "ab" and
// "abcd" on the left, `width` is 4 and the right column starts after 2 + 4 + 2 = 8 characters on
// each line.
std::string twoColumns(const std::vector<std::pair<std::string, std::string>>& rows) {
    size_t width = 0;
    for (const auto& [left, right] : rows)
        width = std::max(width, left.size());
    const std::string under(2 + width + 2, ' ');
    std::string list;
    for (const auto& [left, right] : rows) {
        // `width` is the largest left size, so the subtraction cannot wrap below zero; the 2 added
        // keeps a gap even after the longest entry.
        list.append("  ").append(left).append(width - left.size() + 2, ' ');
        // A line break in the text is followed by the blanks of `under`, which bring the next line
        // below the start of the first. Nothing is wrapped here: the breaks are those written in
        // the table.
        for (const char c : right)
            list.append(c == '\n' ? "\n" + under : std::string(1, c));
        list.append("\n");
    }
    return list;
}

std::string optionList() {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const OptionRow& row : kOptions)
        rows.emplace_back(shownWithValue(row), withNumbers(row.help));
    return twoColumns(rows);
}

} // namespace velunio
