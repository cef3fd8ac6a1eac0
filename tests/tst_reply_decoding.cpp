// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/reply_decoding.h"
#include "text/charset_detection.h"

#include "tests/support/joined_text.h"

#include <QRandomGenerator>
#include <QTest>

using namespace velunio;
using velunio::test::joined;

namespace {

// Gives nullopt when the bytes are not valid in the charset or its name is unknown; text decoded
// before the bad byte is not returned.
[[nodiscard]] std::optional<QString> decodeStrict(const QByteArray& bytes,
                                                  const QByteArray& charset) {
    return joined(TextPieces(bytes, charset, InvalidBytes::Stop));
}

// value() throws on an empty optional, so a lenient reading that gave up would fail the test
// instead of passing for an empty text.
[[nodiscard]] QString decodeLenient(const QByteArray& bytes, const QByteArray& charset) {
    return joined(TextPieces(bytes, charset, InvalidBytes::Replace)).value();
}

// French text in UTF-8, long enough for detection to be sure of it.
const QString kFrench = QStringLiteral(
    "Où êtes-vous allés cet été ? À la mer, près de l'île, où l'on mangeait des crêpes et "
    "des gâteaux. Les élèves étaient très contents de leur séjour à côté du château.");

// The text must hold Latin-1 characters only, since toLatin1() cannot keep others.
[[nodiscard]] QByteArray latin1(const QString& text) {
    return text.toLatin1();
}

} // namespace

// The tests follow a reply from its content type to its text: reading the charset parameter,
// choosing a charset by name, media type or detection, then decoding in pieces. The strict and
// lenient readings are first pinned down on chosen bytes, then checked against each other on
// random ones. No state is shared between tests.
class TestReplyDecoding : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void charsetParameter_data();
    void charsetParameter();
    void chosenCharset_data();
    void chosenCharset();
    void decodesBody_data();
    void decodesBody();
    void detectsCharset_data();
    void detectsCharset();
    void detectsAsciiAsUtf8();
    void strictDecoding_data();
    void strictDecoding();
    void strictRefuses_data();
    void strictRefuses();
    void randomBytesAgreeBetweenStrictAndLenient();
};

void TestReplyDecoding::charsetParameter_data() {
    QTest::addColumn<QByteArray>("contentType");
    // A separate column is needed because an empty value and an absent parameter both have an
    // empty charset here, yet the first must be reported as found.
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("charset");
    QTest::newRow("plain") << QByteArray("text/plain; charset=utf-8") << true
                           << QByteArray("utf-8");
    QTest::newRow("double quotes")
        << QByteArray("text/plain; charset=\"koi8-r\"") << true << QByteArray("koi8-r");
    QTest::newRow("single quotes")
        << QByteArray("text/plain; charset='latin1'") << true << QByteArray("latin1");
    QTest::newRow("name in capitals")
        << QByteArray("text/html;CHARSET=UTF-8") << true << QByteArray("UTF-8");
    // Spaces around the name, the equals sign and the value are dropped, but the case of the value
    // is kept, as the row above shows.
    QTest::newRow("spaces around")
        << QByteArray("text/plain ;  charset = cp1252 ") << true << QByteArray("cp1252");
    QTest::newRow("after another parameter")
        << QByteArray("text/plain; format=flowed; charset=utf-8") << true << QByteArray("utf-8");
    QTest::newRow("named twice: the last one")
        << QByteArray("text/plain; charset=latin1; charset=utf-8") << true << QByteArray("utf-8");
    // The difference from "absent" changes the text in the end: decodesBody_data() has
    // "text/plain; charset=" read as UTF-8, while plain "text/plain" is read as Latin-1.
    QTest::newRow("empty value") << QByteArray("text/plain; charset=") << true << QByteArray();
    QTest::newRow("absent") << QByteArray("text/plain; format=flowed") << false << QByteArray();
    QTest::newRow("no parameters") << QByteArray("application/json") << false << QByteArray();
    QTest::newRow("no content type") << QByteArray() << false << QByteArray();
    // The whole parameter name has to match; ending in "charset" is not enough.
    QTest::newRow("similar name") << QByteArray("text/plain; xcharset=utf-8") << false
                                  << QByteArray();
}

void TestReplyDecoding::charsetParameter() {
    QFETCH(QByteArray, contentType);
    QFETCH(bool, present);
    QFETCH(QByteArray, charset);
    // The qualified name is required: inside the class, charsetParameter alone finds the test
    // slot, which hides the free function.
    const std::optional<QByteArray> found = velunio::charsetParameter(contentType);
    // Presence is compared first, and a mismatch returns, so the optional is read below only when
    // it holds a value.
    QCOMPARE(found.has_value(), present);
    if (present)
        QCOMPARE(*found, charset);
}

void TestReplyDecoding::chosenCharset_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("charset");
    const QByteArray ascii = "Bonjour";
    // The rows show the order of choice. A named charset wins, then "text" in the media type gives
    // ISO-8859-1, then JSON gives UTF-8, and other types are left to detection from the body.
    QTest::newRow("named wins over the media type")
        << QByteArray("application/json; charset=latin1") << ascii << QByteArray("latin1");
    QTest::newRow("text without charset")
        << QByteArray("text/plain") << ascii << QByteArray("ISO-8859-1");
    // The match is on a substring: "context" contains "text", so this XML type gets the same
    // default as text/plain.
    QTest::newRow("text anywhere in the media type")
        << QByteArray("application/vnd.context+xml") << ascii << QByteArray("ISO-8859-1");
    QTest::newRow("json without charset")
        << QByteArray("application/json") << ascii << QByteArray("UTF-8");
    QTest::newRow("json with other parameters")
        << QByteArray("application/json; indent=2") << ascii << QByteArray("UTF-8");
    // The search for "text" minds capitals, unlike the one for the parameter name. "Text/Plain"
    // misses the Latin-1 default, and its ASCII body is detected as UTF-8.
    QTest::newRow("Text in capitals is detected")
        << QByteArray("Text/Plain") << ascii << QByteArray("UTF-8");
    QTest::newRow("other type, ASCII body")
        << QByteArray("application/octet-stream") << ascii << QByteArray("UTF-8");
    QTest::newRow("no content type, UTF-8 body")
        << QByteArray() << kFrench.toUtf8() << QByteArray("UTF-8");
}

void TestReplyDecoding::chosenCharset() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, charset);
    QCOMPARE(replyCharset(contentType, body), charset);
}

void TestReplyDecoding::decodesBody_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    const QString e = QStringLiteral("été");
    QTest::newRow("named charset")
        << QByteArray("text/plain; charset=iso-8859-1") << latin1(e) << e;
    QTest::newRow("quoted charset")
        << QByteArray("text/plain; charset=\"utf-8\"") << e.toUtf8() << e;
    QTest::newRow("alias utf8") << QByteArray("text/plain; charset=utf8") << e.toUtf8() << e;
    QTest::newRow("alias latin-1") << QByteArray("text/plain; charset=latin-1") << latin1(e) << e;
    // Bytes 80 and 9C are the euro sign and the oe ligature in windows-1252 but control characters
    // in ISO-8859-1, so this row fails if one is taken for the other.
    QTest::newRow("windows-1252 despite its ambiguous name")
        << QByteArray("text/plain; charset=windows-1252") << QByteArray("\x80 \x9c")
        << QStringLiteral("€ œ");
    QTest::newRow("alias cp1252") << QByteArray("text/plain; charset=cp1252") << QByteArray("\x80")
                                  << QStringLiteral("€");
    // The media type decides without a look at the body: each é is C3 A9 in UTF-8, and read as
    // Latin-1 those two bytes become Ã and ©.
    QTest::newRow("text without charset reads Latin-1")
        << QByteArray("text/plain") << e.toUtf8() << QStringLiteral("Ã©tÃ©");
    QTest::newRow("json without charset reads UTF-8")
        << QByteArray("application/json") << QByteArray("{\"t\":\"été\"}")
        << QStringLiteral("{\"t\":\"été\"}");
    QTest::newRow("no content type, UTF-8 detected") << QByteArray() << kFrench.toUtf8() << kFrench;
    QTest::newRow("no content type, Latin-1 detected")
        << QByteArray() << latin1(kFrench) << kFrench;
    QTest::newRow("other type, detected")
        << QByteArray("application/octet-stream") << kFrench.toUtf8() << kFrench;
    // A reply with an unknown charset name is still shown, read as UTF-8. The strict reading of
    // the same name gives nothing, as strictRefuses_data() shows.
    QTest::newRow("unknown charset reads UTF-8")
        << QByteArray("text/plain; charset=x-no-such-charset") << e.toUtf8() << e;
    QTest::newRow("empty charset reads UTF-8")
        << QByteArray("text/plain; charset=") << e.toUtf8() << e;
    // The literal is in two parts because b is a hexadecimal digit: written together, \xffb would
    // be read as one escape.
    QTest::newRow("invalid UTF-8 byte") << QByteArray("text/plain; charset=utf-8")
                                        << QByteArray("a\xff"
                                                      "b")
                                        << QStringLiteral("a\uFFFDb");
    // C3 waits for a second byte that does not come. The replacement character can be added only
    // when the end of the body is reached, so the decoder has to deal with what it still holds
    // there.
    QTest::newRow("UTF-8 cut short at the end") << QByteArray("text/plain; charset=utf-8")
                                                << QByteArray("a\xc3") << QStringLiteral("a\uFFFD");
    QTest::newRow("unknown charset, invalid bytes")
        << QByteArray("text/plain; charset=nonsense") << QByteArray("\xfe")
        << QStringLiteral("\uFFFD");
    // ISO-8859-3 assigns no character to A5, so even a charset of single bytes can meet invalid
    // input.
    QTest::newRow("byte undefined in a single-byte charset")
        << QByteArray("text/plain; charset=iso-8859-3")
        << QByteArray("a\xa5"
                      "b")
        << QStringLiteral("a\uFFFDb");
    // The length is given because the bytes contain zeros; without it QByteArray would stop at the
    // first one and hold just E9.
    QTest::newRow("two-byte charset") << QByteArray("text/plain; charset=utf-16le")
                                      << QByteArray("\xe9\x00t\x00\xe9\x00", 6) << e;
    QTest::newRow("empty body") << QByteArray("text/plain; charset=utf-8") << QByteArray()
                                << QString();
    QTest::newRow("empty body without content type") << QByteArray() << QByteArray() << QString();
    // The area takes CR LF, CR and LF alike.
    QTest::newRow("line ends made line feeds")
        << QByteArray("text/plain; charset=utf-8") << QByteArray(" a\r\nb\rc\n ")
        << QStringLiteral(" a\nb\nc\n ");
}

void TestReplyDecoding::decodesBody() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QCOMPARE(joined(replyText(contentType, body)), std::optional<QString>(text));
    // Pieces this small split characters, invalid sequences and CR LF pairs.
    const QByteArray charset = replyCharset(contentType, body);
    // The result must not depend on where the body is cut. With pieces of one byte, the C3 and A9
    // of é arrive apart, and so do the CR and LF of one line end, which must still give a single
    // line feed. Both need state carried from one piece to the next.
    for (const qsizetype pieceBytes : {1, 2, 3})
        QCOMPARE(joined(TextPieces(body, charset, InvalidBytes::Replace, pieceBytes)),
                 std::optional<QString>(text));
}

void TestReplyDecoding::detectsCharset_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << kFrench.toUtf8() << kFrench;
    QTest::newRow("Latin-1") << latin1(kFrench) << kFrench;
    // Little text gives detection little to go on, so this row covers a far shorter sample than
    // kFrench.
    QTest::newRow("short Latin-1 sentence") << latin1(QStringLiteral("Où est la gare ? À côté."))
                                            << QStringLiteral("Où est la gare ? À côté.");
}

void TestReplyDecoding::detectsCharset() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const std::optional<QByteArray> charset = detectCharset(bytes);
    QVERIFY(charset);
    // The decoded text is compared and not the charset's name, since several charsets can read the
    // same bytes alike and any of them would do.
    QCOMPARE(decodeStrict(bytes, *charset), std::optional<QString>(text));
}

void TestReplyDecoding::detectsAsciiAsUtf8() {
    // ASCII bytes mean the same in UTF-8, so that is the name given. Empty input has nothing to
    // detect and gives no charset; a reply with an empty body still decodes, to an empty text.
    QCOMPARE(detectCharset("Bonjour, la mer est calme."), std::optional<QByteArray>("UTF-8"));
    QCOMPARE(detectCharset(""), std::nullopt);
}

void TestReplyDecoding::strictDecoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("\xc3\xa9t\xc3\xa9") << QByteArray("UTF-8")
                           << QStringLiteral("été");
    QTest::newRow("alias latin1") << QByteArray("\xe9") << QByteArray("latin1")
                                  << QStringLiteral("é");
    // Four bytes become one character that QString holds as two UTF-16 units, a surrogate pair.
    QTest::newRow("outside the BMP")
        << QByteArray("\xf0\x9f\x98\x80") << QByteArray("utf-8") << QStringLiteral("\U0001F600");
    QTest::newRow("empty") << QByteArray() << QByteArray("UTF-8") << QString();
    // The explicit length keeps the leading zero byte from ending the data. Byte 80 must become
    // U+0080 here, not the euro sign it stands for in windows-1252.
    QTest::newRow("every Latin-1 byte")
        << QByteArray("\x00\x7f\x80\xff", 4) << QByteArray("ISO-8859-1")
        << QString::fromLatin1("\x00\x7f\x80\xff", 4);
}

void TestReplyDecoding::strictDecoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, charset);
    QFETCH(QString, text);
    QCOMPARE(decodeStrict(bytes, charset), std::optional<QString>(text));
}

void TestReplyDecoding::strictRefuses_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("charset");
    QTest::newRow("invalid UTF-8") << QByteArray("a\xff") << QByteArray("UTF-8");
    QTest::newRow("UTF-8 cut short") << QByteArray("a\xc3") << QByteArray("UTF-8");
    // ED A0 80 has the shape of a three-byte sequence, but it would decode to U+D800, a surrogate,
    // which UTF-8 does not allow.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("UTF-8");
    QTest::newRow("undefined single byte") << QByteArray("\xa5") << QByteArray("ISO-8859-3");
    QTest::newRow("unknown charset") << QByteArray("abc") << QByteArray("x-no-such-charset");
    // Strict decoding does not fall back to UTF-8 for an empty name, although the bytes here are
    // plain ASCII.
    QTest::newRow("empty charset name") << QByteArray("abc") << QByteArray();
}

void TestReplyDecoding::strictRefuses() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, charset);
    QCOMPARE(decodeStrict(bytes, charset), std::nullopt);
}

void TestReplyDecoding::randomBytesAgreeBetweenStrictAndLenient() {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    // The charsets differ in how many bytes make a character: one in windows-1252 and KOI8-R, one
    // or two in Shift_JIS, two or four in UTF-16LE, and one to four in UTF-8. An odd length
    // therefore always leaves UTF-16LE with a byte over.
    const QByteArray charsets[] = {"UTF-8", "windows-1252", "Shift_JIS", "UTF-16LE", "KOI8-R"};
    for (int round = 0; round < 3000; ++round) {
        // bounded(24) gives 0 to 23, so empty input is among the cases. The bytes are
        // uninitialized until the loop below fills each one.
        QByteArray bytes(qsizetype(random.bounded(24)), Qt::Uninitialized);
        for (char& c : bytes)
            c = char(random.bounded(256));
        for (const QByteArray& charset : charsets) {
            const std::optional<QString> strict = decodeStrict(bytes, charset);
            const QString lenient = decodeLenient(bytes, charset);
            // The two modes may differ only on invalid input, where the lenient text must show a
            // replacement character. The reverse is not checked, because valid input can hold that
            // character itself: FD FF in UTF-16LE is U+FFFD.
            if (strict) {
                QCOMPARE(lenient, *strict);
            } else {
                QVERIFY2(lenient.contains(QChar(0xFFFD)), charset.constData());
            }
        }
        // Detection never fails on what it is given, whatever it finds.
        const std::optional<QString> shown = joined(replyText(QByteArray(), bytes));
        QVERIFY(shown);
        // No bytes may vanish without a trace: a body that is not empty has to give some text,
        // even if only replacement characters.
        QVERIFY(bytes.isEmpty() == shown->isEmpty());
    }
}

// These tests call plain functions and need no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestReplyDecoding)
#include "tst_reply_decoding.moc"
