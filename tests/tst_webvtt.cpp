// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/webvtt.h"
#include "tests/support/failure_of.h"

#include <QTest>

using namespace velunio;
using namespace Qt::StringLiterals;

namespace {

// A cue as one line to compare: its label, its times, then each line with
// its line end shown as [LF], [CRLF] or [CR].
QString described(const SubtitleCue& cue) {
    QString text = u"%1, %2-%3 ms:"_s.arg(cue.label).arg(cue.startMs).arg(cue.endMs);
    for (qsizetype i = 0; i < cue.lines.size(); ++i) {
        // value() gives an empty string past the end of the list, so a line without an end shows
        // bare, as "Longtemps" does, and a bad index does not stop the test here.
        const QString& end = cue.lineEnds.value(i);
        text += u' ' + cue.lines[i] +
                (end == u"\n"     ? u"[LF]"_s
                 : end == u"\r\n" ? u"[CRLF]"_s
                 : end == u"\r"   ? u"[CR]"_s
                                  : end);
    }
    return text;
}

} // namespace

// Takes the WebVTT code from both ends: whole files are read into stretches or refused at a given
// line, and cue text is decoded, encoded and searched for timestamps. Each test runs once for each
// row of the _data method named after it. The tests share no state, so a row can be added or
// dropped alone.
class TestWebVtt : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The cues found, and the file written back whole from what is kept and
    // the cues' lines as they were read.
    void reading_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("cues");

        // The second cue is called 2 although the first goes by its identifier: an unnamed cue
        // takes its number from its place among all the cues. The settings after the times stay
        // out of the label.
        QTest::newRow("header, note, style, region, identifier, settings")
            << u"WEBVTT - Deux répliques\nKind: captions\nLanguage: fr\n\n"
               "NOTE Relu le 3 mai\npar Anne\n\n"
               "STYLE\n::cue { color: yellow }\n\n"
               "REGION\nid:bas width:40%\n\n"
               "ouverture\n00:01.000 --> 00:04.000 align:start position:10%\nBonjour.\nÇa va ?\n\n"
               "00:05.000 --> 00:06.500 region:bas\nTrès bien.\n"_s
            << QStringList{u"cue ouverture at 00:01.000, 1000-4000 ms: Bonjour.[LF] Ça va ?[LF]"_s,
                           u"cue 2 at 00:05.000, 5000-6500 ms: Très bien.[LF]"_s};
        QTest::newRow("byte-order mark, CR LF")
            << u"\uFEFFWEBVTT\r\n\r\n1\r\n00:00:01.000 --> 00:00:02.000\r\n"
               "Une ligne\r\ndeux lignes\r\n"_s
            << QStringList{
                   u"cue 1 at 00:00:01.000, 1000-2000 ms: Une ligne[CRLF] deux lignes[CRLF]"_s};
        // Three kinds of line end stand in one cue, so the end must be kept line by line. CR LF
        // counts as one end, not as a CR and then an empty line.
        QTest::newRow("CR alone, each line its own end")
            << u"WEBVTT\r\r00:01.000 --> 00:02.000\rUne\r\ndeux\ntrois\r"_s
            << QStringList{u"cue 1 at 00:01.000, 1000-2000 ms: Une[CRLF] deux[LF] trois[CR]"_s};
        // 123 h 4 min 5.678 s is 442800 + 240 + 5.678 seconds, so 443045678 ms. The end, 1234 *
        // 3600 * 1000 = 4442400000, is past what 32 bits hold, so the times need a wider integer.
        QTest::newRow("hours beyond 99, no final line end")
            << u"WEBVTT\n\n123:04:05.678 --> 1234:00:00.000\nLongtemps"_s
            << QStringList{u"cue 1 at 123:04:05.678, 443045678-4442400000 ms: Longtemps"_s};
        QTest::newRow("one-digit hours, no space around the arrow")
            << u"WEBVTT\n\n1:00:01.000-->1:00:02.000\nOui\n"_s
            << QStringList{u"cue 1 at 1:00:01.000, 3601000-3602000 ms: Oui[LF]"_s};
        QTest::newRow("voice span and references kept as written")
            << u"WEBVTT\n\n00:01.000 --> 00:02.000\n<v Roger>Bonjour &amp; bienvenue&nbsp;!</v>\n"_s
            << QStringList{
                   u"cue 1 at 00:01.000, 1000-2000 ms: <v Roger>Bonjour &amp; bienvenue&nbsp;!</v>[LF]"_s};
        // The cue without text is not among those found, yet it uses up number 1, so the next is
        // cue 2. Its timing line must come back through the kept text.
        QTest::newRow("a cue with no text is kept and counted")
            << u"WEBVTT\n\n00:01.000 --> 00:02.000\n\nNOTE\nà revoir\n\n"
               "00:03.000 --> 00:04.000\nSuite\n"_s
            << QStringList{u"cue 2 at 00:03.000, 3000-4000 ms: Suite[LF]"_s};
        QTest::newRow("an identifier that begins like a note")
            << u"WEBVTT\n\nNOTES\n00:01.000 --> 00:02.000\nOui\n"_s
            << QStringList{u"cue NOTES at 00:01.000, 1000-2000 ms: Oui[LF]"_s};
        QTest::newRow("a line of white space ends a cue")
            << u"WEBVTT\n\n00:01.000 --> 00:02.000\nUn\n \t\n00:03.000 --> 00:04.000\nDeux\n"_s
            << QStringList{u"cue 1 at 00:01.000, 1000-2000 ms: Un[LF]"_s,
                           u"cue 2 at 00:03.000, 3000-4000 ms: Deux[LF]"_s};
        QTest::newRow("signature alone") << u"WEBVTT"_s << QStringList{};
    }
    void reading() {
        QFETCH(QString, file);
        QFETCH(QStringList, cues);
        const Result<SubtitleStretches> stretches = readWebVtt(file);
        QVERIFY2(stretches, qPrintable(test::failureOf(stretches)));
        QStringList found;
        QString written;
        for (const SubtitleStretch& stretch : *stretches) {
            // A stretch is its kept text followed by the lines of its cue, if it has one. Joined
            // in this order, the stretches must give the file back character for character,
            // byte-order mark included.
            written += stretch.kept;
            if (!stretch.cue)
                continue;
            found.append(described(*stretch.cue));
            // Stops the test before the loop below can index past the shorter list.
            QCOMPARE(stretch.cue->lineEnds.size(), stretch.cue->lines.size());
            for (qsizetype i = 0; i < stretch.cue->lines.size(); ++i)
                written += stretch.cue->lines[i] + stretch.cue->lineEnds[i];
        }
        QCOMPARE(found, cues);
        QCOMPARE(written, file);
    }

    void refused_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("no signature") << u"Bonjour\n\n00:01.000 --> 00:02.000\nOui\n"_s << 1;
        QTest::newRow("WEBVTTX") << u"WEBVTTX\n\n00:01.000 --> 00:02.000\nOui\n"_s << 1;
        QTest::newRow("end time cut short") << u"WEBVTT\n\n00:01.000 --> 00:02\nOui\n"_s << 3;
        QTest::newRow("SubRip commas after an identifier")
            << u"WEBVTT\n\nun\n00:01,000 --> 00:02,000\nOui\n"_s << 4;
        QTest::newRow("sixty seconds") << u"WEBVTT\n\n00:60.000 --> 00:61.000\nOui\n"_s << 3;
        // Twenty nines are past the 64-bit range: the hours must be refused, not wrapped round to
        // a time that looks valid.
        QTest::newRow("hours past any recording")
            << u"WEBVTT\n\n99999999999999999999:00:00.000 --> 99999999999999999999:00:01.000\nOui\n"_s
            << 3;
        QTest::newRow("text with no timing") << u"WEBVTT\n\nBonjour\n"_s << 3;
        QTest::newRow("second cue, CR alone")
            << u"WEBVTT\r\r00:01.000 --> 00:02.000\rOui\r\r00:03 --> 00:04.000\rNon\r"_s << 6;
    }
    void refused() {
        QFETCH(QString, file);
        QFETCH(int, line);
        const Result<SubtitleStretches> stretches = readWebVtt(file);
        QVERIFY(!stretches);
        QVERIFY2(stretches.message().startsWith(u"line %1: "_s.arg(line)),
                 qPrintable(stretches.message()));
    }

    void decoding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("named") << u"a &amp; b &lt;i&gt; c&nbsp;d&lrm;e&rlm;"_s
                               << u"a & b <i> c\u00A0d\u200Ee\u200F"_s;
        // One pass only: the ampersand that comes out must not be joined to the "lt;" after it and
        // read as a second reference.
        QTest::newRow("decoded once") << u"&amp;lt;"_s << u"&lt;"_s;
        QTest::newRow("numeric") << u"&#233;t&#xE9; &#X1F600;"_s << u"été \U0001F600"_s;
        QTest::newRow("unknown or unfinished, left")
            << u"&eacute; &amp &#; &#x; &#12 AT&T &"_s << u"&eacute; &amp &#; &#x; &#12 AT&T &"_s;
        // Null, LF, CR, a lone surrogate, a value above 10FFFF and a number too big for 64 bits
        // all stay as written. A decoded LF or CR would break the cue's line in two.
        QTest::newRow("naming no character a line holds, left")
            << u"&#0; &#10; &#xD; &#xD800; &#x110000; &#99999999999999999999;"_s
            << u"&#0; &#10; &#xD; &#xD800; &#x110000; &#99999999999999999999;"_s;
    }
    void decoding() {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(decodedVttText(text), decoded);
    }

    void encoding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("references") << u"a & b > c\u00A0d\u200Ee\u200F &amp;"_s
                                    << u"a &amp; b &gt; c&nbsp;d&lrm;e&rlm; &amp;amp;"_s;
        const QString tags = u"<v Roger>Oui</v> <v.fort Anne>non</v> <i.a.b>x</i> <c>y</c> "
                             "<lang en>yes</lang> <ruby>漢<rt>kan</rt></ruby> <b><u>!</u></b>"_s;
        QTest::newRow("tags kept") << tags << tags;
        // Here b has an annotation, p is no cue tag and "i." has an empty class, so their brackets
        // are escaped. The v tag meets another < before it closes: its own < is escaped and the
        // <i> after it is kept.
        QTest::newRow("a < that opens no tag")
            << u"a <3 b < c <b et c> <p>x</p> <i.>y <v Anne <i>z"_s
            << u"a &lt;3 b &lt; c &lt;b et c&gt; &lt;p&gt;x&lt;/p&gt; &lt;i.&gt;y &lt;v Anne <i>z"_s;
        QTest::newRow("unfinished tag at the end") << u"fin <i"_s << u"fin &lt;i"_s;
    }
    void encoding() {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(encodedVttText(text), encoded);
    }

    void inlineTimestamp_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::newRow("with hours") << u"Un <00:00:01.500>deux"_s << true;
        QTest::newRow("minutes and seconds") << u"Un <00:01.500>deux"_s << true;
        QTest::newRow("among class spans") << u"<c>Un</c> <123:00:01.500><c>deux</c>"_s << true;
        QTest::newRow("tags only") << u"<i>Un</i> <v Roger>deux"_s << false;
        // Each one breaks a single rule: no minutes, one digit of fraction, sixty seconds, one
        // digit of minutes.
        QTest::newRow("not WebVTT timestamps")
            << u"<01.500> <00:01.5> <00:60.000> <1:01.500>"_s << false;
        QTest::newRow("out of brackets or unclosed") << u"00:00:01.500 puis <00:01.500"_s << false;
    }
    void inlineTimestamp() {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QCOMPARE(hasInlineTimestamp(text), found);
    }
};

QTEST_GUILESS_MAIN(TestWebVtt)
#include "tst_webvtt.moc"
