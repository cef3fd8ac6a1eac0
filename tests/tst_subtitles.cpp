// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/subtitle_file.h"
#include "documents/subtitles.h"

#include <QTest>

using namespace velunio;
using namespace Qt::StringLiterals;

namespace {

// Checks the subtitle reader and writer from outside, through data rows. A file's text is parsed
// into a Subtitles value, the strings it offers for translation are compared with the expected
// list, and a map from those strings to replies goes to write(), whose result must match character
// for character. The shorter tests cover a missing reply, cues that are hard to read, cues left in
// French, and files that cannot be read. The last test starts one step earlier, with raw bytes,
// and checks how they become text. Tests share no state: each parses its own input.
constexpr int kSubRip = int(SubtitleMarkup::SubRip);
constexpr int kWebVtt = int(SubtitleMarkup::WebVtt);

} // namespace

class TestSubtitles : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // What each cue sends, and the file written back from the replies: only
    // the cues' lines change, laid out again.
    void cues_data() {
        // The markup travels as an int and cues() casts it back to SubtitleMarkup. QtTest checks
        // each value streamed into a row against its column's type, which is why the two constants
        // are ints already.
        QTest::addColumn<int>("markup");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("replies"); // in the order of `sent`
        QTest::addColumn<QString>("written");

        // The two lines of the second cue are joined by one space and sent as a single string. The
        // 13-character reply comes back on one line, so a cue need not keep its number of lines.
        QTest::newRow("two cues, a sentence over two lines")
            << kSubRip
            << u"1\n00:00:01,000 --> 00:00:02,500\nBonjour.\n\n"
               "2\n00:00:03,000 --> 00:00:05,000\nÇa va ?\nTrès bien.\n"_s
            << QStringList{u"Bonjour."_s, u"Ça va ? Très bien."_s}
            << QStringList{u"Bonghjornu."_s, u"Cumu va ? Bè."_s}
            << u"1\n00:00:01,000 --> 00:00:02,500\nBonghjornu.\n\n"
               "2\n00:00:03,000 --> 00:00:05,000\nCumu va ? Bè.\n"_s;
        // The reply ends in a line feed of its own, which must not reach the file: the cue's line
        // ends in the CR LF found there. The byte-order mark is part of the text and does not hide
        // the number 1 behind it.
        QTest::newRow("CRLF and a byte-order mark kept")
            << kSubRip
            << u"\uFEFF1\r\n00:00:01,000 --> 00:00:02,000\r\nUne ligne\r\ndeux lignes\r\n\r\n"_s
            << QStringList{u"Une ligne deux lignes"_s} << QStringList{u"Una linea duie linee\n"_s}
            << u"\uFEFF1\r\n00:00:01,000 --> 00:00:02,000\r\nUna linea duie linee\r\n\r\n"_s;
        // Two carriage returns in a row are two line ends, the text line's and the blank line's,
        // so they still part the cues.
        QTest::newRow("lines ended by a carriage return alone")
            << kSubRip
            << u"1\r00:00:01,000 --> 00:00:04,000\rIl pleut\rencore.\r\r"
               "2\r00:00:05,000 --> 00:00:06,000\rFin\r"_s
            << QStringList{u"Il pleut encore."_s, u"Fin"_s}
            << QStringList{u"Piove torna."_s, u"Fine"_s}
            << u"1\r00:00:01,000 --> 00:00:04,000\rPiove torna.\r\r"
               "2\r00:00:05,000 --> 00:00:06,000\rFine\r"_s;
        // Here \r\r\n is one line end. If the extra \r counted as a line, a blank line would
        // follow the timecode and part the text from its cue.
        QTest::newRow("carriage returns doubled before each line feed")
            << kSubRip
            << u"1\r\r\n00:00:01,000 --> 00:00:04,000\r\r\nIl pleut\r\r\nencore.\r\r\n\r\r\n"
               "2\r\r\n00:00:05,000 --> 00:00:06,000\r\r\nFin\r\r\n"_s
            << QStringList{u"Il pleut encore."_s, u"Fin"_s}
            << QStringList{u"Piove torna."_s, u"Fine"_s}
            << u"1\r\r\n00:00:01,000 --> 00:00:04,000\r\r\nPiove torna.\r\r\n\r\r\n"
               "2\r\r\n00:00:05,000 --> 00:00:06,000\r\r\nFine\r\r\n"_s;
        // The "2" is followed by a timecode, so it opens the next cue and is not sent as text of
        // the first. The missing blank line is not added on writing.
        QTest::newRow("a blank line forgotten before a cue")
            << kSubRip
            << u"1\n00:00:01,000 --> 00:00:02,000\nOui\n2\n00:00:03,000 --> 00:00:04,000\nNon\n"_s
            << QStringList{u"Oui"_s, u"Non"_s} << QStringList{u"Iè"_s, u"Nò"_s}
            << u"1\n00:00:01,000 --> 00:00:02,000\nIè\n2\n00:00:03,000 --> 00:00:04,000\nNò\n"_s;
        // The reply has 54 characters and comes back as lines of 27 and 26, the space between them
        // replaced by the line end.
        QTest::newRow("a long reply broken again into two balanced lines")
            << kSubRip << u"1\n00:00:01,000 --> 00:00:09,000\nJe ne sais pas\nce que tu veux.\n"_s
            << QStringList{u"Je ne sais pas ce que tu veux."_s}
            << QStringList{u"Ùn sò micca ciò chì tù voli dì à a fine di stu ghjornu"_s}
            << u"1\n00:00:01,000 --> 00:00:09,000\nÙn sò micca ciò chì tù voli\n"
               "dì à a fine di stu ghjornu\n"_s;
        // A tag that opens on the first line and closes on the last is taken off before sending
        // and put round the whole reply.
        QTest::newRow("tag around the cue")
            << kSubRip << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Il pleut\nencore.</i>\n"_s
            << QStringList{u"Il pleut encore."_s} << QStringList{u"Piove torna."_s}
            << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Piove torna.</i>\n"_s;
        // Both lines carry the same tag, so they count as one sentence, and one pair of tags is
        // written where there were two.
        QTest::newRow("tag around each line")
            << kSubRip << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Il pleut</i>\n<i>encore.</i>\n"_s
            << QStringList{u"Il pleut encore."_s} << QStringList{u"Piove torna."_s}
            << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Piove torna.</i>\n"_s;
        // Different tags cannot be merged into one pair, so each line is sent alone and its reply
        // goes back between that line's own tags.
        QTest::newRow("lines of two tags go one by one")
            << kSubRip << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Il pleut</i>\n<b>encore.</b>\n"_s
            << QStringList{u"Il pleut"_s, u"encore."_s} << QStringList{u"Piove"_s, u"torna."_s}
            << u"1\n00:00:01,000 --> 00:00:02,000\n<i>Piove</i>\n<b>torna.</b>\n"_s;
        // A tagged line beside a bare one is also kept apart; joined, the italics would spread to
        // the second speaker or be lost.
        QTest::newRow("a voice off in italics, then one on screen")
            << kSubRip << u"1\n00:00:01,000 --> 00:00:03,000\n<i>Où es-tu ?</i>\nJe suis là.\n"_s
            << QStringList{u"Où es-tu ?"_s, u"Je suis là."_s}
            << QStringList{u"Induve sì ?"_s, u"Sò quì."_s}
            << u"1\n00:00:01,000 --> 00:00:03,000\n<i>Induve sì ?</i>\nSò quì.\n"_s;
        // The dash is held back from the text and put back with the spacing found after it: "- "
        // on the first line, "-" alone on the second.
        QTest::newRow("a dialogue, each line its own")
            << kSubRip << u"1\n00:00:01,000 --> 00:00:03,000\n- Tu viens ?\n-Non.\n"_s
            << QStringList{u"Tu viens ?"_s, u"Non."_s} << QStringList{u"Veni ?"_s, u"Nò."_s}
            << u"1\n00:00:01,000 --> 00:00:03,000\n- Veni ?\n-Nò.\n"_s;
        QTest::newRow("an override code kept out of the text")
            << kSubRip << u"1\n00:00:01,000 --> 00:00:02,000\n{\\an8}En haut\n"_s
            << QStringList{u"En haut"_s} << QStringList{u"In cima"_s}
            << u"1\n00:00:01,000 --> 00:00:02,000\n{\\an8}In cima\n"_s;
        // A tag around part of a line cannot be put back by position, since the words may change
        // order. It is sent with the text, and the reply says where it goes: here it moves to the
        // start.
        QTest::newRow("tag inside a line sent as it is")
            << kSubRip << u"1\n00:00:01,000 --> 00:00:02,000\nIl <b>pleut</b> encore.\n"_s
            << QStringList{u"Il <b>pleut</b> encore."_s} << QStringList{u"<b>Piove</b> torna."_s}
            << u"1\n00:00:01,000 --> 00:00:02,000\n<b>Piove</b> torna.\n"_s;
        // The full stop is accepted where SubRip has a comma, and is written back as found.
        QTest::newRow("timecodes with a full stop")
            << kSubRip << u"1\n00:00:01.000 --> 00:00:02.500\nBonjour.\n"_s
            << QStringList{u"Bonjour."_s} << QStringList{u"Bonghjornu."_s}
            << u"1\n00:00:01.000 --> 00:00:02.500\nBonghjornu.\n"_s;
        // The blank first line, the two blank lines between the cues and the missing last line end
        // all come back unchanged.
        QTest::newRow("no line end at the end, blank lines kept")
            << kSubRip
            << u"\n1\n00:00:01,000 --> 00:00:02,000\nFin\n\n\n"
               "2\n00:00:03,000 --> 00:00:04,000\nVraiment"_s
            << QStringList{u"Fin"_s, u"Vraiment"_s} << QStringList{u"Fine"_s, u"Daveru"_s}
            << u"\n1\n00:00:01,000 --> 00:00:02,000\nFine\n\n\n"
               "2\n00:00:03,000 --> 00:00:04,000\nDaveru"_s;
        // The file ends right after the timecode, so there is no following line to read. Nothing
        // is sent and the file is written back as it was.
        QTest::newRow("a timecode at the very end")
            << kSubRip << u"1\n00:00:01,000 --> 00:00:02,000"_s << QStringList{} << QStringList{}
            << u"1\n00:00:01,000 --> 00:00:02,000"_s;
        // The new line takes the end of the line it replaces, a line feed, and not the CR LF of
        // the timecode above it.
        QTest::newRow("each line keeps its own end")
            << kSubRip << u"1\n00:00:01,000 --> 00:00:02,000\r\nOui\n"_s << QStringList{u"Oui"_s}
            << QStringList{u"Iè"_s} << u"1\n00:00:01,000 --> 00:00:02,000\r\nIè\n"_s;
        QTest::newRow("a cue with no text")
            << kSubRip << u"1\n00:00:01,000 --> 00:00:02,000\n\n"_s << QStringList{}
            << QStringList{} << u"1\n00:00:01,000 --> 00:00:02,000\n\n"_s;
        // Only the two cues' texts are sent. References are decoded for sending and encoded again
        // on writing, so <quì> becomes &lt;quì&gt; and cannot be taken for a tag. The voice tag
        // has no closing tag, and none is added.
        QTest::newRow("WebVTT: header, note, style, region, settings, voice, references")
            << kWebVtt
            << u"WEBVTT - Un film\n\nNOTE Traduit de l'anglais\n\n"
               "STYLE\n::cue { color: yellow }\n\n"
               "REGION\nid:bas width:40%\n\n"
               "intro\n00:01.000 --> 00:04.000 align:start region:bas\n"
               "<v Roger>Tom &amp; Jerry\nsont là&nbsp;!\n\n"
               "00:05.000 --> 00:07.000\n<i>Entre &lt;ici&gt;</i>\n"_s
            << QStringList{u"Tom & Jerry sont là\u00a0!"_s, u"Entre <ici>"_s}
            << QStringList{u"Tom & Jerry sò quì\u00a0!"_s, u"Entre <quì>"_s}
            << u"WEBVTT - Un film\n\nNOTE Traduit de l'anglais\n\n"
               "STYLE\n::cue { color: yellow }\n\n"
               "REGION\nid:bas width:40%\n\n"
               "intro\n00:01.000 --> 00:04.000 align:start region:bas\n"
               "<v Roger>Tom &amp; Jerry sò quì&nbsp;!\n\n"
               "00:05.000 --> 00:07.000\n<i>Entre &lt;quì&gt;</i>\n"_s;
        // "- &nbsp;" decodes to a dash and a no-break space, which leaves nothing to translate.
        // The line stays in the file with its reference as written, while its neighbours are sent.
        QTest::newRow("WebVTT: a line blank once decoded is not sent")
            << kWebVtt
            << u"WEBVTT\n\n00:01.000 --> 00:04.000\n- &nbsp;\n- Oui\n- Non\n\n"
               "00:05.000 --> 00:06.000\n&nbsp;\n"_s
            << QStringList{u"Oui"_s, u"Non"_s} << QStringList{u"Iè"_s, u"Nò"_s}
            << u"WEBVTT\n\n00:01.000 --> 00:04.000\n- &nbsp;\n- Iè\n- Nò\n\n"
               "00:05.000 --> 00:06.000\n&nbsp;\n"_s;
        // An inline timestamp stands between two words, and a reply has no known place for it.
        // That cue is not sent and is written unchanged; the next one is translated as usual.
        QTest::newRow("WebVTT: a cue with inline timestamps stays French")
            << kWebVtt
            << u"WEBVTT\n\n00:01.000 --> 00:04.000\nUn <00:02.000>deux\n\n"
               "00:05.000 --> 00:06.000\n<c.loud>Trois</c>\n"_s
            << QStringList{u"Trois"_s} << QStringList{u"Trè"_s}
            << u"WEBVTT\n\n00:01.000 --> 00:04.000\nUn <00:02.000>deux\n\n"
               "00:05.000 --> 00:06.000\n<c.loud>Trè</c>\n"_s;
    }
    void cues() {
        QFETCH(int, markup);
        QFETCH(QString, file);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, replies);
        QFETCH(QString, written);
        const Result<Subtitles> subtitles = Subtitles::read(file, SubtitleMarkup(markup));
        // The message is asked for only when reading failed, as QVERIFY2 may evaluate its second
        // argument on success too.
        QVERIFY2(subtitles, qPrintable(subtitles ? QString() : subtitles.message()));
        QCOMPARE(subtitles->texts(), sent);
        Translations translations;
        // sent[i] pairs with replies[i], so a row needs as many replies as strings sent; with
        // fewer, this would read past the end of the list.
        for (qsizetype i = 0; i < sent.size(); ++i)
            translations.insert(sent[i], replies[i]);
        std::vector<Failure> problems;
        // Comparing with a filled optional makes a refusal to write fail here as well, without
        // dereferencing an empty one.
        QCOMPARE(subtitles->write(translations, problems), std::optional<QString>(written));
        QVERIFY(problems.empty());
    }

    // The map lacks "Non", and write() then returns nothing at all, not a file with one cue still
    // in French. whereIs() leads from a sent string back to the number and start time of its cue.
    void cueWithoutTranslationWritesNothing() {
        const Result<Subtitles> subtitles =
            Subtitles::read(u"1\n00:00:01,000 --> 00:00:02,000\nOui\n\n"
                            "2\n00:00:02,000 --> 00:00:03,000\nNon\n"_s,
                            SubtitleMarkup::SubRip);
        QVERIFY(subtitles);
        QCOMPARE(subtitles->whereIs(u"Non"_s), u"cue 2 at 00:00:02,000"_s);
        std::vector<Failure> problems;
        QCOMPARE(subtitles->write({{u"Oui"_s, u"Iè"_s}}, problems), std::nullopt);
    }

    // A cue whose translation is too long for its lines, or too fast to read
    // in its time, is named with its number and time; it is written all the
    // same.
    void hardToRead_data() {
        QTest::addColumn<QString>("cue");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("lineLength");
        QTest::addColumn<QString>("problem"); // empty: none
        // 18 characters over 3 seconds are 6 a second, under the limit of 20 that hardToRead()
        // sets.
        QTest::newRow("fits") << u"00:00:01,000 --> 00:00:04,000\nBonjour à tous"_s
                              << u"Bonghjornu à tutti"_s << 42 << QString();
        // The reply has 68 characters, and two lines of 20 hold 40. Shown for 19 seconds it is
        // slow enough to read, so length is the only problem.
        QTest::newRow("too long for two lines")
            << u"00:00:01,000 --> 00:00:20,000\nBonjour"_s
            << u"Una frasa longa assai chì ùn pò stà in duie linee di vinti caratteri"_s << 20
            << u"cue 1 at 00:00:01,000: "_s;
        // The same 18 characters in half a second make 36 a second, over the limit of 20, though
        // they fit on one line of 42.
        QTest::newRow("too fast") << u"00:00:01,000 --> 00:00:01,500\nBonjour à tous"_s
                                  << u"Bonghjornu à tutti"_s << 42 << u"cue 1 at 00:00:01,000: "_s;
    }
    void hardToRead() {
        QFETCH(QString, cue);
        QFETCH(QString, reply);
        QFETCH(int, lineLength);
        QFETCH(QString, problem);
        // A row holds just the timecode and the text; the number and the last line end are added
        // here, hence "cue 1" in the expected problems.
        const Result<Subtitles> subtitles =
            Subtitles::read(u"1\n"_s + cue + u'\n', SubtitleMarkup::SubRip,
                            {.lineLength = lineLength, .maxCps = 20});
        QVERIFY(subtitles);
        std::vector<Failure> problems;
        const std::optional<QString> written =
            subtitles->write({{subtitles->texts().front(), reply}}, problems);
        QVERIFY(written);
        // A cue at fault is reported once, and the check on `written` above shows that the file is
        // produced regardless.
        QCOMPARE(problems.size(), size_t(problem.isEmpty() ? 0 : 1));
        if (!problem.isEmpty())
            QVERIFY2(problems.front().message.startsWith(problem),
                     qPrintable(problems.front().message));
    }

    // A cue that cannot be sent is no reading error: it is absent from texts() and listed by
    // leftInFrench(). The place is named by the identifier line "un", since this cue has no
    // number.
    void leftInFrench() {
        const Result<Subtitles> subtitles =
            Subtitles::read(u"WEBVTT\n\nun\n00:01.000 --> 00:04.000\nUn <00:02.000>deux\n"_s,
                            SubtitleMarkup::WebVtt);
        QVERIFY(subtitles);
        QCOMPARE(subtitles->texts(), QStringList());
        QCOMPARE(subtitles->leftInFrench().size(), 1);
        QVERIFY2(
            subtitles->leftInFrench().front().startsWith(u"cue un at 00:01.000: left in French"_s),
            qPrintable(subtitles->leftInFrench().front()));
    }

    void malformed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("no timecode") << u"1\nBonjour\n"_s << u"line 2:"_s;
        QTest::newRow("second cue without timecode")
            << u"1\n00:00:01,000 --> 00:00:02,000\nOui\n\n2\n00:00:02 -> 00:00:03\nNon\n"_s
            << u"line 6:"_s;
        // No line here looks like a cue, so the message is about the whole file and gives no line
        // number.
        QTest::newRow("text but no cue") << u"Bonjour\n"_s << u"it holds text but no cue"_s;
    }
    void malformed() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const Result<Subtitles> subtitles = Subtitles::read(file, SubtitleMarkup::SubRip);
        QVERIFY(!subtitles);
        QVERIFY2(subtitles.message().startsWith(message), qPrintable(subtitles.message()));
    }

    // A file in UTF-16 is read with its byte-order mark, to be written back in
    // UTF-16 of the same order.
    void utf16_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("charset");
        const QString text = u"1\r\n00:00:01,000 --> 00:00:02,000\r\nÇa va\r\n"_s;
        QByteArray little("\xFF\xFE"), big("\xFE\xFF");
        // Each UTF-16 unit is split by hand, so the expected bytes do not depend on Qt's own
        // encoder: Ç, U+00C7, gives C7 00 and 00 C7. Appending single chars also keeps the zero
        // bytes, at which a C string would end.
        for (const QChar c : text) {
            little += char(c.unicode() & 0xFF);
            little += char(c.unicode() >> 8);
            big += char(c.unicode() >> 8);
            big += char(c.unicode() & 0xFF);
        }
        QTest::newRow("little-endian") << little << QByteArray("UTF-16LE");
        QTest::newRow("big-endian") << big << QByteArray("UTF-16BE");
    }
    void utf16() {
        QFETCH(QByteArray, bytes);
        // UTF-8 is passed as the charset although the bytes are UTF-16: the byte-order mark must
        // win over it.
        const Result<SubtitleText> read = subtitleText(bytes, "UTF-8", u"film.srt"_s);
        QVERIFY2(read, qPrintable(read ? QString() : read.message()));
        // The mark stays in the text as its first character.
        QCOMPARE(read->text, u"\uFEFF1\r\n00:00:01,000 --> 00:00:02,000\r\nÇa va\r\n"_s);
        QTEST(read->charset, "charset");
    }
};

QTEST_GUILESS_MAIN(TestSubtitles)
#include "tst_subtitles.moc"
