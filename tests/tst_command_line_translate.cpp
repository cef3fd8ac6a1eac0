// SPDX-License-Identifier: GPL-3.0-or-later
// tk-translate --translate run as a child process with no display, against a
// local HTTPS server: arguments, inputs and replies -> exit status, standard
// output, files written and requests received.
#include "prefs/credential_store.h"
#include "service/form_encoding.h"
#include "service/settings.h"

#include "tests/support/credential_calls.h"
#include "tests/support/files.h"
#include "tests/support/keyring_guard.h"
#include "tests/support/scripted_server.h"
#include "tests/support/tinyproxy.h"
#include "tests/support/translate_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>

#include <unistd.h>

using namespace velunio;
using namespace velunio::test;

using Routes = QMap<QString, ScriptedReply>;
using Files = QMap<QString, QByteArray>;
using Variables = QMap<QString, QString>;
// The aliases are needed here: the map types have a comma between their template arguments, which
// would split this one-argument macro. Declared so, the maps can stand as columns of the test
// table and be read back with QFETCH.
Q_DECLARE_METATYPE(Routes)
Q_DECLARE_METATYPE(Files)
Q_DECLARE_METATYPE(Variables)

namespace {

// Stands for a credential store without an entry, as setStoredKey() reads it. It has to differ
// from an empty string, which the table uses for an entry that holds an empty key.
const QString kNoEntry = QStringLiteral("<no entry>");
// Looked for in two ways: expected in the header of marketplace requests, and forbidden in
// anything the program says on standard error. It must stay a text that no message would hold by
// chance.
const QString kKey = QStringLiteral("SECRET-KEY-4711");

// The client sends a text again once when it gets no reply, so a row in which a text is to fail
// this way needs two of these in succession.
[[nodiscard]] ScriptedReply dropped() {
    ScriptedReply reply;
    reply.drop = true;
    return reply;
}

// How a request is summed up: "path key body", the key "-" when no header.
[[nodiscard]] QString summary(const RecordedRequest& request) {
    // A header that is absent gives "-", while one that is present with no value gives nothing
    // between the two spaces, so the two cases stay apart in a comparison.
    const std::optional<QByteArray> key = request.header("X-Rapidapi-Key");
    return QString::fromLatin1(request.target + ' ' + (key ? *key : QByteArray("-")) + ' ' +
                               request.body);
}

// A client key of the build's, as a request's body holds it.
[[nodiscard]] QString sentClientKey(const QString& key) {
    // Encoded with the program's own formEncode(), so that a character of the key that a form body
    // escapes is escaped in the expected text as well.
    return QString::fromLatin1(formEncode(key));
}

// The marketplace request for `encodedText` (form-encoded, its line feed
// included) to `target` with `key`.
[[nodiscard]] QString marketplace(const QString& key, const QString& encodedText,
                                  const QString& target = QStringLiteral("CIS")) {
    // All four values go to one arg() call, which replaces the markers in a single pass. Chained
    // calls would search the inserted text again and could take a percent sign and digit in it for
    // a marker. With kKey and "unu%0A" the result begins "/ SECRET-KEY-4711
    // s=unu%0A&sSource=FRE&sTarget=CIS&sApikey=".
    return QStringLiteral("/ %1 s=%2&sSource=FRE&sTarget=%3&sApikey=%4")
        .arg(key, encodedText, target, sentClientKey(builtInServiceSettings().sRapidapiClientKey));
}

// The direct route's request for `encodedText` to `target`.
[[nodiscard]] QString direct(const QString& encodedText, const QString& target) {
    // The "-" is the key that summary() gives for a request without the header. Rows on this route
    // store kKey all the same, so a key sent by mistake would show here. The client key in the
    // body is another field than the marketplace's.
    return QStringLiteral("/api/translate - s=%1&sSource=FRE&sTarget=%2&sApikey=%3")
        .arg(encodedText, target, sentClientKey(builtInServiceSettings().sApiClientKey));
}

// Brings the credential store to the state a row asks for and tells whether that worked. An empty
// key is stored like any other; kNoEntry alone leads to the entry being removed.
[[nodiscard]] bool setStoredKey(const QString& key) {
    if (key != kNoEntry)
        return keyStored(key).ok();
    if (!clearStoredKey())
        return false;
    // Removal is confirmed by a lookup. The outer result says whether the store answered, the
    // inner optional whether it holds a key, so a lookup that fails is not taken for an absent
    // entry.
    const Result<std::optional<QString>> found = lookedUpKey();
    return found && !found->has_value();
}

} // namespace

// Each test makes its own folders, server and child process, but the credential store is shared,
// and Qt Test runs the slots in the order declared here. A key set by one test stays for the next:
// the last row of translates() leaves kKey, and the Ctrl+C and progress tests use the marketplace
// route without setting a key themselves. Keep this in mind when moving slots or adding rows at
// the end.
class TestCommandLineTranslate : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void translates_data();
    void translates();
    void takesRelativeRootsFromTheProgramsFolder();
    void ctrlCEndsThePendingRequest();
    void closedStandardOutputEndsTheRun();
    void progressOnlyOnATerminal();
    void followsTheDesktopsProxySettings();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
};

// Runs before every other slot, and a failure here keeps the test functions from running. The
// keyring check comes first because setStoredKey() later writes to and clears the credential
// store.
void TestCommandLineTranslate::initTestCase() {
    VELUNIO_REQUIRE_PRIVATE_KEYRING();
    QVERIFY2(QFile::exists(testCaBundle()), "the test certificates are made by make_test_certs");
}

// Each row must stream its values in the order of these columns and with their exact types, which
// Qt Test checks only when the row is built. A bare string literal becomes a QString, so literals
// do for errorHolds, while the byte columns need an explicit QByteArray.
void TestCommandLineTranslate::translates_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("standardInput");
    QTest::addColumn<Files>("inputs");           // in the working folder, "out/" included
    QTest::addColumn<QByteArray>("preferences"); // trad.config; empty: none
    // kNoEntry for no entry at all; an empty string is stored as an empty key.
    QTest::addColumn<QString>("storedKey");
    // A plain path such as "/" answers the requests to it alike, while "/#2" answers the second
    // one. Turns match files only if requests go out one after another, hence --jobs 1 in the rows
    // that number them for several files.
    QTest::addColumn<Routes>("routes");
    // As the rows have it: 0 when all went well, 1 when the service refused, 2 for a usage error,
    // and 3 when an input, the output, the key or the connection failed. With several outcomes in
    // one run the highest wins.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");
    // A part of what standard error must hold, not the whole of it. An empty one is found in any
    // text, so such a row does not check that the program kept silent.
    QTest::addColumn<QString>("errorHolds");
    QTest::addColumn<Files>("written"); // what "out/" holds afterwards
    // Compared as a whole and in order of arrival, so a request too many fails a row just as a
    // missing one does.
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<Variables>("variables"); // set for the run

    const QStringList translate{QStringLiteral("--translate")};
    const Files threeFiles{{"a.txt", "unu"}, {"b.txt", "dui"}, {"c.txt", "trè"}};
    const Routes secondRefused{
        {"/#1", answer(200, "UNU")}, {"/#2", answer(404)}, {"/#3", answer(200, "TRÈ")}};
    // A line feed is added to a text that lacks one: "unu" is sent as "unu%0A". The è of "trè" is
    // two bytes in UTF-8, C3 A8, and so becomes %C3%A8.
    const QStringList threeSent{marketplace(kKey, "unu%0A"), marketplace(kKey, "dui%0A"),
                                marketplace(kKey, "tr%C3%A8%0A")};
    // Asks for TAR as target, where the other rows get CIS without any preferences. Rows with and
    // without --target use it to show which of the two decides.
    const QByteArray preferTaravesu =
        "[DEFAULT]\ninterfacelanguage = ENG\nwritingmode = linked\nsourcelanguage = FRE\n"
        "targetlanguage = TAR\n";

    // The space is sent as a plus sign and à as %C3%A0, with a line feed added at the end. The
    // reply's own line feed comes out as received, neither removed nor doubled.
    QTest::newRow("standard input to standard output")
        << translate << QByteArray("Bonjour à tous") << Files{} << QByteArray() << kKey
        << Routes{{"/", answer(200, "Bonghjornu à tutti\n")}} << 0
        << QByteArray("Bonghjornu à tutti\n") << QString() << Files{}
        << QStringList{marketplace(kKey, "Bonjour+%C3%A0+tous%0A")} << Variables{};
    QTest::newRow("CR LF in, line feeds sent; - names standard input")
        << QStringList{"--translate", "-"} << QByteArray("un\r\ndeux") << Files{} << QByteArray()
        << kKey << Routes{{"/", answer(200, "OK")}} << 0 << QByteArray("OK") << QString() << Files{}
        << QStringList{marketplace(kKey, "un%0Adeux%0A")} << Variables{};
    // One request at a time where the server answers requests by their turn.
    QTest::newRow("three files, the second refused with 404")
        << translate + QStringList{"--jobs", "1", "a.txt", "b.txt", "c.txt"} << QByteArray()
        << threeFiles << QByteArray() << kKey << secondRefused << 1 << QByteArray("UNUTRÈ")
        << "tk-translate: b.txt: Error: API POST request unsuccessful, status code: 404" << Files{}
        << threeSent << Variables{};
    // Same files and replies as the row before, but the third file is never sent: its reply stays
    // unused, the output stops at "UNU", and only the first two requests are expected.
    QTest::newRow("--fail-fast stops at the refused one")
        << translate + QStringList{"--fail-fast", "--jobs", "1", "a.txt", "b.txt", "c.txt"}
        << QByteArray() << threeFiles << QByteArray() << kKey << secondRefused << 1
        << QByteArray("UNU") << "b.txt: Error: API POST request unsuccessful, status code: 404"
        << Files{} << threeSent.mid(0, 2) << Variables{};
    // Unlike a 404, which concerns one text, a 403 is taken as a refusal of the key. The message
    // therefore quotes the reply's body and says how to register another key, and no text is
    // named.
    QTest::newRow("403")
        << translate << QByteArray("x") << Files{} << QByteArray() << kKey
        << Routes{{"/", answer(403, "Forbidden")}} << 1 << QByteArray()
        << "tk-translate: the service refused the key (status 403): \"Forbidden\"; register "
           "another with tk-translate --register-key; nothing more was sent, and no output written"
        << Files{} << QStringList{marketplace(kKey, "x%0A")} << Variables{};
    // The service's own words, in one line whatever they hold; nothing is
    // sent after the first refusal, nor written.
    const QByteArray refusal =
        R"({"message":"You are not\r\nsubscribed\u001b[31m to this API.","info":"x"})";
    // Only the "message" member is shown. Its CR LF becomes one space and its escape character
    // another, so "subscribed" is followed by " [31m" and a terminal would not act on the
    // sequence. The line feed that ends the expected text proves that nothing follows on the line.
    QTest::newRow("401 with a JSON message: the run ends")
        << translate + QStringList{"--jobs", "1", "a.txt", "b.txt", "c.txt"} << QByteArray()
        << threeFiles << QByteArray() << kKey
        << Routes{{"/", answer(401, refusal, "application/json")}} << 1 << QByteArray()
        << "tk-translate: the service refused the key (status 401): \"You are not subscribed [31m "
           "to this API.\"; register another with tk-translate --register-key; nothing more was "
           "sent, and no output written\n"
        << Files{} << threeSent.mid(0, 1) << Variables{};
    // a.txt is finished before the refusal arrives with b.txt, so its output is kept and the
    // message names it. c.txt is not sent.
    QTest::newRow("403 after an output: that one stays, named")
        << translate + QStringList{"--jobs", "1", "--output-dir", "out", "a.txt", "b.txt", "c.txt"}
        << QByteArray() << threeFiles << QByteArray() << kKey
        << Routes{{"/#1", answer(200, "UNU")}, {"/#2", answer(403, refusal, "application/json")}}
        << 1 << QByteArray()
        << "nothing more was sent, and no output written but out/a.txt, written before\n"
        << Files{{"a.txt", "UNU"}} << threeSent.mid(0, 2) << Variables{};
    // No key travels on this route, so the message blames the client and leaves out the advice to
    // register another key.
    QTest::newRow("403 on the direct route: this client refused")
        << translate + QStringList{"--route", "direct", "--target", "CIS"} << QByteArray("x")
        << Files{} << QByteArray() << kKey << Routes{{"/api/translate", answer(403, "Forbidden")}}
        << 1 << QByteArray()
        << "tk-translate: the service refused this client (status 403): \"Forbidden\"; nothing "
           "more was sent, and no output written\n"
        << Files{} << QStringList{direct("x%0A", "CIS")} << Variables{};
    // Put in place of the scripted server's address through the variables column. The server still
    // starts for this row but must receive nothing. The expected message stops after the address,
    // since the reason that follows comes from below and may differ.
    const QString noService = QStringLiteral("https://127.0.0.1:%1/").arg(unusedLoopbackPort());
    QTest::newRow("no service listening: one line for every text")
        << translate + QStringList{"a.txt", "b.txt", "c.txt"} << QByteArray() << threeFiles
        << QByteArray() << kKey << Routes{} << 3 << QByteArray()
        << "tk-translate: the service cannot be reached: " + noService + ": " << Files{}
        << QStringList{} << Variables{{"VELUNIO_RAPIDAPI_URL", noService}};
    // Both requests are the same, and the second one's reply counts, so the run ends with 0.
    QTest::newRow("a connection closed with no reply: sent again once")
        << translate << QByteArray("x") << Files{} << QByteArray() << kKey
        << Routes{{"/#1", dropped()}, {"/#2", answer(200, "y")}} << 0 << QByteArray("y")
        << QString() << Files{} << QStringList{marketplace(kKey, "x%0A"), marketplace(kKey, "x%0A")}
        << Variables{};
    // 100000 s is more than 27 hours, far over the 60 s the program waits at most. Should it wait
    // anyway, the 60 s that translates() allows the process would run out and fail the row.
    ScriptedReply pauseOfDays = answer(429, "busy");
    pauseOfDays.headers.append({QByteArray("Retry-After"), QByteArray("100000")});
    QTest::newRow("Retry-After beyond the limit: the text ends at once")
        << translate << QByteArray("x") << Files{} << QByteArray() << kKey
        << Routes{{"/", pauseOfDays}} << 1 << QByteArray()
        << "tk-translate: standard input: Error: API POST request unsuccessful, status code: "
           "429; the service asked for a pause of 100000 s, beyond the 60 s waited at most"
        << Files{} << QStringList{marketplace(kKey, "x%0A")} << Variables{};
    // The route would answer, so the empty list of requests shows that the program decided by
    // itself. An output is still written, empty like its input.
    QTest::newRow("an empty file: nothing sent")
        << translate + QStringList{"--output-dir", "out", "empty.txt"} << QByteArray()
        << Files{{"empty.txt", ""}} << QByteArray() << kKey << Routes{{"/", answer(200, "y")}} << 0
        << QByteArray() << QString() << Files{{"empty.txt", ""}} << QStringList{} << Variables{};
    // The expected name is relative to "out", the folder that filesIn() lists, so it keeps the
    // "co/texts/" part.
    QTest::newRow("--output-dir missing: made, its parents too")
        << translate + QStringList{"--output-dir", "out/co/texts", "a.txt"} << QByteArray()
        << threeFiles << QByteArray() << kKey << Routes{{"/", answer(200, "UNU")}} << 0
        << QByteArray() << QString() << Files{{"co/texts/a.txt", "UNU"}} << threeSent.mid(0, 1)
        << Variables{};
    // "a.txt" is one of the input files written for the row, so the name exists but is no folder.
    // That is found out before b.txt is sent.
    QTest::newRow("--output-dir a file: refused, nothing sent")
        << translate + QStringList{"--output-dir", "a.txt", "b.txt"} << QByteArray() << threeFiles
        << QByteArray() << kKey << Routes{{"/", answer(200, "DUI")}} << 3 << QByteArray()
        << "tk-translate: the output folder \"a.txt\" is not a folder" << Files{} << QStringList{}
        << Variables{};
    // The empty file counts as one text kept, since nothing was sent for it. b.txt failed, so its
    // line says that it was not written, and it is absent from the expected files.
    QTest::newRow("--statistics: a line for each output")
        << translate + QStringList{"--statistics", "--output-dir", "out",      "--jobs", "1",
                                   "a.txt",        "b.txt",        "empty.txt"}
        << QByteArray() << Files{{"a.txt", "unu"}, {"b.txt", "dui"}, {"empty.txt", ""}}
        << QByteArray() << kKey << Routes{{"/#1", answer(200, "UNU")}, {"/#2", answer(404)}} << 1
        << QByteArray()
        << "tk-translate: out/a.txt: texts translated 1, kept 0, failed 0\n"
           "tk-translate: out/b.txt (not written): texts translated 0, kept 0, failed 1\n"
           "tk-translate: out/empty.txt: texts translated 0, kept 1, failed 0\n"
        << Files{{"a.txt", "UNU"}, {"empty.txt", ""}} << threeSent.mid(0, 2) << Variables{};
    QTest::newRow("no key in the store: nothing sent")
        << translate << QByteArray("x") << Files{} << QByteArray() << kNoEntry
        << Routes{{"/", answer(200, "y")}} << 3 << QByteArray()
        << "tk-translate: no key to send to the service: nothing was sent; register one with "
           "tk-translate --register-key\n"
        << Files{} << QStringList{} << Variables{};
    // An entry with an empty key is treated like no entry: same status, same message, nothing
    // sent.
    QTest::newRow("an empty key stored: nothing sent")
        << translate << QByteArray("x") << Files{} << QByteArray() << QString()
        << Routes{{"/", answer(200, "y")}} << 3 << QByteArray()
        << "tk-translate: no key to send to the service: nothing was sent; register one with "
           "tk-translate --register-key\n"
        << Files{} << QStringList{} << Variables{};
    // The file's key is used because the store has none, and it goes out in the same header as a
    // stored one would.
    QTest::newRow("no key in the store: the preferences file's")
        << translate << QByteArray("x") << Files{}
        << QByteArray("[DEFAULT]\nrapidapikey = FILE-KEY\n") << kNoEntry
        << Routes{{"/", answer(200, "y")}} << 0 << QByteArray("y") << QString() << Files{}
        << QStringList{marketplace(QStringLiteral("FILE-KEY"), "x%0A")} << Variables{};
    QTest::newRow("a missing file: 3, the others still translated")
        << translate + QStringList{"missing.txt", "a.txt"} << QByteArray() << threeFiles
        << QByteArray() << kKey << Routes{{"/", answer(200, "UNU")}} << 3 << QByteArray("UNU")
        << "tk-translate: cannot open \"missing.txt\"" << Files{}
        << QStringList{marketplace(kKey, "unu%0A")} << Variables{};
    // a.txt takes the first two turns, the request and its repetition, so the 404 for b.txt is the
    // third. The lost reply alone would give 3 and the refusal 1; the run ends with 3.
    QTest::newRow("no reply and a refusal: the highest status")
        << translate + QStringList{"--jobs", "1", "a.txt", "b.txt"} << QByteArray() << threeFiles
        << QByteArray() << kKey
        << Routes{{"/#1", dropped()}, {"/#2", dropped()}, {"/#3", answer(404)}} << 3 << QByteArray()
        << "tk-translate: a.txt: translation request failed" << Files{}
        << QStringList{threeSent[0], threeSent[0], threeSent[1]} << Variables{};
    // Both outputs exist beforehand. The one for a.txt is replaced, while b.txt, dropped twice,
    // keeps its earlier content: an output is not touched until its translation is there.
    QTest::newRow("--output-dir: replaced, and kept whole after a failure")
        << translate + QStringList{"--output-dir", "out", "--jobs", "1", "a.txt", "b.txt"}
        << QByteArray()
        << Files{{"a.txt", "unu"},
                 {"b.txt", "dui"},
                 {"out/a.txt", "earlier a"},
                 {"out/b.txt", "earlier b"}}
        << QByteArray() << kKey
        << Routes{{"/#1", answer(200, "UNU")}, {"/#2", dropped()}, {"/#3", dropped()}} << 3
        << QByteArray() << "b.txt: translation request failed"
        << Files{{"a.txt", "UNU"}, {"b.txt", "earlier b"}}
        << QStringList{threeSent[0], threeSent[1], threeSent[1]} << Variables{};
    // The ".keep" file makes the folder exist before the run and must still be there afterwards.
    // The CR LF of the reply is written as a line feed alone.
    QTest::newRow("--output-dir: standard input as stdin.txt, in UTF-8")
        << QStringList{"--translate", "--output-dir=out"} << QByteArray("x")
        << Files{{"out/.keep", ""}} << QByteArray() << kKey
        << Routes{{"/", answer(200, "Corsu\r\nàè")}} << 0 << QByteArray() << QString()
        << Files{{".keep", ""}, {"stdin.txt", "Corsu\nàè"}}
        << QStringList{marketplace(kKey, "x%0A")} << Variables{};
    QTest::newRow("--target SAR") << translate + QStringList{"--target", "SAR"} << QByteArray("x")
                                  << Files{} << preferTaravesu << kKey
                                  << Routes{{"/", answer(200, "y")}} << 0 << QByteArray("y")
                                  << QString() << Files{}
                                  << QStringList{marketplace(kKey, "x%0A", "SAR")} << Variables{};
    QTest::newRow("the preferences' target by default")
        << translate << QByteArray("x") << Files{} << preferTaravesu << kKey
        << Routes{{"/", answer(200, "y")}} << 0 << QByteArray("y") << QString() << Files{}
        << QStringList{marketplace(kKey, "x%0A", "TAR")} << Variables{};
    // The target may be given by name as well as by code: "taravesu" is sent as TAR.
    QTest::newRow("direct route: no key header")
        << translate + QStringList{"--route", "direct", "--target=taravesu"} << QByteArray("x")
        << Files{} << QByteArray() << kKey << Routes{{"/api/translate", answer(200, "y")}} << 0
        << QByteArray("y") << QString() << Files{} << QStringList{direct("x%0A", "TAR")}
        << Variables{};
    QTest::newRow("direct route: the preferences' target by default")
        << translate + QStringList{"--route", "direct"} << QByteArray("x") << Files{}
        << preferTaravesu << kKey << Routes{{"/api/translate", answer(200, "y")}} << 0
        << QByteArray("y") << QString() << Files{} << QStringList{direct("x%0A", "TAR")}
        << Variables{};
    // The input's own name under "out" is the input itself. The run refuses with 3, sends nothing
    // and leaves "unu" in the file.
    QTest::newRow("--output-dir: never over its own input")
        << translate + QStringList{"--output-dir", "out", "out/a.txt"} << QByteArray()
        << Files{{"out/a.txt", "unu"}} << QByteArray() << kKey << Routes{{"/", answer(200, "UNU")}}
        << 3 << QByteArray()
        << "tk-translate: out/a.txt: the translation would be written over its input"
        << Files{{"a.txt", "unu"}} << QStringList{} << Variables{};
    // The limit counts the bytes read, not those sent: "0123456789abcdef" is 16 bytes and passes,
    // though the line feed added makes 17. One more character in the next row is refused.
    const Variables sixteenBytes{{"VELUNIO_MAX_TEXT_FILE_BYTES", "16"}};
    QTest::newRow("standard input of exactly its limit")
        << translate << QByteArray("0123456789abcdef") << Files{} << QByteArray() << kKey
        << Routes{{"/", answer(200, "y")}} << 0 << QByteArray("y") << QString() << Files{}
        << QStringList{marketplace(kKey, "0123456789abcdef%0A")} << sixteenBytes;
    QTest::newRow("standard input one byte over its limit: nothing sent")
        << translate << QByteArray("0123456789abcdefg") << Files{} << QByteArray() << kKey
        << Routes{{"/", answer(200, "y")}} << 3 << QByteArray()
        << "tk-translate: standard input holds more than 16 bytes, the most taken" << Files{}
        << QStringList{} << sixteenBytes;
    // FRE is the source language of the requests, not a target, so the arguments are rejected with
    // 2 before the text is sent.
    QTest::newRow("usage error: nothing sent")
        << translate + QStringList{"--target", "FRE"} << QByteArray("x") << Files{} << QByteArray()
        << kKey << Routes{{"/", answer(200, "y")}} << 2 << QByteArray()
        << "tk-translate: unknown target 'FRE'" << Files{} << QStringList{} << Variables{};
}

// Runs one row. All that the child may look at has to be ready before it starts: input files,
// preferences, stored key and a listening server. The server is started before
// prepareTranslateRun(), which receives it along with the folders.
void TestCommandLineTranslate::translates() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, standardInput);
    QFETCH(Files, inputs);
    QFETCH(QByteArray, preferences);
    QFETCH(QString, storedKey);
    QFETCH(Routes, routes);
    QFETCH(Variables, variables);

    QTemporaryDir folder, localAppData;
    QVERIFY(folder.isValid() && localAppData.isValid());
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it)
        QVERIFY(writeFile(folder.filePath(it.key()), it.value()));
    // Written only for rows that give some, so the others run without a preferences file. The
    // folder is the one handed to prepareTranslateRun() as the local application data.
    if (!preferences.isEmpty())
        QVERIFY(
            writeFile(localAppData.filePath(QStringLiteral("Velunio/trad.config")), preferences));
    QVERIFY(setStoredKey(storedKey));
    ScriptedServer server;
    QVERIFY(server.start(routes));

    QProcess program;
    prepareTranslateRun(program, server, folder.path(), localAppData.path(), variables);
    program.setArguments(arguments);
    program.start();
    QVERIFY(program.waitForStarted());
    program.write(standardInput);
    // The program reads standard input up to its end. With the channel left open it would wait for
    // more until the time limit.
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(60'000));
    const QByteArray output = program.readAllStandardOutput();
    const QString errors = QString::fromUtf8(program.readAllStandardError());

    // Comes before the exit code, which means nothing if the process crashed.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "status");
    QTEST(output, "output");
    QFETCH(QString, errorHolds);
    QVERIFY2(errors.contains(errorHolds), qPrintable(errors));
    QVERIFY2(!errors.contains(kKey), "the key must never be shown");
    // A run that ends says so once, not once for each text.
    QVERIFY2(errors.count(u"nothing more was sent") <= 1, qPrintable(errors));
    // Rows that never make "out" expect an empty map, as do those that leave it empty.
    QTEST(filesIn(folder.filePath(QStringLiteral("out"))), "written");
    QStringList received;
    for (const RecordedRequest& request : server.requests())
        received.append(summary(request));
    QTEST(received, "requests");
}

// Names are bytes, and on Linux need not be UTF-8: such a name is opened as
// it is, and shown with its odd bytes written out. QProcess would pass it
// on in UTF-8, so the shell gives it, from printf's octal escapes.
void TestCommandLineTranslate::namesThatAreNotUtf8_data() {
    QTest::addColumn<QString>("arguments"); // for the shell, after --translate
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("errorHolds");
    QTest::addColumn<int>("requests");
    // Octal 351 is 233, or E9 in hexadecimal, the byte for é in Latin-1. The double quotes keep
    // what printf gives as one argument of the shell.
    QTest::newRow("Latin-1 name, read")
        << R"sh("$(printf '\351t\351.txt')")sh" << 0 << QByteArray("UNU") << QString() << 1;
    // A raw string, so that \xE9 here is four visible characters, as the message shows the byte,
    // and not the byte itself.
    QTest::newRow("Latin-1 name, missing")
        << R"sh("$(printf 'nope\351.txt')")sh" << 3 << QByteArray()
        << R"sh(cannot open "nope\xE9.txt": No such file or directory)sh" << 0;
    // Qt's save would write under another name: refused before anything is
    // sent.
    QTest::newRow("Latin-1 name, its output under --output-dir")
        << R"sh(--output-dir out "$(printf '\351t\351.txt')")sh" << 3 << QByteArray()
        << R"sh(would be written as "out/\xE9t\xE9.txt", not a name in UTF-8)sh" << 0;
}

void TestCommandLineTranslate::namesThatAreNotUtf8() {
    QFETCH(QString, arguments);
    QTemporaryDir folder, localAppData;
    QVERIFY(folder.isValid() && localAppData.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("out")));
    // Put together as bytes, not as a QString, which would turn é into its two bytes of UTF-8.
    // Each \xE9 ends where it should because "t" and "." are not hexadecimal digits.
    const QByteArray name = QFile::encodeName(folder.path()) + "/\xE9t\xE9.txt";
    // The system call takes the bytes as they are, where QFile would encode the name itself.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(descriptor >= 0);
    // QTemporaryDir cannot name it either.
    const auto removed = qScopeGuard([&name] { ::unlink(name.constData()); });
    QCOMPARE(::write(descriptor, "unu", 3), 3);
    ::close(descriptor);
    QVERIFY(setStoredKey(kKey));
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "UNU")}}));

    QProcess program;
    prepareTranslateRun(program, server, folder.path(), localAppData.path());
    // The shell takes the first argument after its command as $0, here the program's path, which
    // spares quoting it. With exec the program replaces the shell, so the exit status is its own.
    // program() has to be read before setProgram() puts the shell in its place.
    program.setArguments({QStringLiteral("-c"),
                          QStringLiteral(R"(exec "$0" --translate )") + arguments,
                          program.program()});
    program.setProgram(QStringLiteral("/bin/sh"));
    program.start();
    QVERIFY(program.waitForStarted());
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(60'000));
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "status");
    QTEST(program.readAllStandardOutput(), "output");
    QFETCH(QString, errorHolds);
    QVERIFY2(errors.contains(errorHolds), qPrintable(errors));
    // The column is an int and QTEST needs the same type on both sides, hence the conversion from
    // Qt's size type.
    QTEST(int(server.requests().size()), "requests");
    QCOMPARE(filesIn(folder.filePath(QStringLiteral("out"))), Files{});
}

// The run works in the caller's folder, where its files are named; the roots
// that ship with the program lie beside it, wherever the run starts.
void TestCommandLineTranslate::takesRelativeRootsFromTheProgramsFolder() {
    QTemporaryDir folder, localAppData;
    QVERIFY(folder.isValid() && localAppData.isValid());
    QVERIFY(writeFile(folder.filePath(QStringLiteral("lecon.txt")), "Bonjour"));
    ScriptedServer server;
    QVERIFY(server.start({{"/api/translate", answer(200, "Bonghjornu")}}));

    QProcess program;
    // The certificate bundle is given relative to the stage folder while the run works in a
    // temporary one. Taken from the working folder, the path would lead elsewhere, the server's
    // certificate could not be checked and the translation would fail.
    prepareTranslateRun(
        program, server, folder.path(), localAppData.path(),
        {{QStringLiteral("VELUNIO_CA_BUNDLE"),
          QDir(QStringLiteral(VELUNIO_STAGE_DIR)).relativeFilePath(testCaBundle())}});
    program.setArguments({QStringLiteral("--translate"), QStringLiteral("--route"),
                          QStringLiteral("direct"), QStringLiteral("lecon.txt")});
    program.start();
    QVERIFY(program.waitForFinished(60'000));
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
    QCOMPARE(program.readAllStandardOutput(), QByteArray("Bonghjornu"));
}

// Ctrl+C while the service drips its reply, which would take ten minutes: the
// run ends long before, and no output file is left, whole or partial.
void TestCommandLineTranslate::ctrlCEndsThePendingRequest() {
    QTemporaryDir folder, localAppData;
    QVERIFY(folder.isValid() && localAppData.isValid());
    QVERIFY(writeFile(folder.filePath(QStringLiteral("a.txt")), "unu"));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("out")));
    // 600 bytes at one second each make the ten minutes, well beyond the 60 s allowed below, so a
    // run that waited for the whole reply would fail the test.
    ScriptedReply dripping = answer(200, QByteArray(600, 'x'));
    dripping.dripSeconds = 1;
    ScriptedServer server;
    QVERIFY(server.start({{"/", dripping}}));

    QProcess program;
    prepareTranslateRun(program, server, folder.path(), localAppData.path());
    program.setArguments({"--translate", "--output-dir", "out", "a.txt"});
    program.start();
    QVERIFY(program.waitForStarted());
    // The signal must come while the request is pending. Sent earlier, it could reach the program
    // before it has set anything up and would test something else.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 30'000);
    QCOMPARE(::kill(pid_t(program.processId()), SIGINT), 0);
    QVERIFY(program.waitForFinished(60'000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // 130 is 128 plus 2, the number of SIGINT, as shells report it. The program exits with it by
    // itself; if the signal killed it, QProcess would report a crash instead of a normal exit.
    QCOMPARE(program.exitCode(), 130);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QCOMPARE(filesIn(folder.filePath(QStringLiteral("out"))), Files{});
}

// Standard output whose reader has gone, as after `| head -c1`: the first
// translation that cannot be written ends the run, and nothing more is sent.
void TestCommandLineTranslate::closedStandardOutputEndsTheRun() {
    QTemporaryDir folder, localAppData;
    QVERIFY(folder.isValid() && localAppData.isValid());
    // The direct route asks nothing of the credential store, whose D-Bus
    // connection would ignore the signal for the program.
    QStringList arguments{"--translate", "--route", "direct", "--target", "CIS", "--jobs", "1"};
    // Each file holds its own name as text. With four of them and one job at a time, the request
    // count at the end shows whether the run stopped after the first.
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        QVERIFY(writeFile(folder.filePath(QString::fromLatin1(name)), name));
        arguments.append(QString::fromLatin1(name));
    }
    ScriptedServer server;
    QVERIFY(server.start({{"/api/translate", answer(200, "traduzzione")}}));
    // The reading end is closed before the program starts, so its first write fails without
    // depending on timing.
    int ends[2] = {-1, -1};
    QVERIFY(::pipe(ends) == 0);
    ::close(ends[0]); // no reader
    QProcess program;
    prepareTranslateRun(program, server, folder.path(), localAppData.path());
    // Runs in the child between fork and exec, where only calls that are async-signal-safe are
    // allowed. QProcess has set up its own channels by then, so the dup2() takes the place of its
    // standard output.
    program.setArguments(arguments);
    // As a shell starts it, the signal of a closed pipe neither ignored nor
    // blocked, which the child would inherit from Qt here.
    program.setChildProcessModifier([end = ends[1]] {
        ::signal(SIGPIPE, SIG_DFL);
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        ::sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
        ::dup2(end, STDOUT_FILENO);
    });
    program.start();
    // Kept in a variable so that the parent's copy of the writing end is closed before QVERIFY can
    // leave the function.
    const bool started = program.waitForStarted();
    ::close(ends[1]);
    QVERIFY(started);
    QVERIFY(program.waitForFinished(60'000));
    // A process ended by SIGPIPE would count as crashed. A normal exit with 3 shows that the
    // program handled the failed write and reported it.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 3);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(
        said.count(QStringLiteral("cannot write the translation to standard output: Broken pipe")),
        1);
    QCOMPARE(server.requests().size(), 1);
}

// Several texts: a progress line that counts them, on standard error when that is a
// terminal (here a pseudo-terminal that script(1) gives it), else nothing.
void TestCommandLineTranslate::progressOnlyOnATerminal() {
    QTemporaryDir folder, localAppData;
    QVERIFY(folder.isValid() && localAppData.isValid());
    QVERIFY(writeFile(folder.filePath(QStringLiteral("a.txt")), "unu"));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("b.txt")), "dui"));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("out")));
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "traduzzione")}}));

    QProcess onTerminal;
    prepareTranslateRun(onTerminal, server, folder.path(), localAppData.path());
    // script takes the command as one string. It is built before setProgram() below replaces the
    // path that it needs.
    const QString command =
        onTerminal.program() + QStringLiteral(" --translate --output-dir out a.txt b.txt");
    onTerminal.setProgram(QStringLiteral("script"));
    // The options silence script's own messages, pass on the exit status of the command and give
    // the command itself; the typescript goes to /dev/null. Without the passed status the check
    // for 0 would say nothing about the program.
    onTerminal.setArguments({QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
    onTerminal.start();
    QVERIFY(onTerminal.waitForFinished(60'000));
    QCOMPARE(onTerminal.exitCode(), 0);
    // On the pseudo-terminal the program's standard error arrives through script's standard
    // output, so the progress line is looked for here.
    const QString shown = QString::fromUtf8(onTerminal.readAllStandardOutput());
    QVERIFY2(shown.contains(u"2/2 texts"), qPrintable(shown));
    // The progress line is ended before anything else is said, or the
    // program exits.
    static const QRegularExpression ended(QStringLiteral("2/2 texts(, [0-9.]+ a second)?\r?\n"));
    QVERIFY2(ended.match(shown).hasMatch(), qPrintable(shown));

    // The same work again, with standard error now a pipe of QProcess. The outputs of the first
    // run are already there and get replaced, which must not cause a message either.
    QProcess offTerminal;
    prepareTranslateRun(offTerminal, server, folder.path(), localAppData.path());
    offTerminal.setArguments({"--translate", "--output-dir", "out", "a.txt", "b.txt"});
    offTerminal.start();
    QVERIFY(offTerminal.waitForFinished(60'000));
    QCOMPARE(offTerminal.exitCode(), 0);
    QCOMPARE(offTerminal.readAllStandardError(), QByteArray());
}

void TestCommandLineTranslate::followsTheDesktopsProxySettings() {
    // With no proxy variable set, the desktop's settings choose the proxy:
    // GNOME's here, read through libproxy from a settings file of the test's.
    Tinyproxy proxy;
    QVERIFY(proxy.start());
    ScriptedServer server;
    QVERIFY(server.start({{"/api/translate", answer(200, "via the desktop's proxy")}}));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath(QStringLiteral("lecon.txt")), "Le village."));
    const QString settings = folder.filePath(QStringLiteral("config/glib-2.0/settings/keyfile"));
    const auto proxyMode = [&](const char* mode) {
        return writeFile(settings,
                         QStringLiteral("[system/proxy]\nmode='%1'\nignore-hosts=@as []\n\n"
                                        "[system/proxy/https]\nhost='127.0.0.1'\nport=%2\n")
                             .arg(QLatin1StringView(mode))
                             .arg(QUrl(proxy.url()).port())
                             .toUtf8());
    };
    // Gives the program's output, or its errors after "failed: ", so that a comparison that fails
    // shows the reason.
    const auto translate = [&] {
        QProcess program;
        prepareTranslateRun(program, server, folder.path(),
                            folder.filePath(QStringLiteral("appdata")));
        // Starts from the environment that prepareTranslateRun() made and changes only what
        // concerns the proxy; a fresh one would lose the rest of the setup.
        QProcessEnvironment environment = program.processEnvironment();
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "HTTP_PROXY",
                                 "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            environment.remove(QString::fromLatin1(name));
        // These three lead libproxy to the test's file: the session name makes it ask GNOME's
        // settings, the backend reads them from a key file, and the configuration folder is where
        // glib-2.0/settings/keyfile is looked for.
        environment.insert(QStringLiteral("DESKTOP_SESSION"), QStringLiteral("gnome"));
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           folder.filePath(QStringLiteral("config")));
        program.setProcessEnvironment(environment);
        program.setArguments({QStringLiteral("--translate"), QStringLiteral("--route"),
                              QStringLiteral("direct"), QStringLiteral("--target"),
                              QStringLiteral("CIS"), QStringLiteral("lecon.txt")});
        program.start();
        if (!program.waitForFinished(60'000) || program.exitCode() != 0)
            return QByteArray("failed: ") + program.readAllStandardError();
        return program.readAllStandardOutput();
    };
    // The host and port as a client names them to a proxy in a CONNECT request, which is what
    // HTTPS through a proxy begins with.
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.port());

    QVERIFY(proxyMode("manual"));
    QCOMPARE(translate(), QByteArray("via the desktop's proxy"));
    QCOMPARE(proxy.connectCount(target), 1);
    // Settings without a proxy: straight to the server.
    QVERIFY(proxyMode("none"));
    QCOMPARE(translate(), QByteArray("via the desktop's proxy"));
    // Still 1, from the first run: the second did not pass through the proxy. Its output is the
    // same either way, so only this count tells the two apart, while the server has seen both
    // requests.
    QCOMPARE(proxy.connectCount(target), 1);
    QCOMPARE(server.requests().size(), 2);
}

// Makes a main() with a QCoreApplication, so the test itself needs no display either. The moc
// output is included below because the class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestCommandLineTranslate)
#include "tst_command_line_translate.moc"
