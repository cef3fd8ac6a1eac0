// SPDX-License-Identifier: GPL-3.0-or-later
// tk-translate --translate over documents, run as a child process against a
// local HTTPS server that marks each text it gets with its variety:
// catalogues and subtitles in, the same documents in Corsican out, each
// distinct text sent once, several requests in flight, retries after a busy
// answer, the three varieties, and no output left half-written.
#include "tests/support/files.h"
#include "tests/support/full_disk.h"
#include "tests/support/po_files.h"
#include "tests/support/scripted_server.h"
#include "tests/support/translate_run.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <csignal>
#include <optional>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace velunio;
using namespace velunio::test;
using namespace Qt::StringLiterals;

using Routes = QMap<QString, ScriptedReply>;
using Files = QMap<QString, QByteArray>;
Q_DECLARE_METATYPE(Routes)
Q_DECLARE_METATYPE(Files)

namespace {

// The service of these tests: "[CIS] " and the text, so that a
// translation can be told from its French, and one variety from another.
[[nodiscard]] ScriptedReply marking() {
    ScriptedReply reply = answer(200);
    reply.echo = true;
    return reply;
}

[[nodiscard]] ScriptedReply busy(int status, const QByteArray& retryAfter) {
    ScriptedReply reply = answer(status, "busy");
    if (!retryAfter.isEmpty())
        reply.headers.append({"Retry-After", retryAfter});
    return reply;
}

// A translation run's outcome.
struct Ran {
    int status = -1;
    QByteArray output;
    QString errors;
};

// The texts the server received, in the order they came.
[[nodiscard]] QStringList textsSent(const ScriptedServer& server) {
    QStringList texts;
    for (const RecordedRequest& request : server.requests()) {
        const QUrlQuery form(QString::fromLatin1(QByteArray(request.body).replace('+', ' ')));
        texts.append(form.queryItemValue(u"s"_s, QUrl::FullyDecoded).chopped(1) + u" → "_s +
                     form.queryItemValue(u"sTarget"_s));
    }
    return texts;
}

// A subtitle file of `count` cues, "Réplique 1" and on.
[[nodiscard]] QByteArray cues(int count) {
    QByteArray file;
    for (int cue = 1; cue <= count; ++cue)
        file += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%2,500\nRéplique %1\n\n")
                    .arg(cue)
                    .arg(cue % 60, 2, 10, QChar(u'0'))
                    .toUtf8();
    return file;
}

} // namespace

class TestCommandLineDocuments : public QObject {
    Q_OBJECT

    // Each test's own.
    std::optional<QTemporaryDir> folder_;
    std::optional<ScriptedServer> server_;
    QTemporaryDir localAppData_;
    QMap<QString, QString> variables_; // the runs' environment besides

    // Runs tk-translate --translate on the direct route, into Cismuntincu
    // unless `arguments` say otherwise, in the test's folder; `onTerminal`,
    // with the pseudo-terminal of script(1) for its terminal, where
    // `standardInput` is typed then, and which brings what the run shows on
    // standard error too to `output`.
    [[nodiscard]] Ran run(const QStringList& arguments, const QByteArray& standardInput = {},
                          bool onTerminal = false) {
        QProcess program;
        prepareTranslateRun(program, *server_, folder_->path(), localAppData_.path(), variables_);
        const QStringList all =
            QStringList{u"--translate"_s, u"--route"_s, u"direct"_s} +
            (arguments.contains(u"--target"_s) ? QStringList{}
                                               : QStringList{u"--target"_s, u"CIS"_s}) +
            arguments;
        if (onTerminal) {
            program.setArguments(
                {u"-qec"_s, program.program() + u' ' + all.join(u' '), u"/dev/null"_s});
            program.setProgram(u"script"_s);
        } else {
            program.setArguments(all);
        }
        program.start();
        if (!program.waitForStarted())
            return {};
        program.write(standardInput);
        program.closeWriteChannel();
        if (!program.waitForFinished(120'000) || program.exitStatus() != QProcess::NormalExit)
            return {};
        return {program.exitCode(), program.readAllStandardOutput(),
                QString::fromUtf8(program.readAllStandardError())};
    }

    [[nodiscard]] QString path(const QString& name) const { return folder_->filePath(name); }

    void lay(const QString& name, const QByteArray& bytes) {
        QVERIFY2(writeFile(path(name), bytes), qPrintable(name));
    }

  private Q_SLOTS:
    void init();
    void cleanup();
    void catalogues_data();
    void catalogues();
    void earlierOutputKept();
    void anotherCataloguesOutputIsRefused();
    void unwritableOutputFolder_data();
    void cueLeftInFrench();
    void unwritableOutputFolder();
    void subtitles_data();
    void subtitles();
    void eachTextSentOnce();
    void retriesWhenBusy_data();
    void retriesWhenBusy();
    void requestsInFlight_data();
    void requestsInFlight();
    void threeVarieties();
    void aVarietysFailureNamesIt();
    void catalogueOnStandardInput();
    void blankTextsAreNotSent();
    void signalLeavesNoOutput_data();
    void signalLeavesNoOutput();
    void signalDuringTheFinalWrite();
    void asksBeforeALargeRun_data();
    void asksBeforeALargeRun();
    void asksBeforeManyCharacters_data();
    void asksBeforeManyCharacters();
};

void TestCommandLineDocuments::init() {
    folder_.emplace();
    server_.emplace();
    QVERIFY(folder_->isValid() && localAppData_.isValid());
    QVERIFY(QDir(folder_->path()).mkdir(u"out"_s));
}

void TestCommandLineDocuments::cleanup() {
    variables_.clear();
    server_.reset();
    folder_.reset();
}

// One entry of a catalogue, end to end: what is sent of it, and what the
// Corsican catalogue holds for it, which gettext's msgfmt --check passes.
void TestCommandLineDocuments::catalogues_data() {
    QTest::addColumn<QStringList>("arguments"); // before the file
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<Routes>("routes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorHolds");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("output");     // in out/; empty: none written
    QTest::addColumn<QByteArray>("written"); // after the Corsican header

    const Routes marked{{"/api/translate", marking()}};
    QTest::newRow("French translation into co.po, marked fuzzy")
        << QStringList{} << u"fr.po"_s << kFrenchHeader
        << QByteArray("#: src/main.c:12\nmsgid \"Open\"\nmsgstr \"Ouvrir\"\n") << marked << 0
        << QString() << QStringList{u"Ouvrir → CIS"_s} << u"co.po"_s
        << recorded({u"Ouvrir"_s}, {u"[CIS] Ouvrir"_s}) +
               "#: src/main.c:12\n#, fuzzy\nmsgid \"Open\"\nmsgstr \"[CIS] Ouvrir\"\n";
    QTest::newRow("--no-fuzzy, plural form by form")
        << QStringList{u"--no-fuzzy"_s} << u"fr_FR.po"_s << kFrenchHeader
        << QByteArray("#, c-format\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                      "msgstr[0] \"%d fichier\"\nmsgstr[1] \"%d fichiers\"\n")
        << marked << 0 << QString() << QStringList{u"%d fichier → CIS"_s, u"%d fichiers → CIS"_s}
        << u"co.po"_s
        << recorded({u"%d fichier"_s, u"%d fichiers"_s},
                    {u"[CIS] %d fichier"_s, u"[CIS] %d fichiers"_s}) +
               "#, c-format\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
               "msgstr[0] \"[CIS] %d fichier\"\nmsgstr[1] \"[CIS] %d fichiers\"\n";
    QTest::newRow("French msgids of a template")
        << QStringList{u"--po-source"_s, u"msgid"_s} << u"velo.pot"_s
        << QByteArray(kFrenchHeader).replace("Language: fr\\n", "Language: \\n")
        << QByteArray("msgid \"Fermer\"\nmsgstr \"\"\n") << marked << 0 << QString()
        << QStringList{u"Fermer → CIS"_s} << u"co.po"_s
        << recorded({u"Fermer"_s}, {u"[CIS] Fermer"_s}) +
               "#, fuzzy\nmsgid \"Fermer\"\nmsgstr \"[CIS] Fermer\"\n";
    QTest::newRow("a reply without its directive: kept fuzzy, named")
        << QStringList{u"--no-fuzzy"_s} << u"fr.po"_s << kFrenchHeader
        << QByteArray("#, c-format\nmsgid \"%s saved\"\nmsgstr \"%s enregistré\"\n")
        << Routes{{"/api/translate", answer(200, "arregistratu")}} << 0 << u"fr.po: entry"_s
        << QStringList{u"%s enregistré → CIS"_s} << u"co.po"_s
        << recorded({u"%s enregistré"_s}, {u"arregistratu"_s}) +
               "#, fuzzy, c-format\nmsgid \"%s saved\"\nmsgstr \"arregistratu\"\n";
    QTest::newRow("refused text: entry untranslated, catalogue written")
        << QStringList{} << u"fr.po"_s << kFrenchHeader
        << QByteArray("msgid \"Open\"\nmsgstr \"Ouvrir\"\n")
        << Routes{{"/api/translate", answer(404)}} << 1
        << u"fr.po: \"Ouvrir\": Error: API POST request unsuccessful, status code: 404"_s
        << QStringList{u"Ouvrir → CIS"_s} << u"co.po"_s
        << QByteArray("msgid \"Open\"\nmsgstr \"\"\n");
    QTest::newRow("not a French translation: refused, nothing sent")
        << QStringList{} << u"en.po"_s
        << QByteArray(kFrenchHeader).replace("Language: fr", "Language: en")
        << QByteArray("msgid \"Open\"\nmsgstr \"Open\"\n") << marked << 3
        << u"is in the language \"en\", not a French translation: nothing was sent"_s
        << QStringList{} << QString() << QByteArray();
    QTest::newRow("malformed: name and line, nothing sent")
        << QStringList{} << u"fr.po"_s << kFrenchHeader
        << QByteArray("msgid \"Open\"\nmsgstr \"Ouvrir\"\nmsgid \"Close\n") << marked << 3
        << u"tk-translate: fr.po:13: end-of-line within string"_s << QStringList{} << QString()
        << QByteArray();
}

void TestCommandLineDocuments::catalogues() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, entry);
    QFETCH(Routes, routes);
    QFETCH(QString, output);
    QVERIFY(server_->start(routes));
    lay(name, header + entry);

    const Ran ran = run(arguments + QStringList{u"--output-dir"_s, u"out"_s, name});
    QTEST(ran.status, "status");
    QFETCH(QString, errorHolds);
    QVERIFY2(ran.errors.contains(errorHolds), qPrintable(ran.errors));
    QStringList sent = textsSent(*server_);
    sent.sort();
    QTEST(sent, "sent");
    if (output.isEmpty()) {
        QCOMPARE(filesIn(path(u"out"_s)), Files{});
        return;
    }
    QCOMPARE(filesIn(path(u"out"_s)).keys(), QStringList{output});
    const QString written = path(u"out/"_s + output);
    QTEST(entriesOf(fileBytes(written)), "written");
    QCOMPARE(dated(fileBytes(written)).first(kCorsicanHeader.size()), kCorsicanHeader);
    QCOMPARE(msgfmtCheck(written), QString());
}

// A second run over the same French sends nothing and writes the same
// bytes; a reviewed entry of the Corsican file survives the next run, which
// sends only the entry new in the French.
void TestCommandLineDocuments::earlierOutputKept() {
    QVERIFY(server_->start({{"/api/translate", marking()}}));
    const QByteArray open = "msgid \"Open\"\nmsgstr \"Ouvrir\"\n\n";
    const QByteArray close = "msgid \"Close\"\nmsgstr \"Fermer\"\n";
    lay(u"po/fr.po"_s, kFrenchHeader + open + close);
    const QStringList arguments{u"--output-dir"_s, u"out"_s, u"po/fr.po"_s};
    QCOMPARE(run(arguments).status, 0);
    const QByteArray first = fileBytes(path(u"out/co.po"_s));
    QCOMPARE(run(arguments).status, 0);
    QCOMPARE(fileBytes(path(u"out/co.po"_s)), first);
    QStringList sent = textsSent(*server_);
    sent.sort();
    QCOMPARE(sent, (QStringList{u"Fermer → CIS"_s, u"Ouvrir → CIS"_s}));

    const QByteArray reviewed = QByteArray(first).replace(
        "#, fuzzy\nmsgid \"Open\"\nmsgstr \"[CIS] Ouvrir\"", "msgid \"Open\"\nmsgstr \"Apre\"");
    QVERIFY(reviewed != first);
    lay(u"out/co.po"_s, reviewed);
    lay(u"po/fr.po"_s, kFrenchHeader + open + close + "\nmsgid \"Quit\"\nmsgstr \"Quitter\"\n");
    const Ran summarised = run(QStringList{u"--statistics"_s} + arguments);
    QCOMPARE(summarised.status, 0);
    QCOMPARE(summarised.errors,
             u"tk-translate: out/co.po: texts translated 1, kept 2, failed 0\n"_s);
    QCOMPARE(textsSent(*server_).mid(2), QStringList{u"Quitter → CIS"_s});
    const QByteArray third = fileBytes(path(u"out/co.po"_s));
    QVERIFY2(third.contains("msgid \"Open\"\nmsgstr \"Apre\"\n"), third.constData());
    QVERIFY2(third.contains("#, fuzzy\nmsgid \"Quit\"\nmsgstr \"[CIS] Quitter\"\n"),
             third.constData());
    QCOMPARE(msgfmtCheck(path(u"out/co.po"_s)), QString());
}

// Two programs' catalogues, or two varieties, into one folder: the second
// run finds an earlier output that is not its own, refuses it, sends
// nothing and leaves it as it was. A new catalogue names its translator.
void TestCommandLineDocuments::anotherCataloguesOutputIsRefused() {
    QVERIFY(server_->start({{"/api/translate", marking()}}));
    const QByteArray tar = QByteArray(kFrenchHeader).replace("velo 1.0", "GNU tar 1.35") +
                           "msgid \"Open\"\nmsgstr \"Ouvrir\"\n";
    lay(u"tar/fr.po"_s, tar);
    lay(u"sed/fr.po"_s, QByteArray(kFrenchHeader).replace("velo 1.0", "GNU sed 4.9") +
                            "msgid \"Open\"\nmsgstr \"Ouvrir\"\n");
    variables_.insert(u"VELUNIO_TRANSLATOR"_s, u"Ghjuvanni Santini <g@example.org>"_s);
    const Ran first = run({u"--output-dir"_s, u"out"_s, u"tar/fr.po"_s});
    variables_.clear();
    QVERIFY2(first.status == 0, qPrintable(first.errors));
    const QByteArray tarOutput = fileBytes(path(u"out/co.po"_s));
    QVERIFY2(tarOutput.contains("\"Last-Translator: Ghjuvanni Santini <g@example.org>\\n\"") &&
                 tarOutput.contains("\"X-Velunio-Variety: CIS\\n\""),
             tarOutput.constData());
    QCOMPARE(msgfmtCheck(path(u"out/co.po"_s)), QString());

    const Ran sed = run({u"--output-dir"_s, u"out"_s, u"sed/fr.po"_s});
    QCOMPARE(sed.status, 3);
    QVERIFY2(sed.errors.contains(u"sed/fr.po: the earlier output out/co.po is the translation of "
                                 "GNU tar, not of GNU sed: nothing was sent for it"_s),
             qPrintable(sed.errors));
    const Ran sartinesu =
        run({u"--target"_s, u"SAR"_s, u"--output-dir"_s, u"out"_s, u"tar/fr.po"_s});
    QCOMPARE(sartinesu.status, 3);
    QVERIFY2(sartinesu.errors.contains(u"tar/fr.po: the earlier output out/co.po is in "
                                       "Cismuntincu, not Sartinesu: nothing was sent for it"_s),
             qPrintable(sartinesu.errors));
    QCOMPARE(textsSent(*server_), QStringList{u"Ouvrir → CIS"_s});
    QCOMPARE(fileBytes(path(u"out/co.po"_s)), tarOutput);
}

// An output folder that takes no file is found before anything is sent.
void TestCommandLineDocuments::unwritableOutputFolder_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a catalogue") << u"fr.po"_s
                                 << kFrenchHeader + "msgid \"Open\"\nmsgstr \"Ouvrir\"\n";
    QTest::newRow("a text") << u"lecon.txt"_s << QByteArray("Bonjour");
}

void TestCommandLineDocuments::unwritableOutputFolder() {
    QFETCH(QString, input);
    QFETCH(QByteArray, bytes);
    FullDisk disk;
    if (!disk.make({}, true))
        QSKIP(qPrintable(disk.why()));
    QVERIFY(server_->start({{"/api/translate", marking()}}));
    lay(input, bytes);
    const Ran ran = run({u"--output-dir"_s, disk.path(u"."_s), input});
    QCOMPARE(ran.status, 3);
    QVERIFY2(ran.errors.contains(u"cannot write in the output folder"_s) &&
                 ran.errors.contains(u"Read-only file system; nothing was sent"_s),
             qPrintable(ran.errors));
    QCOMPARE(server_->requests().size(), 0);
}

// A WebVTT cue whose words are tied to times stays French, and says so; the
// file is written with the others translated, and the run counts as one that
// left a text untranslated.
void TestCommandLineDocuments::cueLeftInFrench() {
    QVERIFY(server_->start({{"/api/translate", marking()}}));
    const QByteArray timed = "00:01.000 --> 00:04.000\nUn <00:02.000>deux\n\n";
    lay(u"film.vtt"_s, "WEBVTT\n\n" + timed + "00:05.000 --> 00:06.000\nTrois\n");
    const Ran ran = run({u"--output-dir"_s, u"out"_s, u"film.vtt"_s});
    QCOMPARE(ran.status, 1);
    QVERIFY2(ran.errors.contains(u"film.vtt: cue 1 at 00:01.000: left in French"_s),
             qPrintable(ran.errors));
    QCOMPARE(textsSent(*server_), QStringList{u"Trois → CIS"_s});
    QCOMPARE(fileBytes(path(u"out/film.vtt"_s)),
             "WEBVTT\n\n" + timed + "00:05.000 --> 00:06.000\n[CIS] Trois\n");
}

// Numbers, timecodes, blank lines, line ends and a byte-order mark come back
// byte for byte; each cue's text goes as one, a tag around it taken off.
void TestCommandLineDocuments::subtitles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("LF, a sentence over two lines sent as one")
        << u"film.srt"_s
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nBonjour\nà tous\n\n"
                      "2\n00:00:03,000 --> 00:00:04,000\n<i>Au revoir</i>\n")
        << u"film.srt"_s
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n[CIS] Bonjour à tous\n\n"
                      "2\n00:00:03,000 --> 00:00:04,000\n<i>[CIS] Au revoir</i>\n");
    QTest::newRow("CRLF and a byte-order mark")
        << u"film.srt"_s
        << QByteArray("\xEF\xBB\xBF"
                      "1\r\n00:00:01,000 --> 00:00:02,000\r\nBonjour\r\n\r\n")
        << u"film.srt"_s
        << QByteArray("\xEF\xBB\xBF"
                      "1\r\n00:00:01,000 --> 00:00:02,000\r\n[CIS] Bonjour\r\n\r\n");
    QTest::newRow("Windows-1252, written in UTF-8, broken into two lines")
        << u"film.srt"_s
        << QByteArray(
               "1\r\n00:00:01,000 --> 00:00:09,000\r\nD\xE9j\xE0 l'\xE9t\xE9, o\xF9 \xEAtes-vous ?"
               " Tr\xE8s bien, merci.\r\n")
        << u"film.srt"_s
        << QByteArray("1\r\n00:00:01,000 --> 00:00:09,000\r\n[CIS] Déjà l'été, où\r\n"
                      "êtes-vous ? Très bien, merci.\r\n");
    const auto utf16 = [](const QString& text) {
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : text) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        return bytes;
    };
    QTest::newRow("UTF-16, written in UTF-16 with its mark")
        << u"film.fr.srt"_s << utf16(u"1\r\n00:00:01,000 --> 00:00:02,000\r\nÇa va\r\n"_s)
        << u"film.co.srt"_s << utf16(u"1\r\n00:00:01,000 --> 00:00:02,000\r\n[CIS] Ça va\r\n"_s);
    QTest::newRow("WebVTT beside its video")
        << u"film.fr-FR.vtt"_s
        << QByteArray("WEBVTT\n\nNOTE d'apr\xC3\xA8s le livre\n\n"
                      "00:01.000 --> 00:03.000 line:0\n<v Anna>Toi &amp; moi\n")
        << u"film.co.vtt"_s
        << QByteArray("WEBVTT\n\nNOTE d'apr\xC3\xA8s le livre\n\n"
                      "00:01.000 --> 00:03.000 line:0\n<v Anna>[CIS] Toi &amp; moi\n");
}

void TestCommandLineDocuments::subtitles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, input);
    QFETCH(QString, output);
    QVERIFY(server_->start({{"/api/translate", marking()}}));
    lay(name, input);
    const Ran ran = run({u"--output-dir"_s, u"out"_s, name});
    QVERIFY2(ran.status == 0, qPrintable(ran.errors));
    QCOMPARE(filesIn(path(u"out"_s)).keys(), QStringList{output});
    QTEST(fileBytes(path(u"out/"_s + output)), "written");
}

// A text that comes in several places and several files goes once, and its
// translation goes everywhere it came.
void TestCommandLineDocuments::eachTextSentOnce() {
    QVERIFY(server_->start({{"/api/translate", marking()}}));
    const QByteArray cue = "1\n00:00:01,000 --> 00:00:02,000\nOui\n\n"
                           "2\n00:00:03,000 --> 00:00:04,000\nNon\n\n"
                           "3\n00:00:05,000 --> 00:00:06,000\nOui\n";
    lay(u"a.srt"_s, cue);
    lay(u"b.srt"_s, cue);
    lay(u"c.txt"_s, "Oui");
    const Ran ran = run({u"--output-dir"_s, u"out"_s, u"a.srt"_s, u"b.srt"_s, u"c.txt"_s});
    QVERIFY2(ran.status == 0, qPrintable(ran.errors));
    QStringList sent = textsSent(*server_);
    sent.sort();
    QCOMPARE(sent, (QStringList{u"Non → CIS"_s, u"Oui → CIS"_s}));
    const QByteArray translated =
        QByteArray(cue).replace("Oui", "[CIS] Oui").replace("Non", "[CIS] Non");
    QCOMPARE(filesIn(path(u"out"_s)),
             (Files{{"a.srt", translated}, {"b.srt", translated}, {"c.txt", "[CIS] Oui\n"}}));
}

// The service's "busy" (429, 503): the text is sent again after the pause
// Retry-After asks, three times at most; one still turned away fails its
// file, named, with the refusal's status.
void TestCommandLineDocuments::retriesWhenBusy_data() {
    QTest::addColumn<Routes>("routes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("requests");
    QTest::addColumn<Files>("written");
    const Files translated{{"film.srt", "1\n00:00:01,000 --> 00:00:02,000\n[CIS] Bonjour\n"}};
    QTest::newRow("429, Retry-After 0, then 200")
        << Routes{{"/api/translate#1", busy(429, "0")}, {"/api/translate", marking()}} << 0 << 2
        << translated;
    QTest::newRow("503 twice, Retry-After 1 then 0, then 200")
        << Routes{{"/api/translate#1", busy(503, "1")},
                  {"/api/translate#2", busy(503, "0")},
                  {"/api/translate", marking()}}
        << 0 << 3 << translated;
    QTest::newRow("429 four times: given up, nothing written")
        << Routes{{"/api/translate", busy(429, "0")}} << 1 << 4 << Files{};
}

void TestCommandLineDocuments::retriesWhenBusy() {
    QFETCH(Routes, routes);
    QVERIFY(server_->start(routes));
    lay(u"film.srt"_s, "1\n00:00:01,000 --> 00:00:02,000\nBonjour\n");
    const Ran ran = run({u"--output-dir"_s, u"out"_s, u"film.srt"_s});
    QTEST(ran.status, "status");
    QTEST(int(server_->requests().size()), "requests");
    QTEST(filesIn(path(u"out"_s)), "written");
    if (ran.status != 0)
        QVERIFY2(ran.errors.contains(u"film.srt: cue 1 at 00:00:01,000: Error: API POST request "
                                     "unsuccessful, status code: 429"),
                 qPrintable(ran.errors));
}

// --jobs N: N requests in flight at once, never more, counted at the server,
// which answers none until N have come; the output is the same whatever N.
void TestCommandLineDocuments::requestsInFlight_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("jobs");
    QTest::newRow("one") << QStringList{u"--jobs"_s, u"1"_s} << 1;
    QTest::newRow("three") << QStringList{u"--jobs=3"_s} << 3;
    QTest::newRow("four by default") << QStringList{} << 4;
}

void TestCommandLineDocuments::requestsInFlight() {
    QFETCH(QStringList, arguments);
    QFETCH(int, jobs);
    ScriptedReply gathering = marking();
    gathering.gather = jobs;
    // Held a while once gathered, so that one request too many would come
    // while they are, and be counted.
    gathering.delaySeconds = 0.3;
    QVERIFY(server_->start({{"/api/translate", gathering}}));
    lay(u"film.srt"_s, cues(3 * jobs + 1));
    const Ran ran = run(arguments + QStringList{u"--output-dir"_s, u"out"_s, u"film.srt"_s});
    QVERIFY2(ran.status == 0, qPrintable(ran.errors));
    const QList<RecordedRequest> requests = server_->requests();
    QCOMPARE(requests.size(), 3 * jobs + 1);
    const auto most = std::ranges::max(requests, {}, &RecordedRequest::inFlight);
    QCOMPARE(most.inFlight, jobs);
    QCOMPARE(fileBytes(path(u"out/film.srt"_s)),
             QByteArray(cues(3 * jobs + 1)).replace("Réplique", "[CIS] Réplique"));
}

// --target all: each variety into its own folder, made when missing, or on
// standard output one after the other, each after a line naming it.
// With --target all, a text that fails in one variety is said with that
// variety's name: the other two are written.
void TestCommandLineDocuments::aVarietysFailureNamesIt() {
    // One request at a time: the second is Sartinesu's.
    QVERIFY(server_->start({{"/api/translate", marking()}, {"/api/translate#2", answer(500)}}));
    lay(u"lecon.txt"_s, "Bonjour");
    const Ran ran = run({u"--target"_s, u"all"_s, u"--jobs"_s, u"1"_s, u"--output-dir"_s, u"out"_s,
                         u"lecon.txt"_s});
    QCOMPARE(ran.status, 1);
    QVERIFY2(ran.errors.contains(u"lecon.txt (sartinesu): "
                                 "Error: API POST request unsuccessful, status code: 500"),
             qPrintable(ran.errors));
    QCOMPARE(filesIn(path(u"out"_s)), (Files{{"cismuntincu/lecon.txt", "[CIS] Bonjour\n"},
                                             {"taravesu/lecon.txt", "[TAR] Bonjour\n"}}));
}

// A catalogue piped in is read to its end, however long: its last entry,
// past the first 64 KiB, is translated.
void TestCommandLineDocuments::catalogueOnStandardInput() {
    QVERIFY(server_->start({{"/api/translate", marking()}}));
    QByteArray catalogue = kFrenchHeader;
    for (int line = 0; line < 8'000; ++line)
        catalogue += "# a long translator's comment, line after line\n";
    catalogue += "msgid \"Open\"\nmsgstr \"Ouvrir\"\n";
    QVERIFY(catalogue.size() > 64 * 1024);
    const Ran ran = run({u"--format"_s, u"po"_s, u"-"_s}, catalogue);
    QVERIFY2(ran.status == 0, qPrintable(ran.errors));
    QVERIFY2(ran.output.endsWith("msgid \"Open\"\nmsgstr \"[CIS] Ouvrir\"\n"),
             ran.output.right(200).constData());
    QCOMPARE(textsSent(*server_), QStringList{u"Ouvrir → CIS"_s});
}

void TestCommandLineDocuments::threeVarieties() {
    QVERIFY(server_->start({{"/api/translate", marking()}}));
    lay(u"lecon.txt"_s, "Bonjour");
    lay(u"out/sartinesu/.keep"_s, "");
    const Ran folders = run({u"--target"_s, u"all"_s, u"--output-dir"_s, u"out"_s, u"lecon.txt"_s});
    QVERIFY2(folders.status == 0, qPrintable(folders.errors));
    QCOMPARE(filesIn(path(u"out"_s)), (Files{{"cismuntincu/lecon.txt", "[CIS] Bonjour\n"},
                                             {"sartinesu/.keep", ""},
                                             {"sartinesu/lecon.txt", "[SAR] Bonjour\n"},
                                             {"taravesu/lecon.txt", "[TAR] Bonjour\n"}}));
    QStringList sent = textsSent(*server_);
    sent.sort();
    QCOMPARE(sent, (QStringList{u"Bonjour → CIS"_s, u"Bonjour → SAR"_s, u"Bonjour → TAR"_s}));

    const Ran output = run({u"--target"_s, u"all"_s, u"-"_s}, "Salut");
    QVERIFY2(output.status == 0, qPrintable(output.errors));
    QCOMPARE(output.output, QByteArray("==> cismuntincu <==\n[CIS] Salut\n"
                                       "==> sartinesu <==\n[SAR] Salut\n"
                                       "==> taravesu <==\n[TAR] Salut\n"));
}

// A cue whose text is only its tags, and a file of blank lines, go nowhere:
// each is its own translation.
void TestCommandLineDocuments::blankTextsAreNotSent() {
    QVERIFY(server_->start({{"/api/translate", marking()}}));
    const QByteArray film = "1\n00:00:01,000 --> 00:00:02,000\nBonjour\n\n"
                            "2\n00:00:03,000 --> 00:00:04,000\n<i></i>\n";
    lay(u"film.srt"_s, film);
    lay(u"blank.txt"_s, " \n\n");
    const Ran ran = run({u"--output-dir"_s, u"out"_s, u"film.srt"_s, u"blank.txt"_s});
    QVERIFY2(ran.status == 0, qPrintable(ran.errors));
    QCOMPARE(textsSent(*server_), QStringList{u"Bonjour → CIS"_s});
    QCOMPARE(filesIn(path(u"out"_s)),
             (Files{{"film.srt", QByteArray(film).replace("Bonjour", "[CIS] Bonjour")},
                    {"blank.txt", " \n\n"}}));
}

// Ctrl+C, SIGTERM or SIGHUP while the service holds its answers: the
// signal's exit status, and no output file, whole or partial, nor anything
// written beside it.
void TestCommandLineDocuments::signalLeavesNoOutput_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("status");
    QTest::newRow("SIGINT") << SIGINT << 130;
    QTest::newRow("SIGTERM") << SIGTERM << 143;
    QTest::newRow("SIGHUP") << SIGHUP << 129;
}

void TestCommandLineDocuments::signalLeavesNoOutput() {
    QFETCH(int, signal);
    ScriptedReply holding;
    holding.hang = true;
    QVERIFY(server_->start({{"/api/translate", holding}}));
    lay(u"fr.po"_s, kFrenchHeader + "msgid \"Open\"\nmsgstr \"Ouvrir\"\n\n"
                                    "msgid \"Close\"\nmsgstr \"Fermer\"\n");
    lay(u"film.srt"_s, cues(3));
    QProcess program;
    prepareTranslateRun(program, *server_, folder_->path(), localAppData_.path());
    program.setArguments({u"--translate"_s, u"--route"_s, u"direct"_s, u"--target"_s, u"CIS"_s,
                          u"--output-dir"_s, u"out"_s, u"fr.po"_s, u"film.srt"_s});
    program.start();
    QVERIFY(program.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(server_->requests().size(), 4, 30'000);
    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(60'000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "status");
    QCOMPARE(filesIn(path(u"out"_s)), Files{});
}

namespace {

// Waits until a file is made in `folder`, for at most `timeoutMs`: the name
// of the first, or none.
[[nodiscard]] std::optional<QString> awaitNewFile(int inotify, int timeoutMs) {
    pollfd ready{inotify, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) != 1)
        return std::nullopt;
    alignas(inotify_event) char events[4096];
    const ssize_t got = ::read(inotify, events, sizeof events);
    if (got < ssize_t(sizeof(inotify_event)))
        return std::nullopt;
    const auto* event = reinterpret_cast<const inotify_event*>(events);
    return QString::fromUtf8(event->len ? event->name : "");
}

} // namespace

// SIGTERM while an output is being written: the write in progress ends
// whole and is put in place, no temporary file is left beside it, and
// nothing is written after it. The run is held still (SIGSTOP) as soon as
// the first output's temporary file is made, so that the signal comes in the
// middle of the write; the second input's text is still on its way then, so
// that the run goes on to hear the signal.
void TestCommandLineDocuments::signalDuringTheFinalWrite() {
    const QByteArray translation(48 * 1024 * 1024, 'a');
    ScriptedReply holding;
    holding.hang = true;
    QVERIFY(server_->start(
        {{"/api/translate#1", answer(200, translation)}, {"/api/translate#2", holding}}));
    lay(u"lecon.txt"_s, "Bonjour");
    lay(u"autre.txt"_s, "Bonsoir");
    const int inotify = ::inotify_init1(IN_CLOEXEC);
    QVERIFY(inotify >= 0);
    const auto closeWatch = qScopeGuard([inotify] { ::close(inotify); });
    QVERIFY(::inotify_add_watch(inotify, QFile::encodeName(path(u"out"_s)).constData(),
                                IN_CREATE) >= 0);
    QProcess program;
    prepareTranslateRun(program, *server_, folder_->path(), localAppData_.path());
    // One request at a time: the second goes once the first is answered.
    program.setArguments({u"--translate"_s, u"--route"_s, u"direct"_s, u"-tCIS"_s, u"-j1"_s,
                          u"-p"_s, u"out"_s, u"lecon.txt"_s, u"autre.txt"_s});
    program.start();
    QVERIFY(program.waitForStarted());
    const std::optional<QString> temporary = awaitNewFile(inotify, 60'000);
    QVERIFY2(temporary, "no file was made in the output folder");
    QCOMPARE(::kill(pid_t(program.processId()), SIGSTOP), 0);
    if (!QFile::exists(path(u"out/"_s + *temporary)))
        QSKIP("the write ended before the run could be held still");
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QCOMPARE(::kill(pid_t(program.processId()), SIGCONT), 0);
    QVERIFY(program.waitForFinished(60'000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 143);
    const Files left = filesIn(path(u"out"_s));
    QCOMPARE(left.keys(), QStringList{u"lecon.txt"_s});
    QVERIFY(left.value(u"lecon.txt"_s) == translation);
}

// More than 50 requests: on a terminal (here a pseudo-terminal that
// script(1) gives the run, its answer typed there), the run says how many
// and asks first, unless --yes; with no terminal it goes on.
void TestCommandLineDocuments::asksBeforeALargeRun_data() {
    QTest::addColumn<bool>("onTerminal");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("cues");
    QTest::newRow("answered no") << true << QStringList{} << QByteArray("n\n") << 4 << 0 << true
                                 << 51;
    QTest::newRow("answered yes") << true << QStringList{} << QByteArray("oui\n") << 0 << 51 << true
                                  << 51;
    QTest::newRow("--yes") << true << QStringList{u"--yes"_s} << QByteArray() << 0 << 51 << false
                           << 51;
    QTest::newRow("no terminal") << false << QStringList{} << QByteArray() << 0 << 51 << false
                                 << 51;
    QTest::newRow("exactly 50 requests")
        << true << QStringList{} << QByteArray() << 0 << 50 << false << 50;
}

void TestCommandLineDocuments::asksBeforeALargeRun() {
    QFETCH(bool, onTerminal);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, typed);
    QFETCH(int, cues);
    QVERIFY(server_->start({{"/api/translate", marking()}}));
    lay(u"film.srt"_s, ::cues(cues));
    const Ran ran =
        run(arguments + QStringList{u"--output-dir"_s, u"out"_s, u"film.srt"_s}, typed, onTerminal);
    QTEST(ran.status, "status");
    QTEST(int(server_->requests().size()), "sent");
    QFETCH(bool, asked);
    const QString shown = QString::fromUtf8(ran.output) + ran.errors;
    QCOMPARE(shown.contains(u"Go on? [y/N]"), asked);
    if (asked)
        QVERIFY2(shown.contains(u"Translating film.srt into cismuntincu sends 51 requests, 552 "
                                "characters in all, to the service. Go on? [y/N]"),
                 qPrintable(shown));
}

// More than 100,000 characters ask too, however few the requests; the
// question names every input and variety.
void TestCommandLineDocuments::asksBeforeManyCharacters_data() {
    QTest::addColumn<QStringList>("arguments"); // the inputs among them
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::newRow("100,000: not asked") << QStringList{u"100000.txt"_s} << 0 << 1 << QString();
    QTest::newRow("100,001: asked")
        << QStringList{u"100001.txt"_s} << 4 << 0
        << u"Translating 100001.txt into cismuntincu sends 1 request, 100001 characters in all, "
           "to the service. Go on? [y/N]"_s;
    QTest::newRow("inputs and varieties named")
        << QStringList{u"--target"_s, u"all"_s, u"court.txt"_s, u"100000.txt"_s} << 4 << 0
        << u"Translating court.txt and 100000.txt into cismuntincu, sartinesu and taravesu sends "
           "6 requests, 300009 characters in all, to the service. Go on? [y/N]"_s;
}

void TestCommandLineDocuments::asksBeforeManyCharacters() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, question);
    QVERIFY(server_->start({{"/api/translate", marking()}}));
    lay(u"court.txt"_s, "Oui");
    lay(u"100000.txt"_s, QByteArray(100'000, 'a'));
    lay(u"100001.txt"_s, QByteArray(100'001, 'a'));
    const Ran ran = run(QStringList{u"--output-dir"_s, u"out"_s} + arguments, "n\n", true);
    QTEST(ran.status, "status");
    QTEST(int(server_->requests().size()), "sent");
    const QString shown = QString::fromUtf8(ran.output);
    QVERIFY2(question.isEmpty() ? !shown.contains(u"Go on?") : shown.contains(question),
             qPrintable(shown));
}

QTEST_GUILESS_MAIN(TestCommandLineDocuments)
#include "tst_command_line_documents.moc"
