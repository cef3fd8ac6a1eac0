// SPDX-License-Identifier: GPL-3.0-or-later
// Putting the real window into each interface language.
#include "app/window/localisation.h"
#include "app/window/text_area.h"
#include "app/window/window_controls.h"
#include "lang/interface_text.h"
#include "tests/support/test_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <memory>
#include <string_view>

using namespace velunio;
using velunio::test::TestWindow;

namespace {

// Indexed by interface index, so the three Corsican varieties each have their own entry although
// the heading is the same. The strings are read as UTF-8 where they are used.
const char* const kDisclaimerHeadings[] = {
    "Clause de non-responsabilité:", "Clausa di nonrispunsabilità:",
    "Clausa di nonrispunsabilità:",  "Clausa di nonrispunsabilità:",
    "Esclusione di responsabilità:", "Disclaimer:",
};

} // namespace

// Every test gets its own TestWindow from init(), already in French, and switches it either by
// calling InitializeInterface() or by clicking in the list as a user would. Most expected texts
// come from interfaceText(), so these tests check that each text reaches the right widget; the
// wording itself is pinned in a few literals. Languages are given by interface index, from 0 for
// French to 5 for English.
class TestLocalisation : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWindow> window;

    // Picks `index` in the interface list as a user does: open the list and
    // click the entry.
    void pickInterfaceLanguage(int index) {
        QComboBox* list = window->w.comboboxInterface;
        list->showPopup();
        QAbstractItemView* view = list->view();
        // The list opens in a window of its own, and a click sent before it is on screen could
        // miss. A failure here returns from this helper only, and the calling test goes on to its
        // own checks.
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        // visualRect() is in viewport coordinates, so the click has to go to the viewport and not
        // to the view.
        const QRect rect = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        // Runs the event loop until the list has closed, so that the choice has been handled
        // before the caller looks at the window.
        QTRY_VERIFY(!view->isVisible());
    }

  private Q_SLOTS:
    // If the window could not be built, the failed check keeps Qt Test from running the test
    // itself, so the tests can use the window without asking again.
    void init() {
        window = std::make_unique<TestWindow>();
        QVERIFY(window->built);
        InitializeInterface(window->app, 0);
    }
    // Without this the next init() would build its window while the old one still existed, since
    // the assignment there destroys the old one last.
    void cleanup() { window.reset(); }

    void everyTextFollowsTheLanguage_data() {
        QTest::addColumn<int>("language");
        for (int i = 0; i < kInterfaceLanguageCount; ++i)
            QTest::newRow(lsInterfaceLanguage[static_cast<size_t>(i)].name.data()) << i;
    }
    void everyTextFollowsTheLanguage() {
        QFETCH(int, language);
        auto& w = window->w;
        InitializeInterface(window->app, language);
        const std::pair<QAbstractButton*, const char*> buttons[] = {
            {w.button25, "initialize"},         {w.button86, "load to source"},
            {w.button3, "paste to source"},     {w.button4, "erase source"},
            {w.button5, "copy translation"},    {w.button87, "save translation"},
            {w.button6, "erase translation"},   {w.button80, "increase font size"},
            {w.button81, "decrease font size"}, {w.button88, "save preferences"},
            {w.button82, "register API key"},   {w.button2, "quit"},
        };
        for (const auto& [button, key] : buttons)
            QCOMPARE(button->text(), interfaceText(key, language));
        const std::pair<QLabel*, const char*> labels[] = {
            {w.label2, "source text"},     {w.label3, "translation"},
            {w.label5, "source language"}, {w.label4, "target language"},
            {w.label46, "writing mode"},   {w.label47, "interface language"},
        };
        for (const auto& [label, key] : labels)
            QCOMPARE(label->text(), interfaceText(key, language));
        // Both translate buttons take the same key and differ only in the suffix, which is not
        // translated.
        QCOMPARE(w.button9->text(), interfaceText("translate", language) + " (RAPIDAPI)");
        QCOMPARE(w.button7->text(), interfaceText("translate", language) + " (API)");
        QCOMPARE(w.combobox2->itemText(0), interfaceText("separate", language));
        QCOMPARE(w.combobox2->itemText(1), interfaceText("linked", language));
        QCOMPARE(w.notebook->tabText(0), interfaceText("translation", language));
        QCOMPARE(w.notebook->tabText(1), interfaceText("help", language));
        QCOMPARE(w.notebook->tabText(2), interfaceText("about", language));
        QCOMPARE(w.label39->text(),
                 interfaceText("about text", language) + interfaceText("disclaimer", language));
        QCOMPARE(areaText(w.stHelp), interfaceText("help text", language));
        QCOMPARE(w.comboboxInterface->currentIndex(), language);
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Velunio"));
        // The two text areas have no text of their own to be read out, so their accessible names
        // must follow the labels when the language changes.
        QCOMPARE(w.input->accessibleName(), w.label2->text());
        QCOMPARE(w.dest->accessibleName(), w.label3->text());

        // The About label opens on two empty lines and leaves three between
        // the acknowledgements and the disclaimer's heading.
        const QString about = w.label39->text();
        QVERIFY(about.startsWith(QStringLiteral("\n\n")) && about[2] != QLatin1Char('\n'));
        const qsizetype heading = about.indexOf(QString::fromUtf8(kDisclaimerHeadings[language]));
        // A heading that is not found gives -1 and fails here. Past this check, heading - 4 and
        // heading - 5 are valid positions.
        QVERIFY(heading > 5);
        // The first of the four line feeds ends the last line of the acknowledgements and the
        // other three are the empty lines. The next check makes sure there is no fifth.
        QCOMPARE(about.mid(heading - 4, 4), QStringLiteral("\n\n\n\n"));
        QVERIFY(about[heading - 5] != QLatin1Char('\n'));
    }

    void screenReaderNames_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("key");
        const std::map<std::string_view, const char*> names{
            {"input", "source text"},
            {"dest", "translation"},
            {"comboboxSource", "source language"},
            {"comboboxTarget", "target language"},
            {"combobox2", "writing mode"},
            {"comboboxInterface", "interface language"},
            {"entry2", "register API key"},
        };
        // Qt Test calls this before init(), when there is no window yet. The rows therefore carry
        // a position in windowControls(), and the test finds the widget from it.
        const auto controls = windowControls();
        for (const int language : {0, 5}) {
            for (int row = 0; row < int(controls.size()); ++row) {
                // A row for each control with a key above and each that is
                // named: one missing from either side shows up as a failing
                // row.
                const Control& control = controls[size_t(row)];
                const auto name = names.find(control.name);
                // Skips only a control that is neither marked namedByAbove nor in the map. A
                // marked control without a key still gets a row, with a placeholder for its key.
                if (!control.namedByAbove && name == names.end())
                    continue;
                QTest::addRow("%s, %s", lsInterfaceLanguage[size_t(language)].name.data(),
                              control.name.data())
                    << language << row << (name == names.end() ? "(no key given)" : name->second);
            }
        }
    }

    void screenReaderNames() {
        QFETCH(int, language);
        QFETCH(int, row);
        QFETCH(QString, key);
        // Another language first, so that a name left from it would show.
        InitializeInterface(window->app, language == 0 ? 5 : 0);
        InitializeInterface(window->app, language);
        QCOMPARE(widgetOf(window->w, windowControls()[size_t(row)])->accessibleName(),
                 interfaceText(key.toStdString(), language));
    }

    void qtTextsFollowTheLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("cancel");
        // The Corsican varieties, 1 to 3, expect the French text for Qt's own buttons.
        const char* const cancel[] = {"Annuler", "Annuler", "Annuler",
                                      "Annuler", "Annulla", "Cancel"};
        for (int i = 0; i < kInterfaceLanguageCount; ++i)
            QTest::newRow(lsInterfaceLanguage[size_t(i)].name.data()) << i << cancel[i];
    }

    void qtTextsFollowTheLanguage() {
        QFETCH(int, language);
        QFETCH(QString, cancel);
        // From another language, so that a translation left from it would show.
        InitializeInterface(window->app, language == 4 ? 0 : 4);
        QDialogButtonBox before(QDialogButtonBox::Cancel);
        InitializeInterface(window->app, language);
        QDialogButtonBox after(QDialogButtonBox::Cancel);
        // The ampersand that marks a shortcut key is removed, as it is not part of the word.
        QCOMPARE(after.button(QDialogButtonBox::Cancel)->text().remove(u'&'), cancel);
        // Qt's own dialogs change with it while they are open.
        QTRY_COMPARE(before.button(QDialogButtonBox::Cancel)->text().remove(u'&'), cancel);
    }

    // Compares with literals instead of interfaceText(), so a wrong text in the table cannot agree
    // with itself. One window goes through three languages, which also shows that nothing stays
    // behind from the one before.
    void englishAndTaravesu() {
        auto& w = window->w;
        InitializeInterface(window->app, 5);
        QCOMPARE(w.button2->text(), QStringLiteral("Exit"));
        QCOMPARE(w.button25->text(), QStringLiteral("Initialize"));
        QCOMPARE(w.notebook->tabText(0), QStringLiteral("Translation"));
        QCOMPARE(w.notebook->tabText(1), QStringLiteral("Help"));
        QCOMPARE(w.notebook->tabText(2), QStringLiteral("About"));
        InitializeInterface(window->app, 3);
        QCOMPARE(w.button9->text(), QStringLiteral("Traducia (RAPIDAPI)"));
        QCOMPARE(w.combobox2->itemText(0), QStringLiteral("staccata"));
        QCOMPARE(w.combobox2->itemText(1), QStringLiteral("liata"));
        InitializeInterface(window->app, 0);
        QCOMPARE(w.button9->text(), QStringLiteral("Traduire (RAPIDAPI)"));
    }

    void choiceOfLanguageLeavesTheRestAlone() {
        auto& w = window->w;
        w.combobox2->setCurrentIndex(1);
        w.comboboxTarget->setCurrentIndex(2);
        w.input->setPlainText(QStringLiteral("Bonjour"));
        w.dest->setPlainText(QStringLiteral("Bonghjornu"));
        // The size is set on a copy of the font, which must then be given back to the widget to
        // take effect.
        QFont bigger = w.input->font();
        bigger.setPointSize(14);
        w.input->setFont(bigger);
        // Set to a known value so that the check below can tell whether the choice in the list
        // wrote to it.
        window->app.state.iInterfaceLang = 0;
        // Stands for text typed into the help area, which counts as interface text and is
        // replaced, unlike the source and the translation.
        w.stHelp->setPlainText(QStringLiteral("my own notes"));
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));

        pickInterfaceLanguage(4);

        QCOMPARE(w.button2->text(), interfaceText("quit", 4));
        QCOMPARE(w.combobox2->currentIndex(), 1);
        // The selected position is kept while its label is translated, so the entry must be
        // renamed in place.
        QCOMPARE(w.combobox2->currentText(), QStringLiteral("collegata"));
        QCOMPARE(w.comboboxTarget->currentIndex(), 2);
        QCOMPARE(w.input->toPlainText(), QStringLiteral("Bonjour"));
        QCOMPARE(w.dest->toPlainText(), QStringLiteral("Bonghjornu"));
        QCOMPARE(w.input->font().pointSize(), 14);
        QCOMPARE(areaText(w.stHelp), interfaceText("help text", 4));
        // Still 0 although language 4 is shown: choosing in the list does not change this state.
        QCOMPARE(window->app.state.iInterfaceLang, std::optional<int>(0));
        // The source language keeps its own French name in the Italian interface, where a
        // translated one would read "francese".
        QCOMPARE(w.comboboxSource->itemText(0), QStringLiteral("français"));
        QCOMPARE(w.comboboxInterface->itemText(4), QStringLiteral("italiano"));
    }

    // The picked entry is already the current one, so the index does not change. QComboBox sends
    // activated() for such a choice but not currentIndexChanged(), so a handler tied to the latter
    // would leave the typed text in the help area.
    void pickingTheSelectedEntryAppliesItAgain() {
        auto& w = window->w;
        InitializeInterface(window->app, 5);
        w.comboboxTarget->setCurrentIndex(1);
        w.input->setPlainText(QStringLiteral("Texte"));
        w.stHelp->setPlainText(QStringLiteral("typed over the help"));
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));

        pickInterfaceLanguage(5);

        QCOMPARE(areaText(w.stHelp), interfaceText("help text", 5));
        QCOMPARE(w.button2->text(), QStringLiteral("Exit"));
        QCOMPARE(w.comboboxInterface->currentIndex(), 5);
        QCOMPARE(w.comboboxTarget->currentIndex(), 1);
        QCOMPARE(w.input->toPlainText(), QStringLiteral("Texte"));
    }

    // The counterpart of the test above: setCurrentIndex() changes the index without a user's
    // choice, and the texts must stay English. Code that wants to change the language has to call
    // InitializeInterface().
    void selectionByTheProgramRunsNoHandler() {
        auto& w = window->w;
        InitializeInterface(window->app, 5);
        w.comboboxInterface->setCurrentIndex(2);
        QCOMPARE(w.button2->text(), QStringLiteral("Exit"));
    }
};

// Creates the QApplication that widgets need before any window is built.
QTEST_MAIN(TestLocalisation)
#include "tst_localisation.moc"
