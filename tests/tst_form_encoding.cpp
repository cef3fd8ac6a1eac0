// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/form_encoding.h"

#include <QRandomGenerator>
#include <QTest>

using namespace velunio;

class TestFormEncoding : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void encodesValue_data();
    void encodesValue();
    void keepsFieldsInOrder();
    void translationFormFields_data();
    void translationFormFields();
    void longTextEncodesLikeShortPieces();
    void randomTextsDecodeBack();
};

void TestFormEncoding::encodesValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("unreserved") << QStringLiteral("AZaz09-._~") << QByteArray("AZaz09-._~");
    QTest::newRow("space is plus") << QStringLiteral("a b") << QByteArray("a+b");
    QTest::newRow("accented letter and word")
        << QStringLiteral("à mot") << QByteArray("%C3%A0+mot");
    QTest::newRow("number sign") << QStringLiteral("#") << QByteArray("%23");
    QTest::newRow("line feed") << QStringLiteral("\n") << QByteArray("%0A");
    QTest::newRow("carriage return and tab") << QStringLiteral("\r\t") << QByteArray("%0D%09");
    QTest::newRow("form syntax") << QStringLiteral("+&=%") << QByteArray("%2B%26%3D%25");
    QTest::newRow("other ASCII punctuation")
        << QStringLiteral("*/!'()?") << QByteArray("%2A%2F%21%27%28%29%3F");
    QTest::newRow("upper-case hex") << QStringLiteral("\u00ff") << QByteArray("%C3%BF");
    QTest::newRow("outside the BMP") << QStringLiteral("\U0001F600") << QByteArray("%F0%9F%98%80");
    QTest::newRow("NUL") << QString(QChar(0)) << QByteArray("%00");
    QTest::newRow("client key") << QStringLiteral("#DESKTOP-318") << QByteArray("%23DESKTOP-318");
    QTest::newRow("lone surrogates are U+FFFD, not a question mark")
        << QString(QChar(0xD83D)) + u'x' + QChar(0xDE00) + u'?' + QChar(0xD83D)
        << QByteArray("%EF%BF%BDx%EF%BF%BD%3F%EF%BF%BD");
}

void TestFormEncoding::encodesValue() {
    QFETCH(QString, value);
    QFETCH(QByteArray, encoded);
    QCOMPARE(formEncode(value), encoded);
}

void TestFormEncoding::keepsFieldsInOrder() {
    QCOMPARE(encodeForm({{u"z", u"1"}, {u"a b", u"2"}, {u"m", u""}}), QByteArray("z=1&a+b=2&m="));
    QCOMPARE(encodeForm({}), QByteArray());
}

void TestFormEncoding::translationFormFields_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("clientKey");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty source is one line feed")
        << QString() << QStringLiteral("CIS") << QStringLiteral("#DSK-GATEWAYS")
        << QByteArray("s=%0A&sSource=FRE&sTarget=CIS&sApikey=%23DSK-GATEWAYS");
    QTest::newRow("accented word")
        << QStringLiteral("à mot") << QStringLiteral("SAR") << QStringLiteral("#DESKTOP-318")
        << QByteArray("s=%C3%A0+mot%0A&sSource=FRE&sTarget=SAR&sApikey=%23DESKTOP-318");
    QTest::newRow("lines keep their line feeds")
        << QStringLiteral("un\ndeux\n") << QStringLiteral("TAR") << QStringLiteral("#K")
        << QByteArray("s=un%0Adeux%0A%0A&sSource=FRE&sTarget=TAR&sApikey=%23K");
    QTest::newRow("source with form syntax")
        << QStringLiteral("a=b&c") << QStringLiteral("CIS") << QStringLiteral("#K")
        << QByteArray("s=a%3Db%26c%0A&sSource=FRE&sTarget=CIS&sApikey=%23K");
}

void TestFormEncoding::translationFormFields() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, clientKey);
    QFETCH(QByteArray, body);
    TranslationForm form;
    form.appendText(source);
    QCOMPARE(std::move(form).finish(target, clientKey), body);
}

void TestFormEncoding::longTextEncodesLikeShortPieces() {
    // However the text comes, in one long piece or in pieces cut anywhere,
    // even inside a surrogate pair, the form is the encoding of the whole.
    const QString piece =
        QStringLiteral("Le cœur a ses raisons, que la raison ne connaît point \U0001F600.\n");
    QString text;
    QByteArray expected = "s=";
    for (int i = 0; i < 20000; ++i) {
        text += piece;
        expected += formEncode(piece);
    }
    expected += "%0A&sSource=FRE&sTarget=CIS&sApikey=%23K";
    for (const qsizetype cut : {qsizetype(0), qsizetype(1), qsizetype(7), piece.size() - 3}) {
        TranslationForm form;
        if (cut == 0) {
            form.appendText(text);
        } else {
            for (qsizetype at = 0; at < text.size(); at += cut)
                form.appendText(QStringView(text).sliced(at, std::min(cut, text.size() - at)));
        }
        QCOMPARE(std::move(form).finish(u"CIS", u"#K"), expected);
    }
}

void TestFormEncoding::randomTextsDecodeBack() {
    QRandomGenerator random(20240611);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = int(random.bounded(40));
        for (int i = 0; i < length; ++i) {
            // Mostly ASCII, with Latin-1, BMP and supplementary characters.
            const quint32 kind = random.bounded(4);
            const char32_t code = kind == 0   ? char32_t(random.bounded(0x80))
                                  : kind == 1 ? char32_t(0x80 + random.bounded(0x780))
                                  : kind == 2 ? char32_t(0x3000 + random.bounded(0xA000))
                                              : char32_t(0x10000 + random.bounded(0x10000));
            text += QString::fromUcs4(&code, 1);
        }
        const QByteArray encoded = formEncode(text);
        for (const char c : encoded)
            QVERIFY2(QByteArrayView(
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~+%")
                         .contains(c),
                     encoded.constData());
        QByteArray plus = encoded;
        plus.replace('+', ' ');
        QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(plus)), text);
    }
}

QTEST_APPLESS_MAIN(TestFormEncoding)
#include "tst_form_encoding.moc"
