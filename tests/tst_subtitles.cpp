// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/subtitles.h"

#include <QTest>

using namespace velunio;
using namespace Qt::StringLiterals;

class TestSubtitles : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // What each cue sends, and the file written back from the replies: only
    // the cues' lines change.
    void cues_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("replies"); // in the order of `sent`
        QTest::addColumn<QString>("written");

        QTest::newRow("two cues, LF") << u"1\n00:00:01,000 --> 00:00:02,500\nBonjour.\n\n"
                                         "2\n00:00:03,000 --> 00:00:05,000\nÇa va ?\nTrès bien.\n"_s
                                      << QStringList{u"Bonjour."_s, u"Ça va ?\nTrès bien."_s}
                                      << QStringList{u"Bonghjornu."_s, u"Cumu va ?\nBè."_s}
                                      << u"1\n00:00:01,000 --> 00:00:02,500\nBonghjornu.\n\n"
                                         "2\n00:00:03,000 --> 00:00:05,000\nCumu va ?\nBè.\n"_s;
        QTest::newRow("CRLF and a byte-order mark kept")
            << u"\uFEFF1\r\n00:00:01,000 --> 00:00:02,000\r\nUne ligne\r\ndeux lignes\r\n\r\n"_s
            << QStringList{u"Une ligne\ndeux lignes"_s} << QStringList{u"Una linea\nduie linee\n"_s}
            << u"\uFEFF1\r\n00:00:01,000 --> 00:00:02,000\r\nUna linea\r\nduie linee\r\n\r\n"_s;
        QTest::newRow("the reply's lines are the cue's lines")
            << u"1\n00:00:01,000 --> 00:00:02,000\nUn, deux.\n"_s << QStringList{u"Un, deux."_s}
            << QStringList{u"Unu,\n\nduie."_s}
            << u"1\n00:00:01,000 --> 00:00:02,000\nUnu,\nduie.\n"_s;
        QTest::newRow("tag around the cue")
            << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Il pleut\nencore.</i>\n"_s
            << QStringList{u"Il pleut\nencore."_s} << QStringList{u"Piove\ntorna."_s}
            << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Piove\ntorna.</i>\n"_s;
        QTest::newRow("tag around each line")
            << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Il pleut</i>\n<i>encore.</i>\n"_s
            << QStringList{u"Il pleut\nencore."_s} << QStringList{u"Piove\ntorna."_s}
            << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Piove</i>\n<i>torna.</i>\n"_s;
        QTest::newRow("lines of two tags keep each its own")
            << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Il pleut</i>\n<b>encore.</b>\n"_s
            << QStringList{u"<i>Il pleut</i>\n<b>encore.</b>"_s}
            << QStringList{u"<i>Piove</i>\n<b>torna.</b>"_s}
            << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Piove</i>\n<b>torna.</b>\n"_s;
        QTest::newRow("timecodes with a full stop")
            << u"1\n00:00:01.000 --> 00:00:02.500\nBonjour.\n"_s << QStringList{u"Bonjour."_s}
            << QStringList{u"Bonghjornu."_s}
            << u"1\n00:00:01.000 --> 00:00:02.500\nBonghjornu.\n"_s;
        QTest::newRow("tag inside a line sent as it is")
            << u"1\n00:00:01,000 --> 00:00:02,000\nIl <b>pleut</b> encore.\n"_s
            << QStringList{u"Il <b>pleut</b> encore."_s} << QStringList{u"<b>Piove</b> torna."_s}
            << u"1\n00:00:01,000 --> 00:00:02,000\n<b>Piove</b> torna.\n"_s;
        QTest::newRow("two tags on one line are not one around it")
            << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Oui</i> et <i>non</i>\n"_s
            << QStringList{u"<i>Oui</i> et <i>non</i>"_s} << QStringList{u"<i>Iè</i> è <i>nò</i>"_s}
            << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Iè</i> è <i>nò</i>\n"_s;
        QTest::newRow("no line end at the end, blank lines kept")
            << u"\n1\n00:00:01,000 --> 00:00:02,000\nFin\n\n\n"
               "2\n00:00:03,000 --> 00:00:04,000\nVraiment"_s
            << QStringList{u"Fin"_s, u"Vraiment"_s} << QStringList{u"Fine"_s, u"Daveru"_s}
            << u"\n1\n00:00:01,000 --> 00:00:02,000\nFine\n\n\n"
               "2\n00:00:03,000 --> 00:00:04,000\nDaveru"_s;
        QTest::newRow("a timecode at the very end")
            << u"1\n00:00:01,000 --> 00:00:02,000"_s << QStringList{} << QStringList{}
            << u"1\n00:00:01,000 --> 00:00:02,000"_s;
        QTest::newRow("the first line end tells them all")
            << u"1\n00:00:01,000 --> 00:00:02,000\r\nOui\n"_s << QStringList{u"Oui"_s}
            << QStringList{u"Iè"_s} << u"1\n00:00:01,000 --> 00:00:02,000\r\nIè\n"_s;
        QTest::newRow("every line feed ends a line")
            << u"1\r\n00:00:01,000 --> 00:00:02,000\r\nUne\ndeux\r\n"_s
            << QStringList{u"Une\ndeux"_s} << QStringList{u"Una\r\nduie"_s}
            << u"1\r\n00:00:01,000 --> 00:00:02,000\r\nUna\r\nduie\r\n"_s;
        QTest::newRow("a cue with no text")
            << u"1\n00:00:01,000 --> 00:00:02,000\n\n"_s << QStringList{} << QStringList{}
            << u"1\n00:00:01,000 --> 00:00:02,000\n\n"_s;
    }
    void cues() {
        QFETCH(QString, file);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, replies);
        QFETCH(QString, written);
        const Result<Subtitles> subtitles = Subtitles::read(file);
        QVERIFY2(subtitles, qPrintable(subtitles ? QString() : subtitles.message()));
        QCOMPARE(subtitles->texts(), sent);
        Translations translations;
        for (qsizetype i = 0; i < sent.size(); ++i)
            translations.insert(sent[i], replies[i]);
        QCOMPARE(subtitles->write(translations), std::optional<QString>(written));
    }

    void cueWithoutTranslationWritesNothing() {
        const Result<Subtitles> subtitles = Subtitles::read(
            u"1\n00:00:01,000 --> 00:00:02,000\nOui\n\n2\n00:00:02,000 --> 00:00:03,000\nNon\n"_s);
        QVERIFY(subtitles);
        QCOMPARE(subtitles->write({{u"Oui"_s, u"Iè"_s}}), std::nullopt);
    }

    void malformed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::newRow("no timecode") << u"1\nBonjour\n"_s << 2;
        QTest::newRow("second cue without timecode")
            << u"1\n00:00:01,000 --> 00:00:02,000\nOui\n\n2\n00:00:02 -> 00:00:03\nNon\n"_s << 6;
    }
    void malformed() {
        QFETCH(QString, file);
        QFETCH(int, line);
        const Result<Subtitles> subtitles = Subtitles::read(file);
        QVERIFY(!subtitles);
        QVERIFY2(subtitles.message().startsWith(u"line %1:"_s.arg(line)),
                 qPrintable(subtitles.message()));
    }
};

QTEST_GUILESS_MAIN(TestSubtitles)
#include "tst_subtitles.moc"
