// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/interface_text.h"
#include "velunio_version.h"

#include <QSet>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <array>

using namespace velunio;

namespace {

// These are the interface indexes the tests pass to interfaceText() and use to subscript
// TextRow::texts. They follow the order of kExpected, so moving a language in one place means
// moving it in the other.
constexpr int kFre = 0;
constexpr int kCis = 1;
constexpr int kSar = 2;
constexpr int kTar = 3;
constexpr int kIta = 4;
constexpr int kEng = 5;

// "manghjà li" stands twice in a row. helpWritingModeExamples() searches for the whole string, so
// the help text must repeat it as well.
const QString kSeparateList = QStringLiteral(
    "manghjà lu, manghjà la, manghjà li, manghjà li, manghjà ni, manghjendu ni, manghjatu lu");
const QString kLinkedList = QStringLiteral(
    "manghjallu, manghjalla, manghjalli, manghjalli, manghjanni, manghjenduni, manghjatulu");
// Italian gives each list without its repeated word.
const QString kSeparateListOnce =
    QStringLiteral("manghjà lu, manghjà la, manghjà li, manghjà ni, manghjendu ni, manghjatu lu");
const QString kLinkedListOnce =
    QStringLiteral("manghjallu, manghjalla, manghjalli, manghjanni, manghjenduni, manghjatulu");

// What each language's long texts must show.
struct LanguageExpectations {
    // Looked for inside the first block of the about text, so other words may stand around it.
    QString rightsHolder;
    // Compared with the whole second block. The version macro is joined in as a string literal, so
    // a new version number changes the expectation without an edit here.
    QString versionLine;
    QString acknowledgementsHeading; // empty: the text has none
    // Includes its colon, since it is compared with the whole first line of the disclaimer.
    QString disclaimerHeading;
    // True asks for exactly two line feeds at the end of the disclaimer, false for none.
    bool disclaimerEndsWithLineFeeds;
    // French puts a no-break space before the colon, so the heading cannot be checked with one
    // shared separator.
    QString headingColon; // what stands between a help heading and its text
    QString frenchName;   // named by the Source language entry
    // Each name must occur, in this spelling and case, somewhere in the help entry on the
    // interface language. The order is not checked.
    QStringList interfaceLanguageNames;
    QString separateList;
    QString linkedList;
};

// These lists must stay above kSouthern and kExpected, which copy them. Objects in one source file
// are initialised in the order of their definitions, so a copy made earlier would not get the
// names.
const QStringList kCorsicanInterfaceNames{
    QStringLiteral("francese"), QStringLiteral("cismuntincu"), QStringLiteral("sartinesu"),
    QStringLiteral("taravesu"), QStringLiteral("talianu"),     QStringLiteral("inglese")};
const QStringList kSouthernInterfaceNames{
    QStringLiteral("francesi"), QStringLiteral("cismuntincu"), QStringLiteral("sartinesu"),
    QStringLiteral("taravesu"), QStringLiteral("talianu"),     QStringLiteral("inglesi")};

// Sartinesu and taravesu read alike in these texts.
const LanguageExpectations kSouthern{.rightsHolder = QStringLiteral("l'autori di Velunio"),
                                     .versionLine = QStringLiteral("Virsioni " VELUNIO_VERSION),
                                     .acknowledgementsHeading = QStringLiteral("Ringraziamenti"),
                                     .disclaimerHeading =
                                         QStringLiteral("Clausa di nonrispunsabilità:"),
                                     .disclaimerEndsWithLineFeeds = true,
                                     .headingColon = QStringLiteral(": "),
                                     .frenchName = QStringLiteral("francesi"),
                                     .interfaceLanguageNames = kSouthernInterfaceNames,
                                     .separateList = kSeparateList,
                                     .linkedList = kLinkedList};

// Indexed by interface index.
const std::array<LanguageExpectations, kInterfaceLanguageCount> kExpected{{
    {.rightsHolder = QStringLiteral("les auteurs de Velunio"),
     .versionLine = QStringLiteral("Version " VELUNIO_VERSION),
     .acknowledgementsHeading = QStringLiteral("Remerciements"),
     .disclaimerHeading = QStringLiteral("Clause de non-responsabilité:"),
     .disclaimerEndsWithLineFeeds = true,
     .headingColon = QStringLiteral("\u00a0: "),
     .frenchName = QStringLiteral("français"),
     .interfaceLanguageNames = {QStringLiteral("français"), QStringLiteral("cismuntincu"),
                                QStringLiteral("sartinesu"), QStringLiteral("taravesu"),
                                QStringLiteral("italien"), QStringLiteral("anglais")},
     .separateList = kSeparateList,
     .linkedList = kLinkedList},
    {.rightsHolder = QStringLiteral("l'autori di Velunio"),
     .versionLine = QStringLiteral("Versione " VELUNIO_VERSION),
     .acknowledgementsHeading = QStringLiteral("Ringraziamenti"),
     .disclaimerHeading = QStringLiteral("Clausa di nonrispunsabilità:"),
     .disclaimerEndsWithLineFeeds = true,
     .headingColon = QStringLiteral(": "),
     .frenchName = QStringLiteral("francese"),
     .interfaceLanguageNames = kCorsicanInterfaceNames,
     .separateList = kSeparateList,
     .linkedList = kLinkedList},
    kSouthern,
    kSouthern,
    {.rightsHolder = QStringLiteral("gli autori di Velunio"),
     .versionLine = QStringLiteral("Versione " VELUNIO_VERSION),
     .acknowledgementsHeading = QStringLiteral("Ringraziamenti"),
     .disclaimerHeading = QStringLiteral("Esclusione di responsabilità:"),
     .disclaimerEndsWithLineFeeds = false,
     .headingColon = QStringLiteral(": "),
     .frenchName = QStringLiteral("francese"),
     .interfaceLanguageNames = {QStringLiteral("francese"), QStringLiteral("cismuntincu"),
                                QStringLiteral("sartinesu"), QStringLiteral("taravesu"),
                                QStringLiteral("italiano"), QStringLiteral("inglese")},
     .separateList = kSeparateListOnce,
     .linkedList = kLinkedListOnce},
    {.rightsHolder = QStringLiteral("the Velunio authors"),
     .versionLine = QStringLiteral("Version " VELUNIO_VERSION),
     .acknowledgementsHeading = QString(),
     .disclaimerHeading = QStringLiteral("Disclaimer:"),
     .disclaimerEndsWithLineFeeds = true,
     .headingColon = QStringLiteral(": "),
     .frenchName = QStringLiteral("French"),
     .interfaceLanguageNames = {QStringLiteral("French"), QStringLiteral("Cismuntincu"),
                                QStringLiteral("Sartinesu"), QStringLiteral("Taravesu"),
                                QStringLiteral("Italian"), QStringLiteral("English")},
     .separateList = kSeparateList,
     .linkedList = kLinkedList},
}};

// The help entries in their order, each named for the control it explains.
constexpr std::array<std::string_view, 14> kHelpEntryKeys{
    "initialize",         "paste to source",
    "erase source",       "translate",
    "copy translation",   "erase translation",
    "increase font size", "decrease font size",
    "source language",    "target language",
    "writing mode",       "interface language",
    "save preferences",   "quit",
};
// Positions in kHelpEntryKeys, counted from 0: "source language" is the ninth key and so has 8.
// Adding or moving a key before these entries means changing the four numbers too.
constexpr int kSourceLanguageEntry = 8;
constexpr int kTargetLanguageEntry = 9;
constexpr int kWritingModeEntry = 10;
constexpr int kInterfaceLanguageEntry = 11;

// Every key the window looks up when it applies a language.
constexpr std::array<std::string_view, 26> kWindowKeys{
    "translation",
    "source text",
    "initialize",
    "load to source",
    "paste to source",
    "translate",
    "erase source",
    "erase translation",
    "copy translation",
    "increase font size",
    "decrease font size",
    "source language",
    "writing mode",
    "separate",
    "linked",
    "target language",
    "interface language",
    "quit",
    "save translation",
    "save preferences",
    "register API key",
    "help",
    "about",
    "about text",
    "disclaimer",
    "help text",
};

// These texts may hold line feeds, so shortTextsAreSingleLines() passes over them. Their layout is
// checked by aboutText(), disclaimer() and helpText().
constexpr std::array<std::string_view, 3> kLongTextKeys{"about text", "disclaimer", "help text"};

// Passes the length along, so the view need not end in a null character.
[[nodiscard]] QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

[[nodiscard]] int leadingLineFeeds(const QString& text) {
    int n = 0;
    // The length is tested first because at() needs a valid index. An empty text gives 0, and a
    // text made only of line feeds gives its own length.
    while (n < text.size() && text.at(n) == u'\n')
        ++n;
    return n;
}

[[nodiscard]] int trailingLineFeeds(const QString& text) {
    int n = 0;
    // The index runs backwards from the last character: with size 5 and n 0 it reads position 4.
    // The length test again keeps it from passing the start.
    while (n < text.size() && text.at(text.size() - 1 - n) == u'\n')
        ++n;
    return n;
}

// The blocks of a text, taken as separated by empty lines once its leading
// and trailing line feeds are cut off.
[[nodiscard]] QStringList blocksOf(const QString& text, int leading, int trailing) {
    // For "\n\nA\n\nB\n\n" with 2 and 2, mid() takes 8 - 2 - 2 = 4 characters from position 2,
    // "A\n\nB", and the split gives "A" and "B". The counts are taken on trust, so callers must
    // give those that fit the text. Empty parts are kept, which oneEmptyLineApart() relies on.
    return text.mid(leading, text.size() - leading - trailing).split(QStringLiteral("\n\n"));
}

// True when exactly one empty line stands between any two blocks.
[[nodiscard]] bool oneEmptyLineApart(const QStringList& blocks) {
    // Surplus line feeds survive the split and show up in the blocks. "A\n\n\nB" gives "A" and
    // "\nB", caught by the leading line feed; "A\n\n\n\nB" gives an empty block in the middle. A
    // line feed left at the end of the last block is caught too.
    return std::ranges::none_of(blocks, [](const QString& block) {
        return block.isEmpty() || block.startsWith(u'\n') || block.endsWith(u'\n');
    });
}

// The window shows a heading that names a control as the control shows
// itself, but with a comma for any colon inside that name.
[[nodiscard]] QString helpHeading(std::string_view key, int iLanguage) {
    // Only a colon followed by a space is replaced. In Sartinesu "Tipugrafia: più maiori" becomes
    // "Tipugrafia, più maiori", which leaves the colon after the heading as the one that divides
    // it from its text.
    return interfaceText(key, iLanguage).replace(QStringLiteral(": "), QStringLiteral(", "));
}

// Counts full stops that end the text or have a space after them. "LGPL 3.0 applies." gives 1, as
// the stop inside the number is followed by a digit. An abbreviation followed by a space counts as
// a sentence, and a question or exclamation mark does not.
[[nodiscard]] int sentenceCount(const QString& text) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The end of the text is tested before the next character is read, so at(i + 1) stays in
        // range.
        if (text.at(i) == u'.' && (i + 1 == text.size() || text.at(i + 1) == u' '))
            ++n;
    }
    return n;
}

// Shared by the _data slots that need nothing but a language. Qt Test runs the matching test once
// per row, and QFETCH there must use this column's name and type. The row name is passed as a C
// string, so each language code has to end in a null character.
void addLanguageRows() {
    QTest::addColumn<int>("iLanguage");
    for (int i = 0; i < kInterfaceLanguageCount; ++i)
        QTest::newRow(lsInterfaceLanguage.at(static_cast<std::size_t>(i)).code.data()) << i;
}

} // namespace

// Each private slot is a test, and one whose name ends in _data supplies the rows for the slot it
// is named after. The tests without rows mostly walk the table from interface2() and hold every
// row to a general rule. Those with a language row fetch a long text through interfaceText() and
// compare its structure with the kExpected entry of the same index. The tests share no changing
// state, so they can run in any order or alone.
class TestInterfaceText : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void everyRowHasSixTexts();
    void keysAreUnique();
    void windowKeysArePresent_data();
    void windowKeysArePresent();
    void lookup_data();
    void lookup();
    void shortTextsAreSingleLines();
    void apostrophesAreStraight();
    void southernVarietiesDifferOnlyInHelp();
    void corsicanDisclaimersAreOne();
    void aboutText_data() { addLanguageRows(); }
    void aboutText();
    void disclaimer_data() { addLanguageRows(); }
    void disclaimer();
    void aboutPageSpacing_data() { addLanguageRows(); }
    void aboutPageSpacing();
    void helpText_data() { addLanguageRows(); }
    void helpText();
    void helpWritingModeExamples_data() { addLanguageRows(); }
    void helpWritingModeExamples();
};

// Checks for empty texts only. A short text made of spaces passes here and fails in
// shortTextsAreSingleLines(). The first empty text ends the test, with its key and language in the
// message.
void TestInterfaceText::everyRowHasSixTexts() {
    for (const TextRow& row : interface2()) {
        for (int i = 0; i < kInterfaceLanguageCount; ++i) {
            QVERIFY2(!row.texts.at(static_cast<std::size_t>(i)).empty(),
                     qPrintable(QStringLiteral("key \"%1\", language %2 is empty")
                                    .arg(fromUtf8(row.key))
                                    .arg(i)));
        }
    }
}

// A text is asked for by key alone, so two rows with one key would leave it open which of them is
// meant. Keys that differ only in case count as different.
void TestInterfaceText::keysAreUnique() {
    QSet<QString> seen;
    for (const TextRow& row : interface2()) {
        const QString key = fromUtf8(row.key);
        QVERIFY2(!seen.contains(key), qPrintable(QStringLiteral("key \"%1\" twice").arg(key)));
        // Added after the check, otherwise each key would find itself.
        seen.insert(key);
    }
}

// One row per key, so a run reports every missing key instead of stopping at the first.
void TestInterfaceText::windowKeysArePresent_data() {
    QTest::addColumn<QString>("key");
    for (std::string_view key : kWindowKeys)
        QTest::newRow(key.data()) << fromUtf8(key);
}

void TestInterfaceText::windowKeysArePresent() {
    QFETCH(QString, key);
    // Searches the table itself rather than calling interfaceText(), so the result does not hang
    // on how a lookup treats an unknown key.
    const auto rows = interface2();
    const bool found =
        std::ranges::any_of(rows, [&](const TextRow& row) { return fromUtf8(row.key) == key; });
    QVERIFY(found);
}

// Spot checks of exact wording, written out here so that they do not depend on the table. The
// shown text can differ from the key, so a key must not be taken for the English label.
void TestInterfaceText::lookup_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("iLanguage");
    QTest::addColumn<QString>("expected");

    QTest::newRow("register API key, English, lower case")
        << QStringLiteral("register API key") << kEng << QStringLiteral("register API key");
    QTest::newRow("register API key, Italian")
        << QStringLiteral("register API key") << kIta << QStringLiteral("registrare la chiave API");
    QTest::newRow("about, Italian, plain capital")
        << QStringLiteral("about") << kIta << QStringLiteral("A proposito");
    QTest::newRow("about, French, accented capital")
        << QStringLiteral("about") << kFre << QStringLiteral("À propos");
    // The key is "quit" but the English label is "Exit".
    QTest::newRow("quit, English") << QStringLiteral("quit") << kEng << QStringLiteral("Exit");
    QTest::newRow("erase source, English")
        << QStringLiteral("erase source") << kEng << QStringLiteral("Cancel source");
    QTest::newRow("erase source, Italian")
        << QStringLiteral("erase source") << kIta << QStringLiteral("Annulla fonte");
    QTest::newRow("translate, Sartinesu")
        << QStringLiteral("translate") << kSar << QStringLiteral("Traducia");
    QTest::newRow("translate, Taravesu")
        << QStringLiteral("translate") << kTar << QStringLiteral("Traducia");
    // This row and the Taravesu one below show the varieties apart: "ligata" here, "liata" there.
    QTest::newRow("linked, Cismuntincu")
        << QStringLiteral("linked") << kCis << QStringLiteral("ligata");
    QTest::newRow("linked, Taravesu")
        << QStringLiteral("linked") << kTar << QStringLiteral("liata");
    QTest::newRow("separate, French")
        << QStringLiteral("separate") << kFre << QStringLiteral("séparée");
    // The colon belongs to the label. helpHeading() turns it into a comma when the same label
    // heads a help entry.
    QTest::newRow("increase font size, Sartinesu, colon inside")
        << QStringLiteral("increase font size") << kSar << QStringLiteral("Tipugrafia: più maiori");
    QTest::newRow("interface language, French, apostrophe")
        << QStringLiteral("interface language") << kFre << QStringLiteral("Langue de l'interface");
}

void TestInterfaceText::lookup() {
    QFETCH(QString, key);
    QFETCH(int, iLanguage);
    QFETCH(QString, expected);
    // The std::string made from the key lives until the comparison is over, so a view of it stays
    // valid during the call.
    QCOMPARE(interfaceText(key.toStdString(), iLanguage), expected);
}

void TestInterfaceText::shortTextsAreSingleLines() {
    for (const TextRow& row : interface2()) {
        // The keys are compared by content, so it does not matter that the two views point to
        // different storage.
        if (std::ranges::find(kLongTextKeys, row.key) != kLongTextKeys.end())
            continue;
        for (std::string_view text : row.texts) {
            const QString shown = fromUtf8(text);
            // trimmed() also strips white space such as tabs and no-break spaces, so a label with
            // any of these at either end fails.
            QVERIFY2(!shown.contains(u'\n') && shown == shown.trimmed(),
                     qPrintable(QStringLiteral("\"%1\"").arg(shown)));
        }
    }
}

// Covers the long texts as well as the labels. "Langue de l'interface" passes with the plain
// apostrophe and fails with U+2019.
void TestInterfaceText::apostrophesAreStraight() {
    for (const TextRow& row : interface2()) {
        for (std::string_view text : row.texts)
            QVERIFY2(!fromUtf8(text).contains(u'\u2019'), row.key.data());
    }
}

// This equality is what lets kExpected use kSouthern for both indexes. Whoever changes a Sartinesu
// text other than the help must make the same change in Taravesu.
void TestInterfaceText::southernVarietiesDifferOnlyInHelp() {
    for (const TextRow& row : interface2()) {
        if (row.key == "help text")
            QVERIFY2(row.texts.at(kSar) != row.texts.at(kTar), "the two help texts are one");
        else
            QVERIFY2(row.texts.at(kSar) == row.texts.at(kTar), row.key.data());
    }
}

// The southern pair is already held equal by the test above; this one ties cismuntincu to them, so
// the three change together.
void TestInterfaceText::corsicanDisclaimersAreOne() {
    const QString cismuntincu = interfaceText("disclaimer", kCis);
    QCOMPARE(interfaceText("disclaimer", kSar), cismuntincu);
    QCOMPARE(interfaceText("disclaimer", kTar), cismuntincu);
}

void TestInterfaceText::aboutText() {
    QFETCH(int, iLanguage);
    const LanguageExpectations& expected = kExpected.at(static_cast<std::size_t>(iLanguage));
    const QString text = interfaceText("about text", iLanguage);

    // Both counts are settled before the text is cut. A failed QCOMPARE leaves the test, so
    // blocksOf() below removes line feeds and nothing else.
    QCOMPARE(leadingLineFeeds(text), 2);
    QCOMPARE(trailingLineFeeds(text), 2);
    const QStringList blocks = blocksOf(text, 2, 2);
    QVERIFY(oneEmptyLineApart(blocks));
    const bool hasHeading = !expected.acknowledgementsHeading.isEmpty();
    // The blocks are the notice, the version, one more single line, the heading where there is
    // one, and the icon lines. English has no heading and so has four.
    QCOMPARE(blocks.size(), hasHeading ? 5 : 4);

    const QString& notice = blocks.at(0);
    QVERIFY(!notice.contains(u'\n'));
    QVERIFY(notice.contains(u'©'));
    // The years are joined by an en dash; a plain hyphen fails.
    QVERIFY(notice.contains(QStringLiteral("2024–2026")));
    QVERIFY(notice.contains(expected.rightsHolder));
    QCOMPARE(blocks.at(1), expected.versionLine);
    QVERIFY(!blocks.at(2).contains(u'\n'));
    if (hasHeading)
        QCOMPARE(blocks.at(3), expected.acknowledgementsHeading);

    // Taken with last() because the icon block is number 4 when there is a heading and number 3
    // when there is none.
    const QStringList iconLines = blocks.last().split(u'\n');
    QCOMPARE(iconLines.size(), 2);
    QVERIFY(iconLines.at(0).contains(QStringLiteral("Oxygen")));
    QVERIFY(iconLines.at(1).contains(QStringLiteral("Breeze")));
    for (const QString& line : iconLines) {
        QVERIFY(line.contains(QStringLiteral("KDE")));
        QVERIFY(line.contains(QStringLiteral("LGPL-3.0-or-later")));
    }
}

void TestInterfaceText::disclaimer() {
    QFETCH(int, iLanguage);
    const LanguageExpectations& expected = kExpected.at(static_cast<std::size_t>(iLanguage));
    const QString text = interfaceText("disclaimer", iLanguage);

    QCOMPARE(leadingLineFeeds(text), 2);
    const int trailing = expected.disclaimerEndsWithLineFeeds ? 2 : 0;
    QCOMPARE(trailingLineFeeds(text), trailing);
    // The heading and the statement are parted by a single line feed, not by an empty line as in
    // the about text. For "\n\nH\nB\n\n" mid() takes 7 - 2 - 2 = 3 characters, "H\nB", which gives
    // the two lines expected.
    const QStringList lines = text.mid(2, text.size() - 2 - trailing).split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), expected.disclaimerHeading);
    QVERIFY(sentenceCount(lines.at(1)) >= 1);
    QVERIFY(lines.at(1).contains(QStringLiteral("Velunio")));
}

void TestInterfaceText::aboutPageSpacing() {
    QFETCH(int, iLanguage);
    const LanguageExpectations& expected = kExpected.at(static_cast<std::size_t>(iLanguage));
    const QString page =
        interfaceText("about text", iLanguage) + interfaceText("disclaimer", iLanguage);

    // Two empty lines open the page.
    QCOMPARE(leadingLineFeeds(page), 2);
    // Three empty lines stand between the last icon line and the heading.
    const qsizetype heading = page.indexOf(u'\n' + expected.disclaimerHeading + u'\n');
    // The search includes the line feeds on both sides, so the heading must fill its line. A
    // heading that is not found gives -1 and fails here.
    QVERIFY(heading > 0);
    // The position is that of the line feed before the heading, and the + 1 keeps it in the part
    // cut off.
    const QString before = page.left(heading + 1);
    // Four line feeds make three empty lines, since the first only ends the icon line. Two come
    // from the end of the about text and two from the start of the disclaimer, so neither text can
    // change its spacing alone.
    QCOMPARE(trailingLineFeeds(before), 4);
    // With the four line feeds removed, section() with -1 gives the last line, which must be the
    // second icon line.
    QVERIFY(before.chopped(4).section(u'\n', -1).contains(QStringLiteral("Breeze")));
}

void TestInterfaceText::helpText() {
    QFETCH(int, iLanguage);
    const LanguageExpectations& expected = kExpected.at(static_cast<std::size_t>(iLanguage));
    const QString text = interfaceText("help text", iLanguage);

    QCOMPARE(leadingLineFeeds(text), 1);
    QCOMPARE(trailingLineFeeds(text), 0);
    const QStringList entries = blocksOf(text, 1, 0);
    QVERIFY(oneEmptyLineApart(entries));
    // Must come before the loop: a wrong count ends the test here, so each index below has an
    // entry.
    QCOMPARE(entries.size(), static_cast<qsizetype>(kHelpEntryKeys.size()));

    for (std::size_t n = 0; n < kHelpEntryKeys.size(); ++n) {
        const QString& entry = entries.at(static_cast<qsizetype>(n));
        // For "increase font size" in Sartinesu this is "Tipugrafia, più maiori: ". Renaming a
        // control therefore means changing its help heading in the same language.
        const QString heading =
            helpHeading(kHelpEntryKeys.at(n), iLanguage) + expected.headingColon;
        QVERIFY2(
            entry.startsWith(heading),
            qPrintable(
                QStringLiteral("entry %1 should begin \"%2\": %3").arg(n + 1).arg(heading, entry)));
        QVERIFY2(!entry.contains(u'\n'), qPrintable(entry));
        const QString explanation = entry.mid(heading.size());
        // No second colon may follow the heading, so an explanation has to lead into its examples
        // in some other way.
        QVERIFY2(!explanation.contains(u':'), qPrintable(entry));
        const int sentences = sentenceCount(explanation);
        QVERIFY2(sentences >= 1 && sentences <= 3, qPrintable(entry));
        // The count alone would let unfinished words trail after the last sentence.
        QVERIFY2(explanation.endsWith(u'.'), qPrintable(entry));
    }

    // Commands that need no explanation have no entry.
    for (std::string_view key : {"load to source", "save translation", "register API key"}) {
        // Only the start of an entry is compared, and without a colon, so a longer heading that
        // begins with the same words fails too. The commands may still be mentioned inside an
        // explanation.
        const QString label = interfaceText(key, iLanguage);
        for (const QString& entry : entries)
            QVERIFY2(!entry.startsWith(label), qPrintable(entry));
    }

    QVERIFY(entries.at(kSourceLanguageEntry).contains(expected.frenchName));
    // Case is ignored because it varies with the language: the English names in kExpected are
    // capitalised, the French ones are not.
    for (const CodedName& variety : lsTargetLanguage) {
        QVERIFY(
            entries.at(kTargetLanguageEntry).contains(fromUtf8(variety.name), Qt::CaseInsensitive));
    }
    for (const QString& name : expected.interfaceLanguageNames)
        QVERIFY2(entries.at(kInterfaceLanguageEntry).contains(name), qPrintable(name));
}

void TestInterfaceText::helpWritingModeExamples() {
    QFETCH(int, iLanguage);
    const LanguageExpectations& expected = kExpected.at(static_cast<std::size_t>(iLanguage));
    // Picks the entry by position, which needs the full set of entries in order; helpText() checks
    // both.
    const QString entry =
        blocksOf(interfaceText("help text", iLanguage), 1, 0).at(kWritingModeEntry);

    // Each list stands whole and ends its sentence, so nothing is added to it.
    QVERIFY2(entry.contains(u' ' + expected.separateList + u'.'), qPrintable(entry));
    // The space before and the full stop after fix both ends of the list. The shorter Italian list
    // is not contained in the longer one, where "manghjà li" comes twice, so neither form passes
    // for the other.
    QVERIFY2(entry.contains(u' ' + expected.linkedList + u'.'), qPrintable(entry));
    QVERIFY(entry.indexOf(expected.separateList) < entry.indexOf(expected.linkedList));
    // Each of these forms occurs once in its own list, so a count of 1 means the entry does not
    // use it again outside the list.
    QCOMPARE(entry.count(QStringLiteral("manghjà lu")), 1);
    QCOMPARE(entry.count(QStringLiteral("manghjallu")), 1);
}

// Makes no application object, which is enough while the tests only handle strings. A test that
// needs widgets or an event loop would need another main macro.
QTEST_APPLESS_MAIN(TestInterfaceText)
#include "tst_interface_text.moc"
