// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/localisation.h"

#include "lang/codes.h"
#include "lang/interface_text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTranslator>

#include <array>
#include <cstring>

namespace velunio {
namespace {

// The language of Qt's own translation files for each interface language:
// Corsican readers get French, which Qt has and they read; English is Qt's
// own.
constexpr std::array<const char*, 6> kQtLanguage{"fr", "fr", "fr", "fr", "it", ""};
// The table is indexed by interface language, so both lists must keep the same order. A language
// added without its entry here stops the build, where at() would otherwise throw at run time.
static_assert(kQtLanguage.size() == lsInterfaceLanguage.size());

void translateQtTexts(Widgets& w, int iLanguage) {
    const char* const wanted = kQtLanguage.at(size_t(iLanguage));
    // Installing a translator sends every widget a language change: the four
    // interfaces that share French keep the one they have.
    if (w.qtTexts && std::strcmp(w.qtTextsLanguage, wanted) == 0)
        return;
    // Made once and used again for later languages; the window, as its parent, deletes it.
    if (!w.qtTexts)
        w.qtTexts = new QTranslator(w.window);
    // Taken out before anything is loaded, so that when the new language is English, or its file
    // is missing, the previous language does not stay in force.
    QCoreApplication::removeTranslator(w.qtTexts);
    // Recorded whether or not the load succeeds, so a missing file is not looked for again until
    // another language is wanted. The pointer stays valid because it points to a string literal.
    w.qtTextsLanguage = wanted;
    const QString language = QString::fromLatin1(wanted);
    // A missing file leaves Qt's texts in English.
    if (!language.isEmpty() && w.qtTexts->load(QStringLiteral("qtbase_") + language,
                                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(w.qtTexts);
}

// clear() drops the selection, so the index is kept and set again: with the second mode chosen, 1
// is still selected after the refill. The items must therefore keep their order in every language.
// The blocker stops the list's signals, so that no handler takes the refill for a choice.
void relabelWritingModes(QComboBox* list, int iLanguage) {
    const int selected = list->currentIndex();
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItem(interfaceText("separate", iLanguage));
    list->addItem(interfaceText("linked", iLanguage));
    list->setCurrentIndex(selected);
}

} // namespace

// Puts the whole window into one language and can be called again at any time to switch.
// `iLanguage` must be a valid index into the interface languages, since the table of Qt's
// languages is read with at(), which throws outside its range.
void InitializeInterface(App& app, int iLanguage) {
    Widgets& w = app.w;
    auto text = [iLanguage](std::string_view key) { return interfaceText(key, iLanguage); };

    {
        // Selecting from the program is not the user's choice: no handler runs.
        const QSignalBlocker blocker(w.comboboxInterface);
        w.comboboxInterface->setCurrentIndex(iLanguage);
    }
    translateQtTexts(w, iLanguage);

    w.label3->setText(text("translation"));
    w.label2->setText(text("source text"));
    w.button25->setText(text("initialize"));
    w.button86->setText(text("load to source"));
    w.button3->setText(text("paste to source"));
    // The service's name is added outside the translated text, so that this button and the next
    // share one entry.
    w.button7->setText(text("translate") + QStringLiteral(" (API)"));
    w.button9->setText(text("translate") + QStringLiteral(" (RAPIDAPI)"));
    w.button4->setText(text("erase source"));
    w.button6->setText(text("erase translation"));
    w.button5->setText(text("copy translation"));
    w.button80->setText(text("increase font size"));
    w.button81->setText(text("decrease font size"));
    w.label5->setText(text("source language"));
    w.label46->setText(text("writing mode"));
    relabelWritingModes(w.combobox2, iLanguage);
    w.label4->setText(text("target language"));
    w.label47->setText(text("interface language"));
    w.button2->setText(text("quit"));
    w.button87->setText(text("save translation"));
    w.button88->setText(text("save preferences"));
    w.button82->setText(text("register API key"));

    // Tabs are found by their page and not by a fixed number, so their order can change without
    // mixing up the titles.
    w.notebook->setTabText(w.notebook->indexOf(w.pageTranslation), text("translation"));
    w.notebook->setTabText(w.notebook->indexOf(w.pageHelp), text("help"));
    w.notebook->setTabText(w.notebook->indexOf(w.pageAbout), text("about"));

    w.label39->setText(text("about text") + text("disclaimer"));
    w.stHelp->setPlainText(text("help text"));

    // Comes last, because it copies the texts that the labels and button82 have just been given;
    // earlier, it would announce the previous language.
    nameForScreenReaders(w);
}

// The fields show no caption of their own, so each takes the text of the label that names it on
// screen. Call this again whenever those labels change.
void nameForScreenReaders(const Widgets& w) {
    const std::pair<QWidget*, const QLabel*> labelled[] = {
        {w.input, w.label2},          {w.dest, w.label3},       {w.comboboxSource, w.label5},
        {w.comboboxTarget, w.label4}, {w.combobox2, w.label46}, {w.comboboxInterface, w.label47},
    };
    for (const auto& [widget, label] : labelled)
        widget->setAccessibleName(label->text());
    // This field has no label in the table, so it borrows the text of the button that registers
    // the key.
    w.entry2->setAccessibleName(w.button82->text());
}

void interfacelanguage_selected(App& app, int index) {
    // A combo box reports -1 when nothing is selected. As a size_t that would become a huge index,
    // and the table lookup would throw.
    if (index >= 0)
        InitializeInterface(app, index);
}

} // namespace velunio
