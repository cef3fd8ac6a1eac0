// SPDX-License-Identifier: GPL-3.0-or-later
// The command line read into what the program is to do: arguments -> action
// and translation options, or the message of a wrong command line.
#include "service/command_line_options.h"

#include "tests/support/failure_of.h"

#include <QTest>

#include <string>
#include <vector>

using namespace velunio;
using velunio::test::failureOf;

Q_DECLARE_METATYPE(velunio::CommandLine)

namespace {

[[nodiscard]] Result<CommandLine> parsed(const QStringList& arguments) {
    std::vector<std::string> kept;
    for (const QString& argument : arguments)
        kept.push_back(argument.toStdString());
    std::vector<const char*> pointers;
    for (const std::string& argument : kept)
        pointers.push_back(argument.c_str());
    return parseCommandLine(pointers);
}

[[nodiscard]] CommandLine translation(TranslateOptions options) {
    return CommandLine{.action = Action::Translate, .translate = std::move(options)};
}

} // namespace

class TestCommandLineOptions : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void names();
};

void TestCommandLineOptions::accepted_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine>("expected");
    const QStringList standardInput{QStringLiteral("-")};
    QTest::newRow("none: the window") << QStringList{} << CommandLine{};
    QTest::newRow("help") << QStringList{"--help"}
                          << CommandLine{.action = Action::Help, .translate = {}};
    QTest::newRow("version") << QStringList{"--version"}
                             << CommandLine{.action = Action::Version, .translate = {}};
    QTest::newRow("standard input when no file")
        << QStringList{"--translate"} << translation({.inputs = standardInput});
    QTest::newRow("files in order, - among them")
        << QStringList{"a.txt", "--translate", "-", "b.txt"}
        << translation({.inputs = {"a.txt", "-", "b.txt"}});
    QTest::newRow("target by code") << QStringList{"--translate", "--target", "SAR"}
                                    << translation({.inputs = standardInput, .targetIndex = 1});
    QTest::newRow("target by name, after =, any case")
        << QStringList{"--translate", "--target=Taravesu"}
        << translation({.inputs = standardInput, .targetIndex = 2});
    QTest::newRow("target cismuntincu") << QStringList{"--translate", "--target", "cismuntincu"}
                                        << translation({.inputs = standardInput, .targetIndex = 0});
    QTest::newRow("direct route, output folder, fail fast")
        << QStringList{"--translate", "--route", "direct", "--output-dir=out", "--fail-fast", "x"}
        << translation({.inputs = {"x"},
                        .route = Route::Direct,
                        .outputDir = QStringLiteral("out"),
                        .failFast = true});
    QTest::newRow("marketplace route")
        << QStringList{"--translate", "--route=marketplace"}
        << translation({.inputs = standardInput, .route = Route::Marketplace});
    QTest::newRow("-- before a file named like an option")
        << QStringList{"--translate", "--", "--target", "-x"}
        << translation({.inputs = {"--target", "-x"}});
    QTest::newRow("same names without --output-dir")
        << QStringList{"--translate", "a/t.txt", "b/t.txt"}
        << translation({.inputs = {"a/t.txt", "b/t.txt"}});
}

void TestCommandLineOptions::accepted() {
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine, expected);
    const Result<CommandLine> line = parsed(arguments);
    QVERIFY2(line.ok(), qPrintable(failureOf(line)));
    QVERIFY(*line == expected);
}

void TestCommandLineOptions::refused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "unknown argument '--bogus'";
    QTest::newRow("a file without --translate") << QStringList{"help"} << "unknown argument 'help'";
    QTest::newRow("Qt's own option")
        << QStringList{"-platform", "offscreen"} << "unknown argument '-platform'";
    QTest::newRow("help with another") << QStringList{"--version", "--help"}
                                       << "--help and --version stand alone: one argument at most";
    QTest::newRow("help with --translate")
        << QStringList{"--translate", "--help"}
        << "--help and --version stand alone: one argument at most";
    QTest::newRow("target without --translate")
        << QStringList{"--target", "SAR"} << "option '--target' goes with --translate";
    QTest::newRow("fail-fast without --translate")
        << QStringList{"--fail-fast"} << "option '--fail-fast' goes with --translate";
    QTest::newRow("missing value")
        << QStringList{"--translate", "--target"} << "option '--target' needs a value";
    QTest::newRow("empty value") << QStringList{"--translate", "--output-dir="}
                                 << "option '--output-dir' needs a value";
    QTest::newRow("unknown target")
        << QStringList{"--translate", "--target", "FRE"}
        << "unknown target 'FRE': cismuntincu, sartinesu or taravesu (or CIS, SAR, TAR)";
    QTest::newRow("unknown route") << QStringList{"--translate", "--route", "rapidapi"}
                                   << "unknown route 'rapidapi': marketplace or direct";
    QTest::newRow("option twice") << QStringList{"--translate", "--target=SAR", "--target", "TAR"}
                                  << "option '--target' given twice";
    QTest::newRow("flag with a value")
        << QStringList{"--translate=yes"} << "option '--translate' takes no value";
    QTest::newRow("two inputs, one output file")
        << QStringList{"--translate", "--output-dir", "out", "a/t.txt", "b/t.txt"}
        << "two inputs would be written to the same file \"t.txt\" in the output folder";
    QTest::newRow("standard input twice into a folder")
        << QStringList{"--translate", "--output-dir", "out", "-", "-"}
        << "two inputs would be written to the same file \"stdin.txt\" in the output folder";
}

void TestCommandLineOptions::refused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Result<CommandLine> line = parsed(arguments);
    QVERIFY(!line.ok());
    QCOMPARE(line.message(), message);
}

void TestCommandLineOptions::names() {
    QCOMPARE(outputFileName(QStringLiteral("-")), QStringLiteral("stdin.txt"));
    QCOMPARE(outputFileName(QStringLiteral("cours/lecon-03.txt")), QStringLiteral("lecon-03.txt"));
    QCOMPARE(shownInput(QStringLiteral("-")), QStringLiteral("standard input"));
    QCOMPARE(progressLine(3, 10, QStringLiteral("lecon-03.txt")),
             QStringLiteral("3/10 lecon-03.txt"));
}

QTEST_GUILESS_MAIN(TestCommandLineOptions)
#include "tst_command_line_options.moc"
