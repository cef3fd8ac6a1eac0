// SPDX-License-Identifier: GPL-3.0-or-later
// The command line read into what the program is to do: arguments -> action
// and translation options, or the message of a wrong command line.
#include "app/cli/command_line_options.h"
#include "app/cli/exit_status.h"
#include "app/cli/input_names.h"
#include "app/cli/progress_line.h"

#include "tests/support/failure_of.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <vector>

using namespace velunio;
using velunio::test::failureOf;

// QTest::addColumn and QFETCH look a column's type up in Qt's meta-type system, so CommandLine is
// declared there before it can be a column of accepted_data(). The macro has to stand outside any
// namespace, hence the fully qualified name.
Q_DECLARE_METATYPE(velunio::CommandLine)

namespace {

// Runs the parser on bare arguments, with no program name in front, which is why an empty list
// stands for a plain start of the program.
[[nodiscard]] Result<CommandLine> parsed(const QByteArrayList& arguments) {
    std::vector<const char*> pointers;
    // The vector holds only pointers into the caller's byte arrays. They stay valid through the
    // call because `arguments` is a constant reference to a list that outlives it.
    for (const QByteArray& argument : arguments)
        pointers.push_back(argument.constData());
    return parseCommandLine(pointers);
}

// Wraps options in a command line whose action is Translate. A row names only the fields its
// arguments change; the others keep the defaults of TranslateOptions, so the comparison also
// checks that nothing else was touched.
[[nodiscard]] CommandLine translation(TranslateOptions options) {
    return CommandLine{.action = Action::Translate, .translate = std::move(options)};
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data runs first and fills a
// table, then its namesake runs once per row and fetches the columns by name. A column renamed in
// one of the two must be renamed in the other. The slots without a table run once, and no slot
// depends on another's result.
class TestCommandLineOptions : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void names();
    void documentNames_data();
    void documentNames();
    void formats_data();
    void formats();
    void progress_data();
    void progress();
    void help();
    void manualPageDocumentsEveryOption();
    void manualPageDocumentsEveryExitStatus();
};

// Each row pairs arguments with the whole CommandLine they must give, not just the field of
// interest, so a side effect on another option fails the row too.
void TestCommandLineOptions::accepted_data() {
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<CommandLine>("expected");
    const QByteArrayList standardInput{"-"};
    QTest::newRow("none: the window") << QByteArrayList{} << CommandLine{};
    QTest::newRow("help") << QByteArrayList{"--help"}
                          << CommandLine{.action = Action::Help, .translate = {}};
    QTest::newRow("version") << QByteArrayList{"--version"}
                             << CommandLine{.action = Action::Version, .translate = {}};
    QTest::newRow("register the key")
        << QByteArrayList{"--register-key"}
        << CommandLine{.action = Action::RegisterKey, .translate = {}};
    QTest::newRow("standard input when no file")
        << QByteArrayList{"--translate"} << translation({.inputs = standardInput});
    // `--translate` may stand among the files: the options are picked out and the remaining
    // arguments keep their order.
    QTest::newRow("files in order, - among them")
        << QByteArrayList{"a.txt", "--translate", "-", "b.txt"}
        << translation({.inputs = {"a.txt", "-", "b.txt"}});
    // The index counts the varieties in the order of the help text: 0 for cismuntincu, 1 for
    // sartinesu, 2 for taravesu. The rows below reach the same indexes by name.
    QTest::newRow("target by code") << QByteArrayList{"--translate", "--target", "SAR"}
                                    << translation({.inputs = standardInput, .targetIndex = 1});
    QTest::newRow("target by name, after =, any case")
        << QByteArrayList{"--translate", "--target=Taravesu"}
        << translation({.inputs = standardInput, .targetIndex = 2});
    QTest::newRow("target cismuntincu") << QByteArrayList{"--translate", "--target", "cismuntincu"}
                                        << translation({.inputs = standardInput, .targetIndex = 0});
    QTest::newRow("direct route, output folder, fail fast")
        << QByteArrayList{"--translate",      "--route",     "direct",
                          "--output-dir=out", "--fail-fast", "x"}
        << translation({.inputs = {"x"},
                        .route = Route::Direct,
                        .outputDir = QByteArray("out"),
                        .failFast = true});
    QTest::newRow("marketplace route")
        << QByteArrayList{"--translate", "--route=marketplace"}
        << translation({.inputs = standardInput, .route = Route::Marketplace});
    QTest::newRow("-- before a file named like an option")
        << QByteArrayList{"--translate", "--", "--target", "-x"}
        << translation({.inputs = {"--target", "-x"}});
    // Names that are not valid UTF-8 stay their bytes, and differ by them.
    QTest::newRow("names not valid UTF-8, as their bytes")
        << QByteArrayList{"--translate", "--output-dir", "sortie\xe9", "a/\xe9.txt", "b/\xe8.txt"}
        << translation(
               {.inputs = {"a/\xe9.txt", "b/\xe8.txt"}, .outputDir = QByteArray("sortie\xe9")});
    // The clash of names matters only in an output folder, so two inputs called t.txt are accepted
    // here, while refused_data() has the same pair refused with --output-dir.
    QTest::newRow("same names without --output-dir")
        << QByteArrayList{"--translate", "a/t.txt", "b/t.txt"}
        << translation({.inputs = {"a/t.txt", "b/t.txt"}});
    // `all` is matched in any case, like a variety's name, but sets its own flag and leaves
    // targetIndex at its default.
    QTest::newRow("all three targets")
        << QByteArrayList{"--translate", "--target=ALL"}
        << translation({.inputs = standardInput, .allTargets = true});
    // 16 is the largest number of jobs accepted; refused_data() has 17 refused. The row with
    // `--jobs=1` further down holds the lower end.
    QTest::newRow("documents' options") << QByteArrayList{"--translate",
                                                          "--format",
                                                          "srt",
                                                          "--po-source=msgid",
                                                          "--no-fuzzy",
                                                          "--jobs",
                                                          "16",
                                                          "--yes",
                                                          "x"}
                                        << translation({.inputs = {"x"},
                                                        .format = DocumentFormat::Subtitles,
                                                        .poSource = PoSource::Msgid,
                                                        .markFuzzy = false,
                                                        .jobs = 16,
                                                        .yes = true});
    // The line length is given twice, 37 then 30, and the later one is kept, with another option
    // between them.
    QTest::newRow("subtitles' layout, WebVTT")
        << QByteArrayList{"--translate", "--line-length", "37", "--max-cps=17", "--format=vtt",
                          "--line-length=30"}
        << translation({.inputs = standardInput,
                        .format = DocumentFormat::WebVtt,
                        .layout = {.lineLength = 30, .maxCps = 17}});
    QTest::newRow("one job, French in msgstr, plain text")
        << QByteArrayList{"--translate", "--jobs=1", "--po-source", "msgstr", "--format=text"}
        << translation({.inputs = standardInput,
                        .format = DocumentFormat::Text,
                        .poSource = PoSource::Msgstr,
                        .jobs = 1});
    QTest::newRow("short help") << QByteArrayList{"-h"}
                                << CommandLine{.action = Action::Help, .translate = {}};
    QTest::newRow("short version")
        << QByteArrayList{"-V"} << CommandLine{.action = Action::Version, .translate = {}};
    QTest::newRow("help after --translate") << QByteArrayList{"--translate", "x", "--help"}
                                            << CommandLine{.action = Action::Help, .translate = {}};
    // `--bogus` and `--jobs=0` are each refused in a line of their own, yet -h at the very end
    // still gives help. A request for help therefore has to be found before any mistake is
    // reported.
    QTest::newRow("help beside a mistake")
        << QByteArrayList{"--bogus", "--translate", "--jobs=0", "-h"}
        << CommandLine{.action = Action::Help, .translate = {}};
    QTest::newRow("the first of version and help")
        << QByteArrayList{"--version", "--help"}
        << CommandLine{.action = Action::Version, .translate = {}};
    // Together with the next row this limits the search for help: `--help` counts only where an
    // option may stand, not after `--` nor as the value of another option. The search must thus
    // know which options take a value.
    QTest::newRow("--help after -- is a file")
        << QByteArrayList{"--translate", "--", "--help"} << translation({.inputs = {"--help"}});
    QTest::newRow("a value that looks like an option")
        << QByteArrayList{"--translate", "--output-dir", "--help"}
        << translation({.inputs = standardInput, .outputDir = QByteArray("--help")});
    QTest::newRow("short value attached")
        << QByteArrayList{"--translate", "-tSAR"}
        << translation({.inputs = standardInput, .targetIndex = 1});
    // -t comes before `--translate` here, so whether an option goes with --translate can be judged
    // only once the whole line is known.
    QTest::newRow("short value apart, short folder")
        << QByteArrayList{"-t", "taravesu", "--translate", "-p", "out", "x"}
        << translation({.inputs = {"x"}, .targetIndex = 2, .outputDir = QByteArray("out")});
    // In `-yj4`, y is a flag and j takes the rest of the argument, 4, as its value. In `-yp`,
    // nothing is left after p, so its value is the next argument, `out`. Giving -y twice changes
    // nothing.
    QTest::newRow("short flags bundled, the last taking a value")
        << QByteArrayList{"--translate", "-yj4", "-yp", "out"}
        << translation(
               {.inputs = standardInput, .outputDir = QByteArray("out"), .jobs = 4, .yes = true});
    // Long and short spellings set the same option: `--target=SAR` gives way to `-t TAR` (index
    // 2), `--jobs 2` to `-j8`, and po to srt. A repeated --translate is no mistake.
    QTest::newRow("the last of a repeated option wins")
        << QByteArrayList{"--translate", "--target=SAR", "-t", "TAR",          "--jobs",     "2",
                          "-j8",         "--format",     "po", "--format=srt", "--translate"}
        << translation({.inputs = standardInput,
                        .targetIndex = 2,
                        .format = DocumentFormat::Subtitles,
                        .jobs = 8});
    // A variety and `all` replace each other, whichever comes last. This row needs allTargets
    // cleared again by SAR, and the next needs targetIndex back at its default after `all`, since
    // the whole value is compared.
    QTest::newRow("a variety after all")
        << QByteArrayList{"--translate", "-t", "all", "-t", "SAR"}
        << translation({.inputs = standardInput, .targetIndex = 1});
    QTest::newRow("all after a variety")
        << QByteArrayList{"--translate", "-t", "SAR", "-t", "all"}
        << translation({.inputs = standardInput, .allTargets = true});
    // With all targets, each variety has its own folder in the output folder, so the single t.txt
    // written once per variety is not a clash of names.
    QTest::newRow("one output name, two folders: --target all")
        << QByteArrayList{"--translate", "--target", "all", "--output-dir", "out", "a/t.txt"}
        << translation({.inputs = {"a/t.txt"}, .outputDir = QByteArray("out"), .allTargets = true});
}

void TestCommandLineOptions::accepted() {
    QFETCH(QByteArrayList, arguments);
    QFETCH(CommandLine, expected);
    const Result<CommandLine> line = parsed(arguments);
    // QVERIFY2 leaves the function when it fails, so the result is dereferenced below only when it
    // holds a command line. The parser's own message is shown on a failure.
    QVERIFY2(line.ok(), qPrintable(failureOf(line)));
    QVERIFY(*line == expected);
}

// Each row expects the complete message, word for word. Rewording a message in the parser, or
// adding a format or a variety to its list, means changing the rows here.
void TestCommandLineOptions::refused_data() {
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QByteArrayList{"--bogus"} << "unknown argument '--bogus'";
    QTest::newRow("a file without --translate")
        << QByteArrayList{"help"} << "unknown argument 'help'";
    // -p takes a value, so `latform` is read as a folder name attached to it. The message is about
    // -p and not about `offscreen`, which comes later in the line.
    QTest::newRow("Qt's own option, read as -p latform")
        << QByteArrayList{"-platform", "offscreen"} << "option '-p' goes with --translate";
    QTest::newRow("register the key with --translate")
        << QByteArrayList{"--register-key", "--translate"}
        << "--register-key and --translate cannot be given together";
    QTest::newRow("register the key from a file")
        << QByteArrayList{"--register-key", "key.txt"} << "unknown argument 'key.txt'";
    // The message names the option as it was typed, `-t` here and `--target` in the next row,
    // though both are the same option.
    QTest::newRow("an option of --translate with --register-key")
        << QByteArrayList{"--register-key", "-tSAR"} << "option '-t' goes with --translate";
    QTest::newRow("target without --translate")
        << QByteArrayList{"--target", "SAR"} << "option '--target' goes with --translate";
    QTest::newRow("fail-fast without --translate")
        << QByteArrayList{"--fail-fast"} << "option '--fail-fast' goes with --translate";
    QTest::newRow("missing value")
        << QByteArrayList{"--translate", "--target"} << "option '--target' needs a value";
    // Nothing after `=` is treated like a value left out, so an empty folder name never gets
    // through.
    QTest::newRow("empty value") << QByteArrayList{"--translate", "--output-dir="}
                                 << "option '--output-dir' needs a value";
    QTest::newRow("unknown target")
        << QByteArrayList{"--translate", "--target", "FRE"}
        << "unknown target 'FRE': cismuntincu, sartinesu or taravesu (or CIS, SAR, TAR), or all";
    QTest::newRow("unknown route") << QByteArrayList{"--translate", "--route", "rapidapi"}
                                   << "unknown route 'rapidapi': marketplace or direct";
    QTest::newRow("flag with a value")
        << QByteArrayList{"--translate=yes"} << "option '--translate' takes no value";
    QTest::newRow("unknown short option")
        << QByteArrayList{"--translate", "-x"} << "unknown option '-x'";
    // y is a known flag, so reading goes on to q. The message gives both the letter at fault and
    // the whole bundle, since `-q` alone does not appear in what was typed.
    QTest::newRow("unknown short option in a bundle")
        << QByteArrayList{"--translate", "-yq"} << "unknown option '-q' in '-yq'";
    QTest::newRow("short option without its value")
        << QByteArrayList{"--translate", "-t"} << "option '-t' needs a value";
    QTest::newRow("short flag without --translate")
        << QByteArrayList{"-y"} << "option '-y' goes with --translate";
    // Each value is checked as it is given, so the valid `-j4` does not make up for `-j0`,
    // although the last of a repeated option wins. A range message uses the long name, even for
    // -j.
    QTest::newRow("a wrong value before the last") << QByteArrayList{"--translate", "-j0", "-j4"}
                                                   << "--jobs takes a number from 1 to 16, not '0'";
    // Only the last part of each path names the output, so a/t.txt and b/t.txt both come out as
    // t.txt, and the second would overwrite the first. The rows below reach the same clash through
    // other naming rules.
    QTest::newRow("two inputs, one output file")
        << QByteArrayList{"--translate", "--output-dir", "out", "a/t.txt", "b/t.txt"}
        << "two inputs would be written to the same file \"t.txt\" in the output folder";
    QTest::newRow("standard input twice into a folder")
        << QByteArrayList{"--translate", "--output-dir", "out", "-", "-"}
        << "two inputs would be written to the same file \"stdin.txt\" in the output folder";
    // These inputs differ in name, but their outputs do not: the French tag, with or without a
    // region, becomes `co`. The check must therefore compare output names, not input names.
    QTest::newRow("two French catalogues, one co.po")
        << QByteArrayList{"--translate", "--output-dir", "out", "a/fr.po", "b/fr_FR.po"}
        << "two inputs would be written to the same file \"co.po\" in the output folder";
    // The renaming follows the format in force, not the extension. Under `--format po`, fr.txt and
    // fr_FR.txt are catalogues and both become co.txt; as plain text they would keep their names.
    QTest::newRow("two catalogues by --format, one co.txt")
        << QByteArrayList{"--translate", "--output-dir", "out",      "--format",
                          "po",          "fr.txt",       "fr_FR.txt"}
        << "two inputs would be written to the same file \"co.txt\" in the output folder";
    QTest::newRow("two templates, one co.po")
        << QByteArrayList{"--translate", "--output-dir", "out",    "--po-source",
                          "msgid",       "x.pot",        "y/x.pot"}
        << "two inputs would be written to the same file \"co.po\" in the output folder";
    // 19 is one below the lowest length accepted. The next row takes 51, one above the highest
    // reading speed, and the two after it take 0 and 17, just outside 1 to 16.
    QTest::newRow("lines too short") << QByteArrayList{"--translate", "--line-length=19"}
                                     << "--line-length takes a number from 20 to 100, not '19'";
    QTest::newRow("reading too fast") << QByteArrayList{"--translate", "--max-cps", "51"}
                                      << "--max-cps takes a number from 5 to 50, not '51'";
    QTest::newRow("no jobs") << QByteArrayList{"--translate", "--jobs", "0"}
                             << "--jobs takes a number from 1 to 16, not '0'";
    QTest::newRow("too many jobs") << QByteArrayList{"--translate", "--jobs=17"}
                                   << "--jobs takes a number from 1 to 16, not '17'";
    QTest::newRow("jobs not a number") << QByteArrayList{"--translate", "--jobs", "four"}
                                       << "--jobs takes a number from 1 to 16, not 'four'";
    QTest::newRow("unknown format") << QByteArrayList{"--translate", "--format", "docx"}
                                    << "unknown format 'docx': po, srt, vtt or text";
    QTest::newRow("unknown place of the French")
        << QByteArrayList{"--translate", "--po-source", "comments"}
        << "unknown place 'comments' for a catalogue's French: msgid or msgstr";
    QTest::newRow("no-fuzzy with a value")
        << QByteArrayList{"--translate", "--no-fuzzy=1"} << "option '--no-fuzzy' takes no value";
}

void TestCommandLineOptions::refused() {
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, message);
    const Result<CommandLine> line = parsed(arguments);
    // The message is read only after the result is known to be a failure, since QVERIFY returns
    // from the function otherwise.
    QVERIFY(!line.ok());
    QCOMPARE(line.message(), message);
}

// The form of outputFileName() without a format drops the folders and leaves the rest of the name
// alone, including a byte that is not valid UTF-8. `-` has two faces: a file name for the output
// and a readable phrase for messages.
void TestCommandLineOptions::names() {
    QCOMPARE(outputFileName("-"), QByteArray("stdin.txt"));
    QCOMPARE(outputFileName("cours/lecon-03.txt"), QByteArray("lecon-03.txt"));
    QCOMPARE(outputFileName("cours/le\xe7on.txt"), QByteArray("le\xe7on.txt"));
    QCOMPARE(shownInput("-"), QStringLiteral("standard input"));
}

// The format travels as an int, so the enumeration needs no meta-type declaration of its own;
// documentNames() converts it back.
void TestCommandLineOptions::documentNames_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("format"); // a DocumentFormat
    QTest::addColumn<QByteArray>("name");
    const int po = int(DocumentFormat::Po);
    QTest::newRow("French catalogue") << QByteArray("po/fr.po") << po << QByteArray("co.po");
    QTest::newRow("French catalogue, with its region")
        << QByteArray("fr_FR.po") << po << QByteArray("co.po");
    // The tag is looked for among the parts between the dots. In `sed-4.9.fr.po` only `fr` is
    // replaced and the version's own dot is kept, which gives `sed-4.9.co.po`.
    QTest::newRow("a French tag among the name's parts")
        << QByteArray("po/sed-4.9.fr.po") << po << QByteArray("sed-4.9.co.po");
    // A template has no language in its name, so its base name gives way altogether: app.pot
    // becomes co.po, not app.po. That is why two different templates can clash in one output
    // folder.
    QTest::newRow("template") << QByteArray("po/app.pot") << po << QByteArray("co.po");
    QTest::newRow("template in capitals") << QByteArray("po/app.POT") << po << QByteArray("co.po");
    // Without a French tag there is nothing to replace, and a .po file keeps its name, unlike a
    // template.
    QTest::newRow("another catalogue") << QByteArray("app.po") << po << QByteArray("app.po");
    QTest::newRow("subtitles") << QByteArray("film/fr.srt") << int(DocumentFormat::Subtitles)
                               << QByteArray("co.srt");
    QTest::newRow("subtitles beside their video")
        << QByteArray("film.fr.srt") << int(DocumentFormat::Subtitles) << QByteArray("film.co.srt");
    // The tag is replaced in catalogues and subtitles only: `fr` stays in a plain text's name.
    QTest::newRow("plain text keeps its name")
        << QByteArray("lecon.fr.txt") << int(DocumentFormat::Text) << QByteArray("lecon.fr.txt");
    // Standard input has no extension to keep, so the format supplies it: stdin.srt here, stdin.po
    // below, and stdin.txt in names(), where no format is given.
    QTest::newRow("standard input's subtitles")
        << QByteArray("-") << int(DocumentFormat::Subtitles) << QByteArray("stdin.srt");
    QTest::newRow("standard input's catalogue") << QByteArray("-") << po << QByteArray("stdin.po");
}

void TestCommandLineOptions::documentNames() {
    QFETCH(QByteArray, input);
    QFETCH(int, format);
    // QTEST compares the result with the named column of the current row, which therefore needs no
    // QFETCH.
    QTEST(outputFileName(input, DocumentFormat(format)), "name");
}

void TestCommandLineOptions::formats_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("format"); // a DocumentFormat
    QTest::newRow(".po") << QByteArray("po/fr.po") << int(DocumentFormat::Po);
    QTest::newRow(".POT, any case") << QByteArray("app.POT") << int(DocumentFormat::Po);
    QTest::newRow(".srt") << QByteArray("film.srt") << int(DocumentFormat::Subtitles);
    // Only the final extension counts: `po` before the dot in po.txt is the base name.
    QTest::newRow("any other: text") << QByteArray("po.txt") << int(DocumentFormat::Text);
    // The dot belongs to the folder x.po, and the file `lecon` has no extension. Searching the
    // whole path for the last dot would take this text for a catalogue.
    QTest::newRow("a folder's name is no extension")
        << QByteArray("x.po/lecon") << int(DocumentFormat::Text);
    QTest::newRow("standard input") << QByteArray("-") << int(DocumentFormat::Text);
}

void TestCommandLineOptions::formats() {
    QFETCH(QByteArray, input);
    // With no format chosen, the input's name decides.
    QTEST(int(formatOf(input, std::nullopt)), "format");
    // A format given explicitly wins over the name, checked on every row, including standard input
    // and the names with an extension of another format.
    QCOMPARE(formatOf(input, DocumentFormat::Subtitles), DocumentFormat::Subtitles);
}

// Rows give a count, a total and the time spent so far; the line derives the speed and the time
// left from them.
void TestCommandLineOptions::progress_data() {
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<QString>("line");
    // With nothing done and no time elapsed there is no speed to work out, so the line stops at
    // the count instead of dividing by zero.
    QTest::newRow("at the start") << 0 << 1500 << 0 << "0/1500 texts";
    // 30 texts in 2 s are 15.0 a second; the 1470 that remain need 1470 / 15 = 98 s, shown as 1
    // min 38 s.
    QTest::newRow("on the way") << 30 << 1500 << 2000
                                << "30/1500 texts, 15.0 a second, about 1 min 38 s left";
    // One text left at 3.0 a second takes a third of a second, which is shown as 1 s and not as 0.
    QTest::newRow("nearly there") << 9 << 10 << 3000 << "9/10 texts, 3.0 a second, about 1 s left";
    // 10 texts in 4 s are 2.5 a second. Nothing remains, so the time left is dropped while the
    // speed stays.
    QTest::newRow("done") << 10 << 10 << 4000 << "10/10 texts, 2.5 a second";
}

void TestCommandLineOptions::progress() {
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(int, elapsedMs);
    QTEST(progressLine(done, total, std::chrono::milliseconds(elapsedMs)), "line");
}

// The usage and the option list that --help shows, made from the options'
// table, in the layout the manual page and the users' scripts know.
void TestCommandLineOptions::help() {
    QCOMPARE(QString::fromStdString(usageLines()),
             QStringLiteral("Usage: tk-translate [-h | -V]\n"
                            "       tk-translate --register-key\n"
                            "       tk-translate --translate [OPTION]... [--] [FILE]...\n"));
    // The text is compared to the last space. Descriptions start at column 24, and at least two
    // spaces separate them from the option; manualPageDocumentsEveryOption() relies on that gap to
    // read the names back out of this list.
    QCOMPARE(
        QString::fromStdString(optionList()),
        QStringLiteral(
            "  -h, --help            show this help and exit\n"
            "  -V, --version         show the version and exit\n"
            "      --register-key    store the marketplace key, typed unseen on the terminal\n"
            "                        or read from standard input, in the credential store\n"
            "      --translate       translate the FILEs without a window\n"
            "  -t, --target=VARIETY  cismuntincu, sartinesu or taravesu (or CIS, SAR, TAR),\n"
            "                        or all for the three; by default the saved preferences'\n"
            "                        target, else cismuntincu\n"
            "      --route=ROUTE     marketplace (the default, with the stored key) or direct\n"
            "  -p, --output-dir=DIR  write each translation into DIR (made when missing)\n"
            "                        under its input's file name (stdin.txt for standard\n"
            "                        input), not to standard output; with --target all, one\n"
            "                        folder per variety in DIR\n"
            "      --fail-fast       stop at the first input that fails\n"
            "      --format=FORMAT   po, srt, vtt or text; by default by each FILE's\n"
            "                        extension: .po and .pot, .srt, .vtt, and plain text\n"
            "                        for any other\n"
            "      --po-source=FROM  where a .po file's French is taken from: msgstr (its\n"
            "                        translations, the default for a French translation)\n"
            "                        or msgid\n"
            "      --no-fuzzy        leave the translations in a .po file unmarked, not fuzzy\n"
            "      --line-length=N   break a subtitle cue's translation into lines of at most\n"
            "                        N characters, 20 to 100 (42 by default)\n"
            "      --max-cps=N       name a cue whose translation asks more than N characters\n"
            "                        a second to read, 5 to 50 (20 by default)\n"
            "  -j, --jobs=N          send at most N requests at once, 1 to 16 (4 by default)\n"
            "  -y, --yes             ask nothing before a run of more than 50 requests\n"
            "                        or 100000 characters\n"
            "      --statistics      say for each output how many texts were translated, kept\n"
            "                        and failed, as a run on a terminal does\n"));
}

namespace {

// The section of the manual page under `heading`, up to the next.
[[nodiscard]] QString manualPageSection(const QString& heading) {
    // VELUNIO_SOURCE_DIR must be defined by the build as a string literal, since it is joined to
    // the path at compile time. The page is read from the source tree, as the template it is
    // there.
    QFile page(QStringLiteral(VELUNIO_SOURCE_DIR "/data/tk-translate.1.in"));
    // An unreadable page gives an empty string, as a missing heading does; both callers check for
    // that first.
    if (!page.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The first section() keeps what follows the heading's line, the second cuts it at the next
    // `.SH`. The newlines in the separators make a heading match only as a whole line, so the same
    // words inside a paragraph are not taken for it.
    return QString::fromUtf8(page.readAll())
        .section(QStringLiteral("\n.SH %1\n").arg(heading), 1)
        .section(QStringLiteral("\n.SH "), 0, 0);
}

} // namespace

// Each option of --help has its entry among the manual page's options, with
// its value's name when it takes one.
void TestCommandLineOptions::manualPageDocumentsEveryOption() {
    const QString options = manualPageSection(QStringLiteral("OPTIONS"));
    // Without this check, a page not found or a renamed heading would show up as a missing entry
    // for the first option.
    QVERIFY(!options.isEmpty());
    // "  -t, --target=VARIETY  ..." or "      --route=ROUTE  ...": its short
    // name, its long name and its value's.
    static const QRegularExpression option(
        QStringLiteral("^  (?:-(\\w), |    )(--[\\w-]+)(?:=(\\w+))?  "));
    for (const QString& line : QString::fromStdString(optionList()).split(u'\n')) {
        const QRegularExpressionMatch match = option.match(line);
        // The continuation lines of a description have spaces where the pattern wants `--`, and
        // the piece after the final newline is empty. Neither names an option, so both are passed
        // over.
        if (!match.hasMatch())
            continue;
        // In the page's roff source a hyphen of an option is written `\-`, so `--fail-fast`
        // becomes `\fB\-\-fail\-fast\fR`. The name is taken by value because replace() changes it
        // in place.
        const auto bold = [](QString name) {
            return QStringLiteral("\\fB%1\\fR").arg(name.replace(u'-', QStringLiteral("\\-")));
        };
        // An option with a short name lists it first, as in `\fB\-t\fR, \fB\-\-target\fR`; one
        // without starts at its long name.
        QString entry =
            match.captured(1).isEmpty()
                ? bold(match.captured(2))
                : bold(u'-' + match.captured(1)) + QStringLiteral(", ") + bold(match.captured(2));
        // The value's name is in capitals in the help but in small italics in the page: `=VARIETY`
        // becomes `=\fIvariety\fR`.
        if (match.hasCaptured(3))
            entry += QStringLiteral("=\\fI%1\\fR").arg(match.captured(3).toLower());
        // The entry includes the `.TP` before it and the newline after it, so the whole tag line
        // must agree. An option whose value is missing from the page, or that is only mentioned in
        // running text, does not pass.
        entry = QStringLiteral(".TP\n%1\n").arg(entry);
        QVERIFY2(options.contains(entry), qPrintable(entry));
    }
}

// Each exit status of the table that --help shows has its entry in the
// manual page.
void TestCommandLineOptions::manualPageDocumentsEveryExitStatus() {
    const QString statuses = manualPageSection(QStringLiteral("EXIT STATUS"));
    QVERIFY(!statuses.isEmpty());
    // A row may cover several statuses, separated by a comma and a space, and each of them needs
    // an entry of its own in the page. The text is passed with its length, so it need not end in a
    // null character.
    for (const ExitStatusRow& row : kExitStatusTable)
        for (const QString& status :
             QString::fromLatin1(row.statuses.data(), qsizetype(row.statuses.size()))
                 .split(QStringLiteral(", "))) {
            const QString entry = QStringLiteral(".TP\n.B %1\n").arg(status);
            QVERIFY2(statuses.contains(entry), qPrintable(entry));
        }
}

// Supplies a main() with a QCoreApplication, so the tests run without a display. The .moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCommandLineOptions)
#include "tst_command_line_options.moc"
