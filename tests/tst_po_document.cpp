// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/po_document.h"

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
    Translations translations;
    for (const QString& text : texts)
        translations.insert(text, u"[co] "_s + text);
    return translations;
}

} // namespace

class TestPoDocument : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    [[nodiscard]] QString laidOut(const QString& name, const QByteArray& bytes) {
        const QString path = folder_.filePath(name);
        if (!test::writeFile(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

  private Q_SLOTS:
    void initTestCase() { QVERIFY(folder_.isValid()); }

    // Each entry on its own: what is sent of it, and what the Corsican
    // catalogue holds for it once the marked translations came back.
    void entries_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("source"); // PoSource
        QTest::addColumn<bool>("markFuzzy");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QByteArray>("written"); // after the Corsican header

        const int detect = int(PoSource::Detect);
        const int msgid = int(PoSource::Msgid);
        QTest::newRow("French translation")
            << u"velo.po"_s << detect << true << kFrenchHeader
            << QByteArray(
                   "#. The main window\n#: src/main.c:12\nmsgid \"Open\"\nmsgstr \"Ouvrir\"\n")
            << QStringList{u"Ouvrir"_s}
            << QByteArray("#. The main window\n#: src/main.c:12\n#, fuzzy\nmsgid \"Open\"\n"
                          "msgstr \"[co] Ouvrir\"\n");
        QTest::newRow("not marked fuzzy")
            << u"velo.po"_s << detect << false << kFrenchHeader
            << QByteArray("msgid \"Open\"\nmsgstr \"Ouvrir\"\n") << QStringList{u"Ouvrir"_s}
            << QByteArray("msgid \"Open\"\nmsgstr \"[co] Ouvrir\"\n");
        QTest::newRow("context and translator's comment")
            << u"velo.po"_s << detect << false << kFrenchHeader
            << QByteArray("# Keep it short\nmsgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Fichier\"\n")
            << QStringList{u"Fichier"_s}
            << QByteArray("# Keep it short\nmsgctxt \"menu\"\nmsgid \"File\"\n"
                          "msgstr \"[co] Fichier\"\n");
        QTest::newRow("plural form by form")
            << u"velo.po"_s << detect << false << kFrenchHeader
            << QByteArray("#, c-format\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                          "msgstr[0] \"%d fichier\"\nmsgstr[1] \"%d fichiers\"\n")
            << QStringList{u"%d fichier"_s, u"%d fichiers"_s}
            << QByteArray("#, c-format\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                          "msgstr[0] \"[co] %d fichier\"\nmsgstr[1] \"[co] %d fichiers\"\n");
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
        QTest::newRow("line feeds are the file's, not sent")
            << u"velo.po"_s << detect << false << kFrenchHeader
            << QByteArray("msgid \"\\nHello\\n\"\nmsgstr \"\\nBonjour\\n\"\n")
            << QStringList{u"Bonjour"_s}
            << QByteArray("msgid \"\"\n\"\\n\"\n\"Hello\\n\"\nmsgstr \"\"\n\"\\n\"\n"
                          "\"[co] Bonjour\\n\"\n");
        QTest::newRow("escapes sent as what they stand for")
            << u"velo.po"_s << detect << false << kFrenchHeader
            << QByteArray("msgid \"a\\tb \\\"c\\\"\"\nmsgstr \"a\\tb \\\"c\\\"\"\n")
            << QStringList{u"a\tb \"c\""_s}
            << QByteArray("msgid \"a\\tb \\\"c\\\"\"\nmsgstr \"[co] a\\tb \\\"c\\\"\"\n");
        QTest::newRow("French msgids, untranslated entry")
            << u"velo.po"_s << msgid << true
            << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n")
            << QByteArray("msgid \"Ouvrir\"\nmsgstr \"\"\n") << QStringList{u"Ouvrir"_s}
            << QByteArray("#, fuzzy\nmsgid \"Ouvrir\"\nmsgstr \"[co] Ouvrir\"\n");
        QTest::newRow("French msgids, plural")
            << u"velo.po"_s << msgid << false
            << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n")
            << QByteArray("msgid \"un fichier\"\nmsgid_plural \"des fichiers\"\n"
                          "msgstr[0] \"\"\nmsgstr[1] \"\"\n")
            << QStringList{u"un fichier"_s, u"des fichiers"_s}
            << QByteArray("msgid \"un fichier\"\nmsgid_plural \"des fichiers\"\n"
                          "msgstr[0] \"[co] un fichier\"\nmsgstr[1] \"[co] des fichiers\"\n");
        QTest::newRow("French msgids, translated entry kept")
            << u"velo.po"_s << msgid << true
            << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n")
            << QByteArray("msgid \"Ouvrir\"\nmsgstr \"Apre\"\n") << QStringList{}
            << QByteArray("msgid \"Ouvrir\"\nmsgstr \"Apre\"\n");
        QTest::newRow("untranslated French plural keeps every form")
            << u"velo.po"_s << detect << true << kFrenchHeader
            << QByteArray("msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                          "msgstr[0] \"\"\nmsgstr[1] \"\"\n")
            << QStringList{}
            << QByteArray("msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                          "msgstr[0] \"\"\nmsgstr[1] \"\"\n");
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
        QCOMPARE(msgfmtCheck(path), QString());
        Result<PoDocument> document = PoDocument::read(
            path, {.source = PoSource(source), .markFuzzy = markFuzzy}, std::nullopt);
        QVERIFY2(document, qPrintable(document ? QString() : document.message()));
        QCOMPARE(document->texts(), sent);
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write(marked(sent), problems);
        QVERIFY2(bytes, qPrintable(bytes ? QString() : bytes.message()));
        QVERIFY(problems.empty());
        const QByteArray expectedHeader =
            source == int(PoSource::Msgid)
                ? QByteArray("msgid \"\"\nmsgstr \"\"\n"
                             "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                             "\"Language: co\\n\"\n"
                             "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n")
                : kCorsicanHeader;
        // The blank line after the header stands before a next entry only.
        QCOMPARE(*bytes, written.isEmpty() ? expectedHeader.chopped(1) : expectedHeader + written);
        const QString output = laidOut(u"co.po"_s, *bytes);
        QCOMPARE(msgfmtCheck(output), QString());
    }

    // A reply that breaks what gettext checks is never put in use: the entry
    // stays fuzzy, even without marking, and its msgid is named.
    void brokenTranslationsStayFuzzy_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("french");
        QTest::addColumn<QString>("reply");
        QTest::newRow("directive dropped")
            << QByteArray("#, c-format\nmsgid \"%s saved\"\nmsgstr \"%s enregistré\"\n")
            << u"%s enregistré"_s << u"salvatu"_s;
        QTest::newRow("directive changed")
            << QByteArray("#, c-format\nmsgid \"%1$d of %2$d\"\nmsgstr \"%1$d sur %2$d\"\n")
            << u"%1$d sur %2$d"_s << u"%1$s nant'à %2$d"_s;
    }
    void brokenTranslationsStayFuzzy() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, french);
        QFETCH(QString, reply);
        const QString path = laidOut(u"velo.po"_s, kFrenchHeader + entry);
        Result<PoDocument> document =
            PoDocument::read(path, {.source = PoSource::Detect, .markFuzzy = false}, std::nullopt);
        QVERIFY(document);
        QCOMPARE(document->texts(), QStringList{french});
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write({{french, reply}}, problems);
        QVERIFY(bytes);
        QCOMPARE(problems.size(), size_t(1));
        QVERIFY2(problems.front().message.contains(u"kept fuzzy"_s),
                 qPrintable(problems.front().message));
        QVERIFY(bytes->contains("#, fuzzy, c-format\n"));
        QCOMPARE(msgfmtCheck(laidOut(u"co.po"_s, *bytes)), QString());
    }

    // A text whose request failed leaves its entry untranslated, and the
    // catalogue is still a valid one.
    void failedTextLeavesEntryUntranslated() {
        const QString path =
            laidOut(u"velo.po"_s, kFrenchHeader + "msgid \"Open\"\nmsgstr \"Ouvrir\"\n\n"
                                                  "msgid \"Close\"\nmsgstr \"Fermer\"\n");
        Result<PoDocument> document = PoDocument::read(path, {}, std::nullopt);
        QVERIFY(document);
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write({{u"Fermer"_s, u"Chjode"_s}}, problems);
        QVERIFY(bytes);
        QCOMPARE(*bytes, kCorsicanHeader + "msgid \"Open\"\nmsgstr \"\"\n\n"
                                           "#, fuzzy\nmsgid \"Close\"\nmsgstr \"Chjode\"\n");
    }

    // Where the French is told by the header, the file's name or the option;
    // a file whose French cannot be told is refused before anything is sent.
    void whereTheFrenchIs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("language"); // the header's field, or none
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("found"); // -1: refused
        QTest::addColumn<QString>("output");
        const int detect = int(PoSource::Detect), msgstr = int(PoSource::Msgstr),
                  msgid = int(PoSource::Msgid);
        QTest::newRow("Language: fr")
            << u"velo.po"_s << QByteArray("fr") << detect << msgstr << u"velo.po"_s;
        QTest::newRow("Language: fr_CA")
            << u"velo.po"_s << QByteArray("fr_CA") << detect << msgstr << u"velo.po"_s;
        QTest::newRow("fr.po, no Language")
            << u"fr.po"_s << QByteArray() << detect << msgstr << u"co.po"_s;
        QTest::newRow("fr_FR.po, no Language")
            << u"fr_FR.po"_s << QByteArray() << detect << msgstr << u"co.po"_s;
        QTest::newRow("Language: en")
            << u"velo.po"_s << QByteArray("en") << detect << -1 << QString();
        QTest::newRow("fr.po that says German")
            << u"fr.po"_s << QByteArray("de") << detect << -1 << QString();
        QTest::newRow("Language: frp (Arpitan) is not French")
            << u"velo.po"_s << QByteArray("frp") << detect << -1 << QString();
        QTest::newRow("no language, no name")
            << u"velo.po"_s << QByteArray() << detect << -1 << QString();
        QTest::newRow("template") << u"velo.pot"_s << QByteArray() << detect << -1 << QString();
        QTest::newRow("template, French msgids")
            << u"velo.pot"_s << QByteArray() << msgid << msgid << u"co.po"_s;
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
        if (!language.isEmpty())
            header += "\"Language: " + language + "\\n\"\n";
        const QString path = laidOut(name, header + "\nmsgid \"Open\"\nmsgstr \"Ouvrir\"\n");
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
        QCOMPARE(PoDocument::outputName(name, document->source()), output);
    }

    // A template's placeholders are made valid, and a catalogue in another
    // charset is read in it and written in UTF-8.
    void headerAndCharset() {
        const QByteArray latin1Template =
            "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: PACKAGE VERSION\\n\"\n"
            "\"Language: \\n\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n"
            "\"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n\"\n\n"
            "msgid \"D\xe9j\xe0 vu\"\nmsgstr \"\"\n";
        const QString path = laidOut(u"velo.pot"_s, latin1Template);
        Result<PoDocument> document =
            PoDocument::read(path, {.source = PoSource::Msgid, .markFuzzy = false}, std::nullopt);
        QVERIFY2(document, qPrintable(document ? QString() : document.message()));
        QCOMPARE(document->texts(), QStringList{u"Déjà vu"_s});
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write(marked(document->texts()), problems);
        QVERIFY(bytes);
        QCOMPARE(*bytes,
                 QByteArray("msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: PACKAGE VERSION\\n\"\n"
                            "\"Language: co\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                            "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
                            "msgid \"Déjà vu\"\nmsgstr \"[co] Déjà vu\"\n"));
        QCOMPARE(msgfmtCheck(laidOut(u"co.po"_s, *bytes)), QString());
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
        QVERIFY2(document.message().startsWith(path + u":%1:"_s.arg(line)),
                 qPrintable(document.message()));
    }

    // gettext would abort the program writing text that is not in the
    // charset its header names.
    void textNotInItsCharset_data() {
        QTest::addColumn<QByteArray>("bytes");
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
        QVERIFY2(document.message().startsWith(path + u':'), qPrintable(document.message()));
    }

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
        const QByteArray obsoleteHeader = "#~ msgid \"\"\n#~ msgstr \"Language: fr\\n\"\n";
        QTest::newRow("in the input, which has no other")
            << QByteArray("msgid \"Open\"\nmsgstr \"Ouvrir\"\n\n" + obsoleteHeader) << QByteArray();
        QTest::newRow("in the earlier output, which has no other")
            << QByteArray(kFrenchHeader + "msgid \"Open\"\nmsgstr \"Ouvrir\"\n")
            << QByteArray("msgid \"Open\"\nmsgstr \"\"\n\n" + obsoleteHeader);
    }
    void obsoleteHeader() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, earlier);
        const QString french = laidOut(u"fr.po"_s, input);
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
    // what is sent again, and what the new output keeps.
    void againstAnEarlierOutput_data() {
        QTest::addColumn<QByteArray>("french");  // after the French header
        QTest::addColumn<QByteArray>("earlier"); // the whole earlier output
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QByteArray>("written"); // the whole new output
        QTest::newRow("the context is part of the key")
            << QByteArray("msgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Fichier\"\n\n"
                          "msgid \"File\"\nmsgstr \"Fichier\"\n")
            << kCorsicanHeader + "msgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Schedariu\"\n"
            << QStringList{u"Fichier"_s}
            << kCorsicanHeader + "msgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Schedariu\"\n\n"
                                 "#, fuzzy\nmsgid \"File\"\nmsgstr \"[co] Fichier\"\n";
        // Its earlier translation stays in the first form, for the person
        // who reviews it: the entry has every form, and nothing is sent.
        QTest::newRow("an entry that gained a plural has every form")
            << QByteArray("msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                          "msgstr[0] \"%d fichier\"\nmsgstr[1] \"%d fichiers\"\n")
            << kCorsicanHeader + "msgid \"%d file\"\nmsgstr \"%d schedariu\"\n"
            << QStringList{}
            << kCorsicanHeader + "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                                 "msgstr[0] \"%d schedariu\"\nmsgstr[1] \"\"\n";
        QTest::newRow("header fields a person edited survive")
            << QByteArray("msgid \"Open\"\nmsgstr \"Ouvrir\"\n")
            << QByteArray(kCorsicanHeader)
                       .replace("\"Language: co\\n\"\n",
                                "\"Last-Translator: Ghjuvanni <g@example.org>\\n\"\n"
                                "\"Language-Team: Corsu <corsu@example.org>\\n\"\n"
                                "\"Language: co\\n\"\n") +
                   "msgid \"Open\"\nmsgstr \"Apre\"\n"
            << QStringList{}
            << QByteArray(kCorsicanHeader)
                       .replace("\"Language: co\\n\"\n",
                                "\"Last-Translator: Ghjuvanni <g@example.org>\\n\"\n"
                                "\"Language-Team: Corsu <corsu@example.org>\\n\"\n"
                                "\"Language: co\\n\"\n") +
                   "msgid \"Open\"\nmsgstr \"Apre\"\n";
    }
    void againstAnEarlierOutput() {
        QFETCH(QByteArray, french);
        QFETCH(QByteArray, earlier);
        QFETCH(QStringList, sent);
        QFETCH(QByteArray, written);
        const QString input = laidOut(u"fr.po"_s, kFrenchHeader + french);
        const QString earlierPath = laidOut(u"earlier/co.po"_s, earlier);
        QCOMPARE(msgfmtCheck(earlierPath), QString());
        Result<PoDocument> document = PoDocument::read(input, {}, earlierPath);
        QVERIFY2(document, qPrintable(document ? QString() : document.message()));
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = document->write(marked(document->texts()), problems);
        QVERIFY(bytes);
        QCOMPARE(document->texts(), sent);
        QCOMPARE(*bytes, written);
        QCOMPARE(msgfmtCheck(laidOut(u"earlier/co.po"_s, *bytes)), QString());
    }

    void earlierOutputIsKept() {
        const QString french =
            laidOut(u"fr.po"_s, kFrenchHeader + "msgid \"Open\"\nmsgstr \"Ouvrir\"\n\n"
                                                "msgid \"Close\"\nmsgstr \"Fermer\"\n");
        const QString earlier = laidOut(
            u"earlier/co.po"_s, kCorsicanHeader + "# reviewed\nmsgid \"Open\"\nmsgstr \"Apre\"\n\n"
                                                  "#, fuzzy\nmsgid \"Save\"\nmsgstr \"Salva\"\n\n"
                                                  "msgid \"Close\"\nmsgstr \"\"\n");
        Result<PoDocument> first = PoDocument::read(french, {}, earlier);
        QVERIFY(first);
        QCOMPARE(first->texts(), QStringList{u"Fermer"_s});
        std::vector<Failure> problems;
        const Result<QByteArray> bytes = first->write({{u"Fermer"_s, u"Chjode"_s}}, problems);
        QVERIFY(bytes);
        QCOMPARE(*bytes, kCorsicanHeader + "# reviewed\nmsgid \"Open\"\nmsgstr \"Apre\"\n\n"
                                           "#, fuzzy\nmsgid \"Close\"\nmsgstr \"Chjode\"\n\n"
                                           "#, fuzzy\n#~ msgid \"Save\"\n#~ msgstr \"Salva\"\n");
        QCOMPARE(msgfmtCheck(laidOut(u"earlier/co.po"_s, *bytes)), QString());

        Result<PoDocument> second = PoDocument::read(french, {}, earlier);
        QVERIFY(second);
        QCOMPARE(second->texts(), QStringList());
        const Result<QByteArray> again = second->write({}, problems);
        QVERIFY(again);
        QCOMPARE(*again, *bytes);
    }
};

QTEST_GUILESS_MAIN(TestPoDocument)
#include "tst_po_document.moc"
