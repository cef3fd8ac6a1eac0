// SPDX-License-Identifier: GPL-3.0-or-later
// A paragraph too long for one block, in the source area of the real window:
// what the user types, deletes, copies and pastes where it goes on in a new
// block leaves the text exactly as the user sees it.
#include "app/window/paragraph_blocks.h"
#include "app/window/text_area.h"
#include "tests/support/hostile_texts.h"
#include "tests/support/private_x_server.h"
#include "tests/support/test_window.h"
#include "text/text_pieces.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace velunio;
using namespace velunio::test;

namespace {

// Three blocks: two joints at kLongestBlock and twice that.
[[nodiscard]] QString paragraph() {
    QString text;
    while (text.size() < 3 * kLongestBlock - 100)
        text += QStringLiteral("abcdefghij");
    return text;
}

void show(QPlainTextEdit* area, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    TextPieces pieces(bytes, "UTF-8", InvalidBytes::Replace);
    setAreaText(area, pieces);
}

void select(QPlainTextEdit* area, int anchor, int position) {
    QTextCursor cursor = area->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    area->setTextCursor(cursor);
}

[[nodiscard]] QString copied(QPlainTextEdit* area) {
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

using Keys = QList<int>;

const QString kLineBefore = QStringLiteral("Avant\n");

} // namespace

class TestTextArea : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void longParagraphGoesInAsBlocks();
    void editsAtAJoint_data();
    void editsAtAJoint();
    void selectionAcrossAJointCopiesItsCharacters();
    void pastedLongLineReadsBack();
    void textHeldWholeGoesInAsShown_data();
    void textHeldWholeGoesInAsShown();
    void aCharacterIsNeverCutAtAJoint_data();
    void aCharacterIsNeverCutAtAJoint();
    void lineSeparatorReadsAsALineFeed();
};

void TestTextArea::longParagraphGoesInAsBlocks() {
    TestWindow window;
    QVERIFY(window.built);
    const QString text = paragraph() + u'\n' + paragraph();
    show(window.w.input, text);
    QCOMPARE(window.w.input->document()->blockCount(), 6);
    QCOMPARE(areaText(window.w.input), text);
    window.w.input->selectAll();
    QCOMPARE(copied(window.w.input), text);
}

void TestTextArea::editsAtAJoint_data() {
    QTest::addColumn<int>("anchor");   // -1: no selection
    QTest::addColumn<int>("position"); // in the area
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("text");
    // The paragraph's first joint comes after the user's character `joint`.
    const QString text = kLineBefore + paragraph();
    const int joint = int(kLineBefore.size() + kLongestBlock);
    const int end = joint;      // of the paragraph's first block, in the area
    const int next = joint + 1; // the paragraph's second block's start
    QTest::newRow("typing at the joint")
        << -1 << next << Keys{Qt::Key_Z} << QString(text).insert(joint, u'z');
    QTest::newRow("typing before the joint")
        << -1 << end << Keys{Qt::Key_Z} << QString(text).insert(joint, u'z');
    QTest::newRow("Enter at the joint")
        << -1 << next << Keys{Qt::Key_Return} << QString(text).insert(joint, u'\n');
    QTest::newRow("Enter before the joint")
        << -1 << end << Keys{Qt::Key_Return} << QString(text).insert(joint, u'\n');
    QTest::newRow("Enter within a continuing block")
        << -1 << next + 10 << Keys{Qt::Key_Return} << QString(text).insert(joint + 10, u'\n');
    QTest::newRow("Enter, then Backspace")
        << -1 << next << Keys{Qt::Key_Return, Qt::Key_Backspace} << text;
    QTest::newRow("Backspace at the joint")
        << -1 << next << Keys{Qt::Key_Backspace} << QString(text).remove(joint - 1, 1);
    QTest::newRow("Delete before the joint")
        << -1 << end << Keys{Qt::Key_Delete} << QString(text).remove(joint, 1);
    QTest::newRow("Backspace twice at the joint")
        << -1 << next << Keys{Qt::Key_Backspace, Qt::Key_Backspace}
        << QString(text).remove(joint - 2, 2);
    QTest::newRow("a selection across the joint deleted")
        << end - 4 << next + 5 << Keys{Qt::Key_Backspace} << QString(text).remove(joint - 4, 9);
    QTest::newRow("a selection across the joint typed over")
        << end - 4 << next + 5 << Keys{Qt::Key_Z}
        << QString(text).replace(joint - 4, 9, QStringLiteral("z"));
    QTest::newRow("a continuing block deleted whole")
        << next << next + int(kLongestBlock) + 1 << Keys{Qt::Key_Delete}
        << QString(text).remove(joint, kLongestBlock);
    QTest::newRow("from the start to within a continuing block")
        << 0 << next + 5 << Keys{Qt::Key_Delete} << text.sliced(joint + 5);
}

void TestTextArea::editsAtAJoint() {
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(Keys, keys);
    QFETCH(QString, text);
    TestWindow window;
    QVERIFY(window.built);
    QPlainTextEdit* const area = window.w.input;
    show(area, kLineBefore + paragraph());
    select(area, anchor < 0 ? position : anchor, position);
    for (int key : keys)
        QTest::keyClick(area, Qt::Key(key));
    QCOMPARE(areaText(area), text);
    area->selectAll();
    QCOMPARE(copied(area), text);
    // The next edit starts from marks that are still right.
    area->moveCursor(QTextCursor::End);
    QTest::keyClick(area, Qt::Key_Z);
    QCOMPARE(areaText(area), text + u'z');
}

void TestTextArea::selectionAcrossAJointCopiesItsCharacters() {
    TestWindow window;
    QVERIFY(window.built);
    const QString text = paragraph().replace(kLongestBlock - 1, 1, QChar::Nbsp);
    show(window.w.input, text);
    const int joint = int(kLongestBlock);
    select(window.w.input, joint - 3, joint + 4);
    QCOMPARE(copied(window.w.input), text.sliced(joint - 3, 6));
}

void TestTextArea::pastedLongLineReadsBack() {
    TestWindow window;
    QVERIFY(window.built);
    QPlainTextEdit* const area = window.w.input;
    const QString line = oneLongLine();
    QGuiApplication::clipboard()->setText(line);
    area->setPlainText(QStringLiteral("avant  après"));
    select(area, 6, 6);
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(areaText(area), QStringLiteral("avant ") + line + QStringLiteral(" après"));
    QVERIFY(area->document()->blockCount() > 1);
}

// A text held whole, as Paste to source has it, goes in a mebi-character at
// a time: what stands across that boundary is taken as one all the same.
void TestTextArea::textHeldWholeGoesInAsShown_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const qsizetype boundary = 1 << 20;
    auto across = [boundary](QStringView middle) {
        QString text = QString(boundary - 1, u'a') + middle.toString() + u'b';
        for (qsizetype at = 50; at < text.size() - 10; at += 50)
            text[at] = u' ';
        return text;
    };
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("CR LF across the boundary") << across(u"\r\n") << across(u"\n");
    QTest::newRow("CR alone at the boundary") << across(u"\r") << across(u"\n");
    QTest::newRow("a surrogate pair across the boundary")
        << across(u"\U0001F600") << across(u"\U0001F600");
}

void TestTextArea::textHeldWholeGoesInAsShown() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    TestWindow window;
    QVERIFY(window.built);
    QPlainTextEdit* const area = window.w.input;
    area->setPlainText(QStringLiteral("avant"));
    setAreaText(area, text);
    QCOMPARE(areaText(area), shown);
    // One paragraph for each line of the text: a CR LF cut in two would
    // have made two.
    int paragraphs = 0;
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next())
        paragraphs += continuesParagraph(block) ? 0 : 1;
    QCOMPARE(paragraphs, int(shown.count(u'\n')) + 1);
}

// Where a long paragraph goes on in a new block, what the user sees as one
// character stays in one block: a surrogate pair, or a letter with its
// combining marks.
void TestTextArea::aCharacterIsNeverCutAtAJoint_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("before"); // letters before it, in a paragraph without spaces
    const int joint = int(kLongestBlock);
    QTest::newRow("a surrogate pair across the joint") << QStringLiteral("\U0001F600") << joint - 1;
    QTest::newRow("a combining mark at the joint") << QStringLiteral("e\u0301") << joint - 1;
    QTest::newRow("marks on both sides of the joint")
        << QStringLiteral("a\u0301\u0308\u0323") << joint - 2;
}

void TestTextArea::aCharacterIsNeverCutAtAJoint() {
    QFETCH(QString, character);
    QFETCH(int, before);
    TestWindow window;
    QVERIFY(window.built);
    const QString text = QString(before, u'x') + character + QString(kLongestBlock, u'y');
    show(window.w.input, text);
    QCOMPARE(areaText(window.w.input), text);
    for (QTextBlock block = window.w.input->document()->begin(); block.isValid();
         block = block.next()) {
        const QString shown = block.text();
        QVERIFY(!shown.isEmpty());
        QVERIFY2(!shown.front().isLowSurrogate() && !shown.back().isHighSurrogate(),
                 "a surrogate pair cut in two");
        QVERIFY2(shown.front().category() != QChar::Mark_NonSpacing,
                 "a combining mark parted from its letter");
    }
}

// Shift+Enter makes a line within a paragraph (U+2028): the text read back,
// and so copied, saved and sent, has a line feed there.
void TestTextArea::lineSeparatorReadsAsALineFeed() {
    TestWindow window;
    QVERIFY(window.built);
    QPlainTextEdit* const area = window.w.input;
    area->setFocus();
    QTest::keyClicks(area, QStringLiteral("Un"));
    QTest::keyClick(area, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(area, QStringLiteral("deux"));
    QVERIFY(area->document()->begin().text().contains(QChar::LineSeparator));
    QCOMPARE(areaText(area), QStringLiteral("Un\ndeux"));
    QString pieces;
    forEachAreaPiece(area, [&pieces](QStringView piece) { pieces += piece; });
    QCOMPARE(pieces, QStringLiteral("Un\ndeux"));
    area->selectAll();
    QCOMPARE(copied(area), QStringLiteral("Un\ndeux"));
}

// The clipboard is the display's: tests beside it on a shared one would
// take it between a test's copy and its paste.
VELUNIO_QTEST_MAIN_ON_PRIVATE_X_SERVER(TestTextArea)
#include "tst_text_area.moc"
