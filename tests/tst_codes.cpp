// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/codes.h"

#include <QTest>

using namespace velunio;

// Checks the language and writing-mode codes in both directions, from index to code and from code
// to index. Targets and interface languages are numbered separately, French coming first among the
// latter, so a target's index is one less than its interface index. The tests pin these numbers
// and the exact spelling of the codes, so reordering a table fails here.
class TestCodes : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void codesOfIndexes_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("stored");
        QTest::newRow("cismuntincu") << 0 << "CIS"
                                     << "CIS";
        QTest::newRow("sartinesu") << 1 << "SAR"
                                   << "SAR";
        QTest::newRow("taravesu") << 2 << "TAR"
                                  << "TAR";
    }
    void codesOfIndexes() {
        QFETCH(int, index);
        QFETCH(QString, target);
        QFETCH(QString, stored);
        QCOMPARE(QString::fromLatin1(targetCode(index)), target);
        // The file's code for a target comes from the interface set, one on.
        QCOMPARE(QString::fromLatin1(storedTargetCode(index)), stored);
        // For row 2, target 2 and interface entry 3 must both give TAR.
        QCOMPARE(QString::fromLatin1(interfaceCode(index + 1)), stored);
    }

    void interfaceOrder() {
        // Needs an entry for each index below kInterfaceLanguageCount, in the table's order; a
        // language added there is added here too.
        const char* expected[] = {"FRE", "CIS", "SAR", "TAR", "ITA", "ENG"};
        // Comparing as string_view compares the characters, not the addresses.
        for (int i = 0; i < kInterfaceLanguageCount; ++i)
            QCOMPARE(interfaceCode(i), std::string_view(expected[i]));
        QCOMPARE(lsInterfaceLanguage[4].name, std::string_view("italiano"));
        QCOMPARE(lsInterfaceLanguage[5].name, std::string_view("english"));
        QCOMPARE(sourceCode(), std::string_view("FRE"));
    }

    void lookups_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("target");    // -1: no match
        QTest::addColumn<int>("interface"); // -1: no match
        QTest::addColumn<int>("mode");      // -1: no match
        QTest::newRow("CIS") << "CIS" << 0 << 1 << -1;
        QTest::newRow("TAR") << "TAR" << 2 << 3 << -1;
        // French and English are interface languages only, so the target lookup finds neither.
        QTest::newRow("FRE") << "FRE" << -1 << 0 << -1;
        QTest::newRow("ENG") << "ENG" << -1 << 5 << -1;
        // Lookups match exactly: another case, a leading space or an empty string finds nothing.
        QTest::newRow("lower-case cis") << "cis" << -1 << -1 << -1;
        QTest::newRow("sar") << "sar" << -1 << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1 << -1;
        QTest::newRow("padded") << " CIS" << -1 << -1 << -1;
        // The writing modes have an index of their own, from 0, and their names are no language
        // codes.
        QTest::newRow("separate") << "separate" << -1 << -1 << 0;
        QTest::newRow("linked") << "linked" << -1 << -1 << 1;
        QTest::newRow("Linked") << "Linked" << -1 << -1 << -1;
    }
    void lookups() {
        QFETCH(QString, code);
        QFETCH(int, target);
        QFETCH(int, interface);
        QFETCH(int, mode);
        const std::string bytes = code.toStdString();
        // An absent result becomes the -1 of the data rows, which no index can be, so index 0
        // stays distinct from no match.
        QCOMPARE(targetIndexOf(bytes).value_or(-1), target);
        QCOMPARE(interfaceIndexOf(bytes).value_or(-1), interface);
        QCOMPARE(writingModeIndexOf(bytes).value_or(-1), mode);
    }
};

// Runs without an application object, so a test added here cannot rely on one.
QTEST_APPLESS_MAIN(TestCodes)
#include "tst_codes.moc"
