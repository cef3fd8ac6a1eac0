// SPDX-License-Identifier: GPL-3.0-or-later
// File names as bytes: every name goes back to its bytes exactly, and a name
// that is not UTF-8 is told apart and shown with its odd bytes written out.
#include "base/file_names.h"

#include <QTest>

using namespace velunio;

class TestFileNames : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void roundTrips_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("dossier/a.txt") << true << "dossier/a.txt";
        QTest::newRow("UTF-8") << QByteArray("\xC3\xA9t\xC3\xA9.txt") << true << "été.txt";
        QTest::newRow("outside the BMP")
            << QByteArray("\xF0\x9F\x98\x80.txt") << true << "\U0001F600.txt";
        // Its low surrogate is among those that carry bytes.
        QTest::newRow("U+10080") << QByteArray("\xF0\x90\x82\x80") << true << "\U00010080";
        QTest::newRow("Latin-1") << QByteArray("\xE9t\xE9.txt") << false << R"(\xE9t\xE9.txt)";
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF" "b") << false << R"(a\xC0\xAFb)";
        QTest::newRow("an encoded surrogate")
            << QByteArray("\xED\xA0\x80") << false << R"(\xED\xA0\x80)";
        QTest::newRow("past U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << false << R"(\xF4\x90\x80\x80)";
        QTest::newRow("cut short at the end") << QByteArray("a\xE2\x82") << false << R"(a\xE2\x82)";
        QTest::newRow("a stray continuation byte")
            << QByteArray("\x80\xC3\xA9") << false << R"(\x80é)";
    }

    void roundTrips() {
        QFETCH(QByteArray, bytes);
        const QString name = fileNameFromBytes(bytes);
        QCOMPARE(fileNameBytes(name), bytes);
        QTEST(isTextFileName(name), "text");
        QTEST(shownFileName(name), "shown");
    }
};

QTEST_MAIN(TestFileNames)
#include "tst_file_names.moc"
