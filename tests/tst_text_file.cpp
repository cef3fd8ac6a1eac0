// SPDX-License-Identifier: GPL-3.0-or-later
// Text files in and out: encodings, byte-order marks and line ends.
#include "text/text_file.h"

#include "tests/support/joined_text.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

#include <clocale>

using namespace velunio;
using velunio::test::joined;

namespace {

// A file's bytes, and whether they went in the charset of its style.
struct FileBytes {
    QByteArray bytes;
    // False when the text did not fit the style's charset and went out in UTF-8 instead. A lone
    // surrogate makes it false even where the style's charset is UTF-8.
    bool inCharset = true;
};

// `text` as Save to file writes it, handed over in pieces of `pieceSize`
// characters.
[[nodiscard]] FileBytes textFileBytes(const QString& text, const TextFileStyle& style,
                                      qsizetype pieceSize = 1 << 20) {
    // The bytes are gathered through two callbacks: one appends each block, the other empties what
    // has been gathered. A text that turns out not to fit is encoded again from its start, so
    // without the emptying the bytes of the abandoned attempt would stand before the UTF-8 ones.
    FileBytes file;
    const WrittenIn writtenIn = encodeTextFile(
        [&](const auto& take) {
            // Five characters in pieces of 3 go out as 3 and then 2. An empty text hands over no
            // piece at all. `pieceSize` must be above zero, or the loop would not advance.
            for (qsizetype at = 0; at < text.size(); at += pieceSize)
                take(QStringView(text).sliced(at, std::min(pieceSize, text.size() - at)));
        },
        style, [&file](QByteArrayView bytes) { file.bytes += bytes; },
        [&file] { file.bytes.clear(); });
    file.inCharset = writtenIn == WrittenIn::StyleCharset;
    return file;
}

// The text of a file's bytes as Load to source reads it; none when no
// encoding fits.
[[nodiscard]] std::optional<QString> textFromFileBytes(const QByteArray& bytes,
                                                       const QByteArray& charset,
                                                       qsizetype pieceBytes = 1 << 20) {
    // Reading takes two steps: choose a charset from the bytes, then decode with that choice
    // rather than with `charset`, which is just the default. Both steps can refuse, and either
    // refusal comes back as no text; an empty file gives an empty text instead.
    const std::optional<TextFileSource> source = textFileSource(bytes, charset);
    if (!source)
        return std::nullopt;
    return joined(TextPieces(source->bytes, source->charset, InvalidBytes::Stop, pieceBytes));
}

// The curly apostrophe, the dash and the œ exist in windows-1252 but not in ISO-8859-1, so the
// rows using this text also fail if the bytes are taken for Latin-1.
const QString kFrench = QStringLiteral("Élève à l’école, ça coûte cher — une œuvre « très » "
                                       "réussie.\nLes enfants déjeunent à midi.\n");

// kFrench as a Windows editor in Western Europe writes it.
const QByteArray kFrenchWindows1252 = QByteArray("\xC9l\xE8ve \xE0 l\x92\xE9"
                                                 "cole, \xE7"
                                                 "a co\xFBte cher \x97 une \x9Cuvre \xAB tr\xE8s "
                                                 "\xBB r\xE9ussie.\nLes enfants d\xE9jeunent \xE0 "
                                                 "midi.\n");

// U+FEFF encoded in UTF-8.
const QByteArray kUtf8Mark("\xEF\xBB\xBF");

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in `_data` adds. The
// fetched names and types must match the columns declared there.
class TestTextFile : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void reads_data();
    void reads();
    void readsNothingWhenNoEncodingFits_data();
    void readsNothingWhenNoEncodingFits();
    void utf8OnlyWhenTheDecoderTakesEveryByte();
    void utf8EncodedAsIcuEncodesIt();
    void writes_data();
    void writes();
    void readsBackWhatItWrites_data();
    void readsBackWhatItWrites();
    void platformStyleInAsciiLocales_data();
    void platformStyleInAsciiLocales();
};

// `charset` is the default handed to the reader, not necessarily the encoding of `bytes`: several
// rows differ on purpose. In `text` each line end, whatever its form in the file, is a single line
// feed.
void TestTextFile::reads_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("text");
    const QByteArray utf8("UTF-8");
    QTest::newRow("empty") << QByteArray() << utf8 << QString();
    QTest::newRow("line feeds") << QByteArray("un\ndeux\n") << utf8 << QStringLiteral("un\ndeux\n");
    QTest::newRow("CR LF") << QByteArray("un\r\ndeux\r\n") << utf8 << QStringLiteral("un\ndeux\n");
    QTest::newRow("lone CR") << QByteArray("un\rdeux\r") << utf8 << QStringLiteral("un\ndeux\n");
    // The first CR stands alone and the second pairs with the LF, so this makes two line ends, not
    // three.
    QTest::newRow("CR before CR LF")
        << QByteArray("un\r\r\ndeux") << utf8 << QStringLiteral("un\n\ndeux");
    QTest::newRow("LF CR is two line ends")
        << QByteArray("un\n\rdeux") << utf8 << QStringLiteral("un\n\ndeux");
    QTest::newRow("UTF-8 keeps no-break spaces") << QStringLiteral("Où est-il\u00A0?\n").toUtf8()
                                                 << utf8 << QStringLiteral("Où est-il\u00A0?\n");
    QTest::newRow("UTF-8 mark dropped")
        << kUtf8Mark + QStringLiteral("Été\n").toUtf8() << utf8 << QStringLiteral("Été\n");
    // The expected result is an empty text, not a refusal: `reads` first checks that there is a
    // text.
    QTest::newRow("UTF-8 mark alone") << kUtf8Mark << utf8 << QString();
    // Decoded as windows-1252, the three bytes of the mark would be visible characters at the head
    // of the text.
    QTest::newRow("UTF-8 mark wins over the default")
        << kUtf8Mark + QStringLiteral("Été\r\n").toUtf8() << QByteArray("windows-1252")
        << QStringLiteral("Été\n");
    // The first byte, 0xC9, opens a two-byte sequence in UTF-8, but the letter l follows it where
    // a continuation byte from 0x80 to 0xBF is needed. The UTF-8 default therefore cannot hold,
    // and windows-1252 has to be found from the bytes.
    QTest::newRow("windows-1252 under a UTF-8 default") << kFrenchWindows1252 << utf8 << kFrench;
    // `replace` changes the array it is called on, hence the copy of the constant.
    QTest::newRow("windows-1252 with CR LF under a UTF-8 default")
        << QByteArray(kFrenchWindows1252).replace("\n", "\r\n") << utf8 << kFrench;
    QTest::newRow("UTF-16 with its mark under a UTF-8 default")
        << QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(kFrench))
        << utf8 << kFrench;
    QTest::newRow("default windows-1252")
        << QByteArray("\x9C"
                      "uvre\r\n")
        << QByteArray("windows-1252") << QStringLiteral("œuvre\n");
    // 0xA4 is the euro sign in ISO-8859-15 but the general currency sign in ISO-8859-1 and
    // windows-1252, so this row shows that the default given is the charset used.
    QTest::newRow("default ISO-8859-15")
        << QByteArray("5 \xA4") << QByteArray("ISO-8859-15") << QStringLiteral("5 €");
}

void TestTextFile::reads() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, charset);
    QFETCH(QString, text);
    // The first read takes the file in one piece, being far shorter than the default piece size;
    // the loop below must then give the same text from small pieces.
    const std::optional<QString> read = textFromFileBytes(bytes, charset);
    QVERIFY(read);
    QCOMPARE(*read, text);

    // Pieces this small split characters and CR LF pairs between them.
    for (const qsizetype pieceBytes : {1, 2, 3, 7})
        QCOMPARE(textFromFileBytes(bytes, charset, pieceBytes), std::optional<QString>(text));
}

void TestTextFile::readsNothingWhenNoEncodingFits_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The length is given because the bytes contain a zero, at which a constructor that measures
    // the string would stop. The 0xFF 0xFE pair is in the middle, where it is not a byte-order
    // mark.
    QTest::newRow("bytes that no charset defines") << QByteArray("\x81\x8D\x8F\x90\x9D\xFF\xFE\x00"
                                                                 "\x01",
                                                                 9);
    // 0xC3 needs a continuation byte after it and 0x28 is none. The mark has already settled on
    // UTF-8, so no other charset may be tried. The literal is split before "abc" because a hex
    // escape takes in every hex digit that follows it.
    QTest::newRow("UTF-8 mark before bytes invalid in UTF-8") << kUtf8Mark + "\xC3\x28"
                                                                             "abc";
}

void TestTextFile::readsNothingWhenNoEncodingFits() {
    QFETCH(QByteArray, bytes);
    QCOMPARE(textFromFileBytes(bytes, "UTF-8"), std::nullopt);

    // Read in pieces regardless, they stop at the first invalid sequence.
    QCOMPARE(joined(TextPieces(bytes, "UTF-8", InvalidBytes::Stop, 2)), std::nullopt);
}

// Checks the choice of charset against the decoder itself: UTF-8 must be chosen exactly when
// decoding the same bytes as UTF-8 meets no invalid sequence.
void TestTextFile::utf8OnlyWhenTheDecoderTakesEveryByte() {
    // Bytes near UTF-8: ASCII, continuation bytes and lead bytes of every
    // length, so that overlong forms, surrogates and cut sequences all come.
    QRandomGenerator random(11);
    // The generator has a fixed seed, so a failing round comes again on the next run.
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 7, enough for a four-byte sequence with neighbours, and the empty
        // file is among them. The loop below sets each byte left uninitialized here.
        QByteArray bytes(qsizetype(random.bounded(8)), Qt::Uninitialized);
        for (char& c : bytes) {
            // Kind 0 gives 0x00 to 0x7F, kind 1 gives 0x80 to 0xBF, and kind 2 gives 0x80 to 0xFF,
            // which adds the lead bytes and those that UTF-8 does not use.
            const quint32 kind = random.bounded(3);
            c = char(kind == 0 ? random.bounded(0x80)
                               : 0x80 + random.bounded(kind == 1 ? 0x40 : 0x80));
        }
        const std::optional<TextFileSource> source = textFileSource(bytes, "UTF-8");
        // Pieces of 3 bytes cut any four-byte sequence, so the decoder must carry its state from
        // one piece to the next.
        const auto decoded = joined(TextPieces(bytes, "UTF-8", InvalidBytes::Stop, 3));
        QCOMPARE(source && source->charset == "UTF-8", decoded.has_value());
        // Qt decodes UTF-8 where it can; ICU, under another of its names, must agree.
        QCOMPARE(decoded, joined(TextPieces(bytes, "ibm-1208", InvalidBytes::Stop, 3)));
    }
}

// Qt encodes UTF-8 where it can; ICU, under another of its names, must write
// the same bytes and refuse the same texts (those with lone surrogates).
void TestTextFile::utf8EncodedAsIcuEncodesIt() {
    // 0xD83D is a high surrogate, 0xDE00 and 0xDC00 are low ones. Drawn at random, they form
    // pairs, as 0xD83D 0xDE00 for U+1F600, or stand alone and make the text unfit. 0xFEFF is in
    // the set as a character of the text that looks like a mark.
    const char16_t units[] = {u'a', u'\n', 0xE9, 0x20AC, 0xD83D, 0xDE00, 0xDC00, u'\r', 0xFEFF};
    QRandomGenerator random(12);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        for (int i = random.bounded(10); i > 0; --i)
            text += QChar(units[random.bounded(int(std::size(units)))]);
        // The cut runs from 0 to the full length, so either piece may be empty and a surrogate
        // pair may be parted.
        const qsizetype cut = random.bounded(int(text.size()) + 1);
        // The source must give the same text each time it is called: every round encodes it at
        // least four times, with two charsets and two kinds of line end.
        const PieceSource pieces = [&](const auto& take) {
            take(QStringView(text).first(cut));
            take(QStringView(text).sliced(cut));
        };
        for (const bool crlf : {false, true}) {
            const auto encode = [&](const char* charset) {
                QByteArray bytes;
                const WrittenIn writtenIn = encodeTextFile(
                    pieces, {charset, crlf, true}, [&](QByteArrayView b) { bytes += b; },
                    [&] { bytes.clear(); });
                // Pairing the outcome with the bytes makes one comparison cover both whether the
                // text was refused and what was written.
                return std::pair(writtenIn == WrittenIn::StyleCharset, bytes);
            };
            QCOMPARE(encode("UTF-8"), encode("ibm-1208"));
        }
    }
}

// `utf8Mark` asks for a mark on the UTF-8 fallback: the windows-1252 row sets it and still expects
// none, since its text fits.
void TestTextFile::writes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<bool>("crlf");
    QTest::addColumn<bool>("utf8Mark");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("inCharset");
    const QByteArray utf8("UTF-8");
    // The Ω is in neither ISO-8859-15 nor windows-1252, so this text is unfit for both charsets it
    // is paired with below.
    const QString unfit = QStringLiteral("Ω — a traduzzione");
    QTest::newRow("empty") << QString() << utf8 << false << false << QByteArray() << true;
    QTest::newRow("nothing appended")
        << QStringLiteral("un\ndeux") << utf8 << false << false << QByteArray("un\ndeux") << true;
    QTest::newRow("UTF-8") << QStringLiteral("Sì, ghjè\u00A0!\n") << utf8 << false << false
                           << QStringLiteral("Sì, ghjè\u00A0!\n").toUtf8() << true;
    QTest::newRow("CR LF line ends") << QStringLiteral("un\ndeux\n\n") << utf8 << true << false
                                     << QByteArray("un\r\ndeux\r\n\r\n") << true;
    QTest::newRow("windows-1252") << QStringLiteral("œuvre — « oui »") << QByteArray("windows-1252")
                                  << true << true
                                  << QByteArray("\x9C"
                                                "uvre \x97 \xAB oui \xBB")
                                  << true;
    QTest::newRow("ISO-8859-15") << QStringLiteral("5 €") << QByteArray("ISO-8859-15") << false
                                 << false << QByteArray("5 \xA4") << true;
    // An encoder may put a question mark in place of a character it lacks. One that is in the text
    // itself must not be mistaken for such a substitute.
    QTest::newRow("question marks are the text's own")
        << QStringLiteral("?") << QByteArray("ISO-8859-1") << false << false << QByteArray("?")
        << true;
    QTest::newRow("unfit: UTF-8 instead, no mark")
        << unfit << QByteArray("ISO-8859-15") << false << false << unfit.toUtf8() << false;
    QTest::newRow("unfit: UTF-8 instead, with mark and CR LF")
        << unfit + u'\n' << QByteArray("windows-1252") << true << true
        << kUtf8Mark + unfit.toUtf8() + "\r\n"
        << false;
    QTest::newRow("unfit: œ is not Latin-1")
        << QStringLiteral("œuvre") << QByteArray("ISO-8859-1") << false << false
        << QStringLiteral("œuvre").toUtf8() << false;
    QTest::newRow("outside the BMP")
        << QStringLiteral("a\U0001F600b\U0001F600") << utf8 << false << false
        << QByteArray("a\xF0\x9F\x98\x80"
                      "b\xF0\x9F\x98\x80")
        << true;
    // The é fits windows-1252 as 0xE9 and the next character does not, so the output must start
    // afresh: the mark comes first and é becomes 0xC3 0xA9.
    QTest::newRow("unfit: outside the BMP, with mark")
        << QStringLiteral("é\U0001F600\n") << QByteArray("windows-1252") << true << true
        << QByteArray("\xEF\xBB\xBF\xC3\xA9\xF0\x9F\x98\x80\r\n") << false;
    // No encoding form holds a lone surrogate, so U+FFFD, 0xEF 0xBF 0xBD in UTF-8, takes its place
    // and the result is reported as not in the charset.
    QTest::newRow("unfit: a lone surrogate is no character")
        << QString(QChar(0xD800)) << utf8 << false << false << QByteArray("\xEF\xBF\xBD") << false;
}

void TestTextFile::writes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, charset);
    QFETCH(bool, crlf);
    QFETCH(bool, utf8Mark);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, inCharset);
    // Pieces this small split surrogate pairs between them.
    for (const qsizetype pieceSize : {qsizetype(1) << 20, qsizetype(1), qsizetype(3)}) {
        const FileBytes written = textFileBytes(text, {charset, crlf, utf8Mark}, pieceSize);
        QCOMPARE(written.bytes, bytes);
        QCOMPARE(written.inCharset, inCharset);
    }
}

void TestTextFile::readsBackWhatItWrites_data() {
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<bool>("crlf");
    QTest::addColumn<bool>("utf8Mark");
    QTest::addColumn<QString>("text");
    const QString corsican = QStringLiteral(
        "Ùn ci hè nunda di più bellu chè a lingua di a so mamma\u00A0!\nÀ dumane.\n");
    QTest::newRow("Unix, UTF-8") << QByteArray("UTF-8") << false << false << corsican;
    QTest::newRow("Windows, fits") << QByteArray("windows-1252") << true << true << corsican;
    QTest::newRow("Windows, falls back to UTF-8")
        << QByteArray("windows-1252") << true << true << corsican + QStringLiteral("Ω ≠ ∞\n");
    QTest::newRow("Unix ISO-8859-15, fits")
        << QByteArray("ISO-8859-15") << false << false << corsican + QStringLiteral("5 €\n");
}

void TestTextFile::readsBackWhatItWrites() {
    QFETCH(QByteArray, charset);
    QFETCH(bool, crlf);
    QFETCH(bool, utf8Mark);
    QFETCH(QString, text);
    const FileBytes written = textFileBytes(text, {charset, crlf, utf8Mark});
    // The file is read with the style's charset as default even when it was written in UTF-8
    // instead. In the fallback row it is the mark that tells the reader so.
    QCOMPARE(textFromFileBytes(written.bytes, charset), std::optional<QString>(text));
}

void TestTextFile::platformStyleInAsciiLocales_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("C") << QByteArray("C");
    QTest::newRow("POSIX") << QByteArray("POSIX");
    QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8");
}

void TestTextFile::platformStyleInAsciiLocales() {
    QFETCH(QByteArray, locale);
    // `setlocale` returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const QByteArray saved = std::setlocale(LC_CTYPE, nullptr);
    QVERIFY(std::setlocale(LC_CTYPE, locale.constData()));
    const TextFileStyle style = platformTextFileStyle();
    // The locale is restored before the checks, since a failing one returns at once and would
    // leave the changed locale to the tests after it.
    std::setlocale(LC_CTYPE, saved.constData());
    // The C and POSIX locales name ASCII as their charset; the style must be UTF-8 all the same.
    QCOMPARE(style.charset, QByteArray("UTF-8"));
    QVERIFY(!style.crlf);
    QVERIFY(!style.utf8Mark);
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_text_file.moc"
