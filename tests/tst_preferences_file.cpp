// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences file: reading every rule and every kind of invalid file,
// writing exact bytes, the round trip, the file's location, and replacing
// it so that a failed write leaves the earlier file whole.
#include "prefs/preferences_file.h"
#include "prefs/preferences_location.h"

#include "tests/support/failure_of.h"
#include "tests/support/files.h"
#include "tests/support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using velunio::PreferenceValues;
using velunio::test::failureOf;
using velunio::test::fileBytes;
using velunio::test::writeFile;

// Lets QTest carry the type in the "expected" column of readsValidFiles_data().
Q_DECLARE_METATYPE(velunio::PreferenceValues)

namespace {

using Maybe = std::optional<QString>;
// The key is not in the file at all. That differs from u""_s, a key present with an empty value,
// and compareOptional() tells the two apart.
const Maybe absent = std::nullopt;

// The arguments follow the order of PreferenceValues. The API key comes last with a default, so
// rows about the other three can leave it out.
[[nodiscard]] PreferenceValues expect(Maybe interfaceLanguage, Maybe writingMode,
                                      Maybe targetLanguage, Maybe rapidapiKey = std::nullopt) {
    return {std::move(interfaceLanguage), std::move(writingMode), std::move(targetLanguage),
            std::move(rapidapiKey)};
}

// The other three are expected to be absent, so a row also fails when a value is read that the
// file does not give.
[[nodiscard]] PreferenceValues targetOnly(Maybe targetLanguage) {
    return expect(absent, absent, std::move(targetLanguage));
}

// Like targetOnly(), for the API key. Most rows on blanks, continuations and percent signs use it
// because its value is free text and not a code.
[[nodiscard]] PreferenceValues keyOnly(Maybe rapidapiKey) {
    return expect(absent, absent, absent, std::move(rapidapiKey));
}

// TargetLanguage refers to k1, k1 to k2, and so on; the last holds TAR.
[[nodiscard]] QByteArray chainOfReferences(int length, const QByteArray& target = "%(k1)s") {
    // For length 3 the file holds TargetLanguage = %(k1)s, k1 = %(k2)s, k2 = %(k3)s and k3 = TAR.
    // With the default target, `length` is therefore the number of references followed to reach
    // TAR.
    QByteArray file = "[DEFAULT]\nTargetLanguage = " + target + "\n";
    for (int i = 1; i < length; ++i)
        file += "k" + QByteArray::number(i) + " = %(k" + QByteArray::number(i + 1) + ")s\n";
    // Written after the loop, which stops one short, so the last key holds text and the chain
    // ends.
    file += "k" + QByteArray::number(length) + " = TAR\n";
    return file;
}

// Each level k1, k2... refers to the one below sixteen times: small as a
// file, huge once expanded. `reads` are the key lines that use them.
[[nodiscard]] QByteArray multiplyingReferences(int levels, const QByteArray& reads) {
    // k0 is 64 characters and each level multiplies by 16: k1 is 1,024, k2 is 16,384, k3 is
    // 262,144. At level 8 it would be 2^38 characters, from a file of under 1 KB.
    QByteArray file = "[DEFAULT]\nk0 = " + QByteArray(64, 'x') + "\n";
    for (int level = 1; level <= levels; ++level)
        file += "k" + QByteArray::number(level) + " = " +
                QByteArray("%(k" + QByteArray::number(level - 1) + ")s").repeated(16) + "\n";
    return file + reads;
}

// Compares presence first and text second. QFAIL and QCOMPARE return from this helper alone, so
// the calling test goes on and can report the remaining values too.
void compareOptional(const Maybe& actual, const Maybe& expected, const char* key) {
    // When the two differ in presence and nothing was expected, `actual` must hold a value, so
    // *actual in that branch of the message has something to read.
    if (actual.has_value() != expected.has_value())
        QFAIL(qPrintable(u"%1: %2"_s.arg(QLatin1StringView(key),
                                         expected ? u"expected a value, got none"_s
                                                  : u"expected none, got \"%1\""_s.arg(*actual))));
    // Presence is known to be equal by now, so testing one side is enough to read both.
    if (actual)
        QCOMPARE(*actual, *expected);
}

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnvironment {
  public:
    // Records the variable and changes nothing, so it must be constructed before the test calls
    // qputenv() or qunsetenv().
    explicit ScopedEnvironment(const char* name)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
    // Runs also when a failed QVERIFY returns early from the test, so a changed variable does not
    // reach the tests after it.
    ~ScopedEnvironment() {
        if (wasSet_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps after a later change.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    // The pointer is kept, not the text, so the name must outlive the object; the tests pass
    // string literals.
    const char* name_;
    // Needed beside old_, because qgetenv() gives an empty array both for an unset variable and
    // for one set to nothing.
    bool wasSet_;
    QByteArray old_;
};

// Files may grow no larger than `bytes` while this lives; a write beyond it
// fails with EFBIG rather than killing the process.
class FileSizeLimit {
  public:
    // The signal is ignored before the limit is lowered, so no write can meet the new limit while
    // SIGXFSZ still ends the process.
    explicit FileSizeLimit(rlim_t bytes) {
        // Saved first: both the lowered limit below and the restore in the destructor start from
        // this.
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Lowers the soft limit and leaves the hard one as it was. A process may raise its soft
        // limit up to the hard one without special rights, so the destructor can undo this.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the limit goes back up before the signal gets its old
    // handling again.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy's destructor would lift the limit while the first object still relies on it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    // What std::signal() returned, which may be SIG_DFL or a function, handed back unchanged by
    // the destructor.
    void (*oldHandler_)(int) = nullptr;
};

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which QTest then runs once
// per row. The first group works on bytes in memory; the later one works on paths and real files,
// and each test that touches the disk makes a place of its own for it.
class TestPreferencesFile : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void readsValidFiles_data();
    void readsValidFiles();
    void rejectsInvalidFiles_data();
    void rejectsInvalidFiles();
    void errorsNeverQuoteTheFile();
    void readsAnyBytesWithoutCrashing();
    void fallbacksAreTheDefaults();

    void writesExactBytes_data();
    void writesExactBytes();
    void writesWithThePlatformLineEnd();
    void readsBackWhatItWrites_data();
    void readsBackWhatItWrites();

    void locatesTheFileUnderLocalAppData();
    void locatesTheFileInTheConfigurationFolderOtherwise_data();
    void locatesTheFileInTheConfigurationFolderOtherwise();
    void readsTheFileWhole();
    void missingOrUnopenableFileGivesNoBytes();
    void writeCreatesMissingFolders();
    void writeReplacesTheEarlierFile();
    void writeGoesOnlyToAFileItMayReplace();
    void writeFailingPartWayLeavesTheEarlierFileWhole();
    void writeThatCannotStartChangesNothing();
    void writeOntoAFullDiskNamesTheCause();
};

// Each row gives a file and all four values it must yield. An absent key is expected as absent:
// the reader does not put in fallbacks, which are applied when preferences are chosen.
void TestPreferencesFile::readsValidFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<PreferenceValues>("expected");

    // Layout and line ends.
    QTest::newRow("layout as written")
        << "[DEFAULT]\ninterfacelanguage = ENG\nwritingmode = linked\nsourcelanguage = FRE\n"
           "targetlanguage = TAR\n\n"_ba
        << expect(u"ENG"_s, u"linked"_s, u"TAR"_s);
    // The value must come out as "ITA", without the carriage return.
    QTest::newRow("CRLF line ends")
        << "[DEFAULT]\r\ninterfacelanguage = ITA\r\ntargetlanguage = SAR\r\n\r\n"_ba
        << expect(u"ITA"_s, absent, u"SAR"_s);
    QTest::newRow("lone CR line ends")
        << "[DEFAULT]\rinterfacelanguage = ITA\rtargetlanguage = SAR\r"_ba
        << expect(u"ITA"_s, absent, u"SAR"_s);
    QTest::newRow("mixed line ends, none at the end")
        << "[DEFAULT]\r\nwritingmode = linked\rtargetlanguage = CIS\ninterfacelanguage = TAR"_ba
        << expect(u"TAR"_s, u"linked"_s, u"CIS"_s);
    // No bytes at all is a valid file with four absent values, not an error.
    QTest::newRow("empty file") << ""_ba << expect(absent, absent, absent);
    QTest::newRow("section line only") << "[DEFAULT]\n"_ba << expect(absent, absent, absent);
    QTest::newRow("only the target, any case of the key name")
        << "[DEFAULT]\ntArGeTlAnGuAgE = SAR\n"_ba << targetOnly(u"SAR"_s);
    QTest::newRow("upper-case key name")
        << "[DEFAULT]\nRAPIDAPIKEY = one\n"_ba << keyOnly(u"one"_s);

    // Comments and blanks.
    QTest::newRow("comments with # and ;, indented or not")
        << "# first\n; second\n[DEFAULT]\n   # third\n\t; fourth\ntargetlanguage = SAR\n"_ba
        << targetOnly(u"SAR"_s);
    // A # or ; opens a comment just when it is the first thing on the line after blanks.
    QTest::newRow("# and ; later in a line belong to the value")
        << "[DEFAULT]\ntargetlanguage = SAR # not a comment ; either\n"_ba
        << targetOnly(u"SAR # not a comment ; either"_s);
    QTest::newRow("blanks around name and value dropped")
        << "[DEFAULT]\n \t targetlanguage \t =\t  SAR \t \n"_ba << targetOnly(u"SAR"_s);
    QTest::newRow("blanks inside a value kept")
        << "[DEFAULT]\nrapidapikey = a  b\tc\n"_ba << keyOnly(u"a  b\tc"_s);
    // Yields an empty string and not an absent value. The difference matters later: an absent key
    // takes its fallback, while an empty one can leave the current setting.
    QTest::newRow("present but empty value")
        << "[DEFAULT]\ntargetlanguage =\n"_ba << targetOnly(u""_s);
    QTest::newRow("present but blank value")
        << "[DEFAULT]\ntargetlanguage = \t \n"_ba << targetOnly(u""_s);
    QTest::newRow("letter case of values kept")
        << "[DEFAULT]\ntargetlanguage = sar\n"_ba << targetOnly(u"sar"_s);
    QTest::newRow("unknown keys ignored")
        << "[DEFAULT]\nsourcelanguage = FRE\ncolour = blue\ntargetlanguage = TAR\n"_ba
        << targetOnly(u"TAR"_s);
    QTest::newRow("UTF-8 text in values")
        << "[DEFAULT]\nrapidapikey = clé-ключ-🔑\n"_ba << keyOnly(u"clé-ключ-🔑"_s);

    // Key lines.
    QTest::newRow("colon as separator")
        << "[DEFAULT]\ntargetlanguage: SAR\n"_ba << targetOnly(u"SAR"_s);
    // Whichever of = and : comes first splits the line; the rest of the line is value, so "a=b:c"
    // stays whole.
    QTest::newRow("first equals sign separates, a later one belongs to the value")
        << "[DEFAULT]\nrapidapikey = a=b:c\n"_ba << keyOnly(u"a=b:c"_s);
    QTest::newRow("first colon separates, a later equals sign belongs to the value")
        << "[DEFAULT]\nrapidapikey:a=b\n"_ba << keyOnly(u"a=b"_s);
    // A line continues a value when it is indented deeper than that value's key line. Both lines
    // here stand at column 2, so the second is a key of its own.
    QTest::newRow("key line indented no deeper than the value's key is a key line")
        << "[DEFAULT]\n  writingmode = linked\n  targetlanguage = SAR\n"_ba
        << expect(absent, u"linked"_s, u"SAR"_s);
    // Without a closing bracket this is no section line, so it is read as a key named "[x".
    // DEFAULT stays the current section and the target after it is still found.
    QTest::newRow("a key line starting with a bracket")
        << "[DEFAULT]\n[x = 1\ntargetlanguage = SAR\n"_ba << targetOnly(u"SAR"_s);
    // Empty brackets name no section, and the equals sign makes the line a key line. Without that
    // sign the same brackets are an error, as rejectsInvalidFiles_data() shows.
    QTest::newRow("a bracket pair without a name starts a key line")
        << "[DEFAULT]\n[] = 1\ntargetlanguage = SAR\n"_ba << targetOnly(u"SAR"_s);

    // Continuation lines.
    QTest::newRow("continuation line")
        << "[DEFAULT]\nrapidapikey = first\n  second\n"_ba << keyOnly(u"first\nsecond"_s);
    // The empty first line still counts as a line of the value, so the result starts with a line
    // break.
    QTest::newRow("continuation of an empty value")
        << "[DEFAULT]\nrapidapikey =\n  second\n"_ba << keyOnly(u"\nsecond"_s);
    QTest::newRow("continuation indented by a tab")
        << "[DEFAULT]\nrapidapikey = first\n\tsecond\n"_ba << keyOnly(u"first\nsecond"_s);
    // The key stands at column 1 behind its tab. Two spaces reach column 2, so "second" continues
    // the value; one space does not, so "other" is a new key.
    QTest::newRow("a tab is one column, like a space")
        << "[DEFAULT]\n\trapidapikey = first\n  second\n other = x\n"_ba
        << keyOnly(u"first\nsecond"_s);
    // Empty lines between parts of a value are kept: two of them give three line breaks between
    // "first" and "second".
    QTest::newRow("continuation after empty lines")
        << "[DEFAULT]\nrapidapikey = first\n\n\n  second\n"_ba << keyOnly(u"first\n\n\nsecond"_s);
    QTest::newRow("a line of blanks only is an empty line")
        << "[DEFAULT]\nrapidapikey = first\n \t \n  second\n"_ba << keyOnly(u"first\n\nsecond"_s);
    // A comment inside a value leaves nothing behind, not even an empty line, and its own
    // indentation does not count.
    QTest::newRow("continuation after a comment, which is not part of it")
        << "[DEFAULT]\nrapidapikey = first\n# note\n    ; deeper note\n  second\n"_ba
        << keyOnly(u"first\nsecond"_s);
    // Empty lines join the value just when a deeper line follows them. Here a key line follows, so
    // they are dropped.
    QTest::newRow("empty lines at the end of a value add nothing")
        << "[DEFAULT]\nrapidapikey = first\n  second\n\n\ntargetlanguage = SAR\n"_ba
        << expect(absent, absent, u"SAR"_s, u"first\nsecond"_s);
    // Depth is judged before content: deeper than the key, "[other]" opens no section and "x = y"
    // sets no key.
    QTest::newRow("a continuation holds whatever the line holds")
        << "[DEFAULT]\nrapidapikey = first\n  [other]\n  x = y\n  z\n"_ba
        << keyOnly(u"first\n[other]\nx = y\nz"_s);
    QTest::newRow("a continued value matches no code but is read")
        << "[DEFAULT]\ntargetlanguage = SAR\n  more\n"_ba << targetOnly(u"SAR\nmore"_s);
    QTest::newRow("continuations in CRLF files")
        << "[DEFAULT]\r\nrapidapikey = first\r\n\r\n  second\r\n\r\n"_ba
        << keyOnly(u"first\n\nsecond"_s);
    // After [other] there is no value left to continue, so the indented line is a key line and
    // "first" gains nothing.
    QTest::newRow("a section line ends the value; a key line may then be indented")
        << "[DEFAULT]\nrapidapikey = first\n[other]\n  x = 1\n"_ba << keyOnly(u"first"_s);

    // Sections.
    QTest::newRow("only DEFAULT written exactly so is read")
        << "[default]\ntargetlanguage = SAR\n[ DEFAULT ]\nwritingmode = linked\n"
           "[Default]\ninterfacelanguage = ENG\n"_ba
        << expect(absent, absent, absent);
    QTest::newRow("keys of other sections ignored")
        << "[other]\ntargetlanguage = SAR\n[DEFAULT]\nwritingmode = linked\n[more]\n"
           "interfacelanguage = ENG\n"_ba
        << expect(absent, u"linked"_s, absent);
    // The name ends at the first closing bracket. Taken up to the last one it would not be
    // DEFAULT, and the target would be lost.
    QTest::newRow("text after the closing bracket ignored")
        << "[DEFAULT] ; trailing ] text\ntargetlanguage = SAR\n"_ba << targetOnly(u"SAR"_s);
    QTest::newRow("indented section line")
        << "   [DEFAULT]\ntargetlanguage = SAR\n"_ba << targetOnly(u"SAR"_s);
    // DEFAULT may be opened again and goes on where it stopped; another section given twice is an
    // error.
    QTest::newRow("DEFAULT given twice, its keys once each")
        << "[DEFAULT]\nwritingmode = linked\n[other]\n[DEFAULT]\ntargetlanguage = TAR\n"_ba
        << expect(absent, u"linked"_s, u"TAR"_s);
    // x and X would be one key given twice in DEFAULT. In other sections repeated keys are not
    // checked.
    QTest::newRow("a key twice in another section is no concern of ours")
        << "[other]\nx = 1\nX = 2\n[DEFAULT]\ntargetlanguage = TAR\n"_ba << targetOnly(u"TAR"_s);
    QTest::newRow("a key of DEFAULT may appear in other sections")
        << "[DEFAULT]\ntargetlanguage = TAR\n[other]\ntargetlanguage = SAR\n"_ba
        << targetOnly(u"TAR"_s);
    // An opening bracket has no meaning inside a name, so this section is "a b [c".
    QTest::newRow("a section name may hold blanks and brackets")
        << "[a b [c]\n[DEFAULT]\ntargetlanguage = TAR\n"_ba << targetOnly(u"TAR"_s);

    // Interpolation.
    QTest::newRow("%% is one percent sign")
        << "[DEFAULT]\nrapidapikey = 100%% sure %%%%\n"_ba << keyOnly(u"100% sure %%"_s);
    QTest::newRow("reference to another key")
        << "[DEFAULT]\nbase = abc\nrapidapikey = %(base)s-123\n"_ba << keyOnly(u"abc-123"_s);
    // References are resolved after the whole file is read, so the order of the keys does not
    // matter.
    QTest::newRow("reference to a key defined later")
        << "[DEFAULT]\nrapidapikey = <%(base)s>\nbase = abc\n"_ba << keyOnly(u"<abc>"_s);
    QTest::newRow("reference name matched without regard to case")
        << "[DEFAULT]\nBase = abc\nrapidapikey = %(BASE)s%(base)s\n"_ba << keyOnly(u"abcabc"_s);
    // b becomes "50%" and a becomes "50%!". Text that has been expanded is not scanned again, or
    // the single percent sign left in it would be an error.
    QTest::newRow("a referenced value is itself expanded")
        << "[DEFAULT]\na = %(b)s!\nb = 50%%\nrapidapikey = %(a)s%(b)s\n"_ba
        << keyOnly(u"50%!50%"_s);
    // The four values read can themselves be referred to, like any other key of DEFAULT.
    QTest::newRow("reference to one of the values read")
        << "[DEFAULT]\ninterfacelanguage = %(targetlanguage)s\ntargetlanguage = SAR\n"_ba
        << expect(u"SAR"_s, absent, u"SAR"_s);
    QTest::newRow("reference to an empty value")
        << "[DEFAULT]\nempty =\nrapidapikey = a%(empty)sb\n"_ba << keyOnly(u"ab"_s);
    QTest::newRow("reference to a continued value")
        << "[DEFAULT]\nlong = one\n  two\nrapidapikey = %(long)s\n"_ba << keyOnly(u"one\ntwo"_s);
    // Ten levels is the deepest chain accepted; the row with 11 in rejectsInvalidFiles_data()
    // marks the other side of the limit.
    QTest::newRow("chain of 10 references") << chainOfReferences(10) << targetOnly(u"TAR"_s);
    // k5 is met five levels down by way of k1, then again one level down. Meeting it twice is
    // neither a loop nor too deep, and each path ends in TAR.
    QTest::newRow("chain of 10 references, a key of it met again nearer")
        << chainOfReferences(10, "%(k1)s%(k5)s") << targetOnly(u"TARTAR"_s);
    // A loop means a key met while it is itself being expanded. leaf is finished each time before
    // it is used again, so the result is x, x and x.
    QTest::newRow("the same key referred to along two paths")
        << "[DEFAULT]\nleaf = x\nmid = %(leaf)s\nrapidapikey = %(leaf)s%(mid)s%(leaf)s\n"_ba
        << keyOnly(u"xxx"_s);
    // Values are expanded when one of the four keys needs them. Nothing read here refers to
    // discount or loop, so neither the stray percent sign nor the loop is noticed.
    QTest::newRow("an invalid percent sign in a key not read is no error")
        << "[DEFAULT]\ndiscount = 50% off\nloop = %(loop)s\ntargetlanguage = TAR\n"_ba
        << targetOnly(u"TAR"_s);
    QTest::newRow("an invalid percent sign in another section is no error")
        << "[other]\ntargetlanguage = %\n[DEFAULT]\ntargetlanguage = TAR\n"_ba
        << targetOnly(u"TAR"_s);
    QTest::newRow("a percent sign in a comment is no error")
        << "[DEFAULT]\n# 100% comment\ntargetlanguage = TAR\n"_ba << targetOnly(u"TAR"_s);
}

void TestPreferencesFile::readsValidFiles() {
    QFETCH(QByteArray, file);
    QFETCH(PreferenceValues, expected);

    const velunio::Result<velunio::PreferenceValues> reading = velunio::readPreferences(file);
    // Stops the row with the reader's own reason; the lines below may use reading-> just because
    // this held.
    QVERIFY2(reading.ok(), qPrintable(failureOf(reading)));
    compareOptional(reading->interfaceLanguage, expected.interfaceLanguage, "InterfaceLanguage");
    compareOptional(reading->writingMode, expected.writingMode, "WritingMode");
    compareOptional(reading->targetLanguage, expected.targetLanguage, "TargetLanguage");
    compareOptional(reading->rapidapiKey, expected.rapidapiKey, "RapidapiKey");
}

// Each row pairs a file with a part of the expected message. Where the part starts with "line N",
// it also pins the line number, counted from 1.
void TestPreferencesFile::rejectsInvalidFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason"); // a part of the error

    // Encoding.
    QTest::newRow("byte-order mark")
        << "\xEF\xBB\xBF[DEFAULT]\ntargetlanguage = SAR\n"_ba << u"byte-order mark"_s;
    // The mark alone makes the file invalid, even with no section or key after it.
    QTest::newRow("byte-order mark before a comment")
        << "\xEF\xBB\xBF# note\n"_ba << u"byte-order mark"_s;
    // 0xE9 opens a three-byte sequence in UTF-8, and the line end after it cannot continue one.
    QTest::newRow("Latin-1 byte") << "[DEFAULT]\nrapidapikey = caf\xE9\n"_ba << u"not UTF-8"_s;
    QTest::newRow("sequence cut short at the end")
        << "[DEFAULT]\nrapidapikey = caf\xC3"_ba << u"not UTF-8"_s;
    // An overlong form spends more bytes than the character needs. UTF-8 forbids it, as it does
    // the surrogates and the values beyond U+10FFFF in the next rows.
    QTest::newRow("overlong encoding")
        << "[DEFAULT]\nrapidapikey = \xC0\xAF\n"_ba << u"not UTF-8"_s;
    QTest::newRow("encoded surrogate")
        << "[DEFAULT]\nrapidapikey = \xED\xA0\x80\n"_ba << u"not UTF-8"_s;
    QTest::newRow("beyond U+10FFFF")
        << "[DEFAULT]\nrapidapikey = \xF4\x90\x80\x80\n"_ba << u"not UTF-8"_s;
    // The encoding must be right in the whole file, comments included. Percent signs are judged
    // more loosely: in a comment they are ignored.
    QTest::newRow("invalid bytes in a comment") << "# \xFF\n[DEFAULT]\n"_ba << u"not UTF-8"_s;

    // Structure.
    QTest::newRow("key line before any section line")
        << "# note\ntargetlanguage = SAR\n[DEFAULT]\n"_ba << u"line 2: a key line before"_s;
    // The message names the second line as the one at fault and also says where the first stands.
    QTest::newRow("key given twice in DEFAULT")
        << "[DEFAULT]\ntargetlanguage = SAR\ntargetlanguage = SAR\n"_ba
        << u"line 3: a key given twice in DEFAULT (first on line 2)"_s;
    QTest::newRow("key given twice in DEFAULT in two cases")
        << "[DEFAULT]\nTargetLanguage = SAR\nTARGETLANGUAGE = TAR\n"_ba
        << u"line 3: a key given twice"_s;
    QTest::newRow("key given twice in DEFAULT under two section lines")
        << "[DEFAULT]\nx = 1\n[other]\n[DEFAULT]\nx = 2\n"_ba << u"line 5: a key given twice"_s;
    QTest::newRow("other section given twice")
        << "[DEFAULT]\n[other]\na = 1\n[other]\nb = 2\n"_ba
        << u"line 4: a section given twice (first on line 2)"_s;
    QTest::newRow("line with no separator") << "[DEFAULT]\ntargetlanguage SAR\n"_ba
                                            << u"line 2: a line that is neither a section line"_s;
    QTest::newRow("key line with an empty key name")
        << "[DEFAULT]\n = SAR\n"_ba << u"line 2: an equals sign or colon with no key name"_s;
    QTest::newRow("colon with an empty key name")
        << "[DEFAULT]\n:SAR\n"_ba << u"line 2: an equals sign or colon with no key name"_s;
    QTest::newRow("bracket pair without a name")
        << "[DEFAULT]\n[]\n"_ba << u"line 2: a line that is neither"_s;
    // An unclosed bracket can still begin a key line, but this one has no equals sign or colon, so
    // it is neither kind.
    QTest::newRow("section line without its closing bracket")
        << "[DEFAULT\ntargetlanguage = SAR\n"_ba << u"line 1: a line that is neither"_s;
    // A section line leaves no value open, so the indented line has nothing to continue and must
    // stand as a key line, which needs a separator.
    QTest::newRow("indented line right after a section line")
        << "[DEFAULT]\n  targetlanguage\n"_ba << u"line 2: a line that is neither"_s;
    // The same after a value: [other] closes "first", so "second" is not added to it.
    QTest::newRow("a section line ends the value before it")
        << "[DEFAULT]\nrapidapikey = first\n[other]\n  second\n"_ba
        << u"line 4: a line that is neither"_s;
    // Blanks are the space and the tab. A vertical tab is text, so this line is not empty and has
    // no separator.
    QTest::newRow("a line of other blank characters is not empty")
        << "[DEFAULT]\n\v\n"_ba << u"line 2: a line that is neither"_s;
    QTest::newRow("line numbers count CRLF and lone CR once each")
        << "[DEFAULT]\r\n\r\n\rbad\n"_ba << u"line 4: a line that is neither"_s;

    // Interpolation in the four values read.
    QTest::newRow("lone percent sign")
        << "[DEFAULT]\ntargetlanguage = 50% off\n"_ba
        << u"line 2: the value of TargetLanguage holds a percent sign"_s;
    // A percent sign needs another one or a whole %(name)s after it; at the end of the value there
    // is neither.
    QTest::newRow("percent sign at the end")
        << "[DEFAULT]\nwritingmode = linked%\n"_ba << u"WritingMode holds a percent sign"_s;
    QTest::newRow("percent sign and a letter")
        << "[DEFAULT]\ninterfacelanguage = %d\n"_ba << u"InterfaceLanguage holds a percent"_s;
    // Just the letter s may close a reference, whether or not the key it names exists.
    QTest::newRow("reference without the s")
        << "[DEFAULT]\nbase = x\nrapidapikey = %(base)d\n"_ba << u"RapidapiKey holds a percent"_s;
    QTest::newRow("reference at the end without the s")
        << "[DEFAULT]\nbase = x\nrapidapikey = %(base)\n"_ba << u"holds a percent sign"_s;
    QTest::newRow("reference left open")
        << "[DEFAULT]\nbase = x\nrapidapikey = %(base\n"_ba << u"holds a percent sign"_s;
    QTest::newRow("reference with an empty name")
        << "[DEFAULT]\nrapidapikey = %()s\n"_ba << u"holds a percent sign"_s;
    QTest::newRow("reference to a missing key")
        << "[DEFAULT]\nrapidapikey = %(nothing)s\n"_ba
        << u"line 2: the value of RapidapiKey refers to a key missing from DEFAULT"_s;
    // The target does have a fallback, CIS, but it is not part of the file, so a reference cannot
    // reach it.
    QTest::newRow("a missing key's fallback is not a value to refer to")
        << "[DEFAULT]\ninterfacelanguage = %(targetlanguage)s\n"_ba << u"missing from DEFAULT"_s;
    QTest::newRow("reference to a key of another section")
        << "[other]\nbase = x\n[DEFAULT]\nrapidapikey = %(base)s\n"_ba << u"missing from DEFAULT"_s;
    // The name between the brackets is taken as it stands. Blanks are not trimmed there, unlike
    // around a key's name.
    QTest::newRow("reference name with blanks around it")
        << "[DEFAULT]\nbase = x\nrapidapikey = %( base )s\n"_ba << u"missing from DEFAULT"_s;
    QTest::newRow("reference to itself")
        << "[DEFAULT]\nrapidapikey = %(rapidapikey)s\n"_ba << u"refers to itself"_s;
    QTest::newRow("circular chain")
        << "[DEFAULT]\na = %(b)s\nb = %(c)s\nc = %(a)s\ntargetlanguage = %(a)s\n"_ba
        << u"line 5: the value of TargetLanguage refers to itself"_s;
    QTest::newRow("chain of 11 references")
        << chainOfReferences(11) << u"refers through more than 10 levels"_s;
    // k11 is first met two levels down, by way of k10, which is allowed. By way of k1 it is eleven
    // levels down, so having expanded a key once must not excuse a longer path to it.
    QTest::newRow("a key met first near, then too deep along another path")
        << chainOfReferences(11, "%(k10)s%(k1)s") << u"refers through more than 10 levels"_s;
    // The stray percent sign in base counts here because RapidapiKey refers to base; with no such
    // reference it would pass unseen.
    QTest::newRow("invalid percent sign in a referenced value")
        << "[DEFAULT]\nbase = 5%\nrapidapikey = %(base)s\n"_ba << u"holds a percent sign"_s;
    // k8 would grow to 2^38 characters, so expansion has to stop at a limit on the way and not
    // measure a finished text.
    QTest::newRow("references multiplying at every level")
        << multiplyingReferences(8, "RapidapiKey = %(k8)s\n") << u"expands to more text"_s;
    QTest::newRow("references multiplying over the values read")
        << multiplyingReferences(3, "InterfaceLanguage = %(k3)s%(k3)s\n"
                                    "WritingMode = %(k3)s%(k3)s\n")
        << u"line 7: the value of WritingMode expands to more text"_s;
}

void TestPreferencesFile::rejectsInvalidFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);

    const velunio::Result<velunio::PreferenceValues> reading = velunio::readPreferences(file);
    QVERIFY(!reading.ok());
    // Looks for a part of the message, so its other words may change without breaking the row; on
    // a mismatch the full message is printed.
    QVERIFY2(reading.message().contains(reason), qPrintable(reading.message()));
}

void TestPreferencesFile::errorsNeverQuoteTheFile() {
    const QByteArray secret = "sk-7f3a9c";
    // The secret is placed as a value, a bare line, a key name, a referenced name and a section
    // name, each in a file that is invalid for a different reason. Any of these places could hold
    // an API key in a damaged file.
    const QList<QByteArray> files = {
        "[DEFAULT]\nrapidapikey = " + secret + "%\n",
        "[DEFAULT]\n" + secret + "\n",
        secret + " = x\n",
        "[DEFAULT]\nrapidapikey = %(" + secret + ")s\n",
        "[" + secret + "]\n[" + secret + "]\n",
    };
    for (const QByteArray& file : files) {
        const velunio::Result<velunio::PreferenceValues> reading = velunio::readPreferences(file);
        // A file that turned out valid would give no message and so prove nothing about quoting.
        QVERIFY(!reading.ok());
        QVERIFY(!reading.message().isEmpty());
        QVERIFY2(!reading.message().contains(QLatin1StringView(secret)),
                 qPrintable(reading.message()));
    }
}

// Random files made of the characters that matter: each read ends, with
// either values or a reason.
void TestPreferencesFile::readsAnyBytesWithoutCrashing() {
    // The last two bytes form one character but are drawn singly, so the files hold broken UTF-8
    // as well as whole characters.
    const QByteArray alphabet = "[]=:%()s#; \t\r\nDEFAULTtargetlanguagek\xC3\xA9";
    // The seed is fixed, so each run makes the same files and a failure can be repeated.
    QRandomGenerator random(20240601);
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds start inside DEFAULT. Without that, a file whose first key line comes before
        // any section line is rejected there, and the rules for values are not reached.
        QByteArray file = round % 2 ? "[DEFAULT]\n" : "";
        // The upper bound is excluded, so the lengths run from 1 to 119.
        const int length = random.bounded(1, 120);
        for (int i = 0; i < length; ++i)
            file += alphabet.at(random.bounded(alphabet.size()));
        const velunio::Result<velunio::PreferenceValues> reading = velunio::readPreferences(file);
        QVERIFY2(reading.ok() || !reading.message().isEmpty(), file.constData());
    }
}

// These are the codes behind index 0 in the choice tests, where a missing key gives 0. A change
// here alters what a file without that key selects.
void TestPreferencesFile::fallbacksAreTheDefaults() {
    QCOMPARE(velunio::kInterfaceLanguageKey.fallback, "FRE");
    QCOMPARE(velunio::kWritingModeKey.fallback, "separate");
    QCOMPARE(velunio::kTargetLanguageKey.fallback, "CIS");
    QCOMPARE(velunio::kRapidapiKeyKey.fallback, "");
}

// The layout is fixed: the section line, four keys in lower case in this order, then an empty
// line. The source language is FRE in each row although the caller does not pass it, and no API
// key is written.
void TestPreferencesFile::writesExactBytes_data() {
    QTest::addColumn<QString>("interfaceLanguage");
    QTest::addColumn<QString>("writingMode");
    QTest::addColumn<QString>("targetLanguage");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("english, linked, taravesu")
        << u"ENG"_s << u"linked"_s << u"TAR"_s << "\n"_ba
        << "[DEFAULT]\ninterfacelanguage = ENG\nwritingmode = linked\nsourcelanguage = FRE\n"
           "targetlanguage = TAR\n\n"_ba;
    QTest::newRow("CRLF line ends")
        << u"FRE"_s << u"separate"_s << u"CIS"_s << "\r\n"_ba
        << "[DEFAULT]\r\ninterfacelanguage = FRE\r\nwritingmode = separate\r\n"
           "sourcelanguage = FRE\r\ntargetlanguage = CIS\r\n\r\n"_ba;
    // FRE is the source language's code and no variety's, so it stands for "none selected" as a
    // target.
    QTest::newRow("no target selected writes FRE")
        << u"CIS"_s << u"separate"_s << u"FRE"_s << "\n"_ba
        << "[DEFAULT]\ninterfacelanguage = CIS\nwritingmode = separate\nsourcelanguage = FRE\n"
           "targetlanguage = FRE\n\n"_ba;
    // The reader turns %% into one percent sign and rejects a lone one, so the writer must double
    // each to get the same text back.
    QTest::newRow("percent signs doubled")
        << u"5%"_s << u"separate"_s << u"SAR"_s << "\n"_ba
        << "[DEFAULT]\ninterfacelanguage = 5%%\nwritingmode = separate\nsourcelanguage = FRE\n"
           "targetlanguage = SAR\n\n"_ba;
}

void TestPreferencesFile::writesExactBytes() {
    QFETCH(QString, interfaceLanguage);
    QFETCH(QString, writingMode);
    QFETCH(QString, targetLanguage);
    QFETCH(QByteArray, lineEnd);
    QFETCH(QByteArray, expected);

    QCOMPARE(velunio::writePreferences({interfaceLanguage, writingMode, targetLanguage}, lineEnd),
             expected);
}

// Checks the line end used when the caller gives none, by comparing with the same values and the
// platform's line end passed openly.
void TestPreferencesFile::writesWithThePlatformLineEnd() {
#ifdef Q_OS_WIN
    const QByteArray lineEnd = "\r\n";
#else
    const QByteArray lineEnd = "\n";
#endif
    const velunio::PreferencesToWrite values{u"ITA"_s, u"linked"_s, u"SAR"_s};
    const QByteArray bytes = velunio::writePreferences(values);
    QCOMPARE(bytes, velunio::writePreferences(values, lineEnd));
    QVERIFY(bytes.startsWith("[DEFAULT]")); // no byte-order mark
}

void TestPreferencesFile::readsBackWhatItWrites_data() {
    QTest::addColumn<QString>("interfaceLanguage");
    QTest::addColumn<QString>("writingMode");
    QTest::addColumn<QString>("targetLanguage");

    // Covers each combination of interface language, writing mode and target that the tables hold,
    // so a new entry in them gets its rows without a change here.
    for (const auto& interface : velunio::lsInterfaceLanguage)
        for (const auto mode : velunio::lsWritingMode)
            for (int target = 0; target < velunio::kTargetCount; ++target) {
                const QString in = QString::fromUtf8(interface.code);
                const QString wm = QString::fromUtf8(mode);
                const QString tl = QString::fromUtf8(velunio::storedTargetCode(target));
                QTest::addRow("%s %s %s", qPrintable(in), qPrintable(wm), qPrintable(tl))
                    << in << wm << tl;
            }
    // A percent sign, letters beyond ASCII, both separators and a # inside the values. Each must
    // survive because separators count once per line and comments count at its start.
    QTest::newRow("odd text") << u"50% é"_s << u"a=b"_s << u"x:y # z"_s;
}

void TestPreferencesFile::readsBackWhatItWrites() {
    QFETCH(QString, interfaceLanguage);
    QFETCH(QString, writingMode);
    QFETCH(QString, targetLanguage);

    // Both line ends are tried on every platform, since a file may be carried from one to another.
    for (const QByteArray& lineEnd : {"\n"_ba, "\r\n"_ba}) {
        const velunio::Result<velunio::PreferenceValues> reading = velunio::readPreferences(
            velunio::writePreferences({interfaceLanguage, writingMode, targetLanguage}, lineEnd));
        QVERIFY2(reading.ok(), qPrintable(failureOf(reading)));
        compareOptional(reading->interfaceLanguage, interfaceLanguage, "InterfaceLanguage");
        compareOptional(reading->writingMode, writingMode, "WritingMode");
        compareOptional(reading->targetLanguage, targetLanguage, "TargetLanguage");
        // The writer puts out no key line for it, so reading back must give an absent value and
        // not an empty one.
        compareOptional(reading->rapidapiKey, absent, "RapidapiKey");
    }
}

void TestPreferencesFile::locatesTheFileUnderLocalAppData() {
    // Taken before the qputenv() below, so it saves the value from outside the test.
    const ScopedEnvironment restore("LOCALAPPDATA");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    qputenv("LOCALAPPDATA", QFile::encodeName(folder.path()));
    QCOMPARE(velunio::preferencesFilePath(), folder.path() + u"/Velunio/trad.config"_s);
}

void TestPreferencesFile::locatesTheFileInTheConfigurationFolderOtherwise_data() {
    QTest::addColumn<bool>("setButEmpty");
    QTest::newRow("LOCALAPPDATA not set") << false;
    QTest::newRow("LOCALAPPDATA empty") << true;
}

// An empty LOCALAPPDATA must count as not set; joined as it stands it would give a path at the
// root of the file system.
void TestPreferencesFile::locatesTheFileInTheConfigurationFolderOtherwise() {
    QFETCH(bool, setButEmpty);
    const ScopedEnvironment restore("LOCALAPPDATA");
    if (setButEmpty)
        qputenv("LOCALAPPDATA", "");
    else
        qunsetenv("LOCALAPPDATA");
    // Test mode moves the standard folders to a place for tests. It must be on for both calls
    // below, or the two paths would start from different folders.
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString path = velunio::preferencesFilePath();
    // Turned off before the first check, because a failed QVERIFY returns at once and would leave
    // it on for the tests that follow.
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(!folder.isEmpty());
    QCOMPARE(path, folder + u"/Velunio/trad.config"_s);
}

void TestPreferencesFile::readsTheFileWhole() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"trad.config"_s);
    // A byte-order mark, a CRLF, a byte that is not UTF-8 and a zero byte. Reading the file must
    // pass them all on unchanged; judging them is the work of readPreferences().
    const QByteArray bytes = "\xEF\xBB\xBF[DEFAULT]\r\nx = \xFF\0y\n"_ba;
    QVERIFY(writeFile(path, bytes));
    const auto read = velunio::readPreferencesFile(path);
    QVERIFY2(read.ok(), qPrintable(failureOf(read)));
    QCOMPARE(read->bytes, std::optional<QByteArray>(bytes));
    // Content that is not valid preferences is no problem at this step, which reports just on
    // getting the bytes.
    QVERIFY(read->problems.empty());
}

void TestPreferencesFile::missingOrUnopenableFileGivesNoBytes() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The folder is missing too, as on a first start. The result is ok, without bytes and without
    // a problem, so no message is due.
    const auto missing = velunio::readPreferencesFile(folder.filePath(u"Velunio/trad.config"_s));
    QVERIFY(missing.ok());
    QVERIFY(!missing->bytes && missing->problems.empty());
    // A folder, a pipe or a device is refused at once, and so is a file far
    // larger than any the program writes; never read, never waited on.
    const QString pipe = folder.filePath(u"pipe"_s);
    // Nothing ever writes to this pipe, so a plain open for reading would wait without end.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = folder.filePath(u"huge"_s);
    // One byte over the limit, the smallest size that must be refused.
    QVERIFY(writeFile(huge, QByteArray(velunio::kMaxPreferencesFileBytes + 1, '#')));
    // /dev/zero never reaches an end, so reading until the end would not finish.
    for (const QString& path : {folder.path(), pipe, u"/dev/zero"_s, huge}) {
        const auto refused = velunio::readPreferencesFile(path);
        QVERIFY2(!refused.ok(), qPrintable(path));
        // The user must be able to tell which file is meant, so the path is looked for in the
        // platform's own notation.
        QVERIFY2(refused.message().contains(QDir::toNativeSeparators(path)),
                 qPrintable(refused.message()));
    }
}

void TestPreferencesFile::writeCreatesMissingFolders() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Three folders deep, none of which exist yet, so making just the last one would not do.
    const QString path = folder.filePath(u"a/b/Velunio/trad.config"_s);
    const QByteArray bytes = velunio::writePreferences({u"ENG"_s, u"linked"_s, u"TAR"_s});
    QVERIFY(velunio::writePreferencesFile(path, bytes).ok());
    QCOMPARE(fileBytes(path), bytes);
    // An existing folder is no error.
    QVERIFY(velunio::writePreferencesFile(path, bytes).ok());
}

void TestPreferencesFile::writeReplacesTheEarlierFile() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"Velunio/trad.config"_s);
    QVERIFY(QDir().mkpath(folder.filePath(u"Velunio"_s)));
    // The earlier file is longer than the new one, so bytes left over from writing in place would
    // show up in the comparison. Its old key line must be gone as well.
    QVERIFY(writeFile(path, QByteArray(4096, 'x') + "\nrapidapikey = old\n"));
    const QByteArray bytes = velunio::writePreferences({u"FRE"_s, u"separate"_s, u"CIS"_s});
    QVERIFY(velunio::writePreferencesFile(path, bytes).ok());
    QCOMPARE(fileBytes(path), bytes);
    // The finished write leaves the preferences file as the one entry listed, with no helper file
    // beside it.
    QCOMPARE(QDir(folder.filePath(u"Velunio"_s)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{u"trad.config"_s});
}

// A linked preferences file is written through its link, which stays; a link
// to a pipe or to a read-only file is refused and what it points to stays.
void TestPreferencesFile::writeGoesOnlyToAFileItMayReplace() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // `path` will be a link, first to `file` and then to `pipe`; the writes go to `path` and the
    // checks look at what it points to.
    const QString path = folder.filePath(u"trad.config"_s);
    const QString file = folder.filePath(u"kept.config"_s);
    const QString pipe = folder.filePath(u"pipe"_s);
    QVERIFY(writeFile(file, "earlier"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
    const QByteArray bytes = velunio::writePreferences({u"ENG"_s, u"linked"_s, u"TAR"_s});

    QVERIFY(QFile::link(file, path));
    QVERIFY(velunio::writePreferencesFile(path, bytes).ok());
    // Replacing the link itself would leave a regular file here and the linked file with its old
    // text.
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(fileBytes(file), bytes);

    // Replacing a file needs rights on its folder and not on the file, so a read-only file is
    // spared just if the writer looks at its permissions first.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
    const velunio::Status readOnly = velunio::writePreferencesFile(path, "other");
    QVERIFY(!readOnly.ok());
    QVERIFY2(readOnly.message().contains(u"read-only"_s), qPrintable(readOnly.message()));
    QCOMPARE(fileBytes(file), bytes);

    // Removes the link and not the file behind it, then points the same path at the pipe.
    QVERIFY(QFile::remove(path) && QFile::link(pipe, path));
    const velunio::Status toPipe = velunio::writePreferencesFile(path, bytes);
    QVERIFY(!toPipe.ok());
    QVERIFY2(toPipe.message().contains(u"a link to a pipe"_s), qPrintable(toPipe.message()));
    QVERIFY(QFileInfo(path).isSymLink());
    // The type and the function share a name, so `struct` is needed here. stat() is asked about
    // the pipe itself, which must still be a pipe and not a regular file put in its place.
    struct stat after {};
    QVERIFY(::stat(QFile::encodeName(pipe).constData(), &after) == 0 && S_ISFIFO(after.st_mode));
}

// A file size limit makes the write fail after its first bytes, whatever the
// user's rights (tests may run as root, whom permissions do not stop).
void TestPreferencesFile::writeFailingPartWayLeavesTheEarlierFileWhole() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"trad.config"_s);
    const QByteArray earlier = velunio::writePreferences({u"ENG"_s, u"linked"_s, u"TAR"_s});
    QVERIFY(writeFile(path, earlier));

    // Some 256 KiB against a limit of 4,096 bytes, so the write starts and then fails on the way.
    const QByteArray larger = QByteArray(256 * 1024, '#') + earlier;
    // Declared outside the block so that the result outlives the limit; optional, because it has
    // no value until the write is done.
    std::optional<velunio::Status> written;
    {
        // Holds for the write alone. The checks come after the block, so the limit is gone when
        // they read files and the test prints its results.
        const FileSizeLimit limit(4096);
        written = velunio::writePreferencesFile(path, larger);
    }
    QVERIFY(!written->ok());
    QVERIFY(!written->message().isEmpty());
    QCOMPARE(fileBytes(path), earlier);
    // Hidden entries are listed too, so a half-written helper file left behind would be found
    // whatever its name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{u"trad.config"_s});
}

void TestPreferencesFile::writeThatCannotStartChangesNothing() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray bytes = velunio::writePreferences({u"ENG"_s, u"linked"_s, u"TAR"_s});

    // The folder cannot be made: a file stands where it would go.
    const QString blocker = folder.filePath(u"Velunio"_s);
    // A regular file with the folder's name makes creating the folder fail for any user, root
    // included, which permissions would not.
    QVERIFY(writeFile(blocker, "not a folder"));
    const velunio::Status noFolder =
        velunio::writePreferencesFile(blocker + u"/trad.config"_s, bytes);
    QVERIFY(!noFolder.ok());
    QVERIFY(!noFolder.message().isEmpty());
    QCOMPARE(fileBytes(blocker), "not a folder"_ba);

    // The file cannot be opened: a folder stands where it would go.
    const QString occupied = folder.filePath(u"Other/trad.config"_s);
    // mkpath() makes trad.config itself a folder, so the parent exists and the failure comes at
    // the file.
    QVERIFY(QDir().mkpath(occupied));
    const velunio::Status noFile = velunio::writePreferencesFile(occupied, bytes);
    QVERIFY(!noFile.ok());
    QVERIFY(!noFile.message().isEmpty());
    // The folder in the way must still be there: a failed write may not clear the path for itself.
    QVERIFY(QFileInfo(occupied).isDir());
}

void TestPreferencesFile::writeOntoAFullDiskNamesTheCause() {
    velunio::test::FullDisk disk;
    const QByteArray earlier = velunio::writePreferences({u"ENG"_s, u"linked"_s, u"TAR"_s});
    // When the full disk cannot be set up, the test is skipped with the reason and not counted as
    // failed.
    if (!disk.make(earlier))
        QSKIP(qPrintable(disk.why()));
    const QString path = disk.path(u"earlier.txt"_s);
    // Larger than the room left, which the filler leaves below a block.
    const velunio::Status written =
        velunio::writePreferencesFile(path, QByteArray(16 * 1024, '#') + earlier);
    QVERIFY(!written.ok());
    // The system's own words for the cause must reach the message, so the user learns that space
    // is lacking and not just that saving failed.
    QVERIFY2(written.message().contains(u"No space left on device"), qPrintable(written.message()));
    // The earlier text must still be whole, which rules out emptying the file before the new bytes
    // are known to fit.
    QCOMPARE(fileBytes(path), earlier);
}

// Gives the tests a QCoreApplication but no graphical one, so they run without a display.
QTEST_GUILESS_MAIN(TestPreferencesFile)
#include "tst_preferences_file.moc"
