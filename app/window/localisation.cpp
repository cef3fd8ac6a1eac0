// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/localisation.h"

#include "app/window/window_controls.h"
#include "lang/codes.h"
#include "lang/interface_text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTranslator>

#include <array>
#include <cstring>
#include <string_view>
#include <variant>

namespace velunio {
namespace {

// The language of Qt's own translation files for each interface language:
// Corsican readers get French, which Qt has and they read; English is Qt's
// own.
constexpr std::array<const char*, 6> kQtLanguage{"fr", "fr", "fr", "fr", "it", ""};
static_assert(kQtLanguage.size() == lsInterfaceLanguage.size());

void translateQtTexts(Widgets& w, int iLanguage) {
    const char* const wanted = kQtLanguage.at(size_t(iLanguage));
    // Installing a translator sends every widget a language change: the four
    // interfaces that share French keep the one they have.
    if (w.qtTexts && std::strcmp(w.qtTextsLanguage, wanted) == 0)
        return;
    if (!w.qtTexts)
        w.qtTexts = new QTranslator(w.window);
    QCoreApplication::removeTranslator(w.qtTexts);
    w.qtTextsLanguage = wanted;
    const QString language = QString::fromLatin1(wanted);
    // A missing file leaves Qt's texts in English.
    if (!language.isEmpty() && w.qtTexts->load(QStringLiteral("qtbase_") + language,
                                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(w.qtTexts);
}

void relabelWritingModes(QComboBox* list, int iLanguage) {
    const int selected = list->currentIndex();
    const QSignalBlocker blocker(list);
    list->clear();
    // The text table names each mode under its code.
    for (std::string_view code : lsWritingMode)
        list->addItem(interfaceText(code, iLanguage));
    list->setCurrentIndex(selected);
}

void relabelControls(const Widgets& w, int iLanguage) {
    for (const Control& control : windowControls()) {
        if (!control.textKey.empty())
            setShownText(w, control,
                         interfaceText(control.textKey, iLanguage) +
                             QString::fromUtf8(control.suffix));
        else if (control.entries == Entries::WritingModes)
            relabelWritingModes(w.*std::get<QComboBox * Widgets::*>(control.widget), iLanguage);
    }
}

} // namespace

void InitializeInterface(App& app, int iLanguage) {
    Widgets& w = app.w;
    auto text = [iLanguage](std::string_view key) { return interfaceText(key, iLanguage); };

    {
        // Selecting from the program is not the user's choice: no handler runs.
        const QSignalBlocker blocker(w.comboboxInterface);
        w.comboboxInterface->setCurrentIndex(iLanguage);
    }
    translateQtTexts(w, iLanguage);

    relabelControls(w, iLanguage);

    w.notebook->setTabText(w.notebook->indexOf(w.pageTranslation), text("translation"));
    w.notebook->setTabText(w.notebook->indexOf(w.pageHelp), text("help"));
    w.notebook->setTabText(w.notebook->indexOf(w.pageAbout), text("about"));

    w.label39->setText(text("about text") + text("disclaimer"));
    w.stHelp->setPlainText(text("help text"));

    nameForScreenReaders(w);
}

void nameForScreenReaders(const Widgets& w) {
    const Control* above = nullptr;
    for (const Control& control : windowControls()) {
        if (control.namedByAbove)
            widgetOf(w, control)->setAccessibleName(shownText(w, *above));
        above = &control;
    }
}

void interfacelanguage_selected(App& app, int index) {
    if (index >= 0)
        InitializeInterface(app, index);
}

} // namespace velunio
