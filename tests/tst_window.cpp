// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the user first sees it, built by the program's own builder.
#include "app/window/text_area.h"
#include "app/window/window_controls.h"
#include "tests/support/private_x_server.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string_view>

using velunio::test::rightColumnWidgets;
using velunio::test::ScriptedReply;
using velunio::test::ScriptedServer;
using velunio::test::TestWindow;

// Builds the window afresh for each test and checks what a user meets: texts, colours, sizes,
// lists, keyboard order, the translate shortcut and Exit. init() runs before each test and each
// data row, and cleanup() after it, so widgets changed by one do not reach the next. Tests that
// depend on real layout or on focus first show the window and wait until it is exposed or active;
// others read the widgets unshown. The palette and the environment belong to the whole process, so
// cleanup() puts those back too.
class TestWindowBuilder : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWindow> window;
    // Taken when the test object is made, before a test sets the dark palette, so that cleanup()
    // has the starting colours to go back to.
    const QPalette originalPalette = QApplication::palette();

    // The WCAG contrast ratio of two colours.
    [[nodiscard]] static double contrast(const QColor& a, const QColor& b) {
        // Each channel is first turned from its sRGB value to linear light, then weighted. The
        // weights add up to 1, so white gives 1 and black gives 0.
        auto luminance = [](const QColor& c) {
            auto channel = [](double v) {
                return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                   0.0722 * channel(c.blueF());
        };
        const double la = luminance(a);
        const double lb = luminance(b);
        // The lighter colour goes on top, so the order of the arguments does not matter and the
        // result is at least 1. White against black gives 1.05 / 0.05 = 21.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    // Without a colour group, setColor() sets the active, inactive and disabled colours alike, so
    // the comparisons do not hang on whether the window is active.
    [[nodiscard]] static QPalette darkPalette() {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x2A, 0x2E, 0x32));
        dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
        dark.setColor(QPalette::Base, QColor(0x1B, 0x1E, 0x20));
        dark.setColor(QPalette::Text, QColor(0xFC, 0xFC, 0xFC));
        dark.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3B));
        dark.setColor(QPalette::ButtonText, QColor(0xFC, 0xFC, 0xFC));
        return dark;
    }

    // Images compare equal only when their formats match as well, so this one and the one it is
    // compared with are both turned to ARGB32.
    [[nodiscard]] static QImage imageOf(const QIcon& icon) {
        return icon.pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
    }

  private Q_SLOTS:
    // When the check fails here, Qt Test passes over the test itself, so the tests use window->w
    // without checking it again.
    void init() {
        window = std::make_unique<TestWindow>();
        QVERIFY(window->built);
    }
    // These resets are here and not at the end of the tests because a failed check returns from
    // its test at once. The window goes first, so it does not have to take in the palette change.
    void cleanup() {
        window.reset();
        QApplication::setPalette(originalPalette);
        qunsetenv("VELUNIO_RAPIDAPI_URL");
        qunsetenv("VELUNIO_CA_BUNDLE");
    }

    void titleSizeAndColours() {
        auto& w = window->w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Velunio"));
        QCOMPARE(w.window->size(), QSize(920, 1000));
        for (QWidget* framed :
             {w.window, w.pageTranslation, w.pageHelp, w.pageAbout, w.leftColumn, w.rightColumn}) {
            QCOMPARE(framed->palette().color(QPalette::Window), QColor(0xC0, 0xDC, 0xC0));
            // A plain child widget paints its palette's Window colour only when it fills its own
            // background, so the right colour alone would not prove that the green is seen.
            QVERIFY(framed->autoFillBackground());
        }
        QCOMPARE(w.notebook->count(), 3);
        QCOMPARE(w.notebook->tabText(0), QStringLiteral("Translation"));
        QCOMPARE(w.notebook->tabText(1), QStringLiteral("Help"));
        QCOMPARE(w.notebook->tabText(2), QStringLiteral("About"));
        QCOMPARE(w.notebook->currentIndex(), 0);
    }

    void rightColumnAtFirstSight() {
        auto& w = window->w;
        const QList<QWidget*> expected{
            w.button25, w.button86,       w.button3,  w.button4,   w.button9, w.button5,
            w.button87, w.button6,        w.button80, w.button81,  w.label5,  w.comboboxSource,
            w.label4,   w.comboboxTarget, w.label46,  w.combobox2, w.label47, w.comboboxInterface,
            w.button88, w.button82,       w.entry2,   w.button2,
        };
        // Order counts as well as content. button7 is not expected here, so rightColumnWidgets()
        // must leave it out although it is a child of the column.
        QCOMPARE(rightColumnWidgets(w), expected);
        // The window is not shown in this test, so isVisible() would be false for the other
        // buttons too; isHidden() tells that this one was itself hidden.
        QVERIFY(w.button7->isHidden());
        QCOMPARE(w.button7->parentWidget(), w.rightColumn);
    }

    // A row carries the control's index in the table, not a widget: init() builds a new window for
    // each row, so a pointer taken here would not lead to that row's widgets.
    void controls_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        struct StartLook {
            const char* text;
            const char* icon;
        };
        const std::map<std::string_view, StartLook> looks{
            {"button25", {"Initialize", "media-skip-backward.png"}},
            {"button86", {"Load to source", "svn-commit.png"}},
            {"button3", {"Paste to source", "edit-paste.png"}},
            {"button4", {"Cancel source", "edit-clear.png"}},
            {"button7", {"Translate (API)", "arrow-right.png"}},
            {"button9", {"Translate (RAPIDAPI)", "arrow-right.png"}},
            {"button5", {"Copy translation", "edit-copy.png"}},
            {"button87", {"Save translation", "svn-update.png"}},
            {"button6", {"Cancel translation", "edit-clear.png"}},
            {"button80", {"Increase font size", "format-font-size-more.png"}},
            {"button81", {"Decrease font size", "format-font-size-less.png"}},
            {"button88", {"Save preferences", "settings.png"}},
            {"button82", {"Register API key", "key.png"}},
            {"button2", {"Exit", "vcs-update-required.png"}},
            {"label2", {"source text:", ""}},
            {"label3", {"translation:", ""}},
            {"label5", {"source language:", ""}},
            {"label4", {"target language:", ""}},
            {"label46", {"writing mode:", ""}},
            {"label47", {"interface language:", ""}},
        };
        // A row for each control with a look above and each that shows a
        // text: one missing from either side shows up as a failing row.
        const auto controls = velunio::windowControls();
        for (int row = 0; row < int(controls.size()); ++row) {
            const velunio::Control& control = controls[size_t(row)];
            const auto look = looks.find(control.name);
            if (control.textKey.empty() && look == looks.end())
                continue;
            // The name becomes the row's tag, which controls() compares with the widget's object
            // name. newRow() reads it up to a null character, so the names in the table must be
            // null-terminated.
            QTest::newRow(control.name.data())
                << row << (look == looks.end() ? "(no start look given)" : look->second.text)
                << (look == looks.end() ? "" : look->second.icon);
        }
    }

    void controls() {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        QWidget* widget = velunio::widgetOf(window->w, velunio::windowControls()[size_t(row)]);
        // A table entry that leads to the wrong widget fails here, even if the two widgets show
        // the same text, as button4 and button6 do with their icon.
        QCOMPARE(widget->objectName(), QString::fromLatin1(QTest::currentDataTag()));
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(button->text(), text);
            QCOMPARE(imageOf(button->icon()),
                     QPixmap(icon).toImage().convertToFormat(QImage::Format_ARGB32));
        } else {
            auto* label = qobject_cast<QLabel*>(widget);
            QVERIFY(label);
            QCOMPARE(label->text(), text);
            // A bit test, since the alignment may hold a vertical flag as well.
            QVERIFY(label->alignment() & Qt::AlignHCenter);
        }
    }

    void lists() {
        auto& w = window->w;
        auto entries = [](QComboBox* list) {
            QStringList texts;
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
            return texts;
        };
        QCOMPARE(entries(w.comboboxSource), QStringList{QStringLiteral("français")});
        QCOMPARE(w.comboboxSource->currentIndex(), 0);
        QCOMPARE(entries(w.comboboxTarget), (QStringList{"cismuntincu", "sartinesu", "taravesu"}));
        // -1 means that no target is chosen at the start, so a test that translates has to pick
        // one first, as ctrlReturnTranslates() does.
        QCOMPARE(w.comboboxTarget->currentIndex(), -1);
        QCOMPARE(entries(w.combobox2), (QStringList{"separate", "linked"}));
        QCOMPARE(w.combobox2->currentIndex(), 0);
        QCOMPARE(entries(w.comboboxInterface),
                 (QStringList{QStringLiteral("français"), "cismuntincu", "sartinesu", "taravesu",
                              "italiano", "english"}));
        QCOMPARE(w.comboboxInterface->currentIndex(), 0);
        for (QComboBox* list :
             {w.comboboxSource, w.comboboxTarget, w.combobox2, w.comboboxInterface})
            QVERIFY(!list->isEditable());
        QCOMPARE(w.entry2->echoMode(), QLineEdit::Password);
        QVERIFY(w.entry2->text().isEmpty());
    }

    void textAreas() {
        auto& w = window->w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        for (QPlainTextEdit* area : {w.input, w.dest}) {
            QCOMPARE(area->font().family(), QStringLiteral("Times New Roman"));
            QCOMPARE(area->font().pointSize(), 11);
            QCOMPARE(area->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QVERIFY(!area->isUndoRedoEnabled());
            QVERIFY(!area->isReadOnly());
            QVERIFY(area->toPlainText().isEmpty());
            // At the start size the whole box, scroll bar included, is in
            // sight, left of the right column.
            const QRect box(area->mapTo(w.window, QPoint(0, 0)), area->size());
            QVERIFY(box.right() < w.rightColumn->mapTo(w.window, QPoint(0, 0)).x());
            // The areas are empty here, so the scroll bar must be in sight whatever the text. The
            // viewport sizes measured below already leave it out.
            QVERIFY(area->verticalScrollBar()->isVisible());
        }
        // Given the room, the box holds 90 characters by 25 lines of its
        // start font.
        w.window->resize(1250, 1000);
        // The window system may answer a resize later, so the test waits for the width, then lets
        // pending layout events run before it measures.
        QTRY_COMPARE(w.window->width(), 1250);
        QCoreApplication::processEvents();
        for (QPlainTextEdit* area : {w.input, w.dest}) {
            const QFontMetrics metrics(area->font());
            const int charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
            const int margins = 2 * static_cast<int>(area->document()->documentMargin());
            const int textWidth = area->viewport()->width() - margins;
            // Columns are counted in widths of a 0. Were that 6 pixels, the text width would have
            // to be from 540 to 545: 90 columns and no room for a 91st.
            QVERIFY2(textWidth >= 90 * charWidth && textWidth < 91 * charWidth,
                     qPrintable(QString::number(textWidth)));
            const int textHeight = area->viewport()->height() - margins;
            // Integer division drops a line only partly in sight: with a line spacing of 17
            // pixels, heights from 425 to 441 all give 25.
            QCOMPARE(textHeight / metrics.lineSpacing(), 25);
        }
        QCOMPARE(w.stHelp->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(w.stHelp->font().pointSize(), 11);
        QCOMPARE(w.label39->width(), 600);
        QVERIFY(w.label39->wordWrap());
    }

    void darkPaletteKeepsTextOnTheGreenReadable_data() {
        QTest::addColumn<bool>("darkFirst");
        QTest::newRow("dark before the window") << true;
        QTest::newRow("dark after the window") << false;
    }

    void darkPaletteKeepsTextOnTheGreenReadable() {
        QFETCH(bool, darkFirst);
        const QPalette dark = darkPalette();
        QApplication::setPalette(dark);
        // init() has already built a window under the original palette. The first row replaces it
        // with one built under the dark palette; the second keeps it, and so checks that a live
        // window copes with the change.
        if (darkFirst) {
            window = std::make_unique<TestWindow>();
            QVERIFY(window->built);
        }
        auto& w = window->w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        const QColor green(0xC0, 0xDC, 0xC0);
        QCOMPARE(w.window->palette().color(QPalette::Window), green);
        for (QWidget* onGreen : QList<QWidget*>{w.label2, w.label3, w.label5, w.label4, w.label46,
                                                w.label47, w.label39, w.notebook->tabBar()}) {
            const QColor text = onGreen->palette().color(QPalette::WindowText);
            // 4.5 is the WCAG minimum for text of normal size. The dark palette's own WindowText,
            // #EEEEEE, comes to only about 1.3 on this green, so a label that simply followed the
            // palette would fail.
            QVERIFY2(contrast(text, green) >= 4.5, qPrintable(text.name()));
        }
        // What draws on the toolkit's own colours follows the palette.
        for (QWidget* own : QList<QWidget*>{w.button9, w.comboboxTarget}) {
            QCOMPARE(own->palette().color(QPalette::Button), dark.color(QPalette::Button));
            QCOMPARE(own->palette().color(QPalette::ButtonText), dark.color(QPalette::ButtonText));
        }
        for (QWidget* own : QList<QWidget*>{w.input, w.dest, w.entry2}) {
            QCOMPARE(own->palette().color(QPalette::Base), dark.color(QPalette::Base));
            QCOMPARE(own->palette().color(QPalette::Text), dark.color(QPalette::Text));
        }
    }

    // Every control in sight and at a usable size, none over another.
    void smallScreen_data() {
        QTest::addColumn<QSize>("size");
        // What a 1280x800 screen leaves once a panel and a title bar are drawn.
        QTest::newRow("1280x800 screen") << QSize(1280, 760);
        QTest::newRow("start width on it") << QSize(920, 760);
    }

    void smallScreen() {
        QFETCH(QSize, size);
        auto& w = window->w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.window->resize(size);
        // A widget is not resized below its minimum size, so a layout that needs more than 760
        // pixels of height makes this wait run out.
        QTRY_COMPARE(w.window->size(), size);
        QCoreApplication::processEvents();
        const QRect inside = w.window->rect();
        QList<QWidget*> controls = rightColumnWidgets(w);
        controls << w.label2 << w.input << w.label3 << w.dest;
        QList<QRect> places;
        for (QWidget* control : controls) {
            const QRect place(control->mapTo(w.window, QPoint(0, 0)), control->size());
            QVERIFY(inside.contains(place));
            // Lying inside the window is not enough: a layout short of room can squeeze a control
            // below the height its content needs.
            QVERIFY(place.height() >= control->minimumSizeHint().height());
            // Each control is held against those placed before it, so every pair is compared once.
            for (const QRect& other : std::as_const(places))
                QVERIFY(!other.intersects(place));
            places << place;
        }
    }

    // Screens scaled by two get the icons drawn at twice the size, not the
    // small ones stretched.
    void iconsAreSharpAtTwiceTheScale() {
        auto& w = window->w;
        for (QPushButton* button : {w.button25, w.button9, w.button88, w.button82, w.button2}) {
            // The size passed is in logical pixels: at a scale of 2, an icon size of 22 by 22
            // would have to come back as 44 by 44 pixels.
            const QPixmap twice = button->icon().pixmap(button->iconSize(), 2.0);
            QCOMPARE(twice.devicePixelRatio(), 2.0);
            QCOMPARE(twice.size(), button->iconSize() * 2);
            QVERIFY(button->icon().availableSizes().contains(button->iconSize() * 2));
        }
    }

    void areaTextKeepsEveryCharacter() {
        const QString text = QStringLiteral("Bonjour\u00A0!\nDeuxi\u00E8me ligne\n\n");
        window->w.dest->setPlainText(text);
        // QPlainTextEdit::toPlainText() turns a no-break space into an ordinary one, so areaText()
        // has to get the text in a way that keeps it. The line breaks at the end must survive as
        // well.
        QCOMPARE(velunio::areaText(window->w.dest), text);
    }

    void aboutImageDoesNothing() {
        auto& w = window->w;
        w.window->show();
        // The page has to be in front before the checks below, which read the decoded image and
        // click on the button.
        w.notebook->setCurrentWidget(w.pageAbout);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QCOMPARE(w.button43->pos(), QPoint(204, 344));
        QCOMPARE(w.button43->iconSize(), QSize(512, 512));
        // Decoded once the page is shown, and the button takes its size.
        QCOMPARE(w.button43->icon().availableSizes(), QList<QSize>{QSize(512, 512)});
        QVERIFY(w.button43->width() >= 512 && w.button43->height() >= 512);
        QCOMPARE(w.button43->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(w.button43, Qt::LeftButton);
        QCOMPARE(w.notebook->currentWidget(), w.pageAbout);
        QVERIFY(w.window->isVisible());
        QCOMPARE(w.label39->text(), QString());
    }

    void tabReachesEveryControlInColumnOrder() {
        auto& w = window->w;
        w.window->show();
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        w.input->setFocus();
        const QList<QWidget*> expected{
            w.input,          w.dest,           w.button25,  w.button86,
            w.button3,        w.button4,        w.button9,   w.button5,
            w.button87,       w.button6,        w.button80,  w.button81,
            w.comboboxSource, w.comboboxTarget, w.combobox2, w.comboboxInterface,
            w.button88,       w.button82,       w.entry2,    w.button2,
        };
        QList<QWidget*> reached{QApplication::focusWidget()};
        // The first entry is the area given the focus above, so the presses start from the second.
        // Each Tab goes to whatever has the focus by then: an area that took it as text would
        // appear twice in a row.
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        QCOMPARE(reached, expected);
        QCOMPARE(w.input->accessibleName(), w.label2->text());
        QCOMPARE(w.dest->accessibleName(), w.label3->text());
    }

    void focusStartsInTheSourceArea() {
        auto& w = window->w;
        w.window->show();
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        // Nothing here calls setFocus(), unlike the Tab test: the window itself must have put the
        // focus there.
        QCOMPARE(QApplication::focusWidget(), w.input);
    }

    void ctrlReturnTranslates_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // Qt Test checks a value's type against its column, and this column holds flags, so the
        // single modifier is wrapped. Joining two with | already gives flags.
        QTest::newRow("Return") << int(Qt::Key_Return)
                                << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << (Qt::ControlModifier | Qt::KeypadModifier);
    }

    void ctrlReturnTranslates() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        ScriptedReply reply;
        reply.body = "Bonghjornu";
        reply.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
        ScriptedServer server;
        QVERIFY(server.start({{"/", reply}}));
        // Both variables are set after init() has built the window, so the program must read them
        // later than that for the request to reach the scripted server.
        qputenv("VELUNIO_RAPIDAPI_URL", server.url(QString()).toEncoded());
        qputenv("VELUNIO_CA_BUNDLE", velunio::test::testCaBundle().toUtf8());
        auto& w = window->w;
        w.input->setPlainText(QStringLiteral("Bonjour"));
        w.comboboxTarget->setCurrentIndex(1);
        // One window activation for all the presses: the tests' windows share
        // one X server, and each activation is one more chance for another
        // test's window to take it.
        w.window->show();
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        QSignalSpy clicks(w.button9, &QPushButton::clicked);
        const QList<QWidget*> focusOn{w.input, w.dest, w.comboboxTarget, w.entry2, w.button2};
        for (QWidget* focused : focusOn) {
            focused->setFocus();
            // Emptied each time, so that the translation from the press before cannot pass for
            // this one's.
            w.dest->clear();
            const qsizetype before = clicks.size();

            QTest::keyClick(focused, Qt::Key(key), modifiers);

            // No wait stands between the key press and these checks, so the translation must be
            // over when keyClick() returns. With button2 focused, the key must still go to button9
            // and not press Exit.
            QVERIFY2(clicks.size() == before + 1, focused->metaObject()->className());
            QCOMPARE(w.dest->toPlainText(), QStringLiteral("Bonghjornu"));
            // In the source area the key must not type a line break as well.
            QCOMPARE(w.input->toPlainText(), QStringLiteral("Bonjour"));
            QCOMPARE(QApplication::focusWidget(), focused);
        }
        // Five places for the focus, so five requests: no press may send two.
        QCOMPARE(server.requests().size(), focusOn.size());
    }

    void exitEndsTheEventLoop() {
        auto& w = window->w;
        // With text in both areas, an Exit that stopped to ask about it would leave the loop
        // running until the timer below ends it with 7.
        w.input->setPlainText(QStringLiteral("texte en cours"));
        w.dest->setPlainText(QStringLiteral("traduction"));
        w.window->show();
        // Queued for the loop to run, since asking an event loop to end has no effect before
        // exec() has started it.
        QTimer::singleShot(0, w.button2, [&w] { QTest::mouseClick(w.button2, Qt::LeftButton); });
        // Should Exit fail to end the loop, this ends it with another status.
        QTimer::singleShot(5000, w.window, [] { QCoreApplication::exit(7); });
        QCOMPARE(QApplication::exec(), 0);
    }
};

// Its keys go to the window that has the focus: on a display shared with the
// tests running beside it, another window could take the focus.
VELUNIO_QTEST_MAIN_ON_PRIVATE_X_SERVER(TestWindowBuilder)
#include "tst_window.moc"
