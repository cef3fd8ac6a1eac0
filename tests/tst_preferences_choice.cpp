// SPDX-License-Identifier: GPL-3.0-or-later
// What Initialize applies, from a file's bytes, the stored key and the
// window's settings, decided without a window, a file or a keyring.
#include "prefs/preferences_choice.h"

#include <QTest>

using namespace velunio;

namespace {

// What the file step can yield, as fileOf() turns it into a result. Missing and Unreadable both
// succeed without bytes, and differ in whether a problem comes along; Refused fails outright.
enum class FileKind { Missing, Unreadable, Bytes, Refused };
// Absent is a store that answered and holds no key; Failed is one that gave no answer. The first
// drops the key in force, the second keeps it.
enum class StoreKind { Absent, Found, Failed };

// Every constructor argument has a default, so a row names just what it needs: Case{} is no file
// and an empty store.
struct Case {
    Case(FileKind file = FileKind::Missing, QByteArray bytes = {},
         StoreKind store = StoreKind::Absent, QString storedKey = {})
        : file(file), bytes(std::move(bytes)), store(store), storedKey(std::move(storedKey)) {}
    FileKind file;
    // Read for FileKind::Bytes alone.
    QByteArray bytes;
    StoreKind store;
    // Read for StoreKind::Found alone, where an empty string still counts as a stored key.
    QString storedKey;
};

} // namespace

// QTest needs this to carry the type in a column. The macro must stand at global scope, so the
// unnamed namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(PreferenceSelection)

namespace {

// What readPreferencesFile() gives for the file of `input`.
[[nodiscard]] Result<PreferencesFileBytes> fileOf(const Case& input) {
    switch (input.file) {
    case FileKind::Missing:
        return PreferencesFileBytes{};
    case FileKind::Unreadable:
        // The result itself is ok here; the failure travels in its problems, which chooses()
        // counts.
        return PreferencesFileBytes{std::nullopt, {Failure{QStringLiteral("cannot open it")}}};
    case FileKind::Bytes:
        return PreferencesFileBytes{input.bytes, {}};
    case FileKind::Refused:
        break;
    }
    // As readPreferencesFile() says it, naming the file.
    return Failure{QStringLiteral("\"/x/trad.config\" is a pipe, not a regular file")};
}

} // namespace

class TestPreferencesChoice : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void chooses_data();
    void chooses();
    void invalidFileOnTheButtonChangesNothing_data();
    void invalidFileOnTheButtonChangesNothing();
    void savesTheSelections();
};

// The expected key is the one left after chooseKey(), and `problems` adds up what both steps
// report.
void TestPreferencesChoice::chooses_data() {
    QTest::addColumn<Case>("input");
    QTest::addColumn<PreferenceSelection>("current");
    QTest::addColumn<PreferenceSelection>("expected");
    QTest::addColumn<int>("problems");

    // The order is target, writing mode, interface, key. -1 is no variety selected and nullopt no
    // interface language, so there is nothing to keep.
    const PreferenceSelection atStart{-1, 0, std::nullopt, QString()};
    // TAR, linked and ENG: all differ from the defaults 0, 0, 0, so a row shows whether a setting
    // was kept or replaced.
    const PreferenceSelection english{2, 1, 5, QStringLiteral("key in force")};

    QTest::newRow("no file, empty store: the defaults")
        << Case{} << atStart << PreferenceSelection{0, 0, 0, QString()} << 0;
    QTest::newRow("saved settings")
        << Case{FileKind::Bytes, "[DEFAULT]\ninterfacelanguage = ENG\nwritingmode = linked\n"
                                 "sourcelanguage = FRE\ntargetlanguage = TAR\n"}
        << atStart << PreferenceSelection{2, 1, 5, QString()} << 0;
    // SAR gives target 1. The other two keys are absent, so they become 0 and 0 and do not stay at
    // 1 and 5.
    QTest::newRow("missing keys take their fallbacks")
        << Case{FileKind::Bytes, "[DEFAULT]\nTARGETLANGUAGE = SAR\n"} << english
        << PreferenceSelection{1, 0, 0, QString()} << 0;
    // Unlike an absent key, a present value that matches no code leaves the setting alone. Codes
    // are matched by case, so "eng" and "sar" match nothing.
    QTest::newRow("codes that match nothing keep the settings")
        << Case{FileKind::Bytes,
                "[DEFAULT]\ninterfacelanguage = eng\nwritingmode = \ntargetlanguage = sar\n"}
        << english << PreferenceSelection{2, 1, 5, QString()} << 0;
    QTest::newRow("at start a variety and a language are still chosen")
        << Case{FileKind::Bytes, "[DEFAULT]\ninterfacelanguage = XX\ntargetlanguage = \n"}
        << atStart << PreferenceSelection{0, 0, 0, QString()} << 0;
    QTest::newRow("an old file's key when the store has none")
        << Case{FileKind::Bytes, "[DEFAULT]\nRapidapiKey = old-file-key\n"} << atStart
        << PreferenceSelection{0, 0, 0, QStringLiteral("old-file-key")} << 0;
    QTest::newRow("the stored key wins over the file's")
        << Case{FileKind::Bytes, "[DEFAULT]\nRapidapiKey = old-file-key\n", StoreKind::Found,
                QStringLiteral("stored")}
        << atStart << PreferenceSelection{0, 0, 0, QStringLiteral("stored")} << 0;
    QTest::newRow("a stored empty key is a key")
        << Case{FileKind::Missing, {}, StoreKind::Found, QString()} << english
        << PreferenceSelection{0, 0, 0, QString()} << 0;
    QTest::newRow("a store that cannot be asked keeps the key in force")
        << Case{FileKind::Missing, {}, StoreKind::Failed} << english
        << PreferenceSelection{0, 0, 0, QStringLiteral("key in force")} << 1;
    QTest::newRow("an unreadable file: the defaults, said")
        << Case{FileKind::Unreadable} << english << PreferenceSelection{0, 0, 0, QString()} << 1;
    QTest::newRow("a pipe or a huge file at start: the defaults, said")
        << Case{FileKind::Refused} << atStart << PreferenceSelection{0, 0, 0, QString()} << 1;
    // The byte-order mark makes the whole file invalid, so its TAR (index 2) is not taken and the
    // target is 0.
    QTest::newRow("an invalid file at start: the defaults, said")
        << Case{FileKind::Bytes, "\xEF\xBB\xBF[DEFAULT]\ntargetlanguage = TAR\n"} << atStart
        << PreferenceSelection{0, 0, 0, QString()} << 1;
}

void TestPreferencesChoice::chooses() {
    QFETCH(Case, input);
    QFETCH(PreferenceSelection, current);
    QFETCH(PreferenceSelection, expected);
    QFETCH(int, problems);

    // Found wraps storedKey even when it is empty, which keeps it apart from the empty optional of
    // Absent.
    const auto stored = [&input]() -> Result<std::optional<QString>> {
        switch (input.store) {
        case StoreKind::Absent:
            return std::optional<QString>();
        case StoreKind::Found:
            return std::optional<QString>(input.storedKey);
        case StoreKind::Failed:
            break;
        }
        return Failure{QStringLiteral("no Secret Service")};
    };
    const Result<InitializeChoice> choice = choosePreferences(
        fileOf(input), current, InvalidFile::UseDefaults, QStringLiteral("/x/trad.config"));
    // With UseDefaults even a refused or invalid file gives a choice, with the trouble listed in
    // its problems.
    QVERIFY(choice.ok());
    const PreferenceSelection& chosen = choice->selection;
    QCOMPARE(chosen.targetIndex, expected.targetIndex);
    QCOMPARE(chosen.writingModeIndex, expected.writingModeIndex);
    QCOMPARE(chosen.interfaceIndex, expected.interfaceIndex);
    // The key in force stays until the store answers.
    QCOMPARE(chosen.key, current.key);
    // Absent with "old-file-key" in the file gives that key, Found gives the stored one, and
    // Failed gives current.key plus a problem.
    const KeyChoice key = chooseKey(stored(), choice->fileKey, current.key);
    QCOMPARE(key.key, expected.key);
    QCOMPARE(int(choice->problems.size()) + int(key.problem.has_value()), problems);
}

void TestPreferencesChoice::invalidFileOnTheButtonChangesNothing_data() {
    QTest::addColumn<Case>("input");
    // Key names ignore case, so this is one key given twice in DEFAULT.
    QTest::newRow("not valid") << Case{
        FileKind::Bytes, "[DEFAULT]\nRapidapiKey = secret-in-file\nrapidapikey = again\n"};
    QTest::newRow("no regular file") << Case{FileKind::Refused};
}

// The kinds of file that UseDefaults turns into defaults and a problem must fail as a whole here,
// so the caller gets no selection to apply.
void TestPreferencesChoice::invalidFileOnTheButtonChangesNothing() {
    QFETCH(Case, input);
    const Result<InitializeChoice> choice =
        choosePreferences(fileOf(input), PreferenceSelection{1, 1, 3, QStringLiteral("k")},
                          InvalidFile::ChangeNothing, QStringLiteral("/x/trad.config"));
    QVERIFY(!choice.ok());
    QVERIFY(choice.message().contains(u"/x/trad.config"));
    // The message may be shown to the user, so it names the file but must not repeat a key held in
    // it.
    QVERIFY(!choice.message().contains(u"secret-in-file"));
}

void TestPreferencesChoice::savesTheSelections() {
    // The arguments run interface, mode, target, the reverse of PreferenceSelection: (5, 1, 2)
    // here is {2, 1, 5} there.
    const PreferencesToWrite values = preferencesToWrite(5, 1, 2);
    QCOMPARE(values.interfaceLanguage, QStringLiteral("ENG"));
    QCOMPARE(values.writingMode, QStringLiteral("linked"));
    QCOMPARE(values.targetLanguage, QStringLiteral("TAR"));
    // No variety selected: the source code, which the next start matches to
    // no variety.
    QCOMPARE(preferencesToWrite(0, 0, -1).targetLanguage, QStringLiteral("FRE"));
}

QTEST_APPLESS_MAIN(TestPreferencesChoice)
#include "tst_preferences_choice.moc"
