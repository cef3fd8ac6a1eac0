// SPDX-License-Identifier: GPL-3.0-or-later
// What each translate button sends, decided without a window or a server.
#include "service/translation.h"
#include "service/translation_request.h"

#include <QTest>

using namespace velunio;

namespace {

// The two routes get different URLs and client keys, so a request that mixes them up fails its
// row. Both keys begin with '#', which has to reach the form body as %23.
[[nodiscard]] ServiceSettings testSettings() {
    ServiceSettings settings;
    settings.sApiUrl = QStringLiteral("https://direct.test/api/translate");
    settings.sApiClientKey = QStringLiteral("#DESKTOP-318");
    settings.sRapidapiUrl = QStringLiteral("https://market.test");
    settings.sRapidapiClientKey = QStringLiteral("#DSK-GATEWAYS");
    return settings;
}

// Turns a list into a callable that hands each part, in order, to the taker it is given. The list
// is captured by value, so the callable does not depend on how long the caller's list lives.
[[nodiscard]] PieceSource pieces(const QStringList& parts) {
    return [parts](const auto& take) {
        for (const QString& part : parts)
            take(part);
    };
}

} // namespace

class TestTranslationRequest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void buildsRequest_data();
    void buildsRequest();
    void refusesKey_data();
    void refusesKey();
    void errorLine();
    void serviceWords_data();
    void serviceWords();
};

// In the expected bodies the text is form-encoded UTF-8 with a line feed added, so a space is '+'
// and the end is %0A. The variety is sent as a code: index 0 is CIS, 1 is SAR and 2 is TAR.
void TestTranslationRequest::buildsRequest_data() {
    QTest::addColumn<bool>("marketplace");
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<int>("targetIndex");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("header");

    QTest::newRow("marketplace, accented word")
        << true << QStringList{u"à bientôt"_qs} << 1 << "user-key"
        << "https://market.test"
        << QByteArray("s=%C3%A0+bient%C3%B4t%0A&sSource=FRE&sTarget=SAR&sApikey=%23DSK-GATEWAYS")
        << QByteArray("user-key");
    // A key is given here all the same, so the row shows that this route leaves it out. Its last
    // column is not compared; buildsRequest() checks that there is no header instead.
    QTest::newRow("direct route sends no key header")
        << false << QStringList{u"oui"_qs} << 0 << "user-key"
        << "https://direct.test/api/translate"
        << QByteArray("s=oui%0A&sSource=FRE&sTarget=CIS&sApikey=%23DESKTOP-318") << QByteArray();
    QTest::newRow("empty source is one line feed")
        << true << QStringList{QString()} << 2 << "k"
        << "https://market.test"
        << QByteArray("s=%0A&sSource=FRE&sTarget=TAR&sApikey=%23DSK-GATEWAYS") << QByteArray("k");
    QTest::newRow("no selection sends the last variety")
        << true << QStringList{u"a"_qs} << -1 << "k"
        << "https://market.test"
        << QByteArray("s=a%0A&sSource=FRE&sTarget=TAR&sApikey=%23DSK-GATEWAYS") << QByteArray("k");
    QTest::newRow("empty key is still sent")
        << true << QStringList{u"a"_qs} << 0 << ""
        << "https://market.test"
        << QByteArray("s=a%0A&sSource=FRE&sTarget=CIS&sApikey=%23DSK-GATEWAYS") << QByteArray("");
    // U+1F600 is D83D DE00 in UTF-16, and the two halves arrive in separate pieces. They must come
    // out as one character, F0 9F 98 80; converting each piece by itself would lose it.
    QTest::newRow("pieces split a surrogate pair")
        << false << QStringList{u"x\xD83D"_qs, u"\xDE00y"_qs} << 0 << ""
        << "https://direct.test/api/translate"
        << QByteArray("s=x%F0%9F%98%80y%0A&sSource=FRE&sTarget=CIS&sApikey=%23DESKTOP-318")
        << QByteArray();
}

void TestTranslationRequest::buildsRequest() {
    QFETCH(bool, marketplace);
    QFETCH(QStringList, source);
    QFETCH(int, targetIndex);
    QFETCH(QString, key);
    QFETCH(QString, url);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, header);

    const Result<PostRequest> request =
        translationRequest(marketplace ? Route::Marketplace : Route::Direct, pieces(source),
                           targetIndex, key, testSettings());
    // QVERIFY leaves the function on failure, so the request is dereferenced below only if there
    // is one.
    QVERIFY(request.ok());
    QCOMPARE(request->url, QUrl(url));
    QCOMPARE(request->body, body);
    if (marketplace) {
        QCOMPARE(request->originHeaderName, QByteArray("X-Rapidapi-Key"));
        QVERIFY(request->originHeaderValue);
        // QCOMPARE takes a null QByteArray and an empty one as equal, so this check is what tells
        // them apart in the row with the empty key.
        QVERIFY(!request->originHeaderValue->isNull());
        QCOMPARE(*request->originHeaderValue, header);
    } else {
        QVERIFY(request->originHeaderName.isEmpty());
        QVERIFY(!request->originHeaderValue);
    }
}

void TestTranslationRequest::refusesKey_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("leading space") << " SECRET-KEY-4711";
    QTest::newRow("line break") << "SECRET\nKEY-4711";
    QTest::newRow("outside ISO-8859-1") << "SECRET-KEY-\u20AC";
}

void TestTranslationRequest::refusesKey() {
    QFETCH(QString, key);
    const Result<PostRequest> request =
        translationRequest(Route::Marketplace, pieces({u"a"_qs}), 0, key, testSettings());
    QVERIFY(!request.ok());
    QVERIFY2(request.message().startsWith(u"not sent: the marketplace key "),
             qPrintable(request.message()));
    // Every key in the table holds the word SECRET, so finding it here would mean that the refusal
    // quotes the key.
    QVERIFY2(!request.message().contains(u"SECRET"), qPrintable(request.message()));
}

void TestTranslationRequest::errorLine() {
    // The qualifier is needed: inside this class the plain name finds the test slot, not the free
    // function.
    QCOMPARE(velunio::errorLine(403),
             QStringLiteral("Error: API POST request unsuccessful, status code: 403"));
}

// What a refusal quotes of the service: one line, whatever its body holds.
void TestTranslationRequest::serviceWords_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("words");
    const QByteArray text = "text/plain; charset=utf-8";
    const QByteArray json = "application/json";
    QTest::newRow("plain text") << text << QByteArray("Forbidden") << u"Forbidden"_qs;
    QTest::newRow("JSON message") << json
                                  << QByteArray(
                                         R"({"message":"You are not subscribed to this API."})")
                                  << u"You are not subscribed to this API."_qs;
    QTest::newRow("JSON message with control characters")
        << json << QByteArray(R"({"message":"Invalid\u001b[2J key\r\nnow\u202e!"})")
        << u"Invalid [2J key now !"_qs;
    QTest::newRow("JSON without a string message, whole")
        << json << QByteArray(R"({"message":42})") << uR"({"message":42})"_qs;
    QTest::newRow("JSON array, whole")
        << json << QByteArray(R"(["message"])") << uR"(["message"])"_qs;
    // The literal is split because a hex escape runs on as far as it can: \xE9e would be read as
    // one escape.
    QTest::newRow("Latin-1, read as such") << QByteArray("text/plain; charset=iso-8859-1")
                                           << QByteArray("Cl\xE9 refus\xE9"
                                                         "e")
                                           << u"Clé refusée"_qs;
    QTest::newRow("empty") << text << QByteArray() << QString();
    // 199 letters and the ellipsis make 200, so the mark counts towards the limit.
    QTest::newRow("cut to 200") << text << QByteArray(250, 'a')
                                << QString(199, u'a') + QChar(0x2026);
    QTest::newRow("exactly 200") << text << QByteArray(200, 'a') << QString(200, u'a');
    // Each four-byte sequence is one character of two UTF-16 units, so the text has 198 + 4 = 202
    // and must be cut. Keeping 199 units would end on half a pair, so the cut steps back to 198.
    QTest::newRow("not half a character")
        << text << QByteArray(198, 'a') + QByteArray("\xF0\x9F\x94\x91\xF0\x9F\x94\x91")
        << QString(198, u'a') + QChar(0x2026);
}

void TestTranslationRequest::serviceWords() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    TranslationReply reply;
    reply.status = 403;
    reply.contentType = contentType;
    reply.body = body;
    QTEST(reply.serviceWords(), "words");
}

// No application object is made, so nothing tested here may need one.
QTEST_APPLESS_MAIN(TestTranslationRequest)
#include "tst_translation_request.moc"
