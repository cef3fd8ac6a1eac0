// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the Translation page, one row each, in the order they stand
// on screen: what the builder creates, what is connected to which handler,
// what the interface language re-labels, the tab order and the names screen
// readers say all come from this one table.
#pragma once

#include "app/window/window.h"

#include <QString>

#include <span>
#include <string_view>
#include <variant>

namespace velunio {

// Where a control of `Widgets` is held; the alternative is its kind.
using ControlMember =
    std::variant<QPushButton * Widgets::*, QLabel * Widgets::*, QComboBox * Widgets::*,
                 QLineEdit * Widgets::*, QPlainTextEdit * Widgets::*>;

enum class Column { Left, Right };

// The code set whose display names fill a list.
enum class Entries { None, SourceLanguages, TargetVarieties, WritingModes, InterfaceLanguages };

// The vertical padding above and below each control of the right column.
inline constexpr int kControlPadY = 2;

struct Control {
    // The program's own name for the control, which it gets as object name.
    std::string_view name;
    ControlMember widget;
    Column column = Column::Right;
    // The English text shown until an interface language is applied.
    const char* text = "";
    const char* icon = nullptr;
    // The key of the interface text table, followed by `suffix`, that
    // re-labels a button or a label; empty for controls that keep their text.
    std::string_view textKey{};
    const char* suffix = "";
    void (*clicked)(App&) = nullptr;
    // The user's own pick of an entry in a list.
    void (*chosen)(App&, int) = nullptr;
    Entries entries = Entries::None;
    // The entry selected at start; -1 for none.
    int selected = 0;
    int padY = kControlPadY;
    // Screen readers name the control by the text of the one just above it,
    // which is its label.
    bool namedByAbove = false;
    // Laid out in its row, then taken out of the column until asked for.
    bool hiddenAtStart = false;
};

[[nodiscard]] std::span<const Control> windowControls();

[[nodiscard]] QWidget* widgetOf(const Widgets& w, const Control& control);

// The text of a button or a label; empty for the other kinds.
[[nodiscard]] QString shownText(const Widgets& w, const Control& control);

// Sets the text of a button or a label; the other kinds are left alone.
void setShownText(const Widgets& w, const Control& control, const QString& text);

} // namespace velunio
