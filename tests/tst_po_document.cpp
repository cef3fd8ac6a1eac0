// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/po_document.h"

#include "documents/document_names.h"
#include "documents/french_record.h"
#include "velunio_version.h"

#include "tests/support/files.h"
#include "tests/support/po_files.h"

#include <QTemporaryDir>
#include <QTest>

using namespace velunio;
using namespace velunio::test;
using namespace Qt::StringLiterals;

namespace {

// What the service gives back in these tests: the text marked, so that a
// translation can be told from its French.
[[nodiscard]] Translations marked(const QStringList& texts) {
    // The mark is put before the whole text, so line ends and directives stay as they were, and
    // the expected outputs can spell the replies out.
    Translations translations;
    for (const QString& text : texts)
        translations.insert(text, u"[co] "_s + text);
    return translations;
}

} // namespace

// Most tests follow one path: a catalogue is laid out in a temporary folder, PoDocument::read()
// takes it in, with an earlier output or none, texts() tells what would be sent, and write() gets
// made-up replies and returns the new catalogue. Outputs are also passed to msgfmtCheck(), so that
// they are valid for gettext and not only equal to an expected text.
class TestPoDocument : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    // Tests reuse names such as "velo.po" and "co.po", each time replacing the file before. A name
    // may hold a folder, as "earlier/co.po" does, and it is left to writeFile() to make it. A file
    // that cannot be written ends the program, since what follows would test stale bytes.
    [[nodiscard]] QString laidOut(const QString& name, const QByteArray& bytes) {
        const QString path = folder_.filePath(name);
        if (!test::writeFile(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

  private Q_SLOTS:
    // When this fails, QTest runs none of the other tests.
    void initTestCase() { QVERIFY(folder_.isValid()); }

    // Each entry on its own: what is sent of it, and what the Corsican
    // catalogue holds for it once the marked translations came back.
    void entries_data() {
        QTest::addColumn<QString>("name");
        // Carried as an int, and cast back to a PoSource in entries().
        QTest::addColumn<int>("source"); // PoSource
        QTest::addColumn<bool>("markFuzzy");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QByteArray>("written"); // after the Corsican header

        const int detect = int(PoSource::Detect);
        const int msgid = int(PoSource::Msgid);
        // The record of the French is a translator's comment, and gettext writes those before the
        // extracted comments, the references and the flags. That is why it comes first here.
        QTest::newRow("French translation")
            << u"velo.po"_s << detect << true << kFrenchHeader
            << QByteArray(
                   "#. The main window\n#: src/main.c:12\nmsgid \"Open\"\nmsgstr \"Ouvrir\"\n")
            << QStringList{u"Ouvrir"_s}
            << recorded({u"Ouvrir"_s}, {u"[co] Ouvrir"_s}) +
                   "#. The main window\n#: src/main.c:12\n#, fuzzy\nmsgid \"Open\"\n"
                   "msgstr \"[co] Ouvrir\"\n";
        QTest::newRow("not marked fuzzy")
            << u"velo.po"_s << detect << false << kFrenchHeader
            << QByteArray("msgid \"Open\"\nmsgstr \"Ouvrir\"\n") << QStringList{u"Ouvrir"_s}
            << recorded({u"Ouvrir"_s}, {u"[co] Ouvrir"_s}) +
                   "msgid \"Open\"\nmsgstr \"[co] Ouvrir\"\n";
        // The record is added after the comment that was there, and the context remains between
        // the comments and the msgid.
        QTest::newRow("context and translator's comment")
            << u"velo.po"_s << detect << false << kFrenchHeader
            << QByteArray("# Keep it short\nmsgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Fichier\"\n")
            << QStringList{u"Fichier"_s}
            << "# Keep it short\n" + recorded({u"Fichier"_s}, {u"[co] Fichier"_s}) +
                   "msgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"[co] Fichier\"\n";
        // Each French form is a text of its own to send, but the entry has one record, which holds
        // both forms. The c-format flag is kept.
        QTest::newRow("plural form by form")
            << u"velo.po"_s << detect << false << kFrenchHeader
            << QByteArray("#, c-format\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                          "msgstr[0] \"%d fichier\"\nmsgstr[1] \"%d fichiers\"\n")
            << QStringList{u"%d fichier"_s, u"%d fichiers"_s}
            << recorded({u"%d fichier"_s, u"%d fichiers"_s},
                        {u"[co] %d fichier"_s, u"[co] %d fichiers"_s}) +
                   "#, c-format\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                   "msgstr[0] \"[co] %d fichier\"\nmsgstr[1] \"[co] %d fichiers\"\n";
        // A fuzzy msgstr is not reliable French, so nothing is sent. The entry loses its flag with
        // its text, and gets no record as nothing was translated.
        QTest::newRow("fuzzy French comes out untranslated")
            << u"velo.po"_s << detect << true << kFrenchHeader
            << QByteArray("#, fuzzy\nmsgid \"Close\"\nmsgstr \"Fermer\"\n") << QStringList{}
            << QByteArray("msgid \"Close\"\nmsgstr \"\"\n");
        QTest::newRow("untranslated French")
            << u"velo.po"_s << detect << true << kFrenchHeader
            << QByteArray("msgid \"Quit\"\nmsgstr \"\"\n") << QStringList{}
            << QByteArray("msgid \"Quit\"\nmsgstr \"\"\n");
        // gettext writes no untranslated obsolete entry.
        QTest::newRow("obsolete French left out")
            << u"velo.po"_s << detect << true << kFrenchHeader
            << QByteArray("#~ msgid \"Old\"\n#~ msgstr \"Vieux\"\n") << QStringList{}
            << QByteArray();
        // Only "Bonjour" is sent, and the line feeds are put back around the reply. The record
        // holds the whole French, line feeds included. The msgid comes back split over lines
        // because gettext breaks a string after each "\n".
        QTest::newRow("line feeds are the file's, not sent")
            << u"velo.po"_s << detect << false << kFrenchHeader
            << QByteArray("msgid \"\\nHello\\n\"\nmsgstr \"\\nBonjour\\n\"\n")
            << QStringList{u"Bonjour"_s}
            << recorded({u"\nBonjour\n"_s}, {u"\n[co] Bonjour\n"_s}) +
                   "msgid \"\"\n\"\\n\"\n\"Hello\\n\"\nmsgstr \"\"\n\"\\n\"\n"
                   "\"[co] Bonjour\\n\"\n";
        // The service gets a real tab and bare quotes. They are escaped again when written, in the
        // msgstr as in the record.
        QTest::newRow("escapes sent as what they stand for")
            << u"velo.po"_s << detect << false << kFrenchHeader
            << QByteArray("msgid \"a\\tb \\\"c\\\"\"\nmsgstr \"a\\tb \\\"c\\\"\"\n")
            << QStringList{u"a\tb \"c\""_s}
            << recorded({u"a\tb \"c\""_s}, {u"[co] a\tb \"c\""_s}) +
                   "msgid \"a\\tb \\\"c\\\"\"\nmsgstr \"[co] a\\tb \\\"c\\\"\"\n";
        // Here the msgid itself is sent, and the empty msgstr is where the Corsican goes. The
        // header names no language and no plural forms, which does not matter in this mode.
        QTest::newRow("French msgids, untranslated entry")
            << u"velo.po"_s << msgid << true
            << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n")
            << QByteArray("msgid \"Ouvrir\"\nmsgstr \"\"\n") << QStringList{u"Ouvrir"_s}
            << recorded({u"Ouvrir"_s}, {u"[co] Ouvrir"_s}) +
                   "#, fuzzy\nmsgid \"Ouvrir\"\nmsgstr \"[co] Ouvrir\"\n";
        // The two French forms are the msgid and the msgid_plural, whatever the header says of
        // plurals.
        QTest::newRow("French msgids, plural")
            << u"velo.po"_s << msgid << false
            << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n")
            << QByteArray("msgid \"un fichier\"\nmsgid_plural \"des fichiers\"\n"
                          "msgstr[0] \"\"\nmsgstr[1] \"\"\n")
            << QStringList{u"un fichier"_s, u"des fichiers"_s}
            << recorded({u"un fichier"_s, u"des fichiers"_s},
                        {u"[co] un fichier"_s, u"[co] des fichiers"_s}) +
                   "msgid \"un fichier\"\nmsgid_plural \"des fichiers\"\n"
                   "msgstr[0] \"[co] un fichier\"\nmsgstr[1] \"[co] des fichiers\"\n";
        // With French msgids, a msgstr that is filled is already a translation: it is not sent,
        // gets no record, and is not marked fuzzy although marking is on.
        QTest::newRow("French msgids, translated entry kept")
            << u"velo.po"_s << msgid << true
            << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n")
            << QByteArray("msgid \"Ouvrir\"\nmsgstr \"Apre\"\n") << QStringList{}
            << QByteArray("msgid \"Ouvrir\"\nmsgstr \"Apre\"\n");
        // Every msgstr[i] must still be written when empty, one for each of the two forms that the
        // header declares.
        QTest::newRow("untranslated French plural keeps every form")
            << u"velo.po"_s << detect << true << kFrenchHeader
            << QByteArray("msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                          "msgstr[0] \"\"\nmsgstr[1] \"\"\n")
            << QStringList{}
            << QByteArray("msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                          "msgstr[0] \"\"\nmsgstr[1] \"\"\n");
        // One filled form is enough for the entry to be kept as it is. Sending the rest would mix
        // a person's form with a machine's.
        QTest::newRow("French msgids, partly translated plural kept")
            << u"velo.po"_s << msgid << true
            << QByteArray("msgid \"\"\nmsgstr \"\"\n"
                          "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                          "\"Language: \\n\"\n"
                          "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n")
            << QByteArray("msgid \"un fichier\"\nmsgid_plural \"des fichiers\"\n"
                          "msgstr[0] \"un schedariu\"\nmsgstr[1] \"\"\n")
            << QStringList{}
            << QByteArray("msgid \"un fichier\"\nmsgid_plural \"des fichiers\"\n"
                          "msgstr[0] \"un schedariu\"\nmsgstr[1] \"\"\n");
        // The opposite of the fuzzy row above: there the msgstr was doubtful French, here it is a
        // Corsican draft that someone may still review, so both text and flag stay.
        QTest::newRow("French msgids, fuzzy entry kept")
            << u"velo.po"_s << msgid << true
            << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n")
            << QByteArray("#, fuzzy\nmsgid \"Ouvrir\"\nmsgstr \"Apri\"\n") << QStringList{}
            << QByteArray("#, fuzzy\nmsgid \"Ouvrir\"\nmsgstr \"Apri\"\n");
    }
    void entries() {
        QFETCH(QString, name);
        QFETCH(int, source);
        QFETCH(bool, markFuzzy);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, entry);
        QFETCH(QStringList, sent);
        QFETCH(QByteArray, written);

        const QString path = laidOut(name, header + entry);
        // The input is checked first, so that a mistake in a row is not taken for one of
        // PoDocument.
        QCOMPARE(msgfmtCheck(path), QString());
        // A fixed time keeps the dates written in the header the same at each run.
        Result<PoDocument> document = PoDocument::read(
            path, {.source = PoSource(source), .markFuzzy = markFuzzy, .now = kRunTime},
            std::nullopt);
        // QVERIFY2 evaluates its message even when the check passes, so message() is asked only of
        // a result that failed.
        QVERIFY2(document, qPrintable(document ? QString() : document.message()));
        QCOMPARE(document->texts(), sent);
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write(marked(sent), problems);
        QVERIFY2(bytes, qPrintable(bytes ? QString() : bytes.message()));
        QVERIFY(problems.empty());
        // Only the entries are compared; the header has its own test, newHeader().
        QCOMPARE(entriesOf(*bytes), written);
        const QString output = laidOut(u"co.po"_s, *bytes);
        QCOMPARE(msgfmtCheck(output), QString());
    }

    // A reply that loses a printf directive of its French, or breaks what
    // gettext checks, is never put in use: the entry stays fuzzy, even
    // without marking, and its msgid is named. An entry that does not say it
    // is a format string is checked too, for the directives its msgid holds
    // as well. Line ends that begin or end the French come back whatever the
    // service kept of them.
    void repliesChecked_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("french");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("problem");   // what the message holds; none when empty
        QTest::addColumn<QByteArray>("msgstr"); // as written
        // The entry is flagged c-format, and the reply lost the "%s". The reply is still written,
        // for the person who reviews it, but under a fuzzy flag.
        QTest::newRow("directive dropped")
            << QByteArray("#, c-format\nmsgid \"%s saved\"\nmsgstr \"%s enregistré\"\n")
            << u"%s enregistré"_s << u"salvatu"_s << u"kept fuzzy"_s << QByteArray("salvatu");
        // The number of directives is unchanged, but "%1$d" became "%1$s": the type counts too.
        QTest::newRow("directive changed")
            << QByteArray("#, c-format\nmsgid \"%1$d of %2$d\"\nmsgstr \"%1$d sur %2$d\"\n")
            << u"%1$d sur %2$d"_s << u"%1$s nant'à %2$d"_s << u"kept fuzzy"_s
            << QByteArray("%1$s nant'à %2$d");
        // Without a c-format flag gettext has no reason to compare the two, so this one rests on
        // PoDocument's own check, whose message names what was lost.
        QTest::newRow("directive dropped, no format flag")
            << QByteArray("msgid \"Open %s\"\nmsgstr \"Ouvrir %s\"\n") << u"Ouvrir %s"_s
            << u"Apre "_s << u"lost the directives %s"_s << QByteArray("Apre ");
        // "% d" could be read as a printf directive with a space flag, in the French as in the
        // reply. The row expects no problem from such a sign.
        QTest::newRow("a per cent sign, no format flag")
            << QByteArray("msgid \"93% of the width\"\nmsgstr \"93 % de la largeur\"\n")
            << u"93 % de la largeur"_s << u"93 % di a larghezza"_s << QString()
            << QByteArray("93 % di a larghezza");
        // The "%d" is only in the French. The msgid, which the program formats, has none, so the
        // reply may do without it.
        QTest::newRow("a directive the msgid lacks, no format flag")
            << QByteArray("msgid \"Rate\"\nmsgstr \"Taux en %d\"\n") << u"Taux en %d"_s
            << u"Tassu"_s << QString() << QByteArray("Tassu");
        // Both characters are taken off before sending and put back in their order: "Interrottu"
        // comes back as "Interrottu\r\n".
        QTest::newRow("a line feed and a carriage return put back")
            << QByteArray("msgid \"Aborted\\r\\n\"\nmsgstr \"Interrompu\\r\\n\"\n")
            << u"Interrompu"_s << u"Interrottu"_s << QString() << QByteArray("Interrottu\\r\\n");
    }
    void repliesChecked() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, french);
        QFETCH(QString, reply);
        QFETCH(QString, problem);
        QFETCH(QByteArray, msgstr);
        const QString path = laidOut(u"velo.po"_s, kFrenchHeader + entry);
        // Marking is off, so a fuzzy flag in the output can only come from the check of the reply.
        Result<PoDocument> document =
            PoDocument::read(path, {.source = PoSource::Detect, .markFuzzy = false}, std::nullopt);
        QVERIFY(document);
        QCOMPARE(document->texts(), QStringList{french});
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write({{french, reply}}, problems);
        QVERIFY(bytes);
        // The reply is written as it came in every row, bad ones included; only the flag tells
        // them apart.
        QVERIFY2(bytes->contains("msgstr \"" + msgstr + "\"\n"), bytes->constData());
        // An entry with a wrong directive passes too, as msgfmt leaves fuzzy entries out.
        QCOMPARE(msgfmtCheck(laidOut(u"co.po"_s, *bytes)), QString());
        if (problem.isEmpty()) {
            QVERIFY(problems.empty());
            // A good reply is in use at once: neither the flag nor a comment may speak of fuzzy.
            QVERIFY(!entriesOf(*bytes).contains("fuzzy"));
            return;
        }
        QCOMPARE(problems.size(), size_t(1));
        // Every problem says that the entry was kept fuzzy. The row's own words are checked
        // besides, as some rows ask for the directive that was lost.
        QVERIFY2(problems.front().message.contains(u"kept fuzzy"_s) &&
                     problems.front().message.contains(problem),
                 qPrintable(problems.front().message));
        QVERIFY(entriesOf(*bytes).contains("#, fuzzy"));
    }

    // A text whose request failed leaves its entry untranslated, and the
    // catalogue is still a valid one.
    void failedTextLeavesEntryUntranslated() {
        const QString path =
            laidOut(u"velo.po"_s, kFrenchHeader + "msgid \"Open\"\nmsgstr \"Ouvrir\"\n\n"
                                                  "msgid \"Close\"\nmsgstr \"Fermer\"\n");
        // Default options: the French is detected from the header, and replies are marked fuzzy,
        // as the entry of "Close" below shows.
        Result<PoDocument> document = PoDocument::read(path, {}, std::nullopt);
        QVERIFY(document);
        std::vector<Failure> problems;
        // "Ouvrir" was to be sent too, but has no reply here, which is how a failed request looks
        // to write().
        const Result<QByteArray> bytes = document->write({{u"Fermer"_s, u"Chjode"_s}}, problems);
        QVERIFY(bytes);
        // The entry without a reply has no record and no flag, so it is the same as one that was
        // never sent.
        QCOMPARE(entriesOf(*bytes), "msgid \"Open\"\nmsgstr \"\"\n\n" +
                                        recorded({u"Fermer"_s}, {u"Chjode"_s}) +
                                        "#, fuzzy\nmsgid \"Close\"\nmsgstr \"Chjode\"\n");
    }

    // Where the French is told by the header, the file's name or the option;
    // a file whose French cannot be told is refused before anything is sent.
    void whereTheFrenchIs_data() {
        QTest::addColumn<QString>("name");
        // Empty means that the header has no Language field at all.
        QTest::addColumn<QByteArray>("language"); // the header's field, or none
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("found"); // -1: refused
        QTest::addColumn<QString>("output");
        const int detect = int(PoSource::Detect), msgstr = int(PoSource::Msgstr),
                  msgid = int(PoSource::Msgid);
        // The header tells the French, while the name has no language tag to replace and so stays
        // the same.
        QTest::newRow("Language: fr")
            << u"velo.po"_s << QByteArray("fr") << detect << msgstr << u"velo.po"_s;
        QTest::newRow("Language: fr_CA")
            << u"velo.po"_s << QByteArray("fr_CA") << detect << msgstr << u"velo.po"_s;
        QTest::newRow("fr.po, no Language")
            << u"fr.po"_s << QByteArray() << detect << msgstr << u"co.po"_s;
        QTest::newRow("fr_FR.po, no Language")
            << u"fr_FR.po"_s << QByteArray() << detect << msgstr << u"co.po"_s;
        // The tag may be any part between dots; the version before it is left alone.
        QTest::newRow("sed-4.9.fr.po, no Language")
            << u"sed-4.9.fr.po"_s << QByteArray() << detect << msgstr << u"sed-4.9.co.po"_s;
        QTest::newRow("Language: en")
            << u"velo.po"_s << QByteArray("en") << detect << -1 << QString();
        // The header wins over the name: a file that says German is not taken as French because it
        // is called fr.po.
        QTest::newRow("fr.po that says German")
            << u"fr.po"_s << QByteArray("de") << detect << -1 << QString();
        // "frp" begins with "fr", so the language code must match as a whole and not by its first
        // letters.
        QTest::newRow("Language: frp (Arpitan) is not French")
            << u"velo.po"_s << QByteArray("frp") << detect << -1 << QString();
        QTest::newRow("no language, no name")
            << u"velo.po"_s << QByteArray() << detect << -1 << QString();
        QTest::newRow("template") << u"velo.pot"_s << QByteArray() << detect << -1 << QString();
        // With the French in the msgids no detection is needed, and a template's output is named
        // for the language it now holds.
        QTest::newRow("template, French msgids")
            << u"velo.pot"_s << QByteArray() << msgid << msgid << u"co.po"_s;
        // An explicit source overrides the header, even one that names another language.
        QTest::newRow("msgstr whatever the header")
            << u"velo.po"_s << QByteArray("en") << msgstr << msgstr << u"velo.po"_s;
        QTest::newRow("French msgids keep the name")
            << u"velo.po"_s << QByteArray("en") << msgid << msgid << u"velo.po"_s;
    }
    void whereTheFrenchIs() {
        QFETCH(QString, name);
        QFETCH(QByteArray, language);
        QFETCH(int, source);
        QFETCH(int, found);
        QFETCH(QString, output);
        QByteArray header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
        // The line continues the header's msgstr: PO joins adjacent strings into one text.
        if (!language.isEmpty())
            header += "\"Language: " + language + "\\n\"\n";
        const QString path = laidOut(name, header + "\nmsgid \"Open\"\nmsgstr \"Ouvrir\"\n");
        // The hint is the caller's own wording. It is the end of the refusal, after the statement
        // that nothing was sent.
        const Result<PoDocument> document =
            PoDocument::read(path,
                             {.source = PoSource(source),
                              .markFuzzy = true,
                              .undetectedHint = u"say where the French is"_s},
                             std::nullopt);
        if (found < 0) {
            QVERIFY(!document);
            QVERIFY2(
                document.message().contains(path) &&
                    document.message().endsWith(u": nothing was sent; say where the French is"_s),
                qPrintable(document.message()));
            return;
        }
        QVERIFY(document);
        QCOMPARE(int(document->source()), found);
        // The output name depends on the input name alone. It is compared only for files that are
        // accepted, so refused rows leave it empty.
        QCOMPARE(corsicanFileName(name), output);
    }

    // A template in another charset is read in it and written in UTF-8.
    void headerAndCharset() {
        // The bytes \xe9 and \xe0 are "é" and "à" in ISO-8859-1, and are not valid UTF-8 where
        // they stand. The Plural-Forms field still has the template's placeholders, which must not
        // make the read fail.
        const QByteArray latin1Template =
            "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: PACKAGE VERSION\\n\"\n"
            "\"Language: \\n\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n"
            "\"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n\"\n\n"
            "msgid \"D\xe9j\xe0 vu\"\nmsgstr \"\"\n";
        const QString path = laidOut(u"velo.pot"_s, latin1Template);
        Result<PoDocument> document =
            PoDocument::read(path, {.source = PoSource::Msgid, .markFuzzy = false}, std::nullopt);
        QVERIFY2(document, qPrintable(document ? QString() : document.message()));
        // The text is compared as Unicode, so reading the bytes in a wrong charset would show
        // here.
        QCOMPARE(document->texts(), QStringList{u"Déjà vu"_s});
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write(marked(document->texts()), problems);
        QVERIFY(bytes);
        QVERIFY2(bytes->contains("\"Content-Type: text/plain; charset=UTF-8\\n\""),
                 bytes->constData());
        // The msgid is converted as well, not only the new msgstr and the record: the whole file
        // has to agree with the charset its header now names.
        QCOMPARE(entriesOf(*bytes), recorded({u"Déjà vu"_s}, {u"[co] Déjà vu"_s}) +
                                        "msgid \"Déjà vu\"\nmsgstr \"[co] Déjà vu\"\n");
        QCOMPARE(msgfmtCheck(laidOut(u"co.po"_s, *bytes)), QString());
    }

    // A new Corsican catalogue's header: its own comment, team and
    // translator, the variety named, never the French team's, never fuzzy.
    void newHeader_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("header");
        // The index of the variety: in these rows 0 gives Cismuntincu, "CIS", and 1 gives
        // Sartinesu, "SAR".
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("translator");
        QTest::addColumn<QByteArray>("written");
        // A finished French catalogue: the names, the team, the plural rule and the generator in
        // it describe the French translation and must not reach the Corsican one.
        const QByteArray french(
            "# French translation of sed.\n# Jean Dupont <jean@example.fr>, 2024.\n"
            "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: sed 4.9\\n\"\n"
            "\"POT-Creation-Date: 2022-11-06 13:50+0100\\n\"\n"
            "\"PO-Revision-Date: 2024-02-01 10:00+0100\\n\"\n"
            "\"Last-Translator: Jean Dupont <jean@example.fr>\\n\"\n"
            "\"Language-Team: French <traduc@traduc.org>\\n\"\n"
            "\"Language: fr\\n\"\n"
            "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
            "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n"
            "\"X-Generator: Poedit 3.4\\n\"\n\n");
        // The project and the POT date are carried over, the revision date is the run's.
        // X-Generator is replaced where it stood, and the variety is added after it. In the
        // template row below there is no X-Generator to replace, and it comes after the variety.
        const QByteArray sartinesu("# Corsican (Sartinesu) translation of sed.\n"
                                   "# This file is distributed under the same license as the sed "
                                   "package.\n"
                                   "# Translated by machine with Velunio, for a person to review.\n"
                                   "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: sed 4.9\\n\"\n"
                                   "\"POT-Creation-Date: 2022-11-06 13:50+0100\\n\"\n"
                                   "\"PO-Revision-Date: 2026-01-02 03:04+0000\\n\"\n"
                                   "\"Last-Translator: Ghjuvanni Santini <g@example.org>\\n\"\n"
                                   "\"Language-Team: Corsican (Sartinesu)\\n\"\n"
                                   "\"Language: co\\n\"\n"
                                   "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                   "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
                                   "\"X-Generator: Velunio " VELUNIO_VERSION "\\n\"\n"
                                   "\"X-Velunio-Variety: SAR\\n\"\n\n");
        QTest::newRow("French translation, translator named")
            << u"fr.po"_s << french << 1 << u"Ghjuvanni Santini <g@example.org>"_s << sartinesu;
        // The line feed in the name becomes a space. Kept, it would end the Last-Translator field,
        // and "X-Bugs:" would start a field of its own in the header.
        QTest::newRow("a translator named over two lines")
            << u"fr.po"_s << french << 1 << u"Ghjuvanni Santini\nX-Bugs: <g@example.org>"_s
            << QByteArray(sartinesu).replace("Santini <g@", "Santini X-Bugs: <g@");
        // msgfmt leaves a fuzzy header's charset and plural forms out of
        // the .mo.
        QTest::newRow("a template's fuzzy header")
            << u"velo.pot"_s
            << QByteArray("# SOME DESCRIPTIVE TITLE.\n#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n"
                          "\"Project-Id-Version: PACKAGE VERSION\\n\"\n"
                          "\"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n\"\n"
                          "\"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n\"\n"
                          "\"Language-Team: LANGUAGE <LL@li.org>\\n\"\n"
                          "\"Language: \\n\"\n"
                          "\"Content-Type: text/plain; charset=CHARSET\\n\"\n\n")
            << 0 << QString()
            << QByteArray("# Corsican (Cismuntincu) translation of PACKAGE.\n"
                          "# This file is distributed under the same license as the PACKAGE "
                          "package.\n"
                          "# Translated by machine with Velunio, for a person to review.\n"
                          "msgid \"\"\nmsgstr \"\"\n"
                          "\"Project-Id-Version: PACKAGE VERSION\\n\"\n"
                          "\"PO-Revision-Date: 2026-01-02 03:04+0000\\n\"\n"
                          "\"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n\"\n"
                          "\"Language-Team: Corsican (Cismuntincu)\\n\"\n"
                          "\"Language: co\\n\"\n"
                          "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                          "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
                          "\"X-Velunio-Variety: CIS\\n\"\n"
                          "\"X-Generator: Velunio " VELUNIO_VERSION "\\n\"\n\n");
    }
    void newHeader() {
        QFETCH(QString, name);
        QFETCH(QByteArray, header);
        QFETCH(int, target);
        QFETCH(QString, translator);
        QFETCH(QByteArray, written);
        // The template has French msgids and nothing translated, the other file a French msgstr.
        // The source given to read() is chosen by the same ending, so the two must change
        // together.
        const QByteArray entry = name.endsWith(u"pot"_s) ? "msgid \"Ouvrir\"\nmsgstr \"\"\n"
                                                         : "msgid \"Open\"\nmsgstr \"Ouvrir\"\n";
        const QString path = laidOut(name, header + entry);
        Result<PoDocument> document = PoDocument::read(
            path,
            {.source = name.endsWith(u"pot"_s) ? PoSource::Msgid : PoSource::Detect,
             .targetIndex = target,
             .translator = translator,
             .now = kRunTime},
            std::nullopt);
        QVERIFY2(document, qPrintable(document ? QString() : document.message()));
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write(marked(document->texts()), problems);
        QVERIFY(bytes);
        // entriesOf() gives the end of the file that follows the header, so cutting its length off
        // leaves the header to compare, with its comments and the blank line after it.
        QCOMPARE(bytes->first(bytes->size() - entriesOf(*bytes).size()), written);
        QCOMPARE(msgfmtCheck(laidOut(u"co.po"_s, *bytes)), QString());
    }

    // The program a catalogue is of, from its Project-Id-Version.
    void packageNames_data() {
        QTest::addColumn<QString>("projectIdVersion");
        QTest::addColumn<QString>("package");
        // The version goes with the space before it, while a name of several words stays whole.
        QTest::newRow("a version number") << u"GNU diffutils 3.7.41"_s << u"GNU diffutils"_s;
        // The version takes its own suffix along: the cut is before "5.2", not before the last
        // dash, which would leave "bash-5.2".
        QTest::newRow("a version after a dash") << u"bash-5.2-rc1"_s << u"bash"_s;
        QTest::newRow("a pre-release") << u"coreutils-9.1-pre1"_s << u"coreutils"_s;
        QTest::newRow("a branch") << u"glib master"_s << u"glib"_s;
        QTest::newRow("HEAD") << u"gnome-shell HEAD"_s << u"gnome-shell"_s;
        QTest::newRow("one number") << u"PostgreSQL 15"_s << u"PostgreSQL"_s;
        QTest::newRow("no version") << u"sed"_s << u"sed"_s;
        // A dash ends the name only where a version follows. "shell" is none, so the name keeps
        // its dash.
        QTest::newRow("a dash in the name") << u"gnome-shell 45.0"_s << u"gnome-shell"_s;
        QTest::newRow("empty") << QString() << QString();
        // The placeholder names no program. An empty name means unknown, and whoseEarlierOutput()
        // shows that it then refuses nothing.
        QTest::newRow("a template's placeholder") << u"PACKAGE VERSION"_s << QString();
        // Some catalogues have their language where the program should be. Taken as a name, it
        // would make two catalogues of one program look unrelated.
        QTest::newRow("a language code") << u"fr"_s << QString();
        QTest::newRow("a language code and region") << u"fr_FR"_s << QString();
    }
    void packageNames() {
        QFETCH(QString, projectIdVersion);
        // QTEST compares with the column named, here "package", of the current row.
        QTEST(packageName(projectIdVersion), "package");
    }

    // A French language tag in a catalogue's or subtitles' name becomes
    // Corsican's.
    void documentNames_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("fr") << u"fr.po"_s << u"co.po"_s;
        QTest::newRow("fr_CA") << u"fr_CA.po"_s << u"co.po"_s;
        QTest::newRow("fr-FR") << u"fr-FR.po"_s << u"co.po"_s;
        // The tag is looked for between dots, so the "4.9" before it is not disturbed.
        QTest::newRow("a dot-separated part") << u"sed-4.9.fr.po"_s << u"sed-4.9.co.po"_s;
        // A template is named for its program and not for a language, so its whole name is
        // replaced.
        QTest::newRow("a template") << u"sed.pot"_s << u"co.po"_s;
        QTest::newRow("no language") << u"velo.po"_s << u"velo.po"_s;
        // The part must be the tag and nothing more: "fresh" only starts with it.
        QTest::newRow("fr inside a word") << u"fresh.po"_s << u"fresh.po"_s;
        QTest::newRow("another language") << u"sed-4.9.de.po"_s << u"sed-4.9.de.po"_s;
        QTest::newRow("subtitles") << u"film.fr.srt"_s << u"film.co.srt"_s;
        QTest::newRow("subtitles, with the region") << u"film.fr-FR.vtt"_s << u"film.co.vtt"_s;
        // ISO 639-2 has two codes for French, "fra" and "fre", and subtitle files are named with
        // either. Both become the two-letter "co".
        QTest::newRow("three letters, fra") << u"film.fra.srt"_s << u"film.co.srt"_s;
        QTest::newRow("three letters, fre") << u"film.fre.vtt"_s << u"film.co.vtt"_s;
        QTest::newRow("subtitles named for nothing") << u"film.srt"_s << u"film.srt"_s;
        QTest::newRow("a word that starts as a tag")
            << u"film.french.srt"_s << u"film.french.srt"_s;
    }
    void documentNames() {
        QFETCH(QString, input);
        QTEST(corsicanFileName(input), "output");
    }

    // A malformed file is named with its line, and nothing of it is sent.
    void malformedFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("string cut by a line end")
            << QByteArray(kFrenchHeader + "msgid \"Open\"\nmsgstr \"Ouvrir\n") << 12;
        QTest::newRow("keyword unknown")
            << QByteArray(kFrenchHeader + "msgid \"a\"\nmsgtxt \"b\"\n") << 11;
        QTest::newRow("entry given twice")
            << QByteArray(kFrenchHeader +
                          "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n")
            << 13;
    }
    void malformedFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        const QString path = laidOut(u"velo.po"_s, bytes);
        const Result<PoDocument> document = PoDocument::read(path, {}, std::nullopt);
        QVERIFY(!document);
        // The path, then the line, then a colon: the form compilers use, which editors can follow
        // to the place.
        QVERIFY2(document.message().startsWith(path + u":%1:"_s.arg(line)),
                 qPrintable(document.message()));
    }

    // gettext would abort the program writing text that is not in the
    // charset its header names.
    void textNotInItsCharset_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The header's msgstr is "C" and names no charset, while the msgid has bytes beyond ASCII:
        // nothing tells how to read them.
        QTest::newRow("no charset, Latin-1 bytes")
            << QByteArray("msgid \"\"\nmsgstr \"\"\n\"C\"\n\nmsgid \"D\xe9j\xe0\"\nmsgstr \"\"\n");
        QTest::newRow("UTF-8 named, Latin-1 bytes")
            << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                          "msgid \"D\xe9j\xe0\"\nmsgstr \"\"\n");
        QTest::newRow("Arabic named, bytes outside it") << QByteArray(
            "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-6\\n\"\n\n"
            "msgid \"\xff\"\nmsgstr \"\"\n");
    }
    void textNotInItsCharset() {
        QFETCH(QByteArray, bytes);
        const QString path = laidOut(u"velo.po"_s, bytes);
        const Result<PoDocument> document =
            PoDocument::read(path, {.source = PoSource::Msgid, .markFuzzy = true}, std::nullopt);
        QVERIFY(!document);
        // Only the path is asked for here, not a line.
        QVERIFY2(document.message().startsWith(path + u':'), qPrintable(document.message()));
    }

    // A folder has a path that exists but no catalogue to read: it must give a failure like any
    // other and not an empty document.
    void notARegularFile() {
        const Result<PoDocument> document = PoDocument::read(folder_.path(), {}, std::nullopt);
        QVERIFY(!document);
    }

    // gettext lets one entry hold the header's key, obsolete or not, and
    // aborts the program on a second: an obsolete header in the input, or in
    // the earlier output, takes no second one.
    void obsoleteHeader_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("earlier"); // none when empty
        // An entry with an empty msgid is the header. Under "#~" it still holds that key, though
        // it no longer counts as the file's header.
        const QByteArray obsoleteHeader = "#~ msgid \"\"\n#~ msgstr \"Language: fr\\n\"\n";
        QTest::newRow("in the input, which has no other")
            << QByteArray("msgid \"Open\"\nmsgstr \"Ouvrir\"\n\n" + obsoleteHeader) << QByteArray();
        // The French has a proper header here, and the obsolete one comes in through the merge, so
        // both ways in are tested.
        QTest::newRow("in the earlier output, which has no other")
            << QByteArray(kFrenchHeader + "msgid \"Open\"\nmsgstr \"Ouvrir\"\n")
            << QByteArray("msgid \"Open\"\nmsgstr \"\"\n\n" + obsoleteHeader);
    }
    void obsoleteHeader() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, earlier);
        const QString french = laidOut(u"fr.po"_s, input);
        // An empty path would be a file that cannot be read; only nullopt means that there is no
        // earlier output.
        const std::optional<QString> earlierPath =
            earlier.isEmpty() ? std::nullopt
                              : std::optional<QString>(laidOut(u"earlier/co.po"_s, earlier));
        Result<PoDocument> document =
            PoDocument::read(french, {.source = PoSource::Msgstr, .markFuzzy = true}, earlierPath);
        QVERIFY2(document, qPrintable(document ? QString() : document.message()));
        QCOMPARE(document->texts(), QStringList{u"Ouvrir"_s});
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write(marked(document->texts()), problems);
        QVERIFY(bytes);
        // The catalogue ends up with a header in use for the Corsican, although the key was held
        // by an obsolete entry.
        QVERIFY2(bytes->contains("Language: co"), bytes->constData());
        QCOMPARE(msgfmtCheck(laidOut(u"out/co.po"_s, *bytes)), QString());
    }

    // The output of an earlier run, reviewed since, keeps its translations:
    // they are not sent again, entries gone from the input stay as obsolete
    // ones, and a run over an unchanged input writes the same bytes again.
    // A fresh template's placeholder charset is made valid, not refused.
    void templateCharsetPlaceholder() {
        const QString path =
            laidOut(u"fresh.pot"_s,
                    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=CHARSET\\n\"\n\n"
                    "msgid \"Ouvrir\"\nmsgstr \"\"\n");
        // "CHARSET" is what xgettext writes until someone fills it in. The rest of this file is
        // ASCII, so it can be read without knowing more.
        Result<PoDocument> document =
            PoDocument::read(path, {.source = PoSource::Msgid, .markFuzzy = false}, std::nullopt);
        QVERIFY2(document, qPrintable(document ? QString() : document.message()));
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write(marked(document->texts()), problems);
        QVERIFY(bytes);
        QVERIFY2(bytes->contains("charset=UTF-8"), bytes->constData());
        QCOMPARE(msgfmtCheck(laidOut(u"co.po"_s, *bytes)), QString());
    }

    // What an earlier output holds against the entries of the input now:
    // what is sent again, and what the new output keeps. An entry made
    // before its French was recorded gets its record now.
    void againstAnEarlierOutput_data() {
        QTest::addColumn<QByteArray>("french");  // after the French header
        QTest::addColumn<QByteArray>("earlier"); // the whole earlier output
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QByteArray>("written"); // the whole new output
        // msgmerge's way: the same msgid in another context is close.
        QTest::newRow("the context is part of the key, and the other context close")
            << QByteArray("msgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Fichier\"\n\n"
                          "msgid \"File\"\nmsgstr \"Fichier\"\n")
            << kCorsicanHeader + "msgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Schedariu\"\n"
            << QStringList{}
            << kCorsicanHeader + "# velunio-fr: - \"Fichier\"\n"
                                 "msgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Schedariu\"\n\n"
                                 "# velunio-fr: - \"Fichier\"\n#, fuzzy\n#| msgctxt \"menu\"\n"
                                 "#| msgid \"File\"\nmsgid \"File\"\nmsgstr \"Schedariu\"\n";
        // Its earlier translation stays in the first form, for the person
        // who reviews it: the entry has every form, and nothing is sent.
        QTest::newRow("an entry that gained a plural has every form")
            << QByteArray("msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                          "msgstr[0] \"%d fichier\"\nmsgstr[1] \"%d fichiers\"\n")
            << kCorsicanHeader + "msgid \"%d file\"\nmsgstr \"%d schedariu\"\n"
            << QStringList{}
            << kCorsicanHeader + "# velunio-fr: - \"%d fichier\" \"%d fichiers\"\n"
                                 "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                                 "msgstr[0] \"%d schedariu\"\nmsgstr[1] \"\"\n";
        // A person signed the catalogue, changed the team and replaced the comment that says it
        // was made by machine. The constant is copied first, as replace() changes the array it is
        // called on.
        const QByteArray reviewersHeader =
            QByteArray(kCorsicanHeader)
                .replace("FULL NAME <EMAIL@ADDRESS>", "Ghjuvanni <g@example.org>")
                .replace("Language-Team: Corsican (Cismuntincu)",
                         "Language-Team: Corsu <corsu@example.org>")
                .replace("# Translated by machine with Velunio, for a person to review.\n",
                         "# Reviewed by Ghjuvanni, 2026.\n");
        // The French is unchanged, so nothing is sent, and the output equals the earlier file byte
        // for byte. Rewriting the header at each run would undo the person's edits.
        QTest::newRow("header fields a person edited survive")
            << QByteArray("msgid \"Open\"\nmsgstr \"Ouvrir\"\n")
            << reviewersHeader + "# velunio-fr: - \"Ouvrir\"\nmsgid \"Open\"\nmsgstr \"Apre\"\n"
            << QStringList{}
            << reviewersHeader + "# velunio-fr: - \"Ouvrir\"\nmsgid \"Open\"\nmsgstr \"Apre\"\n";
    }
    // The whole output is compared, header included, unlike in entries(). In rows whose earlier
    // output has no record, the new one has "-" as the record's first field.
    void againstAnEarlierOutput() {
        QFETCH(QByteArray, french);
        QFETCH(QByteArray, earlier);
        QFETCH(QStringList, sent);
        QFETCH(QByteArray, written);
        const QString input = laidOut(u"fr.po"_s, kFrenchHeader + french);
        const QString earlierPath = laidOut(u"earlier/co.po"_s, earlier);
        // The earlier output goes through gettext as well, so it has to be a valid catalogue
        // before the merge is blamed.
        QCOMPARE(msgfmtCheck(earlierPath), QString());
        Result<PoDocument> document = PoDocument::read(input, {.now = kRunTime}, earlierPath);
        QVERIFY2(document, qPrintable(document ? QString() : document.message()));
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write(marked(document->texts()), problems);
        QVERIFY(bytes);
        QCOMPARE(document->texts(), sent);
        QCOMPARE(*bytes, written);
        QCOMPARE(msgfmtCheck(laidOut(u"earlier/co.po"_s, *bytes)), QString());
    }

    // A reviewed output survives the next run, which sends only what is new
    // and keeps what is gone as obsolete entries; a run that changes no
    // entry writes the same bytes, its revision date untouched, though the
    // template it follows is newer.
    void earlierOutputIsKept() {
        // The French has "Open" and "Close"; the earlier output has "Open" reviewed, "Close" empty
        // and "Save", which the French no longer has. Each takes another way through the merge.
        const QString french =
            laidOut(u"fr.po"_s, kFrenchHeader + "msgid \"Open\"\nmsgstr \"Ouvrir\"\n\n"
                                                "msgid \"Close\"\nmsgstr \"Fermer\"\n");
        const QString earlier = laidOut(
            u"earlier/co.po"_s, kCorsicanHeader + "# reviewed\nmsgid \"Open\"\nmsgstr \"Apre\"\n\n"
                                                  "#, fuzzy\nmsgid \"Save\"\nmsgstr \"Salva\"\n\n"
                                                  "msgid \"Close\"\nmsgstr \"\"\n");
        Result<PoDocument> first = PoDocument::read(french, {.now = kRunTime}, earlier);
        QVERIFY(first);
        // "Open" has its Corsican and is not sent. "Close" has an entry but no text, which counts
        // as not translated.
        QCOMPARE(first->texts(), QStringList{u"Fermer"_s});
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = first->write({{u"Fermer"_s, u"Chjode"_s}}, problems);
        QVERIFY(bytes);
        // "Open" keeps the person's comment and text and gains a record, with "-" as it had none.
        // "Close" is new and fuzzy. "Save" moves to the end as an obsolete entry, its text and its
        // flag preserved.
        QCOMPARE(*bytes, kCorsicanHeader +
                             "# reviewed\n# velunio-fr: - \"Ouvrir\"\n"
                             "msgid \"Open\"\nmsgstr \"Apre\"\n\n" +
                             recorded({u"Fermer"_s}, {u"Chjode"_s}) +
                             "#, fuzzy\nmsgid \"Close\"\nmsgstr \"Chjode\"\n\n"
                             "#, fuzzy\n#~ msgid \"Save\"\n#~ msgstr \"Salva\"\n");
        // This also replaces the earlier output with the first run's result, which the second run
        // below reads. Without it the second run would meet the old state again and send "Fermer"
        // once more.
        QCOMPARE(msgfmtCheck(laidOut(u"earlier/co.po"_s, *bytes)), QString());

        // Only the header of the French changes: it gains a POT-Creation-Date, as after a new
        // extraction that altered no msgid.
        QVERIFY(writeFile(french,
                          QByteArray(kFrenchHeader)
                                  .replace("\"Project-Id-Version: velo 1.0\\n\"\n",
                                           "\"Project-Id-Version: velo 1.0\\n\"\n"
                                           "\"POT-Creation-Date: 2026-03-01 10:00+0100\\n\"\n") +
                              "msgid \"Open\"\nmsgstr \"Ouvrir\"\n\n"
                              "msgid \"Close\"\nmsgstr \"Fermer\"\n"));
        // Thirty days later, so that a revision date set by this run would be 2026-02-01 and
        // differ from the first one.
        Result<PoDocument> second =
            PoDocument::read(french, {.now = kRunTime.addDays(30)}, earlier);
        QVERIFY(second);
        // "Close" is still fuzzy, but its French is the one in its record, so it is not sent
        // again.
        QCOMPARE(second->texts(), QStringList());
        const Result<QByteArray> again = second->write({}, problems);
        QVERIFY(again);
        QCOMPARE(entriesOf(*again), entriesOf(*bytes));
        // The two dates behave differently: the POT date follows the new French header, while the
        // revision date changes only with the entries.
        QVERIFY2(again->contains("\"POT-Creation-Date: 2026-03-01 10:00+0100\\n\"") &&
                     again->contains("\"PO-Revision-Date: 2026-01-02 03:04+0000\\n\""),
                 again->constData());
    }

    // An earlier output is merged only when it is this catalogue's
    // translation into this variety: another's is refused, naming both, and
    // one made before the variety was named is taken as this run's, said.
    void whoseEarlierOutput_data() {
        QTest::addColumn<QByteArray>("frenchHeader");
        QTest::addColumn<QByteArray>("earlierHeader");
        QTest::addColumn<QByteArray>("earlierEntries");
        // A part of the message. A row has a refusal, a note or neither, but not both.
        QTest::addColumn<QString>("refusal"); // what it says; empty: merged
        QTest::addColumn<QString>("note");
        const QByteArray entries = "msgid \"Open\"\nmsgstr \"Apre\"\n";
        QTest::newRow("this catalogue, this variety")
            << kFrenchHeader << kCorsicanHeader << entries << QString() << QString();
        QTest::newRow("another variety")
            << kFrenchHeader << QByteArray(kCorsicanHeader).replace("Variety: CIS", "Variety: SAR")
            << entries << u"is in Sartinesu, not Cismuntincu: nothing was sent for it"_s
            << QString();
        // A code that is not known is quoted as it stands, since there is no name to give for it.
        QTest::newRow("a variety unknown")
            << kFrenchHeader << QByteArray(kCorsicanHeader).replace("Variety: CIS", "Variety: XYZ")
            << entries << u"is in the variety \"XYZ\", not Cismuntincu"_s << QString();
        // The version numbers are cut off before the names are compared, as the message shows:
        // "GNU tar 1.35" is called GNU tar.
        QTest::newRow("another program")
            << kFrenchHeader << QByteArray(kCorsicanHeader).replace("velo 1.0", "GNU tar 1.35")
            << entries << u"is the translation of GNU tar, not of velo"_s << QString();
        // "velo-0.9-rc2" and "velo 1.0" both come down to "velo", so an update of the program
        // keeps its translations.
        QTest::newRow("another version of this program")
            << kFrenchHeader << QByteArray(kCorsicanHeader).replace("velo 1.0", "velo-0.9-rc2")
            << entries << QString() << QString();
        // The names agree, but of "Open", "Dump" and "Restore" only "Open" is in the French.
        // Merging would turn the other two into obsolete entries. The untranslated ones count in
        // the 3 all the same.
        QTest::newRow("a program of the same project, few msgids shared")
            << kFrenchHeader << kCorsicanHeader
            << entries + "\nmsgid \"Dump\"\nmsgstr \"\"\n\nmsgid \"Restore\"\nmsgstr \"\"\n"
            << u"shares only 1 of its 3 entries with it"_s << QString();
        // "fr" and "PACKAGE VERSION" name no program, as packageNames() shows. The msgids then
        // decide alone, and the only one is shared.
        QTest::newRow("no program named, msgids shared")
            << QByteArray(kFrenchHeader).replace("velo 1.0", "fr")
            << QByteArray(kCorsicanHeader).replace("velo 1.0", "PACKAGE VERSION") << entries
            << QString() << QString();
        // Without the field the merge goes on, but the person is told which variety was assumed,
        // since a wrong guess would mix two varieties in one file.
        QTest::newRow("no variety named")
            << kFrenchHeader
            << QByteArray(kCorsicanHeader).replace("\"X-Velunio-Variety: CIS\\n\"\n", "") << entries
            << QString()
            << u"names no variety; it is taken as Cismuntincu, and named so from now on"_s;
    }
    void whoseEarlierOutput() {
        QFETCH(QByteArray, frenchHeader);
        QFETCH(QByteArray, earlierHeader);
        QFETCH(QByteArray, earlierEntries);
        QFETCH(QString, refusal);
        QFETCH(QString, note);
        const QString input =
            laidOut(u"fr.po"_s, frenchHeader + "msgid \"Open\"\nmsgstr \"Ouvrir\"\n");
        const QByteArray before = earlierHeader + earlierEntries;
        const QString earlier = laidOut(u"earlier/co.po"_s, before);
        Result<PoDocument> document = PoDocument::read(input, {.now = kRunTime}, earlier);
        if (!refusal.isEmpty()) {
            QVERIFY(!document);
            QVERIFY2(document.message().startsWith(input + u": the earlier output "_s + earlier) &&
                         document.message().contains(refusal),
                     qPrintable(document.message()));
            // A refusal leaves the earlier output as it was, byte for byte.
            QCOMPARE(fileBytes(earlier), before);
            return;
        }
        QVERIFY2(document, qPrintable(document ? QString() : document.message()));
        // The only entry has its translation in the earlier output, so an accepted merge leaves
        // nothing to send.
        QCOMPARE(document->texts(), QStringList());
        QCOMPARE(document->notes(),
                 note.isEmpty()
                     ? QStringList()
                     : QStringList{input + u": the earlier output "_s + earlier + u' ' + note});
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write({}, problems);
        QVERIFY(bytes);
        // The new output names its variety in each accepted row, so the next run has no need to
        // assume it.
        QVERIFY2(bytes->contains("\"X-Velunio-Variety: CIS\\n\""), bytes->constData());
        QVERIFY2(bytes->contains("msgstr \"Apre\""), bytes->constData());
    }

    // A rerun after the French changed: an entry whose Corsican is still the
    // machine's is sent again; one a person changed is kept for the person
    // to look at. Either way it is fuzzy, the French before shown. A msgid
    // changed a little carries its translation across as msgmerge does.
    void frenchChanged_data() {
        QTest::addColumn<QByteArray>(
            "reviewed");                       // the first output's entries, as a person left them
        QTest::addColumn<QByteArray>("after"); // the French entry of the second run
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QByteArray>("written"); // the entries of the second output
        const QByteArray open = "msgid \"Open the file\"\nmsgstr \"Ouvrir le fichier\"\n";
        const QByteArray openChanged = "msgid \"Open the file\"\nmsgstr \"Ouvrir ce fichier\"\n";
        // What a first run leaves: a record made from the French and the machine's Corsican, the
        // fuzzy flag, and that same Corsican as the msgstr.
        const QByteArray machines =
            recorded({u"Ouvrir le fichier"_s}, {u"[co] Ouvrir le fichier"_s}) +
            "#, fuzzy\nmsgid \"Open the file\"\n"
            "msgstr \"[co] Ouvrir le fichier\"\n";
        // The line that shows the person which French the earlier translation was made from.
        const QByteArray was = "# velunio-fr: was \"Ouvrir le fichier\"\n";
        QTest::newRow("French changed, the machine's Corsican: sent again")
            << machines << openChanged << QStringList{u"Ouvrir ce fichier"_s}
            << recorded({u"Ouvrir ce fichier"_s}, {u"[co] Ouvrir ce fichier"_s}) + was +
                   "#, fuzzy\nmsgid \"Open the file\"\nmsgstr \"[co] Ouvrir ce fichier\"\n";
        // A person dropped the flag and rewrote the msgstr, but left the record alone. The msgstr
        // is then no longer the Corsican the record was made with, which is how the two cases are
        // told apart.
        const QByteArray personal =
            QByteArray(machines)
                .replace("#, fuzzy\n", "")
                .replace("msgstr \"[co] Ouvrir le fichier\"", "msgstr \"Apre u schedariu\"");
        // The French in the record becomes the new one, and the old one goes into the "was" line.
        // The flag asks the person to look again, while the text "Apre u schedariu" is not
        // touched.
        QTest::newRow("French changed, a person's Corsican: kept, fuzzy")
            << personal << openChanged << QStringList{}
            << QByteArray(personal)
                   .replace("\"Ouvrir le fichier\"\n", "\"Ouvrir ce fichier\"\n" + was)
                   .replace("msgid", "#, fuzzy\nmsgid");
        // The text is still the machine's, but a person accepted it by dropping the flag. With the
        // same French there is no reason to send it, nor to mark it again.
        QTest::newRow("French unchanged, reviewed: nothing")
            << QByteArray(machines).replace("#, fuzzy\n", "") << open << QStringList{}
            << QByteArray(machines).replace("#, fuzzy\n", "");
        // The entry still has its "was" line but is no longer fuzzy: the person has dealt with the
        // change, and the line has served its purpose. Its record already holds the present
        // French.
        QTest::newRow("the change seen by a person: the French before goes")
            << recorded({u"Ouvrir ce fichier"_s}, {u"Apre"_s}) + was +
                   "msgid \"Open the file\"\nmsgstr \"Apre stu schedariu\"\n"
            << openChanged << QStringList{}
            << recorded({u"Ouvrir ce fichier"_s}, {u"Apre"_s}) +
                   "msgid \"Open the file\"\nmsgstr \"Apre stu schedariu\"\n";
        // The record has one French text and the entry now has two, so the French counts as
        // changed even though the first form is the same. Both forms are sent, and "was" shows the
        // single text from before.
        QTest::newRow("a plural gained, the machine's Corsican: sent again")
            << recorded({u"%d fichier"_s}, {u"[co] %d fichier"_s}) +
                   "#, fuzzy\nmsgid \"%d file\"\nmsgstr \"[co] %d fichier\"\n"
            << QByteArray("msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                          "msgstr[0] \"%d fichier\"\nmsgstr[1] \"%d fichiers\"\n")
            << QStringList{u"%d fichier"_s, u"%d fichiers"_s}
            << recorded({u"%d fichier"_s, u"%d fichiers"_s},
                        {u"[co] %d fichier"_s, u"[co] %d fichiers"_s}) +
                   "# velunio-fr: was \"%d fichier\"\n#, fuzzy\nmsgid \"%d file\"\n"
                   "msgid_plural \"%d files\"\nmsgstr[0] \"[co] %d fichier\"\n"
                   "msgstr[1] \"[co] %d fichiers\"\n";
        const QByteArray closeMsgid = "msgid \"Open the files\"\nmsgstr \"Ouvrir les fichiers\"\n";
        // The earlier entry is found by its close msgid. The entry shows what changed twice: "#|"
        // gives the msgid before, as msgmerge --previous does, and "was" gives the French before.
        QTest::newRow("msgid changed a little, a person's Corsican: carried across")
            << personal << closeMsgid << QStringList{}
            << QByteArray(personal)
                   .replace("\"Ouvrir le fichier\"\n", "\"Ouvrir les fichiers\"\n" + was)
                   .replace("msgid \"Open the file\"",
                            "#, fuzzy\n#| msgid \"Open the file\"\nmsgid \"Open the files\"");
        // The close msgid is found here too, but what it would lend is only the machine's own
        // text, so the new French is sent. The msgid and the French from before are still shown.
        QTest::newRow("msgid changed a little, the machine's Corsican: sent again")
            << machines << closeMsgid << QStringList{u"Ouvrir les fichiers"_s}
            << recorded({u"Ouvrir les fichiers"_s}, {u"[co] Ouvrir les fichiers"_s}) + was +
                   "#, fuzzy\n#| msgid \"Open the file\"\nmsgid \"Open the files\"\n"
                   "msgstr \"[co] Ouvrir les fichiers\"\n";
        // No earlier msgid is close enough, so the new entry has neither "#|" nor "was". The old
        // one is not dropped: it goes to the end with its record, and the person's text can still
        // be found there.
        QTest::newRow("msgid rewritten: a new entry, the old one obsolete")
            << personal << QByteArray("msgid \"Save as\"\nmsgstr \"Enregistrer sous\"\n")
            << QStringList{u"Enregistrer sous"_s}
            << recorded({u"Enregistrer sous"_s}, {u"[co] Enregistrer sous"_s}) +
                   "#, fuzzy\nmsgid \"Save as\"\nmsgstr \"[co] Enregistrer sous\"\n\n" +
                   QByteArray(personal).replace("msgid", "#~ msgid").replace("msgstr", "#~ msgstr");
    }
    void frenchChanged() {
        QFETCH(QByteArray, reviewed);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, sent);
        // An entry the two runs share, as most are.
        const QByteArray quit = "msgid \"Quit\"\nmsgstr \"Quitter\"\n\n";
        // When the msgid changes, this is the one entry of the earlier output's two that the
        // French still has, which is enough for the merge. whoseEarlierOutput() shows that 1 of 3
        // is refused.
        const QByteArray quitted =
            recorded({u"Quitter"_s}, {u"Esce"_s}) + "msgid \"Quit\"\nmsgstr \"Esce\"\n\n";
        const QString input = laidOut(u"fr.po"_s, kFrenchHeader + quit + after);
        const QString earlier = laidOut(u"earlier/co.po"_s, kCorsicanHeader + quitted + reviewed);
        Result<PoDocument> document = PoDocument::read(input, {.now = kRunTime}, earlier);
        QVERIFY2(document, qPrintable(document ? QString() : document.message()));
        QCOMPARE(document->texts(), sent);
        std::vector<Failure> problems;
        // Replies are given for the row's texts only. A row that sends nothing thus writes with no
        // replies at all.
        const Result<QByteArray> bytes = document->write(marked(sent), problems);
        QVERIFY(bytes);
        QFETCH(QByteArray, written);
        // The shared entry must come through unchanged in every row, whatever happens to the one
        // after it.
        QCOMPARE(entriesOf(*bytes), quitted + written);
        QCOMPARE(msgfmtCheck(laidOut(u"earlier/co.po"_s, *bytes)), QString());
    }

    // A French entry sent again whose reply does not come keeps its
    // Corsican, fuzzy, and its record of the French before: the next run
    // sends it again.
    void resentWithoutReply() {
        const QString input =
            laidOut(u"fr.po"_s, kFrenchHeader + "msgid \"Open\"\nmsgstr \"Ouvrir ceci\"\n");
        // The entry's French was "Ouvrir" and its Corsican is still the machine's, so the new
        // French "Ouvrir ceci" has to be sent.
        const QByteArray machines =
            recorded({u"Ouvrir"_s}, {u"Apre"_s}) + "msgid \"Open\"\nmsgstr \"Apre\"\n";
        const QString earlier = laidOut(u"earlier/co.po"_s, kCorsicanHeader + machines);
        // Both runs expect the same text to be sent and the same entries to be written, so the
        // state after a failed request is stable.
        for (int run = 0; run < 2; ++run) {
            Result<PoDocument> document = PoDocument::read(input, {.now = kRunTime}, earlier);
            QVERIFY(document);
            QCOMPARE(document->texts(), QStringList{u"Ouvrir ceci"_s});
            std::vector<Failure> problems;
            const Result<QByteArray> bytes = document->write({}, problems);
            QVERIFY(bytes);
            // The record must stay at "Ouvrir". With "Ouvrir ceci" in it, the second run would
            // find the French unchanged and send nothing, and the old Corsican would remain for a
            // French it does not match.
            QCOMPARE(entriesOf(*bytes), recorded({u"Ouvrir"_s}, {u"Apre"_s}) +
                                            "#, fuzzy\nmsgid \"Open\"\nmsgstr \"Apre\"\n");
            // The output becomes the earlier one of the next run, as it would for a user.
            QVERIFY(writeFile(earlier, *bytes));
        }
    }

    // The record of the French comes back as it was written, whatever the
    // French holds; a comment not written as ours is no record.
    void frenchRecords_data() {
        // The comments are given without the "# " they have in the file, one to a line.
        QTest::addColumn<QByteArray>("comments");
        QTest::addColumn<bool>("isRecord");
        // The text has what is hard to carry in a comment: non-breaking spaces, quotes, a "%s", a
        // backslash, a bell, line ends and a tab. A raw line end would cut the record in two.
        const FrenchRecord record{"5d41402a",
                                  {u"«\u00a0Ouvrir\u00a0» \"%s\"\\\a\r\n\t"_s, u"des fichiers"_s},
                                  {u"ancien"_s}};
        // Beside the record there is a "velunio-match" line, which starts much like one. It must
        // be neither read as a record nor lost.
        QTest::newRow("written, among a person's comments")
            << "Keep it short\n" + withFrenchRecord("Keep it short\nvelunio-match: 87\n", record)
            << true;
        QTest::newRow("no closing quote") << QByteArray("velunio-fr: 5d41402a \"Ouvrir\n") << false;
        // Only the escapes that the writer makes are accepted. A comment with another one was
        // typed by someone, and a guess at its meaning would give a false French.
        QTest::newRow("an escape not ours")
            << QByteArray("velunio-fr: 5d41402a \"Ouvrir\\q\"\n") << false;
        QTest::newRow("a short hexadecimal escape")
            << QByteArray("velunio-fr: 5d41402a \"Ouvrir\\x7\"\n") << false;
        // A record without a French text has nothing to compare the present French with.
        QTest::newRow("no text") << QByteArray("velunio-fr: 5d41402a\n") << false;
        // The "was" line only adds to a record and does not make one.
        QTest::newRow("the French before alone")
            << QByteArray("velunio-fr: was \"Ouvrir\"\n") << false;
        // Nothing tells which of the two holds, so neither is used.
        QTest::newRow("two records")
            << QByteArray("velunio-fr: - \"a\"\nvelunio-fr: - \"b\"\n") << false;
    }
    void frenchRecords() {
        QFETCH(QByteArray, comments);
        QFETCH(bool, isRecord);
        const std::optional<FrenchRecord> read = frenchRecordIn(comments);
        QCOMPARE(read.has_value(), isRecord);
        // The checks below look at what was read, and a comment that is no record gives nothing to
        // look at.
        if (!isRecord)
            return;
        QCOMPARE(read->french.first(), u"«\u00a0Ouvrir\u00a0» \"%s\"\\\a\r\n\t"_s);
        QCOMPARE(read->was, QStringList{u"ancien"_s});
        QVERIFY(comments.contains("velunio-match: 87\n"));
        // The bell must be written as an escape, not as the character itself.
        QVERIFY(!comments.contains('\a'));
        // Given no record, withFrenchRecord() takes the one there out, its "was" line too, and
        // leaves the other comments in their order, the repeated one included.
        QCOMPARE(withFrenchRecord(comments, std::nullopt),
                 "Keep it short\nKeep it short\nvelunio-match: 87\n");
    }

    // The French forms for Corsican's singular and plural are those the
    // French rule gives for one and for many, whatever their number and
    // their order; a rule that cannot be evaluated refuses the catalogue.
    void pluralForms_data() {
        QTest::addColumn<QByteArray>("rule");
        // How many msgstr[i] the entry is given, so that it agrees with the rule's nplurals.
        QTest::addColumn<int>("forms");
        QTest::addColumn<QStringList>("sent"); // empty: refused
        // Each form is named for its index, so that the text sent tells which form was picked.
        const QStringList formNames{u"form0"_s, u"form1"_s, u"form2"_s,
                                    u"form3"_s, u"form4"_s, u"form5"_s};
        // Corsican has two forms and this French one, so the same text is asked for twice, once
        // for each form.
        QTest::newRow("1 form") << QByteArray("nplurals=1; plural=0;") << 1
                                << QStringList{u"form0"_s, u"form0"_s};
        QTest::newRow("2 forms") << QByteArray("nplurals=2; plural=(n > 1);") << 2
                                 << QStringList{u"form0"_s, u"form1"_s};
        // Form 1 is for millions only, so it is not sent: one takes form 0 and many take form 2.
        // Taking the first two forms by their order would be wrong here.
        QTest::newRow("3 forms, one for millions")
            << QByteArray("nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == "
                          "0 ? 1 : 2;")
            << 3 << QStringList{u"form0"_s, u"form2"_s};
        QTest::newRow("4 forms")
            << QByteArray("nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || "
                          "n%100==4 ? 2 : 3);")
            << 4 << QStringList{u"form0"_s, u"form3"_s};
        // In this rule form 0 is for zero, so the singular is form 1. 5 and 10 both give form 3,
        // which serves for many.
        QTest::newRow("6 forms")
            << QByteArray("nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && "
                          "n%100<=10 ? 3 : n%100>=11 ? 4 : 5;")
            << 6 << QStringList{u"form1"_s, u"form3"_s};
        QTest::newRow("a rule that divides by zero")
            << QByteArray("nplurals=2; plural=n/0;") << 2 << QStringList{};
    }
    void pluralForms() {
        QFETCH(QByteArray, rule);
        QFETCH(int, forms);
        QFETCH(QStringList, sent);
        QByteArray entry = "#, c-format\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n";
        for (int form = 0; form < forms; ++form)
            entry += "msgstr[" + QByteArray::number(form) + "] \"form" + QByteArray::number(form) +
                     "\"\n";
        // The rule takes the place of the one in the French header. The text replaced must match
        // that header exactly, or the rule would stay as it was without any error.
        const QString path =
            laidOut(u"fr.po"_s,
                    QByteArray(kFrenchHeader).replace("nplurals=2; plural=(n > 1);", rule) + entry);
        Result<PoDocument> document = PoDocument::read(path, {.now = kRunTime}, std::nullopt);
        // The division by zero would only show when the rule is evaluated, so the refusal comes
        // from read(), before anything could be sent.
        if (sent.isEmpty()) {
            QVERIFY(!document);
            QVERIFY2(document.message().startsWith(path + u": its plural forms cannot be told"_s) &&
                         document.message().endsWith(u"nothing was sent"_s),
                     qPrintable(document.message()));
            return;
        }
        QVERIFY2(document, qPrintable(document ? QString() : document.message()));
        QCOMPARE(document->texts(), sent);
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write(marked(sent), problems);
        QVERIFY(bytes);
        // The entry ends after msgstr[1], so the output has Corsican's two forms whatever the
        // number of the French ones.
        QVERIFY2(entriesOf(*bytes).endsWith("msgstr[0] \"[co] " + sent[0].toUtf8() +
                                            "\"\nmsgstr[1] \"[co] " + sent[1].toUtf8() + "\"\n"),
                 bytes->constData());
        QCOMPARE(msgfmtCheck(laidOut(u"co.po"_s, *bytes)), QString());
    }

    // gettext's reader ends a text at a NUL without a word: the catalogue is
    // refused, the line named.
    void nulByte_data() {
        QTest::addColumn<QByteArray>("entry");
        // The length is given because a QByteArray made from a pointer alone would end at the NUL.
        // The 22 bytes go up to the closing quote.
        QTest::newRow("a NUL byte") << QByteArray("msgid \"a\"\nmsgstr \"b\0c\"\n", 22);
        // The file has a backslash and a zero here, not the byte itself. It becomes a NUL only
        // when the escape is decoded, so looking for the byte would miss it.
        QTest::newRow("an octal escape") << QByteArray("msgid \"a\"\nmsgstr \"b\\0c\"\n");
        // The "z" is no hexadecimal digit and ends the escape, which leaves \x00.
        QTest::newRow("a hexadecimal escape") << QByteArray("msgid \"a\"\nmsgstr \"b\\x00z\"\n");
    }
    void nulByte() {
        QFETCH(QByteArray, entry);
        const QString path = laidOut(u"fr.po"_s, kFrenchHeader + entry);
        const Result<PoDocument> document = PoDocument::read(path, {}, std::nullopt);
        QVERIFY(!document);
        QVERIFY2(document.message().startsWith(path + u":11: a text holds a NUL byte"_s),
                 qPrintable(document.message()));
    }
    // Three texts that look like a NUL and are none: a comment, where escapes mean nothing; `\\0`,
    // an escaped backslash followed by a zero; and `\01`, the character of code 1. A plain search
    // for `\0` would refuse them all.
    void escapesThatAreNoNul() {
        const QString path = laidOut(
            u"fr.po"_s, kFrenchHeader + "# a comment \\0\nmsgid \"a\\\\0\"\nmsgstr \"b\\01\"\n");
        QVERIFY(PoDocument::read(path, {}, std::nullopt));
    }
};

QTEST_GUILESS_MAIN(TestPoDocument)
#include "tst_po_document.moc"
