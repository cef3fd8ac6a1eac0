// SPDX-License-Identifier: GPL-3.0-or-later
// The one window and the program-wide state that every handler acts on.
#pragma once

#include "app/arriving_key.h"

#include <QString>

#include <optional>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTranslator;
class QVBoxLayout;
class QWidget;

namespace velunio {

class WindowWait;

// Every widget that a handler reads or changes, held by type. The window owns
// them all; these pointers stay valid while the App lives. The controls of the
// Translation page are made, connected and labelled from the table of
// app/window_controls.h, which points at their places here.
struct Widgets {
    QWidget* window = nullptr;
    QTabWidget* notebook = nullptr;
    QWidget* pageTranslation = nullptr;
    QWidget* pageHelp = nullptr;
    QWidget* pageAbout = nullptr;
    QWidget* leftColumn = nullptr;
    QWidget* rightColumn = nullptr;
    QVBoxLayout* rightLayout = nullptr;

    QLabel* label2 = nullptr; // "source text"
    QPlainTextEdit* input = nullptr;
    QLabel* label3 = nullptr; // "translation"
    QPlainTextEdit* dest = nullptr;

    QPushButton* button25 = nullptr; // Initialize
    QPushButton* button86 = nullptr; // Load to source
    QPushButton* button3 = nullptr;  // Paste to source
    QPushButton* button4 = nullptr;  // Cancel source
    QPushButton* button7 = nullptr;  // Translate (API), hidden until Ctrl+S
    QPushButton* button9 = nullptr;  // Translate (RAPIDAPI)
    QPushButton* button5 = nullptr;  // Copy translation
    QPushButton* button87 = nullptr; // Save translation
    QPushButton* button6 = nullptr;  // Cancel translation
    QPushButton* button80 = nullptr; // Increase font size
    QPushButton* button81 = nullptr; // Decrease font size
    QLabel* label5 = nullptr;        // "source language"
    QComboBox* comboboxSource = nullptr;
    QLabel* label4 = nullptr; // "target language"
    QComboBox* comboboxTarget = nullptr;
    QLabel* label46 = nullptr; // "writing mode"
    QComboBox* combobox2 = nullptr;
    QLabel* label47 = nullptr; // "interface language"
    QComboBox* comboboxInterface = nullptr;
    QPushButton* button88 = nullptr; // Save preferences
    QPushButton* button82 = nullptr; // Register API key
    QLineEdit* entry2 = nullptr;
    QPushButton* button2 = nullptr; // Exit

    QPlainTextEdit* stHelp = nullptr;
    QLabel* label39 = nullptr;
    QPushButton* button43 = nullptr; // About image, does nothing

    // The window's waits for the calls its handlers start; made with it.
    WindowWait* wait = nullptr;

    // The open-file dialog of Load to source, made at its first use.
    QFileDialog* loadDialog = nullptr;

    // Qt's own texts (dialog buttons, context menus) in the interface
    // language; installed in the application while it holds a language.
    QTranslator* qtTexts = nullptr;
    // The language qtTexts was last set to; empty for Qt's own English.
    const char* qtTextsLanguage = nullptr;
};

// The point size of the two text areas at start.
inline constexpr int kTextAreaPoints = 11;

// What the program remembers while it runs, beside the widgets.
struct State {
    // The interface index that Initialize last chose; none before the first.
    std::optional<int> iInterfaceLang;
    // The user's marketplace key; may be empty.
    QString sRapidapiKey;
    // The stored key while the credential store has not yet answered
    // Initialize.
    ArrivingKey storedKey;
    // True while the direct-route button is shown.
    bool bKeyPressed = false;
    // Point sizes of the two text areas, kept apart from the fonts because a
    // size below one point cannot be applied but still counts.
    int iInputFontSize = kTextAreaPoints;
    int iDestFontSize = kTextAreaPoints;
    // The folder of the file last chosen in Load or Save; empty before the
    // first choice.
    QString sLastFolder;
};

// The program: its window, with every widget in it, and its state. The App
// owns the window, which owns its widgets: they go with the App.
struct App {
    App() = default;
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Widgets w;
    State state;
};

} // namespace velunio
